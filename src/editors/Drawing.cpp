/*
 * Paints edges, editor text, popup frames, shadows and bitmaps with a transparent colour, and
 * works out where a popup goes. Frames are built from rings one pixel thick: DrawEdge lays an
 * outer and an inner ring, and PaintPopupFrame chains DrawEdge calls, handing the shrunken
 * rectangle from one to the next. XRect excludes its right and bottom sides, so right - 1 is the
 * last painted column. Nothing is kept between calls; results travel through return values and
 * reference parameters.
 */
#include "editors/Drawing.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <cmath>

namespace editors {

namespace {

// A QRect built from two points includes both of them, so callers pass the last pixel itself, such
// as right - 1.
void Line(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c) {
  p.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), c);
}

// One 1-pixel ring: top-left in tl, bottom-right in br, on the flagged sides.
void Ring(QPainter& p, XRect& r, int flags, const QColor& tl, const QColor& br) {
  if (r.isEmpty()) return;
  if (flags & BF_TOP) Line(p, r.left, r.top, r.right - 1, r.top, tl);
  if (flags & BF_LEFT) Line(p, r.left, r.top, r.left, r.bottom - 1, tl);
  // Bottom and right come after top and left, so with all four sides flagged they own the
  // top-right and bottom-left corner pixels.
  if (flags & BF_BOTTOM) Line(p, r.left, r.bottom - 1, r.right - 1, r.bottom - 1, br);
  if (flags & BF_RIGHT) Line(p, r.right - 1, r.top, r.right - 1, r.bottom - 1, br);
  // Moves in just the flagged sides, so a following ring starts directly inside this one.
  if (flags & BF_LEFT) ++r.left;
  if (flags & BF_TOP) ++r.top;
  if (flags & BF_RIGHT) --r.right;
  if (flags & BF_BOTTOM) --r.bottom;
}

}  // namespace

// Halves round away from zero: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 * 1 / 2 gives -4. The
// product is formed in 64 bits because a * b can exceed an int. A zero divisor yields -1, which
// looks the same as a genuine result of -1.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long n = static_cast<long long>(a) * b;
  const long long q = (std::llabs(n) + std::llabs(c) / 2) / std::llabs(c);
  return static_cast<int>(((n < 0) != (c < 0)) ? -q : q);
}

// Works on a copy, so without BF_ADJUST the caller's r is unchanged. The outer ring must precede
// the inner one, because Ring shrinks the copy for the next call. With r = 0,0,10,10, EDGE_RAISED,
// BF_RECT and BF_ADJUST, r ends as 2,2,8,8. BF_MONO wins when BF_FLAT is also set.
void DrawEdge(QPainter& p, XRect& r, int edge, int flags, const QPalette& pal) {
  XRect work = r;
  const int sides = flags & BF_RECT;
  const QColor light = pal.color(QPalette::Light);
  const QColor face = pal.color(QPalette::Button);
  const QColor shadow = pal.color(QPalette::Dark);
  const QColor dark = pal.color(QPalette::Shadow);
  if (flags & BF_MONO) {
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) Ring(p, work, sides, dark, dark);
    if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) Ring(p, work, sides, dark, dark);
  } else if (flags & BF_FLAT) {
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) Ring(p, work, sides, shadow, shadow);
    if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) Ring(p, work, sides, face, face);
  } else {
    // BF_SOFT swaps the light and face colours between the two raised rings; sunken rings ignore
    // it.
    const bool soft = flags & BF_SOFT;
    if (edge & BDR_RAISEDOUTER) Ring(p, work, sides, soft ? light : face, dark);
    if (edge & BDR_SUNKENOUTER) Ring(p, work, sides, shadow, light);
    if (edge & BDR_RAISEDINNER) Ring(p, work, sides, soft ? face : light, shadow);
    if (edge & BDR_SUNKENINNER) Ring(p, work, sides, dark, face);
  }
  if (flags & BF_ADJUST) r = work;
}

