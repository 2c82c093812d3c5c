#pragma once
// Input as an X server delivers it: the XTest extension makes the server itself send the press,
// the release and the key, so they reach the program through the window they hit (a pop-up's
// own window, the input method's key filter) exactly as a user's do. Only under xcb (the tests
// labelled x11); elsewhere Available() is false and the calls do nothing.
#include <QPoint>
#include <QRect>
#include <QString>
#include <Qt>

class QWindow;

namespace testing_support::xinput {

// True on the xcb platform with an X server that has the XTest extension.
bool Available();

// Pointer moves and buttons, at global (screen) coordinates.
void MoveTo(QPoint global);
void Press(Qt::MouseButton button = Qt::LeftButton);
void Release(Qt::MouseButton button = Qt::LeftButton);
void Click(QPoint global, Qt::MouseButton button = Qt::LeftButton);
// The wheel turned at `global` by `notches` (positive: away from the user, up), one notch at a
// time as a mouse sends it.
void Wheel(QPoint global, int notches);

// A key by its X keysym name ("Return", "Escape", "space", "a", "F2"), pressed and released,
// with Control, Shift or Alt held around it when given.
void Tap(const char* keysymName, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Each character of a plain ASCII text as its key (letters, digits, space).
void Type(const QString& ascii);

// What a window manager sends when the close button on a window's frame is clicked (no
// manager runs here to draw one): the window is asked to close, through the server.
void AskToClose(unsigned long id);

// Where the X server shows the top-level window `id` on the screen (root coordinates, its own
// area; no manager frames it here); an empty rectangle while it is not mapped or off xcb.
QRect ServerGeometry(unsigned long id);

// Whether the top-level window `id` asks the desktop to keep it above the normal windows (the
// state a window manager stacks it by; none runs here to act on it); false off xcb.
bool AsksToStayAbove(unsigned long id);

// The window the X server sends the keys to (0 off xcb).
unsigned long FocusedWindow();

// Asks for the keys for the top-level `window` until the X server has given it the focus and the
// program has heard so (its focus window is `window`): the toolkit's own word comes and goes with
// the server's focus events, and a request the server drops (the window not yet mapped) is asked
// again. False when that does not come within `timeoutMs`; true at once off xcb.
bool AwaitFocus(QWindow* window, int timeoutMs = 5000);

// Waits until the program has read every event the server sent it so far and handed it to its
// windows: a message sent through the server to `window` (one of the program's) comes back behind
// them. False when it does not come within 5 s; true at once off xcb.
bool ReadUpTo(unsigned long window);

// Waits until the X server has handled every request sent so far (not until the program has
// read the events: wait for what they do, ASSERT_TRUE(QTest::qWaitFor(...)); a QTRY_* macro
// that gives up inside a gtest test returns without failing it).
void Sync();

}  // namespace testing_support::xinput
