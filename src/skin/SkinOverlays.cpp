/*
 * Draws skinned scroll bars, drop buttons and up-down buttons over those of ordinary controls,
 * which stay alive underneath. A painter object makes its overlay in Setup, shows or hides it in
 * ActiveChanged, keeps it in step with the control in AfterMessage and deletes it in Teardown.
 * Left-button events on an overlay are sent to the real control at the same spot, which does the
 * work. A scroll bar overlay shows a prepared Image, renewed when the bar's value, range, size or
 * state changes. Combo lists and spin boxes have no overlay: they are drawn within their own paint
 * event.
 */
#include "skin/SkinOverlays.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>

#include "platform/ui/Controls.h"
#include "skin/SkinDraw.h"
#include "skin/SkinEngine.h"
#include "skin/SkinItems.h"
#include "skin/SkinBars.h"
#include "skin/SkinStyle.h"
#include "skin/SkinWindow.h"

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

// A pixel stays free on the right, at the top and at the bottom for the control's border: in a
// control 100 wide and 22 high the button takes columns 83 to 98 and is 20 high. A control less
// than 2 high gives height 0, not a negative one.
void TskSkinInternalComboButton::Place() {
  // Right-aligned over the control's own button, as high as the control.
  if (control_) setGeometry(control_->width() - 17, 1, 16, std::max(0, control_->height() - 2));
  raise();
}

// Qt sends the resize after the control has its new size, so Place can measure at once. False lets
// the control handle the event too.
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
  // isHidden rather than isVisible: a control whose window is not shown yet does not count as
  // hidden, so its button appears together with it.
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

// A date edit has a drop button only in calendar mode. In the other mode it has up and down
// buttons, and Setup below shows the skinned pair instead.
bool TskSkinDateTimePicker::ShowsDropButton() const {
  auto* picker = qobject_cast<QDateTimeEdit*>(Control());
  return picker && picker->calendarPopup();
}

}  // namespace skin

// ---- scroll bars laid over the real ones ----

namespace skin {

namespace {

// The skin's picture of a real scroll bar at a size: arrows, track and, unless the bar cannot be
// used, its thumb.
QImage ScrollBarImage(const TskSkinEngine& e, QScrollBar* bar, const QSize& size, bool unavailable) {
  // A new QImage holds undefined pixels, so the fill comes first; it is also all that shows if the
  // engine's style is not a SkinStyle.
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(e.GetSkinColor(SKIN2_SCROLLBARCOLOR));
  QStyleOptionSlider o = ScrollBarOption(bar);
  o.rect = QRect(QPoint(0, 0), size);
  if (unavailable) o.state &= ~QStyle::State_Enabled;
  QPainter p(&image);
  if (auto* style = qobject_cast<const SkinStyle*>(e.Style())) style->PaintSkinScrollBar(&o, &p, bar);
  return image;
}

}  // namespace

TskSkinScrollOverlay::TskSkinScrollOverlay(QWidget* control, QWidget* parent, Qt::Orientation kind)
    : QWidget(parent), Kind(kind), control_(control) {
  setObjectName(QStringLiteral("qt_skin_scrollbar"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  hide();
}

void TskSkinScrollOverlay::paintEvent(QPaintEvent*) {
  if (Image.isNull()) {
    // Nothing prepared: the real bar shows.
    hide();
    return;
  }
  QPainter(this).drawImage(0, 0, Image);
}

void TskSkinScrollOverlay::Forward(QMouseEvent* event) {
  QScrollBar* bar = ScrollBarOf(control_, Kind);
  if (!bar) return;
  // The same event at the same spot of the real bar: it scrolls, pages or drags its thumb.
  // The left button alone: a bar ignores a press while it thinks another button is down.
  const QPointF at = bar->mapFromGlobal(event->globalPosition());
  // A release reports no button as still down; a press, double click or move reports the left one,
  // even if the right is held as well.
  const Qt::MouseButtons buttons = event->type() == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent copy(event->type(), at, event->globalPosition(), event->button(), buttons, event->modifiers());
  QApplication::sendEvent(bar, &copy);
}

void TskSkinScrollOverlay::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Forward(event);
}
void TskSkinScrollOverlay::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Forward(event);
}
void TskSkinScrollOverlay::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Forward(event);
}
void TskSkinScrollOverlay::mouseMoveEvent(QMouseEvent* event) {
  // A thumb being dragged follows the mouse.
  if (event->buttons() & Qt::LeftButton) Forward(event);
}

