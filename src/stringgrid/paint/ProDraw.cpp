/*
 * Paints small cell decorations with QPainter: percentage pies, signed bars, spin and drop-down
 * buttons, error underlines and keyed pictures. Pictures follow one path: OwnPicture draws an
 * image on magenta or loads it from the resources, and DrawKeyedBitmap replaces the pixels
 * matching the top-left one by the back colour. Whatever is drawn for that path has to leave its
 * top-left pixel in the key colour and have hard edges. The rest are independent helpers for
 * colour blending, substring search and window opacity.
 */
#include "stringgrid/paint/ProDraw.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <cmath>

#include "stringgrid/ProUtil.h"

namespace stringgrid {

void DrawPercentPie(QPainter& p, const QRect& r, TColor color, bool seedAbove, int percent) {
  (void)seedAbove;  // the sector is drawn as a path, no flood fill needs a seed point
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  const QPen pen(QColor(0x80, 0x80, 0x80), 1);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(r);
  const int w = r.width(), h = r.height();
  const QPoint c(r.left() + w / 2, r.top() + h / 2);
  // The angle runs clockwise from twelve o'clock, which is why sine gives x and cosine is
  // subtracted from y: 25 percent is a quarter turn, sine 1 and cosine 0, a hand pointing right.
  const double a = std::clamp(percent, 0, 100) / 100.0 * 2 * M_PI;
  // Qt sweeps positive arc angles counter-clockwise, hence the minus sign below; 3.6 degrees per
  // percent make a full circle at 100.
  if (percent > 0) {
    QPainterPath sector;
    sector.moveTo(c);
    // Clockwise from twelve o'clock.
    sector.arcTo(QRectF(r), 90, -percent * 3.6);
    sector.closeSubpath();
    p.fillPath(sector, ToQColor(color));
  }
  p.drawLine(QPoint(c.x(), r.top()), c);
  p.drawLine(c, QPoint(c.x() + static_cast<int>(std::lround((w + 1) * 0.5 * std::sin(a))),
                       c.y() - static_cast<int>(std::lround((h + 1) * 0.5 * std::cos(a)))));
  p.restore();
}

void DrawSignedBar(QPainter& p, const QRect& rect, int value, TColor positive, TColor negative, bool showValue,
                   int max) {
  // Guards the division below and the clamp, whose lower bound must not exceed the upper one.
  if (max <= 0) return;
  const QRect r = rect.adjusted(2, 2, -2, -2);
  const int half = r.width() / 2;
  value = std::clamp(value, -max, max);
  // The zero line lies in the middle and half the width stands for max: 100 pixels wide, value -30
  // and max 100 give -15, a bar of the 15 pixels left of mid.
  const double x = half * static_cast<double>(value) / max;
  p.save();
  const int mid = r.left() + half, end = mid + static_cast<int>(std::lround(x));
  const QColor c = ToQColor(value < 0 ? negative : positive);
  p.setPen(c);
  p.setBrush(c);
  const QRect bar = value < 0 ? QRect(QPoint(end, r.top()), QPoint(mid - 1, r.bottom())) : QRect(QPoint(mid, r.top()), QPoint(end - 1, r.bottom()));
  // The one-pixel outline makes drawRect cover one pixel more each way than the rectangle, hence
  // the reduction. For value 0 the bar runs from mid to mid - 1, has width 0 and is not drawn.
  if (bar.width() > 0) p.drawRect(bar.adjusted(0, 0, -1, -1));
  if (showValue) {
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, QString::number(value));
  }
  p.restore();
}

void DrawSmallTriangle(QPainter& p, int x, int y, TColor color) {
  QPainterPath tri;
  tri.moveTo(x - 3, y);
  tri.lineTo(x + 3, y);
  tri.lineTo(x, y + 3);
  tri.closeSubpath();
  p.save();
  p.setPen(ToQColor(color));
  p.setBrush(ToQColor(color));
  p.drawPath(tri);
  p.restore();
}

namespace {

void DrawArrowButton(QPainter& p, QWidget* window, const QRect& r, QStyle::PrimitiveElement arrow, bool themed) {
  QStyle* style = window ? window->style() : nullptr;
  if (!style) return;
  QStyleOption opt;
  if (window) opt.initFrom(window);
  opt.rect = r;
  // Replaces the state that initFrom took over, so the button looks enabled and raised whatever
  // the window's own state.
  opt.state = QStyle::State_Enabled | QStyle::State_Raised;
  if (themed) {
    style->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, &p, window);
  } else {
    // The classic frame: a raised bevel in the button face.
    p.fillRect(r, opt.palette.button());
    p.setPen(opt.palette.light().color());
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(opt.palette.dark().color());
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  }
  QStyleOption a = opt;
  a.rect = r.adjusted(2, 2, -2, -2);
  style->drawPrimitive(arrow, &a, &p, window);
}

}  // namespace

