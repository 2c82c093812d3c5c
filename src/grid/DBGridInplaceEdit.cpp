/*
 * Edits the grid's current cell in place: text typed, pasted or picked from a drop-down goes back
 * to the grid through SetEditText. UpdateContents prepares a cell by choosing a kind of editing;
 * SetEditKind then fetches the matching drop-down and shows the button. OpenDropDown fills and
 * shows it, keys pass through HandleKey while the focus stays in the cell, and CloseDropDown takes
 * the choice or restores the old text. The pick list, calculator, lookup grid and registered date
 * drop-down share one interface and report back through CloseUp. Lookup cells also keep a pending
 * key in the grid, which has to match the pending text.
 */
#include "grid/DBGridInplaceEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <map>

#include "grid/CalculatorGx.h"
#include "grid/DBGridGx.h"
#include "grid/DropDownListsGx.h"
#include "grid/GridStyleGx.h"
#include "grid/PopupDataGridGx.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PressTarget.h"

namespace grid {

namespace {
// The editor's private release of a strip button whose menu closed.
const QEvent::Type kMenuButtonReleaseEvent = static_cast<QEvent::Type>(QEvent::User + 102);


// The map is built on the first call, so a factory registered during static initialisation
// elsewhere finds it ready, whatever the order of initialisation.
std::map<int, TInplaceDropDownFactoryGx>& Factories() {
  static std::map<int, TInplaceDropDownFactoryGx> factories;
  return factories;
}

}  // namespace

// The column's pick list under the cell.
class PickListDropDown : public TInplaceDropDownGx {
 public:
  // The list's closing is passed on through CloseUp, which is read only when the list closes.
  // SetEditKind can therefore set it after construction, and replace it later.
  explicit PickListDropDown(QWidget* owner) : list_(new TPopupListboxGx(owner)) {
    list_->hide();
    list_->OnCloseUp = [this](QObject*, bool accept) {
      if (CloseUp) CloseUp(accept);
    };
  }
  ~PickListDropDown() override { delete list_; }
  TPopupListboxGx* List() const { return list_; }
  QWidget* Widget() override { return list_; }
  void Open(const QString& text, TColumnGx* column) override {
    list_->AssignImageList(column->ImageList());
    list_->clear();
    QStringList items = column->PickList();
    // Items and keys pair up by position, so items beyond the last key are left out: 5 items with
    // 3 keys show 3.
    if (!column->KeyList().isEmpty()) items = items.mid(0, std::min(items.size(), column->KeyList().size()));
    list_->addItems(items);
    const Field* f = column->BoundField();
    // A null field selects nothing, even when the pick list has an empty entry. Other text must
    // match an entry exactly, case included; indexOf gives -1 otherwise, which clears the
    // selection.
    list_->setCurrentRow(f && f->IsNull() ? -1 : static_cast<int>(items.indexOf(text)));
    const int count = static_cast<int>(items.size());
    // One row is kept even for an empty list. With DropDownRows at 7, 3 items give 3 rows and 20
    // items give 7.
    const int rows = std::max(1, std::min(count, column->DropDownRows));
    list_->SizeToRows(rows);
    int widest = 0;
    for (const QString& s : items) widest = std::max(widest, list_->fontMetrics().horizontalAdvance(s));
    // The first image's width stands for all of them, with 5 pixels added to it.
    if (column->ImageList() && !column->ImageList()->empty()) widest += column->ImageList()->front().width() + 5;
    // The vertical bar takes width only when there are more items than rows to show them.
    const int bar = count > rows ? list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    // As wide as the cell (the list's own width is whatever it last had, or the toolkit's default
    // before its first showing), wider for the widest item or a width the user gave it.
    const int cell = Host ? Host->width() : 0;
    // For a cell of 80, no user width and a widest text of 120, with no bar and a border of 2, the
    // list is 120 + 4 + 0 + 2 = 126 wide.
    const int width = std::max({cell, column->DropDownWidth, widest + 4 + bar + list_->BorderSize()});
    // Wider than the screen, the list is cut to it where it is placed, and the sideways bar that
    // then shows would cover the last row: it gets the bar's height on top.
    int height = list_->height();
    if (QScreen* screen = Host ? Host->screen() : nullptr; screen && width > screen->availableGeometry().width())
      height += list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    list_->resize(width, height);
    list_->ShowGrip(column->DropDownSizing());
    // Cleared at each opening, so that StoreDropDownSize judges this showing alone and does not
    // save the size computed above as the user's.
    list_->GripResized = false;
  }
  // A null string means that no row is selected; CloseDropDown then leaves the cell as it is.
  QString ChosenText() const override {
    const int row = list_->currentRow();
    return row >= 0 ? list_->RowText(row) : QString();
  }
  // A false result hands the key back to the editor's keyPressEvent. That is why plain Home and
  // End are refused: they move the caret in the text, while Ctrl+Home and Ctrl+End move in the
  // list.
  bool HandleKey(QKeyEvent* event) override {
    if (event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier)) return false;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int n = list_->count();
    // With nothing selected the row is -1, so Up and Down both land on row 0. PageDown in a long
    // list showing 7 rows goes to -1 + 7 = 6.
    int row = list_->currentRow();
    switch (event->key()) {
      case Qt::Key_Up: row = std::max(0, row - 1); break;
      case Qt::Key_Down: row = std::min(n - 1, row + 1); break;
      case Qt::Key_PageUp: row = std::max(0, row - list_->RowCount()); break;
      case Qt::Key_PageDown: row = std::min(n - 1, row + list_->RowCount()); break;
      case Qt::Key_Home:
        if (!ctrl) return false;
        row = 0;
        break;
      case Qt::Key_End:
        if (!ctrl) return false;
        row = n - 1;
        break;
      default: return false;
    }
    list_->setCurrentRow(row);
    return true;
  }

 private:
  TPopupListboxGx* list_;
};

// The calculator for numeric columns.
class CalculatorDropDown : public TInplaceDropDownGx {
 public:
  // The calculator is created without an owner, unlike the pick list, so the destructor is what
  // frees it.
  CalculatorDropDown() : calc_(new TPopupCalculatorGx) {
    calc_->CloseUp = [this](bool accept) {
      if (CloseUp) CloseUp(accept);
    };
  }
  ~CalculatorDropDown() override { delete calc_; }
  TPopupCalculatorGx* Calculator() const { return calc_; }
  QWidget* Widget() override { return calc_; }
  void Open(const QString& text, TColumnGx* column) override {
    bool ok = false;
    // The conversion uses the C locale whatever the user's settings: " 12.5 " starts the
    // calculator at 12.5, while "12,5" and an empty text start it at 0.
    const double v = text.trimmed().toDouble(&ok);
    IPopupValueEditorGx* editor = calc_;
    editor->SetValue(ok ? v : 0.0);
    editor->SetFlat(column && column->OwnerGrid() && column->OwnerGrid()->Flat());
  }
  // An invalid value gives a null string. For this kind of editing CloseDropDown writes even that,
  // so accepting it empties the cell.
  QString ChosenText() const override {
    const QVariant v = calc_->Value();
    return v.isValid() ? FormatCalculatorNumber(v.toDouble()) : QString();
  }
  bool HandleKey(QKeyEvent* event) override { return calc_->HandleHostKey(event); }

 private:
  TPopupCalculatorGx* calc_;
};

