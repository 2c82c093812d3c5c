#pragma once
// Where the preview puts its pages: the zoom of the fitting modes, pages per row, each page's
// rectangle in the page box (before scrolling) and the scroll ranges.
#include <QList>
#include <QRect>
#include <QSize>

namespace report {

enum TrpZoomMode : int { zmPercent = 0, zmPageWidth = 1, zmWholePage = 2, zmTwoPages = 3 };

struct TrpPreviewLayout {
  double Zoom = 1;
  int Columns = 1;
  QList<QRect> Rects;  // per page
  int HMax = 0, VMax = 0;
};

// pageSizes: each page's design width and height; current: index of the current page (its size
// sets the fitting zoom); box: the page box's size.
TrpPreviewLayout LayoutPages(const QList<QSize>& pageSizes, int current, double zoom, int mode, QSize box);

}  // namespace report
