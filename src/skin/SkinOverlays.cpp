#include "skin/SkinOverlays.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/Controls.h"
#include "skin/SkinDraw.h"
#include "skin/SkinEngine.h"
#include "skin/SkinItems.h"

namespace skin {

TskSkinInternalComboButton::TskSkinInternalComboButton(QWidget* control,
                                                       TskSkinExtComboboxLikeControl* painter)
    : QWidget(control), control_(control), painter_(painter) {
  setObjectName(QStringLiteral("qt_skin_dropbutton"));
  resize(16, 16);
  setCursor(Qt::ArrowCursor);
  control->installEventFilter(this);
  Place();
}

TskSkinInternalComboButton::~TskSkinInternalComboButton() {
  if (control_) control_->removeEventFilter(this);
  if (painter_ && !painter_->Released && painter_->DropButton == this) painter_->DropButton = nullptr;
}

void TskSkinInternalComboButton::Place() {
  // Right-aligned over the control's own button, as high as the control.
  if (control_) setGeometry(control_->width() - 17, 1, 16, std::max(0, control_->height() - 2));
  raise();
}

bool TskSkinInternalComboButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched == control_ && event->type() == QEvent::Resize) Place();
  return false;
}

void TskSkinInternalComboButton::paintEvent(QPaintEvent*) {
  const TskSkinEngine* e = painter_->Engine();
  QPainter p(this);
  const QRect r = rect();
  p.fillRect(r, e->GetSkinColor(SKIN2_CONTROLCOLOR));
  p.setPen(e->GetSkinColor(SKIN2_CONTROLBORDERCOLOR));
  p.drawLine(r.left(), r.top() - 1, r.left(), r.bottom() + 1);
  DrawDownArrow(p, r.left() + r.width() / 2 - 3, r.height() / 2 - 2, control_ && control_->isEnabled());
}

void TskSkinInternalComboButton::Forward(QMouseEvent* event) {
  if (!control_) return;
  // The same press or release at the same spot of the control: it opens its drop-down itself.
  const QPointF at = mapTo(control_, event->position().toPoint());
  QMouseEvent copy(event->type(), at, event->globalPosition(), event->button(), event->buttons(),
                   event->modifiers());
  QApplication::sendEvent(control_, &copy);
}

void TskSkinInternalComboButton::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) Forward(event);
}

void TskSkinInternalComboButton::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) Forward(event);
}

void TskSkinExtComboboxLikeControl::Setup() {
  if (Engine()->Designing) return;
  DropButton = new TskSkinInternalComboButton(Control(), this);
  DropButton->setVisible(Engine()->IsSkinning() && ShowsDropButton());
}

void TskSkinExtComboboxLikeControl::ActiveChanged(bool on) {
  TskSkinControlVCL::ActiveChanged(on);
  if (DropButton) DropButton->setVisible(on && ShowsDropButton() && Control() && !Control()->isHidden());
}

void TskSkinExtComboboxLikeControl::AfterMessage(QEvent* event) {
  TskSkinControlVCL::AfterMessage(event);
  if (!DropButton) return;
  if (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
      event->type() == QEvent::EnabledChange)
    DropButton->setVisible(!Control()->isHidden() && ShowsDropButton());
  if (event->type() == QEvent::Paint) DropButton->update();
}

void TskSkinExtComboboxLikeControl::Teardown() {
  TskSkinControlVCL::Teardown();
  delete DropButton.data();
}

bool TskSkinDateTimePicker::ShowsDropButton() const {
  auto* picker = qobject_cast<QDateTimeEdit*>(Control());
  return picker && picker->calendarPopup();
}

}  // namespace skin