void TskSkinScrollOverlay::wheelEvent(QWheelEvent* event) {
  if (QScrollBar* bar = ScrollBarOf(control_, Kind)) QApplication::sendEvent(bar, event);
}

TskSkinInternalScrollBar2::TskSkinInternalScrollBar2(QWidget* scrollBar, TskSkinScrollBar* painter,
                                                     QWidget* parent)
    : TskSkinScrollOverlay(scrollBar, parent,
                           qobject_cast<QScrollBar*>(scrollBar) ? qobject_cast<QScrollBar*>(scrollBar)->orientation()
                                                                : Qt::Vertical),
      Painter(painter) {}

// ---- the overlays of scrolling controls ----

TskSkinScrollWinControl::~TskSkinScrollWinControl() {
  // The overlays are children of the control's ancestor, not of this painter, so they would stay
  // behind if the painter went first.
  delete VertBar.data();
  delete HorzBar.data();
}

void TskSkinScrollWinControl::Setup() {
  TskSkinBorderWinControl::Setup();
  if (Engine()->Designing) return;
  QWidget* c = Control();
  // Only a control with scroll bars of its own: a one-line edit gets its border alone.
  if (!qobject_cast<QAbstractScrollArea*>(c)) return;
  QWidget* parent = SafeGetAncestor(c);
  if (!parent) return;
  VertBar = new TskSkinInternalScrollBar(c, this, parent, Qt::Vertical);
  HorzBar = new TskSkinInternalScrollBar(c, this, parent, Qt::Horizontal);
  for (auto kind : {Qt::Vertical, Qt::Horizontal}) {
    QScrollBar* bar = ScrollBarOf(c, kind);
    // The bars are watched as well as the control, because its layout can show, hide or move them
    // while the control itself stays where it is. The signals are needed since the overlay shows a
    // fixed picture, which would be stale after a scroll or a new range.
    bar->installEventFilter(this);
    connect(bar, &QScrollBar::valueChanged, this, &TskSkinScrollWinControl::UpdateScrollBars);
    connect(bar, &QScrollBar::rangeChanged, this, &TskSkinScrollWinControl::UpdateScrollBars);
  }
}

void TskSkinScrollWinControl::ActiveChanged(bool on) {
  TskSkinBorderWinControl::ActiveChanged(on);
  UpdateScrollBars();
}

void TskSkinScrollWinControl::Teardown() {
  TskSkinBorderWinControl::Teardown();
  delete VertBar.data();
  delete HorzBar.data();
}

void TskSkinScrollWinControl::AfterMessage(QEvent* event) {
  TskSkinBorderWinControl::AfterMessage(event);
  switch (event->type()) {
    // The overlay lies in an ancestor of the control, so it does not move along when the control
    // does.
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::EnabledChange:
      UpdateScrollBars();
      break;
    default:
      break;
  }
}

bool TskSkinScrollWinControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Control()) {
    // One of the real bars: shown, hidden or moved by the control's layout.
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::EnabledChange:
        UpdateScrollBars();
        break;
      default:
        break;
    }
    return false;
  }
  return TskSkinBorderWinControl::eventFilter(watched, event);
}

void TskSkinScrollWinControl::Paint() {
  TskSkinBorderWinControl::Paint();
  QWidget* c = Control();
  if (!c || !c->isVisible()) return;
  // The order matters: UpdateScrollBars sets the corner that FillCorner paints, and within a paint
  // it asks for no further repaint of it.
  UpdateScrollBars();
  FillCorner();
}

