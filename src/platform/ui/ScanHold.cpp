#include "platform/ui/ScanHold.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QAbstractNativeEventFilter>
#include <cstdlib>
#include <functional>
#include <memory>

#include <xcb/xcb.h>

namespace platform::ui {

// The toolkit destroys the question's window on the answer, and drops the keys the server sent
// to that window which it reads afterwards: the rest of a scan, typed before the answer moved
// the focus. They are the asking window's, and are sent on to it. A mark sent through the server
// once the box is gone comes back behind every such key: until then the scan is not complete.
class ClosedBoxKeys : public QAbstractNativeEventFilter {
 public:
  ClosedBoxKeys(QWidget& box, QWidget* to)
      : box_(&box), boxId_(box.winId()), toId_(to ? to->winId() : 0) {
    qApp->installNativeEventFilter(this);
  }
  ~ClosedBoxKeys() override { qApp->removeNativeEventFilter(this); }

  void SendMark() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !toId_) return;
    static const xcb_atom_t atom = [c] {
      static constexpr char kName[] = "_LIBRARY_SCAN_MARK";
      xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
      const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
      std::free(reply);
      return found;
    }();
    if (atom == XCB_ATOM_NONE) return;
    static uint32_t serial = 0;
    xcb_client_message_event_t mark{};
    mark.response_type = XCB_CLIENT_MESSAGE;
    mark.format = 32;
    mark.window = xcb_window_t(toId_);
    mark.type = atom_ = atom;
    mark.data.data32[0] = serial_ = ++serial;
    // No event mask: the server hands it to the client that made the window, this program.
    xcb_send_event(c, 0, mark.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&mark));
    xcb_flush(c);
    caughtUp_ = false;
  }
  bool CaughtUp() const { return caughtUp_; }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (!toId_ || type != "xcb_generic_event_t") return false;
    const uint8_t kind = static_cast<xcb_generic_event_t*>(message)->response_type & 0x7f;
    if (kind == XCB_CLIENT_MESSAGE) {
      const auto* mark = static_cast<const xcb_client_message_event_t*>(message);
      if (caughtUp_ || mark->type != atom_ || mark->data.data32[0] != serial_) return false;
      caughtUp_ = true;
      return true;
    }
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
    auto* key = static_cast<xcb_key_press_event_t*>(message);
    const bool boxGone = !box_ || !box_->windowHandle() || !box_->windowHandle()->handle();
    if (boxGone && key->event == xcb_window_t(boxId_)) key->event = xcb_window_t(toId_);
    return false;
  }

 private:
  QPointer<QWidget> box_;
  WId boxId_;
  WId toId_;
  xcb_atom_t atom_ = XCB_ATOM_NONE;
  uint32_t serial_ = 0;
  bool caughtUp_ = true;
};

namespace {

struct HeldScan;

// Keys the window that asked is sent after the question closed, before its held scan is handed
// on (the rest of a burst read later): they belong behind the held ones, not before them.
class LateKeys : public QObject {
 public:
  explicit LateKeys(HeldScan* scan) : scan_(scan) { qApp->installEventFilter(this); }
  ~LateKeys() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  HeldScan* scan_;
};

// The scans not yet handed on, oldest first: one held by a later question goes after the one
// before it, whichever of them finds a window to take it first.
QList<HeldScan*>& Pending() {
  static QList<HeldScan*> pending;
  return pending;
}

struct HeldScan {
  HeldScan() { Pending().append(this); }
  ~HeldScan() { Pending().removeOne(this); }
  QList<TScanHold::HeldKey> keys;
  QPointer<QWidget> from;
  int level;  // the event loop the question was asked from
  int focusWaits = 0;  // retries while no window has the focus
  int markWaits = 0;  // retries until the keys sent to the closed box are read
  std::unique_ptr<LateKeys> late;
  std::shared_ptr<ClosedBoxKeys> closedBoxKeys;  // until the keys are handed on
};

// The event loops money questions were answered from, while the handler that asked is still
// running there: a box it opens then (the "已收取" notice) comes amid a scanner's keys too.
QList<int>& AnsweredFrom() {
  static QList<int> levels;
  return levels;
}

void Answered(int level) {
  AnsweredFrom().append(level);
  // Ends once the loop is back at that level: the handler is done (a box it opened has closed).
  auto done = std::make_shared<std::function<void()>>();
  *done = [level, done] {
    if (QThread::currentThread()->loopLevel() > level) {
      QTimer::singleShot(50, qApp, *done);
      return;
    }
    AnsweredFrom().removeOne(level);
    *done = nullptr;  // breaks the cycle
  };
  QTimer::singleShot(0, qApp, *done);
}

}  // namespace

