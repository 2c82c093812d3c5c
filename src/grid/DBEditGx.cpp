/*
 * Turns keys, input-method commits and calls from code into changes of one line of text, and moves
 * that text to and from a bound field or an unbound value. Link callbacks reload the text, refresh
 * its read-only state or commit it. A key passes the hosting control, an open list, the button
 * shortcuts and the descendant's hooks before it reaches the mask or QLineEdit, and a key that
 * changes text must first get the link to start an edit. Three flags steer this: loading_ marks
 * text set by a load, selfChange_ marks typing, and focused_ selects edit text or display text.
 */
#include "grid/DBEditGx.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Keys.h"

namespace grid {

using platform::db::DataSetState;
using platform::db::FieldType;
using platform::ui::Guard;

void GxBeep() { platform::ui::Beep(); }

using platform::ui::IsFocusMove;

TCustomDBEditGx::TCustomDBEditGx(QWidget* parent) : QLineEdit(parent), TControl(this) {
  link_.DataChangeHook = [this] { LinkDataChanged(); };
  link_.EditingChangeHook = [this] { LinkEditingChanged(); };
  link_.UpdateDataHook = [this] { CommitEdit(); };
  link_.ActiveChangeHook = [this] { UpdateButtonStates(); };
  editButtons_.OnChanged = [this](TEditButtonGx*) { ButtonsChanged(); };
  // textChanged also fires for setText from code, so Change() relies on loading_ to tell a load
  // from a real modification.
  connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
  setContextMenuPolicy(Qt::DefaultContextMenu);
}

TCustomDBEditGx::~TCustomDBEditGx() {
  // The hooks capture this, and link_ as a member outlives this body. Clearing them keeps a late
  // notification from calling into a partly destroyed edit.
  link_.DataChangeHook = nullptr;
  link_.EditingChangeHook = nullptr;
  link_.UpdateDataHook = nullptr;
  link_.ActiveChangeHook = nullptr;
  delete mruBox_;
}

std::unique_ptr<TEditButtonGx> TCustomDBEditGx::MakeBuiltInButton() { return std::make_unique<TEditButtonGx>(); }

void TCustomDBEditGx::SetDataSource(platform::db::DataSource* source) {
  EnsureButtons();
  link_.SetSource(source);
  LinkDataChanged();
}

void TCustomDBEditGx::SetDataField(const QString& name) {
  EnsureButtons();
  // LoadFromField takes a field's size only while the limit is at 32767, so the old field's limit
  // must go first. Moving from a field of size 10 to one of size 30 resets 10 to 32767, and the
  // load then sets 30. A different limit set by code stays.
  if (fieldMaxLength_ > 0 && maxLength() == fieldMaxLength_) setMaxLength(32767);
  fieldMaxLength_ = 0;
  link_.SetFieldName(name);
  LinkDataChanged();
}

void TCustomDBEditGx::SetReadOnly(bool on) {
  if (readOnly_ == on) return;
  readOnly_ = on;
  LinkEditingChanged();
}

void TCustomDBEditGx::SetFlat(bool on) {
  flat_ = on;
  ButtonsChanged();
}

void TCustomDBEditGx::SetEditMask(const QString& mask) {
  // Set before the equality test: assigning even the mask already in use pins it, and later loads
  // no longer replace it with the field's mask.
  maskExplicit_ = true;
  if (mask == mask_.Mask()) return;
  mask_ = grid::EditMask(mask);
  if (link_.Unbound()) {
    MaskEditState s(mask_);
    s.SetText(text());
    SetWindowText(s.windowText);
  } else {
    LinkDataChanged();
  }
}

void TCustomDBEditGx::ReplaceText(const QString& t) {
  if (t != text()) setText(t);
}

void TCustomDBEditGx::SetWindowText(const QString& t) {
  // The previous value is restored rather than false, so a call made during a load does not end
  // the outer load's protection.
  const bool was = loading_;
  loading_ = true;
  if (t != text()) setText(t);
  loading_ = was;
}

MaskEditState TCustomDBEditGx::ReadMaskState() const {
  MaskEditState s(mask_);
  s.windowText = text();
  if (hasSelectedText()) {
    s.selStart = selectionStart();
    s.selLength = selectedText().size();
  } else {
    // Without a selection selectionStart() gives -1, so the caret position is used instead.
    s.selStart = cursorPosition();
  }
  s.modified = isModified();
  return s;
}

void TCustomDBEditGx::WriteMaskState(const MaskEditState& s) {
  // Text goes first because setText moves the caret to the end and drops the selection, which
  // would undo the lines below.
  if (s.windowText != text()) setText(s.windowText);
  if (s.selLength > 0) setSelection(s.selStart, s.selLength);
  else setCursorPosition(s.selStart);
  for (int i = 0; i < s.beeps; ++i) GxBeep();
}

void TCustomDBEditGx::ApplyText(const QString& t) {
  if (IsMasked()) {
    // A mask works on its full window text, so the incoming text is laid out by the mask before it
    // is compared and shown.
    MaskEditState s(mask_);
    s.SetText(t);
    ReplaceText(s.windowText);
  } else {
    ReplaceText(t);
  }
}

void TCustomDBEditGx::ApplyValue(const QVariant& v) { ApplyText(v.isNull() ? QString() : v.toString()); }

void TCustomDBEditGx::PostValueToField() { link_.WriteText(text()); }

void TCustomDBEditGx::SetText(const QString& t) {
  if (!link_.Unbound()) {
    platform::db::DataSet* ds = link_.GetDataSet();
    if (!ds || !Field()) return;  // a field name without a data source: nothing to edit
    // The data set must be editing before the text is applied, as the commit below writes to the
    // field.
    if (ds->State() == DataSetState::Browse) ds->Edit();
  }
  try {
    ApplyText(t);
    // Inside an OnUpdateData handler the outer CommitEdit is still running; committing here would
    // call the handler again without end.
    if (!dataPosting_) CommitEdit();
  } catch (...) {
    // A failed apply or commit must not leave the rejected text in sight, so the record's value is
    // reloaded before the error goes on to the caller.
    link_.Reload();
    throw;
  }
}

void TCustomDBEditGx::SetValue(const QVariant& v) {
  if (!link_.Unbound()) {
    platform::db::DataSet* ds = link_.GetDataSet();
    if (!ds || !Field()) return;
    if (ds->State() == DataSetState::Browse) ds->Edit();
  }
  try {
    ApplyValue(v);
    if (!dataPosting_) CommitEdit();
  } catch (...) {
    link_.Reload();
    throw;
  }
}

void TCustomDBEditGx::LoadFromField() {
  const bool was = loading_;
  // Text set from here on is the field's own, so Change() must not mark the link as modified.
  loading_ = true;
  if (platform::db::Field* f = Field()) {
    // The mask has to be current before ApplyText below lays the text out with it.
    if (!maskExplicit_ && f->EditMask() != mask_.Mask()) mask_ = grid::EditMask(f->EditMask());
    if ((f->DataType() == FieldType::String) && f->Size() > 0 && maxLength() >= 32767) {
      setMaxLength(f->Size());
      fieldMaxLength_ = f->Size();
    }
    const bool memo = f->DataType() == FieldType::Memo;
    // Edit text passes through the mask because the user will type into it. Display text is
    // already formatted and is shown as it is, also in a focused edit whose field cannot be
    // modified.
    if (focused_ && link_.CanModify()) {
      ApplyText(memo ? f->AsString() : f->Text());
    } else {
      ReplaceText(memo ? f->AsString() : f->DisplayText());
    }
    const Qt::Alignment a = f->Alignment() & Qt::AlignHorizontal_Mask;
    setAlignment(focused_ ? Qt::AlignLeft : a);
  } else if (link_.Unbound()) {
    if (!maskExplicit_) mask_ = grid::EditMask();
    const QVariant v = link_.UnboundValue;
    // A list has no single text to show, so it appears as empty.
    ReplaceText(v.isNull() || v.typeId() == QMetaType::QVariantList ? QString() : v.toString());
  } else {
    if (!maskExplicit_) mask_ = grid::EditMask();
    ReplaceText(QString());
  }
  loading_ = was;
  UpdateWindowReadOnly();
  setModified(false);
}

void TCustomDBEditGx::LinkDataChanged() {
  LoadFromField();
  UpdateButtonStates();
}

void TCustomDBEditGx::UpdateWindowReadOnly() {
  // QLineEdit's flag is stricter than readOnly_: it stays on until the link is in an editing
  // state, unless an OnUpdateData handler exists. Code that starts an edit therefore has to call
  // this again before the key reaches QLineEdit.
  bool ro = readOnly_ || (!link_.EditingState() && !OnUpdateData);
  // The holder can only add a restriction; it cannot lift one decided above.
  if (!ro && holderIf_ && !holderIf_->CanEditorModify(this)) ro = true;
  setReadOnly(ro);
}

bool TCustomDBEditGx::AcceptsChar(QChar ch) const {
  platform::db::Field* f = Field();
  return !f || link_.Unbound() || f->IsValidChar(ch);
}

void TCustomDBEditGx::ValidateEdit() {
  if (!IsMasked() || !isModified()) return;
  MaskEditState s = ReadMaskState();
  // Zero or more means the input failed. The checked state is written back first, then the
  // exception stops the commit that called this.
  if (s.Validate() >= 0) {
    WriteMaskState(s);
    GxBeep();
    throw platform::ui::Exception(QString::fromLatin1(kMaskInvalidInputText));
  }
}

void TCustomDBEditGx::CommitEdit() {
  // An unfocused edit may be showing display text, which need not fit the mask, so only focused
  // input is checked.
  if (focused_) ValidateEdit();
  bool handled = false;
  if (OnUpdateData) {
    dataPosting_ = true;
    try {
      OnUpdateData(this, handled);
    } catch (...) {
      dataPosting_ = false;
      throw;
    }
    dataPosting_ = false;
  }
  if (!handled) PostValueToField();
  // Reached only when nothing above threw, so a failed commit leaves the text marked as modified.
  setModified(false);
  if (mru_.AutoAdd && mru_.Active && isVisible()) mru_.AddText(text());
}

void TCustomDBEditGx::CommitPending() {
  if (focused_) link_.UpdateRecord();
}

void TCustomDBEditGx::Change() {
  // A load skips just the modified marks; OnChange below still runs for it.
  if (!loading_) {
    link_.MarkModified();
    setModified(true);
  }
  if (OnChange) Guard([&] { OnChange(this); });
  if (selfChange_) UserTextChanged();
}

// ---- painting and tool tips ----

void TCustomDBEditGx::SetHighlightRequired(bool on) {
  highlightRequired_ = on;
  update();
}

bool TCustomDBEditGx::RequiredMarkShown() const {
  bool draw = false;
  if (highlightRequired_ && link_.IsActive()) {
    if (link_.Unbound()) {
      draw = Value().isNull() || text().isEmpty();
    } else if (platform::db::DataSet* ds = link_.GetDataSet()) {
      const DataSetState st = ds->State();
      // The field's value counts here, not the text, so typed text does not remove the mark until
      // it is committed.
      draw = (st == DataSetState::Edit || st == DataSetState::Insert) && Field() && Field()->Required() &&
             Field()->IsNull();
    }
  }
  // The handler has the last word and is asked even when highlighting is off.
  if (OnCheckDrawRequiredState) OnCheckDrawRequiredState(const_cast<TCustomDBEditGx*>(this), draw);
  return draw;
}

void TCustomDBEditGx::paintEvent(QPaintEvent* e) {
  QLineEdit::paintEvent(e);
  if (!RequiredMarkShown()) return;
  QPainter p(this);
  QPen pen(Qt::red);
  pen.setStyle(Qt::DotLine);
  p.setPen(pen);
  const int y = height() - 2;
  p.drawLine(2, y, width() - stripWidth_ - 3, y);
}

bool TCustomDBEditGx::TextExceedsArea() const {
  // With a width of 100 and a strip of 17 the area is 79, so text wider than 77 pixels counts as
  // cut off. The lower bound of 1 covers an edit narrower than its strip.
  const int area = std::max(1, width() - stripWidth_ - 4);
  return fontMetrics().horizontalAdvance(text()) > area - 2;
}

bool TCustomDBEditGx::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip && tooltips_) {
    // Cut-off text takes precedence over the ordinary hint. When the text fits, the ordinary hint
    // appears if enabled, otherwise a tip still open is hidden.
    if (TextExceedsArea()) QToolTip::showText(mapToGlobal(QPoint(0, height())), text(), this);
    else if (!TControl::ShowHint()) QToolTip::hideText();
    else return QLineEdit::event(e);
    return true;
  }
  return QLineEdit::event(e);
}

