/*
 * Shows the records of a data set in a grid and lets the user edit them. The data link receives
 * the data set's events and passes them to the grid, which repaints, recounts its rows or lays its
 * columns out again. Nearly all setters store a value and call RefitColumns, which takes the
 * layout lock and releases it; releasing the outermost lock runs DoRelayout. That pass maps
 * fields, matches columns to them, then sets counts, heights and widths, in an order where later
 * steps read earlier results. Column widths travel both ways: ColumnsChanged pushes them to the
 * base grid and ColWidthsChanged takes them back after a resize.
 */
#include "grid/DBGridGx.h"
#include "grid/InplaceEdit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <cmath>
#include <exception>

#include "grid/GridStyleGx.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

namespace grid {

using platform::db::DataSetState;
using platform::db::FieldType;

namespace {

// The grid's private deferred re-layout.
const QEvent::Type kDeferredLayoutEvent = static_cast<QEvent::Type>(QEvent::User + 0x464);

// Computes number * numerator / denominator in floating point, so the product cannot overflow an
// int, and rounds halves away from zero. MulDiv(100, 250, 300) gives 83. A zero denominator yields
// -1, so callers that could meet one pass at least 1 or test for it first.
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  return static_cast<int>(std::llround(static_cast<double>(number) * numerator / denominator));
}

// Relies on the default floating-point rounding mode, which sends halves to the even neighbour:
// 25.5 becomes 26 and 22.5 becomes 22.
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

bool IsMemoField(const Field* f) {
  return f->DataType() == FieldType::Memo || f->DataType() == FieldType::FmtMemo;
}

}  // namespace

// Without a data set two bookmarks compare as equal (0).
int CompareBookmarkStrings(const DataSet* dataSet, const QByteArray& a, const QByteArray& b) {
  return dataSet ? dataSet->CompareBookmarks(a, b) : 0;
}

bool FieldCanBeModified(const Field* field) { return field && field->CanModify(); }

