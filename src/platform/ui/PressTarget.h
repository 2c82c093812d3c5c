#pragma once
// Where a mouse press lands, as an application-wide event filter sees it. A press from the
// window system is sent first to the window it hit (a QWindow, not a widget) and only then to
// the widget under the pointer, so a filter that asks "inside my drop-down?" must read both
// the same way.
class QEvent;
class QObject;
class QWidget;

namespace platform::ui {

// The widget a mouse event addressed to `receiver` lands on: the receiver itself when it is a
// widget; for one of our windows the deepest widget under the pointer (the window's own widget
// where no child is there). Null for any other receiver.
QWidget* PressedWidget(QObject* receiver, const QEvent* event);

// Whether that widget is `area` or lies inside it.
bool PressWithin(QObject* receiver, const QEvent* event, const QWidget* area);

}  // namespace platform::ui
