// The filter row under the titles: drawing its cells, the combo editor over a cell, the
// tagged list items, the keys that walk the row, and applying the column filters.
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "grid/DBGridGx.h"
#include "grid/InplaceFilterEditGx.h"
#include "grid/DataServiceGx.h"
#include "grid/GridStyleGx.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"

namespace grid {

namespace {

// Tags mark the fixed entries of the drop-down list, while a column's own values carry tag 0.
// ChooseFilterItem switches on the tag and not on the position, so entries may be reordered
// freely.
enum FilterItemTag { kEmpty = 1, kNotEmpty = 2, kAll = 3, kClearFilter = 4, kAscending = 6, kDescending = 7 };

// Hands the editor's keys to the grid before the editor (and Qt's Tab focus chain) sees them.
class FilterKeyWatcher : public QObject {
 public:
  // The parent owns the watcher, so it goes away together with the editor whose keys it filters.
  // The handler answers true for a key it has used up.
  FilterKeyWatcher(QObject* parent, std::function<bool(QKeyEvent*)> handler)
      : QObject(parent), handler_(std::move(handler)) {}
  // The type test comes first because the cast holds for key events alone. Returning true keeps
  // the key from the editor.
  bool eventFilter(QObject*, QEvent* event) override {
    return event->type() == QEvent::KeyPress && handler_(static_cast<QKeyEvent*>(event));
  }

