/*
 * Binds a TControl to its Qt widget: it turns the widget's events into the On... handlers and
 * keeps the widget placed in its parent. The constructor moves the widget into its real container
 * and installs a ControlEvents filter, which runs the handlers inside Guard before the widget
 * handles the event itself. Setters that touch alignment, visibility or bounds end in Realign,
 * which gathers the container's controls and passes them to LayOutAligned. Place then sets each
 * rectangle and realigns any child whose size changed, so one resize travels down through nested
 * containers.
 */
#include "platform/ui/Control.h"

#include "platform/ui/AlignLayout.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Menus.h"

namespace platform::ui {

namespace {

// Any button other than right and middle, side buttons included, is reported as mbLeft.
TMouseButton ButtonOf(Qt::MouseButton b) {
  if (b == Qt::RightButton) return mbRight;
  if (b == Qt::MiddleButton) return mbMiddle;
  return mbLeft;
}

// buttons() holds the state after the event: a left press with Shift gives ssShift | ssLeft = 9,
// while its release gives only ssShift = 1.
TShiftState MouseShift(const QMouseEvent* e) {
  TShiftState s = 0;
  if (e->modifiers() & Qt::ShiftModifier) s |= ssShift;
  if (e->modifiers() & Qt::AltModifier) s |= ssAlt;
  if (e->modifiers() & Qt::ControlModifier) s |= ssCtrl;
  if (e->buttons() & Qt::LeftButton) s |= ssLeft;
  if (e->buttons() & Qt::RightButton) s |= ssRight;
  if (e->buttons() & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

// Where a control created on `parent` really goes.
QWidget* ContainerFor(QWidget* parent) {
  if (auto* form = dynamic_cast<TForm*>(parent)) return form->Client();
  if (auto* box = dynamic_cast<TScrollBox*>(parent)) return box->Content();
  return parent;
}

}  // namespace

bool IsFocusMove(Qt::FocusReason reason) {
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

class ControlEvents : public QObject {
 public:
  // As a child of the widget, the filter is deleted by the widget's own destructor, after
  // ~TControl has already detached it.
  explicit ControlEvents(TControl* control) : QObject(control->Widget()), control_(control) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != control_->Widget()) return false;
    TControl* c = control_;
    QObject* sender = c->Widget();
    switch (event->type()) {
      case QEvent::FocusIn:
        if (IsFocusMove(static_cast<QFocusEvent*>(event)->reason()))
          Guard([&] {
            // The subclass hook and the handler share one Guard, hook first: an exception in
            // DoEnter skips OnEnter. DoExit and OnExit work the same way.
            c->DoEnter();
            if (c->OnEnter) c->OnEnter(sender);
          });
        break;
      case QEvent::FocusOut:
        if (IsFocusMove(static_cast<QFocusEvent*>(event)->reason()))
          Guard([&] {
            c->DoExit();
            if (c->OnExit) c->OnExit(sender);
          });
        break;
      case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        const QPoint p = m->position().toPoint();
        if (c->OnMouseDown)
          Guard([&] { c->OnMouseDown(sender, ButtonOf(m->button()), MouseShift(m), p.x(), p.y()); });
        break;
      }
      case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(event);
        const QPoint p = m->position().toPoint();
        if (c->OnMouseUp)
          Guard([&] { c->OnMouseUp(sender, ButtonOf(m->button()), MouseShift(m), p.x(), p.y()); });
        // Runs after OnMouseUp, and only for controls that asked for it with SetClickOnMouse. A
        // release outside the widget's rectangle cancels the click.
        if (c->clickOnMouse_ && m->button() == Qt::LeftButton && c->Widget()->rect().contains(p))
          c->Click();
        break;
      }
      case QEvent::MouseButtonDblClick:
        if (c->OnDblClick) Guard([&] { c->OnDblClick(sender); });
        break;
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        const QPoint p = m->position().toPoint();
        if (c->OnMouseMove) Guard([&] { c->OnMouseMove(sender, MouseShift(m), p.x(), p.y()); });
        break;
      }
      case QEvent::ContextMenu:
        // popup_ is a QPointer, so a destroyed menu reads as null and the widget's own context
        // menu opens instead. The component is set before the menu opens, and returning true keeps
        // the widget's own menu from following.
        if (c->popup_ && c->popup_->AutoPopup) {
          c->popup_->SetPopupComponent(c->Widget());
          const QPoint g = static_cast<QContextMenuEvent*>(event)->globalPos();
          c->popup_->Popup(g.x(), g.y());
          return true;
        }
        break;
      // The widget already has its new size when this event arrives, so the children can be laid
      // out before its own resizeEvent runs.
      case QEvent::Resize:
      case QEvent::LayoutRequest:
        Realign(c->Widget());
        break;
      default:
        break;
    }
    // Everything but a shown pop-up menu goes on to the widget, so handlers see its state from
    // before the event.
    return false;
  }

 private:
  TControl* control_;
};

