/*
 * Adds Tab position, 3-D look, size limits and mouse dragging to a widget that also derives from
 * TPublishedControl. An event filter on the widget and its inner widgets drives a drag: a press or
 * BeginDrag arms it, enough movement starts it, TrackTo follows the target under the pointer, and
 * Finish cleans up and reports the result. While a drag runs, the filter also sits on the
 * application and an override cursor is set; both must be undone when it ends. The 3-D look passes
 * down from each control to those inside that follow their parent.
 */
#include "stringgrid/PublishedControl.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "stringgrid/ParentTies.h"

namespace stringgrid {

namespace {

// The widget under a screen point, in any shown top-level window.
QWidget* WidgetUnder(const QPoint& global) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible() || !top->geometry().contains(global)) continue;
    QWidget* hit = top->childAt(top->mapFromGlobal(global));
    // childAt gives null over a bare part of the window; the window itself is then the hit.
    return hit ? hit : top;
  }
  return nullptr;
}

// The parent's children that Tab walks through, in their present order.
QList<QWidget*> TabSiblings(QWidget* self) {
  QList<QWidget*> list;
  QWidget* parent = self->parentWidget();
  if (!parent) return list;
  QWidget* start = self->window();
  QWidget* w = start;
  do {
    w = w->nextInFocusChain();
    if (w->parentWidget() == parent && !w->isWindow() && (w->focusPolicy() & Qt::TabFocus) && !list.contains(w))
      list.append(w);
  } while (w && w != start);
  // A control that Tab skips is still listed, so with a parent its index is never -1.
  if (!list.contains(self)) list.append(self);
  return list;
}

}  // namespace

// Mouse and keys of a drag, on the dragged widget: the press that arms it, the moves and the
// release that Qt delivers to the pressed widget, Escape that gives it up.
class PublishedControlEvents : public QObject {
 public:
  explicit PublishedControlEvents(TPublishedControl* control)
      : QObject(control->Self()), control_(control) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    TPublishedControl* c = control_;
    // A drag in progress ends with Escape wherever the focus is.
    if (c->dragging_ && event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      c->EndDrag(false);
      return true;
    }
    if (watched != c->Self()) {
      // Inner widgets (the text field of a picker) are part of the control; published ones
      // inside have their own.
      auto* w = qobject_cast<QWidget*>(watched);
      // During a drag the application-wide filter brings in events of foreign widgets too; they
      // are passed on here.
      if (!w || PublishedOf(w) != c) return false;
    } else if (event->type() == QEvent::ChildAdded) {
      // Widgets added later get the filter here; those present at construction got it in the
      // constructor.
      if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) child->installEventFilter(this);
      return false;
    }
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() != Qt::LeftButton) return false;
        // Noted in manual mode too, because a later BeginDrag(false) measures its distance from
        // this press.
        c->pressAt_ = m->globalPosition().toPoint();
        if (c->DragMode != dmAutomatic || c->dragging_) return false;
        c->BeginDrag(false);
        return true;  // an automatic drag source keeps the press from the control itself
      }
      case QEvent::MouseMove: {
        if (!c->pending_ && !c->dragging_) return false;
        const QPoint g = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // The distance is horizontal plus vertical: with a threshold of 10, a move of 6 across and
        // 4 down starts the drag. The same move is then tracked at once.
        if (c->pending_ && (g - c->pressAt_).manhattanLength() >= c->threshold_) {
          c->pending_ = false;
          c->BeginDrag(true);
        }
        if (c->dragging_) c->TrackTo(g);
        return true;
      }
      case QEvent::MouseButtonRelease: {
        if (!c->pending_ && !c->dragging_) return false;
        // Releasing another button is swallowed but does not end the drag.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return true;
        // A release before the threshold only disarms: no drag handler is called.
        c->pending_ = false;
        if (c->dragging_) c->Finish(true, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
      }
      case QEvent::ParentChange:
        // Under a new parent, a control that follows its parent takes the look again.
        if (watched == c->Self() && c->parentCtl3D_) c->SetParentCtl3D(true);
        return false;
      default:
        return false;
    }
  }

 private:
  TPublishedControl* control_;
};

