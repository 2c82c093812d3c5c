#pragma once
// Virtual key codes as the window handlers compare them (Key == VK_RETURN, Key == VK_F5), and
// the translation from Qt's key events.
#include <QClipboard>
#include <QKeyCombination>
#include <QKeySequence>

#include "platform/ui/Control.h"

class QInputMethodEvent;
class QKeyEvent;
class QWidget;

namespace platform::ui {

enum : int {
  VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
  VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
  VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
  VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
  VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9,
  VK_F10, VK_F11, VK_F12,
};
// Letters and digits are their upper-case ASCII codes ('A', '0').

// The virtual key of a Qt key event (0 when it has none).
int VirtualKey(const QKeyEvent* event);
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers ModifiersOf(TShiftState shift);
// Virtual key and shift state as a key sequence (menu shortcuts), and back.
QKeySequence ShortCut(int key, TShiftState shift);
int KeyOf(const QKeySequence& shortcut, TShiftState* shift = nullptr);

// The text box a focused control types into: a line edit or text editor itself, or the line edit
// of an editable combo box or a spin box (these keep the focus themselves). Null for others.
QWidget* TextBoxOf(QWidget* focused);
bool TextBoxReadOnly(QWidget* box);
// The edit keys a text box acts on itself, on every platform's key scheme: select all, copy, cut,
// paste, undo, redo (Ctrl+Y and Ctrl+Shift+Z), Delete and Backspace.
bool IsTextEditKey(int key, TShiftState shift);
// Ctrl+Y or Ctrl+Shift+Z.
bool IsRedoKey(int key, TShiftState shift);
// Takes back the last undo of the text box (nothing when it is read-only).
void RedoText(QWidget* box);
// The clipboard (or X's selection) holds nothing to paste: no data, or data without a format, as
// under X while no program owns it.
bool ClipboardEmpty(QClipboard::Mode mode = QClipboard::Clipboard);
// A paste key for a text box while there is nothing to paste; such a key does nothing (a line
// edit would delete its selected text, a memo read the first format of an empty list).
bool PastesNothing(QWidget* box, const QKeyEvent* event);
// What of `typed` a line edit takes at its length limit without cutting a character beyond the
// basic plane in half (the edit itself would keep the first half of the pair): `typed` itself
// where no pair is cut.
QString WholeCharactersThatFit(QWidget* box, const QString& typed);

// An input-method event that ends a composition without a commit (Esc, the last letter erased).
bool WithdrawnComposition(const QInputMethodEvent* event);

// How a composition that opens an editor moves the focus there. The platform's input method
// commits, and so starts over, the composition at every other focus change: the letters typed
// so far would be lost.
inline constexpr Qt::FocusReason kComposingFocus = Qt::PopupFocusReason;

// A text box that refuses some characters typed as keys (a number cell refuses letters) says
// which, and the screen refuses a commit holding one as the box refuses the key.
class TRefusesCharacters {
 public:
  virtual bool AcceptsCharacter(QChar c) const = 0;

 protected:
  ~TRefusesCharacters() = default;
};

}  // namespace platform::ui
