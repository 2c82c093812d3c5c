/*
 * Adds Tab order, look, alignment, reading order, input method, events and dragging to a Qt
 * widget. An event filter made with each control watches the widget, its inner widgets and its
 * parent; it raises the handlers through Notify and then drives the drag. A drag runs from
 * BeginDrag, which arms or starts it, through TrackTo for each move to Finish, which drops or
 * gives up. The 3-D look and reading order are pulled from the parent by the Take methods, and the
 * Apply methods pass a change on to nested controls that still follow. AlignPublished places a
 * parent's controls, and a flag keeps those moves from being taken for the program's own.
 */
#include "stringgrid/controls/PublishedControl.h"

#include "platform/ui/AlignLayout.h"

#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace stringgrid {

namespace {

// The widget under a screen point, in any shown top-level window.
QWidget* WidgetUnder(const QPoint& global) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible() || !top->geometry().contains(global)) continue;
    // childAt gives null over a bare part of the window, and then the window itself is the answer.
    QWidget* hit = top->childAt(top->mapFromGlobal(global));
    return hit ? hit : top;
  }
  return nullptr;
}

// The input method's view of a mode: whether it composes, and the input it is asked for.
Qt::InputMethodHints ImeHints(TImeMode mode) {
  if (mode == imAlpha || mode == imSAlpha) return Qt::ImhLatinOnly | Qt::ImhPreferLatin;
  if (mode == imClose) return Qt::ImhPreferLatin;
  return Qt::ImhNone;
}

}  // namespace

// The control's events, those of its inner widgets (the text field of a picker or combo, the
// text area of a memo) and its parent's: the mouse and keys of a drag, focus, context menu and
// input-method queries, and the parent's size and look.
class PublishedControlEvents : public QObject {
 public:
  explicit PublishedControlEvents(TPublishedControl* control)
      : QObject(control->Self()), control_(control) {}

  // Only one parent is filtered at a time, so the old one is released first; the QPointer turns
  // null by itself if the parent is destroyed.
  void Watch(QWidget* parent) {
    if (parent_) parent_->removeEventFilter(this);
    parent_ = parent;
    if (parent_) parent_->installEventFilter(this);
  }