int DrawEditText(QPainter* p, const QString& text, int* height, const QColor& textColor,
                 const QColor& bkColor, const QFont& font, const QBrush& brush, int flags,
                 const XRect& textRect, const XRect& fillRect) {
  const QFontMetrics fm(font);
  const int cx = fm.horizontalAdvance(text);
  const int cy = text.isEmpty() ? 0 : fm.height();
  const bool measure = flags & dtMeasure;
  if (measure && height) {
    *height = cy;
    if (cy == 0) return 0;
  }
  // The mask covers dtVCenter, dtBottom and dtMultiLine, and the tests below compare for equality.
  // Two of these flags together match none of them, so the text goes to the top.
  const int vertical = flags & 0x1C;
  bool overflow = (flags & dtMultiLine) || (flags & dtPrefix) || textRect.width() < cx;
  // Qt's layout is used when a multi-line or ellipsis flag is set and the text needs it. A long
  // text without those flags stays on the single-line path and is cut at textRect.right.
  const bool multiPath = ((flags & dtMultiLine) || (flags & dtPrefix) || overflow ||
                          text.contains('\r') || text.contains('\n')) &&
                         (flags & (dtMultiLine | dtEndEllipsis | dtPathEllipsis));
  int result = 0;
  if (!p) return measure ? cy + (fillRect.bottom - textRect.bottom) + (textRect.top - fillRect.top) : 0;
  p->save();
  p->setFont(font);
  if (!multiPath) {
    XRect clip = fillRect;
    if (overflow) {
      // This strip lies outside the narrowed clip, so it must be filled before that clip is set.
      if (!(flags & dtNoFill) && fillRect.right > textRect.right)
        p->fillRect(XRect{textRect.right, fillRect.top, fillRect.right, fillRect.bottom}.toQRect(), brush);
      clip.right = textRect.right;
    }
    int x = textRect.left;
    // An overflowing text skips centre and right alignment and starts at textRect.left, which
    // keeps its beginning visible.
    if (!overflow) {
      if (flags & dtCenter) x = (textRect.left + textRect.right - cx) / 2;
      else if (flags & dtRight) x = textRect.right - cx;
    }
    int y = textRect.top;
    if (vertical == dtVCenter) y = (textRect.top + textRect.bottom - cy) / 2;
    else if (vertical == dtBottom) y = textRect.bottom - cy;
    if (!measure) {
      p->setClipRect(clip.toQRect());
      if (!(flags & dtNoFill)) p->fillRect(clip.toQRect(), bkColor);
      p->setPen(textColor);
      // Drawing at a point places the baseline there, hence the added ascent.
      p->drawText(QPoint(x, y + fm.ascent()), text);
    }
  } else {
    int align = (flags & dtCenter) ? Qt::AlignHCenter : (flags & dtRight) ? Qt::AlignRight : Qt::AlignLeft;
    if (vertical == dtVCenter) align |= Qt::AlignVCenter;
    else if (vertical == dtBottom) align |= Qt::AlignBottom;
    else align |= Qt::AlignTop;
    if (vertical == dtMultiLine) align |= Qt::TextWordWrap;
    QString shown = text;
    if (vertical != dtMultiLine && (flags & dtEndEllipsis)) shown = fm.elidedText(text, Qt::ElideRight, textRect.width());
    if (vertical != dtMultiLine && (flags & dtPathEllipsis)) shown = fm.elidedText(text, Qt::ElideMiddle, textRect.width());
    if (measure) {
      const QRect calc = fm.boundingRect(textRect.toQRect(), align, shown);
      // Adds the margins between the two rectangles: with fillRect 0 to 20, textRect 2 to 18 and a
      // text height of 14, the result is 14 + 2 + 2 = 18.
      result = calc.height() + (fillRect.bottom - textRect.bottom) + (textRect.top - fillRect.top);
      if (height) *height = calc.height();
    } else {
      if (!(flags & dtNoFill)) p->fillRect(fillRect.toQRect(), brush);
      p->setPen(textColor);
      p->drawText(textRect.toQRect(), align, shown);
    }
  }
  if (!measure && (flags & dtFocusRect) && (!(flags & dtFocusOnText) || !text.isEmpty())) {
    QRect focus = textRect.toQRect();
    if (flags & dtFocusOnText) focus = fm.boundingRect(textRect.toQRect(), Qt::AlignLeft | Qt::AlignTop, text);
    focus.adjust(-1, -1, 1, 1);
    QPen pen(Qt::black, 1, Qt::DotLine);
    // The outline reaches one pixel beyond the text rectangle, where the single-line clip could
    // cut it off.
    p->setClipping(false);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    p->drawRect(focus.adjusted(0, 0, -1, -1));
  }
  p->restore();
  if (measure && !multiPath)
    result = cy + (fillRect.bottom - textRect.bottom) + (textRect.top - fillRect.top);
  return result;
}