void DrawSpinGlyphs(QPainter& p, QWidget* window, const QRect& rect, bool themed) {
  const QRect r = QRect(QPoint(rect.right() - 15, rect.top()), rect.bottomRight()).translated(-1, -1);
  // Both halves are cut at mid. With rect 20 high from 0, r runs from -1 to 18 and mid is 9: the
  // upper button ends at 9, the lower starts at 10, or at 9 when themed, where the two frames
  // share a row.
  const int mid = r.top() + r.height() / 2;
  DrawArrowButton(p, window, QRect(QPoint(r.left(), r.top()), QPoint(r.right(), mid)), QStyle::PE_IndicatorArrowUp, themed);
  DrawArrowButton(p, window, QRect(QPoint(r.left(), mid + (themed ? 0 : 1)), r.bottomRight()), QStyle::PE_IndicatorArrowDown, themed);
}

void DrawDropDownGlyph(QPainter& p, QWidget* window, const QRect& rect, bool themed) {
  const QRect r = QRect(QPoint(rect.right() - 16, rect.top() + 1), QPoint(rect.right(), rect.bottom() - 1)).translated(-2, 0);
  DrawArrowButton(p, window, r, QStyle::PE_IndicatorArrowDown, themed);
}

void DrawErrorUnderline(QWidget* owner, QPainter& p, const QString& text, int count, int start, int offsetY,
                        const QRect& r) {
  if (count <= 0 || text.isEmpty()) return;
  // Character positions as a one-line edit lays the text out.
  QLineEdit probe(owner);
  probe.hide();
  probe.setFrame(false);
  probe.setGeometry(r);
  const QFontMetrics fm(owner ? owner->font() : probe.font());
  auto xOf = [&](int index) { return fm.horizontalAdvance(text.left(index)); };
  const int len = static_cast<int>(text.size());
  // The left edge of the first marked character; a start at or past the end of the text gets its
  // mark four pixels behind the text.
  const QPoint s(start < len ? xOf(start) : xOf(len) + 4, fm.ascent());
  const QPoint e(start + count < len ? xOf(start + count - 1) : xOf(len - 1) + 4, s.y());
  p.save();
  p.setPen(QPen(QColor(255, 0, 0), 2));
  QPoint at(r.left() + s.x(), r.top() + s.y() + offsetY + 3);
  int offset = 0, x = s.x();
  // Each step goes three pixels right and switches between two heights three pixels apart. The
  // segment after the loop carries the line past e.x(), so even a single marked character gets two
  // strokes.
  for (; x <= e.x(); x += 3) {
    const QPoint to(r.left() + x + 3, r.top() + e.y() + offsetY + offset);
    p.drawLine(at, to);
    at = to;
    offset = offset == 0 ? 3 : 0;
  }
  p.drawLine(at, QPoint(r.left() + x + 3, r.top() + e.y() + offsetY + offset));
  p.restore();
}

void FillSolidRect(QPainter& p, const QRect& r, TColor color) { p.fillRect(r, ToQColor(color)); }

void DrawKeyedBitmap(QPainter& p, const QImage& bitmap, TColor back, const QRect& r) {
  if (bitmap.isNull()) return;
  QImage out(bitmap.size(), QImage::Format_ARGB32);
  out.fill(ToQColor(back));
  const QImage src = bitmap.convertToFormat(QImage::Format_ARGB32);
  // The top-left pixel defines the key colour, and pixels of exactly that value become back. The
  // picture is drawn unscaled; r supplies only its corner.
  const QRgb key = src.pixel(0, 0);
  for (int y = 0; y < src.height(); ++y) {
    for (int x = 0; x < src.width(); ++x) {
      if (src.pixel(x, y) != key) out.setPixel(x, y, src.pixel(x, y));
    }
  }
  p.drawImage(r.topLeft(), out);
}