TControl::TControl(QWidget* self) : self_(self) {
  if (QWidget* parent = self->parentWidget()) {
    QWidget* container = ContainerFor(parent);
    // setParent puts the widget at (0, 0) of the new parent, so bounds have to be set after
    // construction. They then count from the form's client area or the scroll box's content.
    if (container != parent) self->setParent(container);
  }
  events_ = new ControlEvents(this);
  self->installEventFilter(events_);
}

// The widget is the first base and outlives this part: its destructor still sends events (the
// hide and focus-out of a closing window) that must not reach a control already gone.
TControl::~TControl() { self_->removeEventFilter(events_); }

TForm* TControl::Owner() const { return FormOf(self_); }

QString TControl::Name() const { return self_->objectName(); }
void TControl::SetName(const QString& name) { self_->setObjectName(name); }

// Reads the role the widget paints its background with, which differs between widget kinds.
// SetColor therefore writes both Window and Base.
QColor TControl::Color() const { return self_->palette().color(self_->backgroundRole()); }

void TControl::SetColor(const QColor& color) {
  QPalette p = self_->palette();
  p.setColor(QPalette::Window, color);
  p.setColor(QPalette::Base, color);
  self_->setPalette(p);
  // A child widget does not fill its background with the Window colour by itself, so without this
  // the colour would not show on a plain widget.
  self_->setAutoFillBackground(true);
  parentColor_ = false;
}

// Turning it off only records the flag; the present palette stays.
void TControl::SetParentColor(bool on) {
  parentColor_ = on;
  if (!on) return;
  self_->setPalette(QPalette());  // an empty palette inherits the parent's again
  self_->setAutoFillBackground(false);
}

QFont TControl::Font() const { return self_->font(); }
void TControl::SetFont(const QFont& font) { self_->setFont(font); }
// Qt's own attribute is the only record: it is set while the widget has a font of its own and
// cleared by an empty QFont. SetParentFont(false) therefore changes nothing until SetFont is
// called.
bool TControl::ParentFont() const { return !self_->testAttribute(Qt::WA_SetFont); }
void TControl::SetParentFont(bool on) {
  if (on) self_->setFont(QFont());
}

void TControl::SetAlign(TAlign align) {
  align_ = align;
  if (self_->parentWidget()) Realign(self_->parentWidget());
}

void TControl::SetAnchors(TAnchors anchors) {
  anchors_ = anchors;
  RememberAnchorBase();
}

// Anchored positions are always worked out from this base, not from the last layout, so rounding
// does not add up over many resizes. Without a parent the size stays invalid, which tells Realign
// to record the base later.
void TControl::RememberAnchorBase() {
  anchorBase_ = self_->geometry();
  anchorParent_ = self_->parentWidget() ? self_->parentWidget()->size() : QSize();
}

// The control's own setting: it stays true while only a parent is hidden. Enabled() likewise
// ignores a disabled parent.
bool TControl::Visible() const { return !self_->isHidden(); }
void TControl::SetVisible(bool on) {
  self_->setVisible(on);
  // Hidden aligned controls give up their space, so the siblings must move.
  if (align_ != alNone && self_->parentWidget()) Realign(self_->parentWidget());
}
bool TControl::Enabled() const { return !self_->testAttribute(Qt::WA_ForceDisabled); }
void TControl::SetEnabled(bool on) { self_->setEnabled(on); }