// ---- keys ----

bool TCustomDBEditGx::HolderKeyDown(int qtKey, Qt::KeyboardModifiers mods) {
  if (!holderIf_) return false;
  QKeyEvent probe(QEvent::KeyPress, qtKey, mods);
  int vk = platform::ui::VirtualKey(&probe);
  if (!vk) return false;
  // The key is passed by reference; the holder consumes it by setting it to 0.
  holderIf_->EditorKeyDown(this, vk, platform::ui::ShiftStateOf(mods));
  return vk == 0;
}

void TCustomDBEditGx::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  const Qt::KeyboardModifiers mods = e->modifiers();
  const bool ctrl = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier;
  const QString typed = e->text();
  // Stays null when the key gives no text or more than one UTF-16 unit, so the single-character
  // steps below skip such keys.
  const QChar ch = typed.size() == 1 ? typed[0] : QChar();

  if (holderIf_) {
    if (HolderKeyDown(key, mods)) return;
    if (!ch.isNull()) {
      char16_t c = ch.unicode();
      holderIf_->EditorKeyPress(this, c);
      if (!c) return;
    }
  }

  if (MRUOpen()) {
    switch (key) {
      case Qt::Key_Return:
      case Qt::Key_Enter: CloseMRUList(true); return;
      case Qt::Key_Escape: CloseMRUList(false); return;
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown: {
        // Leaves the switch, not the method: with Alt held the key goes on to the shortcuts and
        // the drop-down below.
        if (alt) break;
        const int step = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1
                       : key == Qt::Key_PageUp ? -mruBox_->RowCount() : mruBox_->RowCount();
        // Keeps a page step inside the list: from row 3 of 5 rows, a step of 7 gives 10, which
        // becomes 4.
        const int row = std::clamp(mruBox_->currentRow() + step, 0, mruBox_->count() - 1);
        mruBox_->setCurrentRow(row);
        return;
      }
      default: break;
    }
  }

  const int vk = platform::ui::VirtualKey(e);
  const int shortcut = ShortCutOf(vk, platform::ui::ShiftStateOf(mods));
  int index = -1;
  TEditButtonGx* button = ButtonForShortCut(shortcut, &index);

  // A button's shortcut wins over the open drop-down, so the key that opened it can still reach
  // its button.
  if (droppedDown_ && !button) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      CloseUp(true);
      return;
    }
    if (key == Qt::Key_Escape) {
      CloseUp(false);
      return;
    }
    if (DropDownKey(key, mods)) return;
  }

  if (button) {
    EnsureButtons();
    if (TEditButtonControlGx* c = ButtonControl(index)) {
      bool autoRepeat = false;
      // A shortcut runs the press and then the click, the same two stages as the mouse.
      c->RaiseOnDown(false, autoRepeat);
      ButtonClicked(c);
    }
    return;
  }
  if (EditKeyDown(key, mods)) return;
  if (ctrl && !alt && key == Qt::Key_A) {
    selectAll();
    return;
  }
  if (key == Qt::Key_Escape) {
    // The first Esc restores the record's text. With nothing to abandon, the key is left for the
    // parent.
    if (isModified() || link_.Modified()) {
      link_.Reload();
      selectAll();
    } else {
      e->ignore();
    }
    return;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    e->ignore();  // never part of the text
    return;
  }
  if (!ch.isNull() && !ctrl && !alt && EditKeyPress(ch)) return;

  // Lets Change() recognise the user's typing. Each return below has to clear it, or later changes
  // from code would pass as typed.
  selfChange_ = true;
  if (IsMasked()) {
    MaskedKey(e);
    selfChange_ = false;
    return;
  }
  const bool paste = e->matches(QKeySequence::Paste), cut = e->matches(QKeySequence::Cut);
  // A character beyond the basic plane comes as one key with both halves.
  const bool printable =
      !ctrl && !alt && (ch.isNull() ? TypesPrintable(typed) : ch.unicode() >= 0x20 && ch.unicode() != 0x7f);
  // Keys outside this set, such as arrows and Home, move the caret without putting the data set
  // into Edit.
  const bool edits = printable || paste || cut || e->matches(QKeySequence::Undo) ||
                     key == Qt::Key_Backspace || key == Qt::Key_Delete ||
                     (key == Qt::Key_Insert && (mods & Qt::ShiftModifier));
  if (edits) {
    if (key == Qt::Key_Backspace && text().isEmpty() && mru_.Active && !droppedDown_) OpenMRUList();
    if (readOnly_ || !link_.StartEdit()) {
      selfChange_ = false;
      return;
    }
    // As in the grid's cells: a key the field cannot hold beeps and stays in sight.
    if (printable && !AcceptsChar(typed.at(0))) GxBeep();
    // The edit has just started, so the read-only flag is lifted here; otherwise QLineEdit would
    // drop the key.
    UpdateWindowReadOnly();
  }
  QLineEdit::keyPressEvent(e);
  selfChange_ = false;
}

