#pragma once
// A shown, focused grid of five columns with "r<row>" in column 1: where the pointer, click and
// settings tests start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "stringgrid/ProGrid.h"

namespace stringgrid_test {

struct ShownGrid {
  explicit ShownGrid(int height = 320) {
    grid.resize(500, height);
    grid.SetColCount(5);
    for (int r = 1; r < grid.RowCount(); ++r) grid.WriteCellText(1, r, QStringLiteral("r%1").arg(r));
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
  }
  QPoint At(int col, int row) { return grid.UnclippedCellRect(col, row).center(); }
  QPoint Cell() const { return QPoint(grid.Col(), grid.Row()); }
  stringgrid::TProStringGrid grid;
};

}  // namespace stringgrid_test
