#include "platform/ui/ScanHold.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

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
  QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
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
  if (ended_ || event->type() == QEvent::KeyRelease) return typed || enter || !atBox;
  if (typed) {
    held_.append({key->key(), key->modifiers(), key->text()});
    return true;
  }
  if (enter && !held_.isEmpty()) {
    held_.append({key->key(), key->modifiers(), key->text()});
    ended_ = true;
    if (noMove_) noMove_->click();
    return true;
  }
  // An Enter alone at the box takes its default; the windows behind take no key.
  return !atBox;
}

void TScanHold::HandBack() {
  qApp->removeEventFilter(this);
  if (held_.isEmpty()) return;
  // The window it came from, until the window system gives the focus back to it.
  QPointer<QWidget> from = box_ && box_->parentWidget() ? box_->parentWidget()->window() : nullptr;
  QTimer::singleShot(0, qApp, [keys = held_, from] {
    for (const HeldKey& k : keys) {
      QWidget* target = QApplication::focusWidget();
      if (!target && from) target = from->focusWidget();
      if (!target) return;
      QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text);
      QCoreApplication::sendEvent(target, &press);
      if (QWidget* now = QApplication::focusWidget() ? QApplication::focusWidget() : from ? from->focusWidget() : nullptr) {
        QKeyEvent release(QEvent::KeyRelease, k.key, k.modifiers, k.text);
        QCoreApplication::sendEvent(now, &release);
      }
    }
  });
  held_.clear();
}

}  // namespace platform::ui
