/*
 * Resolves an event's receiver in two steps, window to top-level widget and then pointer position
 * to child; PressWithin builds on that one result, so both functions agree on where a press lands.
 */
#include "platform/ui/PressTarget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace platform::ui {

namespace {

// The handle() test comes before winId(), which would otherwise create a native window just to be
// looked up.
QWidget* WidgetOfWindow(const QWindow* window) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowHandle() == window) return w;
  // A native child has a window of its own.
  return window->handle() ? QWidget::find(window->winId()) : nullptr;
}

bool IsMouseEvent(const QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: return true;
    default: return false;
  }
}

}  // namespace

QWidget* PressedWidget(QObject* receiver, const QEvent* event) {
  if (!receiver) return nullptr;
  if (receiver->isWidgetType()) return static_cast<QWidget*>(receiver);
  auto* window = qobject_cast<QWindow*>(receiver);
  QWidget* top = window ? WidgetOfWindow(window) : nullptr;
  // With no mouse position to go by, the top-level widget stands for the whole window.
  if (!top || !event || !IsMouseEvent(event)) return top;
  // childAt() takes coordinates local to `top`, hence the mapping.
  const QPoint at = top->mapFromGlobal(static_cast<const QMouseEvent*>(event)->globalPosition().toPoint());
  QWidget* child = top->childAt(at);
  return child ? child : top;
}

bool PressWithin(QObject* receiver, const QEvent* event, const QWidget* area) {
  const QWidget* w = PressedWidget(receiver, event);
  return w && area && (w == area || area->isAncestorOf(w));
}

}  // namespace platform::ui
