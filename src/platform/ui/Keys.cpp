/*
 * Translates keys between Qt and virtual key codes and tells what a key press means to a text box.
 * VirtualKey and ShiftStateOf turn an event into the pair that IsRedoKey and IsTextEditKey test,
 * while ShortCut and KeyOf carry such a pair into a key sequence and back. TextBoxOf finds the box
 * behind the focused control, and its result, null included, can go straight to the functions that
 * take a box.
 */
#include "platform/ui/Keys.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "platform/text/Strings.h"

namespace platform::ui {

// Letters, digits and F keys are contiguous in both sets, so an offset is enough: Key_C is 2 past
// Key_A and gives 'A' + 2 = 'C'.
int VirtualKey(const QKeyEvent* event) {
  const int k = event->key();
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
  if (k >= Qt::Key_0 && k <= Qt::Key_9) {
    // Keypad digits have codes of their own: Key_5 gives 0x60 + 5 = 0x65 with the keypad modifier
    // and '5' (0x35) without.
    if (event->modifiers() & Qt::KeypadModifier) return VK_NUMPAD0 + (k - Qt::Key_0);
    return '0' + (k - Qt::Key_0);
  }
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return VK_F1 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Asterisk: return (event->modifiers() & Qt::KeypadModifier) ? VK_MULTIPLY : 0;
    // The bare hex codes from here to the comma have no case in QtKeyOf, so ShortCut makes an
    // empty sequence of them.
    case Qt::Key_Plus: return (event->modifiers() & Qt::KeypadModifier) ? VK_ADD : 0xBB;
    case Qt::Key_Minus: return (event->modifiers() & Qt::KeypadModifier) ? VK_SUBTRACT : 0xBD;
    case Qt::Key_Period: return (event->modifiers() & Qt::KeypadModifier) ? VK_DECIMAL : 0xBE;
    case Qt::Key_Slash: return (event->modifiers() & Qt::KeypadModifier) ? VK_DIVIDE : 0xBF;
    case Qt::Key_Comma: return 0xBC;
    default: return 0;
  }
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers) {
  TShiftState s = 0;
  if (modifiers & Qt::ShiftModifier) s |= ssShift;
  if (modifiers & Qt::AltModifier) s |= ssAlt;
  if (modifiers & Qt::ControlModifier) s |= ssCtrl;
  return s;
}

Qt::KeyboardModifiers ModifiersOf(TShiftState shift) {
  Qt::KeyboardModifiers m;
  if (shift & ssShift) m |= Qt::ShiftModifier;
  if (shift & ssAlt) m |= Qt::AltModifier;
  if (shift & ssCtrl) m |= Qt::ControlModifier;
  return m;
}

namespace {
// Letters must be upper-case: 'p' is 0x70, the value of VK_F1, and would come back as Key_F1.
int QtKeyOf(int vk) {
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
  if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + (vk - VK_F1);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return Qt::Key_0 + (vk - VK_NUMPAD0);
  switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_MULTIPLY: return Qt::Key_Asterisk;
    case VK_ADD: return Qt::Key_Plus;
    case VK_SUBTRACT: return Qt::Key_Minus;
    case VK_DECIMAL: return Qt::Key_Period;
    case VK_DIVIDE: return Qt::Key_Slash;
    default: return 0;
  }
}
}  // namespace

QKeySequence ShortCut(int key, TShiftState shift) {
  const int qk = QtKeyOf(key);
  if (!qk) return {};
  return QKeySequence(QKeyCombination(ModifiersOf(shift), Qt::Key(qk)));
}

// Reads only the first combination of the sequence; *shift stays untouched when the sequence is
// empty.
int KeyOf(const QKeySequence& shortcut, TShiftState* shift) {
  if (shortcut.isEmpty()) return 0;
  const QKeyCombination c = shortcut[0];
  if (shift) *shift = ShiftStateOf(c.keyboardModifiers());
  // The event carries no modifiers, so keypad keys don't survive the round trip: VK_NUMPAD0 + 5
  // comes back as '5', VK_ADD as 0xBB and VK_MULTIPLY as 0.
  QKeyEvent e(QEvent::KeyPress, c.key(), Qt::NoModifier);
  return VirtualKey(&e);
}