 private:
  std::function<bool(QKeyEvent*)> handler_;
};

}  // namespace

// Takes grid coordinates, in which the filter row lies directly below the title rows. With an
// indicator offset of 1, grid column 3 is data column 2; the indicator column itself gives -1 and
// is refused.
bool TCustomDBGridGx::IsFilterCell(int gridCol, int gridRow) const {
  const int dataCol = gridCol - indicatorOffset_;
  return FilterRowCount() > 0 && gridRow == TitleRowCount() && dataCol >= 0 && dataCol < columns_->Count() &&
         columns_->ColumnAt(dataCol)->STFilter()->Visible();
}

void TCustomDBGridGx::FilterRowShown() {
  RelayoutColumns();
  if (EditorMode()) UpdateEditor();
}

void TCustomDBGridGx::DrawFilterCell(QPainter& p, TColumnGx* column, const QRect& rect) {
  if (!column->STFilter()->Visible()) {
    p.fillRect(rect, FixedColor());
    return;
  }
  p.fillRect(rect, BrightenColor(FixedColor(), 8));
  QRect textRect = rect;
  if (column->STFilter()->ShowsDropDownButton()) {
    // The button shrinks to the cell when the column is narrow. QRect::right() is the last pixel
    // inside, hence the + 1: in a cell from 0 to 99 a button 17 wide covers 83 to 99, and the text
    // ends at 82.
    const int w = std::min(EditButtonWidth(), rect.width());
    const QRect button(rect.right() - w + 1, rect.top(), w, std::min(EditButtonHeight(), rect.height()));
    p.fillRect(button, FixedColor());
    p.setPen(Qt::black);
    const QPoint c = button.center();
    const QPoint arrow[3] = {QPoint(c.x() - 3, c.y() - 1), QPoint(c.x() + 3, c.y() - 1), QPoint(c.x(), c.y() + 2)};
    p.setBrush(Qt::black);
    p.drawPolygon(arrow, 3);
    // The brush is taken off again, or later shapes drawn with this painter would be filled black.
    p.setBrush(Qt::NoBrush);
    textRect.setRight(button.left() - 1);
  }
  p.setFont(font_.font);
  p.setPen(Qt::blue);
  p.drawText(textRect.adjusted(CellTextMargin() / 2 + 1, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             column->STFilter()->ExpressionText());
}

// As a child of the viewport the editor shares the coordinates of CellRect, so a cell's rectangle
// can be used as its geometry unchanged.
TInplaceFilterEditGx* TCustomDBGridGx::MakeFilterEditor() { return new TInplaceFilterEditGx(viewport()); }

// Any selection in the grid keeps the editor hidden, but filterEditing_ stays set, so
// PlaceFilterEditor can bring the editor back once the selection is gone.
bool TCustomDBGridGx::FilterEditorMayShow() const {
  return filterEditing_ && selection_.SelectionType() == gstSelNon;
}

// Opens the editor over a column's filter cell, or moves it there from another one. A column that
// is out of range, hidden or without a filter cell changes nothing, so callers may pass such an
// index.
void TCustomDBGridGx::StartFilterEdit(int dataCol) {
  if (!stFilter_->Visible() || dataCol < 0 || dataCol >= columns_->Count()) return;
  TColumnGx* column = columns_->ColumnAt(dataCol);
  if (!column->Visible() || !column->STFilter()->Visible()) return;
  // Pending record changes are settled before any filter state is touched; if that throws, the
  // edit has not begun.
  if (DataSet* ds = dataLink_->GetDataSet(); ds && dataLink_->Active()) ds->CheckBrowseMode();
  // One editor serves all columns. Its callbacks read filterColumn_ when they run instead of
  // capturing dataCol, which would tie them to the first column opened.
  if (!filterEditor_) {
    filterEditor_ = MakeFilterEditor();
    auto* watcher = new FilterKeyWatcher(filterEditor_, [this](QKeyEvent* e) { return FilterEditorKey(e); });
    filterEditor_->installEventFilter(watcher);
    filterEditor_->OnCloseUp = [this](QObject*, bool accept) {
      if (accept) ChooseFilterItem(filterEditor_->ItemIndex());
    };
    filterEditor_->OnChange = [this](QObject*) {
      TSTColumnFilterGx* f = filterColumn_ >= 0 && filterColumn_ < columns_->Count()
                                 ? columns_->ColumnAt(filterColumn_)->STFilter()
                                 : nullptr;
      const QString text = filterEditor_->Text();
      // Text that SetupFilterEditor writes is not user input and must not go back into the filter;
      // fillingFilterEditor_ tells the two apart.
      if (fillingFilterEditor_ || !f || text == f->ExpressionText()) return;
      try {
        f->SetExpressionText(text);
      } catch (const FilterExpressionError&) {
        // A half-typed condition; it is checked again when the filter is applied.
      }
    };
  }
  // The editor still holds the text of the column being left, so it is stored before
  // SetupFilterEditor overwrites it. Storing quietly lets the user move on from a condition that
  // does not parse.
  if (filterEditing_ && filterColumn_ != dataCol && filterColumn_ >= 0) {
    const int old = filterColumn_;
    StoreFilterTextQuietly(old);
    InvalidateCell(old + indicatorOffset_, TitleRowCount());
  }
  // Both fields must be set before PlaceFilterEditor runs, since it ends the edit when it finds
  // them unset.
  filterColumn_ = dataCol;
  filterEditing_ = true;
  HideEditor();
  // Bring the column into view.
  const int gridCol = dataCol + indicatorOffset_;
  // FocusColumn neither changes column nor scrolls in a row-select grid, so there the cell is
  // scrolled into view directly. Fixed columns need no scrolling.
  if (options_ & dgRowSelect) {
    if (gridCol >= FixedCols()) MakeCellVisible(gridCol, Row());
  } else {
    FocusColumn(dataCol, 0, false);
  }
  InvalidateRow(TitleRowCount());
  PlaceFilterEditor(true);
}

void TCustomDBGridGx::SetupFilterEditor(int dataCol) {
  TColumnGx* column = columns_->ColumnAt(dataCol);
  TSTColumnFilterGx* f = column->STFilter();
  // Raised while items and text are replaced, so that OnChange does not write half-prepared text
  // into the filter.
  fillingFilterEditor_ = true;
  filterEditor_->setFont(font_.font);
  QPalette pal = filterEditor_->palette();
  pal.setColor(QPalette::Text, Qt::blue);
  pal.setColor(QPalette::Base, BrightenColor(FixedColor(), 8));
  filterEditor_->setPalette(pal);
  QStringList texts;
  QList<int> tags;
  const bool list = f->ShowsDropDownButton();
  if (list) {
    // Texts and tags grow in step, because an item's tag is found by its index. Two values
    // followed by the fixed entries give the tags 0, 0, 1, 2, 3, 4.
    for (const QString& value : f->ValueList()) {
      texts << value;
      tags << 0;
    }
    texts << QStringLiteral("(Empty)") << QStringLiteral("(Not empty)") << QStringLiteral("(All)")
          << QStringLiteral("(Clear filter)");
    tags << int(kEmpty) << int(kNotEmpty) << int(kAll) << int(kClearFilter);
    if ((optionsGx_ & dghAutoSortMarking) && column->Title()->TitleButton()) {
      texts << QStringLiteral("(Order by ascending)") << QStringLiteral("(Order by descending)");
      tags << int(kAscending) << int(kDescending);
    }
    // Zero or less means that no size is set, and 17 rows and a width of 100 are used.
    // ChooseFilterItem stores a size here after the user has dragged the grip.
    filterEditor_->DropDownBox.Rows = f->ListDropRows > 0 ? f->ListDropRows : 17;
    filterEditor_->DropDownBox.Width = f->ListDropWidth > 0 ? f->ListDropWidth : 100;
    filterEditor_->DropDownBox.Sizable = true;
  }
  // No list: a plain text box.
  filterEditor_->ShowListButton(list);
  filterEditor_->SetFilterItems(texts, tags);
  filterEditor_->SetText(f->ExpressionText());
  fillingFilterEditor_ = false;
}

// Brings the editor in line with the current layout and can be called at any time. It ends the
// edit when the column can no longer be filtered, and merely hides the editor while a selection
// exists or the cell is out of view. With first set it also fills the editor and gives it the
// focus.
void TCustomDBGridGx::PlaceFilterEditor(bool first) {
  if (stFilter_->Updating() || !filterEditor_) return;
  if (!filterEditing_ || filterColumn_ < 0 || filterColumn_ >= columns_->Count() ||
      !columns_->ColumnAt(filterColumn_)->STFilter()->Visible() || !stFilter_->Visible()) {
    EndFilterEdit();
    return;
  }
  if (!FilterEditorMayShow()) {
    HideFilterEditor();
    return;
  }
  QRect r = CellRect(filterColumn_ + indicatorOffset_, TitleRowCount());
  if (r.isEmpty()) {
    filterEditor_->hide();
    return;
  }
  r.setLeft(r.left() + 1);
  if (first) {
    SetupFilterEditor(filterColumn_);
    filterEditor_->setGeometry(r);
    filterEditor_->show();
    filterEditor_->setFocus(Qt::OtherFocusReason);
    // With everything selected, typing replaces the old condition, and FilterEditorKey lets Left
    // and Right leave the cell at once.
    filterEditor_->selectAll();
    return;
  }
  // A repeated call moves the editor without refilling it, so half-typed text and the cursor
  // survive scrolling.
  filterEditor_->setGeometry(r);
  filterEditor_->show();
}

void TCustomDBGridGx::HideFilterEditor() {
  if (!filterEditor_ || !filterEditor_->isVisible()) return;
  // Read before hiding, because a hidden widget loses the focus. The grid takes the focus back
  // only if the editor had it.
  const bool hadFocus = filterEditor_->hasFocus();
  filterEditor_->hide();
  if (hadFocus && isVisible()) setFocus(Qt::OtherFocusReason);
}

// Lets FilterExpressionError through when the text does not parse. ApplyColumnFilters relies on
// that to stop before filtering; the other callers use the quiet form.
void TCustomDBGridGx::StoreFilterText(int dataCol) {
  if (!filterEditor_ || dataCol < 0 || dataCol >= columns_->Count()) return;
  TSTColumnFilterGx* f = columns_->ColumnAt(dataCol)->STFilter();
  const QString text = filterEditor_->Text();
  if (text != f->ExpressionText()) f->SetExpressionText(text);
}

void TCustomDBGridGx::StoreFilterTextQuietly(int dataCol) {
  try {
    StoreFilterText(dataCol);
  } catch (const FilterExpressionError&) {
    // The cell keeps the last text that parsed.
  }
}

void TCustomDBGridGx::EndFilterEdit() {
  if (stFilter_->Updating()) return;
  const bool was = filterEditing_;
  // The old state is kept in locals and the field cleared first, so whatever runs while the editor
  // is being hidden already finds the edit ended.
  const int col = filterColumn_;
  filterEditing_ = false;
  if (filterEditor_ && filterEditor_->isVisible()) {
    HideFilterEditor();
    if (was) StoreFilterTextQuietly(col);
    if (col >= 0) InvalidateCell(col + indicatorOffset_, TitleRowCount());
  }
  filterColumn_ = -1;
  // StartFilterEdit hid the cell editor; a grid that keeps one open gets it back here.
  if (options_ & dgAlwaysShowEditor) ShowEditor();
}

// Stores the text being typed, then filters through OnApplyFilter or, without a handler, through
// the data service. Scroll position, editor and sums are put right on success and on failure
// alike, and the error goes on to the caller.
void TCustomDBGridGx::ApplyColumnFilters() {
  const int left = LeftCol();
  auto restore = [&] {
    // The horizontal position goes back first, since the editor is placed by where its cell then
    // lies.
    SetLeftCol(left);
    if (filterEditing_) PlaceFilterEditor(false);
    if (sumList_ && sumList_->Active()) sumList_->RecomputeAllSums();
    InvalidateGrid();
  };
  try {
    if (filterEditing_) StoreFilterText(filterColumn_);
    if (OnApplyFilter) OnApplyFilter(this);
    else DBGridGxDataService().ApplyFilter(this);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void TCustomDBGridGx::ClearAllFilters() {
  // Ending the edit stores the editor's text, so it has to come before the clearing, or it would
  // bring one filter back. The cleared filters are not applied here.
  EndFilterEdit();
  for (const auto& c : columns_->Items()) c->STFilter()->ClearFilter();
  InvalidateGrid();
}

// Used by the Enter key and the list, where there is no caller to handle an error: standard
// exceptions end in a message box and the edit goes on.
void TCustomDBGridGx::ApplyFilterFromEditor() {
  try {
    ApplyColumnFilters();
  } catch (const std::exception& e) {  // the parser's message among them
    platform::ui::MessageDlg(QString::fromUtf8(e.what()), platform::ui::mtError, platform::ui::mbOK);
  }
}

void TCustomDBGridGx::ChooseFilterItem(int index) {
  if (!filterEditor_ || index < 0 || filterColumn_ < 0) return;
  TColumnGx* column = columns_->ColumnAt(filterColumn_);
  TSTColumnFilterGx* f = column->STFilter();
  // A list the user sized with its grip opens at that size next time.
  if (const TPopupListboxGx* list = filterEditor_->List(); list && list->GripResized) {
    f->ListDropRows = list->RowCount();
    f->ListDropWidth = list->width();
  }
  // Tag 0, one of the column's own values, falls to the default branch, which leaves the editor's
  // text as it is and goes on to store it.
  const int tag = filterEditor_->TagOf(index);
  const bool closeUpApplies = style_ && style_->FilterCloseUpApplies;
  switch (tag) {
    case kEmpty: filterEditor_->SetText(QStringLiteral("=Null")); break;
    case kNotEmpty: filterEditor_->SetText(QStringLiteral("<>Null")); break;
    case kAll: filterEditor_->SetText(QString()); break;
    case kClearFilter:
      // The editor is emptied too, because ApplyColumnFilters stores its text first and would
      // otherwise set this column's filter again. This entry applies at once, whatever the style
      // says.
      filterEditor_->SetText(QString());
      for (const auto& c : columns_->Items()) c->STFilter()->ClearFilter();
      ApplyFilterFromEditor();
      return;
    case kAscending:
    case kDescending:
      for (const auto& c : columns_->Items()) c->Title()->SetSortMarker(smNoneGx);
      // Ascending is smDownGx and descending smUpGx, matching SortRowsByMarkers, which writes DESC
      // for smUpGx. The loop above clears the other columns, so this sorts by one column alone.
      column->Title()->SetSortMarker(tag == kAscending ? smDownGx : smUpGx);
      RebuildSortedColumns();
      InvalidateGrid();
      SortMarkingChanged();
      return;
    default: break;
  }
  StoreFilterTextQuietly(filterColumn_);
  // Unless the style applies on closing the list, the stored condition waits for Enter.
  if (closeUpApplies) ApplyFilterFromEditor();
}

int TCustomDBGridGx::NextFilterColumn(int from, int direction) const {
  const int n = columns_->Count();
  auto shows = [&](int i) { return columns_->ColumnAt(i)->Visible() && columns_->ColumnAt(i)->STFilter()->Visible(); };
  int i = from;
  for (int step = 0; step < n; ++step) {
    // Adding n keeps the left operand from going negative: with 4 columns, one step back from 0
    // gives (0 - 1 + 4) % 4 = 3. After n steps the search is back at its start, which is returned
    // when no other column qualifies.
    i = (i + direction + n) % n;  // wraps from the last column to the first and back
    if (shows(i)) return i;
  }
  return from;
}

// Gives -1 when no column shows a filter cell; the key handler's go ignores that.
int TCustomDBGridGx::EndFilterColumn(bool last) const {
  const int n = columns_->Count();
  for (int k = 0; k < n; ++k) {
    const int i = last ? n - 1 - k : k;
    if (columns_->ColumnAt(i)->Visible() && columns_->ColumnAt(i)->STFilter()->Visible()) return i;
  }
  return -1;
}

// Returns true for keys the grid has used and false for those the editor should get. While the
// list is open it keeps all its keys.
bool TCustomDBGridGx::FilterEditorKey(QKeyEvent* e) {
  if (!filterEditing_ || filterColumn_ < 0) return false;
  if (filterEditor_->DroppedDown()) return false;
  QLineEdit* edit = filterEditor_;
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool ctrl = mods & Qt::ControlModifier;
  // An empty cell has no selection, but there atStart and atEnd both hold, so the arrows leave it
  // as well.
  const bool allSelected = edit->hasSelectedText() && edit->selectedText() == edit->text();
  const bool atStart = edit->cursorPosition() == 0 && !edit->hasSelectedText();
  const bool atEnd = edit->cursorPosition() == edit->text().size() && !edit->hasSelectedText();
  auto go = [&](int col) {
    if (col >= 0 && col != filterColumn_) StartFilterEdit(col);
    return true;
  };
  switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (!(options_ & dgTabs)) return false;
      return go(NextFilterColumn(filterColumn_, (e->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier)) ? -1 : 1));
    case Qt::Key_Left:
      if (ctrl) return go(EndFilterColumn(false));
      if (atStart || allSelected) return go(NextFilterColumn(filterColumn_, -1));
      return false;
    case Qt::Key_Right:
      if (ctrl) return go(EndFilterColumn(true));
      if (atEnd || allSelected) return go(NextFilterColumn(filterColumn_, 1));
      return false;
    case Qt::Key_Home:
      // Home first brings the cursor to the start of the text; pressed again there, it goes to the
      // first filter cell. End works the same way at the other side.
      if (ctrl || edit->cursorPosition() == 0) return go(EndFilterColumn(false));
      return false;
    case Qt::Key_End:
      if (ctrl || edit->cursorPosition() == edit->text().size()) return go(EndFilterColumn(true));
      return false;
    case Qt::Key_Down: {
      if ((mods & ~Qt::ControlModifier) != 0 || !dataLink_->Active()) return false;
      // Copied because EndFilterEdit resets filterColumn_ to -1. Plain Down enters the rows at the
      // first record, Ctrl+Down at the current one.
      const int col = filterColumn_;
      if (!ctrl) dataLink_->GetDataSet()->First();
      EndFilterEdit();
      FocusColumn(col, 0, false);
      setFocus(Qt::OtherFocusReason);
      return true;
    }
    case Qt::Key_Up: return mods == 0;
    case Qt::Key_F2:
      // Dropping the selection lets the user add to the condition instead of typing over it.
      edit->deselect();
      edit->end(false);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ApplyFilterFromEditor();
      return true;
    default: return false;
  }
}

}  // namespace grid
