// What the application adds to a printed grid: its drawing on each page and its row heights,
// seen on a replayed page.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>
#include <algorithm>

#include "platform/print/RecordingSink.h"
#include "stringgrid/ProGrid.h"

#include "stringgrid/support/PrintedPages.h"

using namespace stringgrid;
using platform::print::RecordingSink;

namespace grid_print_hooks {

using stringgrid_test::PrintedPages;

// The first row holding a pixel of the colour, and how many such pixels there are.
std::pair<int, int> FirstRowAndCount(const QImage& img, QColor colour) {
  int first = -1, n = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if (QColor(img.pixel(x, y)) != colour) continue;
      if (first < 0) first = y;
      ++n;
    }
  }
  return {first, n};
}

}  // namespace grid_print_hooks

using namespace grid_print_hooks;

TEST(GridPrintHooks, PageHookDrawsOnEveryPageAndRowHeightsMoveTheRowsBelow) {
  TProStringGrid grid;
  grid.SetColCount(3);
  grid.SetRowCount(5);
  grid.resize(400, 300);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  TPrintSettings& ps = grid.PrintSettings;
  ps.Centered = false;
  ps.UseFixedWidth = true;
  ps.FixedWidth = 50;
  grid.OnGetCellPrintColor = [](TProStringGrid*, int row, int col, grid::TGridDrawState, TColor& brush, QFont&) {
    if (col == 1 && row == 3) brush = 0x0000FF;  // red
  };
  std::vector<int> pagesSeen;
  grid.OnPrintPage = [&](TProStringGrid* g, QPainter* canvas, int pageNr, const QRect& page) {
    EXPECT_EQ(g, &grid);
    pagesSeen.push_back(pageNr);
    canvas->fillRect(QRect(page.center(), QSize(20, 20)), Qt::blue);
  };
  std::vector<QImage> pages = PrintedPages(grid);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pagesSeen, std::vector<int>{1});
  EXPECT_GE(FirstRowAndCount(pages[0], Qt::blue).second, 300);
  const int plainTop = FirstRowAndCount(pages[0], Qt::red).first;
  ASSERT_GT(plainTop, 0);

  // A taller row 2 pushes the red cell of row 3 down by as much.
  std::vector<int> rowsAsked;
  grid.OnPrintSetRowHeight = [&](TProStringGrid*, int row, int& height) {
    rowsAsked.push_back(row);
    if (row == 2) height += 40;
  };
  pages = PrintedPages(grid);
  EXPECT_NE(std::find(rowsAsked.begin(), rowsAsked.end(), 2), rowsAsked.end());
  EXPECT_EQ(FirstRowAndCount(pages[0], Qt::red).first, plainTop + 40);
}
