// Footer rows and fixed right columns stay put while the data scrolls: painting, hit testing,
// the cell under a screen point, the scroll range, the editor and the controls placed in cells.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace pinned_edges {

QImage ViewShot(TProStringGrid& grid) { return grid.viewport()->grab().toImage(); }

// A shown grid of 200 rows and 30 columns: "r<row>c<col>" in the data cells, "sum<col>" in the
// footer rows, "right<row>" in the right columns.
struct BigGrid {
  explicit BigGrid(int footers, int rightCols) {
    grid.resize(420, 300);
    grid.SetColCount(30);
    grid.SetRowCount(200);
    grid.SetFixedFooters(footers);
    grid.SetFixedRightCols(rightCols);
    for (int r = 1; r < 200; ++r) {
      for (int c = 1; c < 30; ++c) grid.WriteCellText(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
    }
    for (int r = 200 - footers; r < 200; ++r) {
      for (int c = 0; c < 30; ++c) {
        grid.WriteCellText(c, r, QStringLiteral("sum%1").arg(c));
      }
    }
    for (int c = 30 - rightCols; c < 30; ++c) {
      for (int r = 0; r < 200 - footers; ++r) {
        grid.WriteCellText(c, r, QStringLiteral("right%1").arg(r));
      }
    }
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    grid.OnClickCell = [this](TProStringGrid*, int col, int row) { clicked = QPoint(col, row); };
  }
  QString TextAt(const QPoint& p) const {
    const QPoint cell = grid.MouseCoord(p.x(), p.y());
    return cell.x() < 0 ? QString() : grid.ReadCellText(cell.x(), cell.y());
  }
  QColor PixelAt(const QPoint& p) { return ViewShot(grid).pixelColor(p); }
  QImage Area(const QRect& r) { return ViewShot(grid).copy(r); }
  // A point inside the cell, off its centred text.
  static QPoint Inside(const QRect& r) { return QPoint(r.left() + 3, r.top() + 3); }

  TProStringGrid grid;
  QPoint clicked{-1, -1};
};

}  // namespace pinned_edges

using pinned_edges::BigGrid;

TEST(PinnedEdges, FooterRowStaysAtTheBottomWhileRowsPage) {
  BigGrid g(1, 0);
  const int viewH = g.grid.viewport()->height();
  const QRect footer = g.grid.UnclippedCellRect(3, 199);
  // Pinned to the bottom edge, not 199 rows further down.
  ASSERT_LE(footer.bottom(), viewH - 1);
  ASSERT_GT(footer.bottom(), viewH - 1 - footer.height());
  const QPoint at = BigGrid::Inside(footer);
  // The footer strip across the view, painted as fixed cells with the footer's texts.
  const QRect strip(0, footer.top(), g.grid.viewport()->width(), footer.height());
  const QImage before = g.Area(strip);
  EXPECT_NE(g.PixelAt(at), g.PixelAt(BigGrid::Inside(g.grid.UnclippedCellRect(3, 2))));
  g.grid.FocusCell(3, 1);
  int lastTop = g.grid.TopRow();
  for (int page = 0; page < 4; ++page) {
    QTest::keyClick(&g.grid, Qt::Key_PageDown);
    ASSERT_GT(g.grid.TopRow(), lastTop);
    lastTop = g.grid.TopRow();
    // The rows above it moved; the footer did not.
    EXPECT_EQ(g.grid.UnclippedCellRect(3, 199), footer);
    EXPECT_EQ(g.Area(strip), before);
    EXPECT_EQ(g.TextAt(at), "sum3");
    EXPECT_EQ(g.TextAt(BigGrid::Inside(g.grid.UnclippedCellRect(3, lastTop))), QStringLiteral("r%1c3").arg(lastTop));
  }
  // A click on the footer hits the footer row, not the data row scrolled under it.
  QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(g.clicked, QPoint(3, 199));
  int col = -1, row = -1;
  g.grid.ScreenToCell(g.grid.viewport()->mapToGlobal(at), col, row);
  EXPECT_EQ(QPoint(col, row), QPoint(3, 199));
  // The footer's own pixels hold the footer's text: dark ink inside its rectangle.
  const QImage img = pinned_edges::ViewShot(g.grid);
  int ink = 0;
  for (int y = footer.top() + 2; y < footer.bottom() - 1; ++y) {
    for (int x = footer.left() + 2; x < footer.right() - 1; ++x) ink += qGray(img.pixel(x, y)) < 40;
  }
  EXPECT_GT(ink, 3);
}