// True means that the overlay is now shown over its bar; UpdateScrollBars needs that for both bars
// before it works out the corner. With false an existing overlay is hidden.
bool TskSkinScrollWinControl::PlaceBar(TskSkinInternalScrollBar* bar, bool on) {
  if (!bar) return false;
  TskScrollBarInfo info;
  if (!on || !SafeGetScrollBarInfo(Control(), bar->Kind, info) || info.Invisible) {
    bar->hide();
    return false;
  }
  const QRect r(bar->parentWidget()->mapFromGlobal(info.BarRect.topLeft()), info.BarRect.size());
  // Sizes no scroll bar has: something is amiss, the real bar shows.
  const bool odd = bar->Kind == Qt::Vertical ? r.width() <= 0 || r.width() > 100 || r.height() <= 0
                                             : r.height() <= 0 || r.height() >= 100 || r.width() <= 0;
  // A vertical bar 17 wide passes and one 101 wide does not; a horizontal one must be under 100
  // high.
  if (odd) {
    bar->hide();
    return false;
  }
  // The picture has to be there before show, because an overlay that paints without one hides
  // itself again.
  bar->Image = ScrollBarImage(*Engine(), ScrollBarOf(Control(), bar->Kind), r.size(), info.Unavailable);
  bar->setGeometry(r);
  bar->raise();
  bar->show();
  bar->update();
  return true;
}

void TskSkinScrollWinControl::UpdateScrollBars() {
  QWidget* c = Control();
  // Placing the bars can raise events that lead back here; updating_ makes such a nested call
  // return at once.
  if (updating_ || !c) return;
  updating_ = true;
  const bool on = !Released && Engine()->IsSkinning() && Engine()->DrawScrollBar && c->isVisible();
  const bool vert = PlaceBar(VertBar, on);
  const bool horz = PlaceBar(HorzBar, on);
  QRect corner;
  if (vert && horz) {
    // The square between the two bars, in the control's coordinates.
    const QRect v = VertBar->geometry(), h = HorzBar->geometry();
    // With the vertical bar at x 183, 17 wide, and the horizontal one at y 83, 17 high, the corner
    // is 17 x 17 at 183,83, then moved into the control's coordinates. With one bar or none it
    // stays empty and nothing is filled.
    corner = QRect(c->mapFrom(VertBar->parentWidget(), QPoint(v.left(), h.top())), QSize(v.width(), h.height()));
  }
  // Only a changed corner asks for a repaint, as this runs at every scroll step. During a paint no
  // request is needed: FillCorner follows.
  if (corner != corner_) {
    corner_ = corner;
    if (!corner_.isEmpty() && !InPaint()) c->update(corner_);
  }
  updating_ = false;
}

void TskSkinScrollWinControl::FillCorner() {
  // Qt allows a painter on a widget only while the widget handles its paint event.
  if (corner_.isEmpty() || !InPaint() || !Control()) return;
  QPainter p(Control());
  p.fillRect(corner_, Engine()->GetFormColor());
}

// ---- a scroll bar standing alone ----

TskSkinScrollBar::~TskSkinScrollBar() { delete Overlay.data(); }

// The control must be a QScrollBar, since the cast below is unchecked. Without an ancestor no
// overlay is made, and the other methods then do nothing beyond the base class.
void TskSkinScrollBar::Setup() {
  TskSkinControlVCL::Setup();
  if (Engine()->Designing) return;
  QWidget* bar = Control();
  QWidget* parent = SafeGetAncestor(bar);
  if (!parent) return;
  Overlay = new TskSkinInternalScrollBar2(bar, this, parent);
  Overlay->setGeometry(bar->geometry());
  Overlay->setVisible(Engine()->IsSkinning() && bar->isVisible());
  Overlay->raise();
  // The overlay hides the bar, so the bar may never paint again: its changes repaint the
  // overlay straight away.
  auto* scrollBar = static_cast<QScrollBar*>(bar);
  auto refresh = [this] {
    // Tested at each signal, as the connections outlast a switch of the skin; they end with this
    // painter, their context object.
    if (Engine()->IsSkinning()) Paint();
  };
  connect(scrollBar, &QScrollBar::valueChanged, this, refresh);
  connect(scrollBar, &QScrollBar::rangeChanged, this, refresh);
}