QWidget* TextBoxOf(QWidget* focused) {
  if (!focused) return nullptr;
  if (qobject_cast<QLineEdit*>(focused) || qobject_cast<QTextEdit*>(focused) ||
      qobject_cast<QPlainTextEdit*>(focused))
    return focused;
  if (auto* combo = qobject_cast<QComboBox*>(focused)) return combo->isEditable() ? combo->lineEdit() : nullptr;
  // QAbstractSpinBox::lineEdit() is protected, so the edit is looked up as a child.
  if (qobject_cast<QAbstractSpinBox*>(focused)) return focused->findChild<QLineEdit*>();
  return nullptr;
}

bool TextBoxReadOnly(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) {
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(line->parentWidget()); spin && spin->isReadOnly()) return true;
    return line->isReadOnly();
  }
  if (auto* text = qobject_cast<QTextEdit*>(box)) return text->isReadOnly();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return plain->isReadOnly();
  // Null and other widgets count as read-only, which makes RedoText do nothing for them.
  return true;
}

// The three modifiers must match exactly: Ctrl+Alt+Y is no redo, while other bits in shift are
// ignored.
bool IsRedoKey(int key, TShiftState shift) {
  const TShiftState mods = shift & (ssCtrl | ssShift | ssAlt);
  return (key == 'Y' && mods == ssCtrl) || (key == 'Z' && mods == (ssCtrl | ssShift));
}

bool IsTextEditKey(int key, TShiftState shift) {
  const TShiftState mods = shift & (ssCtrl | ssShift | ssAlt);
  if (mods == ssCtrl && (key == 'A' || key == 'C' || key == 'X' || key == 'V' || key == 'Z' || key == 'Y' ||
                         key == VK_INSERT))
    return true;
  if (mods == ssShift && (key == VK_DELETE || key == VK_INSERT)) return true;
  if (mods == 0 && (key == VK_DELETE || key == VK_BACK)) return true;
  return IsRedoKey(key, shift);
}

void RedoText(QWidget* box) {
  if (TextBoxReadOnly(box)) return;
  if (auto* line = qobject_cast<QLineEdit*>(box)) line->redo();
  else if (auto* text = qobject_cast<QTextEdit*>(box)) text->redo();
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) plain->redo();
}

bool ClipboardEmpty(QClipboard::Mode mode) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
  return !data || data->formats().isEmpty();
}

bool PastesNothing(QWidget* box, const QKeyEvent* event) {
  if (!box || !event->matches(QKeySequence::Paste)) return false;
  // Ctrl+Shift+Insert pastes X's selection where there is one, as the memo itself decides.
  const bool selection = event->key() == Qt::Key_Insert &&
                         event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                         QGuiApplication::clipboard()->supportsSelection();
  return ClipboardEmpty(selection ? QClipboard::Selection : QClipboard::Clipboard);
}

QString WholeCharactersThatFit(QWidget* box, const QString& typed) {
  auto* edit = qobject_cast<QLineEdit*>(box);
  if (!edit || !edit->inputMask().isEmpty()) return typed;
  // Typing replaces the selection, so its length counts as free: with limit 10, 9 units of text
  // and 2 of them selected, room is 3. Lengths are UTF-16 units, and a character beyond the basic
  // plane takes two.
  const qsizetype room = edit->maxLength() - (edit->text().size() - edit->selectedText().size());
  // When nothing fits or everything does, no pair can be cut at the limit, so the text goes back
  // as it is.
  if (room <= 0 || room >= typed.size()) return typed;
  const QString whole = platform::text::LeftWhole(typed, room);
  // A result shorter than room means a pair straddled the limit: with room 3, two letters and a
  // pair (4 units) leave the two letters. Four plain letters fill the room, so typed goes back
  // whole and the edit cuts it.
  return whole.size() < room ? whole : typed;
}

// A replacement length makes the event change text already in the box, so it is not a mere
// withdrawal.
bool WithdrawnComposition(const QInputMethodEvent* event) {
  return event->commitString().isEmpty() && event->preeditString().isEmpty() && event->replacementLength() == 0;
}

}  // namespace platform::ui
