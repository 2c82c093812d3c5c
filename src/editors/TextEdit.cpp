/*
 * Keeps a one-line text in an inner line-edit window and puts the editor's rules between the user
 * and that window. Keys, input-method text, focus changes and menu requests arrive at the window,
 * which asks the editor first; characters pass through KeyPress and pastes through PasteText. Each
 * change of the window's text comes back through TextChanged, which applies the letter case and
 * then reports the change. The masked editor overrides the same entry points: it copies the window
 * into a MaskEditState, lets the mask work on the copy and writes the result back.
 */
#include "editors/TextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

#include "platform/ui/Keys.h"

namespace editors {

namespace {

// Names the keys that change the text without passing through KeyPress, so that KeyDown can
// swallow them when the text may not be changed.
bool IsEditingKey(int key, Qt::KeyboardModifiers mods) {
  const bool ctrl = mods & Qt::ControlModifier;
  const bool shift = mods & Qt::ShiftModifier;
  return key == Qt::Key_Backspace || key == Qt::Key_Delete || (shift && key == Qt::Key_Insert) ||
         (ctrl && (key == Qt::Key_V || key == Qt::Key_X));
}

// Ctrl+V and Shift+Insert are told apart from other keys because the editor does the paste itself,
// through PasteText.
bool IsPasteKey(int key, Qt::KeyboardModifiers mods) {
  return ((mods & Qt::ControlModifier) && key == Qt::Key_V) ||
         ((mods & Qt::ShiftModifier) && key == Qt::Key_Insert);
}

// The clipboard may hold no data or no text; both give an empty string, which CanPaste and
// PasteText take as nothing to paste.
QString ClipboardText() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data && data->hasText() ? data->text() : QString();
}

}  // namespace

// ---- TxeTextWindow

TxeTextWindow::TxeTextWindow(TxeInplaceTextEdit* editor) : QLineEdit(editor), editor_(editor) {
  setFrame(false);
  setDragEnabled(false);
  // Dropped text would enter without passing KeyPress or PasteText, so the window takes none.
  setAcceptDrops(false);
}

void TxeTextWindow::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  const auto mods = e->modifiers();
  bool handled = false;
  // The editor sees the key before anything else; only what it does not consume goes on to the
  // paste, Escape and character steps, and the rest to the line edit.
  platform::ui::Guard([&] { handled = editor_->KeyDown(key, mods); });
  if (handled) {
    e->accept();
    return;
  }
  if (IsPasteKey(key, mods)) {
    // The line edit's own paste would insert the clipboard without asking PasteText, which the
    // masked and number editors override.
    platform::ui::Guard([&] { editor_->PasteFromClipboard(); });
    e->accept();
    return;
  }
  if (key == Qt::Key_Escape) {  // the form's Cancel button may want it
    e->ignore();
    return;
  }
  const QString text = e->text();
  // Combinations with Ctrl or Alt are commands, not text, and skip the character filter.
  if (text.size() == 1 && !(mods & (Qt::ControlModifier | Qt::AltModifier)) && text[0].isPrint()) {
    QChar ch = text[0];
    platform::ui::Guard([&] { ch = editor_->KeyPress(ch); });
    if (ch.isNull()) {
      e->accept();
      return;
    }
    // The event still carries the character as typed, so a converted one is inserted directly; an
    // unchanged one takes the line edit's normal way.
    if (ch != text[0]) {
      insert(QString(ch));
      e->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(e);
}

void TxeTextWindow::inputMethodEvent(QInputMethodEvent* e) {
  const QString commit = e->commitString();
  if (commit.isEmpty() || e->replacementLength() != 0) {
    QLineEdit::inputMethodEvent(e);
    return;
  }
  // Text from an input method is filtered like typed characters (a number editor stays a number).
  QInputMethodEvent preedit(e->preeditString(), e->attributes());
  // The event is rebuilt without its committed text, so the line edit updates the composition but
  // inserts nothing. The committed characters then follow one at a time.
  QLineEdit::inputMethodEvent(&preedit);
  for (const QChar typed : commit) {
    QChar ch = typed;
    platform::ui::Guard([&] { ch = editor_->KeyPress(ch); });
    // Null means that nothing is left to insert: the character was refused, or the masked editor
    // has already written it. Where letters are refused and dropped, a commit of "1a2" leaves
    // "12".
    if (!ch.isNull()) insert(QString(ch));
  }
  e->accept();
}

void TxeTextWindow::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  if (editor_->destroying_) return;
  // A click sets the caret where the user pointed, so selecting everything is kept to the other
  // ways of gaining the focus.
  if (editor_->AutoSelect() && e->reason() != Qt::MouseFocusReason) {
    selectAll();
  } else if (!editor_->AutoSelect() && e->reason() == Qt::TabFocusReason) {
    // The line edit selects all by itself when entered with Tab; with AutoSelect off that is
    // undone.
    deselect();
  }
  editor_->FocusEntered();
}