void TskSkinScrollBar::ActiveChanged(bool on) {
  TskSkinControlVCL::ActiveChanged(on);
  if (!Overlay) return;
  Overlay->setVisible(on && Control() && !Control()->isHidden());
  if (on) Paint();
}

void TskSkinScrollBar::Teardown() {
  TskSkinControlVCL::Teardown();
  delete Overlay.data();
}

void TskSkinScrollBar::AfterMessage(QEvent* event) {
  TskSkinControlVCL::AfterMessage(event);
  if (!Overlay || !Control()) return;
  switch (event->type()) {
    // The focus frame is part of the picture, so gaining or losing the focus means drawing it
    // anew.
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::EnabledChange:
      if (Engine()->IsSkinning()) Paint();
      break;
    case QEvent::Show:
    case QEvent::Hide:
      Overlay->setVisible(Engine()->IsSkinning() && !Control()->isHidden());
      break;
    default:
      break;
  }
}

// Draws into the overlay's Image, not on the bar, so it may run outside a paint event, as it does
// from the signals. When the bar's state cannot be read, the old picture stays.
void TskSkinScrollBar::Paint() {
  auto* bar = qobject_cast<QScrollBar*>(Control());
  if (!Overlay || !bar || !Engine()->DrawScrollBar) return;
  Overlay->setGeometry(bar->geometry());
  Overlay->raise();
  TskScrollBarInfo info;
  if (!SafeGetScrollBarInfo(bar, bar->orientation(), info)) return;
  Overlay->Image = ScrollBarImage(*Engine(), bar, bar->size(), info.Unavailable);
  if (bar->hasFocus() && !info.Unavailable) {
    // A focus frame a pixel inside the thumb.
    const bool vertical = bar->orientation() == Qt::Vertical;
    // ThumbTop and ThumbBottom run along the bar, so they are x values in a horizontal one. With
    // 20 and 50 on a vertical bar 17 wide the thumb is 17 x 30 at 0,20 and the focus frame 15 x 28
    // at 1,21.
    const QRect thumb = vertical ? QRect(0, info.ThumbTop, bar->width(), info.ThumbBottom - info.ThumbTop)
                                 : QRect(info.ThumbTop, 0, info.ThumbBottom - info.ThumbTop, bar->height());
    QPainter p(&Overlay->Image);
    QStyleOptionFocusRect focus;
    focus.rect = thumb.adjusted(1, 1, -1, -1);
    focus.state = QStyle::State_KeyboardFocusChange;
    bar->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, bar);
  }
  Overlay->setVisible(Engine()->IsSkinning() && !bar->isHidden());
  Overlay->update();
}

// ---- the dropped list of a combo box ----

TskSkinDroppedListFrame::TskSkinDroppedListFrame(QComboBox* combo, TskSkinControl* painter)
    : QObject(painter), painter_(painter) {
  TskComboBoxInfo info;
  if (SafeGetComboBoxInfo(combo, info) && info.ListWindow) {
    list_ = info.ListWindow;
    list_->installEventFilter(this);
  }
}

TskSkinDroppedListFrame::~TskSkinDroppedListFrame() {
  if (list_) list_->removeEventFilter(this);
}

bool TskSkinDroppedListFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched != list_ || event->type() != QEvent::Paint || painter_->Released ||
      !painter_->Engine()->IsSkinning())
    return false;
  // The list paints itself first, so the frame lands on top. event() is protected in QWidget but
  // public in QObject, hence the cast, and this direct call does not pass through event filters,
  // so it does not come back here. Returning true then stops Qt from painting the list again over
  // the frame.
  static_cast<QObject*>(list_.data())->event(event);
  QPainter p(list_);
  FrameRect(p, list_->rect(), painter_->Engine()->GetSkinColor(SKIN2_CONTROLBORDERCOLOR));
  return true;
}

void TskSkinComboBox::Setup() {
  if (auto* combo = qobject_cast<QComboBox*>(Control())) ListFrame = new TskSkinDroppedListFrame(combo, this);
}

