#include "grid/DBGridInplaceEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QKeyEvent>
#include <QListWidget>
#include <QScreen>
#include <QToolButton>
#include <algorithm>
#include <map>

#include "grid/CalculatorGx.h"
#include "grid/DBGridGx.h"
#include "grid/PopupDataGridGx.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menus.h"

namespace grid {

namespace {

std::map<int, TInplaceDropDownFactoryGx>& Factories() {
  static std::map<int, TInplaceDropDownFactoryGx> factories;
  return factories;
}

// The column's pick list under the cell.
class PickListDropDown : public TInplaceDropDownGx {
 public:
  PickListDropDown() : list_(new QListWidget) {
    list_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    list_->setAttribute(Qt::WA_ShowWithoutActivating);
    list_->setFocusPolicy(Qt::NoFocus);
    QObject::connect(list_, &QListWidget::itemClicked, list_, [this](QListWidgetItem*) {
      if (CloseUp) CloseUp(true);
    });
  }
  ~PickListDropDown() override { delete list_; }
  QWidget* Widget() override { return list_; }
  void Open(const QString& text, TColumnGx* column) override {
    list_->clear();
    QStringList items = column->PickList();
    if (!column->KeyList().isEmpty()) items = items.mid(0, std::min(items.size(), column->KeyList().size()));
    list_->addItems(items);
    const int row = static_cast<int>(items.indexOf(text));
    list_->setCurrentRow(row);
    const int rows = std::max<int>(1, std::min<int>(static_cast<int>(items.size()), column->DropDownRows));
    const int itemHeight = list_->fontMetrics().height() + 2;
    int width = 0;
    for (const QString& s : items) width = std::max(width, list_->fontMetrics().horizontalAdvance(s));
    list_->resize(std::max(list_->width(), width + 4 + 20), rows * itemHeight + 4);
  }
  QString ChosenText() const override {
    const QListWidgetItem* item = list_->currentItem();
    return item ? item->text() : QString();
  }
  bool HandleKey(QKeyEvent* event) override {
    if (event->modifiers() & Qt::ShiftModifier) return false;
    const int n = list_->count();
    int row = list_->currentRow();
    switch (event->key()) {
      case Qt::Key_Up: row = std::max(0, row - 1); break;
      case Qt::Key_Down: row = std::min(n - 1, row + 1); break;
      case Qt::Key_PageUp: row = std::max(0, row - 7); break;
      case Qt::Key_PageDown: row = std::min(n - 1, row + 7); break;
      default: return false;
    }
    list_->setCurrentRow(row);
    return true;
  }
  int RowCount() const { return list_->count(); }

 private:
  QListWidget* list_;
};

// The calculator for numeric columns.
class CalculatorDropDown : public TInplaceDropDownGx {
 public:
  CalculatorDropDown() : calc_(new TPopupCalculatorGx) {
    calc_->CloseUp = [this](bool accept) {
      if (CloseUp) CloseUp(accept);
    };
  }
  ~CalculatorDropDown() override { delete calc_; }
  QWidget* Widget() override { return calc_; }
  void Open(const QString& text, TColumnGx*) override {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    calc_->SetValue(ok ? v : 0.0);
  }
  QString ChosenText() const override {
    const QVariant v = calc_->Value();
    return v.isValid() ? FormatCalculatorNumber(v.toDouble()) : QString();
  }
  bool HandleKey(QKeyEvent* event) override { return calc_->HandleHostKey(event); }