bool TScanHold::AfterAnswer() { return !AnsweredFrom().isEmpty(); }

TScanHold::TScanHold(QMessageBox& box, QAbstractButton* noMove)
    : box_(&box), from_(box.parentWidget() ? box.parentWidget()->window() : nullptr), noMove_(noMove),
      closedBoxKeys_(std::make_shared<ClosedBoxKeys>(box, from_)) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != &box && w->isVisible()) behind_.append(w);
  qApp->installEventFilter(this);  // before the screen's dispatch: the last filter runs first
}

TScanHold::~TScanHold() { qApp->removeEventFilter(this); }

void TScanHold::ReturnFocus() {
  if (focusReturned_ || !from_ || !from_->isVisible()) return;
  focusReturned_ = true;
  from_->activateWindow();
}

void TScanHold::Run(QMessageBox& box, QAbstractButton* noMove) {
  TScanHold hold(box, noMove);
  box.setWindowModality(Qt::NonModal);
  // Sent before the box hides itself, whatever button answered it.
  QObject::connect(&box, &QMessageBox::buttonClicked, &hold, [&hold] { hold.ReturnFocus(); });
  QEventLoop loop;
  QObject::connect(&box, &QDialog::finished, &loop, [&hold, &loop] {
    hold.ended_ = true;  // answered: a held Enter read after the click changes nothing
    loop.quit();
  });
  const int level = QThread::currentThread()->loopLevel();
  box.show();
  box.activateWindow();
  if (box.isVisible()) loop.exec();
  if (noMove) Answered(level);
  // The window it was asked from takes the keys again, as after any modal run.
  hold.ReturnFocus();
  hold.HandBack();
}

namespace {

// A click, a wheel turn or a menu asked for by the user.
bool PointerInput(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      return true;
    default:
      return false;
  }
}

bool Enter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// A character a scanner sends (a scan ends with Enter).
bool Typed(const QKeyEvent* key) {
  return !key->text().isEmpty() && key->text().at(0).isPrint() && !key->text().at(0).isSpace() &&
         !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

}  // namespace

bool TScanHold::ScanGoingOn() const {
  const QList<HeldKey>* keys = !held_.isEmpty() ? &held_ : !Pending().isEmpty() ? &Pending().last()->keys : nullptr;
  return keys && !keys->isEmpty() && !Enter(keys->last().key);
}

bool TScanHold::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || !box_) return false;
  const bool atBox = widget->window() == box_;
  if (!atBox && !behind_.contains(widget->window())) return false;  // a window opened meanwhile
  // The windows behind take no input while the question is open.
  if (PointerInput(event->type())) return !atBox && event->spontaneous();
  // The frame's close of a window behind would take the question with it and leave its wait
  // running: refused, as a close comes accepted.
  if (event->type() == QEvent::Close && !atBox && event->spontaneous()) {
    event->ignore();
    return true;
  }
  if (event->type() == QEvent::Close && atBox && event->spontaneous()) ReturnFocus();  // its 以后再收
  if (event->type() == QEvent::ShortcutOverride) return !atBox;
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = Enter(key->key());
  const bool typed = Typed(key);
  if (event->type() == QEvent::KeyRelease) return typed || enter || !atBox;
  // Keys read in the same burst as the answer are the next scan's: held too, and no answer. A
  // notice is closed only by the librarian: the Enter that ends a scan is held, no more.
  if (typed || (enter && ScanGoingOn())) {
    held_.append({key->key(), key->modifiers(), key->text()});
    if (enter && !ended_ && noMove_) {
      ended_ = true;
      noMove_->click();
    }
    return true;
  }
  // An Enter alone at the box takes its default; the windows behind take no key, nor does the
  // box once answered (an Enter read late would answer it again).
  return !atBox || ended_;
}

