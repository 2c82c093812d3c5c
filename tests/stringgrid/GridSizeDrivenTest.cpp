// The grid's size on a shown form: sizing with the form, whole-row heights, the resize event,
// the limits of automatic sizing and the user's row sizing, driven by the mouse and resizes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/ShownGrid.h"

using namespace stringgrid;
using stringgrid_test::ShownGrid;

TEST(GridSizeDriven, FollowsItsFormInWholeRowsAndReportsEachResize) {
  QWidget form;
  form.resize(600, 400);
  auto* grid = new TProStringGrid(&form);
  grid->setGeometry(10, 10, 400, 200);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  int resized = 0;
  grid->OnResize = [&](TProStringGrid* g) {
    EXPECT_EQ(g, grid);
    ++resized;
  };
  grid->SetSizeWithForm(true);  // the form's resizes reach FormResized
  ASSERT_TRUE(grid->SizeWithForm());
  form.resize(700, 450);
  QApplication::processEvents();
  EXPECT_EQ(grid->size(), QSize(500, 250));
  EXPECT_GT(resized, 0);
  // Whole rows: the view ends on a row border, also after the form changes again.
  grid->SetIntegralHeight(true);
  ASSERT_TRUE(grid->IntegralHeight());
  EXPECT_EQ(grid->viewport()->height() % grid->DefaultRowHeight(), 0);
  EXPECT_LE(grid->height(), 250);
  form.resize(700, 471);
  QApplication::processEvents();
  EXPECT_EQ(grid->viewport()->height() % grid->DefaultRowHeight(), 0);
  // Without the option the form no longer drags the grid along.
  grid->SetSizeWithForm(false);
  const QSize now = grid->size();
  form.resize(640, 420);
  QApplication::processEvents();
  EXPECT_EQ(grid->size(), now);
}

TEST(GridSizeDriven, AutomaticSizingKeepsWithinItsLimits) {
  struct Case {
    const char* name;
    const char* text;
    int minCol, maxCol, minRow, maxRow;
    int wantCol, wantRow;  // -1: the content's own size, inside the limits
  } cases[] = {
      {"short text widened to the minimum", "ab", 120, 0, 40, 0, 120, 40},
      {"long text cut to the maximum", "a long text that needs a wide column to show all of itself", 0, 90, 0, 12,
       90, 12},
      {"no limits", "ab", 0, 0, 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    ShownGrid s;
    s.grid.SetGridOptions(s.grid.GridOptions() | grid::goColSizing);
    s.grid.SetWordWrap(false);
    s.grid.WriteCellText(2, 2, c.text);
    s.grid.MinAutoColWidth = c.minCol;
    s.grid.MaxAutoColWidth = c.maxCol;
    s.grid.MinAutoRowHeight = c.minRow;
    s.grid.MaxAutoRowHeight = c.maxRow;
    // A double click on the column's right border fits it.
    const QRect head = s.grid.UnclippedCellRect(2, 0);
    QTest::mouseDClick(s.grid.viewport(), Qt::LeftButton, {}, QPoint(head.right() + 1, head.center().y()));
    s.grid.AutoSizeRows(false);
    if (c.wantCol >= 0) {
      EXPECT_EQ(s.grid.ColWidths(2), c.wantCol) << c.name;
      EXPECT_EQ(s.grid.RowHeights(2), c.wantRow) << c.name;
    } else {
      const QFontMetrics fm(s.grid.font());
      EXPECT_LT(s.grid.ColWidths(2), 40) << c.name;
      EXPECT_GE(s.grid.ColWidths(2), fm.horizontalAdvance(c.text)) << c.name;
      EXPECT_LT(s.grid.RowHeights(2), 30) << c.name;
    }
  }
}

TEST(GridSizeDriven, RowSizingAsksFirst) {
  ShownGrid s;
  s.grid.SetGridOptions(s.grid.GridOptions() | grid::goRowSizing);
  std::vector<int> asked;
  bool allow = false;
  s.grid.OnRowSize = [&](TProStringGrid*, int row, bool& ok) {
    asked.push_back(row);
    ok = allow;
  };
  const auto drag = [&](int row, int dy) {
    const QRect r = s.grid.UnclippedCellRect(0, row);
    const QPoint edge(r.center().x(), r.bottom() + 1);
    QTest::mousePress(s.grid.viewport(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(s.grid.viewport(), edge + QPoint(0, dy));
    QTest::mouseRelease(s.grid.viewport(), Qt::LeftButton, {}, edge + QPoint(0, dy));
  };
  const int before = s.grid.RowHeights(2);
  drag(2, 20);
  ASSERT_EQ(asked, std::vector<int>{2});
  EXPECT_EQ(s.grid.RowHeights(2), before);
  allow = true;
  drag(2, 20);
  EXPECT_EQ(s.grid.RowHeights(2), before + 20);
}