 private:
  TPopupCalculatorGx* calc_;
};

}  // namespace

// A lookup column's list of records under the cell. The list belongs to the column; the
// editor feeds it the column's list data set each time it opens.
class LookupDropDown : public TInplaceDropDownGx {
 public:
  void SetColumn(TColumnGx* column) {
    list_ = column->DropDownList();
    list_->OnCloseUp = [this](QObject*, bool accept) {
      if (CloseUp) CloseUp(accept);
    };
  }
  TPopupDataGridGx* List() const { return list_; }
  QWidget* Widget() override { return list_; }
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
    list_->SizeToRows(records > 0 && records < column->DropDownRows ? records : column->DropDownRows);
    // As wide as the cell's editor unless the column asks for more.
    const int editorWidth = grid->InplaceEditor() ? grid->InplaceEditor()->width() : list_->width();
    list_->resize(std::max(editorWidth, column->DropDownWidth), list_->height());
    list_->SetAutoFitColWidths(box.AutoFitColWidths);
    list_->AssignKeyValue(grid->EditKeyValue);
    list_->GripResized = false;
  }
  QString ChosenText() const override { return list_->SelectedText(); }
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

void RegisterInplaceDropDown(TEditKindGx kind, TInplaceDropDownFactoryGx factory) {
  Factories()[kind] = std::move(factory);
}

bool InplaceDropDownRegistered(TEditKindGx kind) {
  const auto it = Factories().find(kind);
  return it != Factories().end() && it->second;
}

TDBGridInplaceEdit::TDBGridInplaceEdit(TCustomDBGridGx* grid) : TInplaceEdit(grid), dbGrid_(grid) {
  button_ = new QToolButton(this);
  button_->setFocusPolicy(Qt::NoFocus);
  button_->setCursor(Qt::ArrowCursor);
  button_->hide();
  connect(button_, &QToolButton::pressed, this, [this] { ButtonPressed(); });
  connect(button_, &QToolButton::clicked, this, [this] { ButtonClicked(); });
  // What the user types refilters the recent texts; a text set by the grid does not.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& typed) {
    if (!RecentTexts()) return;
    if (typed.isEmpty()) MRUCloseUp(false);
    else MRUDropDown();
  });
}

TMRUListGx* TDBGridInplaceEdit::RecentTexts() const {
  TColumnGx* column = Column();
  return column && column->MRUList().Active ? &column->MRUList() : nullptr;
}

void TDBGridInplaceEdit::MRUDropDown() {
  TMRUListGx* recent = RecentTexts();
  if (!recent) return;
  QStringList matches;
  if (!recent->CollectMatches(matches, text()) || matches.isEmpty()) {
    MRUCloseUp(false);
    return;
  }
  matches.sort(Qt::CaseInsensitive);
  if (!recentBox_) {
    recentBox_ = new QListWidget(this);
    recentBox_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    recentBox_->setAttribute(Qt::WA_ShowWithoutActivating);
    recentBox_->setFocusPolicy(Qt::NoFocus);
    connect(recentBox_, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { MRUCloseUp(true); });
  }
  recentBox_->clear();
  recentBox_->addItems(matches);
  recentBox_->setCurrentRow(-1);
  const int rows = std::max(1, std::min<int>(static_cast<int>(matches.size()), recent->Rows));
  const int itemHeight = recentBox_->fontMetrics().height() + 2;
  recentBox_->setGeometry(QRect(mapToGlobal(QPoint(0, height())), QSize(width(), rows * itemHeight + 4)));
  recentBox_->show();
  recent->DroppedDown = true;
}

void TDBGridInplaceEdit::MRUCloseUp(bool accept) {
  if (!recentBox_ || !recentBox_->isVisible()) return;
  const QListWidgetItem* item = recentBox_->currentItem();
  const QString chosen = item ? item->text() : QString();
  recentBox_->hide();
  if (TMRUListGx* recent = RecentTexts()) recent->DroppedDown = false;
  if (!accept || !item || isReadOnly() || !dbGrid_->CanEditModify()) return;
  SetText(chosen);
  dbGrid_->SetEditText(dbGrid_->Col(), dbGrid_->Row(), chosen);
}

void TDBGridInplaceEdit::hideEvent(QHideEvent* event) {
  MRUCloseUp(false);
  TInplaceEdit::hideEvent(event);
}

TDBGridInplaceEdit::~TDBGridInplaceEdit() {
  if (droppedDown_) qApp->removeEventFilter(this);
}