  // Returning true keeps the event from the watched widget. During a drag the filter also sits on
  // the application and sees events of unrelated objects, which is why Escape is tested before
  // anything else and why widgets of other controls are turned away further down.
  bool eventFilter(QObject* watched, QEvent* event) override {
    TPublishedControl* c = control_;
    // A drag in progress ends with Escape wherever the focus is.
    if (c->dragging_ && event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      c->EndDrag(false);
      return true;
    }
    if (watched == parent_ && watched != c->Self()) return ParentEvent(event);
    if (watched != c->Self()) {
      // Inner widgets are part of the control; published ones inside have their own.
      auto* w = qobject_cast<QWidget*>(watched);
      if (!w || PublishedOf(w) != c) return false;
    } else {
      switch (event->type()) {
        case QEvent::ChildAdded:
          // Widgets added after the constructor's scan get the filter here, and the input-method
          // mode if one has been set.
          if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
            child->installEventFilter(this);
            if (c->imeMode_ != imDontCare) c->ApplyImeMode();
          }
          return false;
        case QEvent::ParentChange:
          // The filter moves to the new parent, then whatever follows the parent is read from it,
          // and the anchor distances are measured against its size.
          Watch(c->Self()->parentWidget());
          c->TakeParentCtl3D();
          c->TakeParentBiDiMode();
          c->RememberAnchorBase();
          return false;
        case QEvent::Move:
        case QEvent::Resize:
          // Placed by the program: the anchors count from here.
          if (!c->placing_) c->RememberAnchorBase();
          return false;
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
          const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
          const auto& handler = event->type() == QEvent::FocusIn ? c->OnEnter : c->OnExit;
          // Activating the window or opening a popup also moves the focus in Qt's terms, but the
          // control has not been entered or left within its window, so these reasons raise
          // nothing.
          if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && handler) handler(watched);
          return false;
        }
        case QEvent::ContextMenu: {
          if (!c->OnContextPopup) return false;
          auto* menu = static_cast<QContextMenuEvent*>(event);
          const QPoint at = menu->reason() == QContextMenuEvent::Mouse ? menu->pos() : QPoint(-1, -1);
          bool handled = false;
          c->OnContextPopup(watched, at, handled);
          return handled;
        }
        default:
          break;
      }
    }
    // Notify runs before the switch changes the drag state, so it judges the event by the state
    // before it: the release that ends a drag still finds dragging_ set and raises no OnMouseUp.
    if (c->Notify(watched, event)) return true;
    switch (event->type()) {
      case QEvent::InputMethodQuery: {
        if (c->imeMode_ == imDontCare) return false;
        // The input method asks the focused widget: the answer is the mode's.
        auto* query = static_cast<QInputMethodQueryEvent*>(event);
        // The widget fills in all its answers first and two of them are then overwritten.
        // Returning true afterwards is needed, or the widget would handle the query again and put
        // its own values back.
        static_cast<QObject*>(watched)->event(event);
        if (query->queries() & Qt::ImEnabled)
          query->setValue(Qt::ImEnabled, grid::ImeModeComposes(c->imeMode_) && c->Self()->isEnabled());
        if (query->queries() & Qt::ImHints) {
          const auto own = Qt::InputMethodHints(query->value(Qt::ImHints).toInt()) &
                           ~(Qt::ImhLatinOnly | Qt::ImhPreferLatin);
          query->setValue(Qt::ImHints, int(own | ImeHints(c->imeMode_)));
        }
        return true;
      }
      case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() != Qt::LeftButton) return false;
        // Stored for manual drags too: an OnMouseDown handler, which has already run in Notify,
        // may have called BeginDrag(false), and the next moves are measured from this point.
        c->pressAt_ = m->globalPosition().toPoint();
        if (c->DragMode != dmAutomatic || c->dragging_) return false;
        // This only arms the drag, so a plain click on an automatic source never starts one.
        c->BeginDrag(false);
        return true;  // an automatic drag source keeps the press from the control itself
      }
      case QEvent::MouseMove: {
        if (!c->pending_ && !c->dragging_) return false;
        const QPoint g = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // The distance is the sum of both directions: with a threshold of 10, a move of 6 right
        // and 4 down is enough. The move that starts the drag also goes to TrackTo, so a target
        // under the pointer is entered at once.
        if (c->pending_ && (g - c->pressAt_).manhattanLength() >= c->threshold_) {
          // EndDrag tests pending_ before dragging_; were it still set once the drag runs, EndDrag
          // would only clear it and leave the drag going.
          c->pending_ = false;
          c->BeginDrag(true);
        }
        if (c->dragging_) c->TrackTo(g);
        return true;
      }
      case QEvent::MouseButtonRelease: {
        if (!c->pending_ && !c->dragging_) return false;
        // Another button released in the middle of a drag is swallowed but does not end it.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return true;
        c->pending_ = false;
        if (c->dragging_) c->Finish(true, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
      }
      default:
        return false;
    }
  }

 private:
  // Always returns false, so the parent still handles its own event and the filters of its other
  // controls see it too.
  bool ParentEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) {
      AlignPublished(parent_);
    } else if (event->type() == QEvent::DynamicPropertyChange &&
               static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "Ctl3D") {
      control_->TakeParentCtl3D();
    }
    return false;
  }

  TPublishedControl* control_;
  QPointer<QWidget> parent_;
};

