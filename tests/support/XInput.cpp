/*
 * Plays the user from a second X connection: pointer, button and key calls become XTest events,
 * the queries read window state back from the server, and AskToClose and ReadUpTo send client
 * messages. It all hangs on display(), which is null off xcb; input then does nothing and the
 * waits report success. Xlib buffers requests, so the public input calls flush or sync before they
 * return. The server having handled input does not mean the program has read it: AwaitFocus and
 * ReadUpTo run the Qt event loop to close that gap.
 */
#include "support/XInput.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <cstdlib>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace testing_support::xinput {
namespace {

// A connection of the test's own: the program's toolkit keeps its own, and the server delivers
// to the program whatever connection made the fake input.
Display* display() {
  // The lambda runs once and its result is kept, a null one included, so the first call must come
  // after the QGuiApplication exists or the platform name is not yet known.
  static Display* d = [] {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return static_cast<Display*>(nullptr);
    Display* opened = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (opened && !XTestQueryExtension(opened, &event, &error, &major, &minor)) {
      XCloseDisplay(opened);
      opened = nullptr;
    }
    return opened;
  }();
  return d;
}

// X numbers the buttons 1 left, 2 middle, 3 right; a button not listed here counts as left.
unsigned int xButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::RightButton: return 3;
    case Qt::MiddleButton: return 2;
    default: return 1;
  }
}

// Leaves the event in Xlib's buffer, and Tap's closing Sync sends it. A keycode names a physical
// key without its shift level, so a caller who wants a capital must hold Shift itself.
void key(KeySym sym, bool down) {
  Display* d = display();
  if (!d || sym == NoSymbol) return;
  const KeyCode code = XKeysymToKeycode(d, sym);
  if (code == 0) return;
  XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
}

}  // namespace

bool Available() { return display() != nullptr; }

QRect ServerGeometry(unsigned long id) {
  Display* d = display();
  XWindowAttributes attributes;
  // IsViewable also requires the window's ancestors to be mapped, not only the window.
  if (!d || !id || !XGetWindowAttributes(d, Window(id), &attributes) || attributes.map_state != IsViewable) return {};
  int x = 0, y = 0;
  Window child = 0;
  // The attributes' own x and y are relative to the parent, so the window's origin is translated
  // to root coordinates instead.
  XTranslateCoordinates(d, Window(id), DefaultRootWindow(d), 0, 0, &x, &y, &child);
  return QRect(x, y, attributes.width, attributes.height);
}

bool AsksToStayAbove(unsigned long id) {
  Display* d = display();
  if (!d || !id) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so up to 64 atoms are read. A missing property still returns
  // Success, which is why the data needs its own test.
  if (XGetWindowProperty(d, Window(id), XInternAtom(d, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type,
                         &format, &count, &after, &data) != Success || !data)
    return false;
  const Atom above = XInternAtom(d, "_NET_WM_STATE_ABOVE", False);
  bool asks = false;
  // Xlib hands back format 32 items as C longs, 8 bytes apart on 64-bit Linux, so they must be
  // read as Atom and not as 32-bit integers.
  for (unsigned long i = 0; i < count && format == 32; ++i) asks = asks || reinterpret_cast<Atom*>(data)[i] == above;
  XFree(data);
  return asks;
}

void AskToClose(unsigned long id) {
  Display* d = display();
  if (!d || !id) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = Window(id);
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  // This is a request under the WM_PROTOCOLS convention: the window is not destroyed here, and the
  // program decides what to do with it.
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, Window(id), False, NoEventMask, &e);
  Sync();
}

void MoveTo(QPoint global) {
  if (Display* d = display()) {
    // Screen -1 stands for the screen the pointer is already on.
    XTestFakeMotionEvent(d, -1, global.x(), global.y(), CurrentTime);
    XFlush(d);
  }
}

void Press(Qt::MouseButton button) {
  if (Display* d = display()) {
    XTestFakeButtonEvent(d, xButton(button), True, CurrentTime);
    XFlush(d);
  }
}

void Release(Qt::MouseButton button) {
  if (Display* d = display()) {
    XTestFakeButtonEvent(d, xButton(button), False, CurrentTime);
    XFlush(d);
  }
}

void Click(QPoint global, Qt::MouseButton button) {
  MoveTo(global);
  Press(button);
  Release(button);
  Sync();
}

