/*
 * Cuts skin bitmaps into pieces and paints them into rectangles of any size, and reads the
 * geometry and state of widgets that the painters need. Bitmap drawing follows one path: a piece
 * is copied out of the source, Masked turns the key colour transparent where asked, and drawImage
 * places the piece 1:1 or stretched. No state is kept between calls, so painter, boxes and key
 * colour come in as arguments. Box has exclusive right and bottom edges while QRect::right() and
 * QRect::bottom() name the last pixel inside, which is why conversions here add or subtract one.
 */
#include "skin/SkinDraw.h"
#include "skin/SkinEngine.h"
#include "skin/SkinItems.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QApplication>
#include <QGuiApplication>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QScreen>

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "skin/SkinWindow.h"

#include <QPainter>

#include "skin/SkinReader.h"

namespace skin {

QScrollBar* ScrollBarOf(QWidget* control, Qt::Orientation kind) {
  // A scroll bar passed in directly answers for its own direction alone; asking for the other one
  // gives null.
  if (auto* bar = qobject_cast<QScrollBar*>(control)) return bar->orientation() == kind ? bar : nullptr;
  // A scroll area keeps both bars even while they are hidden, so a result here does not mean that
  // the bar can be seen.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
    return kind == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
  return nullptr;
}

// QScrollBar's own initStyleOption is protected, so the option is filled field by field from the
// public getters.
QStyleOptionSlider ScrollBarOption(const QScrollBar* bar) {
  QStyleOptionSlider o;
  o.initFrom(bar);
  o.subControls = QStyle::SC_All;
  o.orientation = bar->orientation();
  if (o.orientation == Qt::Horizontal) o.state |= QStyle::State_Horizontal;
  o.minimum = bar->minimum();
  o.maximum = bar->maximum();
  o.sliderPosition = bar->sliderPosition();
  o.sliderValue = bar->value();
  o.singleStep = bar->singleStep();
  o.pageStep = bar->pageStep();
  // Two reversals cancel out: a horizontal bar with inverted appearance in a right-to-left layout
  // gives true != true, so it is not upside down.
  o.upsideDown = bar->invertedAppearance() != (o.orientation == Qt::Horizontal && bar->isRightToLeft());
  return o;
}

// On false, info is left as the caller had it; it is reset only once a bar is found.
bool SafeGetScrollBarInfo(QWidget* control, Qt::Orientation kind, TskScrollBarInfo& info) {
  QScrollBar* bar = ScrollBarOf(control, kind);
  if (!bar) return false;
  info = {};
  info.BarRect = QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
  info.Invisible = !bar->isVisible();
  // An empty range, such as 0 to 0, leaves nothing to scroll and counts as unavailable even when
  // the bar is enabled.
  info.Unavailable = !bar->isEnabled() || bar->maximum() <= bar->minimum();
  const QStyleOptionSlider o = ScrollBarOption(bar);
  const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, bar);
  // The thumb is given with an exclusive end: top 20 and height 30 make bottom() 49 and
  // ThumbBottom 50, so the difference is the length.
  info.ThumbTop = kind == Qt::Vertical ? thumb.top() : thumb.left();
  info.ThumbBottom = kind == Qt::Vertical ? thumb.bottom() + 1 : thumb.right() + 1;
  return true;
}

bool SafeGetComboBoxInfo(QComboBox* combo, TskComboBoxInfo& info) {
  if (!combo) return false;
  info = {};
  QStyleOptionComboBox o;
  o.initFrom(combo);
  o.editable = combo->isEditable();
  o.subControls = QStyle::SC_All;
  const QStyle* s = combo->style();
  // One pixel is taken off each side, so a style whose arrow part reaches the edge cannot make the
  // button cover the border. A 100 by 24 combo leaves 98 by 22.
  const QRect inside = combo->rect().adjusted(1, 1, -1, -1);
  info.ButtonRect = s->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxArrow, combo).intersected(inside);
  info.ItemRect = s->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, combo);
  // The list lives in a popup window of its own, made on first asking.
  if (combo->view()) info.ListWindow = combo->view()->window();
  // A view that sits inside the combo's own window is no popup; without this test Dropped would be
  // true whenever that window is visible.
  if (info.ListWindow == combo->window()) info.ListWindow = nullptr;
  info.Dropped = info.ListWindow && info.ListWindow->isVisible();
  return true;
}

