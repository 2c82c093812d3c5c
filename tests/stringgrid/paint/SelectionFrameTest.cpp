// The frame around the selection and its resizer grip, driven with the mouse on a shown grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTest>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace {

struct Framed {
  Framed() {
    grid.resize(500, 320);
    grid.SetColCount(5);
    grid.SetGridOptions(grid.GridOptions() | grid::goRangeSelect | grid::goEditing);
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setFocus();
  }
  QWidget* vp() { return grid.viewport(); }
  QImage Shot() { return vp()->grab().toImage(); }
  QRect Cell(int col, int row) { return grid.UnclippedCellRect(col, row); }
  // The grip lies in the last 6 pixels of the bottom-right cell.
  QPoint Grip(int col, int row) { return Cell(col, row).bottomRight() - QPoint(2, 2); }
  bool BlackAt(const QImage& img, QPoint p) { return img.pixelColor(p) == QColor(Qt::black); }
  TProStringGrid grid;
};

}  // namespace

TEST(SelectionFrame, OutlinesTheSelectionAndFollowsIt) {
  Framed g;
  g.grid.HideFocusRect = true;  // only the selection frame is black here
  g.grid.SetSelectionRectangle(true);
  QTest::mouseClick(g.vp(), Qt::LeftButton, {}, g.Cell(1, 1).center());
  QTest::mouseClick(g.vp(), Qt::LeftButton, Qt::ShiftModifier, g.Cell(2, 3).center());
  ASSERT_EQ(g.grid.SelectedCells(), QRect(QPoint(1, 1), QPoint(2, 3)));
  QApplication::processEvents();
  QImage img = g.Shot();
  const QRect tl = g.Cell(1, 1), br = g.Cell(2, 3);
  EXPECT_TRUE(g.BlackAt(img, QPoint(tl.left(), tl.center().y())));       // left edge
  EXPECT_TRUE(g.BlackAt(img, QPoint(tl.center().x(), tl.top() + 1)));    // top edge
  EXPECT_TRUE(g.BlackAt(img, QPoint(br.right() - 1, br.center().y())));  // right edge
  EXPECT_TRUE(g.BlackAt(img, QPoint(br.center().x(), br.bottom() - 1))); // bottom edge
  // Inner edges carry no frame, and without the resizer no grip is drawn.
  EXPECT_FALSE(g.BlackAt(img, QPoint(g.Cell(2, 2).left(), g.Cell(2, 2).center().y())));
  EXPECT_FALSE(g.BlackAt(img, QPoint(br.right() - 3, br.bottom() - 3)));

  // The arrow key moves the selection: the old frame goes everywhere, the new one stands.
  QTest::keyClick(&g.grid, Qt::Key_Down);
  QApplication::processEvents();
  img = g.Shot();
  EXPECT_FALSE(g.BlackAt(img, QPoint(tl.left(), tl.center().y())));
  EXPECT_FALSE(g.BlackAt(img, QPoint(br.right() - 1, br.center().y())));
  const QPoint now = g.grid.SelectedCells().topLeft();
  EXPECT_TRUE(g.BlackAt(img, QPoint(g.Cell(now.x(), now.y()).left(), g.Cell(now.x(), now.y()).center().y())));

  g.grid.SetSelectionRectangle(false);
  QApplication::processEvents();
  img = g.Shot();
  EXPECT_FALSE(g.BlackAt(img, QPoint(g.Cell(now.x(), now.y()).left(), g.Cell(now.x(), now.y()).center().y())));
}

TEST(SelectionFrame, DraggingTheGripFillsTheGrownSelection) {
  Framed g;
  g.grid.SetSelectionRectangle(true);
  g.grid.SetSelectionResizer(true);
  g.grid.Navigation.AllowSmartClipboard = true;
  g.grid.WriteCellText(1, 1, "1");
  g.grid.WriteCellText(1, 2, "2");
  g.grid.SetCellReadOnly(1, 4, true);  // the grip's paste writes read-only cells too
  std::vector<std::pair<QRect, QRect>> resize, resized;
  g.grid.OnSelectionResize = [&](TProStringGrid* s, const QRect& o, const QRect& n) {
    resize.emplace_back(o, n);
    EXPECT_EQ(s->ReadCellText(1, 3), "");  // before the paste
  };
  g.grid.OnSelectionResized = [&](TProStringGrid*, const QRect& o, const QRect& n) { resized.emplace_back(o, n); };
  QTest::mouseClick(g.vp(), Qt::LeftButton, {}, g.Cell(1, 1).center());
  QTest::mouseClick(g.vp(), Qt::LeftButton, Qt::ShiftModifier, g.Cell(1, 2).center());
  QApplication::processEvents();
  EXPECT_TRUE(g.BlackAt(g.Shot(), g.Grip(1, 2)));

  QTest::mousePress(g.vp(), Qt::LeftButton, {}, g.Grip(1, 2));
  QTest::mouseMove(g.vp(), g.Cell(1, 3).center());
  QTest::mouseMove(g.vp(), g.Cell(1, 5).center());
  EXPECT_EQ(g.grid.SelectedCells(), QRect(QPoint(1, 1), QPoint(1, 5)));
  QTest::mouseRelease(g.vp(), Qt::LeftButton, {}, g.Cell(1, 5).center());

  const QRect orig(QPoint(1, 1), QPoint(1, 2)), grown(QPoint(1, 1), QPoint(1, 5));
  ASSERT_EQ(resize.size(), 1u);
  EXPECT_EQ(resize[0], std::make_pair(orig, grown));
  ASSERT_EQ(resized.size(), 1u);
  EXPECT_EQ(resized[0], std::make_pair(orig, grown));
  QStringList column;
  for (int r = 1; r <= 5; ++r) column << g.grid.ReadCellText(1, r);
  EXPECT_EQ(column.join(','), "1,2,3,4,5");
  EXPECT_EQ(g.grid.ReadCellText(1, 6), "");

  // Without the resizer the same press starts an ordinary selection.
  g.grid.SetSelectionResizer(false);
  QTest::mouseClick(g.vp(), Qt::LeftButton, {}, g.Grip(1, 5));
  EXPECT_EQ(g.grid.SelectedCells(), QRect(QPoint(1, 5), QPoint(1, 5)));
  EXPECT_EQ(resize.size(), 1u);
}