void TxeTextWindow::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  if (editor_->destroying_) return;
  // A popup menu or a switch to another window takes the focus only for a while, so the editor is
  // not told that it is being left.
  if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason) return;
  editor_->FocusLeaving();
}

void TxeTextWindow::contextMenuEvent(QContextMenuEvent* e) {
  if (editor_->HasPopupMenu()) {
    e->ignore();  // the control's or the form's own menu
    return;
  }
  QPoint pos = e->globalPos();
  if (e->reason() == QContextMenuEvent::Keyboard) {
    QRect caret = cursorRect();
    // The caret of a long text may lie at or past the right edge; the menu's corner is held inside
    // the window.
    caret.moveLeft(qMin(caret.left(), width() - 1));
    pos = mapToGlobal(caret.bottomLeft());
  } else if (!rect().contains(e->pos())) {
    return;
  }
  editor_->ContextMenu()->popup(pos);
}

void TxeTextWindow::mousePressEvent(QMouseEvent* e) { QLineEdit::mousePressEvent(e); }

void TxeTextWindow::mouseReleaseEvent(QMouseEvent* e) { QLineEdit::mouseReleaseEvent(e); }

// Ignoring the event passes the wheel on to the parent, so a scrolling form still scrolls.
void TxeTextWindow::wheelEvent(QWheelEvent* e) { e->ignore(); }

// ---- TxeInplaceTextEdit

TxeInplaceTextEdit::TxeInplaceTextEdit(QWidget* parent)
    : TxeInplaceEdit(parent), window_(new TxeTextWindow(this)) {
  SetParentColor(false);
  SetColor(QApplication::palette().color(QPalette::Base));
  // Focus given to the editor lands in the inner window, where the keys are handled.
  setFocusProxy(window_);
  connect(window_, &QLineEdit::textChanged, this, [this] { TextChanged(); });
  connect(window_, &QLineEdit::selectionChanged, this, [this] {
    if (OnSelectionChange) platform::ui::Guard([this] { OnSelectionChange(this); });
  });
  ApplyColors();
  RecalcFrame();
}

TxeInplaceTextEdit::~TxeInplaceTextEdit() {
  // The window may still hold the focus; nothing of the editor runs while it goes.
  destroying_ = true;
  window_->disconnect(this);
  // Deleted here rather than by the parent's destructor, because the window's focus handlers still
  // read destroying_, which must exist until the window is gone.
  delete window_;
}

QString TxeInplaceTextEdit::Text() const { return window_->text(); }

void TxeInplaceTextEdit::SetText(const QString& text) {
  // The line edit's setText drops the undo history, moves the caret to the end and clears the
  // modified flag, so an equal text is not set again.
  if (text == window_->text()) return;
  window_->setText(text);
  update();
}

bool TxeInplaceTextEdit::Modified() const { return window_->isModified(); }

void TxeInplaceTextEdit::SetModified(bool on) { window_->setModified(on); }

void TxeInplaceTextEdit::ClearText() {
  window_->clear();
  update();
}