// The inherited look and reading order are stored directly rather than through the Apply methods,
// because the derived class is not built yet and its Ctl3DChanged and BiDiModeChanged could not be
// reached. The widget base must be constructed before this part, so that its inner widgets already
// exist for the scan.
TPublishedControl::TPublishedControl(QWidget* self) : self_(self) {
  ctl3D_ = Ctl3DOf(self->parentWidget());
  if (TPublishedControl* above = self->parentWidget() ? PublishedOf(self->parentWidget()) : nullptr)
    biDiMode_ = above->BiDiMode();
  events_ = new PublishedControlEvents(this);
  self->installEventFilter(events_);
  for (QWidget* child : self->findChildren<QWidget*>()) child->installEventFilter(events_);
  events_->Watch(self->parentWidget());
}

TPublishedControl::~TPublishedControl() {
  // A control destroyed in mid-drag takes back the application filter and the override cursor that
  // BeginDrag set; no end handler is raised.
  if (dragging_) {
    qApp->removeEventFilter(events_);
    QApplication::restoreOverrideCursor();
  }
  // The widget is the first base and outlives this part: its destructor still sends events.
  events_->Watch(nullptr);
  delete events_;
}

// The widget itself counts, and so does the window it is in, but the walk stops there: a dialog
// does not find a control in the window that owns it. Null gives null.
TPublishedControl* PublishedOf(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* c = dynamic_cast<TPublishedControl*>(w)) return c;
    if (w->isWindow()) break;
  }
  return nullptr;
}

bool Ctl3DOf(const QWidget* parent) {
  for (const QWidget* w = parent; w; w = w->parentWidget()) {
    // On one widget the published setting wins over the property, and the nearest widget with
    // either one decides.
    if (auto* c = dynamic_cast<const TPublishedControl*>(w)) return c->Ctl3D();
    const QVariant v = w->property("Ctl3D");
    if (v.isValid()) return v.toBool();
    if (w->isWindow()) break;
  }
  return true;
}

void PaintFlatFrame(QWidget* edit) {
  QPainter p(edit);
  // drawRect covers one pixel more than the rectangle's size, so a 100 x 20 edit needs a 99 x 19
  // one to keep the line inside. No brush is set, so only the two outlines are painted and the
  // text stays.
  const QRect r = edit->rect().adjusted(0, 0, -1, -1);
  p.setPen(edit->palette().color(QPalette::Base));
  p.drawRect(r.adjusted(1, 1, -1, -1));
  p.setPen(edit->palette().color(QPalette::WindowText));
  p.drawRect(r);
}

QList<QWidget*> TabOrderList(QWidget* parent) {
  QList<QWidget*> out;
  if (!parent) return out;
  // The focus chain is a ring through the whole window, so the walk ends when it is back at the
  // parent; deeper descendants met on the way are skipped.
  for (QWidget* w = parent->nextInFocusChain(); w && w != parent; w = w->nextInFocusChain()) {
    if (w->parentWidget() == parent && !w->isWindow() && w->focusPolicy() != Qt::NoFocus && !out.contains(w)) out << w;
  }
  return out;
}

// Gives -1 for a control without a parent or with a policy that takes no focus, since neither is
// in the list.
int TPublishedControl::TabOrder() const {
  return static_cast<int>(TabOrderList(self_->parentWidget()).indexOf(self_));
}

void TPublishedControl::SetTabOrder(int order) {
  QWidget* parent = self_->parentWidget();
  if (!parent) return;
  QList<QWidget*> list = TabOrderList(parent);
  list.removeAll(self_);
  // The place counts in the list without the control: with A, B, C, moving A to 2 leaves B, C and
  // gives B, C, A. An order of 9 is clamped to the same 2.
  list.insert(std::clamp<qsizetype>(order, 0, list.size()), self_);
  // The focus chain is a ring in which "after the last" is "before the first": the parent
  // itself marks the first place, taking Tab focus for the moment so that it may.
  const Qt::FocusPolicy policy = parent->focusPolicy();
  if (policy == Qt::NoFocus) parent->setFocusPolicy(Qt::TabFocus);
  QWidget::setTabOrder(parent, list[0]);
  if (policy == Qt::NoFocus) parent->setFocusPolicy(policy);
  for (qsizetype i = 1; i < list.size(); ++i) QWidget::setTabOrder(list[i - 1], list[i]);
}