// A lookup column's list of records under the cell. The list belongs to the column; the
// editor feeds it the column's list data set each time it opens.
class LookupDropDown : public TInplaceDropDownGx {
 public:
  // Has to run before Widget, List or Open, as there is no list until then. DropDownFor repeats it
  // each time because another column brings another list, whose closing must be reported here too.
  void SetColumn(TColumnGx* column) {
    list_ = column->DropDownList();
    list_->OnCloseUp = [this](QObject*, bool accept) {
      if (CloseUp) CloseUp(accept);
    };
  }
  TPopupDataGridGx* List() const { return list_; }
  QWidget* Widget() override { return list_; }
  // The column needs a bound field, which DefaultEditKind checks before choosing a lookup, and a
  // grid. The feed gets its data set before the list is attached to it, and the key is assigned
  // last, once the key and list fields are known.
  void Open(const QString&, TColumnGx* column) override {
    const Field* f = column->BoundField();
    platform::db::DataSet* ds = column->LookupListDataSet();
    TCustomDBGridGx* grid = column->OwnerGrid();
    feed_.SetDataSet(ds);
    list_->AssignSpecRow(column->DropDownSpecRow());
    // The focus stays in the cell: the list shows its selection all the same.
    list_->SetOptions(list_->Options() | dgAlwaysShowSelection);
    list_->AssignListSource(&feed_);
    list_->SetKeyFieldNames(f->LookupKeyFields);
    // Columns given to the drop-down box stand; otherwise the list shows the result field.
    list_->SetListFieldNames(f->LookupResultField, !column->DropDownBox().ColumnsCustomized());
    const TColumnDropDownBoxGx& box = column->DropDownBox();
    list_->SetOptions(column->DropDownShowTitles() ? list_->Options() | dgTitles : list_->Options() & ~dgTitles);
    list_->SetUseMultiTitle(box.UseMultiTitle);
    list_->SetSizeGripShown(column->DropDownSizing());
    const int records = ds && ds->Active() ? ds->RecordCount() : 0;
    // Only a known count below the limit shrinks the list. With DropDownRows at 7, 3 records give
    // 3 rows; 40 records, none, or a closed data set give 7.
    list_->SizeToRows(records > 0 && records < column->DropDownRows ? records : column->DropDownRows);
    // As wide as the cell's editor unless the column asks for more.
    const int editorWidth = grid->InplaceEditor() ? grid->InplaceEditor()->width() : list_->width();
    list_->resize(std::max(editorWidth, column->DropDownWidth), list_->height());
    list_->SetAutoFitColWidths(box.AutoFitColWidths);
    // The pending key is used rather than the field's stored one, so a list opened again before
    // the record is written shows the user's latest choice.
    list_->AssignKeyValue(grid->EditKeyValue);
    list_->GripResized = false;
  }
  QString ChosenText() const override { return list_->SelectedText(); }
  platform::db::DataSource* Feed() { return &feed_; }
  // Ctrl is refused with the arrows and page keys and required with Home and End, which leaves
  // plain Home and End to the caret in the text.
  bool HandleKey(QKeyEvent* event) override {
    if (event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier)) return false;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        if (ctrl) return false;
        break;
      case Qt::Key_Home:
      case Qt::Key_End:
        if (!ctrl) return false;
        break;
      default: return false;
    }
    // The list does not have the focus, so the key is sent to it directly. The modifiers are
    // dropped: Ctrl+Home reaches the list as plain Home.
    QKeyEvent copy(QEvent::KeyPress, event->key(), Qt::NoModifier);
    QApplication::sendEvent(list_, &copy);
    return true;
  }

 private:
  TPopupDataGridGx* list_ = nullptr;
  platform::db::DataSource feed_;
};

namespace {

bool IsDateField(const Field* f) {
  return f && (f->DataType() == platform::db::FieldType::Date || f->DataType() == platform::db::FieldType::DateTime ||
               f->DataType() == platform::db::FieldType::TimeStamp);
}

}  // namespace

// A later factory for the same kind replaces the earlier one, but an editor that has already made
// its drop-down keeps it. DropDownFor asks for a registered factory only for ekDateGx.
void RegisterInplaceDropDown(TEditKindGx kind, TInplaceDropDownFactoryGx factory) {
  Factories()[kind] = std::move(factory);
}

// An empty factory counts as not registered, so a true result means it can be called. The search
// uses find so that asking adds no entry to the map.
bool InplaceDropDownRegistered(TEditKindGx kind) {
  const auto it = Factories().find(kind);
  return it != Factories().end() && it->second;
}

TDBGridInplaceEdit::TDBGridInplaceEdit(TCustomDBGridGx* grid) : TInplaceEdit(grid), dbGrid_(grid) {
  button_ = new QToolButton(this);
  // Without this a click on the button would take the focus from the text and start focusOutEvent.
  button_->setFocusPolicy(Qt::NoFocus);
  button_->setCursor(Qt::ArrowCursor);
  button_->hide();
  // The filter sees a press before the button does, so buttonPressAt_ is already set when the
  // pressed signal calls ButtonPressed.
  button_->installEventFilter(this);
  connect(button_, &QToolButton::pressed, this, [this] { ButtonPressed(); });
  connect(button_, &QToolButton::clicked, this, [this] { ButtonClicked(); });
  // What the user types refilters the recent texts; a text set by the grid does not.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& typed) {
    TextChangedByUser();
    if (!RecentTexts()) return;
    // Blank text closes the box. Other text opens it, or refills it when it is already open,
    // unless a drop-down is covering the cell.
    if (typed.trimmed().isEmpty()) MRUCloseUp(false);
    else if (!IsDroppedDown()) MRUDropDown();
  });
}

// Null stands both for no current column and for a list that is not active, so callers need one
// test. The pointer leads into the current column and should not be kept across a change of
// column.
TMRUListGx* TDBGridInplaceEdit::RecentTexts() const {
  TColumnGx* column = Column();
  return column && column->MRUList().Active ? &column->MRUList() : nullptr;
}

TMRUListboxGx* TDBGridInplaceEdit::NewMRUListControl() {
  auto* box = new TMRUListboxGx(this);
  box->hide();
  box->OnCloseUp = [this](QObject*, bool accept) { MRUCloseUp(accept); };
  box->OnResized = [this](QObject*) { MRUListResized(); };
  return box;
}

// Runs again as the user types. An open box gets new texts, rows and position, but font, palette
// and width are set only on opening, so a width dragged by the user survives the next keystroke.
void TDBGridInplaceEdit::MRUDropDown() {
  TMRUListGx* recent = RecentTexts();
  if (!recent) return;
  QStringList matches;
  if (!recent->CollectMatches(matches, text()) || matches.isEmpty()) {
    MRUCloseUp(false);
    return;
  }
  if (!recentBox_) recentBox_ = NewMRUListControl();
  const bool wasOpen = recentBox_->isVisible();
  recentBox_->SetTexts(matches);
  const QRect area = TextArea();
  // The anchor runs from the top of the text area to the bottom of the editor, in screen
  // coordinates. It is as wide as the text alone, so the box lines up with the text and not with
  // the buttons.
  const QRect under(mapToGlobal(area.topLeft()), QSize(area.width(), height() - area.top()));
  if (!wasOpen) {
    recentBox_->setFont(font());
    recentBox_->setPalette(palette());
    const int w = recent->Width > area.width() ? recent->Width : area.width();
    recentBox_->resize(w, recentBox_->height());
  }
  // The stored row count is an upper limit: with Rows at 8, 3 matches show 3 rows and 20 matches
  // show 8.
  recentBox_->SizeToRows(std::min<int>(static_cast<int>(matches.size()), recent->Rows));
  PlaceDropDownAtScreenRect(under, recentBox_, 0);
  if (!wasOpen) {
    recentBox_->ShowGrip(true);
    recentBox_->GripResized = false;
    recentBox_->show();
  }
  recentBox_->ArrangeScrollBar();
  recent->DroppedDown = true;
}

// Does nothing when the box is not open, so it can be called freely, as hideEvent and OpenDropDown
// do. The chosen row is read after hiding, which leaves the selection in place.
void TDBGridInplaceEdit::MRUCloseUp(bool accept) {
  if (!recentBox_ || !recentBox_->isVisible()) return;
  recentBox_->hide();
  if (TMRUListGx* recent = RecentTexts()) recent->DroppedDown = false;
  if (accept) AcceptMRUItem();
}

void TDBGridInplaceEdit::AcceptMRUItem() {
  const int row = recentBox_ ? recentBox_->currentRow() : -1;
  if (row < 0 || isReadOnly() || !dbGrid_->CanEditModify()) return;
  const QString chosen = recentBox_->RowText(row);
  // setText does not emit textEdited, so the accepted text neither filters nor reopens the box.
  // For the same reason the grid has to be told separately below.
  setText(chosen);
  if (hasFocus()) selectAll();
  dbGrid_->SetEditText(dbGrid_->Col(), dbGrid_->Row(), chosen);
}

// Keeps the size given by the user with the column's recent texts; MRUDropDown takes it as row
// limit and least width at the next opening.
void TDBGridInplaceEdit::MRUListResized() {
  TMRUListGx* recent = RecentTexts();
  TMRUListboxGx* box = RecentTextsBox();
  if (!recent || !box) return;
  recent->Rows = box->RowCount();
  recent->Width = box->width();
}

// Also called by the completion methods, because setText emits no textEdited and their text would
// otherwise not count as the user's. UpdateContents clears the mark for a new cell.
void TDBGridInplaceEdit::TextChangedByUser() {
  textEditedByUser_ = true;
  RefreshImageIndex();
}

