/*
 * Edits a field by choosing from a list of items, in one of two modes. Without key items the text
 * itself is the value and itemIndex_ is looked up from it; with them value_ holds the key, the
 * text merely shows the matching item, and typed characters drive a search. Typing, stepping, the
 * wheel and the closing list end up in SetItemIndexInternal, which sets index, key and text
 * together. Data from the field comes in through LoadFromField and ApplyValue, and goes back
 * through PostValueToField.
 */
#include "grid/DBComboBoxGx.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/ui/Guard.h"

namespace grid {

namespace {

// Of several items with the same text the first is found. limit lets a caller leave out items at
// the end that have no key.
int IndexOfText(const QStringList& list, const QString& text, int limit) {
  for (int i = 0; i < std::min<int>(limit, int(list.size())); ++i)
    if (QString::compare(list[i], text, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace

TCustomDBComboBoxGx::TCustomDBComboBoxGx(QWidget* parent) : TCustomDBEditGx(parent) { RecountItems(); }

TCustomDBComboBoxGx::~TCustomDBComboBoxGx() { delete list_; }

std::unique_ptr<TEditButtonGx> TCustomDBComboBoxGx::MakeBuiltInButton() {
  return std::make_unique<TVisibleEditButtonGx>();
}

void TCustomDBComboBoxGx::SetItems(const QStringList& items) {
  items_ = items;
  RecountItems();
  SyncItemIndex();
}

void TCustomDBComboBoxGx::SetKeyItems(const QStringList& keys) {
  keyItems_ = keys;
  RecountItems();
  SyncItemIndex();
  // The same field value may now be a key instead of a text, or the key of another item, so it is
  // read again.
  LinkDataChanged();
}

void TCustomDBComboBoxGx::RecountItems() {
  itemsCount_ = int(items_.size());
  keyBased_ = !keyItems_.isEmpty();
  // Items and keys pair up by position: 5 items with 3 keys leave 3 usable items.
  if (keyBased_) itemsCount_ = std::min<int>(itemsCount_, int(keyItems_.size()));
  UpdateWindowReadOnly();
}

void TCustomDBComboBoxGx::SyncItemIndex() {
  itemIndex_ = IndexOfText(items_, text(), int(items_.size()));
  if (list_ && list_->isVisible()) list_->setCurrentRow(itemIndex_);
}

void TCustomDBComboBoxGx::NeedItems() {
  if (items_.isEmpty() && OnNeedItems) OnNeedItems(this);
}

bool TCustomDBComboBoxGx::CanStartEdit() { return !ReadOnly() && DataLink().StartEdit(); }

void TCustomDBComboBoxGx::SetItemIndexInternal(int i) {
  if (i == itemIndex_) return;
  // Comes before the range check, because filling the items changes itemsCount_.
  NeedItems();
  if (i < 0 || i >= itemsCount_) {
    itemIndex_ = -1;
    value_ = QVariant();
  } else {
    itemIndex_ = i;
    if (keyBased_) value_ = keyItems_[i];
  }
  if (list_ && list_->isVisible()) list_->setCurrentRow(itemIndex_);
  // Changing the text may run Change, where SyncItemIndex picks the first item with that text.
  // With items A, B, A and index 2 it would settle on 0, so the chosen index is put back
  // afterwards.
  const int keep = itemIndex_;
  if (keep < 0) TCustomDBEditGx::ApplyText(QString());
  else setText(items_[keep]);
  itemIndex_ = keep;
}

void TCustomDBComboBoxGx::SetItemIndex(int index) {
  if (!DataLink().Unbound()) {
    platform::db::DataSet* ds = DataLink().GetDataSet();
    if (!ds || !Field()) return;
    DataLink().Edit();
  }
  SetItemIndexInternal(index);
  try {
    CommitEdit();
  } catch (...) {
    DataLink().Reload();
    throw;
  }
}

void TCustomDBComboBoxGx::Clear() {
  // Clearing just the text would leave the old key in value_.
  if (keyBased_) SetValue(QVariant());
  else clear();
}

QVariant TCustomDBComboBoxGx::ReadValue() const { return keyBased_ ? value_ : QVariant(text()); }

void TCustomDBComboBoxGx::ApplyText(const QString& t) {
  if (keyBased_) {
    const int i = IndexOfText(items_, t, itemsCount_);
    if (i < 0) return;  // a text that is no item changes nothing
    itemIndex_ = i;
    value_ = keyItems_[i];
    TCustomDBEditGx::ApplyText(items_[i]);
    itemIndex_ = i;
    return;
  }
  TCustomDBEditGx::ApplyText(t);
  SyncItemIndex();
}

void TCustomDBComboBoxGx::ApplyValue(const QVariant& v) {
  if (!keyBased_) {
    TCustomDBEditGx::ApplyValue(v);
    SyncItemIndex();
    return;
  }
  // The key is kept even when no item has it. With keys 1 and 2, a field holding 7 shows an empty
  // text and index -1, yet ReadValue still returns 7. Keys are compared with case, unlike item
  // texts.
  value_ = v.isNull() ? QVariant() : QVariant(v.toString());
  int i = v.isNull() ? -1 : int(keyItems_.indexOf(v.toString()));
  if (i >= itemsCount_) i = -1;
  TCustomDBEditGx::ApplyText(i < 0 ? QString() : items_[i]);
  itemIndex_ = i;
  if (list_ && list_->isVisible()) list_->setCurrentRow(itemIndex_);
}

void TCustomDBComboBoxGx::PostValueToField() {
  if (!DataLink().Unbound() || keyBased_) {
    const QVariant v = Value();
    DataLink().WriteText(v.isNull() ? QString() : v.toString());
  } else {
    DataLink().WriteText(text());
  }
}

void TCustomDBComboBoxGx::LoadFromField() {
  // Saved and put back rather than set to false, so that a load within another load does not end
  // the outer one early.
  const bool was = Loading();
  platform::db::Field* f = Field();
  // The field's own Text() is used where it is needed as a key or is about to be edited; in other
  // cases the base class chooses what to show.
  if (f && (keyBased_ || (IsFocusedEdit() && DataLink().CanModify()))) {
    SetLoading(true);
    ApplyValue(f->IsNull() ? QVariant() : QVariant(f->Text()));
    SetLoading(was);
  } else if (!f && DataLink().Unbound() && keyBased_) {
    SetLoading(true);
    ApplyValue(DataLink().UnboundValue);
    SetLoading(was);
  } else {
    TCustomDBEditGx::LoadFromField();
    SyncItemIndex();
  }
  UpdateWindowReadOnly();
  setModified(false);
}

// With keys, typed characters search the item texts and do not enter the value, so the field's own
// limits on characters do not apply: a numeric key may belong to the item "Red".
bool TCustomDBComboBoxGx::AcceptsChar(QChar ch) const { return keyBased_ || TCustomDBEditGx::AcceptsChar(ch); }

void TCustomDBComboBoxGx::UpdateWindowReadOnly() {
  TCustomDBEditGx::UpdateWindowReadOnly();
  // Has to follow the base call, which would otherwise have the last word on the read-only state.
  if (keyBased_) setReadOnly(true);  // only item texts appear, through the search
}

void TCustomDBComboBoxGx::CommitEdit() {
  if (OnNotInList && itemIndex_ == -1) {
    bool recheck = false;
    OnNotInList(this, text(), recheck);
  }
  TCustomDBEditGx::CommitEdit();
}

void TCustomDBComboBoxGx::Change() {
  const int keep = itemIndex_;
  TCustomDBEditGx::Change();
  // In text mode the new text decides the index. With keys the index comes from the chosen item
  // and must survive the text change.
  if (!keyBased_) SyncItemIndex();
  else itemIndex_ = keep;
}

// ---- search ----

bool TCustomDBComboBoxGx::FindItemText(const QString& t, bool partial) {
  // Returns whether the index changed, not whether an item was found. With partial, each item is
  // cut to the length of t before comparing, and the first match wins.
  if (!CanStartEdit()) return false;
  const int old = itemIndex_;
  int found = -1;
  for (int i = 0; i < itemsCount_ && found < 0; ++i) {
    const QString item = partial ? items_[i].left(t.size()) : items_[i];
    if (QString::compare(item, t, Qt::CaseInsensitive) == 0) found = i;
  }
  if (found >= 0) {
    SetItemIndexInternal(found);
    const int n = int(text().size());
    // The negative length selects backwards from the end and leaves the caret after the typed
    // part: "gr" finding "Green" gives setSelection(5, -3), with "een" selected and the caret at
    // 2.
    setSelection(n, int(t.size()) - n);  // the completed rest stays selected
  } else if (!keyBased_) {
    // With keys a failed search keeps the current item, as the value has to stay a valid choice.
    itemIndex_ = -1;
  }
  return itemIndex_ != old;
}

bool TCustomDBComboBoxGx::TypeAheadSearch(const QString& s) {
  if (!(DataLink().Unbound() || Field()) || !CanStartEdit()) return false;
  if (s == QStringLiteral("\b")) {
    const int n = int(text().size());
    const int len = selectedText().size();
    if (len == n && n > 0) setSelection(n, -1);
    else setSelection(n, -(len + 1));
    return false;
  }
  // The start of the selection marks the end of what was typed so far; the completed rest is
  // replaced by the new search.
  const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
  NeedItems();
  return FindItemText(text().left(caret) + s, true);
}

void TCustomDBComboBoxGx::StepItem(bool prior) {
  if (!CanStartEdit()) return;
  int i = itemIndex_;
  // With nothing chosen (-1), going back starts at the last item and going forward at the first.
  // At either end the index stays, and the check below returns.
  if (prior) i = i > 0 ? i - 1 : i == -1 ? itemsCount_ - 1 : 0;
  else if (i < itemsCount_ - 1) ++i;
  if (i == itemIndex_) return;
  SetItemIndexInternal(i);
  selectAll();
}

bool TCustomDBComboBoxGx::EditKeyDown(int key, Qt::KeyboardModifiers mods) {
  const bool plain = !(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && plain) {
    if (!ReadOnly() && !DroppedDown()) StepItem(key == Qt::Key_Up);
    return true;
  }
  if (key == Qt::Key_Backspace && keyBased_ && !ReadOnly()) {
    TypeAheadSearch(QStringLiteral("\b"));
    return true;
  }
  if (key == Qt::Key_Delete && plain && keyBased_ && !ReadOnly() && CanStartEdit() &&
      (DataLink().Unbound() || (Field() && !Field()->Required()))) {
    ApplyValue(QVariant());
    return true;
  }
  return false;
}

bool TCustomDBComboBoxGx::EditKeyPress(QChar ch) {
  if (ch.unicode() < 0x20) return false;
  // Opened before the search, since SetItemIndexInternal moves the row of a visible list.
  if (DropDownBox.AutoDrop && !DroppedDown()) DropDown();
  if (keyBased_) {
    if (!ReadOnly()) TypeAheadSearch(QString(ch));
    return true;
  }
  return false;
}

// Text-based completion: typing at the very end completes with the first item beginning with
// the text; elsewhere an exact item is recognised.
void TCustomDBComboBoxGx::keyPressEvent(QKeyEvent* e) {
  // Kept to tell whether the base class really changed the text; keys that leave it alone start no
  // completion.
  const QString before = text();
  const QString typed = e->text();
  TCustomDBEditGx::keyPressEvent(e);
  if (keyBased_ || text() == before || typed.size() != 1 || typed[0] == '.' ||
      (e->modifiers() & Qt::ControlModifier))
    return;
  const bool atEnd = !hasSelectedText() && cursorPosition() == text().size();
  const bool backspace = e->key() == Qt::Key_Backspace;
  NeedItems();
  if (atEnd && !backspace) {
    // The caret is at the end, so an empty addition searches for the whole text typed so far.
    TypeAheadSearch(QString());
  } else {
    const int caret = cursorPosition();
    // Taking over the item may put the caret at the end; selecting backwards from there returns it
    // to where typing left it.
    if (FindItemText(text(), false)) setSelection(int(text().size()), caret - int(text().size()));
  }
}

void TCustomDBComboBoxGx::wheelEvent(QWheelEvent* e) {
  // A wheel notch is 120 units, so a smaller movement gives 0 and goes to the base class.
  const int notches = e->angleDelta().y() / 120;
  if (!notches || (e->modifiers() & Qt::ShiftModifier) || ReadOnly() || !DataLink().StartEdit()) {
    TCustomDBEditGx::wheelEvent(e);
    return;
  }
  if (DroppedDown() && list_) {
    // Moves the row in the open list; the value follows when the list is closed with accept.
    list_->setCurrentRow(std::clamp(list_->currentRow() - notches, 0, list_->count() - 1));
  } else {
    StepItem(notches > 0);
  }
  e->accept();
}

void TCustomDBComboBoxGx::mousePressEvent(QMouseEvent* e) {
  const bool inText = e->position().x() < width() - ButtonStripWidth();
  // With keys the text cannot be typed into, so a click on it opens or closes the list. Clicks on
  // the button strip go to the base class.
  if (keyBased_ && inText && e->button() == Qt::LeftButton && isEnabled()) {
    setFocus(Qt::MouseFocusReason);
    if (DroppedDown()) CloseUp(false);
    else DropDown();
    return;
  }
  TCustomDBEditGx::mousePressEvent(e);
}

void TCustomDBComboBoxGx::DropButtonDown(bool topButton, bool& autoRepeat) {
  if (EditButton()->Style() == ebsUpDownGx) {
    StepItem(topButton);
    return;
  }
  TCustomDBEditGx::DropButtonDown(topButton, autoRepeat);
}

// ---- list ----

bool TCustomDBComboBoxGx::DoDropDown() {
  // Runs before the list is filled, so the handler can still supply or change the items.
  if (OnDropDown) platform::ui::Guard([&] { OnDropDown(this); });
  if (!list_) {
    list_ = new TPopupListboxGx(this);
    list_->OnCloseUp = [this](QObject*, bool accept) { CloseUp(accept); };
  }
  NeedItems();
  list_->setFont(font());
  list_->clear();
  // Rows match item indexes one to one, which lets DoCloseUp use the current row as the item
  // index.
  list_->addItems(items_.mid(0, itemsCount_));
  list_->setCurrentRow(itemIndex_);
  int w = width();
  // -1 widens the list to the longest item, a positive Width is a minimum, and 0 keeps the width
  // of the control.
  if (DropDownBox.Width == -1) {
    for (const QString& s : items_) w = std::max(w, fontMetrics().horizontalAdvance(s) + 5);
  } else if (DropDownBox.Width > 0) {
    w = std::max(w, DropDownBox.Width);
  }
  list_->resize(w, list_->height());
  list_->SizeToRows(std::min(DropDownBox.Rows, std::max(1, itemsCount_)));
  // Placed after sizing, as the position may depend on the final height.
  PlaceDropDownAtControl(this, list_, int(DropDownBox.Align));
  list_->show();
  return true;
}

void TCustomDBComboBoxGx::DoCloseUp(bool accept) {
  // Hidden first, because ApplyValue and SetItemIndexInternal move the row of a visible list. A
  // reload while the edit starts thus leaves the chosen row for currentRow below.
  if (list_) list_->hide();
  if (accept && list_ && !ReadOnly() && DataLink().StartEdit()) {
    SetItemIndexInternal(list_->currentRow());
    if (hasFocus()) selectAll();
  }
  if (OnCloseUp) platform::ui::Guard([&] { OnCloseUp(this, accept); });
}

bool TCustomDBComboBoxGx::DropDownKey(int key, Qt::KeyboardModifiers mods) {
  // The test for an empty list also keeps the clamp below valid, as its upper bound would be -1.
  if (!list_ || !list_->isVisible() || list_->count() == 0) return false;
  const bool ctrl = mods & Qt::ControlModifier;
  int row = list_->currentRow();
  switch (key) {
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_PageUp: row -= list_->RowCount(); break;
    case Qt::Key_PageDown: row += list_->RowCount(); break;
    // Without Ctrl, Home and End are not used here and return false, so they can still move the
    // caret in the text.
    case Qt::Key_Home: if (!ctrl) return false; row = 0; break;
    case Qt::Key_End: if (!ctrl) return false; row = list_->count() - 1; break;
    default: return false;
  }
  list_->setCurrentRow(std::clamp(row, 0, list_->count() - 1));
  return true;
}

}  // namespace grid