bool TCustomDBEditGx::MaskedKey(QKeyEvent* e) {
  const int key = e->key();
  const Qt::KeyboardModifiers mods = e->modifiers();
  const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier;
  if (mods & Qt::AltModifier) return false;
  MaskEditState s = ReadMaskState();
  // Called only by keys that change text, so moving between sections never starts an edit.
  auto canEdit = [&] { return !readOnly_ && link_.StartEdit(); };
  switch (key) {
    case Qt::Key_Left:
      if (ctrl) return false;
      s.Left(shift);
      break;
    case Qt::Key_Right:
      if (ctrl) return false;
      s.Right(shift);
      break;
    case Qt::Key_Home: s.Home(shift); break;
    case Qt::Key_End: s.End(shift); break;
    case Qt::Key_Up:
    // Swallowed, since a single masked line has nowhere to go up or down.
    case Qt::Key_Down: return true;
    case Qt::Key_Delete:
      if (shift || ctrl) return false;
      if (!canEdit()) return true;
      s.Delete();
      break;
    case Qt::Key_Backspace:
      if (!canEdit()) return true;
      s.Backspace();
      break;
    default:
      if (e->matches(QKeySequence::Copy)) {
        QLineEdit::keyPressEvent(e);
        return true;
      }
      if (e->matches(QKeySequence::Paste)) {
        if (!canEdit()) return true;
        s.Paste(QApplication::clipboard()->text());
        break;
      }
      if (e->text().size() != 1 || ctrl || e->text()[0].unicode() < 0x20) return false;
      if (!canEdit()) return true;
      s.InputChar(e->text()[0]);
      break;
  }
  WriteMaskState(s);
  return true;
}

