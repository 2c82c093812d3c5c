/*
 * Converts between Qt page sizes and Windows paper codes, and turns a paper into device pixels.
 * Lengths are tenths of a millimetre, hence the factors of 10 and the 254 to an inch.
 */
#include "platform/print/Paper.h"

#include <QSizeF>
#include <cmath>

namespace platform::print {

int PaperCodeOf(const QPageSize& size) {
  if (!size.isValid() || size.id() == QPageSize::Custom) return kCustomPaper;
  int code = size.windowsId();
  return code > 0 ? code : kCustomPaper;
}

QPageSize PageSizeOf(int code, int width, int height) {
  if (code != kCustomPaper) {
    QPageSize::PageSizeId id = QPageSize::id(code);
    if (id != QPageSize::Custom) return QPageSize(id);
  }
  return QPageSize(QSizeF(width / 10.0, height / 10.0), QPageSize::Millimeter, QString(),
                   QPageSize::ExactMatch);
}

void PaperSizeOf(const QPageSize& size, int* width, int* height) {
  QSizeF mm = size.size(QPageSize::Millimeter);
  *width = static_cast<int>(std::lround(mm.width() * 10));
  *height = static_cast<int>(std::lround(mm.height() * 10));
}

DeviceMetrics MetricsFor(const PaperSetup& paper, int dpi, int offsetX, int offsetY) {
  DeviceMetrics m;
  m.dpiX = m.dpiY = dpi;
  // At 600 dpi an A4 width of 2100 gives 2100 * 600 / 254 = 4960.6, rounded to 4961.
  m.physicalWidth = static_cast<int>(std::lround(paper.width * dpi / 254.0));
  m.physicalHeight = static_cast<int>(std::lround(paper.height * dpi / 254.0));
  m.offsetX = offsetX;
  m.offsetY = offsetY;
  // The right and bottom margins are taken to equal the left and top ones, so each offset counts
  // twice.
  m.printableWidth = m.physicalWidth - 2 * offsetX;
  m.printableHeight = m.physicalHeight - 2 * offsetY;
  return m;
}

}  // namespace platform::print
