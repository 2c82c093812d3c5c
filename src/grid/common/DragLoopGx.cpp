/*
 * Runs a drag either through QDrag::exec or, on the offscreen and minimal platforms, through a
 * nested event loop that turns mouse events into drag events. ExecDrag chooses the way and reports
 * the action and the receiving widget. While the nested loop runs, a file-wide pointer names the
 * current drag so that DragSourceOf can answer for events that carry no source.
 */
#include "grid/common/DragLoopGx.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace grid {

namespace {

// The drag the in-process loop runs now (the desktop's drag tells its targets itself).
QPointer<QDrag> inProcessDrag;

bool DesktopDragMissing() {
  const QString p = QGuiApplication::platformName();
  return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

// The drag between this program's windows: the widget under the pointer that takes drops gets
// enter, move, leave and drop as a desktop would send them, and the cursor shows the answer.
class InProcessDrag : public QObject {
 public:
  InProcessDrag(QDrag* drag, Qt::DropActions actions) : drag_(drag), actions_(actions) {}

  // The filter sits on the application, so it sees the events of every widget while the loop
  // blocks here. The cursor pushed here is the one ShowCursor changes, and it has to be popped
  // once the loop ends.
  Qt::DropAction Run() {
    qApp->installEventFilter(this);
    QGuiApplication::setOverrideCursor(Qt::ForbiddenCursor);
    loop_.exec();
    QGuiApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
    return result_;
  }
  QWidget* Target() const { return target_; }

 protected:
  // Returning true keeps an event from its widget, so presses, moves and releases have no ordinary
  // effect during the drag. Keys other than Escape pass through.
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        Over(m->globalPosition().toPoint(), m->buttons(), m->modifiers());
        return true;
      }
      case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        // The release may come at a point no move has reported, so target and action are brought
        // up to date before the drop.
        Over(m->globalPosition().toPoint(), m->buttons(), m->modifiers());
        Drop(m->globalPosition().toPoint(), m->buttons(), m->modifiers());
        loop_.quit();
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        return true;
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape) return false;
        Leave();
        loop_.quit();
        return true;
      default:
        return false;
    }
  }

 private:
  void Leave() {
    if (over_) {
      QDragLeaveEvent leave;
      QApplication::sendEvent(over_, &leave);
    }
    // Forgetting the action too makes a release after leaving count as refused.
    over_ = nullptr;
    action_ = Qt::IgnoreAction;
  }

  void Over(const QPoint& global, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) {
    QWidget* w = QApplication::widgetAt(global);
    while (w && !w->acceptDrops()) w = w->parentWidget();
    if (w != over_) {
      Leave();
      if (w) {
        QDragEnterEvent enter(w->mapFromGlobal(global), actions_, drag_->mimeData(), buttons, keys);
        QApplication::sendEvent(w, &enter);
        // Only a widget that accepts the enter becomes the target. One that refuses is not
        // remembered, so it is asked again at the next move.
        if (enter.isAccepted()) {
          over_ = w;
          action_ = enter.dropAction();
        }
      }
    }
    if (over_) {
      QDragMoveEvent move(over_->mapFromGlobal(global), actions_, drag_->mimeData(), buttons, keys);
      // The move event starts from the previous answer, so a target that ignores move events keeps
      // what it said before.
      move.setAccepted(action_ != Qt::IgnoreAction);
      QApplication::sendEvent(over_, &move);
      action_ = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    }
    ShowCursor();
  }

  void Drop(const QPoint& global, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) {
    if (!over_ || action_ == Qt::IgnoreAction) {
      Leave();
      return;
    }
    QDropEvent drop(over_->mapFromGlobal(global), actions_, drag_->mimeData(), buttons, keys);
    drop.setDropAction(action_);
    QApplication::sendEvent(over_, &drop);
    // A refused drop leaves the result at IgnoreAction and the target null.
    if (drop.isAccepted()) {
      result_ = drop.dropAction();
      target_ = over_;
    }
    over_ = nullptr;
  }

  void ShowCursor() {
    // A pixmap set on the drag for this action takes precedence over the standard cursors.
    const QPixmap own = drag_->dragCursor(action_);
    QCursor cursor = own.isNull() ? QCursor(action_ == Qt::CopyAction   ? Qt::DragCopyCursor
                                            : action_ == Qt::MoveAction ? Qt::DragMoveCursor
                                                                        : Qt::ForbiddenCursor)
                                  : QCursor(own);
    QGuiApplication::changeOverrideCursor(cursor);
  }

  QDrag* drag_;
  Qt::DropActions actions_;
  QEventLoop loop_;
  QPointer<QWidget> over_;
  QPointer<QWidget> target_;
  Qt::DropAction action_ = Qt::IgnoreAction;
  Qt::DropAction result_ = Qt::IgnoreAction;
};

}  // namespace

Qt::DropAction ExecDrag(QDrag* drag, Qt::DropActions actions, QObject** target) {
  if (target) *target = nullptr;
  if (!DesktopDragMissing()) {
    // The drag may be gone when exec returns, so its target is read only if the guard still holds.
    QPointer<QDrag> guard(drag);
    const Qt::DropAction done = drag->exec(actions);
    if (target && guard && done != Qt::IgnoreAction) *target = guard->target();
    return done;
  }
  InProcessDrag run(drag, actions);
  inProcessDrag = drag;
  const Qt::DropAction done = run.Run();
  inProcessDrag = nullptr;
  if (target) *target = run.Target();
  // The drag is given up to this function: callers must not delete it or use it after control
  // returns to the event loop.
  drag->deleteLater();
  return done;
}

QObject* DragSourceOf(const QDropEvent* event) {
  if (QObject* source = event->source()) return source;
  return inProcessDrag ? inProcessDrag->source() : nullptr;
}

}  // namespace grid