void TCustomDBEditGx::keyReleaseEvent(QKeyEvent* e) {
  if (holderIf_) {
    int vk = platform::ui::VirtualKey(e);
    if (vk) {
      holderIf_->EditorKeyUp(this, vk, platform::ui::ShiftStateOf(e->modifiers()));
      if (!vk) return;
    }
  }
  QLineEdit::keyReleaseEvent(e);
}

int TCustomDBEditGx::DialogCodes() const {
  int codes = platform::ui::dlgWantArrows;
  if (droppedDown_ || MRUOpen()) codes |= platform::ui::dlgWantReturn | platform::ui::dlgWantEscape;
  // The first Esc abandons what the user typed; the edit's own flag says so, since a window may
  // clear it (the find dialog after each search) while the link still holds the typed text.
  if (isModified()) codes |= platform::ui::dlgWantEscape;
  return codes;
}

// ---- focus ----

void TCustomDBEditGx::FocusChanged(bool focused) {
  if (focused_ == focused) return;
  // Must change before the reload, because LoadFromField chooses between edit text and display
  // text by this flag.
  focused_ = focused;
  link_.Reload();
}

// Any focus, also the first one a window gives when it is activated, enters the edit.
void TCustomDBEditGx::focusInEvent(QFocusEvent* e) {
  // Focus coming back from a popup is not a new entry, so the selection and typed text are left
  // alone.
  const bool entering = !focused_ && e->reason() != Qt::PopupFocusReason;
  if (entering) {
    EnterEdit();
    FocusChanged(true);
  }
  QLineEdit::focusInEvent(e);
  // Chinese input composes before the first character arrives: a writable field opens the
  // window at once; the edit itself starts with the composed text.
  if (entering && !readOnly_ && link_.CanModify() && !IsMasked()) setReadOnly(false);
  // After a mouse click the caret belongs where the user clicked, so the text is not selected.
  if (entering && autoSelect_ && e->reason() != Qt::MouseFocusReason) selectAll();
}

