#include "stringgrid/ParentTies.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace stringgrid {

// Re-reads the parent's look when the control moves to another parent or the parent's own
// "Ctl3D" property changes.
class TParentWatch : public QObject {
 public:
  explicit TParentWatch(TParentTies* ties) : QObject(ties->self_), ties_(ties) {
    ties->self_->installEventFilter(this);
    Watch(ties->self_->parentWidget());
  }
  void Watch(QWidget* parent) {
    if (parent_) parent_->removeEventFilter(this);
    parent_ = parent;
    if (parent_) parent_->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == ties_->self_ && e->type() == QEvent::ParentChange) {
      Watch(ties_->self_->parentWidget());
      ties_->TakeParentCtl3D();
    } else if (watched == ties_->self_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
      const auto& handler = e->type() == QEvent::FocusIn ? ties_->OnEnter : ties_->OnExit;
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && handler) handler(watched);
    } else if (watched == parent_ && e->type() == QEvent::DynamicPropertyChange &&
               static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == "Ctl3D") {
      ties_->TakeParentCtl3D();
    }
    return false;
  }

 private:
  TParentTies* ties_;
  QPointer<QWidget> parent_;
};

TParentTies::TParentTies(QWidget* self) : self_(self), watch_(new TParentWatch(this)) {
  ctl3D_ = Ctl3DOf(self->parentWidget());
}

// The widget is the first base and outlives this part: its events must no longer reach it.
TParentTies::~TParentTies() {
  auto* watch = static_cast<TParentWatch*>(watch_);
  watch->Watch(nullptr);
  self_->removeEventFilter(watch);
}

bool Ctl3DOf(const QWidget* parent) {
  if (!parent) return true;
  if (auto* ties = dynamic_cast<const TParentTies*>(parent)) return ties->Ctl3D();
  const QVariant v = parent->property("Ctl3D");
  return v.isValid() ? v.toBool() : true;
}

void TParentTies::TakeParentCtl3D() {
  if (parentCtl3D_) Apply(Ctl3DOf(self_->parentWidget()));
}

void TParentTies::Apply(bool on) {
  const bool changed = ctl3D_ != on;
  ctl3D_ = on;
  Ctl3DChanged();
  if (!changed) return;
  // Children that take their parent's look follow.
  for (QObject* child : self_->children()) {
    if (auto* ties = dynamic_cast<TParentTies*>(child)) ties->TakeParentCtl3D();
  }
}

void TParentTies::SetCtl3D(bool on) {
  parentCtl3D_ = false;
  Apply(on);
}

void TParentTies::SetParentCtl3D(bool on) {
  parentCtl3D_ = on;
  TakeParentCtl3D();
}

void PaintFlatBorder(QWidget* w) {
  QPainter p(w);
  const QRect r = w->rect().adjusted(0, 0, -1, -1);
  p.setPen(w->palette().color(QPalette::Base));
  p.drawRect(r.adjusted(1, 1, -1, -1));
  p.setPen(w->palette().color(QPalette::WindowText));
  p.drawRect(r);
}

bool TParentTies::TabStop() const { return self_->focusPolicy() & Qt::TabFocus; }

void TParentTies::SetTabStop(bool on) { self_->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); }

bool TParentTies::ParentFont() const { return !self_->testAttribute(Qt::WA_SetFont); }

void TParentTies::SetParentFont(bool on) {
  if (on) {
    // An empty font inherits the parent's again.
    self_->setFont(QFont());
    return;
  }
  // The font it shows becomes its own.
  QFont own = self_->font();
  own.setResolveMask(QFont::AllPropertiesResolved);
  self_->setFont(own);
}

QList<QWidget*> TabOrderList(QWidget* parent) {
  QList<QWidget*> out;
  if (!parent) return out;
  for (QWidget* w = parent->nextInFocusChain(); w && w != parent; w = w->nextInFocusChain()) {
    if (w->parentWidget() == parent && !w->isWindow() && w->focusPolicy() != Qt::NoFocus && !out.contains(w)) out << w;
  }
  return out;
}

int TParentTies::TabOrder() const {
  const QList<QWidget*> list = TabOrderList(self_->parentWidget());
  return static_cast<int>(list.indexOf(self_));
}

void TParentTies::SetTabOrder(int order) {
  QWidget* parent = self_->parentWidget();
  if (!parent) return;
  QList<QWidget*> list = TabOrderList(parent);
  list.removeAll(self_);
  list.insert(std::clamp<qsizetype>(order, 0, list.size()), self_);
  // The focus chain is a ring in which "after the last" is "before the first": the parent
  // itself marks the first place, taking Tab focus for the moment so that it may.
  const Qt::FocusPolicy policy = parent->focusPolicy();
  if (policy == Qt::NoFocus) parent->setFocusPolicy(Qt::TabFocus);
  QWidget::setTabOrder(parent, list[0]);
  if (policy == Qt::NoFocus) parent->setFocusPolicy(policy);
  for (qsizetype i = 1; i < list.size(); ++i) QWidget::setTabOrder(list[i - 1], list[i]);
}

}  // namespace stringgrid