// A top-level window gives null even when it has a parent widget, as an owned dialog does.
QWidget* SafeGetAncestor(const QWidget* window) {
  return window && !window->isWindow() ? window->parentWidget() : nullptr;
}

// The frame width is rounded down: a strip 100 wide with n = 6 has frames of 16, frame 3 starts at
// 32 and the last 4 columns belong to no frame.
QImage ExtractBitmapFrame(const QImage& source, int n, int k) {
  if (source.isNull() || n <= 0) return QImage();
  const int fw = source.width() / n;
  if (fw <= 0) return QImage();
  return source.copy((k - 1) * fw, 0, fw, source.height());
}

// With y running downwards Qt turns clockwise for positive angles, so -90 is counter-clockwise.
// Quarter turns swap width and height.
QImage RotateBitmapCounterClockwise(const QImage& image) {
  return image.transformed(QTransform().rotate(-90));
}
QImage RotateBitmap180(const QImage& image) { return image.transformed(QTransform().rotate(180)); }
QImage RotateBitmapClockwise(const QImage& image) { return image.transformed(QTransform().rotate(90)); }

QImage Masked(const QImage& image, int transparentColor) {
  // The loop below reads each row as QRgb values and needs an alpha channel to clear, hence the
  // conversion even for images that are already 32 bits deep.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  if (transparentColor < 0) return out;
  // rgb() returns full alpha; it is cut off here and in the comparison, so a pixel matches by
  // colour alone.
  const QRgb key = ColorFromSkin(transparentColor).rgb() & 0xFFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
  }
  return out;
}

void ReplaceBitmapColor(QImage& image, const QColor& from, const QColor& to) {
  // Only 32-bit rows can be read as QRgb. Any other format is converted in place, so the caller's
  // image may change its format and lose its alpha.
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
    image = image.convertToFormat(QImage::Format_RGB32);
  const QRgb key = from.rgb() & 0xFFFFFF;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key) line[x] = to.rgb();
  }
}

// Empty and negative targets are dropped quietly. The stretching routines below rely on this when
// their caps leave no room for a middle part.
void StretchDrawBitmap(QPainter& p, const QImage& image, const Box& t) {
  if (image.isNull() || t.Width() <= 0 || t.Height() <= 0) return;
  p.drawImage(t.Rect(), image);
}

