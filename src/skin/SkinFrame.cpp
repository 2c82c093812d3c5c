/*
 * Draws a skinned window's title bar, borders and caption buttons, and turns mouse input on them
 * into moves, resizes and window commands. While skinning is on, each paint first runs Compose,
 * which builds the title and bottom bitmaps from the engine's skin pieces and records where the
 * buttons and icon lie. The mouse handlers test against those recorded rectangles, so hit areas
 * are as current as the last composition. The hot button and the pressed flag link the two halves:
 * the handlers set them and request a repaint, and Compose picks the button frames from them.
 * Compose also writes the title surplus and the shown buttons back to the window object.
 */
#include "skin/SkinFrame.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "skin/SkinDraw.h"
#include "skin/SkinEngine.h"
#include "skin/SkinItems.h"
#include "skin/SkinWindow.h"

namespace skin {

// The window is the Qt parent, so it deletes the frame with itself. The window object is only
// pointed to and is used unchecked throughout, so it must stay valid while events still arrive
// here.
SkinFrame::SkinFrame(TskSkinWindow* owner, QWidget* window)
    : QWidget(window), owner_(owner), window_(window) {
  setObjectName(QStringLiteral("qt_skin_frame"));  // not a component of the form
  // Without tracking, Qt reports moves only while a button is held, and neither the hover frames
  // nor the resize cursors would follow the pointer.
  setMouseTracking(true);
  setAttribute(Qt::WA_NoSystemBackground);
}

// An index outside the five slots, or a button the last composition did not place, yields an empty
// rectangle.
QRect SkinFrame::ButtonRect(int button) const {
  return button >= 0 && button < 5 ? buttons_[button] : QRect();
}

void SkinFrame::Compose() {
  TskSkinEngine* e = owner_->Engine();
  const int W = width(), H = height();
  const QColor form = e->GetFormColor();
  const int key = e->TransparentColor();
  // The title rows: the skin's caption, or the window's own taller top frame with the rows
  // between filled (menu-bar colour under a bar, else the form colour).
  const bool maxChild = owner_->IsMDIChild() && owner_->IsMaximized();
  // A maximised MDI child gets no caption of its own, so the title bitmap stays null and
  // paintEvent starts its borders at row 0.
  const int cap = owner_->HasCaption() && !maxChild ? e->CaptionHeight : 0;
  const int top = owner_->FrameMargins().top();
  // Rows of the window's top frame below the skin's caption: a top margin of 50 with a caption of
  // 30 leaves 20. paintEvent uses this to find where the menu bar begins.
  owner_->TitleExtra = std::max(0, top - cap);
  // Old rectangles must go first, or a button that is no longer shown could still be hit.
  for (QRect& r : buttons_) r = QRect();
  owner_->MaximizeShown = owner_->MinimizeShown = owner_->CloseShown = false;
  TitleBitmap = QImage();
  if (cap > 0 && W > 0) {
    TitleBitmap = QImage(W, top, QImage::Format_ARGB32);
    TitleBitmap.fill(form);
    QPainter p(&TitleBitmap);
    if (top > cap)
      p.fillRect(0, cap, W, top - cap, owner_->MenuBarHeight() >= 1 ? e->GetMenuBarColor() : form);
    const QImage b1 = e->GetSkinBitmap(SKIN2_TITLEBAR1);
    const QImage b2 = e->GetSkinBitmap(SKIN2_TITLEBAR2);
    const QImage b3 = e->GetSkinBitmap(SKIN2_TITLEBAR3);
    const bool five = e->GetSkinBoolean(SKIN2_TITLEFIVESECT);
    const QImage strip = e->GetSkinBitmap(SKIN2_TITLEBUTTONS);
    // The strip holds 18 equal frames side by side, so one button is an eighteenth of its width.
    const int bw = strip.width() / 18;
    const int n = int(owner_->HasCloseButton()) + int(owner_->CanMaximize()) +
                  int(owner_->CanMinimize());
    // Width kept free of caption text: the buttons, 2 pixels between neighbours and 15 spare.
    // Three buttons of 18 pixels reserve 54 + 4 + 15 = 73.
    int reserve = bw * n + 2 * (n - 1) + 15;
    const bool icon = owner_->ShowsIcon();
    // An icon takes 16 pixels plus a gap of 4 before the text.
    const int textX = icon ? e->IconX + 20 : e->IconX;
    QFont captionFont;
    UseSystemCaptionFont(captionFont);
    p.setFont(captionFont);
    const QString caption = owner_->GetCaptionText();
    QString text;
    if (owner_->IsMinimized()) {
      StretchDrawBitmap(p, e->GetSkinBitmap(SKIN2_MINIMIZEDTITLE), {0, 0, W, cap});
      text = FitTextWithEllipsis(p.fontMetrics(), caption, W - textX - reserve - 4);
    } else if (!five) {
      const int rightStart = W - b3.width();
      p.drawImage(rightStart, 0, b3);
      p.drawImage(0, 0, b1);
      text = FitTextWithEllipsis(p.fontMetrics(), caption, W - textX - reserve - 4);
      // The braces give left, top, right and bottom edges, not a width and height, so the middle
      // piece fills exactly the gap between the two end pieces.
      if (rightStart > b1.width()) StretchDrawBitmap(p, b2, {b1.width(), 0, rightStart, b2.height()});
      // The right piece is drawn again, cut on its left so that it never covers the left border,
      // and the first piece is squeezed into what remains. With W = 100, a right piece of 120 and
      // a left border of 4, rightStart is -20, so the piece is drawn at 4 from its column 24 on.
      if (W - reserve < b1.width()) {  // narrow window: the right piece wins
        p.drawImage(std::max(rightStart, e->LeftBorderWidth), 0,
                    b3.copy(std::max(0, e->LeftBorderWidth - rightStart), 0, b3.width(), cap));
        StretchDrawBitmap(p, b1, {e->LeftBorderWidth, 0, std::max(e->LeftBorderWidth, rightStart), cap});
      }
    } else {
      const QImage b4 = e->GetSkinBitmap(SKIN2_TITLEBAR4);
      const QImage b5 = e->GetSkinBitmap(SKIN2_TITLEBAR5);
      const int rightStart = W - b5.width();
      p.drawImage(rightStart, 0, b5);
      p.drawImage(0, 0, b1);
      // The third piece sits directly after the text, so its width must be reserved before the
      // text is fitted.
      reserve += b3.width();
      text = FitTextWithEllipsis(p.fontMetrics(), caption, W - textX - reserve - 4);
      // In the five-piece bar the layout follows the fitted text: piece 2 stretches behind it,
      // piece 3 closes it and piece 4 fills up to the right end. With textX 24 and a text 100
      // wide, piece 3 starts at 126.
      const int textEnd = textX + p.fontMetrics().horizontalAdvance(text) + 2;
      StretchDrawBitmap(p, b2, {b1.width(), 0, textEnd, b2.height()});
      p.drawImage(textEnd, 0, b3);
      const int from = textEnd + b3.width();
      if (rightStart > from) StretchDrawBitmap(p, b4, {from, 0, rightStart, b4.height()});
    }
    // Caption buttons from the right: close, maximise or restore, minimise, help.
    const bool minimized = owner_->IsMinimized();
    const int bh = strip.height();
    int x = minimized ? W - bw - 5 : W - e->ButtonX - bw;
    const int y = minimized ? std::max((26 - bh) / 2, 0) : e->ButtonY;
    const bool trans = e->GetSkinBoolean(SKIN2_TITLEBTNTRANS);
    // Places one button at x, records its hit area and steps left, so a button the window lacks
    // leaves no gap. Each button owns consecutive frames for normal, hot and pressed: close uses
    // 16, 17 and 18. With W = 300, ButtonX = 5 and 18-pixel buttons, close lands at 277 and the
    // next at 257.
    auto button = [&](int which, int firstFrame) {
      const QRect r(x, y, bw, bh);
      buttons_[which] = r;
      const bool hot = hot_ == which;
      const int frame = firstFrame + (hot ? (pressed_ ? 2 : 1) : 0);
      QImage face = ExtractBitmapFrame(strip, 18, frame);
      if (trans) face = Masked(face, key);
      p.drawImage(r.topLeft(), face);
      x -= bw + 2;
    };
    // The assignment inside the condition is intended: it tells the window object which buttons
    // are shown.
    if ((owner_->CloseShown = owner_->HasCloseButton())) button(CloseBtn, 16);
    if ((owner_->MaximizeShown = owner_->CanMaximize())) button(MaxBtn, owner_->IsMaximized() ? 10 : 7);
    if ((owner_->MinimizeShown = owner_->CanMinimize())) button(MinBtn, 13);
    if (owner_->HasHelpButton()) button(HelpBtn, 4);
    if (icon) {
      const int iy = e->IconY <= 3 ? 4 : e->IconY;
      buttons_[Icon] = QRect(std::max(e->IconX, 0), iy, 16, 16);
      p.drawPixmap(buttons_[Icon], owner_->IconHandle().pixmap(16, 16));
    }
    // Inactive: the caption colour faded into the bar, so it stays readable on any skin.
    QColor pen = e->TitleFontColor;
    if (!owner_->IsActive()) {
      // Sampled after the bar is drawn but before the text, so the pixel is pure background. The
      // mix is three parts caption colour to two parts bar: a red of 255 over 55 gives (765 + 110)
      // / 5 = 175.
      const QColor bar = TitleBitmap.pixelColor(std::min(W - 1, textX + 2), cap / 2);
      pen = QColor((pen.red() * 3 + bar.red() * 2) / 5, (pen.green() * 3 + bar.green() * 2) / 5,
                   (pen.blue() * 3 + bar.blue() * 2) / 5);
    }
    p.setPen(pen);
    const int ty = minimized ? 4 : e->CaptionTop;
    p.drawText(QRect(textX, ty, W, cap - ty), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               text);
  }
  BottomBitmap = QImage();
  const int bb = e->BottomBorderHeight;
  if (owner_->HasBorder() && bb > 0 && W > 0) {
    BottomBitmap = QImage(W, bb, QImage::Format_ARGB32);
    BottomBitmap.fill(form);
    QPainter p(&BottomBitmap);
    // Either three pieces, with the middle one stretched between the corners, or a single bitmap
    // that DrawThreeFrameBitmap spreads over the full width.
    if (e->GetSkinBoolean(SKIN2_BOTTOMBORDERTHREESECT)) {
      const QImage b1 = e->GetSkinBitmap(SKIN2_FORMBOTTOMBORDER1);
      const QImage b3 = e->GetSkinBitmap(SKIN2_FORMBOTTOMBORDER3);
      p.drawImage(0, 0, b1);
      p.drawImage(W - b3.width(), 0, b3);
      StretchDrawBitmap(p, e->GetSkinBitmap(SKIN2_FORMBOTTOMBORDER2), {b1.width(), 0, W - b3.width(), bb});
    } else {
      DrawThreeFrameBitmap(p, e->GetSkinBitmap(SKIN2_FORMBOTTOMBORDER1), {0, 0, W, bb}, true, key);
    }
  }
  (void)H;
}

void SkinFrame::paintEvent(QPaintEvent*) {
  TskSkinEngine* e = owner_->Engine();
  if (!e->IsSkinning()) return;
  // Must come before any drawing below, which relies on the bitmaps and TitleExtra it sets.
  Compose();
  QPainter p(this);
  const int W = width(), H = height();
  const QMargins m = owner_->FrameMargins();
  p.fillRect(rect(), e->GetFormColor());
  // Output through the mask copies while the skin shapes the window.
  auto output = [&](const QImage& image, QImage& mask, bool needsRegion, int y) {
    if (image.isNull()) return;
    if (!needsRegion) {
      mask = QImage();
      p.drawImage(0, y, image);
      return;
    }
    mask = QImage(image.size(), QImage::Format_ARGB32);
    mask.fill(e->GetFormColor());
    // The temporary painter ends with this statement, so the mask is finished before it is drawn.
    // Pixels in the skin's transparent colour are left showing the form colour.
    QPainter(&mask).drawImage(0, 0, Masked(image, e->TransparentColor()));
    p.drawImage(0, y, mask);
  };
  output(TitleBitmap, TitleMaskBitmap, owner_->TitleNeedsRegion, 0);
  if (owner_->HasBorder() && !owner_->IsMinimized()) {
    const int f = owner_->IsMDIChild() && owner_->IsMaximized() ? 0 : owner_->CaptionAreaHeight();
    const int bb = e->BottomBorderHeight;
    const int lw = e->LeftBorderWidth, rw = e->RightBorderWidth;
    StretchDrawBitmap(p, e->GetSkinBitmap(SKIN2_FORMLEFTBORDER), {0, f, lw, H - bb});
    StretchDrawBitmap(p, e->GetSkinBitmap(SKIN2_FORMRIGHTBORDER), {W - rw, f, W, H - bb});
    output(BottomBitmap, BottomMaskBitmap, owner_->BottomNeedsRegion, H - bb);
    // Where the window's own frame is thicker than the skin's: form-coloured bands, the menu
    // bar's background beside the bar (with a grey and a white line under it above a tool bar).
    const int barTop = f + owner_->TitleExtra, bar = owner_->MenuBarHeight();
    // Fills one vertical strip between the skin's border and the window's real margin. With a skin
    // border of 4 and a margin of 8 it covers columns 4 to 7; when the margin is no wider, nothing
    // is drawn.
    auto band = [&](int x0, int x1) {
      if (x1 <= x0) return;
      p.fillRect(QRect(x0, f, x1 - x0, H - bb - f), e->GetFormColor());
      // The cast gives null for other kinds of window object, which then get just the form colour.
      if (auto* vcl = qobject_cast<TskSkinWindowVCL*>(owner_); vcl && bar > 0) {
        vcl->DrawMenuBarBackground(p, QRect(x0, barTop, x1 - x0, bar));
        if (vcl->HasTopToolBar() && e->GetMenuBarColor() != e->GetFormColor()) {
          p.fillRect(QRect(x0, barTop + bar, x1 - x0, 1), QColor(0x80, 0x80, 0x80));
          p.fillRect(QRect(x0, barTop + bar + 1, x1 - x0, 1), Qt::white);
        }
      }
    };
    band(lw, m.left());
    band(W - m.right(), W - rw);
    if (m.bottom() > bb) p.fillRect(QRect(lw, H - m.bottom(), W - lw - rw, m.bottom() - bb), e->GetFormColor());
  }
}

int SkinFrame::ButtonAt(const QPoint& pos) const {
  // The caption buttons are tested before the icon, so they win if a narrow window makes them
  // overlap.
  for (int b : {CloseBtn, MaxBtn, MinBtn, HelpBtn, Icon})
    if (!buttons_[b].isNull() && PointWithinRect(pos, buttons_[b].adjusted(0, 0, -1, -1))) return b;
  return None;
}

// Edges a drag at this point would resize; two edges together mean a corner. Windows that are
// borderless, maximised or of fixed size report none, so their title can at most be dragged to
// move.
Qt::Edges SkinFrame::EdgesAt(const QPoint& pos) const {
  Qt::Edges edges;
  if (!owner_->HasBorder() || owner_->IsMaximized()) return edges;
  auto* form = window_;
  if (form->minimumSize() == form->maximumSize()) return edges;  // fixed size
  const QMargins m = owner_->FrameMargins();
  // Thin borders still get a grip of 4 pixels. The top grip is just 3 rows, leaving the rest of
  // the title for moving.
  const int grip = std::max(4, m.left());
  if (pos.x() < grip) edges |= Qt::LeftEdge;
  if (pos.x() >= width() - std::max(4, m.right())) edges |= Qt::RightEdge;
  if (pos.y() >= height() - std::max(4, m.bottom())) edges |= Qt::BottomEdge;
  if (pos.y() < 3) edges |= Qt::TopEdge;
  return edges;
}

void SkinFrame::SetHot(int hot) {
  // Moves arrive constantly and a repaint recomposes the whole frame, so only a real change asks
  // for one.
  if (hot == hot_) return;
  hot_ = hot;
  update();
}

void SkinFrame::mouseMoveEvent(QMouseEvent* e) {
  if (dragging_) {
    // Measured in screen coordinates from the press and applied to the geometry saved then,
    // because the frame itself moves under the pointer during the drag.
    const QPoint delta = e->globalPosition().toPoint() - dragStart_;
    QRect g = dragGeometry_;
    if (!dragEdges_) {
      window_->move(g.topLeft() + delta);
    } else {
      if (dragEdges_ & Qt::LeftEdge) g.setLeft(g.left() + delta.x());
      if (dragEdges_ & Qt::RightEdge) g.setRight(g.right() + delta.x());
      if (dragEdges_ & Qt::TopEdge) g.setTop(g.top() + delta.y());
      if (dragEdges_ & Qt::BottomEdge) g.setBottom(g.bottom() + delta.y());
      g.setSize(g.size().expandedTo(window_->minimumSize()).boundedTo(window_->maximumSize()));
      window_->setGeometry(g);
    }
    return;
  }
  const int b = ButtonAt(e->position().toPoint());
  // Sliding off a pressed button onto empty frame cancels the press, so coming back and releasing
  // does not trigger it.
  if (pressed_ && b != hot_ && b == None) pressed_ = false;
  SetHot(b);
  const Qt::Edges edges = EdgesAt(e->position().toPoint());
  // Corners come first, since the single-edge tests further down would match them too.
  if ((edges & Qt::LeftEdge && edges & Qt::TopEdge) || (edges & Qt::RightEdge && edges & Qt::BottomEdge))
    setCursor(Qt::SizeFDiagCursor);
  else if ((edges & Qt::RightEdge && edges & Qt::TopEdge) || (edges & Qt::LeftEdge && edges & Qt::BottomEdge))
    setCursor(Qt::SizeBDiagCursor);
  else if (edges & (Qt::LeftEdge | Qt::RightEdge))
    setCursor(Qt::SizeHorCursor);
  else if (edges & (Qt::TopEdge | Qt::BottomEdge))
    setCursor(Qt::SizeVerCursor);
  else
    unsetCursor();
}

void SkinFrame::mousePressEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  window_->activateWindow();
  if (e->button() == Qt::RightButton) {
    if (pos.y() < owner_->FrameMargins().top() && ButtonAt(pos) == None)
      owner_->Engine()->ShowSystemMenu(owner_, e->globalPosition().toPoint());
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  // Set directly instead of through SetHot: the button is usually hot already, and the change to
  // its pressed frame still needs the update below.
  hot_ = ButtonAt(pos);
  pressed_ = true;
  update();
  if (hot_ != None) return;
  const Qt::Edges edges = EdgesAt(pos);
  const bool inTitle = pos.y() < owner_->FrameMargins().top();
  if (!edges && (!inTitle || owner_->IsMaximized())) return;  // a maximised window stays put
  QWindow* handle = window_->windowHandle();
  // On X11 the window manager is asked to run the move or resize. If it declines, the platform is
  // another one, or the window has no native handle, the frame drags by itself in mouseMoveEvent.
  const bool system = handle && QGuiApplication::platformName() == QLatin1String("xcb") &&
                      (edges ? handle->startSystemResize(edges) : handle->startSystemMove());
  if (system) {
    // The window manager now owns the drag, so the press is ended here without waiting for a
    // release event.
    pressed_ = false;
    return;
  }
  dragging_ = true;
  dragEdges_ = edges;
  dragStart_ = e->globalPosition().toPoint();
  dragGeometry_ = window_->geometry();
}

void SkinFrame::mouseReleaseEvent(QMouseEvent* e) {
  // Cleared before the button check, so the release of any mouse button ends a drag.
  dragging_ = false;
  if (e->button() != Qt::LeftButton) return;
  const int b = ButtonAt(e->position().toPoint());
  // A click counts only when it is released on the button that is still hot from the press. It is
  // worked out before pressed_ is cleared.
  const bool act = pressed_ && b != None && b == hot_;
  pressed_ = false;
  update();
  if (!act) return;
  switch (b) {
    case Icon: owner_->Engine()->ShowSystemMenu(owner_, mapToGlobal(QPoint(0, owner_->FrameMargins().top()))); break;
    case CloseBtn: owner_->CloseWindow(); break;
    case MaxBtn: owner_->MaximizeRestore(); break;
    case MinBtn: owner_->MinimizeWindow(); break;
    default: break;
  }
}

void SkinFrame::mouseDoubleClickEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  if (e->button() != Qt::LeftButton || pos.y() >= owner_->FrameMargins().top()) return;
  const int b = ButtonAt(pos);
  // Qt sends another release after a double click; with the press cleared, that release triggers
  // no button.
  pressed_ = false;
  if (b == None) {
    owner_->MaximizeRestore();
  } else if (b == Icon) {
    owner_->CloseWindow();
  }
  update();
}

void SkinFrame::leaveEvent(QEvent*) {
  // No more moves arrive once the pointer is outside, so without this the last button would stay
  // drawn as hot.
  if (!dragging_) SetHot(None);
}

}  // namespace skin