bool TPublishedControl::TabStop() const { return self_->focusPolicy() & Qt::TabFocus; }

void TPublishedControl::SetTabStop(bool on) { self_->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); }

bool TPublishedControl::ParentCtl3D() const { return parentCtl3D_; }

void TPublishedControl::SetCtl3D(bool on) {
  parentCtl3D_ = false;
  ApplyCtl3D(on);
}

void TPublishedControl::SetParentCtl3D(bool on) {
  parentCtl3D_ = on;
  TakeParentCtl3D();
}

void TPublishedControl::TakeParentCtl3D() {
  if (parentCtl3D_) ApplyCtl3D(Ctl3DOf(self_->parentWidget()));
}

void TPublishedControl::ApplyCtl3D(bool on) {
  const bool changed = on != ctl3D_;
  // Stored before the hook and the loop below, because nested controls read the new value back
  // through Ctl3DOf.
  ctl3D_ = on;
  if (!changed) return;
  Ctl3DChanged();
  self_->update();
  // Controls inside that take their look from here follow it.
  for (QWidget* child : self_->findChildren<QWidget*>()) {
    auto* c = dynamic_cast<TPublishedControl*>(child);
    // findChildren returns all descendants, so only controls whose nearest published ancestor is
    // this one are told; each of them passes the change on to its own.
    if (c && c->parentCtl3D_ && PublishedOf(child->parentWidget()) == this) c->TakeParentCtl3D();
  }
}

// Qt sets this attribute when the widget is given a font with properties of its own and clears it
// for an empty font.
bool TPublishedControl::ParentFont() const { return !self_->testAttribute(Qt::WA_SetFont); }

void TPublishedControl::SetParentFont(bool on) {
  if (on) {
    // An empty font inherits the parent's again.
    self_->setFont(QFont());
    return;
  }
  // The font it shows becomes its own.
  QFont own = self_->font();
  // Marks every font property as set here; properties left out of the mask would go on following
  // the parent's font.
  own.setResolveMask(QFont::AllPropertiesResolved);
  self_->setFont(own);
}

void TPublishedControl::SetConstraints(const TSizeConstraints& c) {
  constraints_ = c;
  // MinWidth 50 with MaxWidth 0 means at least 50 and no upper limit; a negative minimum counts as
  // 0.
  self_->setMinimumSize(std::max(0, c.MinWidth), std::max(0, c.MinHeight));
  self_->setMaximumSize(c.MaxWidth > 0 ? c.MaxWidth : QWIDGETSIZE_MAX, c.MaxHeight > 0 ? c.MaxHeight : QWIDGETSIZE_MAX);
}

void TPublishedControl::SetAlign(TAlign align) {
  align_ = align;
  // The whole parent is laid out again, since a change of one control alters the room left for its
  // siblings.
  AlignPublished(self_->parentWidget());
}

void TPublishedControl::SetAnchors(TAnchors anchors) {
  anchors_ = anchors;
  RememberAnchorBase();
}

// The geometry and the parent's size belong together and must be taken at the same moment. Without
// a parent the size is invalid, which AlignPublished takes as not measured yet.
void TPublishedControl::RememberAnchorBase() {
  anchorBase_ = self_->geometry();
  anchorParent_ = self_->parentWidget() ? self_->parentWidget()->size() : QSize();
}

