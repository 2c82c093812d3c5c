// A column moved, by the call or by dragging its header, takes along what names it by index:
// the grid's record of the columns' first order, the shown sort indexes, the current column
// and the controls placed in its cells.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/ShownGrid.h"

using namespace stringgrid;
using stringgrid_test::ShownGrid;

namespace {

// The sort indexes as "1a,3d".
QString IndexText(const TSortIndexList& list) {
  QStringList parts;
  for (int i = 0; i < list.Count(); ++i)
    parts << QStringLiteral("%1%2").arg(list.SortColumn(i)).arg(list.SortAscending(i) ? "a" : "d");
  return parts.join(',');
}

void DragHeader(ShownGrid& g, int from, int to) {
  QWidget* vp = g.grid.viewport();
  const QPoint start = g.At(from, 0), end = g.At(to, 0);
  QTest::mousePress(vp, Qt::LeftButton, {}, start);
  QTest::mouseMove(vp, start + QPoint(from < to ? 20 : -20, 0));
  QTest::mouseMove(vp, end);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, end);
}

}  // namespace

TEST(ColumnMove, OrderSortIndexesAndCurrentColumnFollowTheColumn) {
  struct Case {
    const char* name;
    int from, to, currentCol;
    std::vector<int> order;
    const char* indexes;
    int currentAfter;
    int column2After;  // where a control placed in column 2 stands then
  } cases[] = {
      {"right", 1, 3, 1, {0, 2, 3, 1, 4}, "3a,2d", 3, 1},
      {"left", 3, 1, 2, {0, 3, 1, 2, 4}, "2a,1d", 3, 3},
      {"past the current column", 4, 1, 3, {0, 4, 1, 2, 3}, "2a,4d", 4, 3},
  };
  for (bool byDrag : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (byDrag ? " by drag" : " by call"));
      ShownGrid g;
      g.grid.SetGridOptions(g.grid.GridOptions() | grid::goColMoving);
      for (int col = 0; col < 5; ++col) g.grid.WriteCellText(col, 0, QStringLiteral("h%1").arg(col));
      g.grid.SortSettings.IndexShow = true;
      g.grid.SortIndexes.AddIndex(1, true);
      g.grid.SortIndexes.AddIndex(3, false);
      g.grid.FocusCell(c.currentCol, 2);
      auto* moved = new QLabel(g.grid.viewport());
      auto* between = new QLabel(g.grid.viewport());
      g.grid.CellControls.push_back({c.from, 3, moved});
      g.grid.CellControls.push_back({2, 4, between});
      if (byDrag) DragHeader(g, c.from, c.to);
      else g.grid.MoveColumn(c.from, c.to);
      ASSERT_EQ(g.grid.ReadCellText(c.to, 0), QStringLiteral("h%1").arg(c.from));
      EXPECT_EQ(g.grid.ColumnOrder(), c.order);
      EXPECT_EQ(IndexText(g.grid.SortIndexes), c.indexes);
      EXPECT_EQ(g.Cell(), QPoint(c.currentAfter, 2));
      EXPECT_EQ(g.grid.CellControls[0].Col, c.to);
      EXPECT_EQ(g.grid.CellControls[1].Col, c.column2After);
      EXPECT_EQ(moved->geometry().topLeft(), g.grid.UnclippedCellRect(c.to, 3).topLeft());
      // The first order read back names each column's header.
      for (int col = 0; col < 5; ++col)
        EXPECT_EQ(g.grid.ReadCellText(col, 0), QStringLiteral("h%1").arg(g.grid.ColumnOrder()[static_cast<size_t>(col)]));
    }
  }
}

// Without IndexShow the sort indexes are the program's own list and stay as set.
TEST(ColumnMove, HiddenSortIndexesStayAsSet) {
  ShownGrid g;
  g.grid.SortIndexes.AddIndex(1, true);
  g.grid.MoveColumn(1, 3);
  EXPECT_EQ(IndexText(g.grid.SortIndexes), "1a");
}