void Wheel(QPoint global, int notches) {
  MoveTo(global);
  Display* d = display();
  if (!d) return;
  // The server's buttons 4 and 5 are the wheel's notches up and down.
  const unsigned int button = notches > 0 ? 4 : 5;
  // A notch is a full press and release: -3 sends three pairs of button 5, and 0 sends none.
  for (int i = 0; i < std::abs(notches); ++i) {
    XTestFakeButtonEvent(d, button, True, CurrentTime);
    XTestFakeButtonEvent(d, button, False, CurrentTime);
  }
  XFlush(d);
  Sync();
}

void Tap(const char* keysymName, Qt::KeyboardModifiers modifiers) {
  Display* d = display();
  if (!d) return;
  const KeySym sym = XStringToKeysym(keysymName);
  // Modifiers go down before the key and come up after it in reverse order, so the server itself
  // reports them as held and none stays down for the next Tap.
  if (modifiers & Qt::ControlModifier) key(XK_Control_L, true);
  if (modifiers & Qt::ShiftModifier) key(XK_Shift_L, true);
  if (modifiers & Qt::AltModifier) key(XK_Alt_L, true);
  key(sym, true);
  key(sym, false);
  if (modifiers & Qt::AltModifier) key(XK_Alt_L, false);
  if (modifiers & Qt::ShiftModifier) key(XK_Shift_L, false);
  if (modifiers & Qt::ControlModifier) key(XK_Control_L, false);
  Sync();
}

void Type(const QString& ascii) {
  for (const QChar c : ascii) {
    if (c == QLatin1Char(' ')) {
      Tap("space");
    } else if (c.isUpper()) {
      // A letter or digit is its own keysym name, so "A" becomes Tap("a") with Shift. Punctuation
      // has word names, such as "period", so the bare character finds no keysym.
      const QByteArray lower = QString(c.toLower()).toLatin1();
      Tap(lower.constData(), Qt::ShiftModifier);
    } else {
      const QByteArray name = QString(c).toLatin1();
      Tap(name.constData());
    }
  }
}

unsigned long FocusedWindow() {
  Display* d = display();
  if (!d) return 0;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  return focus;
}

bool AwaitFocus(QWindow* window, int timeoutMs) {
  if (!display()) return true;
  if (!window) return false;
  // Both sides must agree: first the server's focus, asked for again on each poll, then Qt's view
  // of it, which follows once the focus event is read.
  return QTest::qWaitFor([window] {
    if (FocusedWindow() != window->winId()) {
      window->requestActivate();
      return false;
    }
    return QGuiApplication::focusWindow() == window;
  }, timeoutMs);
}

bool ReadUpTo(unsigned long window) {
  Display* d = display();
  if (!d || !window) return true;
  static const Atom atom = XInternAtom(d, "_LIBRARY_TEST_READ_MARK", False);
  static long serial = 0;
  // The number tells this call's mark from one that an earlier, timed-out call left on its way.
  const long mine = ++serial;
  struct Mark : QAbstractNativeEventFilter {
    long serial = 0;
    bool seen = false;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
      if (type != "xcb_generic_event_t") return false;
      const auto* e = static_cast<const xcb_client_message_event_t*>(message);
      // The top bit of response_type is set on events made by XSendEvent, so it is masked off
      // before the comparison.
      if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE || e->type != atom || long(e->data.data32[0]) != serial)
        return false;
      seen = true;
      // Returning true keeps the mark from going on to Qt's own handling.
      return true;
    }
  } mark;
  mark.serial = mine;
  qApp->installNativeEventFilter(&mark);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = Window(window);
  e.xclient.message_type = atom;
  e.xclient.format = 32;
  e.xclient.data.l[0] = mine;
  // No event mask: the server hands it to the client that made the window, the program.
  XSendEvent(d, Window(window), False, NoEventMask, &e);
  Sync();
  const bool came = QTest::qWaitFor([&] { return mark.seen; }, 5000);
  qApp->removeNativeEventFilter(&mark);
  // The events read before it are queued for their windows: one more turn hands them on.
  QCoreApplication::processEvents();
  return came;
}

void Sync() {
  // False keeps events already queued on this connection instead of discarding them.
  if (Display* d = display()) XSync(d, False);
}

}  // namespace testing_support::xinput