// A pick list gives the image by position, a numeric field by its value. For the items Red and
// Green the text "Green" gives 1; in a numeric field "3.7" gives 3. Text that fits neither way
// falls back to NotInKeyListIndex.
void TDBGridInplaceEdit::RefreshImageIndex() {
  TColumnGx* column = Column();
  if (!column || !column->ImageList()) return;
  int index = -1;
  if (!column->PickList().isEmpty()) {
    index = static_cast<int>(column->PickList().indexOf(text()));
  } else if (const Field* f = column->BoundField()) {
    using platform::db::FieldType;
    switch (f->DataType()) {
      case FieldType::Smallint:
      case FieldType::Integer:
      case FieldType::Word:
      case FieldType::Float:
      case FieldType::Currency:
      case FieldType::BCD:
      case FieldType::FMTBcd: {
        bool ok = false;
        const double v = text().trimmed().toDouble(&ok);
        index = ok ? static_cast<int>(v) : -1;
        break;
      }
      default: break;
    }
  }
  if (index == -1) index = column->NotInKeyListIndex();
  // The layout and painting are redone only for a different image, not at each typed letter.
  if (index != ShownImageIndex()) {
    shownImageIndex_ = index;
    BoundsChanged();
    update();
  }
}

void TDBGridInplaceEdit::hideEvent(QHideEvent* event) {
  MRUCloseUp(false);
  TInplaceEdit::hideEvent(event);
}

TDBGridInplaceEdit::~TDBGridInplaceEdit() {
  // An open drop-down has the editor filtering the events of the whole application; that has to
  // end before its members are destroyed.
  if (droppedDown_) qApp->removeEventFilter(this);
}

// Asked of the grid each time and not remembered, so it follows the grid's current column. It can
// be null, and callers test for that.
TColumnGx* TDBGridInplaceEdit::Column() const { return dbGrid_->CurrentColumn(); }

// A button style set on the column wins over what its field suggests; only cbsAuto goes on. Then a
// lookup field comes before a pick list, and a pick list before a date.
TEditKindGx TDBGridInplaceEdit::DefaultEditKind(const TCustomDBGridGx* grid, TColumnGx* column) {
  if (!column) return ekPlainGx;
  const Field* f = column->BoundField();
  switch (column->ButtonStyle) {
    case cbsEllipsis: return ekEllipsisGx;
    case cbsUpDown: return ekUpDownGx;
    case cbsDropDown: return ekDropDownGx;
    case cbsNone: return ekPlainGx;
    case cbsAuto: break;
  }
  // A lookup field drops its list when its key fields may be written.
  if (f && f->Kind() == platform::db::FieldKind::Lookup) {
    // A lookup field ends here either way: one that cannot be edited becomes plain and does not
    // fall through to its pick list.
    return column->LookupListDataSet() && column->IsEditable(false) ? ekLookupGx : ekPlainGx;
  }
  if (!column->PickList().isEmpty() && !column->ReadOnly()) return ekPickListGx;
  // Without a registered calendar a date is edited as plain text, so no button appears that could
  // open nothing.
  if (IsDateField(f) && !column->ReadOnly() && InplaceDropDownRegistered(ekDateGx)) return ekDateGx;
  return ekPlainGx;
}

TPopupCalculatorGx* TDBGridInplaceEdit::CalculatorList() {
  if (!calculator_) calculator_ = std::make_unique<CalculatorDropDown>();
  return calculator_->Calculator();
}

// Drop-downs are made on first use and belong to the editor; callers must not delete them. Null
// means the kind has nothing to drop, as for plain, ellipsis and up-down cells.
TInplaceDropDownGx* TDBGridInplaceEdit::DropDownFor(TEditKindGx kind) {
  switch (kind) {
    case ekPickListGx:
      if (!pickList_) pickList_ = std::make_unique<PickListDropDown>(this);
      return pickList_.get();
    case ekDropDownGx: {
      const Field* f = Column() ? Column()->BoundField() : nullptr;
      // The calculator suits only numeric fields. For others the result is null, and ButtonClicked
      // passes the click to the grid's handler instead.
      if (!f || !platform::db::IsNumericType(f->DataType())) return nullptr;
      CalculatorList();
      return calculator_.get();
    }
    case ekLookupGx: {
      if (!Column() || !Column()->LookupListDataSet()) return nullptr;
      if (!lookup_) lookup_ = std::make_unique<LookupDropDown>();
      lookup_->SetColumn(Column());
      return lookup_.get();
    }
    case ekDateGx: {
      auto& slot = registered_[kind];
      // A slot left empty is tried again next time, so a calendar registered late is still picked
      // up.
      if (!slot && InplaceDropDownRegistered(kind)) slot = Factories()[kind]();
      return slot.get();
    }
    default: return nullptr;
  }
}

TPopupListboxGx* TDBGridInplaceEdit::PickListControl() const { return pickList_ ? pickList_->List() : nullptr; }

TPopupCalculatorGx* TDBGridInplaceEdit::CalculatorControl() const {
  return calculator_ ? calculator_->Calculator() : nullptr;
}

QWidget* TDBGridInplaceEdit::CalendarControl() const {
  const auto& slot = registered_[ekDateGx];
  return slot ? slot->Widget() : nullptr;
}

// Once the cell is not a lookup, the wrapper may still hold an earlier column's list, so null is
// returned then.
TPopupDataGridGx* TDBGridInplaceEdit::LookupGrid() const {
  return lookup_ && editKind_ == ekLookupGx ? lookup_->List() : nullptr;
}

platform::db::DataSource* TDBGridInplaceEdit::LookupFeed() const { return lookup_ ? lookup_->Feed() : nullptr; }

void TDBGridInplaceEdit::SetEditKind(TEditKindGx kind) {
  // Must come first: closing works with editKind_ and dropDown_, which still describe the open
  // drop-down here.
  if (droppedDown_) CloseDropDown(false);
  editKind_ = kind;
  dropDown_ = DropDownFor(kind);
  if (dropDown_) {
    // Set on each change of kind, since different kinds have different objects. They must be in
    // place before Open, which reads Host for the cell's width and screen.
    dropDown_->CloseUp = [this](bool accept) { CloseDropDown(accept); };
    dropDown_->Host = this;
  }
  button_->setVisible(kind != ekPlainGx);
  button_->setArrowType(kind == ekUpDownGx ? Qt::NoArrow : Qt::DownArrow);
  button_->setText(kind == ekEllipsisGx ? QStringLiteral("…") : kind == ekUpDownGx ? QStringLiteral("±") : QString());
  // A tool button with an arrow type draws the arrow instead of its text, so the kinds with a sign
  // need NoArrow.
  if (kind == ekEllipsisGx || kind == ekUpDownGx) button_->setArrowType(Qt::NoArrow);
  // A cell whose OnGetCellParams changed the read-only state keeps that state.
  if (Column() && !ReadOnlyOverridden()) setReadOnly(!Column()->IsEditable(false));
  update();
}

void TDBGridInplaceEdit::SetWrapsText(bool on) {
  if (on == WrapsText()) return;
  wrapsText_ = on;
  // A QLineEdit holds one line: a wrapped cell's text starts at the top as the cell paints it.
  setAlignment((alignment() & Qt::AlignHorizontal_Mask) | (on ? Qt::AlignTop : Qt::AlignVCenter));
}

