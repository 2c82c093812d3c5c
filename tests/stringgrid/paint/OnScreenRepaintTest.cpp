// What reaches the screen after a change: the window's backing store is read back, so a change
// that forgets to ask for a repaint shows the old pixels (a fresh grab would paint everything anew).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include "stringgrid/support/ShownGrid.h"
#include "stringgrid/ProGrid.h"

using namespace stringgrid;
using stringgrid_test::ShownGrid;

namespace on_screen_repaint {

QImage OnScreen(TProStringGrid& grid) {
  // Repaints are posted events: once they are delivered the window holds the new picture.
  QCoreApplication::sendPostedEvents();
  QApplication::processEvents();
  const QImage window = grid.screen()->grabWindow(grid.winId()).toImage();
  return window.copy(QRect(grid.viewport()->mapTo(&grid, QPoint(0, 0)), grid.viewport()->size()));
}

QColor Middle(TProStringGrid& grid, const QImage& img, int col, int row) {
  return img.pixelColor(grid.UnclippedCellRect(col, row).center() + QPoint(0, 3));
}

}  // namespace on_screen_repaint

using on_screen_repaint::Middle;
using on_screen_repaint::OnScreen;

TEST(OnScreenRepaint, InvalidateGridRectRepaintsItsCellsOnly) {
  ShownGrid s;
  TColor paint = 0xFFFFFF;
  s.grid.OnGetCellColor = [&](TProStringGrid*, int row, int col, grid::TGridDrawState, TColor& brush, QFont&) {
    if (row >= s.grid.FixedRows() && col >= s.grid.FixedCols()) brush = paint;
  };
  s.grid.FocusCell(4, 9);
  QImage img = OnScreen(s.grid);
  ASSERT_EQ(Middle(s.grid, img, 2, 3), QColor(Qt::white));
  // The colour the hook gives changes behind the grid's back: only the invalidated range shows it.
  paint = 0x00FF00;
  s.grid.InvalidateGridRect(QRect(QPoint(1, 2), QPoint(2, 4)));
  img = OnScreen(s.grid);
  for (const QPoint in : {QPoint(1, 2), QPoint(2, 2), QPoint(1, 4), QPoint(2, 4)})
    EXPECT_EQ(Middle(s.grid, img, in.x(), in.y()), QColor(0, 255, 0)) << in.x() << "," << in.y();
  for (const QPoint out : {QPoint(3, 3), QPoint(1, 5), QPoint(2, 6), QPoint(4, 2)})
    EXPECT_EQ(Middle(s.grid, img, out.x(), out.y()), QColor(Qt::white)) << out.x() << "," << out.y();
}

TEST(OnScreenRepaint, ActiveRowShowPaintsTheCurrentRowWhenSwitched) {
  ShownGrid s;
  s.grid.SetActiveRowColor(0x00FF00);
  QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, s.At(2, 4));
  QImage img = OnScreen(s.grid);
  ASSERT_EQ(Middle(s.grid, img, 3, 4), QColor(Qt::white));
  s.grid.SetActiveRowShow(true);
  img = OnScreen(s.grid);
  EXPECT_EQ(Middle(s.grid, img, 3, 4), QColor(0, 255, 0));
  EXPECT_EQ(Middle(s.grid, img, 3, 5), QColor(Qt::white));
  // It follows the keys, and switching it off clears it at once.
  QTest::keyClick(&s.grid, Qt::Key_Down);
  img = OnScreen(s.grid);
  EXPECT_EQ(Middle(s.grid, img, 3, 5), QColor(0, 255, 0));
  EXPECT_EQ(Middle(s.grid, img, 3, 4), QColor(Qt::white));
  s.grid.SetActiveRowShow(false);
  img = OnScreen(s.grid);
  EXPECT_EQ(Middle(s.grid, img, 3, 5), QColor(Qt::white));
}