void TxeInplaceTextEdit::TextChanged() {
  // ApplyCharCase sets the window's text and so re-enters this method. The inner call is ignored
  // and the outer one reports once: "ab" pasted into an upper-case editor gives a single Change,
  // with "AB" in place.
  if (caseChanging_) return;
  ApplyCharCase();
  if (!assigning_) Change();
  update();
}

void TxeInplaceTextEdit::SetCharCase(TEditCharCase c) {
  if (c == charCase_) return;
  charCase_ = c;
  // Text already present is converted at once, but no Change is reported, as TextChanged returns
  // early during the conversion.
  ApplyCharCase();
}

void TxeInplaceTextEdit::ApplyCharCase() {
  if (charCase_ == ecNormal) return;
  const QString text = window_->text();
  const QString converted = charCase_ == ecUpperCase ? text.toUpper() : text.toLower();
  if (converted == text) return;
  caseChanging_ = true;
  // Setting the text loses the caret, the selection and the modified flag, so all of them are read
  // first and put back afterwards.
  const int cursor = window_->cursorPosition();
  const int selStart = window_->selectionStart();
  const int selLength = window_->selectionLength();
  const bool modified = window_->isModified();
  window_->setText(converted);
  window_->setModified(modified);
  if (selStart >= 0 && selLength > 0) {
    // Keep the caret at the end it was on.
    if (cursor == selStart) {
      // A negative length leaves the caret at the left end. With positions 1 and 2 selected and
      // the caret at 1, setSelection(3, -2) restores exactly that.
      window_->setSelection(selStart + selLength, -selLength);
    } else {
      window_->setSelection(selStart, selLength);
    }
  } else {
    window_->setCursorPosition(cursor);
  }
  caseChanging_ = false;
}

void TxeInplaceTextEdit::SetMaxLength(int n) {
  if (n < 0) n = 0;
  // Mark it set explicitly.
  maxLength_ = n;
  // Zero or less means no limit of the editor's own, which gives the window the line edit's
  // default of 32767. A smaller limit cuts text that is already longer.
  window_->setMaxLength(n == 0 ? 32767 : n);
}

void TxeInplaceTextEdit::SetPasswordChar(QChar ch) {
  if (ch == passwordChar_) return;
  passwordChar_ = ch;
  // The echo mode hides the text behind the style's own sign; the character given here is the one
  // DrawContent paints.
  window_->setEchoMode(ch.isNull() ? QLineEdit::Normal : QLineEdit::Password);
  update();
}

int TxeInplaceTextEdit::SelStart() const {
  // Without a selection selectionStart is -1, so the caret position stands in for it.
  return window_->hasSelectedText() ? window_->selectionStart() : window_->cursorPosition();
}

int TxeInplaceTextEdit::SelLength() const { return window_->selectionLength(); }

// Moving the caret drops the selection, so the start is set before the length: SetSelStart(2),
// then SetSelLength(3), selects positions 2 to 4.
void TxeInplaceTextEdit::SetSelStart(int n) { window_->setCursorPosition(n); }

void TxeInplaceTextEdit::SetSelLength(int n) { window_->setSelection(SelStart(), n); }

// Asks only CanEdit, as it merely reports a state; CanModify is asked by the methods that are
// about to change the text.
bool TxeInplaceTextEdit::CanPaste() const { return CanEdit() && !ClipboardText().isEmpty(); }

void TxeInplaceTextEdit::CutToClipboard() {
  if (CanModify()) window_->cut();
}

void TxeInplaceTextEdit::CopyToClipboard() { window_->copy(); }

void TxeInplaceTextEdit::PasteFromClipboard() {
  // PasteText does not ask this itself, so the check here covers both the paste keys and the menu.
  if (!CanModify()) return;
  PasteText(ClipboardText());
}

void TxeInplaceTextEdit::PasteText(const QString& text) {
  if (text.isEmpty()) return;
  window_->insert(text);
  window_->setModified(true);
}