// The order matters: the override flag is cleared first so that SetEditKind takes the read-only
// state from the column, then the handlers may change it. Layout follows once font and button are
// settled, and the grid's copy of the text is taken last.
void TDBGridInplaceEdit::UpdateContents() {
  TColumnGx* column = Column();
  readOnlyOverridden_ = false;
  SetEditKind(DefaultEditKind(dbGrid_, column));
  textEditedByUser_ = false;
  shownImageIndex_ = -1;
  if (column) {
    // Handlers change this copy, not the column's font. The parameters point to it, so they are
    // valid only inside this call.
    CellFont font = column->Font();
    // The cell's parameters as painting sees them, in edit mode.
    TColCellParamsGx params;
    column->FillCellParams(params);
    params.State = gdFocused;
    params.Font = &font;
    params.ReadOnly = !column->IsEditable(false);
    QColor background = params.Background;
    // The grid's handler runs first and its colour goes into the parameters, so the column's
    // handler sees that result and has the last word.
    if (dbGrid_->OnGetCellParams) dbGrid_->OnGetCellParams(dbGrid_, column, font, background, gdFocused);
    params.Background = background;
    column->RaiseGetCellParams(true, params);
    setFont(font.font);
    QPalette pal = palette();
    pal.setColor(QPalette::Text, font.color);
    pal.setColor(QPalette::Base, params.Background);
    setPalette(pal);
    setAlignment(column->Alignment() == taRightJustify ? Qt::AlignRight
                 : column->Alignment() == taCenter     ? Qt::AlignHCenter
                                                       : Qt::AlignLeft);
    // setAlignment has just dropped the vertical part, so the flag is reset too. Otherwise
    // SetWrapsText(true) after another wrapped cell would return early and leave the text off the
    // top.
    wrapsText_ = false;
    // Wrapping counts only when a row is higher than one line plus 4 pixels: with a font height of
    // 16, rows of 21 and more.
    SetWrapsText(column->WordWrap() && dbGrid_->DefaultRowHeight() > fontMetrics().height() + 4);
    const bool columnReadOnly = !column->IsEditable(false);
    // Only an answer that differs from the column's own state counts as an override; SetEditKind
    // then leaves the read-only state alone.
    readOnlyOverridden_ = params.ReadOnly != columnReadOnly;
    setReadOnly(params.ReadOnly);
    shownImageIndex_ = column->ShowImageAndText() && column->ImageList() ? params.ImageIndex : -1;
    setAttribute(Qt::WA_InputMethodEnabled, ImeModeComposes(column->ImeMode()));
  }
  TInplaceEdit::UpdateContents();
  BoundsChanged();
  // The pending text starts out equal to what the editor shows and is tied to the selected column.
  dbGrid_->editText_ = text();
  dbGrid_->editTextCol_ = dbGrid_->SelectedColumnIndex();
  // The cell's own key stands until the user chooses another.
  const Field* f = column ? column->BoundField() : nullptr;
  if (EditKind() == ekLookupGx && f && !f->KeyFields.isEmpty()) {
    // Starting from the record's own key keeps key and text matched even if the user changes
    // nothing.
    dbGrid_->EditKeyValue = f->GetDataSet()->FieldValues(f->KeyFields);
    dbGrid_->EditKeyText = text();
  }
}

// Takes a name together with its key. Both are stored before SetEditText, so they already agree
// when the grid receives the text; a cell that cannot be modified keeps its old pair.
void TDBGridInplaceEdit::TakeLookupChoice(const QString& text, const QVariant& key) {
  if (isReadOnly() || !dbGrid_->CanEditModify()) return;
  dbGrid_->EditKeyValue = key;
  dbGrid_->EditKeyText = text;
  setText(text);
  selectAll();
  dbGrid_->SetEditText(dbGrid_->Col(), dbGrid_->Row(), text);
}

// Unlike TakeLookupChoice this leaves the editor's text and selection alone, as callers have just
// set them, and makes no check of its own. An invalid key marks a name that is not in the list.
void TDBGridInplaceEdit::SetLookupPending(const QString& text, const QVariant& key) {
  dbGrid_->EditKeyValue = key;
  dbGrid_->EditKeyText = text;
  dbGrid_->SetEditText(dbGrid_->Col(), dbGrid_->Row(), text);
  if (droppedDown_ && editKind_ == ekLookupGx) lookup_->List()->AssignKeyValue(key);
}

// Compares without regard to case and returns the first match or -1. In Blue, Black a partial "bl"
// gives 0 and "bla" gives 1, while a full "bl" gives -1. An empty partial text would match the
// first entry, so CompletePickText turns it away beforehand.
int TDBGridInplaceEdit::FindInStrings(const QStringList& strings, const QString& text, bool partial) {
  for (int i = 0; i < strings.size(); ++i) {
    const QString& s = strings[i];
    const QString head = partial ? s.left(text.size()) : s;
    // The length test keeps out entries shorter than the text, and strings of different length
    // that the locale's comparison might call equal.
    if (head.size() == text.size() && QString::localeAwareCompare(head.toLower(), text.toLower()) == 0) return i;
  }
  return -1;
}

// True for cells that take only names from their list or names a handler accepts. A plain pick
// list is not bound: it merely suggests.
bool TDBGridInplaceEdit::ListBound() const {
  const TColumnGx* column = Column();
  return column && (editKind_ == ekLookupGx || column->CellKind() == cckKeyList);
}

// True means the text was dealt with, also when a match was found but the cell may not be changed.
// False means that nothing was changed.
bool TDBGridInplaceEdit::CompleteLookupText(const QString& candidate, int typedEnd) {
  TColumnGx* column = Column();
  const Field* f = column ? column->BoundField() : nullptr;
  platform::db::DataSet* list = column ? column->LookupListDataSet() : nullptr;
  if (!f || !list || !list->Active() || candidate.isEmpty()) return false;
  platform::db::LocateOptions options;
  options.caseInsensitive = true;
  options.partialKey = true;
  // Locate moves the list's data set to the matching record, and the name and key below are read
  // from there.
  if (list->Locate(f->LookupResultField, candidate, options)) {
    if (isReadOnly() || !dbGrid_->CanEditModify()) return true;
    const QString name = list->FieldByName(f->LookupResultField)->Text();
    setText(name);
    // The negative length selects backwards and leaves the caret after the typed part. For "bl"
    // completed to Blue this is setSelection(4, 2 - 4): "ue" is selected, the caret stands at 2,
    // and the next letter replaces the tail.
    setSelection(static_cast<int>(name.size()), typedEnd - static_cast<int>(name.size()));
    SetLookupPending(name, list->FieldValues(f->LookupKeyFields));
    TextChangedByUser();
    return true;
  }
  if (column->OnNotInList) {
    // The handler is asked when the text is written.
    if (isReadOnly() || !dbGrid_->CanEditModify()) return false;
    setText(candidate);
    SetLookupPending(candidate, QVariant());
    return true;
  }
  return false;
}

// The pick list's counterpart of CompleteLookupText, with the same selected tail but no key to
// store. Text without a match is taken here only for a key list with an OnNotInList handler;
// otherwise the caller decides.
bool TDBGridInplaceEdit::CompletePickText(const QString& candidate, int typedEnd, bool keyList) {
  TColumnGx* column = Column();
  if (!column || candidate.isEmpty()) return false;
  const int at = FindInStrings(column->PickList(), candidate, true);
  TPopupListboxGx* list = droppedDown_ && editKind_ == ekPickListGx ? PickListControl() : nullptr;
  if (at >= 0) {
    if (isReadOnly() || !dbGrid_->CanEditModify()) return true;
    const QString entry = column->PickList().at(at);
    setText(entry);
    setSelection(static_cast<int>(entry.size()), typedEnd - static_cast<int>(entry.size()));
    dbGrid_->SetEditText(dbGrid_->Col(), dbGrid_->Row(), entry);
    if (list) list->setCurrentRow(at);
    TextChangedByUser();
    return true;
  }
  if (keyList && column->OnNotInList) {
    if (isReadOnly() || !dbGrid_->CanEditModify()) return false;
    setText(candidate);
    dbGrid_->SetEditText(dbGrid_->Col(), dbGrid_->Row(), candidate);
    // The new name is not among the items, so an open list must not go on showing an old row as
    // chosen.
    if (list) list->setCurrentRow(-1);
    return true;
  }
  return false;
}

// True means the key is used up and must not reach the line edit. Text after the caret is left out
// of the candidate, since a completed name replaces it.
bool TDBGridInplaceEdit::CompleteTypedKey(const QString& typed) {
  TColumnGx* column = Column();
  if (!column || typed.isEmpty()) return false;
  const bool backspace = typed == QStringLiteral("\b");
  if (!backspace && !TypesPrintable(typed)) return false;
  // A completed tail is selected, so typing goes on from its start: Blue with "ue" selected and
  // "a" typed gives the candidate "Bla" and a typed end of 3.
  const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
  const QString candidate = text().left(caret) + typed;
  const int typedEnd = caret + static_cast<int>(typed.size());
  if (editKind_ == ekLookupGx && column->LookupListDataSet()) {
    if (backspace || isReadOnly()) return false;
    CompleteLookupText(candidate, typedEnd);
    // A lookup cell takes only names of its list (or new names its handler accepts).
    return true;
  }
  const bool keyList = column->CellKind() == cckKeyList;
  if (!keyList && editKind_ != ekPickListGx) return false;
  // A read-only key list swallows the key, while a plain pick list leaves it to the line edit,
  // which refuses it by itself.
  if (isReadOnly()) return keyList;
  if (backspace) return keyList;
  const bool done = CompletePickText(candidate, typedEnd, keyList);
  // A key-list cell never takes a free character; a plain pick list does.
  return keyList || done;
}