QString TControl::Hint() const { return hint_; }
void TControl::SetHint(const QString& hint) {
  hint_ = hint;
  self_->setToolTip(showHint_ ? hint_ : QString());
}
void TControl::SetShowHint(bool on) {
  showHint_ = on;
  self_->setToolTip(showHint_ ? hint_ : QString());
}

bool TControl::TabStop() const { return self_->focusPolicy() & Qt::TabFocus; }
// Without a tab stop the control can still be focused by a click.
void TControl::SetTabStop(bool on) {
  self_->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

int TControl::Left() const { return self_->x(); }
int TControl::Top() const { return self_->y(); }
int TControl::Width() const { return self_->width(); }
int TControl::Height() const { return self_->height(); }
void TControl::SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
void TControl::SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
void TControl::SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
void TControl::SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }

// A negative size becomes 0. The new geometry is the base for later anchoring. For an aligned
// control the layout then overrides most of it: an alTop control keeps its height, and its top
// only decides its order among the alTop siblings.
void TControl::SetBounds(int left, int top, int width, int height) {
  self_->setGeometry(left, top, std::max(0, width), std::max(0, height));
  RememberAnchorBase();
  if (align_ != alNone && self_->parentWidget()) Realign(self_->parentWidget());
}

TPopupMenu* TControl::PopupMenu() const { return popup_; }
void TControl::SetPopupMenu(TPopupMenu* menu) { popup_ = menu; }

// Unlike Visible() and Enabled(), this also needs every parent up to the window to be shown and
// enabled.
bool TControl::CanFocus() const {
  return self_->isVisible() && self_->isEnabled() && self_->focusPolicy() != Qt::NoFocus;
}
bool TControl::Focused() const { return self_->hasFocus(); }

void TControl::SetFocus() {
  QWidget* window = self_->window();
  QWidget* old = window ? window->focusWidget() : nullptr;
  if (old && old != self_) {
    // The pending input is handed over before the focus moves, so an exception here leaves the
    // focus where it was. ControlOf finds the composite control around an inner edit; a move
    // within the same control commits nothing.
    if (TControl* c = ControlOf(old); c && c != this) c->CommitPending();
  }
  self_->setFocus(Qt::OtherFocusReason);
}

// Multi-line boxes keep Enter and Esc, while single-line boxes and lists leave them to the form.
// Tab is claimed by none of them here.
int TControl::DialogCodes() const {
  QWidget* w = self_;
  if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
    return dlgWantArrows | dlgWantReturn | dlgWantEscape;
  if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
      qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractItemView*>(w))
    return dlgWantArrows;
  return 0;
}

void TControl::Click() {
  if (OnClick) Guard([&] { OnClick(self_); });
}

TCustomControl::TCustomControl(QWidget* parent) : QWidget(parent), TControl(this) {}

TControl* AsControl(QWidget* widget) { return dynamic_cast<TControl*>(widget); }

// Stops at the window, after testing the window itself, so a dialog never finds a control of the
// form that owns it.
TControl* ControlOf(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (TControl* c = AsControl(w)) return c;
    if (w->isWindow()) break;
  }
  return nullptr;
}

namespace {
// Sets a child's geometry and lays out its own children at once: a hidden widget gets its
// resize event only when shown.
void Place(QWidget* w, const QRect& r) {
  const QSize before = w->size();
  w->setGeometry(r);
  // A mere move needs no new layout, and the unchanged size ends the recursion.
  if (w->size() != before) Realign(w);
}
}  // namespace