TColumnGx* TDBGridInplaceEdit::Column() const { return dbGrid_->CurrentColumn(); }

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
    return column->LookupListDataSet() && column->IsEditable(false) ? ekLookupGx : ekPlainGx;
  }
  if (!column->PickList().isEmpty() && !column->ReadOnly()) return ekPickListGx;
  if (IsDateField(f) && !column->ReadOnly() && InplaceDropDownRegistered(ekDateGx)) return ekDateGx;
  return ekPlainGx;
}

TInplaceDropDownGx* TDBGridInplaceEdit::DropDownFor(TEditKindGx kind) {
  switch (kind) {
    case ekPickListGx:
      if (!pickList_) pickList_ = std::make_unique<PickListDropDown>();
      return pickList_.get();
    case ekDropDownGx: {
      const Field* f = Column() ? Column()->BoundField() : nullptr;
      if (!f || !platform::db::IsNumericType(f->DataType())) return nullptr;
      if (!calculator_) calculator_ = std::make_unique<CalculatorDropDown>();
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
      if (!slot && InplaceDropDownRegistered(kind)) slot = Factories()[kind]();
      return slot.get();
    }
    default: return nullptr;
  }
}

void TDBGridInplaceEdit::SetEditKind(TEditKindGx kind) {
  if (droppedDown_) CloseDropDown(false);
  editKind_ = kind;
  dropDown_ = DropDownFor(kind);
  if (dropDown_) dropDown_->CloseUp = [this](bool accept) { CloseDropDown(accept); };
  button_->setVisible(kind != ekPlainGx);
  button_->setArrowType(kind == ekUpDownGx ? Qt::NoArrow : Qt::DownArrow);
  button_->setText(kind == ekEllipsisGx ? QStringLiteral("…") : kind == ekUpDownGx ? QStringLiteral("±") : QString());
  if (kind == ekEllipsisGx || kind == ekUpDownGx) button_->setArrowType(Qt::NoArrow);
}

void TDBGridInplaceEdit::UpdateContents() {
  TColumnGx* column = Column();
  SetEditKind(DefaultEditKind(dbGrid_, column));
  if (column) {
    const CellFont font = column->Font();
    setFont(font.font);
    QPalette pal = palette();
    pal.setColor(QPalette::Text, font.color);
    pal.setColor(QPalette::Base, column->Color());
    setPalette(pal);
    setAlignment(column->Alignment() == taRightJustify ? Qt::AlignRight
                 : column->Alignment() == taCenter     ? Qt::AlignHCenter
                                                       : Qt::AlignLeft);
    setReadOnly(!column->IsEditable(false));
    setAttribute(Qt::WA_InputMethodEnabled, ImeModeComposes(column->ImeMode()));
  }
  TInplaceEdit::UpdateContents();
  dbGrid_->editText_ = text();
  dbGrid_->editTextCol_ = dbGrid_->SelectedColumnIndex();
  // The cell's own key stands until the user chooses another.
  const Field* f = column ? column->BoundField() : nullptr;
  if (editKind_ == ekLookupGx && f && !f->KeyFields.isEmpty()) {
    dbGrid_->EditKeyValue = f->GetDataSet()->FieldValues(f->KeyFields);
    dbGrid_->EditKeyText = text();
  }
}

void TDBGridInplaceEdit::TakeLookupChoice(const QString& text, const QVariant& key) {
  if (isReadOnly() || !dbGrid_->CanEditModify()) return;
  dbGrid_->EditKeyValue = key;
  dbGrid_->EditKeyText = text;
  setText(text);
  selectAll();
  dbGrid_->SetEditText(dbGrid_->Col(), dbGrid_->Row(), text);
}

void TDBGridInplaceEdit::SetLookupPending(const QString& text, const QVariant& key) {
  dbGrid_->EditKeyValue = key;
  dbGrid_->EditKeyText = text;
  dbGrid_->SetEditText(dbGrid_->Col(), dbGrid_->Row(), text);
  if (droppedDown_) lookup_->List()->AssignKeyValue(key);
}