// Used after a deletion. It looks for the remaining text as a whole and does not complete it, as
// completion would bring the deleted letters straight back.
void TDBGridInplaceEdit::ResolveListText() {
  TColumnGx* column = Column();
  if (!column || !column->IsEditable(false)) return;
  if (editKind_ == ekLookupGx) {
    QVariant key;
    // A failed search may have touched the key, so it is set back to invalid.
    if (!TCustomDBGridGx::LookupKeyOfText(column, text(), key)) key = QVariant();
    SetLookupPending(text(), key);
    return;
  }
  dbGrid_->SetEditText(dbGrid_->Col(), dbGrid_->Row(), text());
  if (TPopupListboxGx* list = droppedDown_ && editKind_ == ekPickListGx ? PickListControl() : nullptr)
    list->setCurrentRow(FindInStrings(column->PickList(), text(), false));
}

// Takes the keys that could change a list-bound cell's text outside the completion: paste,
// Backspace and Delete. False leaves the key to the rest of keyPressEvent.
bool TDBGridInplaceEdit::ListKey(QKeyEvent* event) {
  TColumnGx* column = Column();
  if (!ListBound()) return false;
  const int key = event->key();
  // Without the keypad flag, Delete on the numeric pad works like the other Delete key.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (event->matches(QKeySequence::Paste)) {
    PasteIntoList();
    return true;
  }
  if (key == Qt::Key_Backspace && mods == Qt::NoModifier) {
    // Without a handler for new names a name cannot be taken apart: the caret only moves.
    if (!column->OnNotInList) {
      cursorBackward(false);
    } else if (!isReadOnly() && dbGrid_->CanEditModify()) {
      backspace();
      ResolveListText();
    }
    return true;
  }
  if (key == Qt::Key_Delete && mods == Qt::NoModifier) {
    if (isReadOnly()) return true;
    // Emptying the whole cell is allowed even without a handler for new names; deleting a part is
    // not, as the rest might be no name of the list.
    if (hasSelectedText() && selectedText() == text()) {
      if (dbGrid_->CanEditModify()) {
        clear();
        if (editKind_ == ekLookupGx) SetLookupPending(QString(), QVariant());
        else dbGrid_->SetEditText(dbGrid_->Col(), dbGrid_->Row(), QString());
      }
    } else if (column->OnNotInList && dbGrid_->CanEditModify()) {
      del();
      ResolveListText();
    }
    return true;
  }
  return false;
}

// Pastes over the selection but, unlike typing, keeps the text after it: Blue with "ue" selected
// and "ack" pasted gives "Black", typed end 5. If the list has no match and no handler takes new
// names, the cell stays unchanged.
void TDBGridInplaceEdit::PasteIntoList() {
  const QString clip = QApplication::clipboard()->text();
  if (clip.isEmpty() || isReadOnly()) return;
  const int start = hasSelectedText() ? selectionStart() : cursorPosition();
  const int end = hasSelectedText() ? selectionEnd() : start;
  const QString candidate = text().left(start) + clip + text().mid(end);
  const int typedEnd = start + static_cast<int>(clip.size());
  if (editKind_ == ekLookupGx) CompleteLookupText(candidate, typedEnd);
  else CompletePickText(candidate, typedEnd, true);
}

// An entry's text can carry its shortcut after a tab, so only the part before it is compared. Both
// sides use the same translation, which makes this work in other languages.
bool IsPasteEntry(const QAction* action) {
  // The editor's standard menu names its entries in the line edit's own words.
  return action->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste");
}

void TDBGridInplaceEdit::contextMenuEvent(QContextMenuEvent* event) {
  std::unique_ptr<QMenu> menu(createStandardContextMenu());
  // A lookup or key-list cell takes a pasted text only as a name of its list.
  if (ListBound()) {
    for (QAction* action : menu->actions()) {
      if (!IsPasteEntry(action)) continue;
      // The entry would otherwise also run the line edit's own paste and put free text into the
      // cell.
      disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, this, [this] { PasteIntoList(); });
    }
  }
  menu->exec(event->globalPos());
}

void TDBGridInplaceEdit::Move(const QRect& cell) {
  // A tree row's indent stays the grid's: its lines show and its box takes clicks.
  QRect rect = cell;
  if (const int indent = dbGrid_->TreeIndentOfCell(dbGrid_->SelectedColumnIndex(), dbGrid_->CurrentDataRow());
      indent > 0) {
    // A cell starting at 100 with an indent of 18 gets an editor starting at 119. The limit keeps
    // a deep indent from pushing the left edge past the right one.
    rect.setLeft(std::min(rect.left() + indent + 1, rect.right()));
  }
  TInplaceEdit::Move(rect);
  BoundsChanged();
}

// Lays out from the right edge: the built-in button, then the column's buttons, and the text gets
// what is left. In 120 pixels with two buttons of 17, they stand at 103 and 86 and the strip is 34
// wide. stripWidth_ must be set before TextArea is called.
void TDBGridInplaceEdit::BoundsChanged() {
  const QRect rect = this->rect();
  // The editor itself may not be shown yet: the button counts once it is not hidden.
  const int w = !button_->isHidden() ? std::min(dbGrid_->EditButtonWidth(), rect.width() / 2) : 0;
  stripButtonHeight_ = rect.height();
  button_->setGeometry(rect.width() - w, 0, w, StripButtonHeight());
  const int left = LayoutColumnButtons(rect.width() - w, StripButtonHeight());
  stripWidth_ = rect.width() - left;
  // A right-to-left column has its buttons at the left edge, in the mirrored order.
  if (Column() && Column()->RightToLeftAligned()) {
    for (QWidget* b : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Only the strip's own buttons are mirrored, not other child widgets. A button at 103, 17
      // wide in 120, moves to 120 - 103 - 17 = 0.
      if (b == button_ || std::find(buttonControls_.begin(), buttonControls_.end(), b) != buttonControls_.end())
        b->move(rect.width() - b->x() - b->width(), b->y());
    }
  }
  const QRect area = TextArea();
  // QRect's right edge is the last pixel inside, hence the - 1. In a width of 120 with a strip of
  // 34 and no image, the area ends at 83 and the right margin is 36.
  setTextMargins(area.left(), 0, rect.width() - area.right() - 1, 0);
}

// The part of the editor free for text, in its own coordinates. Margins, mouse handling, the
// recent texts' box and the required mark all depend on it, so a change here moves them together.
QRect TDBGridInplaceEdit::TextArea() const {
  const bool flat = dbGrid_->Flat();
  QRect area(QPoint(2, IfThenInt(flat, 1, 2)), QPoint(width() - 3, height() - IfThenInt(flat, 2, 1)));
  // A font too tall for the area gains one pixel at the bottom, if the area does not already reach
  // the editor's last row of pixels.
  if (fontMetrics().height() > area.height() && area.bottom() < height() - 1) area.setBottom(area.bottom() + 1);
  const TColumnGx* column = Column();
  const bool rtl = column && column->RightToLeftAligned();
  if (rtl) area.setLeft(area.left() + StripWidth());
  else area.setRight(area.right() - StripWidth());
  if (column && column->ShowImageAndText() && column->ImageList() && !column->ImageList()->empty()) {
    const int image = column->ImageList()->front().width() + 5;
    if (rtl) area.setRight(area.right() - image);
    else area.setLeft(area.left() + image);
  }
  return area;
}

// Wires a new control to the editor. Mouse positions are turned from the control's coordinates
// into screen ones, because the receivers test them against the pick list, which is another
// widget.
TEditButtonControlGx* TDBGridInplaceEdit::NewEditButtonControl() {
  TEditButtonControlGx* control = TEditButtonGx::CreateButtonControl(this);
  control->setCursor(Qt::ArrowCursor);
  control->OnDown = [this, control](TObject*, bool top, bool& autoRepeat, bool& handled) {
    EditButtonPressed(control, top, autoRepeat, handled);
  };
  control->OnButtonClick = [this](TEditButtonControlGx* c) { EditButtonClicked(c); };
  control->OnButtonMouseMove = [this](TEditButtonControlGx* c, int x, int y) {
    EditButtonMouseMoved(c, c->mapToGlobal(QPoint(x, y)));
  };
  control->OnButtonMouseUp = [this](TEditButtonControlGx* c, int x, int y) {
    EditButtonReleased(c, c->mapToGlobal(QPoint(x, y)));
  };
  return control;
}