namespace {

// Source box cut to a piece size on the side of its own corner.
Box CutToCorner(Box s, int w, int h, bool right, bool bottom) {
  // The outer edge stays and the inner one moves: a source from 0 to 10 cut to 6 becomes 4 to 10
  // for a right corner and 0 to 6 for a left one.
  if (right) s.left = s.right - w; else s.right = s.left + w;
  if (bottom) s.top = s.bottom - h; else s.bottom = s.top + h;
  return s;
}

// Draws a corner without scaling, cut to the smaller of its source and target sizes. The box
// returned is what was really covered, and DrawNineGridBitmap hangs the edges on it; it is all
// zeros when nothing fits.
Box DrawCorner(QPainter& p, const QImage& img, const Box& src, const Box& tgt, const Box& r,
               bool right, bool bottom, bool masked, int mask) {
  const int w = std::max(0, std::min(src.Width(), tgt.Width()));
  const int h = std::max(0, std::min(src.Height(), tgt.Height()));
  if (w == 0 || h == 0) return Box{};
  const Box s = CutToCorner(src, w, h, right, bottom);
  QImage piece = img.copy(s.Rect());
  if (masked) piece = Masked(piece, mask);
  // Left and top corners go to 0 while the others are measured from r.right and r.bottom, so r has
  // to start at the origin.
  const int x = right ? r.right - w : 0;
  const int y = bottom ? r.bottom - h : 0;
  p.drawImage(x, y, piece);
  return Box{x, y, x + w, y + h};
}

// Stretches one piece over its target. The key colour is applied here whenever mask is not
// negative; the masked flag of the nine-grid governs the corners alone.
void DrawEdge(QPainter& p, const QImage& img, Box src, const Box& tgt, int mask, int cutSide) {
  if (tgt.Height() <= 0 || tgt.Width() <= 0 || src.Width() <= 0 || src.Height() <= 0) return;
  // cutSide: 1 keep left, 2 keep right, 3 keep top, 4 keep bottom, 0 none.
  if (cutSide == 1 && src.Width() > tgt.Width()) src.right = src.left + tgt.Width();
  // The source is cut only when it is larger than the target, which keeps that direction 1:1 at
  // the outer side: a right edge 12 wide going into 8 keeps its last 8 columns.
  if (cutSide == 2 && src.Width() > tgt.Width()) src.left = src.right - tgt.Width();
  if (cutSide == 3 && src.Height() > tgt.Height()) src.bottom = src.top + tgt.Height();
  if (cutSide == 4 && src.Height() > tgt.Height()) src.top = src.bottom - tgt.Height();
  p.drawImage(tgt.Rect(), Masked(img.copy(src.Rect()), mask));
}

}  // namespace

// Corners come first because the edges and the centre are placed from the boxes they return. A 21
// by 21 bitmap in 100 by 40 has halves of 10: the top left corner covers 0 to 10 both ways, the
// bottom left starts at y 31 and the top right at x 91.
NineGridResult DrawNineGridBitmap(QPainter& p, const QImage& b, const Box& r, bool masked,
                                  int mask) {
  NineGridResult out;
  if (b.isNull() || r.top >= r.bottom) return out;
  const int W = r.Width(), H = r.Height(), bw = b.width(), bh = b.height();
  const int hw = bw / 2, hh = bh / 2, HW = W / 2, HH = H / 2;
  out.tl = DrawCorner(p, b, {0, 0, hw, hh}, {0, 0, HW, HH}, r, false, false, masked, mask);
  const Box blTarget{0, H - HH + 1, HW, H};
  out.bl = DrawCorner(p, b, {0, bh - hh + 1, hw, bh}, blTarget, r, false, true, masked, mask);
  // With a height of 2 or 3 the half is 1 and the bottom target is empty, so drawing ends here and
  // the boxes not yet reached stay zero.
  if (blTarget.Height() <= 0) return out;
  DrawEdge(p, b, {0, hh, hw, bh - hh}, {0, out.tl.bottom, out.tl.right, out.bl.top}, mask, 1);
  const Box trTarget{W - HW + 1, 0, W, HH};
  out.tr = DrawCorner(p, b, {bw - hw + 1, 0, bw, hh}, trTarget, r, true, false, masked, mask);
  if (trTarget.Height() <= 0) return out;
  out.br = DrawCorner(p, b, {bw - hw + 1, bh - hh + 1, bw, bh}, {W - HW + 1, H - HH + 1, W, H}, r,
                      true, true, masked, mask);
  DrawEdge(p, b, {bw - hw + 1, bh - hh, bw, hh + 2}, {out.tr.left, out.tr.bottom, out.tr.right,
                                                       out.br.top}, mask, 2);
  // In the 100 by 40 example the top edge takes source columns 10 and 11 and stretches them from x
  // 10 to 91.
  if (out.tr.left - out.tl.right > 0)
    DrawEdge(p, b, {hw, 0, bw - hw + 1, hh}, {out.tl.right, 0, out.tr.left, out.tl.bottom}, mask, 3);
  // The centre stops one row above the bottom corners, because the bottom edge starts there: y 10
  // to 30 in the example, with the corners at 31.
  DrawEdge(p, b, {hw, hh, bw - hw + 1, bh - hh},
           {out.tl.right, out.tl.bottom, out.tr.left, out.br.top - 1}, mask, 0);
  // This source is one row taller than the corner pieces, 10 against 9 in the example, so the
  // target begins one row higher and the rows still match 1:1.
  DrawEdge(p, b, {hw, bh - hh, bw - hw + 1, bh},
           {out.tl.right - 1, out.bl.top - 1, out.br.left, out.br.bottom}, mask, 4);
  return out;
}

