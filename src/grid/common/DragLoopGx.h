#pragma once
// Running a drag and drop: the desktop's own drag where it has one; on a screen without one
// (a headless session) a loop inside this program that sends its windows the same drag events.
#include <QObject>
#include <Qt>

class QDrag;
class QDropEvent;

namespace grid {

// Runs the drag; `target` receives the widget that took the drop (null when none did).
Qt::DropAction ExecDrag(QDrag* drag, Qt::DropActions actions, QObject** target = nullptr);
// The object a drag arriving at a widget of this program came from (null from another program).
QObject* DragSourceOf(const QDropEvent* event);

}  // namespace grid