// Keeps one control for each button of the column, at the same index; presses and clicks rely on
// that to find their button. Starting at 103, a button 20 wide and one of width 0 with a grid
// default of 17 land at 83 and 66, and 66 is returned.
int TDBGridInplaceEdit::LayoutColumnButtons(int right, int height) {
  TColumnGx* column = Column();
  const int count = column ? column->EditButtons().Count() : 0;
  while (static_cast<int>(buttonControls_.size()) > count) {
    delete buttonControls_.back();
    buttonControls_.pop_back();
  }
  while (static_cast<int>(buttonControls_.size()) < count) buttonControls_.push_back(NewEditButtonControl());
  for (int i = 0; i < count; ++i) {
    const TEditButtonGx* b = column->EditButtons().ButtonAt(i);
    TEditButtonControlGx* control = buttonControls_[static_cast<std::size_t>(i)];
    control->SetStyle(b->Style());
    control->SetGlyph(b->Glyph());
    control->SetFlat(dbGrid_->Flat());
    control->setToolTip(b->Hint());
    // An invisible button takes no room but keeps its control, so the indexes stay in step.
    const int w = !b->Visible() ? 0 : b->Width() > 0 ? b->Width() : dbGrid_->EditButtonWidth();
    right -= w;
    control->setGeometry(right, 0, w, height);
    control->setVisible(b->Visible() && w > 0);
  }
  return right;
}

void TDBGridInplaceEdit::ButtonPressed() {
  setFocus();
  // This press has just closed a button's menu and does nothing more.
  if (EatQueuedRelease()) return;
  // The column sees the press first; handled, the grid does nothing more with it.
  TColumnGx* column = Column();
  // The half pressed: from the press itself (the pointer may have moved on since, or never be
  // where a synthetic press was sent).
  const int y = buttonPressAt_.y() >= 0 ? buttonPressAt_.y() : button_->mapFromGlobal(QCursor::pos()).y();
  // Forgotten after use, so that a press without a recorded position falls back to the pointer and
  // not to an old place.
  buttonPressAt_ = QPoint(-1, -1);
  const bool top = y < button_->height() / 2;
  if (column && column->OnEditButtonDown) {
    bool autoRepeat = editKind_ == ekUpDownGx;
    bool handled = false;
    column->OnEditButtonDown(column, top, autoRepeat, handled);
    if (handled) return;
  }
  ButtonDownAction(top);
}

// Up-down steps on the press, the ellipsis waits for the click, and the other kinds open or close
// their drop-down.
void TDBGridInplaceEdit::ButtonDownAction(bool top) {
  switch (EditKind()) {
    case ekUpDownGx: StepValue(top); return;
    case ekEllipsisGx: return;
    default:
      if (droppedDown_) {
        CloseDropDown(false);
      } else if (dropDown_) {
        OpenDropDown();
        // While the button is still held, a release over the list may pick a row. The flag copies
        // droppedDown_ because OpenDropDown can refuse, as in a read-only cell.
        keepOpenOnClick_ = droppedDown_;
      }
  }
}

// Runs after ButtonPressed, once the button is let go over itself. The grid's handler comes first,
// and the column's handler is called in addition, not instead.
void TDBGridInplaceEdit::ButtonClicked() {
  keepOpenOnClick_ = false;
  // The ellipsis, and a drop-down button with nothing to drop, are the grid's to answer.
  if (editKind_ == ekEllipsisGx || (editKind_ == ekDropDownGx && !dropDown_)) {
    if (dbGrid_->OnEditButtonClick) dbGrid_->OnEditButtonClick(dbGrid_);
  }
  TColumnGx* column = Column();
  if (column && column->OnEditButtonClick) {
    bool handled = false;
    column->OnEditButtonClick(column, handled);
  }
}

void TDBGridInplaceEdit::EditButtonPressed(TEditButtonControlGx* control, bool top, bool& autoRepeat,
                                           bool& handled) {
  setFocus();
  if (EatQueuedRelease()) {
    handled = true;
    return;
  }
  TColumnGx* column = Column();
  const auto& controls = ButtonControls();
  const auto at = std::find(controls.begin(), controls.end(), control);
  if (!column || at == controls.end()) return;
  const int index = static_cast<int>(at - controls.begin());
  // The column's buttons may have changed since the last layout, so a control can stand for a
  // button that is gone.
  if (index >= column->EditButtons().Count()) return;
  TEditButtonGx* b = column->EditButtons().ButtonAt(index);
  handled = false;
  // Copies run: a handler may change the column's buttons while it runs.
  if (const TButtonDownEventGx onDown = b->OnDown) onDown(control, top, autoRepeat, handled);
  if (!handled && b->DropdownMenu) {
    const QPoint below = control->mapToGlobal(QPoint(0, control->height()));
    b->DropdownMenu->Popup(below.x(), below.y());
    // The button stays down while its menu is open; the menu's closing queues its release.
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      control->KeepPressed(true);
      menuButton_ = control;
      connect(menu, &QMenu::aboutToHide, this, [this] {
        // 0 means that a release is queued and not yet delivered. It is posted, not done at once,
        // so that the press which closed the menu can arrive first and be recognised by
        // EatQueuedRelease.
        queuedReleaseTag_ = 0;
        QCoreApplication::postEvent(this, new QEvent(kMenuButtonReleaseEvent));
      });
    }
  }
}

// True when the press belongs to the closing of a button's menu. The queued release is then taken
// out and done here, and the caller drops the press; otherwise a click on the button would close
// the menu and open it again.
bool TDBGridInplaceEdit::EatQueuedRelease() {
  if (queuedReleaseTag_ != 0) return false;
  EatPendingMessage(this, kMenuButtonReleaseEvent);
  queuedReleaseTag_ = -1;
  if (menuButton_) menuButton_->KeepPressed(false);
  return true;
}

bool TDBGridInplaceEdit::event(QEvent* event) {
  if (event->type() == kMenuButtonReleaseEvent) {
    // The usual end of a menu: no press came in between, so the queued release arrives here and
    // lets the button up.
    queuedReleaseTag_ = -1;
    if (menuButton_) menuButton_->KeepPressed(false);
    return true;
  }
  return TInplaceEdit::event(event);
}

// The control is only compared by address with the current ones, so a click from a control no
// longer in use is ignored.
void TDBGridInplaceEdit::EditButtonClicked(TEditButtonControlGx* control) {
  TColumnGx* column = Column();
  const auto& controls = ButtonControls();
  const auto at = std::find(controls.begin(), controls.end(), control);
  if (!column || at == controls.end()) return;
  const int index = static_cast<int>(at - controls.begin());
  if (index >= column->EditButtons().Count()) return;
  TEditButtonGx* b = column->EditButtons().ButtonAt(index);
  bool handled = false;
  if (const TButtonClickEventGx onClick = b->OnClick) onClick(control, handled);
}

// The control itself is not used, so the event filter can pass null for the built-in button. Away
// from the rows the selection stays as it was.
void TDBGridInplaceEdit::EditButtonMouseMoved(TEditButtonControlGx*, const QPoint& globalPos) {
  // Held from the button into the open pick list, the pointer chooses the row under it.
  TPopupListboxGx* list = droppedDown_ && editKind_ == ekPickListGx ? PickListControl() : nullptr;
  if (!list) return;
  const QPoint inList = list->viewport()->mapFromGlobal(globalPos);
  if (QListWidgetItem* item = list->itemAt(inList)) list->setCurrentItem(item);
}

// Let go outside the rows, the list stays open and nothing is chosen.
void TDBGridInplaceEdit::EditButtonReleased(TEditButtonControlGx*, const QPoint& globalPos) {
  TPopupListboxGx* list = droppedDown_ && editKind_ == ekPickListGx ? PickListControl() : nullptr;
  if (!list) return;
  // Let go over a row of the list: that row is the choice.
  if (list->viewport()->rect().contains(list->viewport()->mapFromGlobal(globalPos))) {
    keepOpenOnClick_ = false;
    CloseDropDown(true);
  }
}

// The first button with the shortcut wins, and index is written only on success. A key without a
// shortcut code is turned away first, so it cannot match buttons whose ShortCut is 0.
TEditButtonGx* TDBGridInplaceEdit::ColumnButtonForKey(const QKeyEvent* event, int& index) const {
  TColumnGx* column = Column();
  if (!column) return nullptr;
  const int shortcut = ShortCutOf(platform::ui::VirtualKey(event), platform::ui::ShiftStateOf(event->modifiers()));
  if (shortcut == 0) return nullptr;
  for (int i = 0; i < column->EditButtons().Count(); ++i) {
    TEditButtonGx* b = column->EditButtons().ButtonAt(i);
    if (b->ShortCut == shortcut) {
      index = i;
      return b;
    }
  }
  return nullptr;
}