// An empty list counts as modifiable, while a null entry makes the result false through
// FieldCanBeModified.
bool AllFieldsModifiable(const std::vector<Field*>& fields) {
  for (const Field* f : fields) {
    if (!FieldCanBeModified(f)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Data link

TGridDataLinkGx::TGridDataLinkGx(TCustomDBGridGx* grid) : grid_(grid) {}

TGridDataLinkGx::~TGridDataLinkGx() { ClearMapping(); }

// Appends one entry to the map, which holds field indexes rather than pointers. A name that yields
// no field is still stored, as -1, so that with customized columns the map position keeps matching
// the column position.
void TGridDataLinkGx::MapField(const QString& name) {
  if (count_ >= MaxMapCount) RaiseGridError("Grid requested to display more than 256 columns");
  DataSet* ds = GetDataSet();
  Field* field = nullptr;
  if (ds) field = sparse_ ? ds->FindField(name) : ds->FieldByName(name);
  if (count_ >= capacity_) {
    // Capacity starts at 8 and doubles (8, 16, 32), capped at MaxMapCount. The count check above
    // guarantees that the capped size still has room for one more entry.
    int capacity = capacity_ == 0 ? 8 : capacity_ * 2;
    if (capacity < count_) capacity = count_ + 1;
    capacity = std::min(capacity, MaxMapCount);
    auto grown = std::make_unique<int[]>(static_cast<std::size_t>(capacity));
    std::copy(map_.get(), map_.get() + count_, grown.get());
    map_ = std::move(grown);
    capacity_ = capacity;
  }
  map_[static_cast<std::size_t>(count_++)] = field ? field->Index() : -1;
}

void TGridDataLinkGx::ClearMapping() {
  map_.reset();
  capacity_ = 0;
  count_ = 0;
}

// Resolves a map position in two steps, first to a field index and then to the field. The second
// range check matters because the data set's field list may have shrunk since the map was built; a
// -1 entry gives null as well.
Field* TGridDataLinkGx::Fields(int index) const {
  DataSet* ds = GetDataSet();
  if (!ds || index < 0 || index >= count_) return nullptr;
  const int fieldIndex = map_[static_cast<std::size_t>(index)];
  if (fieldIndex < 0 || fieldIndex >= ds->FieldCount()) return nullptr;
  return ds->Fields()[static_cast<std::size_t>(fieldIndex)];
}

// With a sparse map a single unresolved entry is enough to answer false, even if the data set
// itself uses default fields. No data set at all counts as default.
bool TGridDataLinkGx::DefaultFields() const {
  const DataSet* ds = GetDataSet();
  if (!ds) return true;
  bool result = ds->DefaultFields();
  if (result && sparse_) {
    for (int i = 0; i < count_; ++i) {
      if (map_[static_cast<std::size_t>(i)] < 0) return false;
    }
  }
  return result;
}

// Undoes in two stages. If edited text is pending, only that text is dropped, by refreshing from
// the field and clearing modified_; a further call then finds nothing pending and cancels the data
// set's edit.
void TGridDataLinkGx::Reset() {
  if (modified_) {
    RecordChanged(nullptr);
  } else if (DataSet* ds = GetDataSet()) {
    ds->Cancel();
  }
}

int TGridDataLinkGx::MoveBy(int distance) { return DataLink::MoveBy(distance); }

void TGridDataLinkGx::ActiveChanged() {
  grid_->DataLinkActiveChanged();
  modified_ = false;
  grid_->editTextCol_ = -1;
}

void TGridDataLinkGx::DataSetChanged() {
  grid_->UpdateView();
  modified_ = false;
  grid_->editTextCol_ = -1;
}

void TGridDataLinkGx::DataSetScrolled(int distance) { grid_->DataScrolled(distance); }

void TGridDataLinkGx::LayoutChanged() {
  // The earlier value is restored on both the normal and the failing path, so a nested call does
  // not clear the flag for the outer one.
  const bool saved = grid_->layoutFromLink_;
  grid_->layoutFromLink_ = true;
  try {
    grid_->RefitColumns();
  } catch (...) {
    grid_->layoutFromLink_ = saved;
    throw;
  }
  grid_->layoutFromLink_ = saved;
  DataLink::LayoutChanged();
}

void TGridDataLinkGx::FocusControl(Field** field) {
  if (!field || !*field) return;
  grid_->FocusField(*field);
  // The caller's pointer is nulled once the column is selected, the focus is taken and the grid is
  // the form's active control. In the other cases it stays set and no editor opens.
  if (grid_->SelectedField() == *field && grid_->TakeFocus() && grid_->IsFormActiveControl()) {
    *field = nullptr;
    grid_->ShowCellEditor();
  }
}

void TGridDataLinkGx::EditingChanged() {
  if (!Editing()) grid_->changedRecord_ = false;
  // With dgIndicator on, grid column 0 is the indicator, so only that cell of the current row
  // needs repainting when the edit state changes.
  if (grid_->Options() & dgIndicator) grid_->InvalidateCell(0, grid_->Row());
}

void TGridDataLinkGx::RecordChanged(Field* field) {
  grid_->FieldChanged(field);
  modified_ = false;
  // A text the editor held for the record as it was is no longer pending.
  if (!grid_->EditorMode()) grid_->editTextCol_ = -1;
}

// Writes the editor's pending text to the field. The guard stops a second entry while the write is
// under way. If the write throws, modified_ stays true, so the text still counts as pending and a
// later call tries again.
void TGridDataLinkGx::UpdateData() {
  if (inUpdateData_) return;
  inUpdateData_ = true;
  try {
    if (modified_) {
      grid_->WriteEditTextToField();
      grid_->changedRecord_ = true;
    }
  } catch (...) {
    inUpdateData_ = false;
    throw;
  }
  modified_ = false;
  inUpdateData_ = false;
}

// ---------------------------------------------------------------------------------------------
// Grid

TCustomDBGridGx::TCustomDBGridGx(QWidget* parent) : TCustomGrid(parent), TControl(this) {
  setBackgroundRole(QPalette::Base);
  columnDefValues_.grid = this;
  DefaultGridStyle()->AttachGrid(this);
  style_ = DefaultGridStyle();
  sumList_ = std::make_unique<TDBGridGxSumList>(this);
  sumList_->SumListChanged = [this](TDBSumListProducer*) { InvalidateFooters(); };
  sumList_->OnRecalcAll = [this](TDBSumListProducer* s) {
    if (OnSumListRecalcAll) OnSumListRecalcAll(s);
  };
  sumList_->OnAfterRecalcAll = [this](TDBSumListProducer* s) {
    if (OnSumListAfterRecalcAll) OnSumListAfterRecalcAll(s);
  };
  // The data link and the columns must exist before SetOptions below, because that call runs a
  // layout which reads both.
  dataLink_ = std::make_unique<TGridDataLinkGx>(this);
  columns_ = std::make_unique<TDBGridColumnsGx>(this);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, QColor(Qt::white));
  setPalette(pal);
  font_ = CellFont{QWidget::font(), palette().color(QPalette::Text)};
  titleFont_ = font_;
  footerFont_ = font_;
  footerColor_ = Color();
  SetParentColor(false);
  // Other controls may be dragged onto the grid (OnDragOver says where they may land).
  viewport()->setAcceptDrops(true);
  editButtonWidth_ = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  SetColCount(2);
  SetRowCount(2);
  SetFixedCols(1);
  SetFixedRows(1);
  SetOptions(options_);
  verticalScrollBar()->setTracking(true);
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { ScrollBarAction(verticalScrollBar(), action); });
  // The end of a slider drag is reported through the same handler as SliderNoAction, so
  // ScrollBarAction can tell it from the actions sent while the slider moves.
  connect(verticalScrollBar(), &QScrollBar::sliderReleased, this,
          [this] { ScrollBarAction(verticalScrollBar(), QAbstractSlider::SliderNoAction); });
}

TCustomDBGridGx::~TCustomDBGridGx() {
  if (style_) style_->DetachGrid(this);
  sumList_->AttachDataSet(nullptr);
  // Setting loading_ turns RelayoutColumns into a no-op and keeps DataLinkActiveChanged from
  // attaching the sum list again while the source is being detached. The title tree and leaf list
  // go before the columns because tree nodes point at columns.
  loading_ = true;
  dataLink_->SetDataSource(nullptr);
  headTree_.FreeAllChildren();
  leafColumns_.clear();
  columns_.reset();
}

void TCustomDBGridGx::SetDataSource(DataSource* source) {
  if (source == dataLink_->GetDataSource()) return;
  // Give the old data set its events back while it is still reachable.
  sumList_->AttachDataSet(nullptr);
  dataLink_->SetDataSource(source);
  // Attaching an inactive source sends no activity change; lay out for it all the same.
  DataLinkActiveChanged();
}

void TCustomDBGridGx::SetLoading(bool loading) {
  if (loading_ == loading) return;
  loading_ = loading;
  // RelayoutColumns does nothing while loading_ is set, so the sort order and layout are caught up
  // here, after the flag has been cleared.
  if (!loading_) {
    RebuildSortedColumns();
    RefitColumns();
    DeferLayout();
  }
}

void TCustomDBGridGx::SetColor(const QColor& color) {
  TControl::SetColor(color);
  InvalidateGrid();
}

QColor TCustomDBGridGx::FixedColor() const { return palette().color(QPalette::Button); }

void TCustomDBGridGx::SetFixedColor(const QColor& color) {
  QPalette pal = palette();
  pal.setColor(QPalette::Button, color);
  setPalette(pal);
  InvalidateGrid();
}

CellFont TCustomDBGridGx::Font() const { return font_; }

void TCustomDBGridGx::SetFont(const CellFont& font) {
  font_ = font;
  QWidget::setFont(font.font);
  RefitColumns();
}

void TCustomDBGridGx::SetAutoFitColWidths(bool value) {
  if (autoFitColWidths_ == value) return;
  autoFitColWidths_ = value;
  // The current widths become the initial widths, which FitColumns uses as proportions. Switching
  // fitting on therefore keeps the relative sizes the user sees.
  if (value) {
    for (const auto& c : columns_->Items()) c->initialWidth_ = c->Width();
  } else {
    // Back to the widths the columns had when fitting was switched on.
    columns_->BeginUpdate();
    for (const auto& c : columns_->Items()) c->SetWidth(c->InitialWidth());
    columns_->EndUpdate();
  }
  RefitColumns();
}

void TCustomDBGridGx::SetDrawMemoText(bool value) {
  drawMemoText_ = value;
  InvalidateGrid();
}

void TCustomDBGridGx::SetEvenRowColor(const QColor& color) {
  // The first explicit colour counts as a change even if it equals the stored value, because the
  // "set" flag changes too.
  const bool changed = !evenRowColorSet_ || evenRowColor_ != color;
  evenRowColor_ = color;
  evenRowColorSet_ = true;
  if (changed) InvalidateGrid();
}

void TCustomDBGridGx::SetOddRowColor(const QColor& color) {
  const bool changed = !oddRowColorSet_ || oddRowColor_ != color;
  oddRowColor_ = color;
  oddRowColorSet_ = true;
  if (changed) InvalidateGrid();
}

void TCustomDBGridGx::SetFlat(bool value) {
  if (flat_ == value) return;
  flat_ = value;
  setFrameShape(flat_ ? QFrame::Box : QFrame::StyledPanel);
  RefitColumns();
}

void TCustomDBGridGx::SetFooterColor(const QColor& color) {
  // While the parent's colour is followed, changeEvent copies Color() into footerColor_ on a
  // palette change. Dropping that link first keeps the colour given here.
  if (!loading_) SetParentColor(false);
  footerColor_ = color;
  InvalidateGrid();
}

void TCustomDBGridGx::SetFooterFont(const CellFont& font) {
  footerFont_ = font;
  if (footerRowCount_ > 0) RefitColumns();
}

void TCustomDBGridGx::SetFooterRowCount(int count) {
  if (count < 0 || count == footerRowCount_) return;
  footerRowCount_ = count;
  RefitColumns();
}

void TCustomDBGridGx::SetFrozenCols(int count) {
  if (count < 0 || count == frozenCols_) return;
  frozenCols_ = count;
  RefitColumns();
}

void TCustomDBGridGx::SetMinAutoFitWidth(int width) {
  if (width == minAutoFitWidth_) return;
  minAutoFitWidth_ = width;
  RefitColumns();
}

void TCustomDBGridGx::SetOptions(TDBGridOptions options) {
  options_ = options;
  // The base flags derived from this grid's options are cleared first, so an option that was
  // switched off does not leave its base flag behind. Other base flags are kept.
  TGridOptions base = GridOptions() & ~(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect |
                                       goEditing | goAlwaysShowEditor | goColSizing | goColMoving | goTabs);
  if (options & dgColLines) base |= goFixedVertLine | goVertLine;
  if (options & dgRowLines) base |= goFixedHorzLine | goHorzLine;
  if (options & dgColumnResize) base |= goColSizing | goColMoving;
  if (options & dgTabs) base |= goTabs;
  // Row selection wins over editing: with dgRowSelect neither goEditing nor goAlwaysShowEditor
  // reaches the base grid, whatever the other options say.
  if (options & dgRowSelect) {
    base |= goRowSelect;
  } else {
    if (options & dgEditing) base |= goEditing;
    if (options & dgAlwaysShowEditor) base |= goAlwaysShowEditor;
  }
  SetGridOptions(base);
  if (!(options & dgEditing) || (options & dgRowSelect)) HideEditor();
  RefitColumns();
}

void TCustomDBGridGx::SetOptionsGx(TDBGridGxOptions options) {
  optionsGx_ = options;
  RefitColumns();
}

void TCustomDBGridGx::SetReadOnly(bool value) {
  readOnly_ = value;
  if (value) HideEditor();
  InvalidateGrid();
}

void TCustomDBGridGx::SetRowHeight(int value) {
  value = std::max(value, 0);
  if (value == rowHeight_) return;
  rowHeight_ = value;
  RefitColumns();
}

void TCustomDBGridGx::SetRowSizingAllowed(bool on) {
  if (on == rowSizingAllowed_) return;
  rowSizingAllowed_ = on;
  if (!on) CancelColumnMouse();
}

void TCustomDBGridGx::RowSized(int row) {
  const int height = RowHeights(row);
  if (height <= 0) return;
  // DoRelayout computes the height as rowHeight_ plus the text lines. Clearing rowLines_ makes the
  // dragged height the whole height; otherwise the lines would be added on top of it.
  rowLines_ = 0;
  rowHeight_ = height;
  RefitColumns();
  RefreshScrollBars();
}

void TCustomDBGridGx::SetRowLines(int value) {
  value = std::max(value, 0);
  if (value == rowLines_) return;
  rowLines_ = value;
  RefitColumns();
}

void TCustomDBGridGx::SetTitleFont(const CellFont& font) {
  titleFont_ = font;
  if (options_ & dgTitles) RefitColumns();
}

void TCustomDBGridGx::SetTitleHeight(int value) {
  if (value == titleHeight_) return;
  titleHeight_ = value;
  RefitColumns();
}

void TCustomDBGridGx::SetTitleLines(int value) {
  if (value == titleLines_) return;
  titleLines_ = value;
  RefitColumns();
}

void TCustomDBGridGx::SetTitleImages(const std::vector<QPixmap>* images) {
  titleImages_ = images;
  RefitColumns();
}

void TCustomDBGridGx::SetUseMultiTitle(bool value) {
  if (value == useMultiTitle_) return;
  useMultiTitle_ = value;
  RefitColumns();
}

void TCustomDBGridGx::SetVTitleMargin(int value) {
  if (value == vTitleMargin_) return;
  vTitleMargin_ = value;
  RefitColumns();
}

// Locks ----------------------------------------------------------------------------------------

void TCustomDBGridGx::BeginUpdate() { ++updateLock_; }

void TCustomDBGridGx::EndUpdate() {
  if (updateLock_ > 0) --updateLock_;
  // A size change met under the lock is taken now (not while a failure unwinds).
  if (updateLock_ == 0 && resizePending_ && std::uncaught_exceptions() == 0) {
    // The flag is cleared before the call because DeferredResize may run RefitColumns, which ends
    // in EndUpdate again. If the flag were still set, that would recurse without end.
    resizePending_ = false;
    DeferredResize();
  }
}

void TCustomDBGridGx::DeferredResize() {
  // Fitted widths depend on the viewport's width and need a full layout. Without fitting, a new
  // size changes only how many rows show, so the cheaper recount is enough.
  if (autoFitColWidths_) {
    RefitColumns();
  } else {
    RecountRows();
    SyncCurrentRow();
    UpdateVertScrollBar();
  }
  if (filterEditing_) PlaceFilterEditor(false);
}

bool TCustomDBGridGx::LiveColumnSizing() const { return optionsGx_ & dghTraceColSizing; }

bool TCustomDBGridGx::WantsBufferedPaint() const {
  return ViewMode() && MemTable()->TreeShown() && (options_ & dgRowLines);
}

void TCustomDBGridGx::paintEvent(QPaintEvent* event) {
  if (!WantsBufferedPaint()) {
    TCustomGrid::paintEvent(event);
    return;
  }
  const qreal ratio = viewport()->devicePixelRatioF();
  // The buffer is sized in device pixels and carries the ratio, so painting still uses logical
  // coordinates. A 400 by 300 viewport at ratio 1.5 gets a 600 by 450 image.
  QImage buffer = MakePaintBuffer(viewport()->size() * ratio, ratio);
  {
    // The painter lives in its own block so that it has finished with the image before the image
    // is drawn to the viewport.
    QPainter bp(&buffer);
    bp.setClipRegion(event->region());
    bp.fillRect(viewport()->rect(), Color());
    PaintAll(bp);
  }
  QPainter p(viewport());
  p.setClipRegion(event->region());
  p.drawImage(0, 0, buffer);
}

void TCustomDBGridGx::BeginLayout() {
  BeginUpdate();
  // The column collection is locked by the outermost level alone, matching EndLayout and
  // EndLayoutQuietly, which unlock it when layoutLock_ is 1.
  if (layoutLock_ == 0) columns_->BeginUpdate();
  ++layoutLock_;
}

void TCustomDBGridGx::EndLayout() {
  if (layoutLock_ <= 0) return;
  if (layoutLock_ == 1) {
    // The collection's update ends while the locks are still held, so its change report
    // cannot start a second layout.
    try {
      RelayoutColumns();
    } catch (...) {
      // The failing path releases the same three locks in the same order as the normal one;
      // otherwise one failed layout would leave the grid locked and later layout requests ignored.
      columns_->EndUpdate();
      --layoutLock_;
      EndUpdate();
      throw;
    }
    columns_->EndUpdate();
  }
  --layoutLock_;
  EndUpdate();
}

// Releases one layout level without running a layout, for callers that have arranged for the
// layout to happen another way.
void TCustomDBGridGx::EndLayoutQuietly() {
  if (layoutLock_ <= 0) return;
  if (layoutLock_ == 1) columns_->EndUpdate();
  --layoutLock_;
  EndUpdate();
}

// Takes the lock only if neither lock is held. Inside an update or a layout the request is dropped
// rather than remembered, which keeps setters called during a layout from starting another.
bool TCustomDBGridGx::TryLockLayout() {
  if (updateLock_ != 0 || layoutLock_ != 0) return false;
  BeginLayout();
  return true;
}

void TCustomDBGridGx::RefitColumns() {
  // Taking the lock and releasing it is what runs the layout: EndLayout sees the outermost level
  // and calls RelayoutColumns.
  if (TryLockLayout()) EndLayout();
}

// Posts at most one event however often it is called, so several requests end in a single layout.
// It also gives back one layout level, so a caller that used BeginLayout may finish with this
// instead of EndLayout; with no level held that part does nothing.
void TCustomDBGridGx::DeferLayout() {
  if (!layoutQueued_) {
    layoutQueued_ = true;
    QCoreApplication::postEvent(this, new QEvent(kDeferredLayoutEvent));
  }
  EndLayoutQuietly();
}

bool TCustomDBGridGx::event(QEvent* event) {
  if (event->type() == kDeferredLayoutEvent) {
    if (layoutQueued_) {
      layoutQueued_ = false;
      if (TryLockLayout()) {
        EndLayout();
      } else {
        DeferLayout();
      }
    }
    return true;
  }
  return TCustomGrid::event(event);
}

void TCustomDBGridGx::RelayoutColumns() {
  if (loading_) return;
  // A layout that runs now makes a queued one redundant, so both the posted event and its flag are
  // removed.
  if (layoutQueued_) {
    EatPendingMessage(this, kDeferredLayoutEvent);
    layoutQueued_ = false;
  }
  layoutRunning_ = true;
  try {
    DoRelayout();
  } catch (...) {
    layoutRunning_ = false;
    throw;
  }
  layoutRunning_ = false;
  InvalidateGrid();
}

// Fills the map in one of two ways. Customized columns give one entry per column, in column order
// and with gaps allowed; otherwise the data set's visible fields are mapped in their own order and
// default columns are made to follow them. The map must have been cleared before this call.
void TCustomDBGridGx::MapDataFields() {
  DataSet* ds = dataLink_->GetDataSet();
  if (columns_->IsCustomized()) {
    dataLink_->SetSparseMap(true);
    for (const auto& c : columns_->Items()) dataLink_->MapField(c->FieldName());
  } else {
    dataLink_->SetSparseMap(false);
    if (!ds) return;
    std::vector<Field*> fields;
    DataSetFields(fields);
    for (Field* f : fields) {
      if (f->Visible()) dataLink_->MapField(f->FieldName());
    }
  }
}

void TCustomDBGridGx::DoRelayout() {
  ++relayoutCount_;
  // Default columns made before designed ones go.
  bool sawDefault = false, designedAfterDefault = false;
  for (const auto& c : columns_->Items()) {
    if (!c->Stored()) {
      sawDefault = true;
    } else if (sawDefault) {
      designedAfterDefault = true;
    }
  }
  // The vector is edited in place below, past the collection's own methods, so columns can be
  // erased and reordered as steps of this one pass.
  auto& items = const_cast<std::vector<std::unique_ptr<TColumnGx>>&>(columns_->Items());
  if (designedAfterDefault) std::erase_if(items, [](const auto& c) { return !c->Stored(); });

  // From here on a column's grid position is its index plus this offset, so the offset has to be
  // set before the code that converts between the two.
  indicatorOffset_ = (options_ & dgIndicator) ? 1 : 0;
  dataLink_->ClearMapping();
  if (dataLink_->Active()) MapDataFields();

  DataSet* ds = dataLink_->GetDataSet();
  if (columns_->IsCustomized()) {
    for (const auto& c : items) c->DropBinding();
  } else {
    if (dataLink_->Active() || (ds && !ds->DefaultFields())) {
      // Default columns that have no field, or whose field is no longer mapped, are removed. The
      // rest are kept as objects, so they are reused in the matching below.
      std::erase_if(items, [this](const auto& c) {
        Field* f = c->field_;
        if (!f) return true;
        for (int i = 0; i < dataLink_->MapCount(); ++i) {
          if (dataLink_->Fields(i) == f) return false;
        }
        return true;
      });
    } else {
      items.clear();
    }
    int entries = dataLink_->MapCount();
    // With nothing mapped and no column left, one column without a field is created, so the grid
    // does not end up with no columns.
    if (entries == 0 && items.empty()) entries = 1;
    for (int i = 0; i < entries; ++i) {
      Field* f = dataLink_->Fields(i);
      TColumnGx* column = nullptr;
      if (f) {
        // Positions before i are already settled, so the search starts at i. With columns A and C
        // for fields A, B and C, step 1 finds no column for B, adds one and moves it between them;
        // step 2 then finds C in its place.
        for (int j = i; j < columns_->Count(); ++j) {
          if (columns_->ColumnAt(j)->field_ == f) {
            column = columns_->ColumnAt(j);
            break;
          }
        }
      }
      if (!column) {
        column = columns_->InternalAdd();
        if (f) column->SetField(f);
      }
      const int at = columns_->IndexOf(column);
      if (at != i) {
        auto moved = std::move(items[static_cast<std::size_t>(at)]);
        items.erase(items.begin() + at);
        items.insert(items.begin() + std::min<int>(i, static_cast<int>(items.size())), std::move(moved));
      }
    }
  }

  // Visible columns, column and fixed counts.
  visibleColumns_.clear();
  for (const auto& c : items) {
    if (c->Visible()) visibleColumns_.push_back(c.get());
  }
  SetColCount(columns_->Count() + indicatorOffset_);
  int fixed = indicatorOffset_;
  if (FrozenCols() > 0 && (dataLink_->Active() || columns_->IsCustomized())) {
    // FrozenCols counts visible columns, while the fixed count covers grid columns, hidden ones
    // included. With an indicator, FrozenCols 2 and columns A, hidden B, C, hidden D, E, the first
    // loop stops after C with 4 and the second adds D for 5, so E is the first column that
    // scrolls.
    int visibleSeen = 0, i = 0;
    for (; i < columns_->Count() && visibleSeen < FrozenCols(); ++i) {
      if (columns_->ColumnAt(i)->Visible()) ++visibleSeen;
      ++fixed;
    }
    while (i < columns_->Count() && !columns_->ColumnAt(i)->Visible()) {
      ++fixed;
      ++i;
    }
  }
  if (visibleColumns_.empty()) fixed = std::max(0, fixed - 1);
  // Capped at one less than the column count, so at least one column stays outside the fixed part.
  SetFixedCols(std::min(fixed, std::max(0, ColCount() - 1)));
  topDataOffset_ = TitleRowCount() + FilterRowCount() + SpecRowCount();

  // Row heights.
  const QFontMetrics fm = CanvasMetrics(font_.font);
  int margin = flat_ ? 1 : 3;
  if (options_ & dgRowLines) margin += GridLineWidth();
  const int lineHeight = fm.height();
  // A set RowHeight or RowLines replaces the default height. With RowHeight 4, RowLines 2 and a 16
  // pixel font without leading, the row is 4 + 2 * 16 = 36 pixels; with neither set it is one line
  // plus the margin.
  int rowHeight = (rowHeight_ > 0 || rowLines_ > 0) ? rowHeight_ + (fm.leading() + lineHeight) * rowLines_
                                                    : lineHeight + margin;
  if ((optionsGx_ & dghFitRowHeightToText) && lineHeight > 0) {
    // Rounds the row to whole text lines, at least one. With margin 4, line height 16 and row
    // height 45, n is 2 and the rest is 9, more than half a line, so the row becomes 3 * 16 + 4 =
    // 52. The result is stored as 3 lines plus 4 pixels, from which the next layout starts.
    const int n = (rowHeight - margin) / lineHeight;
    const int rest = (rowHeight - margin) % lineHeight;
    rowHeight = (rest <= lineHeight / 2 && n > 0) ? n * lineHeight + margin : (n + 1) * lineHeight + margin;
    rowLines_ = (rowHeight - margin) / lineHeight;
    rowHeight_ = margin;
  }
  // The title row's height is read before the default height changes and put back afterwards, so
  // the title does not take on the height of a data row.
  const int titleKept = RowCount() > 0 ? RowHeights(0) : rowHeight;
  SetDefaultRowHeight(rowHeight);
  if (topDataOffset_ > 0) SetRowHeights(0, titleKept);

  // The button fills the row unless the row is taller than about one and a half button widths. For
  // a 17 pixel button the limit is 26: a 20 pixel row gets a 20 pixel button, a 30 pixel row a 17
  // pixel one.
  editButtonHeight_ = RoundHalfEven(1.5 * editButtonWidth_) >= rowHeight ? rowHeight : editButtonWidth_;
  multiLineRows_ = fm.leading() + lineHeight + CellTextMargin() < rowHeight;

  if ((options_ & dgTitles) && !useMultiTitle_) {
    int titleHeight = 0;
    for (const auto& c : items) {
      titleHeight = std::max(titleHeight, CanvasMetrics(c->Title()->Font().font).height() + CellTextMargin());
    }
    if (items.empty()) titleHeight = CanvasMetrics(titleFont_.font).height() + CellTextMargin();
    titleRowHeight_ = titleHeight;
    SetRowHeights(0, titleHeight);
  }

  const bool horzBar = !autoFitColWidths_ && HorzScrollBar.OwnBarWanted();
  setHorizontalScrollBarPolicy(horzBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  // Must run before FitColumns, which subtracts the indicator's width as read from the base grid;
  // that width is set here.
  UpdateColumnAttributes();
  if (autoFitColWidths_) FitColumns();

  if (options_ & dgTitles) {
    if (TitleHeight() != 0 || titleLines_ != 0) {
      QFont tallest = titleFont_.font;
      int tallestHeight = -1;
      for (const auto& c : items) {
        const QFont f = c->Title()->Font().font;
        if (CanvasMetrics(f).height() > tallestHeight) {
          tallestHeight = CanvasMetrics(f).height();
          tallest = f;
        }
      }
      const QFontMetrics tfm = CanvasMetrics(tallest);
      // Replaces the height taken from the fonts above. Two lines of a 16 pixel font without
      // leading and a TitleHeight of 4 give 32 + 4 + 2 = 38, or 39 with row lines.
      int h = titleLines_ * tfm.height() + tfm.leading() + TitleHeight() + 2;
      if (options_ & dgRowLines) h += 1;
      titleRowHeight_ = h;
      SetRowHeights(0, h);
    }
    // Comes after FitColumns because captions are wrapped to the column widths, so the title
    // height depends on the final widths.
    if (useMultiTitle_) BuildMultiTitle();
  }

  // Pushes the final widths to the base grid. This is also needed when FitColumns stopped early
  // because no column was left to fit, since it then skips its own push.
  UpdateColumnAttributes();
  RecountRows();
  SyncCurrentRow();
  UpdateVertScrollBar();
}

void TCustomDBGridGx::BuildMultiTitle() {
  const int lineWidth = (options_ & dgColLines) ? 1 : 0;
  std::vector<HeadLeafSpec> leaves;
  for (const auto& c : columns_->Items()) {
    // A hidden column enters with minus the line width, so that together with its grid line it
    // takes up no space.
    leaves.push_back({c.get(), c->Title()->Caption(), c->Visible() ? c->Width() : -lineWidth,
                     c->Title()->SortMarker() != smNoneGx});
  }
  BuildHeadTree(headTree_, leaves, RowHeights(0), lineWidth, leafColumns_);
  // The callback returns the height one title cell needs. A cell without width needs none, an
  // empty caption is measured as one space, and a vertical leaf needs the length of its text.
  // Other captions are wrapped: a span of 80 with a marker indent of 16 leaves 60 pixels for text.
  const int total = MeasureHeadTreeNodes(headTree_, [this](THeadTreeNode& n) {
    const bool leaf = n.BoundColumn != nullptr && !n.FirstChild;
    const QFont font = leaf ? n.BoundColumn->Title()->Font().font : titleFont_.font;
    const QFontMetrics fm = CanvasMetrics(font);
    const QString caption = n.CaptionText.isEmpty() ? QStringLiteral(" ") : n.CaptionText;
    if (n.SpanWidth <= 0) return 0;
    if (leaf && n.BoundColumn->Title()->Orientation() == tohVertical) return fm.horizontalAdvance(caption) + 6;
    int right = n.SpanWidth - n.MarkerIndent - 4;
    if (right <= 0) right = 1;
    return fm.boundingRect(QRect(0, 0, right, 0), Qt::TextWordWrap, caption).height() + vTitleMargin_;
  });
  const int height = total - ((optionsGx_ & dghFixed3D) ? 1 : 3);
  titleRowHeight_ = height;
  SetRowHeights(0, std::max(height, 1));
}

// Shares the free width among the fitting columns in proportion to their initial widths. A column
// that hits its limits keeps the clamped width and the others share again. With 400 pixels and
// initial widths 100, 100 and 200, where the third may reach only 150, the first pass gives 100,
// 100, 150 and the second shares the remaining 250 as 125 and 125.
void TCustomDBGridGx::FitColumns() {
  const int count = static_cast<int>(visibleColumns_.size());
  if (count == 0) return;
  for (TColumnGx* c : visibleColumns_) c->NotInWidthRange = false;
  int lastW = 0, lastGiven = 0;
  TColumnGx* lastFitting = nullptr;
  // A repeated pass means that at least one column was taken out of the sharing, so as many passes
  // as there are visible columns are enough.
  for (int pass = 0; pass < count; ++pass) {
    long long s = 0;
    int f = 0, fitting = 0;
    for (TColumnGx* c : visibleColumns_) {
      if (c->AutoFitColWidth() && !c->NotInWidthRange) {
        s += c->InitialWidth();
        ++fitting;
      } else {
        f += c->Width();
      }
    }
    int w = std::max(std::max(viewport()->width(), MinAutoFitWidth()) - f, 0);
    // The indicator and the grid lines use space too: one pixel for each visible column and one
    // more for the indicator.
    if (options_ & dgIndicator) w -= ColWidths(0);
    if (options_ & dgColLines) w -= count;
    if ((options_ & dgIndicator) && (options_ & dgColLines)) w -= 1;
    w = std::max(w, 0);
    if (fitting == 0) return;
    bool clipped = false;
    int given = 0, shareIndex = 0;
    for (TColumnGx* c : visibleColumns_) {
      if (!c->AutoFitColWidth() || c->NotInWidthRange) continue;
      // All initial widths 0: share the width equally rather than divide by zero.
      const int wanted = s > 0 ? MulDiv(c->InitialWidth(), w, static_cast<int>(s)) : w / fitting;
      const int actual = c->ClampWidth(wanted);
      // The width is written directly instead of through SetWidth, which leaves the initial width,
      // and so the proportions for later layouts, as it was.
      c->width_ = actual;
      c->MarkAssigned(cvWidth);
      if (actual != wanted) {
        c->NotInWidthRange = true;
        clipped = true;
      } else {
        lastFitting = c;
      }
      given += actual;
      ++shareIndex;
    }
    lastW = w;
    lastGiven = given;
    if (!clipped) break;
  }
  // Rounding can leave a few pixels over or short. Three equal columns in 100 pixels get 33 each,
  // so the last fitting one is widened to 34.
  if (lastFitting && lastGiven != lastW) lastFitting->width_ = std::max(0, lastFitting->width_ + lastW - lastGiven);
  UpdateColumnAttributes();
}

void TCustomDBGridGx::UpdateColumnAttributes() {
  // A hidden column gets width -1 when column lines are drawn and 0 otherwise; ColumnsChanged uses
  // the same rule when it compares widths.
  const int lineOff = (options_ & dgColLines) ? -1 : 0;
  if (indicatorOffset_ > 0) {
    SetColWidths(0, 11);
    SetTabStops(0, false);
  }
  for (int i = 0; i < columns_->Count(); ++i) {
    TColumnGx* c = columns_->ColumnAt(i);
    const int gc = i + indicatorOffset_;
    SetColWidths(gc, c->Visible() ? c->Width() : lineOff);
    SetTabStops(gc, c->Visible() && !c->ReadOnly());
  }
}

void TCustomDBGridGx::resizeEvent(QResizeEvent* event) {
  TCustomGrid::resizeEvent(event);
  // Under the update lock the rows and columns are mid-change: the size is taken when it ends.
  if (updateLock_ > 0) {
    resizePending_ = true;
    return;
  }
  DeferredResize();
}

TDBGridGxColumnDefValuesGx& TCustomDBGridGx::ColumnDefValues() { return columnDefValues_; }
const TDBGridGxColumnDefValuesGx& TCustomDBGridGx::ColumnDefValues() const { return columnDefValues_; }

TColumnGx::TBiDiMode TCustomDBGridGx::BiDiMode() const {
  // While no direction has been set on the widget itself, the mode is derived from the direction
  // it inherits, and biDiMode_ is ignored.
  if (!ParentBiDiMode()) return biDiMode_;
  return layoutDirection() == Qt::RightToLeft ? TColumnGx::bdRightToLeft : TColumnGx::bdLeftToRight;
}

void TCustomDBGridGx::SetBiDiMode(TColumnGx::TBiDiMode mode) {
  biDiMode_ = mode;
  setLayoutDirection(mode == TColumnGx::bdLeftToRight ? Qt::LeftToRight : Qt::RightToLeft);
}

bool TCustomDBGridGx::ParentBiDiMode() const { return !testAttribute(Qt::WA_SetLayoutDirection); }

void TCustomDBGridGx::SetParentBiDiMode(bool on) {
  if (on == ParentBiDiMode()) return;
  if (on) {
    unsetLayoutDirection();
  } else {
    // BiDiMode() is evaluated while the parent is still followed, so the inherited direction
    // becomes the grid's own. Setting it explicitly also sets the attribute that ParentBiDiMode
    // tests.
    SetBiDiMode(BiDiMode());
  }
}

void TCustomDBGridGx::changeEvent(QEvent* event) {
  TCustomGrid::changeEvent(event);
  // The columns that read the grid's order place their editor's buttons anew.
  if (event->type() == QEvent::LayoutDirectionChange) {
    if (EditorMode()) InvalidateEditor();
    InvalidateGrid();
  }
  // Taking the parent's colour takes it for the footers too.
  if (event->type() == QEvent::PaletteChange && ParentColor() && footerColor_ != Color()) {
    footerColor_ = Color();
    InvalidateGrid();
  }
  // Picks up a font that reached the widget by a route other than SetFont, such as one inherited
  // from the parent. Only the font is replaced; the text colour in font_ stays.
  if (event->type() == QEvent::FontChange && font_.font != QWidget::font()) {
    font_.font = QWidget::font();
    RefitColumns();
  }
}

QFontMetrics TCustomDBGridGx::CanvasMetrics(const QFont& font) const { return QFontMetrics(font, this); }

void TCustomDBGridGx::DataLinkActiveChanged() {
  if (!loading_) sumList_->AttachDataSet(dataLink_->GetDataSet());
  selection_.DataLinkSwitched(dataLink_->Active());
  lastSort_ = dataLink_->Active() ? dataLink_->GetDataSet()->Sort() : QString();
  if (!dataLink_->Active()) HideEditor();
  RefitColumns();
  UpdateVertScrollBar();
  InvalidateGrid();
}

void TCustomDBGridGx::UpdateView() {
  // The steps below may lead the data set to report another change, which would come back here;
  // the guard drops such nested calls.
  if (inUpdateView_) return;
  inUpdateView_ = true;
  try {
    AfterDataSetReordered();
    sumList_->CheckFilterChange();
    RecountRows();
    UpdateVertScrollBar();
    SyncCurrentRow();
  } catch (...) {
    inUpdateView_ = false;
    throw;
  }
  inUpdateView_ = false;
  InvalidateGrid();
  // The editor is updated last, when the row count and current row already match the data set.
  UpdateEditor();
}

// Repaints the field's cells in the current row; several columns may show the same field. A null
// field, or one that no column shows, repaints the whole grid.
void TCustomDBGridGx::FieldChanged(Field* field) {
  bool found = false;
  if (field) {
    for (int i = 0; i < columns_->Count(); ++i) {
      if (columns_->ColumnAt(i)->BoundField() == field) {
        InvalidateCell(i + indicatorOffset_, Row());
        found = true;
      }
    }
  }
  if (!found) InvalidateGrid();
  // A changed value of the edited cell shows in the editor.
  TInplaceEdit* editor = InplaceEditor();
  // The editor is refreshed only if its text differs from the cell's, so writing the editor's own
  // text to the field does not reset it needlessly.
  if (EditorMode() && editor && editor->isVisible() && (!field || field == SelectedField()) &&
      GetEditText(Col(), Row()) != EditText()) {
    InvalidateEditor();
  }
}

void TCustomDBGridGx::ColumnsChanged(TColumnGx* column) {
  if (column) {
    const int gc = column->Index() + indicatorOffset_;
    InvalidateCol(gc);
    if (!autoFitColWidths_) {
      // Without fitting, the column's width goes straight to the base grid. An equal width would
      // cause no resize, so a multi-line title is laid out here explicitly, because its caption or
      // sort marker may have changed.
      const int want = column->Visible() ? column->Width() : ((options_ & dgColLines) ? -1 : 0);
      if (ColWidths(gc) == want) {
        if (useMultiTitle_) RefitColumns();
      } else {
        SetColWidths(gc, want);
      }
    } else if (ColWidths(gc) != -1) {
      const int oldInitial = column->InitialWidth();
      // Turns a width set in code into a new proportion. With initial width 100, shown width 120
      // and new width 150, the initial width becomes 125, and the next column's gives up those 25,
      // down to 0 at the least, to keep the sum.
      const int rescaled = MulDiv(oldInitial, column->Width(), std::max(1, ColWidths(gc)));
      column->SetInitialWidth(rescaled);
      const int next = column->Index() + 1;
      if (next < columns_->Count()) {
        TColumnGx* n = columns_->ColumnAt(next);
        n->SetInitialWidth(std::max(0, n->InitialWidth() + oldInitial - rescaled));
      }
      RefitColumns();
    }
  } else {
    RebuildSortedColumns();
    RefitColumns();
  }
  TColumnGx* current = CurrentColumn();
  // The selection must not stay on a column that was just hidden, so it moves to the first visible
  // one.
  if (current && !current->Visible() && !visibleColumns_.empty()) {
    SetSelectedColumnIndex(visibleColumns_.front()->Index());
  }
}

// SortIndex counts from 1, and 0 or less means unsorted. Indexes 1 and 3 give three slots with the
// middle one null, so readers must expect null entries. If two columns share an index, the later
// one takes the slot.
void TCustomDBGridGx::RebuildSortedColumns() {
  sortedColumns_.clear();
  for (const auto& c : columns_->Items()) {
    const int k = c->Title()->SortIndex();
    if (k <= 0) continue;
    if (static_cast<int>(sortedColumns_.size()) < k) sortedColumns_.resize(static_cast<std::size_t>(k), nullptr);
    sortedColumns_[static_cast<std::size_t>(k - 1)] = c.get();
  }
}

void TCustomDBGridGx::ColWidthsChanged() {
  // Takes widths changed in the base grid back into the columns. The lock keeps the SetColWidths
  // calls below from re-entering this block and lets EndLayout apply the result in one layout.
  // During a running layout the block is skipped, but the event at the end still fires.
  if ((dataLink_->Active() || columns_->IsCustomized()) && TryLockLayout()) {
    try {
      for (int i = 0; i < columns_->Count(); ++i) {
        TColumnGx* c = columns_->ColumnAt(i);
        const int gc = i + indicatorOffset_;
        if (c->Visible()) {
          const int w = c->ClampWidth(ColWidths(gc));
          if (w != ColWidths(gc)) SetColWidths(gc, w);
        }
      }
      if (!autoFitColWidths_) {
        for (TColumnGx* c : visibleColumns_) c->SetWidth(ColWidths(c->Index() + indicatorOffset_));
      } else {
        for (std::size_t k = 0; k < visibleColumns_.size(); ++k) {
          TColumnGx* c = visibleColumns_[k];
          const int newWidth = ColWidths(c->Index() + indicatorOffset_);
          const int oldWidth = c->Width();
          if (newWidth == oldWidth) continue;
          if (!c->AutoFitColWidth()) {
            c->SetWidth(newWidth);
            continue;
          }
          const int oldInitial = c->InitialWidth();
          c->SetInitialWidth(MulDiv(newWidth, oldInitial, std::max(1, oldWidth)));
          // Columns to the right share the change. If a column grows from 100 to 130 and the
          // fitting ones after it add up to 300, their initial widths are scaled by 270 / 300, so
          // 100 becomes 90. Without this option only the next visible column pays, going from 100
          // to 70.
          if (optionsGx_ & dghResizeWholeRightPart) {
            int s = 0;
            for (std::size_t j = k + 1; j < visibleColumns_.size(); ++j) {
              if (visibleColumns_[j]->AutoFitColWidth()) s += visibleColumns_[j]->Width();
            }
            for (std::size_t j = k + 1; j < visibleColumns_.size() && s > 0; ++j) {
              TColumnGx* r = visibleColumns_[j];
              if (!r->AutoFitColWidth()) continue;
              r->SetInitialWidth(std::max(1, MulDiv(r->InitialWidth(), s + oldWidth - newWidth, s)));
            }
          } else if (k + 1 < visibleColumns_.size()) {
            TColumnGx* n = visibleColumns_[k + 1];
            n->SetInitialWidth(std::max(0, n->InitialWidth() + oldInitial - c->InitialWidth()));
          }
        }
      }
    } catch (...) {
      EndLayout();
      throw;
    }
    EndLayout();
  }
  if (OnColWidthsChanged) OnColWidthsChanged(this);
}

void TCustomDBGridGx::ColumnMoved(int fromGridCol, int toGridCol) {
  const int from = fromGridCol - indicatorOffset_;
  const int to = toGridCol - indicatorOffset_;
  if (from < 0 || from >= columns_->Count()) return;
  columns_->ColumnAt(from)->SetIndex(to);
  if (OnColumnMoved) OnColumnMoved(this, from, to);
}

int TCustomDBGridGx::SelectedColumnIndex() const { return Col() - indicatorOffset_; }

int TCustomDBGridGx::CurrentDataRow() const {
  // A saved record position of 0 or more takes precedence over the data link's active record.
  return savedActiveRecord_ >= 0 ? savedActiveRecord_ : dataLink_->ActiveRecord();
}

void TCustomDBGridGx::SetSelectedColumnIndex(int index) { SetCol(index + indicatorOffset_); }

TColumnGx* TCustomDBGridGx::CurrentColumn() const {
  const int i = SelectedColumnIndex();
  return i >= 0 && i < columns_->Count() ? columns_->ColumnAt(i) : nullptr;
}

Field* TCustomDBGridGx::SelectedField() const {
  TColumnGx* c = CurrentColumn();
  return c ? c->BoundField() : nullptr;
}

// Editing rules ---------------------------------------------------------------------------------

bool TCustomDBGridGx::ColumnEditable(int columnIndex) const {
  if (columnIndex < 0 || columnIndex >= columns_->Count()) return false;
  return columns_->ColumnAt(columnIndex)->IsEditable(false) && (options_ & dgEditing);
}

bool TCustomDBGridGx::BeginCellEdit() {
  if (readOnly_ || !dataLink_->Active() || dataLink_->ReadOnly()) return false;
  TColumnGx* c = CurrentColumn();
  if (!c || c->ReadOnly()) return false;
  Field* f = c->EditedField();
  if (!f || !FieldCanBeModified(f)) return false;
  // A blob field is refused unless it has its own handler for setting text, or is a memo whose
  // text the grid draws.
  if (f->IsBlob() && !f->OnSetText && !(drawMemoText_ && IsMemoField(f))) return false;
  if (!c->IsEditable(false)) return false;
  const bool editing = dataLink_->Edit();
  // The link is marked modified only once the data set has really entered edit mode, so a refused
  // edit leaves nothing pending.
  if (editing) dataLink_->Modified();
  return editing;
}

bool TCustomDBGridGx::CanEditModify() {
  TColumnGx* c = CurrentColumn();
  // A check box cell has no text to edit, so typing must not start an edit through the editor.
  if (c && c->CellKind() == cckCheckBox) return false;
  return BeginCellEdit();
}

bool TCustomDBGridGx::CanEditShow() const {
  // No editor opens while a layout lock is held, since the columns may be in the middle of being
  // replaced.
  if (layoutLock_ != 0 || !(options_ & dgEditing) || (options_ & dgRowSelect) || readOnly_) return false;
  if (!dataLink_->Active()) return false;
  TColumnGx* c = CurrentColumn();
  if (!c) return false;
  const TColumnCellKind kind = c->CellKind();
  // A read-only column opens no editor.
  return kind != cckImage && kind != cckCheckBox && ColumnEditable(SelectedColumnIndex());
}

bool TCustomDBGridGx::CanEditAcceptKey(QChar key) const {
  const Field* f = SelectedField();
  if (!dataLink_->Active() || !f) return false;
  // With a key list the user types the text of a pick list entry, not the field's value, so the
  // field's own character check does not apply.
  if (!CurrentColumn()->KeyList().isEmpty()) return true;
  return f->IsValidChar(key);
}

QString TCustomDBGridGx::GetEditText(int gridCol, int gridRow) {
  if (!dataLink_->Active()) return {};
  const int index = gridCol - indicatorOffset_;
  if (index < 0 || index >= columns_->Count()) return {};
  TColumnGx* c = columns_->ColumnAt(index);
  Field* f = c->BoundField();
  QString text;
  if (f) {
    if (!c->KeyList().isEmpty()) {
      // Translates the stored key into the text shown for it. With keys "1" and "2" and picks
      // "Yes" and "No", a field text of "2" shows "No". An unknown key, or one beyond the end of
      // the pick list, gives an empty text.
      const int i = static_cast<int>(c->KeyList().indexOf(f->Text()));
      text = i >= 0 ? c->PickList().value(i) : QString();
    } else if (drawMemoText_ && IsMemoField(f)) {
      text = f->AsString();
      // Breaks are first reduced to a single \n and then expanded, so an existing \r\n does not
      // turn into \r\r\n.
      text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    } else {
      text = f->Text();
    }
  }
  TColCellParamsGx params;
  CellFont font = c->Font();
  params.Text = text;
  params.Font = &font;
  // The handler may replace the text, and its version is what the editor receives. The font it
  // sees is a local copy, so changing it does not alter the column.
  c->RaiseGetCellParams(true, params);
  return params.Text;
}

QString TCustomDBGridGx::GetEditMask(int gridCol, int gridRow) const {
  if (!dataLink_->Active()) return {};
  const int index = gridCol - indicatorOffset_;
  if (index < 0 || index >= columns_->Count()) return {};
  const TColumnGx* c = columns_->ColumnAt(index);
  if (!c->EditMask.isEmpty()) return c->EditMask;
  const Field* f = c->BoundField();
  // The column's own mask comes first. The field's mask is left out when there is a key list,
  // because the editor then holds pick list text rather than the field's format.
  return f && c->KeyList().isEmpty() ? f->EditMask() : QString();
}

// Only string fields supply a limit, their size. With a key list the size is not used, since the
// field stores the key and not the text being typed.
int TCustomDBGridGx::GetEditLimit() const {
  const TColumnGx* c = CurrentColumn();
  if (!c || !c->KeyList().isEmpty()) return 0;
  const Field* f = c->BoundField();
  return f && platform::db::IsStringType(f->DataType()) ? f->Size() : 0;
}

// Style ------------------------------------------------------------------------------------------

void TCustomDBGridGx::AttachStyle(TDBGridGxStyle* style) {
  if (style_) style_->DetachGrid(this);
  // A null style selects the default one. The grid is detached from the old style first, so that
  // it is registered with one style at a time.
  style_ = style ? style : DefaultGridStyle();
  if (style_) style_->AttachGrid(this);
  RefitColumns();
}

bool TCustomDBGridGx::SelectionHasFocus() const { return hasFocus() || viewport()->hasFocus(); }

}  // namespace grid
