#include "platform/ui/ScanHold.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace platform::ui {

TScanHold::TScanHold(QDialog& box, QAbstractButton* noMove) : box_(&box), noMove_(noMove) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != &box && w->isVisible()) behind_.append(w);
  qApp->installEventFilter(this);  // before the screen's dispatch: the last filter runs first
}

TScanHold::~TScanHold() { qApp->removeEventFilter(this); }

void TScanHold::Run(QDialog& box, QAbstractButton* noMove) {
  TScanHold hold(box, noMove);
  box.setWindowModality(Qt::NonModal);
  QEventLoop loop;
  QObject::connect(&box, &QDialog::finished, &loop, [&hold, &loop] {
    hold.ended_ = true;  // answered: a held Enter read after the click changes nothing
    loop.quit();
  });
  box.show();
  box.activateWindow();
  if (box.isVisible()) loop.exec();
  // The window it was asked from takes the keys again, as after any modal run.
  if (QWidget* from = box.parentWidget() ? box.parentWidget()->window() : nullptr; from && from->isVisible())
    from->activateWindow();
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

}  // namespace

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
  if (event->type() == QEvent::ShortcutOverride) return !atBox;
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint() && !key->text().at(0).isSpace() &&
                     !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (event->type() == QEvent::KeyRelease) return typed || enter || !atBox;
  // Keys read in the same burst as the answer are the next scan's: held too, and no answer.
  if (typed || (enter && !held_.isEmpty())) {
    held_.append({key->key(), key->modifiers(), key->text()});
    if (enter && !ended_) {
      ended_ = true;
      if (noMove_) noMove_->click();
    }
    return true;
  }
  // An Enter alone at the box takes its default; the windows behind take no key.
  return !atBox;
}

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

struct HeldScan {
  QList<TScanHold::HeldKey> keys;
  QPointer<QWidget> from;
  int level;  // the event loop the question was asked from
  int focusWaits = 0;  // retries while no window has the focus
  std::unique_ptr<LateKeys> late;
};

bool LateKeys::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || !event->spontaneous() || !scan_->from || widget->window() != scan_->from) return false;
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      event->accept();  // a key, not a shortcut: it is taken below
      return true;
    case QEvent::KeyRelease:
      return true;  // the held keys go as presses and releases of their own
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      scan_->keys.append({key->key(), key->modifiers(), key->text()});
      return true;
    }
    default:
      return false;
  }
}

// The held keys go to the window that asked, once its handler is done: a box the answer opens
// ("已收取") runs a loop of its own, and the keys, sent while it is open, would land in it and
// be lost or answer it.
void Deliver(const std::shared_ptr<HeldScan>& scan) {
  if (QThread::currentThread()->loopLevel() > scan->level) {
    QTimer::singleShot(50, qApp, [scan] { Deliver(scan); });
    return;
  }
  // A window that asked and has closed since takes nothing: typed into it, the scan would act
  // unseen (an Enter pressing its 确定 again). The keys go to the window that has the focus
  // next, given a moment for the window system to hand it on.
  if (scan->from && !scan->from->isVisible()) scan->from = nullptr;
  if (!scan->from && !QApplication::focusWidget()) {
    if (++scan->focusWaits <= 20) QTimer::singleShot(50, qApp, [scan] { Deliver(scan); });
    return;
  }
  const auto target = [&scan]() -> QWidget* {
    // The window it came from, until the window system gives the focus back to it.
    QWidget* focus = QApplication::focusWidget();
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
}

}  // namespace

void TScanHold::HandBack() {
  qApp->removeEventFilter(this);
  if (held_.isEmpty()) return;
  auto scan = std::make_shared<HeldScan>();
  scan->keys = held_;
  scan->from = box_ && box_->parentWidget() ? box_->parentWidget()->window() : nullptr;
  scan->level = QThread::currentThread()->loopLevel();
  scan->late = std::make_unique<LateKeys>(scan.get());
  QTimer::singleShot(0, qApp, [scan] { Deliver(scan); });
  held_.clear();
}

}  // namespace platform::ui