// The look is stored directly, not through ApplyCtl3D, because a virtual Ctl3DChanged called
// during construction would not reach the derived class. Without a parent it stays 3-D.
TPublishedControl::TPublishedControl(QWidget* self) : self_(self) {
  if (TPublishedControl* above = self->parentWidget() ? PublishedOf(self->parentWidget()) : nullptr)
    ctl3D_ = above->Ctl3D();
  else if (self->parentWidget())
    ctl3D_ = Ctl3DOf(self->parentWidget());
  events_ = new PublishedControlEvents(this);
  self->installEventFilter(events_);
  for (QWidget* child : self->findChildren<QWidget*>()) child->installEventFilter(events_);
}

TPublishedControl::~TPublishedControl() {
  // Destroyed in mid-drag, the control must still take back the application filter and the
  // override cursor; no end handler is called.
  if (dragging_) {
    qApp->removeEventFilter(events_);
    QApplication::restoreOverrideCursor();
  }
  // The widget is the first base and outlives this part: its destructor still sends events.
  delete events_;
}

TPublishedControl* PublishedOf(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* c = dynamic_cast<TPublishedControl*>(w)) return c;
    // The search stops at the window, so a control in a dialog does not belong to one in the
    // window that owns the dialog.
    if (w->isWindow()) break;
  }
  return nullptr;
}

void PaintFlatFrame(QWidget* edit) {
  QPainter p(edit);
  const QRect r = edit->rect();
  p.setPen(edit->palette().color(QPalette::Base));
  // A one-pixel pen draws one pixel beyond a rectangle's width and height, hence the smaller
  // sizes. On a 100 by 20 edit this ring covers columns 1 to 98, the black one 0 to 99.
  p.drawRect(r.adjusted(1, 1, -2, -2));
  p.setPen(Qt::black);
  p.drawRect(r.adjusted(0, 0, -1, -1));
}

// Gives -1 for a widget without a parent.
int TPublishedControl::TabOrder() const {
  return static_cast<int>(TabSiblings(self_).indexOf(self_));
}

void TPublishedControl::SetTabOrder(int order) {
  QWidget* parent = self_->parentWidget();
  if (!parent) return;
  QList<QWidget*> list = TabSiblings(self_);
  list.removeAll(self_);
  // The control was removed first, so order counts among the others: moving A to 1 in A, B, C
  // gives B, A, C. Values outside the range go to the nearest end.
  list.insert(std::clamp(order, 0, static_cast<int>(list.size())), self_);
  // The chain is a ring: the first sibling goes right after the parent, so that the order
  // counts from there. The parent takes the focus for that moment only to be a place in it.
  const Qt::FocusPolicy kept = parent->focusPolicy();
  if (kept == Qt::NoFocus) parent->setFocusPolicy(Qt::TabFocus);
  QWidget::setTabOrder(parent, list.first());
  // Each call puts the second widget right after the first, so the pairs must be linked from front
  // to back.
  for (int i = 0; i + 1 < list.size(); ++i) QWidget::setTabOrder(list[i], list[i + 1]);
  parent->setFocusPolicy(kept);
}

void TPublishedControl::SetCtl3D(bool on) {
  parentCtl3D_ = false;
  ApplyCtl3D(on);
}

void TPublishedControl::SetParentCtl3D(bool on) {
  // Turning this off keeps the present look; it just stops following the parent.
  parentCtl3D_ = on;
  if (!on) return;
  QWidget* parent = self_->parentWidget();
  TPublishedControl* above = parent ? PublishedOf(parent) : nullptr;
  ApplyCtl3D(above ? above->Ctl3D() : parent ? Ctl3DOf(parent) : true);
}

void TPublishedControl::ApplyCtl3D(bool on) {
  const bool changed = on != ctl3D_;
  ctl3D_ = on;
  if (changed) Ctl3DChanged();
  self_->update();
  // Controls inside that take their look from here follow it.
  for (QWidget* child : self_->findChildren<QWidget*>()) {
    auto* c = dynamic_cast<TPublishedControl*>(child);
    // findChildren returns all descendants, but only those whose nearest published control is this
    // one are set here. Deeper ones are reached by the recursion, and a control with its own look
    // shields those inside it.
    if (c && c->parentCtl3D_ && PublishedOf(child->parentWidget()) == this) c->ApplyCtl3D(on);
  }
}