void TxeInplaceTextEdit::ClearSelection() {
  // With nothing selected del would remove the character after the caret, hence the test.
  if (CanModify() && window_->hasSelectedText()) window_->del();
}

// Builds the menu on the first call and keeps it, owned by the editor; the enabled states are
// worked out anew on each call.
QMenu* TxeInplaceTextEdit::ContextMenu() {
  if (!menu_) {
    menu_ = new QMenu(this);
    struct Item {
      const char* caption;
      int tag;
    };
    // The order matters: the enabling code below finds the items by index, and the separators
    // count, at 2 and 7.
    const Item items[] = {{"&Undo", -1},   {"&Redo", -2},   {"-", 0x7FFFFFFF},
                          {"Cu&t", -3},    {"&Copy", -4},   {"&Paste", -5},
                          {"&Delete", -6}, {"-", 0x7FFFFFFF}, {"Select &All", -7}};
    for (const Item& item : items) {
      QAction* action = QString(item.caption) == "-" ? menu_->addSeparator()
                                                     : menu_->addAction(QString::fromLatin1(item.caption));
      action->setData(item.tag);
      if (item.tag == 0x7FFFFFFF) continue;
      const int tag = item.tag;
      connect(action, &QAction::triggered, this, [this, tag] {
        platform::ui::Guard([this, tag] {
          switch (tag) {
            case -1: Undo(); break;
            case -2: Redo(); break;
            case -3: CutToClipboard(); break;
            case -4: CopyToClipboard(); break;
            case -5: PasteFromClipboard(); break;
            case -6: ClearSelection(); break;
            case -7: SelectAll(); break;
          }
        });
      });
    }
  }
  const auto actions = menu_->actions();
  const bool selection = SelLength() > 0;
  // Text behind a password character may be deleted or pasted over, but not cut or copied out.
  const bool plain = passwordChar_.isNull();
  actions[0]->setEnabled(CanUndo());
  actions[1]->setEnabled(CanRedo());
  actions[3]->setEnabled(selection && CanEdit() && plain);
  actions[4]->setEnabled(selection && plain);
  actions[5]->setEnabled(CanPaste());
  actions[6]->setEnabled(selection && CanEdit());
  // Off when all is selected already, and also for an empty text, where both lengths are 0.
  actions[8]->setEnabled(SelLength() != GetTextLength());
  return menu_;
}

bool TxeInplaceTextEdit::HasPopupMenu() const {
  // Looks from the editor up through its parents; one control with a menu of its own is enough to
  // suppress the built-in one.
  for (QWidget* w = const_cast<TxeInplaceTextEdit*>(this); w; w = w->parentWidget()) {
    if (platform::ui::TControl* c = platform::ui::AsControl(w); c && c->PopupMenu()) return true;
  }
  return false;
}

bool TxeInplaceTextEdit::KeyDown(int key, Qt::KeyboardModifiers mods) {
  if (key == Qt::Key_Escape) {
    CancelEditing();
    return false;  // the key goes on
  }
  // CanModify is asked only for editing keys, so moving the caret or copying never triggers it.
  if (IsEditingKey(key, mods) && (!CanEdit() || !CanModify())) return true;
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ValidatesOnEnter()) {
    ValidateEdit();
    return false;
  }
  return false;
}

QChar TxeInplaceTextEdit::KeyPress(QChar ch) {
  // Control characters are not checked. An editor that keeps refused characters only beeps and
  // goes on, so the character still enters the text.
  if (ch.unicode() > 31 && !IsValidChar(ch)) {
    EditorBeep();
    if (!KeepsRefusedChars()) return {};
  }
  if (!CanModify()) return {};
  if (charCase_ == ecUpperCase) return ch.toUpper();
  if (charCase_ == ecLowerCase) return ch.toLower();
  return ch;
}