void TDBGridInplaceEdit::CompleteLookupText(const QString& candidate, int typedEnd) {
  TColumnGx* column = Column();
  const Field* f = column ? column->BoundField() : nullptr;
  platform::db::DataSet* list = column ? column->LookupListDataSet() : nullptr;
  if (!f || !list || !list->Active() || candidate.isEmpty()) return;
  platform::db::LocateOptions options;
  options.caseInsensitive = true;
  options.partialKey = true;
  if (list->Locate(f->LookupResultField, candidate, options)) {
    if (isReadOnly() || !dbGrid_->CanEditModify()) return;
    const QString name = list->FieldByName(f->LookupResultField)->Text();
    setText(name);
    setSelection(static_cast<int>(name.size()), typedEnd - static_cast<int>(name.size()));
    SetLookupPending(name, list->FieldValues(f->LookupKeyFields));
  } else if (column->OnNotInList) {
    // The handler is asked when the text is written.
    if (isReadOnly() || !dbGrid_->CanEditModify()) return;
    setText(candidate);
    SetLookupPending(candidate, QVariant());
  }
}

void TDBGridInplaceEdit::ResolveLookupText() {
  QVariant key;
  if (!TCustomDBGridGx::LookupKeyOfText(Column(), text(), key)) key = QVariant();
  SetLookupPending(text(), key);
}

bool TDBGridInplaceEdit::LookupKey(QKeyEvent* event) {
  TColumnGx* column = Column();
  if (editKind_ != ekLookupGx || !column) return false;
  const int key = event->key();
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (event->matches(QKeySequence::Paste)) {
    PasteIntoLookup();
    return true;
  }
  if (key == Qt::Key_Backspace && mods == Qt::NoModifier) {
    // Without a handler for new names a name cannot be taken apart: the caret only moves.
    if (!column->OnNotInList) {
      cursorBackward(false);
    } else if (!isReadOnly() && dbGrid_->CanEditModify()) {
      backspace();
      ResolveLookupText();
    }
    return true;
  }
  if (key == Qt::Key_Delete && mods == Qt::NoModifier) {
    if (isReadOnly()) return true;
    if (hasSelectedText() && selectedText() == text()) {
      if (dbGrid_->CanEditModify()) {
        clear();
        SetLookupPending(QString(), QVariant());
      }
    } else if (column->OnNotInList && dbGrid_->CanEditModify()) {
      del();
      ResolveLookupText();
    }
    return true;
  }
  const QString typed = event->text();
  if (typed.isEmpty() || !typed.at(0).isPrint() || (mods & (Qt::ControlModifier | Qt::AltModifier))) return false;
  const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
  CompleteLookupText(text().left(caret) + typed, caret + static_cast<int>(typed.size()));
  return true;
}

void TDBGridInplaceEdit::PasteIntoLookup() {
  const QString clip = QApplication::clipboard()->text();
  if (clip.isEmpty() || isReadOnly()) return;
  const int start = hasSelectedText() ? selectionStart() : cursorPosition();
  const int end = hasSelectedText() ? selectionEnd() : start;
  CompleteLookupText(text().left(start) + clip + text().mid(end), start + static_cast<int>(clip.size()));
}

bool IsPasteEntry(const QAction* action) {
  // The editor's standard menu names its entries in the line edit's own words.
  return action->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste");
}

void TDBGridInplaceEdit::contextMenuEvent(QContextMenuEvent* event) {
  std::unique_ptr<QMenu> menu(createStandardContextMenu());
  // A lookup cell takes a pasted text only as a name of its list.
  if (editKind_ == ekLookupGx) {
    for (QAction* action : menu->actions()) {
      if (!IsPasteEntry(action)) continue;
      disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, this, [this] { PasteIntoLookup(); });
    }
  }
  menu->exec(event->globalPos());
}