void TPublishedControl::SetConstraints(const TControlConstraints& c) {
  constraints_ = c;
  self_->setMinimumSize(std::max(0, c.MinWidth), std::max(0, c.MinHeight));
  // A maximum of 0 would pin the widget to no size in Qt, so "no limit" becomes QWIDGETSIZE_MAX.
  self_->setMaximumSize(c.MaxWidth > 0 ? c.MaxWidth : QWIDGETSIZE_MAX, c.MaxHeight > 0 ? c.MaxHeight : QWIDGETSIZE_MAX);
}

void TPublishedControl::BeginDrag(bool immediate, int threshold) {
  if (dragging_) return;
  if (!immediate) {
    pending_ = true;
    threshold_ = threshold >= 0 ? threshold : QApplication::startDragDistance();
    return;
  }
  dragging_ = true;
  qApp->installEventFilter(events_);
  accepted_ = false;
  target_ = nullptr;
  if (DragKind == dkDock) {
    if (OnStartDock) OnStartDock(self_);
  } else if (OnStartDrag) {
    OnStartDrag(self_);
  }
  // The one override cursor of the drag, forbidding until a target accepts. TrackTo only changes
  // it, so a single restore is enough.
  QApplication::setOverrideCursor(QCursor(DragKind == dkDock ? Qt::SizeAllCursor : Qt::ForbiddenCursor));
}

void TPublishedControl::TrackTo(const QPoint& global) {
  QWidget* hit = WidgetUnder(global);
  TPublishedControl* over = hit ? PublishedOf(hit) : nullptr;
  QWidget* next = over && over != this ? over->self_ : nullptr;
  if (DragKind == dkDock) {
    // A dock asks nobody: any other published control under the pointer is a target.
    target_ = next;
    return;
  }
  auto ask = [&](QWidget* w, TDragState state) {
    auto* t = dynamic_cast<TPublishedControl*>(w);
    bool accept = false;
    if (t && t->OnDragOver) {
      // The handler starts from true and can refuse by clearing it.
      accept = true;
      const QPoint p = w->mapFromGlobal(global);
      t->OnDragOver(w, self_, p.x(), p.y(), state, accept);
    }
    return accept;
  };
  if (target_ != next) {
    // Passing from A to B, A hears dsDragLeave, its answer ignored, then B dsDragEnter; further
    // moves over B send dsDragMove.
    if (target_) ask(target_, dsDragLeave);
    target_ = next;
    accepted_ = target_ && ask(target_, dsDragEnter);
  } else {
    accepted_ = target_ && ask(target_, dsDragMove);
  }
  QApplication::changeOverrideCursor(QCursor(accepted_ ? DragCursor : Qt::ForbiddenCursor));
}

void TPublishedControl::EndDrag(bool drop) {
  // A drag that is only armed is dropped silently, whatever the argument.
  if (pending_) {
    pending_ = false;
    return;
  }
  if (dragging_) Finish(drop, QCursor::pos());
}

void TPublishedControl::Finish(bool drop, const QPoint& global) {
  // Tracking once more makes the target and its answer match the release point, even if no move
  // was reported there.
  if (drop) TrackTo(global);
  // The drag state is cleared before the handlers run, so they see Dragging() false and can begin
  // a new drag.
  dragging_ = false;
  qApp->removeEventFilter(events_);
  QApplication::restoreOverrideCursor();
  // OnDragDrop may delete the target; the guarded pointer then hands null to OnEndDrag.
  QPointer<QWidget> target = target_;
  target_ = nullptr;
  QPoint at;
  if (DragKind == dkDock) {
    if (!drop) target = nullptr;
    if (target) at = target->mapFromGlobal(global);
    if (OnEndDock) OnEndDock(self_, target.data(), at.x(), at.y());
    return;
  }
  if (!drop || !accepted_) target = nullptr;
  if (target) {
    at = target->mapFromGlobal(global);
    auto* t = dynamic_cast<TPublishedControl*>(target.data());
    if (t && t->OnDragDrop) t->OnDragDrop(target, self_, at.x(), at.y());
  }
  if (OnEndDrag) OnEndDrag(self_, target.data(), at.x(), at.y());
}

}  // namespace stringgrid
