/*
 * Copies a cell graphic's plain settings and works out a picture's drawn size, with CellIndex as
 * the margin taken off the room and CellAngle as the stretch mode.
 */
#include "stringgrid/CellGraphic.h"

#include <algorithm>
#include <cmath>

namespace stringgrid {

void TCellGraphic::Assign(const TCellGraphic& o) {
  CellType = o.CellType;
  CellVAlign = o.CellVAlign;
  CellHAlign = o.CellHAlign;
  CellIndex = o.CellIndex;
  CellTransparent = o.CellTransparent;
  CellValue = o.CellValue;
  CellAngle = o.CellAngle;
  CellBoolean = o.CellBoolean;
  CellErrFrom = o.CellErrFrom;
  CellErrLen = o.CellErrLen;
  CellText = o.CellText;
  CellCreated = o.CellCreated;
}

QSize TCellGraphic::FitPictureSize(int availWidth, int availHeight) const {
  const bool file = CellType == ctFilePicture && GraphicObject;
  const int w = file ? GraphicObject->Width() : Picture.width(), h = file ? GraphicObject->Height() : Picture.height();
  const int a = availWidth - CellIndex, b = availHeight - CellIndex;
  const double rw = w > 0 ? double(a) / w : 1.0, rh = h > 0 ? double(b) / h : 1.0;
  auto ratio = [&](double x, double y) {
    // The smaller ratio decides, so that both sides fit: 200x100 in a 100x100 room gives ratios
    // 0.5 and 1.0, and the result is 100x50.
    if (x >= y) return QSize(int(std::lround(w * y)), b);
    return QSize(a, int(std::lround(h * x)));
  };
  switch (CellAngle) {
    case 1: return {a, b};
    case 2: return ratio(w <= 0 ? 1 : rw, h <= 0 ? 1 : rh);
    case 3: return (a >= w && b >= h) ? QSize(w, h) : QSize(a, b);
    case 4:
      // Only a picture too long on some side is scaled, by the smaller ratio; one that fits keeps
      // its own size.
      if (a < w || b < h) return ratio(std::min(1.0, w <= 0 ? 1 : rw), std::min(1.0, h <= 0 ? 1 : rh));
      return {w, h};
    default: return {w, h};
  }
}

}  // namespace stringgrid