TEST(PinnedEdges, LastDataRowIsReachedAboveTheFooters) {
  // By key, by the scroll bar at its end, and with two footer rows as with one.
  for (int footers : {1, 2}) {
    SCOPED_TRACE(footers);
    BigGrid g(footers, 0);
    const int lastData = 199 - footers;
    const int footerTop = g.grid.UnclippedCellRect(1, 200 - footers).top();
    g.grid.FocusCell(2, 1);
    QTest::keyClick(&g.grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(g.grid.Row(), lastData);
    QRect last = g.grid.CellRect(g.grid.Col(), lastData);
    ASSERT_FALSE(last.isEmpty());
    EXPECT_LE(last.bottom(), footerTop - 1);
    EXPECT_EQ(g.TextAt(BigGrid::Inside(last)), QStringLiteral("r%1c%2").arg(lastData).arg(g.grid.Col()));

    g.grid.FocusCell(2, 1);
    QScrollBar* bar = g.grid.verticalScrollBar();
    bar->setValue(bar->maximum());
    EXPECT_EQ(g.grid.TopRow() + g.grid.VisibleRowCount() - 1, lastData);
    last = g.grid.CellRect(2, lastData);
    ASSERT_FALSE(last.isEmpty());
    EXPECT_LE(last.bottom(), footerTop - 1);
    // The row scrolled to the last is picked by the pointer.
    QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, last.center());
    EXPECT_EQ(g.clicked, QPoint(2, lastData));
    EXPECT_EQ(g.grid.Row(), lastData);
    // No data row is painted over the footer.
    EXPECT_EQ(g.PixelAt(BigGrid::Inside(g.grid.UnclippedCellRect(2, 199))).red(),
              g.PixelAt(BigGrid::Inside(g.grid.UnclippedCellRect(5, 199))).red());
  }
}

TEST(PinnedEdges, RightColumnStaysAtTheRightWhileColumnsScroll) {
  BigGrid g(0, 1);
  const int viewW = g.grid.viewport()->width();
  const QRect right = g.grid.UnclippedCellRect(29, 2);
  ASSERT_LE(right.right(), viewW - 1);
  ASSERT_GT(right.right(), viewW - 1 - right.width());
  const QPoint at = BigGrid::Inside(right);
  const QRect strip(right.left(), 0, right.width(), g.grid.viewport()->height());
  const QImage before = g.Area(strip);
  EXPECT_NE(g.PixelAt(at), g.PixelAt(BigGrid::Inside(g.grid.UnclippedCellRect(3, 2))));
  g.grid.FocusCell(1, 2);
  int lastLeft = g.grid.LeftCol();
  for (int step = 0; step < 3; ++step) {
    for (int i = 0; i < 6; ++i) QTest::keyClick(&g.grid, Qt::Key_Right);
    ASSERT_GT(g.grid.LeftCol(), lastLeft);
    lastLeft = g.grid.LeftCol();
    EXPECT_EQ(g.grid.UnclippedCellRect(29, 2), right);
    EXPECT_EQ(g.Area(strip), before);
    EXPECT_EQ(g.TextAt(at), "right2");
  }
  QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(g.clicked, QPoint(29, 2));
  // The last data column is reached by key and by the scroll bar, left of the right column.
  QTest::keyClick(&g.grid, Qt::Key_End);
  EXPECT_EQ(g.grid.Col(), 28);
  QRect last = g.grid.CellRect(28, 2);
  ASSERT_FALSE(last.isEmpty());
  EXPECT_LE(last.right(), right.left() - 1);
  g.grid.FocusCell(1, 2);
  QScrollBar* bar = g.grid.horizontalScrollBar();
  bar->setValue(bar->maximum());
  last = g.grid.CellRect(28, 2);
  ASSERT_FALSE(last.isEmpty());
  EXPECT_LE(last.right(), right.left() - 1);
  EXPECT_EQ(g.TextAt(BigGrid::Inside(last)), "r2c28");
  QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, QPoint(last.right() - 2, last.center().y()));
  EXPECT_EQ(g.clicked, QPoint(28, 2));
  EXPECT_EQ(g.grid.Col(), 28);
}