void AlignPublished(QWidget* parent) {
  if (!parent) return;
  QList<platform::ui::AlignedChild> children;
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    auto* c = w && !w->isWindow() ? dynamic_cast<TPublishedControl*>(w) : nullptr;
    if (!c) continue;
    if (c->align_ == alNone && c->anchors_ != (akLeft | akTop) && !c->anchorParent_.isValid()) c->RememberAnchorBase();
    children.append({w, c->align_, c->anchors_, c->anchorBase_, c->anchorParent_});
  }
  platform::ui::LayOutAligned(parent, children, [](QWidget* w, const QRect& g) {
    auto* c = dynamic_cast<TPublishedControl*>(w);
    // setGeometry can send Move and Resize events that reach the event filter before it returns;
    // without the flag they would make each computed place the new anchor base.
    c->placing_ = true;
    w->setGeometry(g);
    c->placing_ = false;
  });
}

void TPublishedControl::SetBiDiMode(TBiDiMode mode) {
  parentBiDiMode_ = false;
  ApplyBiDiMode(mode);
}

void TPublishedControl::SetParentBiDiMode(bool on) {
  parentBiDiMode_ = on;
  TakeParentBiDiMode();
}

void TPublishedControl::TakeParentBiDiMode() {
  if (!parentBiDiMode_) return;
  QWidget* parent = self_->parentWidget();
  TPublishedControl* above = parent ? PublishedOf(parent) : nullptr;
  // With no published control above, a following control reads left to right.
  ApplyBiDiMode(above ? above->BiDiMode() : bdLeftToRight);
}

void TPublishedControl::ApplyBiDiMode(TBiDiMode mode) {
  biDiMode_ = mode;
  self_->setLayoutDirection(mode == bdLeftToRight ? Qt::LeftToRight : Qt::RightToLeft);
  // Text that reads either way (Chinese, digits) stays where it is aligned unless the mode
  // aligns too: then the text fields swap left and right.
  const bool mirrored = mode == bdRightToLeft;
  // The alignment from before mirroring is kept in a property, so applying the mode twice does not
  // flip the text back. A left-aligned field under bdRightToLeft stores left and becomes right; a
  // second call starts from the stored left and gives right again; bdLeftToRight restores left and
  // clears the property. Centred text stays centred.
  auto align = [&](QLineEdit* edit) {
    const QVariant kept = edit->property("LeftToRightAlignment");
    const Qt::Alignment base = kept.isValid() ? Qt::Alignment(kept.toInt()) : edit->alignment();
    edit->setProperty("LeftToRightAlignment", mirrored ? QVariant(int(base)) : QVariant());
    Qt::Alignment a = base & ~(Qt::AlignLeft | Qt::AlignRight | Qt::AlignAbsolute);
    if (base & Qt::AlignHCenter) a |= Qt::AlignHCenter;
    else a |= ((base & Qt::AlignRight) != 0) != mirrored ? Qt::AlignRight : Qt::AlignLeft;
    // AlignAbsolute stops Qt from swapping left and right itself under a right-to-left layout,
    // which would undo the mirroring and move the text in the modes that must leave it in place.
    edit->setAlignment(a | Qt::AlignAbsolute);
  };
  if (auto* edit = qobject_cast<QLineEdit*>(self_)) align(edit);
  for (QLineEdit* edit : self_->findChildren<QLineEdit*>()) {
    if (PublishedOf(edit) == this) align(edit);
  }
  BiDiModeChanged();
  self_->update();
  for (QWidget* child : self_->findChildren<QWidget*>()) {
    auto* c = dynamic_cast<TPublishedControl*>(child);
    if (c && c->parentBiDiMode_ && PublishedOf(child->parentWidget()) == this) c->TakeParentBiDiMode();
  }
}

void TPublishedControl::SetImeMode(TImeMode mode) {
  if (mode == imeMode_) return;
  // The control's own choice can only be read while leaving imDontCare; between two other modes
  // the attribute already holds what ApplyImeMode set.
  if (imeMode_ == imDontCare) ownIme_ = self_->testAttribute(Qt::WA_InputMethodEnabled);
  imeMode_ = mode;
  ApplyImeMode();
}