void DrawThreeFrameBitmap(QPainter& p, const QImage& b, const Box& r, bool masked, int mask) {
  if (b.isNull()) return;
  const int fw = b.width() / 3, bh = b.height();
  if (fw <= 0) return;
  const QImage img = masked ? Masked(b, mask) : b;
  // Too narrow even for one frame: the left end is cut to the width and the other two are left
  // out.
  if (r.Width() < fw) {
    p.drawImage(r.left, r.top, img.copy(0, 0, std::max(0, r.Width()), bh));
    return;
  }
  p.drawImage(r.left, r.top, img.copy(0, 0, fw, bh));
  // Between one and two frames wide the ends overlap and the right one wins. With frames of 10 and
  // a width of 15 the middle would run from 10 to 5, which StretchDrawBitmap drops.
  p.drawImage(r.right - fw, r.top, img.copy(2 * fw, 0, fw, bh));
  StretchDrawBitmap(p, img.copy(fw, 0, fw, bh), {r.left + fw, r.top, r.right - fw, r.top + bh});
}

// The caps keep their height and are stretched across only. A bitmap 30 high with c = 0 gets caps
// of 10, and in a box 100 high its middle 10 rows fill 80.
void DrawVertStretchedBitmap(QPainter& p, const QImage& b, const Box& r, int c) {
  if (b.isNull() || r.left < 0) return;
  if (c == 0) c = b.height() / 3;
  // The top cap is cut when the box is lower than the cap, so it does not run past the bottom.
  const int top = std::min(c, r.Height());
  if (top > 0) StretchDrawBitmap(p, b.copy(0, 0, b.width(), top), {r.left, r.top, r.right, r.top + top});
  StretchDrawBitmap(p, b.copy(0, b.height() - c, b.width(), c), {r.left, r.bottom - c, r.right, r.bottom});
  if (b.height() - 2 * c > 0)
    StretchDrawBitmap(p, b.copy(0, c, b.width(), b.height() - 2 * c),
                {r.left, r.top + c, r.right, r.bottom - c});
}

// Works as the vertical version turned sideways, except that a cap of 0 is taken literally: no
// ends are drawn and the whole bitmap is stretched.
void DrawHorzStretchedBitmap(QPainter& p, const QImage& b, const Box& r, int c) {
  if (b.isNull() || r.left < 0) return;
  const int left = std::min(c, r.Width());
  if (left > 0)
    StretchDrawBitmap(p, b.copy(0, 0, left, b.height()), {r.left, r.top, r.left + left, r.bottom});
  StretchDrawBitmap(p, b.copy(b.width() - c, 0, c, b.height()), {r.right - c, r.top, r.right, r.bottom});
  if (b.width() - 2 * c > 0)
    StretchDrawBitmap(p, b.copy(c, 0, b.width() - 2 * c, b.height()),
                {r.left + c, r.top, r.right - c, r.bottom});
}

namespace {
// Each channel moves by the fraction f and is cut to a whole number: 100 to 200 at 0.25 gives 125.
QColor Between(const QColor& a, const QColor& b, double f) {
  auto part = [f](int x, int y) { return (x + int((y - x) * f)) & 0xFF; };
  return QColor(part(a.red(), b.red()), part(a.green(), b.green()), part(a.blue(), b.blue()));
}
}  // namespace

