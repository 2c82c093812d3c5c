/*
 * Paints the text and images of grid cells with a QPainter, placed by alignment and layout and
 * clipped to the cell. Single-line text is shortened with dots on request, wrapped text is
 * measured first when it is not laid out at the top, and vertical text is drawn through a rotated
 * painter. The drawing functions restore the painter's clip and transform before they return.
 */
#include "grid/TextPaintingGx.h"

#include <QFontMetrics>
#include <QPainter>

namespace grid {
namespace {

int AlignmentFlags(TAlignment alignment) {
  switch (alignment) {
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

}  // namespace

int TextWidthOf(const QFontMetrics& fm, const QString& text) { return fm.horizontalAdvance(text); }

QString ShortenTextToWidth(const QString& text, const QFontMetrics& fm, int maxWidth) {
  if (fm.horizontalAdvance(text) <= maxWidth) return text;
  // Cuts whole characters, never half of a double-byte one: the fewest cut that fit, found by
  // halving (a long memo in a narrow column took a measuring per character).
  const int length = static_cast<int>(text.size());
  // Drops i + 1 characters and adds the dots. For ten characters of which five fit beside the
  // dots, the search over 1 to 10 tries 5 (fits), 3 (too wide) and 4 (fits), and returns cut(4).
  auto cut = [&](int i) { return text.left(std::max(0, length - i - 1)) + QStringLiteral("..."); };
  // When even the bare dots are too wide they are returned all the same, so the result can exceed
  // maxWidth and the caller has to clip. This also guarantees the search below that its upper end
  // fits.
  if (fm.horizontalAdvance(cut(length)) > maxWidth) return cut(length);
  int low = 1, high = length;
  while (low < high) {
    const int middle = (low + high) / 2;
    if (fm.horizontalAdvance(cut(middle)) <= maxWidth) high = middle;
    else low = middle + 1;
  }
  return cut(low);
}

void DrawTextInRect(QPainter& p, const QRect& rect, bool fill, bool rightToLeft, int rightMargin,
                    int leftMargin, bool endEllipsis, bool multiLine, TTextLayout layout,
                    TAlignment alignment, const QString& text, int dy, int dx) {
  if (fill) p.fillRect(rect, p.brush());
  const QFontMetrics fm(p.font());
  p.save();
  p.setClipRect(rect, Qt::IntersectClip);
  if (multiLine) {
    int flags = Qt::TextWordWrap | Qt::TextExpandTabs | AlignmentFlags(alignment) | Qt::AlignTop;
    QRect r = MakeRect(rect.left() + dx + leftMargin, rect.top() + dy,
                       RightOf(rect) - dx - rightMargin, BottomOf(rect) - dy);
    if (layout != tlTop) {
      // Measured with the flags and width used for drawing, so the lines break alike; the minimum
      // of 1 keeps a width usable when the margins use up a narrow cell.
      const int h = fm.boundingRect(QRect(0, 0, std::max(r.width(), 1), 0), flags, text).height();
      // With r at top 10 and 40 high, centred text 30 high starts at 15; text 60 high starts at 0,
      // above the cell, and the clip cuts it at both ends.
      const int top = layout == tlCenter ? r.top() + r.height() / 2 - h / 2 : BottomOf(r) - h;
      r = MakeRect(r.left(), top, RightOf(r), BottomOf(r));
    }
    if (dx > 0) r.setHeight(r.height() + 1);
    if (rightToLeft) flags |= Qt::TextForceRightToLeft;
    p.drawText(r, flags, text);
  } else {
    // Measuring shapes the text as drawing does again: a cell measures it once, and only when
    // an ellipsis or the alignment needs the width.
    QString shown = text;
    // -1 means not measured; it is set again after shortening, because the width then belongs to
    // the longer text.
    int width = -1;
    if (endEllipsis) {
      width = fm.horizontalAdvance(text);
      if (width > rect.width() - dx) {
        shown = ShortenTextToWidth(text, fm, rect.width() - dx);
        width = -1;
      }
    }
    auto measured = [&] { return width >= 0 ? width : fm.horizontalAdvance(shown); };
    int x = rect.left() + dx;
    if (alignment == taRightJustify) {
      // A right edge at 100 and text 40 wide give x = 57, leaving three pixels free.
      x = RightOf(rect) - measured() - 3;
    } else if (alignment == taCenter) {
      x = rect.width() > 0 ? rect.left() + rect.width() / 2 - measured() / 2 : rect.left();
    }
    const int textHeight = fm.height();
    int y = rect.top() + dy;
    // Text too tall for the room below dy stays at the top, so its upper part remains visible.
    if (layout != tlTop && textHeight < rect.height() - dy) {
      y = layout == tlCenter ? (rect.top() + BottomOf(rect) - textHeight) / 2 : BottomOf(rect) - textHeight;
    }
    // drawText with a point expects the baseline, hence the ascent added to the top of the line.
    p.drawText(QPoint(x, y + fm.ascent()), shown);
  }
  p.restore();
}

int DrawVerticalText(QPainter& p, const QRect& rect, bool fill, bool measureOnly, bool endEllipsis,
                     TTextLayout layout, TAlignment alignment, const QString& text, int dy, int dx) {
  const QFontMetrics fm(p.font());
  const int extent = fm.horizontalAdvance(text);
  // Measuring returns before anything is painted; the extent is the length along the vertical.
  if (measureOnly) return extent;
  if (fill) p.fillRect(rect, p.brush());
  const int textHeight = fm.height();
  int x = rect.left() + dx;
  if (alignment == taRightJustify) {
    x = RightOf(rect) - textHeight;
  } else if (alignment == taCenter) {
    x = rect.left() + rect.width() / 2 - textHeight / 2;
  }
  // The text runs upwards from y.
  int y = BottomOf(rect) - dy;
  if (layout == tlTop) {
    // y is the lower end of the text, where it begins. In a rect at top 10 and 100 high, an extent
    // of 60 starts at 70 for the top and at 90 for the centre.
    y = rect.top() + extent;
  } else if (layout == tlCenter) {
    y = rect.top() + (rect.height() + extent) / 2;
  }
  p.save();
  // Set before the painter is turned, since rect is in the cell's upright coordinates.
  p.setClipRect(rect, Qt::IntersectClip);
  p.translate(x, y);
  p.rotate(-90);
  // After the turn the painter's y axis points right, so the ascent moves the baseline right from
  // x, the left edge of the glyphs.
  p.drawText(QPoint(0, fm.ascent()), text);
  p.restore();
  return extent;
}

void DrawImageClipped(QPainter& p, const QRect& rect, int offset, const QPixmap& image,
                      TAlignment alignment) {
  if (image.isNull()) return;
  // The size in logical pixels, so a high-resolution pixmap is placed by the space it takes on
  // screen.
  const QSize size = image.deviceIndependentSize().toSize();
  int x = offset + rect.left();
  if (alignment == taRightJustify) {
    x = offset + RightOf(rect) - size.width();
  } else if (alignment == taCenter) {
    x = offset + (rect.left() + RightOf(rect) - size.width()) / 2;
  }
  const int y = (rect.top() + BottomOf(rect) - size.height()) / 2;
  const QRect target(QPoint(x, y), size);
  // An image wholly inside needs no clip, which saves storing and restoring the painter's state.
  if (rect.contains(target)) {
    p.drawPixmap(target.topLeft(), image);
    return;
  }
  p.save();
  p.setClipRect(rect, Qt::IntersectClip);
  p.drawPixmap(target.topLeft(), image);
  p.restore();
}

}  // namespace grid