void TDBGridInplaceEdit::Move(const QRect& cell) {
  // A tree row's indent stays the grid's: its lines show and its box takes clicks.
  QRect rect = cell;
  if (const int indent = dbGrid_->TreeIndentOfCell(dbGrid_->SelectedColumnIndex(), dbGrid_->CurrentDataRow());
      indent > 0) {
    rect.setLeft(std::min(rect.left() + indent + 1, rect.right()));
  }
  TInplaceEdit::Move(rect);
  // The editor itself may not be shown yet: the button counts once it is not hidden.
  const int w = !button_->isHidden() ? std::min(dbGrid_->EditButtonWidth(), rect.width() / 2) : 0;
  button_->setGeometry(rect.width() - w, 0, w, rect.height());
  const int left = LayoutColumnButtons(rect.width() - w, rect.height());
  stripWidth_ = rect.width() - left;
  setTextMargins(2, 0, stripWidth_, 0);
}

int TDBGridInplaceEdit::LayoutColumnButtons(int right, int height) {
  TColumnGx* column = Column();
  const int count = column ? column->EditButtons().Count() : 0;
  while (static_cast<int>(buttonControls_.size()) > count) {
    delete buttonControls_.back();
    buttonControls_.pop_back();
  }
  while (static_cast<int>(buttonControls_.size()) < count) {
    auto* control = new TEditButtonControlGx(this);
    control->setCursor(Qt::ArrowCursor);
    control->OnDown = [this, control](TObject*, bool top, bool& autoRepeat, bool& handled) {
      ColumnButtonPressed(control, top, autoRepeat, handled);
    };
    control->OnButtonClick = [this](TEditButtonControlGx* c) { ColumnButtonClicked(c); };
    buttonControls_.push_back(control);
  }
  for (int i = 0; i < count; ++i) {
    const TEditButtonGx* b = column->EditButtons().ButtonAt(i);
    TEditButtonControlGx* control = buttonControls_[static_cast<std::size_t>(i)];
    control->SetStyle(b->Style());
    control->SetGlyph(b->Glyph());
    control->SetFlat(dbGrid_->Flat());
    control->setToolTip(b->Hint());
    const int w = !b->Visible() ? 0 : b->Width() > 0 ? b->Width() : dbGrid_->EditButtonWidth();
    right -= w;
    control->setGeometry(right, 0, w, height);
    control->setVisible(b->Visible() && w > 0);
  }
  return right;
}

void TDBGridInplaceEdit::ButtonPressed() {
  setFocus();
  // The column sees the press first; handled, the grid does nothing more with it.
  TColumnGx* column = Column();
  const bool top = button_->mapFromGlobal(QCursor::pos()).y() < button_->height() / 2;
  if (column && column->OnEditButtonDown) {
    bool autoRepeat = editKind_ == ekUpDownGx;
    bool handled = false;
    column->OnEditButtonDown(column, top, autoRepeat, handled);
    if (handled) return;
  }
  switch (editKind_) {
    case ekUpDownGx: StepValue(top); return;
    case ekEllipsisGx: return;
    default:
      if (droppedDown_) {
        CloseDropDown(false);
      } else if (dropDown_) {
        OpenDropDown();
      }
  }
}