void GradientFillVertical(QPainter& p, const Box& r, const QColor& s, const QColor& e) {
  const int n = r.Height();
  if (n == 0) return;
  p.fillRect(QRect(r.left, r.top, r.Width(), 1), s);
  // The first and last rows are painted outside the loop in the exact end colours. The fraction
  // starts at 0 on the second row, so with 10 rows it runs from 0 to 0.7.
  for (int y = r.top + 1; y <= r.bottom - 2; ++y)
    p.fillRect(QRect(r.left, y, r.Width(), 1), Between(s, e, double(y - r.top - 1) / n));
  p.fillRect(QRect(r.left, r.bottom - 1, r.Width(), 1), e);
}

void GradientFillHorizontal(QPainter& p, const Box& r, const QColor& s, const QColor& e) {
  const int n = r.Width();
  if (n == 0) return;
  p.fillRect(QRect(r.left, r.top, 1, r.Height()), s);
  // Here the fraction counts from the left edge itself, so with 10 columns it runs from 0.1 to
  // 0.8, one step ahead of the vertical fill.
  for (int x = r.left + 1; x <= r.right - 2; ++x)
    p.fillRect(QRect(x, r.top, 1, r.Height()), Between(s, e, double(x - r.left) / n));
  p.fillRect(QRect(r.right - 1, r.top, 1, r.Height()), e);
}

// Takes the shortest beginning that, with the dots, reaches the width, so the result can be wider
// than width. Text that fits, and text for which no cut gets that wide, comes back whole.
QString FitTextWithEllipsis(const QFontMetrics& m, const QString& text, int width) {
  if (m.horizontalAdvance(text) <= width) return text;
  for (int i = 1; i < text.size(); ++i) {
    const QString candidate = text.left(i) + QStringLiteral("...");
    if (m.horizontalAdvance(candidate) >= width) return candidate;
  }
  return text;
}

namespace {
// Rows from minY to maxY are scanned for transparent pixels; the rows above and below are added
// whole. With minY 3, maxY 8 and height 30, rows 0 to 2 and 9 to 29 are whole.
void ScanRows(QRegion& region, const QImage& image, int minY, int maxY, int key, int width,
              int offset) {
  const int r0 = minY == -1 ? 0 : minY;
  // A minY not below maxY means no lower limit, so -1 for both scans the entire image.
  const int r1 = minY >= maxY ? image.height() : maxY + 1;
  if (minY >= 1) region += QRect(0, offset, width, minY);
  const QRgb k = ColorFromSkin(key).rgb() & 0xFFFFFF;
  for (int y = std::max(0, r0); y < std::min(r1, image.height()); ++y) {
    int x = 0;
    while (x < image.width()) {
      while (x < image.width() && key >= 0 && (image.pixel(x, y) & 0xFFFFFF) == k) ++x;
      // Each pass skips key pixels and then gathers a run of others, added as a strip one pixel
      // high. A negative key skips nothing, so the row becomes a single run as wide as the image.
      const int start = x;
      while (x < image.width() && !(key >= 0 && (image.pixel(x, y) & 0xFFFFFF) == k)) ++x;
      if (x > start) region += QRect(start, offset + y, x - start, 1);
    }
  }
  if (r1 < image.height()) region += QRect(0, offset + r1, width, image.height() - r1);
}
}  // namespace