void TPublishedControl::ApplyImeMode() {
  // imDontCare gives the control its own choice back (inner text fields always compose).
  const bool dontCare = imeMode_ == imDontCare;
  const bool composes = grid::ImeModeComposes(imeMode_);
  auto apply = [&](QWidget* w) {
    w->setAttribute(Qt::WA_InputMethodEnabled, dontCare ? (w == self_ ? ownIme_ : true) : composes);
    w->setInputMethodHints((w->inputMethodHints() & ~(Qt::ImhLatinOnly | Qt::ImhPreferLatin)) | ImeHints(imeMode_));
  };
  apply(self_);
  for (QWidget* child : self_->findChildren<QWidget*>()) {
    if (PublishedOf(child) == this && qobject_cast<QLineEdit*>(child)) apply(child);
  }
  // The input method takes the new answer at once when the control has the focus.
  if (self_->hasFocus() || self_->isAncestorOf(QApplication::focusWidget()))
    QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

namespace {

platform::ui::TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
  platform::ui::TShiftState s = 0;
  if (m & Qt::ShiftModifier) s |= platform::ui::ssShift;
  if (m & Qt::AltModifier) s |= platform::ui::ssAlt;
  if (m & Qt::ControlModifier) s |= platform::ui::ssCtrl;
  if (b & Qt::LeftButton) s |= platform::ui::ssLeft;
  if (b & Qt::RightButton) s |= platform::ui::ssRight;
  if (b & Qt::MiddleButton) s |= platform::ui::ssMiddle;
  return s;
}

}  // namespace

// Only a key can be swallowed, by a handler setting it to 0; any other value written to it has no
// effect. Mouse events are reported and always go on.
bool TPublishedControl::Notify(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    // Keys reach the focused widget first and may be passed on to an inner one: raise once.
    if (watched != QApplication::focusWidget()) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    const auto& handler = type == QEvent::KeyPress ? OnKeyDown : OnKeyUp;
    if (!handler) return false;
    int key = k->key();
    handler(self_, key, ShiftOf(k->modifiers(), QGuiApplication::mouseButtons()));
    return key == 0;
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonDblClick)
    return false;
  auto* m = static_cast<QMouseEvent*>(event);
  // An event an inner widget leaves goes on to the control (or is handed on by it): raise once.
  const QPoint global = m->globalPosition().toPoint();
  // A press that an inner text field ignores reaches the control with the same type, time and
  // place, and is dropped here on its second arrival.
  if (type == lastType_ && m->timestamp() == lastStamp_ && global == lastAt_) return false;
  lastType_ = type;
  lastStamp_ = m->timestamp();
  lastAt_ = global;
  if (pending_ || dragging_) return false;
  if (type == QEvent::MouseButtonPress && m->button() == Qt::LeftButton && DragMode == dmAutomatic) return false;
  const QPoint at = self_->mapFromGlobal(m->globalPosition().toPoint());
  // buttons() tells what is held after the event, so a left press includes ssLeft and the release
  // of that button does not.
  const platform::ui::TShiftState shift = ShiftOf(m->modifiers(), m->buttons());
  const platform::ui::TMouseButton button = m->button() == Qt::RightButton    ? platform::ui::mbRight
                                            : m->button() == Qt::MiddleButton ? platform::ui::mbMiddle
                                                                              : platform::ui::mbLeft;
  switch (type) {
    case QEvent::MouseButtonPress:
      if (OnMouseDown) OnMouseDown(self_, button, shift, at.x(), at.y());
      break;
    // Qt sends the second press of a double click as this type instead of a press, so the handlers
    // see down, up, double click, up.
    case QEvent::MouseButtonDblClick:
      if (OnDblClick) OnDblClick(self_);
      break;
    case QEvent::MouseButtonRelease:
      if (OnMouseUp) OnMouseUp(self_, button, shift, at.x(), at.y());
      break;
    default:
      if (OnMouseMove) OnMouseMove(self_, shift, at.x(), at.y());
      break;
  }
  return false;
}