void TDBGridInplaceEdit::ButtonClicked() {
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

void TDBGridInplaceEdit::ColumnButtonPressed(TEditButtonControlGx* control, bool top, bool& autoRepeat,
                                             bool& handled) {
  setFocus();
  TColumnGx* column = Column();
  const auto at = std::find(buttonControls_.begin(), buttonControls_.end(), control);
  if (!column || at == buttonControls_.end()) return;
  const int index = static_cast<int>(at - buttonControls_.begin());
  if (index >= column->EditButtons().Count()) return;
  TEditButtonGx* b = column->EditButtons().ButtonAt(index);
  handled = false;
  if (b->OnDown) b->OnDown(control, top, autoRepeat, handled);
  if (!handled && b->DropdownMenu) {
    const QPoint below = control->mapToGlobal(QPoint(0, control->height()));
    b->DropdownMenu->Popup(below.x(), below.y());
  }
}

void TDBGridInplaceEdit::ColumnButtonClicked(TEditButtonControlGx* control) {
  TColumnGx* column = Column();
  const auto at = std::find(buttonControls_.begin(), buttonControls_.end(), control);
  if (!column || at == buttonControls_.end()) return;
  const int index = static_cast<int>(at - buttonControls_.begin());
  if (index >= column->EditButtons().Count()) return;
  TEditButtonGx* b = column->EditButtons().ButtonAt(index);
  bool handled = false;
  if (b->OnClick) b->OnClick(control, handled);
}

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
  if (text() != dbGrid_->GetEditText(dbGrid_->Col(), dbGrid_->Row()) && dbGrid_->DataLink()->IsModified()) {
    dbGrid_->WriteEditTextToField();
  }
  column->StepValue(up ? column->Increment : -column->Increment);
  SetText(dbGrid_->GetEditText(dbGrid_->Col(), dbGrid_->Row()));
}

void TDBGridInplaceEdit::OpenDropDown() {
  if (droppedDown_ || !dropDown_ || isReadOnly()) return;
  QWidget* w = dropDown_->Widget();
  textBeforeDrop_ = text();
  if (w->width() < width()) w->resize(width(), w->height());
  dropDown_->Open(text(), Column());
  // Below the cell, or above it when the screen ends.
  QPoint at = mapToGlobal(QPoint(0, height()));
  if (const QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    if (at.y() + w->height() > area.bottom()) at.setY(mapToGlobal(QPoint(0, 0)).y() - w->height());
    if (at.x() + w->width() > area.right()) at.setX(area.right() - w->width());
  }
  w->move(at);
  w->show();
  droppedDown_ = true;
  qApp->installEventFilter(this);
  setFocus();
}

void TDBGridInplaceEdit::CloseDropDown(bool accept) {
  if (!droppedDown_ || !dropDown_) return;
  qApp->removeEventFilter(this);
  droppedDown_ = false;
  dropDown_->Widget()->hide();
  if (!accept) {
    if (editKind_ == ekPickListGx || editKind_ == ekLookupGx) setText(textBeforeDrop_);
    return;
  }
  if (editKind_ == ekLookupGx) {
    TakeLookupChoice(lookup_->List()->SelectedText(), lookup_->List()->KeyValue());
    return;
  }
  const QString chosen = dropDown_->ChosenText();
  if (chosen.isNull() && editKind_ != ekDropDownGx) return;
  if (isReadOnly() || !dbGrid_->CanEditModify()) return;
  setText(chosen);
  selectAll();
  dbGrid_->SetEditText(dbGrid_->Col(), dbGrid_->Row(), chosen);
}

bool TDBGridInplaceEdit::eventFilter(QObject* watched, QEvent* event) {
  // A press anywhere outside the editor and its drop-down closes the drop-down.
  if (droppedDown_ && event->type() == QEvent::MouseButtonPress) {
    QWidget* w = qobject_cast<QWidget*>(watched);
    QWidget* popup = dropDown_ ? dropDown_->Widget() : nullptr;
    const bool inside = w && (w == this || isAncestorOf(w) || w == popup || (popup && popup->isAncestorOf(w)));
    if (!inside) CloseDropDown(false);
  }
  return false;
}