void TDBGridInplaceEdit::StepValue(bool up) {
  TColumnGx* column = Column();
  if (!column || isReadOnly()) return;
  // A pending text goes into the cell before the step.
  if (TextEditedByUser() && dbGrid_->DataLink()->IsModified() &&
      text() != dbGrid_->GetEditText(dbGrid_->Col(), dbGrid_->Row())) {
    // Otherwise the step would start from the field's old value, and the typed text would be
    // overwritten by the text fetched afterwards.
    dbGrid_->WriteEditTextToField();
  }
  column->StepValue(up ? column->Increment : -column->Increment);
  SetText(dbGrid_->GetEditText(dbGrid_->Col(), dbGrid_->Row()));
}

void TDBGridInplaceEdit::OpenDropDown() {
  if (IsDroppedDown() || !CurrentDropDown() || isReadOnly()) return;
  QWidget* w = dropDown_->Widget();
  // Moving through a list overwrites the cell's text; this copy is what CloseDropDown restores
  // when the choice is cancelled.
  textBeforeDrop_ = text();
  if (w->width() < width()) w->resize(width(), w->height());
  // Comes before Open, so the list's data set has been asked to go to the cell's key before the
  // list is filled.
  if (editKind_ == ekLookupGx) Column()->LocateLookupKey();
  dropDown_->Open(text(), Column());
  if (editKind_ == ekLookupGx) {
    // Set after Open, which assigns the special row itself; only changes made while the list is
    // showing should count.
    listColumnsChanged_ = false;
    lookup_->List()->SpecRow().OnChange = [this](TSpecRowGx*) { listColumnsChanged_ = true; };
  }
  MRUCloseUp(false);
  // Below the cell, or above it when the screen ends; a grip moves to the side it can grow.
  PlaceDropDownAtControl(this, w, 0);
  w->show();
  droppedDown_ = true;
  button_->setDown(true);
  // Installed only while the drop-down is open, to notice presses in other widgets. CloseDropDown
  // and the destructor remove it.
  qApp->installEventFilter(this);
  setFocus();
}

// Saves a size only if the user dragged the grip, as a size computed on opening would otherwise
// become the column's fixed setting.
void TDBGridInplaceEdit::StoreDropDownSize() {
  TColumnGx* column = Column();
  if (!column) return;
  if (editKind_ == ekLookupGx) {
    TPopupDataGridGx* list = lookup_->List();
    if (list->GripResized) {
      column->DropDownRows = std::max(1, list->VisibleDataRows());
      column->DropDownWidth = list->width();
    }
    // The handler refers to this editor, while the list belongs to the column, so it must not stay
    // behind after closing.
    list->SpecRow().OnChange = nullptr;
    if (ListColumnsChanged()) column->DropDownSpecRow().SetCellsText(list->SpecRow().CellsText());
  } else if (editKind_ == ekPickListGx && pickList_ && pickList_->List()->GripResized) {
    column->DropDownRows = pickList_->List()->RowCount();
    column->DropDownWidth = pickList_->List()->width();
  }
}

void TDBGridInplaceEdit::CloseDropDown(bool accept) {
  if (!DropDownShown() || !CurrentDropDown()) return;
  button_->setDown(false);
  // While the drop-down is held open, the button comes up but all the rest, the event filter
  // included, stays as it is.
  if (HoldDropDownOpen) return;
  qApp->removeEventFilter(this);
  StoreDropDownSize();
  // Cleared before hiding: a focus change caused by that would otherwise enter here again through
  // focusOutEvent.
  droppedDown_ = false;
  keepOpenOnClick_ = false;
  dropDown_->Widget()->hide();
  if (!accept) {
    // Only these two kinds copy the row into the cell while the user moves through the list, so
    // only they have something to undo.
    if (editKind_ == ekPickListGx || editKind_ == ekLookupGx) setText(textBeforeDrop_);
    return;
  }
  if (editKind_ == ekLookupGx) {
    TakeLookupChoice(lookup_->List()->SelectedText(), lookup_->List()->KeyValue());
    return;
  }
  const QString chosen = dropDown_->ChosenText();
  // Accepting without a selected row changes nothing, except for the calculator, where no value
  // means an empty cell.
  if (chosen.isNull() && editKind_ != ekDropDownGx) return;
  if (isReadOnly() || !dbGrid_->CanEditModify()) return;
  setText(chosen);
  selectAll();
  dbGrid_->SetEditText(dbGrid_->Col(), dbGrid_->Row(), chosen);
  RefreshImageIndex();
}

// Serves as the button's own filter and, while a drop-down is open, as the application's, so the
// button's events then pass here twice. It returns false throughout: it watches and holds nothing
// back.
bool TDBGridInplaceEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == button_ && event->type() == QEvent::MouseButtonPress)
    buttonPressAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
  // The built-in button held and moved into the open list chooses there; let go, it picks.
  if (watched == button_ && droppedDown_) {
    if (event->type() == QEvent::MouseMove) {
      EditButtonMouseMoved(nullptr, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    } else if (event->type() == QEvent::MouseButtonRelease && KeepOpenOnClick()) {
      const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      // A release over the button itself is an ordinary click and leaves the list open.
      if (!button_->rect().contains(button_->mapFromGlobal(at))) EditButtonReleased(nullptr, at);
    }
  }
  // A press anywhere outside the editor and its drop-down closes the drop-down; the press is
  // seen twice, addressed to the window it hit and then to the widget there.
  if (droppedDown_ && event->type() == QEvent::MouseButtonPress) {
    QWidget* popup = dropDown_ ? dropDown_->Widget() : nullptr;
    const bool inside =
        platform::ui::PressWithin(watched, event, this) || platform::ui::PressWithin(watched, event, popup);
    if (!inside) CloseDropDown(false);
  }
  return false;
}

