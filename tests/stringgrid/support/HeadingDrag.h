#pragma once
// A column's heading dragged with the mouse onto another column's heading.
#include <QTest>

#include "stringgrid/ProGrid.h"

namespace stringgrid_test {

inline void DragHeading(stringgrid::TProStringGrid& g, int from, int to) {
  QWidget* vp = g.viewport();
  const QPoint a = g.UnclippedCellRect(from, 0).center(), b = g.UnclippedCellRect(to, 0).center();
  QTest::mousePress(vp, Qt::LeftButton, {}, a);
  QTest::mouseMove(vp, a + QPoint(from < to ? 20 : -20, 0));
  QTest::mouseMove(vp, b);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, b);
}

}  // namespace stringgrid_test