namespace {

bool LateKeys::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || !event->spontaneous()) return false;
  const QEvent::Type type = event->type();
  if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const bool atFrom = scan_->from && widget->window() == scan_->from;
  if (!atFrom) return false;
  switch (type) {
    case QEvent::ShortcutOverride:
      event->accept();  // a key, not a shortcut: it is taken below
      return true;
    case QEvent::KeyRelease:
      return true;  // the held keys go as presses and releases of their own
    default:
      scan_->keys.append({key->key(), key->modifiers(), key->text()});
      return true;
  }
}

// The control with the focus, unless its window has closed: the toolkit calls a closed window
// active until it hears from the window system that the focus has moved on.
QWidget* VisibleFocus() {
  QWidget* focus = QApplication::focusWidget();
  return focus && focus->isVisible() ? focus : nullptr;
}

// The held keys go to the window that asked, once its handler is done: a box the answer opens
// ("已收取") runs a loop of its own, and the keys, sent while it is open, would land in it and
// be lost or answer it.
void Deliver(const std::shared_ptr<HeldScan>& scan) {
  // A broken connection never brings the mark back: the scan then goes without the rest.
  const bool rest = !scan->closedBoxKeys->CaughtUp() && ++scan->markWaits <= 100;
  if (QThread::currentThread()->loopLevel() > scan->level || rest || Pending().first() != scan.get()) {
    QTimer::singleShot(50, qApp, [scan] { Deliver(scan); });
    return;
  }
  // A window that asked and has closed since takes nothing: typed into it, the scan would act
  // unseen (an Enter pressing its 确定 again). The keys go to the window that has the focus
  // next, given a moment for the window system to hand it on.
  if (scan->from && !scan->from->isVisible()) scan->from = nullptr;
  if (!scan->from && !VisibleFocus()) {
    if (++scan->focusWaits <= 20) QTimer::singleShot(50, qApp, [scan] { Deliver(scan); });
    return;
  }
  const auto target = [&scan]() -> QWidget* {
    // The window it came from, until the window system gives the focus back to it.
    QWidget* focus = VisibleFocus();
    if (focus && (!scan->from || focus->window() == scan->from)) return focus;
    return scan->from ? scan->from->focusWidget() : focus;
  };
  // By index: a key handled here may open a loop in which more keys come behind.
  for (qsizetype i = 0; i < scan->keys.size(); ++i) {
    const TScanHold::HeldKey k = scan->keys.at(i);
    QWidget* to = target();
    if (!to) break;
    QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text);
    QCoreApplication::sendEvent(to, &press);
    if (QWidget* now = target()) {
      QKeyEvent release(QEvent::KeyRelease, k.key, k.modifiers, k.text);
      QCoreApplication::sendEvent(now, &release);
    }
  }
  scan->late.reset();
  scan->closedBoxKeys.reset();
}

}  // namespace

void TScanHold::HandBack() {
  qApp->removeEventFilter(this);
  if (held_.isEmpty()) return;
  auto scan = std::make_shared<HeldScan>();
  scan->keys = held_;
  scan->from = from_;
  scan->level = QThread::currentThread()->loopLevel();
  scan->late = std::make_unique<LateKeys>(scan.get());
  scan->closedBoxKeys = closedBoxKeys_;
  closedBoxKeys_->SendMark();
  QTimer::singleShot(0, qApp, [scan] { Deliver(scan); });
  held_.clear();
}

}  // namespace platform::ui