namespace {

// Check boxes and radio buttons of the XP look (16 x 16, "PSGCHK05".."08", "PSGRAD05".."08")
// and the Zarn look (check boxes 20 x 20, "PSGCHK01".."04"; radio buttons 16 x 16,
// "PSGRAD01".."04"). Within each set: checked, unchecked, checked disabled, unchecked disabled.
// Drawn without smoothing so that the key colour stays exact at the edges.
QImage ControlPicture(const QString& key) {
  const bool check = key.startsWith(QLatin1String("PSGCHK"));
  const int n = key.right(2).toInt();
  const bool xp = n >= 5;
  // The number selects set and state: PSGCHK07 gives n = 7 and i = 2, the XP set, checked and
  // disabled, 16 pixels wide; PSGCHK01 gives i = 0, checked and enabled, 20 wide.
  const int i = (n - 1) % 4;
  const bool checked = i == 0 || i == 2, enabled = i < 2;
  const int side = check && !xp ? 20 : 16;
  QImage img(side, side, QImage::Format_ARGB32);
  img.fill(Qt::magenta);
  QPainter p(&img);
  const QColor grey(0x80, 0x80, 0x80);
  if (check) {
    // The Zarn picture keeps a transparent margin right and below its box.
    const QRect box = xp ? QRect(1, 1, 13, 13) : QRect(1, 1, 15, 15);
    if (xp) {
      // A blue frame round a face that darkens towards the bottom right.
      p.fillRect(box, enabled ? QColor(0x1C, 0x51, 0x80) : QColor(0xCA, 0xC8, 0xBB));
      const QRect face = box.adjusted(1, 1, -1, -1);
      for (int d = 0; d < face.height(); ++d) {
        const int v = enabled ? 0xF6 - d * 2 : 0xFF;
        p.fillRect(face.left(), face.top() + d, face.width(), 1, QColor(v, v, v - (enabled ? 8 : 0)));
      }
    } else {
      // A dark outer frame, lit inside from the upper left, on a pale face.
      p.fillRect(box, enabled ? QColor(0x40, 0x40, 0x40) : grey);
      p.fillRect(box.adjusted(1, 1, -1, -1), enabled ? QColor(0xFF, 0xFF, 0xE8) : QColor(0xD4, 0xD0, 0xC8));
      p.fillRect(box.left() + 1, box.top() + 1, box.width() - 2, 1, Qt::white);
      p.fillRect(box.left() + 1, box.top() + 1, 1, box.height() - 2, Qt::white);
      p.fillRect(box.left() + 1, box.bottom() - 1, box.width() - 2, 1, QColor(0xA0, 0xA0, 0xA0));
      p.fillRect(box.right() - 1, box.top() + 1, 1, box.height() - 2, QColor(0xA0, 0xA0, 0xA0));
    }
    if (checked) {
      const QColor mark = !enabled ? grey : xp ? QColor(0x21, 0xA1, 0x21) : QColor(0x00, 0x00, 0x80);
      // A tick three pixels thick: a short stroke down to the bottom, a long one up to the right.
      const int l = box.left() + (xp ? 3 : 4), r = box.right() - (xp ? 3 : 4), low = box.bottom() - (xp ? 3 : 4);
      // A third of the width goes to the short stroke. In the XP box l = 4, r = 10 and low = 10
      // give k = 2: y goes 8, 9, 10 until x = 6, then climbs to 6 at x = 10.
      const int k = (r - l) / 3;
      for (int t = 0; t < 3; ++t) {
        for (int x = l; x <= r; ++x) {
          const int y = x <= l + k ? low - k + (x - l) : low - (x - l - k);
          if (y - t > box.top() + 1) img.setPixelColor(x, y - t, mark);
        }
      }
    }
  } else {
    // Round buttons drawn as filled rows of a 13-pixel circle, the frame one pixel wide.
    const QColor frame = !enabled ? QColor(0xCA, 0xC8, 0xBB) : xp ? QColor(0x1C, 0x51, 0x80) : QColor(0x40, 0x40, 0x40);
    const QColor face = !enabled ? QColor(0xF0, 0xF0, 0xF0) : xp ? QColor(Qt::white) : QColor(0xFF, 0xFF, 0xE8);
    const QColor dot = !enabled ? grey : xp ? QColor(0x21, 0xA1, 0x21) : QColor(0x00, 0x00, 0x80);
    // Distances from the centre (7, 7): in the middle row x = 2 to 12 is inside, x = 1 and 13 are
    // frame, and the dot covers x = 5 to 9.
    const double c = 7.0, outer = 6.5, inner = 5.5, spot = 2.6;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const double d = std::hypot(x - c, y - c);
        if (d <= inner) img.setPixelColor(x, y, checked && d <= spot ? dot : face);
        else if (d <= outer) img.setPixelColor(x, y, frame);
      }
    }
  }
  return img;
}

}  // namespace