void TxeInplaceTextEdit::TextSettingsChanged() {
  Qt::Alignment a = Qt::AlignLeft;
  if (Alignment() == platform::ui::taRightJustify) a = Qt::AlignRight;
  if (Alignment() == platform::ui::taCenter) a = Qt::AlignHCenter;
  window_->setAlignment(a | Qt::AlignVCenter);
  // Read-only follows CanEdit, so the line edit itself also turns away typing when editing is not
  // allowed.
  window_->setReadOnly(!CanEdit());
}

void TxeInplaceTextEdit::ApplyColors() {
  // Colours set on the window no longer follow the editor's palette, so they are copied again
  // after each style or font change.
  QPalette pal = window_->palette();
  pal.setColor(QPalette::Base, Color());
  pal.setColor(QPalette::Window, Color());
  pal.setColor(QPalette::Text, palette().color(QPalette::Text));
  window_->setPalette(pal);
  window_->setFont(font());
}

void TxeInplaceTextEdit::StyleChanged() {
  ApplyColors();
  window_->setVisible(isEnabled());
  TxeInplaceEdit::StyleChanged();
}

void TxeInplaceTextEdit::changeEvent(QEvent* e) {
  TxeInplaceEdit::changeEvent(e);
  if (e->type() == QEvent::FontChange) ApplyColors();
}

void TxeInplaceTextEdit::DrawContent(QPainter& p, const XRect& r, const TxeEditViewData& vd) {
  QString text = vd.Value;
  // The value comes from the view data rather than from the window, so letter case and password
  // hiding are applied to it here; "abc" with "*" is painted as "***".
  if (charCase_ == ecUpperCase) text = text.toUpper();
  if (charCase_ == ecLowerCase) text = text.toLower();
  if (!text.isEmpty() && !passwordChar_.isNull()) text = QString(text.size(), passwordChar_);
  XRect textRect = r.adjusted(1, 1, -1, -1);
  int flags = dtVCenter;
  if (vd.Alignment == platform::ui::taRightJustify) {
    flags |= dtRight;
    textRect.right -= 1;
  } else if (vd.Alignment == platform::ui::taCenter) {
    flags |= dtCenter;
  }
  if (vd.Transparent) flags |= dtNoFill;
  if (!vd.Transparent) p.fillRect(r.toQRect(), vd.BkColor);
  DrawEditText(&p, text, nullptr, vd.TextColor, vd.BkColor, vd.Font, QBrush(vd.BkColor), flags,
               textRect, r);
}

// ---- TxeInplaceMaskEdit

TxeInplaceMaskEdit::TxeInplaceMaskEdit(QWidget* parent) : TxeInplaceTextEdit(parent) {}

void TxeInplaceMaskEdit::SetEditMask(const QString& mask) {
  if (mask == mask_.Mask()) return;
  // The old mask must strip its own literals before it is replaced; the bare text is then laid out
  // by the new one.
  const QString bare = mask_.UnformatText(Window()->text());
  mask_ = editors::EditMask(mask);
  MaskEditState s(mask_);
  s.windowText = mask_.FormatMaskText(bare, mask_.Blank());
  if (s.windowText != Window()->text()) Window()->setText(s.windowText);
  SetMaxLength(0);
  if (IsMasked() && mask_.MaxChars() > 0) SetMaxLength(mask_.MaxChars());
}

// The state is a snapshot: nothing done to it shows in the window until WriteState.
MaskEditState TxeInplaceMaskEdit::ReadState() const {
  MaskEditState s(mask_);
  s.windowText = Window()->text();
  s.selStart = SelStart();
  s.selLength = SelLength();
  s.modified = Modified();
  return s;
}

void TxeInplaceMaskEdit::WriteState(const MaskEditState& s) {
  // The text goes first, because setting it resets the caret and the modified flag written below.
  if (s.windowText != Window()->text()) Window()->setText(s.windowText);
  // The caret ends at the left of the selection: start 2 and length 1 give setSelection(3, -1). A
  // zero length selects nothing, so the caret is then placed by itself.
  Window()->setSelection(s.selStart + s.selLength, -s.selLength);
  if (s.selLength == 0) Window()->setCursorPosition(s.selStart);
  SetModified(s.modified);
  for (int i = 0; i < s.beeps; ++i) EditorBeep();
}

