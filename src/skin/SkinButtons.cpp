#include "skin/SkinButtons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVariant>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "skin/SkinDraw.h"
#include "skin/SkinEngine.h"
#include "skin/SkinItems.h"
#include "skin/SkinWindow.h"

namespace skin {

using namespace platform::ui;

int ButtonMargin(const QAbstractButton* button) {
  const QVariant v = button->property("Margin");
  return v.isValid() ? v.toInt() : -1;
}

int ButtonSpacing(const QAbstractButton* button) {
  const QVariant v = button->property("Spacing");
  return v.isValid() ? v.toInt() : (qobject_cast<const TBitBtn*>(button) ? 4 : -1);
}

TskButtonLayout CalcButtonLayout(QAbstractButton* button, const QRect& c) {
  TskButtonLayout out;
  auto* bit = qobject_cast<TBitBtn*>(button);
  TButtonLayout layout = bit ? bit->Layout() : blGlyphLeft;
  // Right-to-left text swaps the sides, not the button's own setting.
  if (button->layoutDirection() == Qt::RightToLeft) {
    if (layout == blGlyphLeft) layout = blGlyphRight;
    else if (layout == blGlyphRight) layout = blGlyphLeft;
  }
  const int W = c.width(), H = c.height();
  const QSize g = button->icon().isNull() ? QSize(0, 0) : button->iconSize();
  const QString text = StripAmpersands(button->text());
  QSize t(0, 0);
  if (!text.isEmpty()) {
    const QFontMetrics m(button->font());
    t = QSize(m.horizontalAdvance(text), m.height());
  }
  const bool across = layout == blGlyphLeft || layout == blGlyphRight;
  QPoint gp, tp;
  if (across) {
    gp.setY((H - g.height() + 1) / 2);
    tp.setY((H - t.height() + 1) / 2);
  } else {
    gp.setX((W - g.width() + 1) / 2);
    tp.setX((W - t.width() + 1) / 2);
  }
  const int S = across ? W : H, gs = across ? g.width() : g.height(), ts = across ? t.width() : t.height();
  int margin = ButtonMargin(button), spacing = ButtonSpacing(button);
  if (margin == -1 && spacing == -1) {
    margin = (S - gs - ts) / 3;
    spacing = margin;
  } else if (margin == -1) {
    margin = (S - (gs + spacing + ts) + 1) / 2;
  } else if (spacing == -1) {
    spacing = (S - margin - gs - ts) / 2;
  }
  if (bit) {
    bit->setProperty("Margin", margin);
    bit->setProperty("Spacing", spacing);
  }
  switch (layout) {
    case blGlyphLeft:
      gp.setX(margin);
      tp.setX(gp.x() + g.width() + spacing);
      break;
    case blGlyphRight:
      gp.setX(W - margin - g.width());
      tp.setX(gp.x() - spacing - t.width());
      break;
    case blGlyphTop:
      gp.setY(margin);
      tp.setY(gp.y() + g.height() + spacing);
      break;
    case blGlyphBottom:
      gp.setY(H - margin - g.height());
      tp.setY(gp.y() - spacing - t.height());
      break;
  }
  out.glyph = gp + c.topLeft();
  out.caption = QRect(c.topLeft() + tp, t);
  out.glyphSize = g;
  return out;
}

void DrawButtonGlyph(QPainter& p, QAbstractButton* button, const TskButtonLayout& layout,
                     bool pressed) {
  if (button->icon().isNull() || layout.glyphSize.isEmpty()) return;
  const QPixmap image = button->icon().pixmap(layout.glyphSize, button->isEnabled() ? QIcon::Normal : QIcon::Disabled);
  p.drawPixmap(layout.glyph + (pressed ? QPoint(1, 1) : QPoint()), image);
}

// ---- push buttons ----

void TskSkinButton::Setup() {
  ClickPending = false;
  KeyPending = false;
}

bool TskSkinButton::BeforeMessage(QEvent* event) {
  if (Released) return true;
  // Space clicks on its release, below; the button's own release must not click it again.
  if (event->type() == QEvent::KeyRelease) return static_cast<QKeyEvent*>(event)->key() != Qt::Key_Space;
  return PushButtonBefore(event);
}

void TskSkinButton::AfterMessage(QEvent* event) {
  TskSkinControl::AfterMessage(event);
  PushButtonAfter(event);
}

void TskSkinButton::MouseDown() {
  QWidget* c = Control();
  QWidget* window = c->window();
  TForm* form = qobject_cast<TForm*>(window);
  // A form in its modal run is the one window that takes input, so a press on it is meant for
  // it: here a window's activation comes after the press that caused it, or not at all for a
  // frameless skinned dialog, and the dialog's buttons would ignore every click.
  const bool active = form ? IsFormActive(form) || form->Modal() : window->isActiveWindow();
  // On an inactive form the first click only activates it.
  if (!active) return;
  if (c->focusPolicy() & Qt::ClickFocus && c->isEnabled() && c->isVisible()) c->setFocus(Qt::MouseFocusReason);
  ClickPending = true;
}

void TskSkinButton::MouseUp() { ClickOnRelease(ClickPending); }

void TskSkinButton::KeyDown(int) { KeyPending = true; }

void TskSkinButton::KeyUp(int key) {
  QWidget* c = Control();
  // Keys come to the window's focus widget, whether or not the window is active now.
  const bool focused = c->hasFocus() || c->window()->focusWidget() == c;
  if (key == Qt::Key_Space && KeyPending && focused && ControlEnabled() &&
      Engine()->IsSkinning()) {
    StateFlags &= ~StatePressed;
    Repaint();
    ClickControl();
  }
  KeyPending = false;
}

void TskSkinButton::Paint() {
  auto* button = qobject_cast<QAbstractButton*>(Control());
  if (!button) return;
  TskSkinEngine* e = Engine();
  const QRect c = ControlRect();
  QImage work(c.size(), QImage::Format_ARGB32_Premultiplied);
  work.fill(e->GetFormColor());
  const bool pressed = Pressed() || button->isDown();
  QPainter p(&work);
  const QImage frame = e->GetSkinBitmap(SKIN2_BUTTON, 3, pressed ? 3 : Hot() ? 2 : 1);
  if (!frame.isNull())
    DrawNineGridBitmap(p, frame, {0, 0, c.width(), c.height()}, e->GetSkinBoolean(SKIN2_BUTTONTRANS),
                       e->TransparentColor());
  if (button->hasFocus()) {
    p.setPen(QPen(button->palette().color(QPalette::ButtonText), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(c.adjusted(5, 5, -6, -6).translated(pressed ? QPoint(1, 1) : QPoint()));
  }
  QRect caption = c;
  if (qobject_cast<TBitBtn*>(button)) {
    const TskButtonLayout layout = CalcButtonLayout(button, c);
    DrawButtonGlyph(p, button, layout, pressed);
    caption = layout.caption;
  }
  p.end();
  QFont font = button->font();
  DrawBitmapWithText(work, button->text(), caption, &font);
}

// ---- speed buttons ----

void TskSkinSpeedButton::Paint() {
  QWidget* c = Control();
  if (!c || !c->isVisible()) return;
  TControl* control = AsControl(c);
  // Its own face inside a frame of the button colour, a skin-coloured line down the left.
  if (control && control->Tag() == OwnFaceTag)
    PaintControlFrame(c, *Engine(), QApplication::palette().color(QPalette::Button));
}

}  // namespace skin