TEST(PinnedEdges, EditorAndCellControlsKeepToTheirCells) {
  BigGrid g(1, 1);
  g.grid.SetGridOptions(g.grid.GridOptions() | grid::goEditing);
  // A control in a footer cell stays with it while the rows scroll; one in a right column while
  // the columns scroll.
  auto* footerEdit = new QLineEdit(g.grid.viewport());
  auto* rightEdit = new QLineEdit(g.grid.viewport());
  g.grid.CellControls.push_back({4, 199, footerEdit});
  g.grid.GetCellProperties(4, 199)->Control = footerEdit;
  g.grid.CellControls.push_back({29, 3, rightEdit});
  g.grid.GetCellProperties(29, 3)->Control = rightEdit;
  g.grid.UpdateCellControls();
  ASSERT_TRUE(footerEdit->isVisible());
  ASSERT_TRUE(rightEdit->isVisible());
  const QPoint footerAt = footerEdit->geometry().topLeft(), rightAt = rightEdit->geometry().topLeft();
  EXPECT_EQ(footerAt, g.grid.UnclippedCellRect(4, 199).topLeft());
  g.grid.FocusCell(1, 1);
  QTest::keyClick(&g.grid, Qt::Key_PageDown);
  QTest::keyClick(&g.grid, Qt::Key_PageDown);
  ASSERT_GT(g.grid.TopRow(), 3);
  EXPECT_TRUE(footerEdit->isVisible());
  EXPECT_EQ(footerEdit->geometry().topLeft(), footerAt);
  EXPECT_FALSE(rightEdit->isVisible());  // its row scrolled away
  g.grid.FocusCell(1, 3);
  for (int i = 0; i < 12; ++i) QTest::keyClick(&g.grid, Qt::Key_Right);
  ASSERT_GT(g.grid.LeftCol(), 5);
  EXPECT_TRUE(rightEdit->isVisible());
  EXPECT_EQ(rightEdit->geometry().left(), rightAt.x());
  EXPECT_EQ(rightEdit->geometry().top(), g.grid.UnclippedCellRect(29, 3).top());
  EXPECT_FALSE(footerEdit->isVisible());  // its column scrolled away
  // The editor opens over the last data row, above the footer and left of the right column.
  QTest::keyClick(&g.grid, Qt::Key_End, Qt::ControlModifier);
  ASSERT_EQ(QPoint(g.grid.Col(), g.grid.Row()), QPoint(28, 198));
  QTest::keyClick(&g.grid, Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor, &g.grid);
  const QRect cell = g.grid.CellRect(28, 198);
  const QRect onView(editor->mapTo(g.grid.viewport(), QPoint(0, 0)), editor->size());
  EXPECT_TRUE(cell.adjusted(-2, -2, 2, 2).contains(onView)) << onView.x() << "," << onView.y();
  EXPECT_LE(onView.bottom(), g.grid.UnclippedCellRect(28, 199).top());
  EXPECT_LE(onView.right(), g.grid.UnclippedCellRect(29, 198).left());
}

TEST(PinnedEdges, PinnedColumnIsSizedByItsOwnBorder) {
  BigGrid g(0, 1);
  g.grid.SetGridOptions(g.grid.GridOptions() | grid::goColSizing);
  g.grid.SetLeftCol(10);
  const QRect right = g.grid.UnclippedCellRect(29, 0);
  const int width = g.grid.ColWidths(29), scrolledWidth = g.grid.ColWidths(15);
  // Dragging the border at its right edge 20 pixels to the left narrows the pinned column.
  const QPoint grip(right.left() + right.width() - 2, right.center().y());
  QTest::mousePress(g.grid.viewport(), Qt::LeftButton, {}, grip);
  QTest::mouseMove(g.grid.viewport(), grip - QPoint(20, 0));
  QTest::mouseRelease(g.grid.viewport(), Qt::LeftButton, {}, grip - QPoint(20, 0));
  EXPECT_EQ(g.grid.ColWidths(29), width - 20);
  for (int c = 1; c < 29; ++c) EXPECT_EQ(g.grid.ColWidths(c), scrolledWidth) << c;
}