void TskSkinComboBox::Teardown() {
  delete ListFrame.data();
  TskSkinControlVCL::Teardown();
}

// ---- up-down buttons ----

namespace {

// The up and down buttons of a spin box as its style lays them out; empty without buttons.
std::pair<QRect, QRect> SpinButtons(const QAbstractSpinBox* box) {
  if (box->buttonSymbols() == QAbstractSpinBox::NoButtons) return {};
  // The option is filled by hand because the box's own initStyleOption is protected. Symbols and
  // frame are set too, as styles can use them to place the buttons.
  QStyleOptionSpinBox o;
  o.initFrom(box);
  o.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame |
                  QStyle::SC_SpinBoxEditField;
  o.buttonSymbols = box->buttonSymbols();
  o.frame = box->hasFrame();
  const QStyle* s = box->style();
  return {s->subControlRect(QStyle::CC_SpinBox, &o, QStyle::SC_SpinBoxUp, box),
          s->subControlRect(QStyle::CC_SpinBox, &o, QStyle::SC_SpinBoxDown, box)};
}

// Gives -1 for the first button, 1 for the second and 0 for neither, the same values that
// DrawUpDownFace takes as pressedHalf. An empty rectangle is never hit.
int HalfAt(const QPoint& at, const QRect& first, const QRect& second) {
  if (!first.isEmpty() && PointWithinRect(at, first)) return -1;
  if (!second.isEmpty() && PointWithinRect(at, second)) return 1;
  return 0;
}

}  // namespace

void DrawUpDownFace(QPainter& p, const TskSkinEngine& e, const QRect& a, const QRect& b,
                    Qt::Orientation orientation, int pressedHalf, bool enabled) {
  p.save();
  p.setPen(e.GetSkinColor(SKIN2_TOOLBARBORDERCOLOR));
  const QColor down = e.GetSkinColor(SKIN2_TOOLBARDOWNCOLOR), form = e.GetFormColor();
  p.setBrush(pressedHalf == -1 ? down : form);
  p.drawRect(a.adjusted(0, 0, -1, -1));
  p.setBrush(pressedHalf == 1 ? down : form);
  p.drawRect(b.adjusted(0, 0, -1, -1));
  // The arrow of a pressed half moves one pixel right and down.
  const int pa = pressedHalf == -1 ? 1 : 0, pb = pressedHalf == 1 ? 1 : 0;
  if (orientation == Qt::Vertical) {
    DrawUpArrow(p, a.left() + (a.width() - 6) / 2 + 3 + pa, a.top() + (a.height() - 6) / 2 + 1 + pa, enabled);
    DrawDownArrow(p, b.left() + (b.width() - 6) / 2 + pb, b.top() + (b.height() - 6) / 2 + 1 + pb, enabled);
  } else {
    DrawLeftArrow(p, a.left() + (a.width() - 3) / 2 + pa, a.top() + a.height() / 2 + pa, enabled);
    DrawRightArrow(p, b.left() + (b.width() - 3) / 2 + pb, b.top() + (b.height() - 6) / 2 + pb, enabled);
  }
  p.restore();
}

QRect TskSkinUpDown::FirstHalf() const {
  auto* box = qobject_cast<QAbstractSpinBox*>(Control());
  return box ? SpinButtons(box).first : QRect();
}

QRect TskSkinUpDown::SecondHalf() const {
  auto* box = qobject_cast<QAbstractSpinBox*>(Control());
  return box ? SpinButtons(box).second : QRect();
}

// Notes the pressed half before the box handles the press, so the box's next paint can show it
// down. A left press outside both buttons gives 0, and a release of whichever mouse button clears
// it.
bool TskSkinUpDown::BeforeMessage(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        PressedHalf = HalfAt(static_cast<QMouseEvent*>(event)->position().toPoint(), FirstHalf(), SecondHalf());
      break;
    case QEvent::MouseButtonRelease:
      PressedHalf = 0;
      break;
    case QEvent::MouseButtonDblClick:
      Repaint();
      break;
    default:
      break;
  }
  return true;
}

