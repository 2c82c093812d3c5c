// The arrow windows that mark where a dragged column or row will land: placed on the target's
// edge on the side the drag went, painted lime green, hidden again at the release.
#include <gtest/gtest.h>

#include <QTest>

#include "stringgrid/support/ShownGrid.h"
#include "platform/ui/Controls.h"
#include "stringgrid/ProGrid.h"

using namespace stringgrid;
using stringgrid_test::ShownGrid;

TEST(MoveArrows, ColumnArrowsSitOnTheTargetEdge) {
  ShownGrid s;
  s.grid.SetGridOptions(s.grid.GridOptions() | grid::goColMoving);
  QWidget* vp = s.grid.viewport();
  // The drag starts at column 2, so target 4 lies after it and is marked on its right edge, while
  // target 1 lies before it and is marked on its left.
  struct Case {
    const char* what;
    int target;
    bool rightEdge;
  } cases[] = {{"after the column", 4, true}, {"before the column", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTest::mousePress(vp, Qt::LeftButton, {}, s.At(2, 0));
    QTest::mouseMove(vp, s.At(2, 0) + QPoint(20, 0));
    QTest::mouseMove(vp, s.At(c.target, 0));
    ASSERT_EQ(s.grid.ArrowWindows().size(), 4u);
    // Each arrow is a panel of its own, created with its direction: 1 points down, 0 up.
    platform::ui::TPanel* down = s.grid.ArrowWindows()[1];
    platform::ui::TPanel* up = s.grid.ArrowWindows()[0];
    ASSERT_TRUE(down->isVisible());
    ASSERT_TRUE(up->isVisible());
    const QRect head = s.grid.UnclippedCellRect(c.target, 0);
    // QRect's right() is the last pixel inside, so a header at 100 with width 64 has right() 163
    // and its edge at 164.
    const int edge = c.rightEdge ? head.right() + 1 : head.left();
    // Positions are compared in screen coordinates. Both panels start 5 px left of the edge, one 8
    // px above the header, the other on the first pixel below it.
    EXPECT_EQ(down->pos(), vp->mapToGlobal(QPoint(edge - 5, head.top() - 8)));
    EXPECT_EQ(up->pos(), vp->mapToGlobal(QPoint(edge - 5, head.bottom() + 1)));
    EXPECT_EQ(up->grab().toImage().pixelColor(5, 6), QColor(0, 255, 0));
    // One grid serves both cases, so the second drag starts from whatever this release leaves; the
    // edge is measured anew in each pass.
    QTest::mouseRelease(vp, Qt::LeftButton, {}, s.At(c.target, 0));
    EXPECT_FALSE(down->isVisible());
    EXPECT_FALSE(up->isVisible());
  }
}

TEST(MoveArrows, RowArrowsFlankTheTargetRow) {
  ShownGrid s;
  s.grid.SetGridOptions(s.grid.GridOptions() | goRowMoving);
  QWidget* vp = s.grid.viewport();
  QTest::mousePress(vp, Qt::LeftButton, {}, s.At(0, 2));
  QTest::mouseMove(vp, s.At(0, 4));
  QTest::mouseMove(vp, s.At(0, 5));
  platform::ui::TPanel* right = s.grid.ArrowWindows()[2];
  platform::ui::TPanel* left = s.grid.ArrowWindows()[3];
  ASSERT_TRUE(right->isVisible());
  ASSERT_TRUE(left->isVisible());
  // Row 5 lies below the grabbed row 2, so its bottom edge is the one marked.
  const int bottom = s.grid.UnclippedCellRect(0, 5).bottom() + 1;
  EXPECT_EQ(right->pos(), vp->mapToGlobal(QPoint(-10, bottom - 5)));
  EXPECT_EQ(left->pos().y(), right->pos().y());
  // Only a lower bound is checked here: the arrow stands somewhere right of where column 4 begins.
  EXPECT_GT(left->pos().x(), vp->mapToGlobal(QPoint(s.grid.UnclippedCellRect(4, 5).left(), 0)).x());
  EXPECT_EQ(right->grab().toImage().pixelColor(5, 5), QColor(0, 255, 0));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, s.At(0, 5));
  EXPECT_FALSE(right->isVisible());
  // Finding the text in row 5 shows that the release also moved the row.
  EXPECT_EQ(s.grid.ReadCellText(1, 5), "r2");
}
