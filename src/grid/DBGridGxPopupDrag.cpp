// The data grid as a control among others: its right-click menus (the column's own or the
// grid's) and dragging it onto other controls, or other controls onto it.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include "grid/DBGridGx.h"
#include "grid/common/DragLoopGx.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Menus.h"

namespace grid {

namespace {

// Where the last drop on one of our grids landed (global), for the source's OnEndDrag.
QPoint lastDropGlobal;

// The control a drop target widget belongs to (a grid's data area is the grid).
QObject* ControlBehind(QWidget* widget) {
  if (!widget) return nullptr;
  platform::ui::TControl* control = platform::ui::ControlOf(widget);
  return control ? static_cast<QObject*>(control->Widget()) : widget;
}

}  // namespace

// Requests from the keyboard reach the data area only through KeyboardContextPopup, which
// points them at the current cell: both kinds are answered alike.
bool TCustomDBGridGx::ContextPopup(QContextMenuEvent* event) {
  const QPoint pos = event->pos();
  bool handled = false;
  if (OnContextPopup) platform::ui::Guard([&] { OnContextPopup(this, pos, handled); });
  if (handled) {
    event->accept();
    return true;
  }
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  const int dataCol = cell.x() - indicatorOffset_;
  const bool onTitle = cell.y() >= 0 && cell.y() < TitleRowCount();
  const bool onData = cell.y() >= topDataOffset_ && cell.y() < RowCount() - footerRowCount_;
  TColumnGx* column = dataCol >= 0 && (onTitle || onData) ? columns_->ColumnAt(dataCol) : nullptr;
  platform::ui::TPopupMenu* menu = column ? column->PopupMenu() : nullptr;
  if (menu && menu->AutoPopup) {
    EndMouseTracking();
    menu->SetPopupComponent(this);
    menu->Popup(event->globalPos().x(), event->globalPos().y());
    event->accept();
    return true;
  }
  // Not taken here: the grid itself shows its PopupMenu.
  event->ignore();
  return false;
}

void TCustomDBGridGx::KeyboardContextPopup() {
  const QRect cell = CellRect(Col(), Row());
  const QPoint pos = cell.isEmpty() ? QPoint(0, 0) : cell.center();
  QContextMenuEvent request(QContextMenuEvent::Keyboard, pos, viewport()->mapToGlobal(pos), Qt::NoModifier);
  // Not taken by the grid, the request goes on to the grid's own menu like a right click's.
  QApplication::sendEvent(viewport(), &request);
}

void TCustomDBGridGx::BeginDrag() {
  if (DragKind != dkDrag) return;
  if (OnStartDrag) {
    OnStartDrag(this);
    return;
  }
  auto* drag = new QDrag(this);
  drag->setMimeData(new QMimeData);
  const QPixmap picture = DragCursor.pixmap();
  if (!picture.isNull()) {
    for (Qt::DropAction action : {Qt::MoveAction, Qt::CopyAction}) drag->setDragCursor(picture, action);
  }
  lastDropGlobal = QPoint();
  QObject* dropped = nullptr;
  ExecDrag(drag, Qt::CopyAction | Qt::MoveAction, &dropped);
  QObject* target = ControlBehind(qobject_cast<QWidget*>(dropped));
  QPoint at;
  if (auto* w = qobject_cast<QWidget*>(target)) {
    const QPoint global = lastDropGlobal.isNull() ? QCursor::pos() : lastDropGlobal;
    auto* grid = qobject_cast<TCustomDBGridGx*>(w);
    at = grid ? grid->viewport()->mapFromGlobal(global) : w->mapFromGlobal(global);
  }
  if (OnEndDrag) platform::ui::Guard([&] { OnEndDrag(this, target, at.x(), at.y()); });
}

void TCustomDBGridGx::DragOverEvent(QDragMoveEvent* event, TDragState state) {
  if (!OnDragOver) {
    event->ignore();
    return;
  }
  dragSource_ = ControlBehind(qobject_cast<QWidget*>(DragSourceOf(event)));
  dragOverPos_ = event->position().toPoint();
  bool accept = true;
  platform::ui::Guard([&] { OnDragOver(this, dragSource_, dragOverPos_.x(), dragOverPos_.y(), state, accept); });
  if (accept) {
    event->acceptProposedAction();
  } else if (state == dsDragEnter) {
    // Entering is taken so that the moves over the cells still ask; the drop waits for a yes.
    event->accept();
    event->setDropAction(Qt::IgnoreAction);
  } else {
    event->ignore();
  }
}

void TCustomDBGridGx::dragEnterEvent(QDragEnterEvent* event) { DragOverEvent(event, dsDragEnter); }

void TCustomDBGridGx::dragMoveEvent(QDragMoveEvent* event) { DragOverEvent(event, dsDragMove); }

void TCustomDBGridGx::dragLeaveEvent(QDragLeaveEvent* event) {
  if (OnDragOver) {
    bool accept = false;
    platform::ui::Guard([&] { OnDragOver(this, dragSource_, dragOverPos_.x(), dragOverPos_.y(), dsDragLeave, accept); });
  }
  dragSource_ = nullptr;
  event->accept();
}

void TCustomDBGridGx::dropEvent(QDropEvent* event) {
  if (!OnDragDrop) {
    event->ignore();
    return;
  }
  const QPoint at = event->position().toPoint();
  lastDropGlobal = viewport()->mapToGlobal(at);
  QObject* source = ControlBehind(qobject_cast<QWidget*>(DragSourceOf(event)));
  dragSource_ = nullptr;
  event->acceptProposedAction();
  platform::ui::Guard([&] { OnDragDrop(this, source, at.x(), at.y()); });
}

}  // namespace grid