void TDBGridInplaceEdit::keyPressEvent(QKeyEvent* event) {
  const bool alt = event->modifiers() & Qt::AltModifier;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const int key = event->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  // The open box of recent texts takes the moves, Enter and Esc.
  if (recentBox_ && recentBox_->isVisible() && !alt) {
    const int n = recentBox_->count();
    const int row = recentBox_->currentRow();
    switch (key) {
      case Qt::Key_Up: recentBox_->setCurrentRow(std::max(0, row - 1)); return;
      case Qt::Key_Down: recentBox_->setCurrentRow(std::min(n - 1, row + 1)); return;
      case Qt::Key_PageUp: recentBox_->setCurrentRow(std::max(0, row - 7)); return;
      case Qt::Key_PageDown: recentBox_->setCurrentRow(std::min(n - 1, row + 7)); return;
      case Qt::Key_Return:
      case Qt::Key_Enter: MRUCloseUp(true); return;
      case Qt::Key_Escape: MRUCloseUp(false); return;
      default: break;
    }
  }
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
    if (b->OnDown) b->OnDown(control, true, autoRepeat, handled);
    handled = false;
    if (b->OnClick) b->OnClick(control, handled);
    return;
  }
  // The special row's key (Alt+Del unless set otherwise) writes its value.
  if (editKind_ == ekLookupGx && Column() && Column()->DropDownSpecRow().Visible() &&
      !Column()->DropDownSpecRow().ShortCut().isEmpty() &&
      QKeySequence(event->keyCombination()) == Column()->DropDownSpecRow().ShortCut()) {
    const TSpecialRowGx& row = Column()->DropDownSpecRow();
    if (Column()->IsEditable(false)) {
      TakeLookupChoice(row.TextOfCell(0), row.Value());
      if (droppedDown_) lookup_->List()->AssignKeyValue(row.Value());
    }
    return;
  }
  if (dropDown_) {
    if (alt && (key == Qt::Key_Down || key == Qt::Key_Up)) {
      droppedDown_ ? CloseDropDown(true) : OpenDropDown();
      return;
    }
    if (ctrl && enter && !droppedDown_) {
      OpenDropDown();
      return;
    }
    if (droppedDown_) {
      if (editKind_ != ekDropDownGx && !alt && (enter || key == Qt::Key_Escape)) {
        CloseDropDown(enter);
        return;
      }
      if (dropDown_->HandleKey(event)) {
        if (editKind_ == ekPickListGx || editKind_ == ekLookupGx) setText(dropDown_->ChosenText());
        return;
      }
    }
  }
  if (editKind_ == ekUpDownGx && !ctrl && (key == Qt::Key_Up || key == Qt::Key_Down) && alt) {
    StepValue(key == Qt::Key_Up);
    return;
  }
  if (LookupKey(event)) return;
  TInplaceEdit::keyPressEvent(event);
  // Type-ahead in a pick list: a typed prefix completes to the first entry it starts.
  TColumnGx* column = Column();
  if (editKind_ == ekPickListGx && column && !event->text().isEmpty() && event->text().at(0).isPrint() && !ctrl &&
      !isReadOnly()) {
    const QString typed = text().left(cursorPosition());
    for (const QString& entry : column->PickList()) {
      if (!typed.isEmpty() && entry.startsWith(typed, Qt::CaseInsensitive)) {
        setText(entry);
        setSelection(static_cast<int>(entry.size()), static_cast<int>(typed.size() - entry.size()));
        dbGrid_->SetEditText(dbGrid_->Col(), dbGrid_->Row(), entry);
        break;
      }
    }
  }
}

void TDBGridInplaceEdit::inputMethodEvent(QInputMethodEvent* event) {
  // A name composed with an input method is completed like typed letters.
  if (editKind_ == ekLookupGx && Column() && !event->commitString().isEmpty() && event->preeditString().isEmpty()) {
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, event->commitString());
    LookupKey(&typed);
    event->accept();
    return;
  }
  TInplaceEdit::inputMethodEvent(event);
}

void TDBGridInplaceEdit::focusOutEvent(QFocusEvent* event) {
  if (droppedDown_) {
    QWidget* now = QApplication::focusWidget();
    QWidget* popup = dropDown_->Widget();
    if (!now || !(now == popup || popup->isAncestorOf(now))) CloseDropDown(false);
  }
  TInplaceEdit::focusOutEvent(event);
}

void TDBGridInplaceEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  TColumnGx* column = Column();
  if (column && column->DblClickNextVal() && !isReadOnly()) {
    StepValue(!(event->modifiers() & Qt::ShiftModifier));
    return;
  }
  TInplaceEdit::mouseDoubleClickEvent(event);
}

}  // namespace grid
