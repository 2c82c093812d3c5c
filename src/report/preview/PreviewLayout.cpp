#include "report/preview/PreviewLayout.h"

#include <algorithm>
#include <cmath>

#include "report/RpObject.h"

namespace report {

TrpPreviewLayout LayoutPages(const QList<QSize>& pageSizes, int current, double zoom, int mode, QSize box) {
  TrpPreviewLayout out;
  out.Zoom = zoom;
  if (pageSizes.isEmpty()) return out;
  const int wb = box.width(), hb = box.height();
  QSize p = pageSizes.at(std::clamp(current, 0, static_cast<int>(pageSizes.size()) - 1));
  // A page without size would divide by zero; such a page keeps the zoom.
  if (mode == zmPageWidth && p.width() > 0) out.Zoom = (wb - 20) / double(p.width());
  else if (mode == zmWholePage && p.height() > 0) out.Zoom = (hb - 20) / double(p.height());
  else if (mode == zmTwoPages && p.width() > 0) out.Zoom = (wb - 30) / (2.0 * p.width());
  // A box not yet laid out (or narrower than the gaps) fits nothing: the zoom stays as it was.
  if (out.Zoom <= 0) out.Zoom = zoom;
  const double z = out.Zoom;

  // Pages per row: the longest run that fits the box's width.
  int x = 10, count = 0, most = 0;
  for (int i = 0; i < pageSizes.size(); ++i) {
    x += Round(pageSizes[i].width() * z) + 10;
    if (x > wb) {
      most = std::max(most, count);
      x = 10;
      count = 0;
    } else {
      ++count;
      if (i == pageSizes.size() - 1) most = std::max(most, count);
    }
  }
  out.Columns = mode == zmTwoPages ? 2 : (mode == zmWholePage || most == 0) ? 1 : most;

  int y = 10, right = 0, bottom = 0;
  for (int first = 0; first < pageSizes.size(); first += out.Columns) {
    int px = 10, rowHeight = 0;
    for (int i = first; i < std::min<int>(first + out.Columns, pageSizes.size()); ++i) {
      int w = Round(pageSizes[i].width() * z), h = Round(pageSizes[i].height() * z);
      int left = out.Columns == 1 && w < wb ? (wb - w) / 2 : px;
      out.Rects << QRect(left, y, w, h);
      right = std::max(right, left + w);
      bottom = std::max(bottom, y + h);
      px += w + 10;
      rowHeight = std::max(rowHeight, h);
    }
    y += rowHeight + 10;
  }
  out.HMax = right - wb < 0 ? 0 : right - wb + 10;
  out.VMax = bottom - hb < 0 ? 0 : bottom - hb + 10;
  return out;
}

}  // namespace report