// The order decides who gets a key: the recent texts, the grid's Ctrl+Enter, the column buttons,
// the special row, the drop-down, stepping, list-bound editing, completion and last the plain line
// edit. Moving a block changes which of them wins.
void TDBGridInplaceEdit::keyPressEvent(QKeyEvent* event) {
  const bool alt = event->modifiers() & Qt::AltModifier;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const int key = event->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  // The open box of recent texts takes the moves, Enter and Esc.
  if (recentBox_ && recentBox_->isVisible() && !alt) {
    const int n = recentBox_->count();
    const int row = recentBox_->currentRow();
    const int page = recentBox_->RowCount();
    // Without a selected row, -1, Down goes to row 0. Home and End without Ctrl leave the switch
    // and go on to move the caret.
    switch (key) {
      case Qt::Key_Up: recentBox_->setCurrentRow(std::max(0, row - 1)); return;
      case Qt::Key_Down: recentBox_->setCurrentRow(std::min(n - 1, row + 1)); return;
      case Qt::Key_PageUp: recentBox_->setCurrentRow(std::max(0, row - page)); return;
      case Qt::Key_PageDown: recentBox_->setCurrentRow(std::min(n - 1, row + page)); return;
      case Qt::Key_Home:
        if (ctrl) return recentBox_->setCurrentRow(0);
        break;
      case Qt::Key_End:
        if (ctrl) return recentBox_->setCurrentRow(n - 1);
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter: MRUCloseUp(true); return;
      case Qt::Key_Escape: MRUCloseUp(false); return;
      default: break;
    }
  }
  // Stands before the drop-down's own Ctrl+Enter, so in a calculator cell that combination goes to
  // the grid's handler and Alt+Down is what opens the calculator.
  if (ctrl && enter && (editKind_ == ekEllipsisGx || editKind_ == ekDropDownGx) && !droppedDown_) {
    if (dbGrid_->OnEditButtonClick) dbGrid_->OnEditButtonClick(dbGrid_);
    return;
  }
  // A column button's shortcut presses and clicks it.
  int buttonIndex = -1;
  if (TEditButtonGx* b = ColumnButtonForKey(event, buttonIndex)) {
    TEditButtonControlGx* control =
        buttonIndex < static_cast<int>(buttonControls_.size()) ? buttonControls_[static_cast<std::size_t>(buttonIndex)]
                                                                : nullptr;
    bool autoRepeat = false;
    bool handled = false;
    const TButtonDownEventGx onDown = b->OnDown;
    const TButtonClickEventGx onClick = b->OnClick;
    if (onDown) onDown(control, true, autoRepeat, handled);
    // Press and click are separate events: a press marked as handled does not hold back the click.
    // The key is used up even if the button has no handlers.
    handled = false;
    if (onClick) onClick(control, handled);
    return;
  }
  // The special row's key (Alt+Del unless set otherwise) writes its value.
  if (editKind_ == ekLookupGx && Column() && Column()->DropDownSpecRow().Visible() &&
      !Column()->DropDownSpecRow().ShortCut().isEmpty() &&
      QKeySequence(event->keyCombination()) == Column()->DropDownSpecRow().ShortCut()) {
    const TSpecRowGx& row = Column()->DropDownSpecRow();
    if (Column()->IsEditable(false)) {
      TakeLookupChoice(row.TextOfCell(0), row.Value());
      if (droppedDown_) lookup_->List()->AssignKeyValue(row.Value());
    }
    return;
  }
  if (dropDown_) {
    if (alt && (key == Qt::Key_Down || key == Qt::Key_Up)) {
      // Alt with either arrow opens a closed drop-down; on an open one it closes it and takes the
      // choice.
      droppedDown_ ? CloseDropDown(true) : OpenDropDown();
      return;
    }
    if (ctrl && enter && !droppedDown_) {
      OpenDropDown();
      return;
    }
    if (droppedDown_) {
      // The calculator is left out because Enter and Esc have a meaning of their own there; they
      // reach it through HandleKey below.
      if (editKind_ != ekDropDownGx && !alt && (enter || key == Qt::Key_Escape)) {
        CloseDropDown(enter);
        return;
      }
      if (dropDown_->HandleKey(event)) {
        if (editKind_ == ekPickListGx || editKind_ == ekLookupGx) {
          const QString chosen = dropDown_->ChosenText();
          // Only the shown text follows the row. The grid is told when the choice is accepted, so
          // Esc can still put the old text back.
          if (!chosen.isNull() && chosen != text()) setText(chosen);
        }
        return;
      }
    } else if (Column() && Column()->AutoDropDown() && !ctrl && !alt && TypesPrintable(event->text())) {
      // There is no return after this: the letter that opened the list goes on to be completed in
      // the cell.
      OpenDropDown();
    }
  }
  if (editKind_ == ekUpDownGx && !ctrl && (key == Qt::Key_Up || key == Qt::Key_Down) && alt) {
    StepValue(key == Qt::Key_Up);
    return;
  }
  if (ListKey(event)) return;
  // Backspace in an empty cell offers all the recent texts.
  if (key == Qt::Key_Backspace && text().isEmpty() && RecentTexts() && !droppedDown_ && !isReadOnly()) {
    MRUDropDown();
    return;
  }
  const QString typed = event->text();
  if (TypesPrintable(typed) && !ctrl && !alt) {
    typedChars_ = typed;
    if (CompleteTypedKey(TypedChars())) return;
  }
  TInplaceEdit::keyPressEvent(event);
}

void TDBGridInplaceEdit::keyReleaseEvent(QKeyEvent* event) {
  // Ctrl let go while the lookup list is open is the list's (its own key handling).
  if (event->key() == Qt::Key_Control && droppedDown_ && editKind_ == ekLookupGx) {
    // The focus is in the cell, so the list would not notice the release without this copy.
    QKeyEvent copy(QEvent::KeyRelease, event->key(), event->modifiers());
    QApplication::sendEvent(lookup_->List(), &copy);
    return;
  }
  TInplaceEdit::keyReleaseEvent(event);
}

void TDBGridInplaceEdit::inputMethodEvent(QInputMethodEvent* event) {
  // A name composed with an input method is completed like typed letters.
  if (ListBound() && !event->commitString().isEmpty() && event->preeditString().isEmpty()) {
    typedChars_ = event->commitString();
    // The whole committed text counts as typed at once: two letters at caret 0 give a typed end of
    // 2. If it is not used up here, the line edit inserts it as usual.
    if (CompleteTypedKey(TypedChars())) {
      event->accept();
      return;
    }
  }
  TInplaceEdit::inputMethodEvent(event);
}

void TDBGridInplaceEdit::focusOutEvent(QFocusEvent* event) {
  if (droppedDown_) {
    QWidget* now = QApplication::focusWidget();
    QWidget* popup = dropDown_->Widget();
    // Focus moving into the drop-down keeps it open. A null focus widget, as when the application
    // loses the focus, closes it without a choice.
    if (!now || !(now == popup || popup->isAncestorOf(now))) CloseDropDown(false);
  }
  if (recentBox_ && recentBox_->isVisible()) {
    QWidget* now = QApplication::focusWidget();
    if (!now || !(now == recentBox_ || recentBox_->isAncestorOf(now))) MRUCloseUp(false);
  }
  TInplaceEdit::focusOutEvent(event);
}

void TDBGridInplaceEdit::mousePressEvent(QMouseEvent* event) {
  // The buttons' strip is not text: a press there does not move the caret.
  const QRect area = TextArea();
  const int x = event->position().toPoint().x();
  // Two pixels to the left of the text still count as text. With the mouse grabbed by a widget the
  // press is passed on wherever it falls.
  if ((x < area.left() - 2 || x > area.right()) && !QWidget::mouseGrabber()) {
    event->ignore();
    return;
  }
  TInplaceEdit::mousePressEvent(event);
}

void TDBGridInplaceEdit::mouseMoveEvent(QMouseEvent* event) {
  const QRect area = TextArea();
  const int x = event->position().toPoint().x();
  setCursor(x >= area.left() && x <= area.right() ? Qt::IBeamCursor : Qt::ArrowCursor);
  TInplaceEdit::mouseMoveEvent(event);
}

void TDBGridInplaceEdit::wheelEvent(QWheelEvent* event) {
  // The wheel must not change the cell under an open list.
  if (droppedDown_) {
    event->accept();
    return;
  }
  TInplaceEdit::wheelEvent(event);
}

void TDBGridInplaceEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  TColumnGx* column = Column();
  if (column && column->DblClickNextVal() && !isReadOnly()) {
    // A double click steps up, with Shift down.
    StepValue(!(event->modifiers() & Qt::ShiftModifier));
    return;
  }
  TInplaceEdit::mouseDoubleClickEvent(event);
}

void TDBGridInplaceEdit::paintEvent(QPaintEvent* event) {
  TInplaceEdit::paintEvent(event);
  QPainter canvas(this);
  // The painter lives only for this call, so the pointer is cleared again before it goes.
  paintCanvas_ = &canvas;
  PaintWindow(*PaintCanvas());
  paintCanvas_ = nullptr;
}

void TDBGridInplaceEdit::PaintWindow(QPainter& canvas) {
  PaintRequiredMark(canvas);
  const TColumnGx* column = Column();
  if (!column || !column->ShowImageAndText() || !column->ImageList() || column->ImageList()->empty()) return;
  const int imageWidth = column->ImageList()->front().width();
  // The image stands 2 pixels from the edge where the text starts. In a right-to-left cell 120
  // wide, a 16 pixel image begins at 120 - 2 - 16 = 102.
  const int left = column->RightToLeftAligned() ? width() - 2 - imageWidth : 2;
  DrawImageCentered(canvas, QRect(left, 0, imageWidth, height()), *column->ImageList(), ShownImageIndex(), false);
}

// By default the mark is due for a required field that is still null while its record is being
// edited or inserted. The test looks at the field, not at the text being typed.
void TDBGridInplaceEdit::PaintRequiredMark(QPainter& canvas) {
  TColumnGx* column = Column();
  const Field* f = column ? column->BoundField() : nullptr;
  if (!f || !column->HighlightRequired() || !dbGrid_->DataLink()->Active()) return;
  const platform::db::DataSet* ds = f->GetDataSet();
  const bool editing = ds && (ds->State() == platform::db::DataSetState::Edit ||
                              ds->State() == platform::db::DataSetState::Insert);
  bool due = editing && f->Required() && f->IsNull();
  // The handler gets the computed answer and may turn it either way, so it can also ask for the
  // mark outside editing.
  if (column->OnCheckDrawRequiredState) column->OnCheckDrawRequiredState(dbGrid_, text(), due);
  if (!due) return;
  const QRect area = TextArea();
  canvas.setPen(Qt::red);
  DrawDottedLine(canvas, QPoint(area.left() + 2, height() - 2), area.width() - 5, true, false);
}

}  // namespace grid