// Without immediate nothing visible happens yet: the request is armed, and the event filter calls
// again with immediate once the pointer has gone far enough. A call during a drag is ignored.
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
  // Starts as forbidden because no target has accepted yet. Override cursors form a stack, so this
  // one needs exactly one restore, in Finish or the destructor; TrackTo replaces it without adding
  // another.
  QApplication::setOverrideCursor(QCursor(DragKind == dkDock ? Qt::SizeAllCursor : Qt::ForbiddenCursor));
}

void TPublishedControl::TrackTo(const QPoint& global) {
  QWidget* hit = WidgetUnder(global);
  TPublishedControl* over = hit ? PublishedOf(hit) : nullptr;
  // The source is never its own target; over itself or over no published control there is none.
  QWidget* next = over && over != this ? over->self_ : nullptr;
  if (DragKind == dkDock) {
    target_ = next;
    return;
  }
  auto ask = [&](QWidget* w, TDragState state) {
    auto* t = dynamic_cast<TPublishedControl*>(w);
    bool accept = false;
    if (t && t->OnDragOver) {
      // Acceptance is assumed before the handler runs, so a handler that leaves Accept alone takes
      // the source.
      accept = true;
      const QPoint p = w->mapFromGlobal(global);
      t->OnDragOver(w, self_, p.x(), p.y(), state, accept);
    }
    return accept;
  };
  if (target_ != next) {
    // Moving from A to B asks A with dsDragLeave, whose answer is ignored, then B with
    // dsDragEnter; further moves over B ask with dsDragMove, and the latest answer decides about a
    // drop.
    if (target_) ask(target_, dsDragLeave);
    target_ = next;
    accepted_ = target_ && ask(target_, dsDragEnter);
  } else {
    accepted_ = target_ && ask(target_, dsDragMove);
  }
  QApplication::changeOverrideCursor(QCursor(accepted_ ? DragCursor : Qt::ForbiddenCursor));
}

void TPublishedControl::EndDrag(bool drop) {
  // A drag that was only armed is disarmed without any event, whatever drop says.
  if (pending_) {
    pending_ = false;
    return;
  }
  if (dragging_) Finish(drop, QCursor::pos());
}

void TPublishedControl::Finish(bool drop, const QPoint& global) {
  // Must come before the state is cleared: it finds the target at the release point and asks it
  // once more, so the drop rests on the answer for that very place.
  if (drop) TrackTo(global);
  // The drag is fully undone before any handler runs, so Dragging() is already false inside
  // OnDragDrop, OnEndDrag and OnEndDock.
  dragging_ = false;
  qApp->removeEventFilter(events_);
  QApplication::restoreOverrideCursor();
  // A QPointer, since OnDragDrop may destroy the target; OnEndDrag then gets null instead of a
  // dangling pointer.
  QPointer<QWidget> target = target_;
  target_ = nullptr;
  QPoint at;
  if (DragKind == dkDock) {
    // Docking asks no target for consent: the control under the pointer is reported to the
    // source's OnEndDock, or null with (0, 0) when the dock was given up.
    if (!drop) target = nullptr;
    if (target) at = target->mapFromGlobal(global);
    if (OnEndDock) OnEndDock(self_, target.data(), at.x(), at.y());
    return;
  }
  // A refused or cancelled drag still raises OnEndDrag, with a null target and (0, 0), so the
  // source learns of every end.
  if (!drop || !accepted_) target = nullptr;
  if (target) {
    at = target->mapFromGlobal(global);
    auto* t = dynamic_cast<TPublishedControl*>(target.data());
    if (t && t->OnDragDrop) t->OnDragDrop(target, self_, at.x(), at.y());
  }
  if (OnEndDrag) OnEndDrag(self_, target.data(), at.x(), at.y());
}

}  // namespace stringgrid