QRegion ApplySkinWindowRegion(const QImage& title, const QImage& bottom, bool titleRegion,
                         bool bottomRegion, int titleMinY, int titleMaxY, int bottomMinY,
                         int bottomMaxY, int key, int height, int width) {
  QRegion region;
  if (titleRegion) ScanRows(region, title, titleMinY, titleMaxY, key, width, 0);
  const int th = titleRegion ? title.height() : 0;
  const int bh = bottomRegion ? bottom.height() : 0;
  // For a height of 300 with bands of 30 and 10 the middle covers y 30 to 290. The lower limit of
  // 0 covers windows shorter than their two bands.
  region += QRect(0, th, width, std::max(0, height - bh - th));
  if (bottomRegion) ScanRows(region, bottom, bottomMinY, bottomMaxY, key, width, height - bh);
  return region;
}

namespace {
void Arrow(QPainter& p, const QPolygon& shape, bool enabled) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  // The white shadow, one pixel right and down, has to come first so that the grey arrow lies over
  // it.
  if (!enabled) {
    p.setPen(Qt::white);
    p.setBrush(Qt::white);
    p.drawPolygon(shape.translated(1, 1));
    p.drawPoints(shape.translated(1, 1));
  }
  const QColor c = enabled ? QColor(Qt::black) : QColor(128, 128, 128);
  p.setPen(c);
  p.setBrush(c);
  p.drawPolygon(shape);
  p.drawPoints(shape);  // the corners themselves, as the line rule may leave a tip out
  p.restore();
}
}  // namespace

// Here (x, y) is the left end of the flat side: at (10, 5) the tip is at (13, 8).
void DrawDownArrow(QPainter& p, int x, int y, bool enabled) {
  Arrow(p, QPolygon({QPoint(x, y), QPoint(x + 6, y), QPoint(x + 3, y + 3)}), enabled);
}
// For the up and left arrows (x, y) is the tip itself; the right arrow takes the top end of its
// upright side.
void DrawUpArrow(QPainter& p, int x, int y, bool enabled) {
  Arrow(p, QPolygon({QPoint(x, y), QPoint(x - 3, y + 3), QPoint(x + 3, y + 3)}), enabled);
}
void DrawLeftArrow(QPainter& p, int x, int y, bool enabled) {
  Arrow(p, QPolygon({QPoint(x, y), QPoint(x + 3, y + 3), QPoint(x + 3, y - 3)}), enabled);
}
void DrawRightArrow(QPainter& p, int x, int y, bool enabled) {
  Arrow(p, QPolygon({QPoint(x, y), QPoint(x, y + 6), QPoint(x + 3, y + 3)}), enabled);
}

// The four strips share their corner pixels, so a half-transparent brush comes out stronger there.
void FrameRect(QPainter& p, const QRect& r, const QBrush& brush) {
  if (r.isEmpty()) return;
  p.fillRect(QRect(r.left(), r.top(), r.width(), 1), brush);
  p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), brush);
  p.fillRect(QRect(r.left(), r.top(), 1, r.height()), brush);
  p.fillRect(QRect(r.right(), r.top(), 1, r.height()), brush);
}

void DrawFrameRect(QPainter& p, const QRect& r, const QColor& colour) { FrameRect(p, r, QBrush(colour)); }

void DrawMenuSeparator(QPainter& p, const QRect& item, const QColor& colour, bool sideBarLeft,
                       int sideBarWidth) {
  const int y = item.top() + 2;
  const int right = item.right() + 1;  // exclusive
  // With an item from 0 to 200 and a side bar of 20, the line runs from 24 up to 198 beside a left
  // bar, or from 2 up to 176 beside a right one.
  const int from = sideBarLeft ? item.left() + sideBarWidth + 4 : item.left() + 2;
  const int to = sideBarLeft ? right - 2 : right - sideBarWidth - 4;  // end point left out
  if (to <= from) return;
  p.save();
  p.setPen(colour);
  // drawLine paints both end points, hence the 1 taken off the exclusive end.
  p.drawLine(from, y, to - 1, y);
  p.restore();
}

bool XYWithinRect(int x, int y, const QRect& r) {
  // A rectangle 10 wide at 0 accepts x = 10, one pixel more than QRect::contains does.
  return x >= r.left() && x <= r.left() + r.width() && y >= r.top() && y <= r.top() + r.height();
}

