/*
 * Writes a name over a banner's title area: the old title is wiped row by row, then the name is
 * drawn twice, a faint shadow first and the white text on top.
 */
#include "shell/Banner.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace shell {

QImage NameOnBanner(const QImage& banner, const QRect& titleArea, const QString& name, int pixelSize) {
  if (banner.isNull() || name.trimmed().isEmpty() || name == QStringLiteral("图书馆管理系统"))
    return banner;
  // The row loop below writes scan lines as QRgb, which needs 32-bit pixels; the caller's image
  // stays unchanged.
  QImage out = banner.convertToFormat(QImage::Format_RGB32);
  const QRect area = titleArea.intersected(out.rect());
  // The banners' background runs in rows: each row of the area takes the colour beside it.
  const int sampleX = qMin(area.right() + 3, out.width() - 1);
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const QRgb colour = out.pixel(sampleX, y);
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) line[x] = colour;
  }
  QPainter p(&out);
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setBold(true);
  // Only the width is tested, and at 8 pixels the loop ends even if the name is still too wide.
  for (int size = pixelSize; size >= 8; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).horizontalAdvance(name) <= area.width()) break;
  }
  p.setFont(font);
  p.setPen(QColor(0, 0, 0, 90));
  p.drawText(area.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, name);
  p.setPen(Qt::white);
  p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, name);
  return out;
}

}  // namespace shell
