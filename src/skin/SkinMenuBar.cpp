/*
 * Paints the skinned menu bar, the small buttons on it and their glyphs. On a paint event the bar
 * has its window object draw the background and then the visible items one by one, with the active
 * action marked as hot. Colours and bitmap are read from the engine at each paint, so a changed
 * skin needs only a repaint. The control buttons know nothing of the skin: they show the Glyph and
 * Color given to them and report a click through OnClick.
 */
#include "skin/SkinMenuBar.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "skin/SkinDraw.h"
#include "skin/SkinEngine.h"
#include "skin/SkinItems.h"
#include "skin/SkinWindow.h"

namespace skin {

TskSkinMenuBar::TskSkinMenuBar(TskSkinWindowVCL* window, QWidget* parent)
    : QMenuBar(parent), window_(window) {
  setObjectName(QStringLiteral("qt_skin_menubar"));  // not a component of the form
  setNativeMenuBar(false);
}

void TskSkinMenuBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!window_) return;
  window_->DrawMenuBarBackground(p, rect());
  QAction* mode = MenuModeButton();
  for (QAction* a : actions()) {
    if (!a->isVisible()) continue;
    const QRect r = actionGeometry(a);
    if (r.isValid()) window_->DrawMenuBarButton(p, a, r, a == mode);
  }
}

void TskSkinMenuBar::keyReleaseEvent(QKeyEvent* e) {
  // Enter on a bar button without sub-items runs its item.
  QAction* mode = MenuModeButton();
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mode && !mode->menu()) {
    // The bar leaves its menu mode before the item's handler runs, and nothing of the bar is used
    // after trigger.
    setActiveAction(nullptr);
    mode->trigger();
    return;
  }
  QMenuBar::keyReleaseEvent(e);
}

void TskSkinWindowVCL::DrawMenuBarBackground(QPainter& p, const QRect& r) const {
  const QImage bar = engine_->GetSkinBitmap(SKIN2_MENUBAR);
  // MenuColors begins at the bar's start colour, so an item number less that first number is the
  // index.
  const QColor start = engine_->MenuColors[SKIN2_MENUBARSTARTCOLOR - SKIN2_MENUBARSTARTCOLOR];
  const QColor end = engine_->MenuColors[SKIN2_MENUBARENDCOLOR - SKIN2_MENUBARSTARTCOLOR];
  // QRect::right() is the last pixel inside, a Box edge the first one outside: a bar 100 wide at 0
  // gives 99 and so 100.
  const Box box{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  if (!bar.isNull())
    StretchDrawBitmap(p, bar, box);
  else if (start != end)
    GradientFillVertical(p, box, start, end);
  else
    p.fillRect(r, start);  // the bar's own colour
}

void TskSkinWindowVCL::DrawMenuBarButton(QPainter& p, QAction* button, const QRect& r,
                                         bool hot) const {
  p.save();
  QColor text;
  if (hot && button->isEnabled()) {
    p.fillRect(r, engine_->MenuColors[SKIN2_TOPSELECTEDMENUCOLOR - SKIN2_MENUBARSTARTCOLOR]);
    p.setPen(engine_->MenuColors[SKIN2_TOPSELECTEDMENUBORDERCOLOR - SKIN2_MENUBARSTARTCOLOR]);
    // A one-pixel pen reaches one past the rectangle's size, so 40 x 20 is drawn as 39 x 19 to
    // stay inside.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    text = engine_->MenuColors[SKIN2_TOPSELECTEDMENUFONTCOLOR - SKIN2_MENUBARSTARTCOLOR];
  } else {
    text = button->isEnabled() ? engine_->MenuColors[SKIN2_TOPMENUFONTCOLOR - SKIN2_MENUBARSTARTCOLOR] : QColor(0x80, 0x80, 0x80);
  }
  p.setPen(text);
  p.setFont(menuBar_ ? menuBar_->font() : p.font());
  p.drawText(r.adjusted(0, 2, 0, 0), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
             button->text());
  p.restore();
}

TskSkinMenuBarControlButton::TskSkinMenuBarControlButton(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("qt_skin_mdibutton"));
  // Qt clears nothing behind an opaque widget, so paintEvent has to cover the whole area. The size
  // is the glyph's 16 and a pixel of frame on each side.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(18, 18);
}

void TskSkinMenuBarControlButton::paintEvent(QPaintEvent*) {
  QImage off(size(), QImage::Format_RGB32);
  off.fill(Color.isValid() ? Color : palette().color(QPalette::Window));
  if (!Glyph.isNull()) {
    QPainter q(&off);
    if (Hot) {
      q.setPen(Qt::black);
      q.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    q.drawImage(1, 1, Glyph);
  }
  QPainter(this).drawImage(0, 0, off);
}

void TskSkinMenuBarControlButton::enterEvent(QEnterEvent*) {
  Hot = true;
  update();
}

void TskSkinMenuBarControlButton::leaveEvent(QEvent*) {
  Hot = false;
  update();
}

void TskSkinMenuBarControlButton::mouseReleaseEvent(QMouseEvent* e) {
  // A release outside the button cancels the click, and an empty OnClick must not be called, as
  // std::function would throw.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && OnClick)
    OnClick(this);
}

QImage MDIButtonGlyph(int frame) {
  QImage g(16, 16, QImage::Format_ARGB32);
  g.fill(Qt::transparent);
  QPainter p(&g);
  p.setPen(QPen(Qt::black, 2));
  switch (frame) {
    case 1: p.drawLine(4, 12, 11, 12); break;  // minimise
    case 2:                                     // restore: two windows
      p.setPen(QPen(Qt::black, 1));
      p.drawRect(6, 3, 7, 6);
      p.drawLine(6, 4, 13, 4);
      p.fillRect(3, 6, 8, 7, Qt::white);
      p.drawRect(3, 6, 7, 6);
      p.drawLine(3, 7, 10, 7);
      break;
    default:  // close
      p.drawLine(4, 4, 11, 11);
      p.drawLine(11, 4, 4, 11);
      break;
  }
  return g;
}

}  // namespace skin