QString ReplaceAll(const QString& text, const QString& pattern, const QString& replacement) {
  return QString(text).replace(pattern, replacement);
}

// Doubled ampersands go as well, so an escaped "&&" leaves nothing behind.
QString StripAmpersands(const QString& text) { return ReplaceAll(text, QStringLiteral("&"), {}); }

void SetFormBoundsRect(QWidget* form, const QRect& r) { form->setGeometry(r); }

bool HasProperty(const QObject* object, const char* name) {
  // Only properties declared in the class count; one added at run time through setProperty is not
  // found.
  return object && object->metaObject()->indexOfProperty(name) >= 0;
}

int MakeColor(int red, int green, int blue) {
  // Each part is cut to its low 8 bits, so 256 becomes 0. Parts 1, 2, 3 give 0x030201.
  return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}

void SplitColor(const QColor& colour, int& red, int& green, int& blue) {
  const QColor rgb = colour.toRgb();
  red = rgb.red();
  green = rgb.green();
  blue = rgb.blue();
}

void FillRectColor(QPainter& p, const QRect& r, const QColor& colour) { p.fillRect(r, colour); }

void DrawWindowBorder(QWidget* window, const QColor& colour, const QColor& inner, bool withInner) {
  // Qt lets a painter open on a widget only during its paint event, so a call at any other time
  // does nothing.
  if (!window || !window->testAttribute(Qt::WA_WState_InPaintEvent)) return;
  QPainter p(window);
  const QRect r(QPoint(0, 0), window->size());
  DrawFrameRect(p, r, colour);
  if (withInner) DrawFrameRect(p, r.adjusted(1, 1, -1, -1), inner);
}

void PaintControlFrame(QWidget* control, const TskSkinEngine& engine, const QColor& colour) {
  if (!control || !control->testAttribute(Qt::WA_WState_InPaintEvent)) return;
  QPainter p(control);
  const int w = control->width(), h = control->height();
  FillRectColor(p, QRect(0, 0, 2, h), colour);
  FillRectColor(p, QRect(0, h - 2, w, 2), colour);
  FillRectColor(p, QRect(w - 2, 0, 2, h), colour);
  FillRectColor(p, QRect(0, 0, w, 2), colour);
  p.setPen(engine.GetSkinColor(SKIN2_CONTROLBORDERCOLOR));
  // Drawn last so that it replaces the outermost column of the left band.
  p.drawLine(0, 0, 0, h);
}

QRect GetWorkAreaRect() {
  QScreen* screen = nullptr;
  if (platform::ui::TForm* main = platform::ui::Application::Instance().MainForm()) screen = main->screen();
  // There may be no main form yet, and without any screen the result is an empty rectangle.
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  QRect r = screen->availableGeometry();
  r.setBottom(r.bottom() - 1);
  return r;
}

void UseSystemCaptionFont(QFont& font) {
  // Qt looks the font up by widget class name and falls back to the application font when that
  // class has none of its own.
  font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
}

void UseSystemMenuFont(QFont& font) { font = QApplication::font("QMenu"); }

platform::ui::TForm* FindFormByHandle(const QWidget* window) {
  // Only addresses are compared, so window is not read and need not be a form.
  for (platform::ui::TForm* f : platform::ui::Screen::Instance().Forms())
    if (f == window) return f;
  return nullptr;
}

bool IsFormActive(platform::ui::TForm* form) {
  if (!form) return false;
  const qintptr answer = SendSkinMessage(form, SKINMSG_ISACTIVE);
  // An answer of 1 means active and any other positive one inactive; 0 or less counts as no answer
  // and leads to the tests below.
  if (answer > 0) return answer == 1;
  if (form->FormStyle() == platform::ui::fsMDIForm) return true;
  return form->isActiveWindow();
}

}  // namespace skin