// Space is handed out in a fixed order, top, bottom, left, right, then client, each taking its
// strip from what is left in r. Anchored children come last and ignore r. Results go out only
// through `place`.
void LayOutAligned(QWidget* container, const QList<AlignedChild>& children,
                   const std::function<void(QWidget*, const QRect&)>& place) {
  QList<const AlignedChild*> aligned[alClient + 1];
  QList<const AlignedChild*> anchored;
  for (const AlignedChild& c : children) {
    if (c.align != alNone) {
      // A hidden aligned child takes no space, whereas a hidden anchored one is still moved.
      // Children with default anchors are left alone.
      if (!c.widget->isHidden()) aligned[c.align].append(&c);
    } else if (c.anchors != kDefaultAnchors) {
      anchored.append(&c);
    }
  }
  QRect r = container->contentsRect();
  auto byTop = [](const AlignedChild* a, const AlignedChild* b) { return a->widget->y() < b->widget->y(); };
  auto byLeft = [](const AlignedChild* a, const AlignedChild* b) { return a->widget->x() < b->widget->x(); };
  // The present position decides the order, and the stable sort keeps equal ones in child order.
  std::stable_sort(aligned[alTop].begin(), aligned[alTop].end(), byTop);
  for (const AlignedChild* c : aligned[alTop]) {
    const int h = c->widget->height();
    place(c->widget, QRect(r.x(), r.y(), r.width(), h));
    r.setTop(r.top() + h);
  }
  // The lowest child comes first and gets the edge; swapping the arguments instead of reversing
  // the list keeps ties in child order.
  std::stable_sort(aligned[alBottom].begin(), aligned[alBottom].end(), [&](auto* a, auto* b) { return byTop(b, a); });
  for (const AlignedChild* c : aligned[alBottom]) {
    const int h = c->widget->height();
    // QRect::bottom() is y + height - 1, hence the + 1. In a container 300 high, bottom is 299, so
    // a bar 20 high gets y = 280 and r then ends at 279.
    place(c->widget, QRect(r.x(), r.bottom() + 1 - h, r.width(), h));
    r.setBottom(r.bottom() - h);
  }
  std::stable_sort(aligned[alLeft].begin(), aligned[alLeft].end(), byLeft);
  for (const AlignedChild* c : aligned[alLeft]) {
    const int w = c->widget->width();
    // The strips above may have used more than the whole height; the clamp keeps the rest from
    // going negative.
    place(c->widget, QRect(r.x(), r.y(), w, std::max(0, r.height())));
    r.setLeft(r.left() + w);
  }
  std::stable_sort(aligned[alRight].begin(), aligned[alRight].end(), [&](auto* a, auto* b) { return byLeft(b, a); });
  for (const AlignedChild* c : aligned[alRight]) {
    const int w = c->widget->width();
    place(c->widget, QRect(r.right() + 1 - w, r.y(), w, std::max(0, r.height())));
    r.setRight(r.right() - w);
  }
  // Every alClient child gets the whole remaining rectangle, so several of them lie on top of each
  // other.
  for (const AlignedChild* c : aligned[alClient])
    place(c->widget, QRect(r.x(), r.y(), std::max(0, r.width()), std::max(0, r.height())));

  for (const AlignedChild* c : anchored) {
    const QRect b = c->anchorBase;
    // The growth since the base was recorded. Full widget sizes are compared, not contentsRect,
    // because anchorParent holds the full size.
    const int dx = container->width() - c->anchorParent.width();
    const int dy = container->height() - c->anchorParent.height();
    QRect g = b;
    const TAnchors a = c->anchors;
    // With the parent grown from 400 to 460, dx is 60: left and right anchors widen the child by
    // 60, right alone moves it by 60, neither moves it by 30.
    if ((a & akLeft) && (a & akRight)) g.setWidth(std::max(0, b.width() + dx));
    else if (a & akRight) g.moveLeft(b.left() + dx);
    else if (!(a & akLeft)) g.moveLeft(b.left() + dx / 2);
    if ((a & akTop) && (a & akBottom)) g.setHeight(std::max(0, b.height() + dy));
    else if (a & akBottom) g.moveTop(b.top() + dy);
    else if (!(a & akTop)) g.moveTop(b.top() + dy / 2);
    place(c->widget, g);
  }
}

// Only direct children that are TControls take part; windows owned by the container are skipped.
void Realign(QWidget* container) {
  if (!container) return;
  QList<AlignedChild> children;
  for (QObject* o : container->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow()) continue;
    TControl* c = AsControl(w);
    if (!c) continue;
    // Anchors set before the control had a parent have no parent size yet, so the first layout
    // becomes their base.
    if (c->align_ == alNone && c->anchors_ != kDefaultAnchors && !c->anchorParent_.isValid()) c->RememberAnchorBase();
    children.append({w, c->align_, c->anchors_, c->anchorBase_, c->anchorParent_});
  }
  LayOutAligned(container, children, Place);
}

}  // namespace platform::ui