void FillShadowEdges(QPainter& p, const XRect& r, int w, const QBrush& brush) {
  p.fillRect(XRect{r.left, r.bottom - w, r.right, r.bottom}.toQRect(), brush);
  p.fillRect(XRect{r.right - w, r.top, r.right, r.bottom}.toQRect(), brush);
}

// These widths must equal the number of rings PaintPopupFrame draws: one for pbSingle, 2 + 1 + 1
// for pbFrame3D and two for pbFlat.
int PopupBorderWidth(TxePopupBorder border) {
  switch (border) {
    case pbSingle: return 1;
    case pbFrame3D: return 4;
    case pbFlat: return 2;
    default: return 0;
  }
}

void PaintPopupFrame(QPainter& p, XRect& r, TxePopupBorder border, int shadowWidth, bool shadow,
                     bool sizeGrip, const QPalette& pal) {
  XRect shadowRect;
  if (shadow) {
    // The frame gives up room for the shadow first. With r = 0,0,100,60 and a shadow of 4, the
    // frame gets 0,0,96,56 and shadowRect becomes 4,4,100,60, so both shadow bands fall just
    // outside the frame.
    r.right -= shadowWidth;
    r.bottom -= shadowWidth;
    shadowRect = r.translated(shadowWidth, shadowWidth);
  }
  switch (border) {
    case pbSingle:
      DrawEdge(p, r, BDR_RAISEDOUTER, BF_RECT | BF_ADJUST | BF_MONO, pal);
      break;
    case pbFrame3D:
      DrawEdge(p, r, EDGE_RAISED, BF_RECT | BF_ADJUST, pal);
      DrawEdge(p, r, BDR_SUNKENINNER, BF_RECT | BF_ADJUST | BF_FLAT, pal);
      DrawEdge(p, r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST, pal);
      break;
    case pbFlat:
      DrawEdge(p, r, EDGE_RAISED, BF_RECT | BF_ADJUST, pal);
      break;
    default:
      break;
  }
  if (shadow) FillShadowEdges(p, shadowRect, shadowWidth, pal.brush(QPalette::Dark));
  if (sizeGrip) {
    const int g = 16;
    p.fillRect(QRect(r.right - g, r.bottom - g, g, g), pal.brush(QPalette::Button));
  }
}

QRect WorkAreaOfPoint(QPoint p) {
  QScreen* screen = QGuiApplication::screenAt(p);
  // A point outside all screens gets the primary screen's area.
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void KeepPopupOnScreen(QPoint& p, int width, int height, int editorHeight, const QRect& workArea) {
  const XRect wa = XRect::from(workArea);
  if (p.x() < wa.left) p.setX(wa.left);
  if (p.x() + width > wa.right) p.setX(wa.right - width);
  // p is expected at the editor's bottom. With p.y 700, height 200, editorHeight 20 and a work
  // area from 0 to 768, 900 passes the bottom and 48 < 700, so y becomes 480 and the popup ends at
  // 680, the editor's top.
  if (p.y() + height > wa.bottom && wa.bottom - p.y() - editorHeight < p.y() - wa.top)
    p.setY(p.y() - height - editorHeight);
}

void KeepPopupOnScreen(QPoint& p, int width, int height, int editorHeight) {
  KeepPopupOnScreen(p, width, height, editorHeight, WorkAreaOfPoint(p));
}

// Composes brush and bitmap in a pixmap the size of area, so parts of dest outside area are cut
// off. The conversion to ARGB32 gives the key-coloured pixels an alpha channel to clear.
void DrawBitmapTransparent(QPainter& p, const QBrush& brush, const XRect& area,
                           const QPixmap& bitmap, const XRect& dest) {
  if (bitmap.isNull() || area.isEmpty()) return;
  QPixmap memory(area.width(), area.height());
  memory.fill(Qt::transparent);
  {
    QPainter m(&memory);
    m.fillRect(memory.rect(), brush);
    QImage image = bitmap.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == key) image.setPixel(x, y, qRgba(0, 0, 0, 0));
    m.drawImage(XRect{dest.left - area.left, dest.top - area.top, dest.right - area.left,
                      dest.bottom - area.top}.toQRect(), image);
  }
  p.drawPixmap(area.left, area.top, memory);
}

}  // namespace editors