void TCustomDBEditGx::inputMethodEvent(QInputMethodEvent* e) {
  // A masked edit shows no composition, which would push its sections aside: what is committed
  // is typed as keys, and what the mask refuses at a key it refuses here.
  if (TypesCommits()) {
    for (QChar ch : e->commitString()) {
      // Key code 0 matches none of the special keys, so the character is handled by its text
      // alone.
      QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      keyPressEvent(&typed);
    }
    e->accept();
    return;
  }
  if (readOnly_ && (!e->commitString().isEmpty() || !e->preeditString().isEmpty())) {
    e->ignore();
    return;
  }
  // The commit starts the edit, never a composition's step (the text stays as it is until the
  // commit); before starting it reads the record again. What the edit refuses as a key the screen
  // has refused in the commit already.
  if (!e->commitString().isEmpty()) {
    if (!link_.StartEdit()) {
      e->ignore();
      return;
    }
    UpdateWindowReadOnly();
    selfChange_ = true;
  }
  QLineEdit::inputMethodEvent(e);
  selfChange_ = false;
}

// Runs before OnExit: the typed text is checked (and a date completed) first.
void TCustomDBEditGx::DoExit() {
  // Lists close without taking their current row, so leaving the edit cannot change the text that
  // is checked next.
  CloseUp(false);
  CloseMRUList(false);
  if (IsMasked()) ValidateEdit();
}

// Runs after OnExit, so its handlers still see the field's old value.
void TCustomDBEditGx::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  // Another program's window came forward: an open drop-down must not stay above it.
  if (e->reason() == Qt::ActiveWindowFocusReason) {
    CloseUp(false);
    CloseMRUList(false);
  }
  // Other focus losses keep focused_ set: nothing is committed, and the return does not count as
  // entering again.
  if (!IsFocusMove(e->reason()) || !focused_) return;
  try {
    // Comes before FocusChanged: that call reloads the text and would discard what was typed, and
    // the mask check in CommitEdit needs focused_ still set.
    link_.UpdateRecord();
  } catch (...) {
    selectAll();
    // Showing the error can run other events that destroy this edit, hence the guarded pointer.
    // focused_ is still true, so taking the focus back does not reload the rejected text.
    QPointer<TCustomDBEditGx> self(this);
    platform::ui::ShowCurrentException();
    if (self) setFocus(Qt::OtherFocusReason);
    return;
  }
  FocusChanged(false);
}

void TCustomDBEditGx::changeEvent(QEvent* e) {
  QLineEdit::changeEvent(e);
  if (e->type() == QEvent::EnabledChange) UpdateButtonStates();
  if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) FlushButtonFaceCache();
}

}  // namespace grid