void TskSkinUpDown::Paint() {
  const QRect a = FirstHalf(), b = SecondHalf();
  if (!InPaint() || a.isEmpty() || b.isEmpty()) return;
  QPainter p(Control());
  DrawUpDownFace(p, *Engine(), a, b, Qt::Vertical, PressedHalf, ControlEnabled());
}

// ---- the date picker's skinned up-down ----

TskSkinInternalUpDown::TskSkinInternalUpDown(QWidget* picker, TskSkinDateTimePicker* painter)
    : QWidget(picker), Painter(painter), picker_(picker) {
  setObjectName(QStringLiteral("qt_skin_updown"));
  resize(16, 16);
  picker->installEventFilter(this);
  Place();
}

void TskSkinInternalUpDown::Place() {
  auto* box = qobject_cast<QAbstractSpinBox*>(picker_.data());
  if (!box) return;
  // Over the picker's own buttons, else at its right end.
  const auto [up, down] = SpinButtons(box);
  const QRect own = up.united(down);
  // Two halves of 16 x 9 at 103,1 and 103,10 unite to 16 x 18. A box without buttons gives an
  // empty union, and one 120 wide then gets the place at x 103.
  setGeometry(own.isEmpty() ? QRect(box->width() - 17, 1, 16, std::max(0, box->height() - 2)) : own);
  raise();
}

bool TskSkinInternalUpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == picker_ && (event->type() == QEvent::Resize || event->type() == QEvent::StyleChange)) Place();
  return false;
}

void TskSkinInternalUpDown::paintEvent(QPaintEvent*) {
  if (!Painter || !Painter->Engine()) return;
  QPainter p(this);
  const int h = height();
  // The lower half takes the odd pixel: a height of 21 gives 10 and 11, with no gap between them.
  DrawUpDownFace(p, *Painter->Engine(), QRect(0, 0, width(), h / 2), QRect(0, h / 2, width(), h - h / 2),
                 Qt::Vertical, PressedHalf, picker_ && picker_->isEnabled());
}

void TskSkinInternalUpDown::Forward(QMouseEvent* event) {
  if (!picker_) return;
  // The same event at the same spot of the picker: its own button underneath steps it.
  const QPointF at = mapTo(picker_, event->position().toPoint());
  QMouseEvent copy(event->type(), at, event->globalPosition(), event->button(), event->buttons(),
                   event->modifiers());
  QApplication::sendEvent(picker_, &copy);
}

void TskSkinInternalUpDown::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The dividing line matches the one in paintEvent. update only schedules the new face, while
  // Forward has the picker handle the press before this handler returns.
  PressedHalf = event->position().y() < height() / 2 ? -1 : 1;
  update();
  Forward(event);
}

void TskSkinInternalUpDown::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  PressedHalf = 0;
  update();
  Forward(event);
}

void TskSkinInternalUpDown::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a quick pair arrives as a double click; without this it would be lost to
  // the picker.
  if (event->button() == Qt::LeftButton) Forward(event);
}

void TskSkinDateTimePicker::Setup() {
  TskSkinExtComboboxLikeControl::Setup();
  if (Engine()->Designing) return;
  const platform::ui::TControl* c = platform::ui::AsControl(Control());
  // This tag opts a picker out: UpDown stays null, which the other methods allow for. A null c
  // counts as untagged.
  if (c && c->Tag() == NoUpDownTag) return;
  UpDown = new TskSkinInternalUpDown(Control(), this);
  UpDown->setVisible(Engine()->IsSkinning() && !ShowsDropButton());
}

void TskSkinDateTimePicker::ActiveChanged(bool on) {
  TskSkinExtComboboxLikeControl::ActiveChanged(on);
  if (UpDown) {
    // Switching the skin can bring another style and so another button layout, so the overlay is
    // placed again before it is shown.
    UpDown->Place();
    UpDown->setVisible(on && !ShowsDropButton());
  }
}

void TskSkinDateTimePicker::Teardown() {
  TskSkinExtComboboxLikeControl::Teardown();
  delete UpDown.data();
}

}  // namespace skin