// The program's own small pictures, drawn on the magenta key colour so that the back shows.
QImage OwnPicture(const QString& name) {
  const QString key = name.toUpper();
  if ((key.startsWith(QLatin1String("PSGCHK")) || key.startsWith(QLatin1String("PSGRAD"))) && key.size() == 8) {
    const int n = key.right(2).toInt();
    // Other numbers fall through to the resource lookup below; an ending that is not a number
    // converts to 0 and does the same.
    if (n >= 1 && n <= 8) return ControlPicture(key);
  }
  const bool node = key == QLatin1String("XPNODEC") || key == QLatin1String("XPNODEO");
  const bool leaf = key == QLatin1String("PSGLEAFCLOSE") || key == QLatin1String("PSGLEAFOPEN");
  // A name that has no such resource yields a null image, which DrawKeyedBitmap ignores.
  if (!node && !leaf && key != QLatin1String("PSGFILT")) return QImage(QStringLiteral(":/stringgrid/%1.png").arg(name.toLower()));
  const int side = node ? 9 : 16;
  QImage img(side, side, QImage::Format_ARGB32);
  img.fill(Qt::magenta);
  QPainter p(&img);
  p.setPen(Qt::black);
  if (key == QLatin1String("PSGFILT")) {
    p.setBrush(Qt::black);
    const QPoint funnel[] = {QPoint(2, 3), QPoint(13, 3), QPoint(9, 8), QPoint(9, 13), QPoint(7, 13), QPoint(7, 8)};
    p.drawPolygon(funnel, 6);
  } else {
    const int box = node ? 7 : 10, at = node ? 1 : 3, mid = at + box / 2;
    p.fillRect(QRect(at, at, box, box), Qt::white);
    p.drawRect(QRect(at, at, box, box));
    p.drawLine(at + 2, mid, at + box - 2, mid);
    // Closed nodes show a plus, open ones a minus.
    if (key.endsWith(QLatin1Char('C')) || key.endsWith(QLatin1String("CLOSE"))) p.drawLine(mid, at + 2, mid, at + box - 2);
  }
  return img;
}

void DrawKeyedResourceBitmap(QPainter& p, TColor back, const QRect& r, const QString& name) {
  DrawKeyedBitmap(p, OwnPicture(name), back, r);
}

TColor BlendColorAt(TColor color, TColor colorTo, int min, int pos, int max) {
  if (colorTo == clNone) return color;
  const QColor a = ToQColor(color), b = ToQColor(colorTo);
  // Equal limits would divide by zero. With min 0 and max 100, a channel going from 0 to 200 is 50
  // at pos 25.
  const double span = max - min == 0 ? 1 : max - min;
  auto mix = [&](int from, int to) { return std::clamp(from + static_cast<int>(std::lround((to - from) / span * pos)), 0, 255); };
  return static_cast<TColor>(mix(a.red(), b.red()) | (mix(a.green(), b.green()) << 8) | (mix(a.blue(), b.blue()) << 16));
}

void ConvertOemText(QString& text) { (void)text; }

int WideTextPos(const QString& sub, const QString& text) {
  if (sub.isEmpty() || text.isEmpty() || sub.size() > text.size()) return 0;
  // Positions count from 1 and 0 means not found, which indexOf's -1 plus 1 gives: cd in abcd is
  // at 3.
  return static_cast<int>(text.indexOf(sub)) + 1;
}

const char16_t* FindWideSubstring(const char16_t* sub, const char16_t* text) {
  if (!sub || !text || !*sub) return nullptr;
  for (const char16_t* t = text; *t; ++t) {
    const char16_t *a = t, *b = sub;
    while (*a && *b && *a == *b) {
      ++a;
      ++b;
    }
    // Reaching the end of sub means all of it matched; the result points into text, so it is valid
    // only as long as text is.
    if (!*b) return t;
  }
  return nullptr;
}

int LocateChar(QChar ch, const QString& text, int& pos) {
  const int i = IndexOfChar(ch, text);
  // pos is written only for a result above 0 and otherwise keeps its old value.
  if (i > 0) pos = i;
  return i;
}

bool SetLayeredAttributesIfPresent(QWidget* window, TColor, unsigned char alpha, unsigned) {
  if (!window) return true;
  // Maps 0 to 255 onto Qt's 0.0 to 1.0; the colour and the last parameter have no influence.
  window->setWindowOpacity(alpha / 255.0);
  return true;
}

bool UpdateLayeredWindowIfPresent(QWidget* window, unsigned char alpha) {
  return SetLayeredAttributesIfPresent(window, clNone, alpha, 0);
}

}  // namespace stringgrid