QString TxeInplaceMaskEdit::Text() const {
  return IsMasked() ? ReadState().Text() : TxeInplaceTextEdit::Text();
}

void TxeInplaceMaskEdit::SetText(const QString& text) {
  if (!IsMasked()) {
    TxeInplaceTextEdit::SetText(text);
    return;
  }
  MaskEditState s = ReadState();
  s.SetText(text);
  // Only the text is written back. Where it differs, the window's setText also clears the modified
  // flag, so an assigned text does not count as the user's edit.
  if (s.windowText != Window()->text()) Window()->setText(s.windowText);
}

QString TxeInplaceMaskEdit::DisplayText() const {
  return IsMasked() ? ReadState().DisplayText() : Text();
}

void TxeInplaceMaskEdit::ValidateEdit() {
  // Only a text the user has changed is checked, so an incomplete value that was merely assigned
  // does not hold the user in the editor.
  if (IsMasked() && Modified()) {
    MaskEditState s = ReadState();
    // Zero or more reports a failure. The state is written back before the throw, and the
    // inherited validation is not reached.
    if (s.Validate() >= 0) {
      WriteState(s);
      EditorBeep();
      if (isVisible()) Window()->setFocus();
      throw EDBEditError(QString::fromLatin1(kMaskInvalidInputText));
    }
  }
  TxeInplaceTextEdit::ValidateEdit();
}

bool TxeInplaceMaskEdit::KeyDown(int key, Qt::KeyboardModifiers mods) {
  // The inherited handling comes first: it cancels on Escape and swallows editing keys when the
  // text may not change.
  if (TxeInplaceTextEdit::KeyDown(key, mods)) return true;
  if (!IsMasked() || (mods & Qt::AltModifier)) return false;
  const bool shift = mods & Qt::ShiftModifier;
  const bool ctrl = mods & Qt::ControlModifier;
  MaskEditState s = ReadState();
  switch (key) {
    case Qt::Key_Left:
      if (ctrl) return false;
      s.Left(shift);
      break;
    case Qt::Key_Right:
      if (ctrl) return false;
      s.Right(shift);
      break;
    case Qt::Key_Up:
    case Qt::Key_Down:
      // Consumed without effect, so the line edit does not see them.
      return true;
    case Qt::Key_Home:
      s.Home(shift);
      break;
    case Qt::Key_End:
      s.End(shift);
      break;
    case Qt::Key_Delete:
      if (shift || ctrl) return false;
      if (!CanModify()) return true;
      s.Delete();
      break;
    case Qt::Key_Backspace:
      if (!CanModify()) return true;
      s.Backspace();
      break;
    case Qt::Key_A:
      if (!ctrl) return false;
      s.SelectAll();
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter validates here whatever ValidatesOnEnter says and is consumed; a failed check leaves
      // by exception.
      ValidateEdit();
      return true;
    default:
      return false;
  }
  WriteState(s);
  return true;
}

QChar TxeInplaceMaskEdit::KeyPress(QChar ch) {
  if (!IsMasked()) return TxeInplaceTextEdit::KeyPress(ch);
  // IsValidChar is not asked for a masked text, as the mask decides which characters fit.
  if (!CanModify() || !CanEdit()) return {};
  MaskEditState s = ReadState();
  s.InputChar(ch);
  WriteState(s);
  return {};  // handled here
}

void TxeInplaceMaskEdit::PasteText(const QString& text) {
  if (!IsMasked()) {
    TxeInplaceTextEdit::PasteText(text);
    return;
  }
  MaskEditState s = ReadState();
  const int gap = s.Paste(text);
  // Written back before the result is tested, so the window already shows the state after the
  // paste when the error is raised.
  WriteState(s);
  if (gap >= 0) {
    EditorBeep();
    throw EDBEditError(QString::fromLatin1(kMaskInvalidInputText));
  }
}

}  // namespace editors
