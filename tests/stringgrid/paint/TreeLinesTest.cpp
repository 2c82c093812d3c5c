// The tree lines and node glyphs of a grouped grid, read from the painted pixels: where the
// dotted lines run, how they end at a group's last row, how they pass on to the next node, and
// where each node type draws its glyph.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace {

const QColor kTree(255, 0, 255);  // tree colour 0xFF00FF

// Column 1 holds x, x, x, y, y; grouped on it the grid shows
//   row 1 node "x", rows 2-4 its rows, row 5 node "y", rows 6-7 its rows.
struct TreeGrid {
  TreeGrid() {
    g.SetColCount(3);
    g.SetRowCount(6);
    const char* values[] = {"x", "x", "x", "y", "y"};
    for (int r = 1; r < 6; ++r) {
      g.WriteCellText(1, r, values[r - 1]);
      g.WriteCellText(2, r, QString::number(r));
    }
    g.Group(1);
    g.SetLook(glStandard);
    g.CellNode.SetTreeColor(0xFF00FF);
    g.CellNode.SetNodeType(cnFlat);
    g.resize(400, 300);
    g.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&g));
  }
  QImage Shot() {
    g.viewport()->repaint();
    return g.viewport()->grab().toImage();
  }
  int Top(int row) const { return g.UnclippedCellRect(0, row).top(); }
  // The painter's rectangle of a fixed cell ends one pixel inside the cell's lines.
  int Middle(int row) const { return Top(row) + (g.RowHeights(row) - 1) / 2; }
  int Bottom(int row) const { return Top(row) + g.RowHeights(row); }
  TProStringGrid g;
};

int CountTree(const QImage& img, int x, int y1, int y2) {
  int n = 0;
  for (int y = y1; y < y2; ++y) n += img.pixelColor(x, y) == kTree;
  return n;
}

int CountTreeAcross(const QImage& img, int y, int x1, int x2) {
  int n = 0;
  for (int x = x1; x < x2; ++x) n += img.pixelColor(x, y) == kTree;
  return n;
}

}  // namespace

TEST(TreeLines, DottedLinesRunDownTheLevelAndStopHalfWayAtItsLastRow) {
  TreeGrid t;
  ASSERT_EQ(ToQColor(t.g.CellNode.TreeColor()), kTree);
  ASSERT_EQ(t.g.RowCount(), 8);
  ASSERT_TRUE(t.g.IsNodeRow(1));
  ASSERT_TRUE(t.g.IsNodeRow(5));
  const QImage img = t.Shot();
  // Level 1 with the indent 12: the line sits at 12 - 12 + 12 div 2 + 2 = 8.
  const int x = 8;
  // A row followed by one of its level: the line crosses the whole row, one pixel in two.
  const int top = t.Top(2), bottom = t.Bottom(2);
  EXPECT_GT(CountTree(img, x, top, top + 3), 0);
  EXPECT_GT(CountTree(img, x, bottom - 3, bottom), 0);
  for (int y = top + 1; y < bottom - 1; ++y)
    EXPECT_NE(img.pixelColor(x, y) == kTree, img.pixelColor(x, y + 1) == kTree) << "y " << y;
  EXPECT_EQ(CountTree(img, x - 1, top, bottom), 0);
  EXPECT_EQ(CountTree(img, x + 1, top, t.Middle(2)), 0);
  // A group's last row is followed by the next node of its level: the line goes on to it.
  EXPECT_GT(CountTree(img, x, t.Middle(4) + 1, t.Bottom(4)), 2);
  // The level's last row joins the line to its row and ends there: nothing below the middle.
  EXPECT_GT(CountTree(img, x, t.Top(7), t.Middle(7)), 2);
  EXPECT_EQ(CountTree(img, x, t.Middle(7) + 1, t.Bottom(7)), 0);
  // Every row of the level gets its branch at the middle, over the whole cell with ShowTreeFull.
  const int right = t.g.UnclippedCellRect(0, 3).right();
  EXPECT_GT(CountTreeAcross(img, t.Middle(3), right - 10, right - 1), 2);
  t.g.CellNode.SetShowTreeFull(false);
  const QImage shortBranch = t.Shot();
  // Without it the branch ends at the level's indent + 4.
  EXPECT_GT(CountTreeAcross(shortBranch, t.Middle(3), x + 1, 16), 2);
  EXPECT_EQ(CountTreeAcross(shortBranch, t.Middle(3), 16, right), 0);
  // The vertical lines do not depend on it.
  EXPECT_GT(CountTree(shortBranch, x, t.Top(3), t.Top(3) + 3), 0);
  t.g.CellNode.SetShowTree(false);
  EXPECT_EQ(CountTree(t.Shot(), x, t.Top(2), t.Bottom(4)), 0);
}

TEST(TreeLines, NodeConnectorsJoinTheNodesOfALevel) {
  TreeGrid t;
  const int x = 8;
  QImage img = t.Shot();
  // The first node has nothing of its level above it; the second continues the line from above.
  EXPECT_EQ(CountTree(img, x, t.Top(1), t.Top(1) + 6), 0);
  EXPECT_GT(CountTree(img, x, t.Top(5), t.Top(5) + 6), 1);
  // Below the glyph the line goes on into the node's rows.
  EXPECT_GT(CountTree(img, x, t.Bottom(1) - 4, t.Bottom(1)), 0);
  EXPECT_GT(CountTree(img, x, t.Bottom(5) - 4, t.Bottom(5)), 0);
  // The last node closed: no row follows, so no line leaves its glyph downwards.
  t.g.ContractNode(5);
  ASSERT_EQ(t.g.RowCount(), 6);
  img = t.Shot();
  EXPECT_EQ(CountTree(img, x, t.Bottom(5) - 4, t.Bottom(5)), 0);
  EXPECT_GT(CountTree(img, x, t.Top(5), t.Top(5) + 6), 1);
  // A fixed column with a raised look moves the node's connector one pixel right, and the lines
  // of the rows with it: the tree has no step at a node row.
  t.g.ExpandAll();
  t.g.SetLook(glXP);
  img = t.Shot();
  EXPECT_GT(CountTree(img, x + 1, t.Top(5) + 1, t.Top(5) + 6), 1);
  EXPECT_EQ(CountTree(img, x, t.Top(5) + 1, t.Top(5) + 6), 0);
  for (int row : {2, 3, 4, 6}) {
    EXPECT_GT(CountTree(img, x + 1, t.Top(row) + 1, t.Bottom(row) - 2), 3) << row;
    EXPECT_EQ(CountTree(img, x, t.Top(row) + 1, t.Middle(row) - 1), 0) << row;
  }
  EXPECT_GT(CountTree(img, x + 1, t.Bottom(1) - 4, t.Bottom(1)), 0);
  // A data column under the same look is not fixed: no shift there.
  t.g.SetFixedCols(0);
  img = t.Shot();
  EXPECT_GT(CountTree(img, x, t.Top(5) + 1, t.Top(5) + 6), 1);
  EXPECT_GT(CountTree(img, x, t.Top(3) + 1, t.Bottom(3) - 2), 3);
}

TEST(TreeLines, EnclosingLevelsPassDeeperRows) {
  // Sub-groups put a second level under the first: their rows show the outer level's line too.
  TProStringGrid g;
  g.SetColCount(4);
  g.SetRowCount(5);
  const char* outer[] = {"a", "a", "a", "a"};
  const char* inner[] = {"p", "p", "q", "q"};
  for (int r = 1; r < 5; ++r) {
    g.WriteCellText(1, r, outer[r - 1]);
    g.WriteCellText(2, r, inner[r - 1]);
    g.WriteCellText(3, r, QString::number(r));
  }
  g.Group(1);
  g.SubGroup(1);
  g.SetLook(glStandard);
  g.CellNode.SetTreeColor(0xFF00FF);
  g.CellNode.SetShowTreeFull(false);
  g.resize(400, 300);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  int deep = -1;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
    const TCellProperties* p = g.CellPropertiesOrNull(0, r);
    if (p && p->NodeLevel == 2 && !g.IsNodeRow(r) && r + 1 < g.RowCount() &&
        g.CellPropertiesOrNull(0, r + 1) && g.CellPropertiesOrNull(0, r + 1)->NodeLevel == 2) {
      deep = r;
      break;
    }
  }
  ASSERT_GE(deep, 0) << "a second-level row followed by another";
  g.viewport()->repaint();
  const QImage img = g.viewport()->grab().toImage();
  const QRect cell = g.UnclippedCellRect(0, deep);
  // The row's own line at 24 - 12 + 8 = 20, the enclosing level's at 20 - 12 = 8.
  EXPECT_GT(CountTree(img, 20, cell.top() + 1, cell.bottom() - 1), 3);
  EXPECT_GT(CountTree(img, 8, cell.top() + 1, cell.bottom() - 1), 3);
  EXPECT_EQ(CountTree(img, 14, cell.top() + 1, cell.bottom() - 1), 0);
}

TEST(TreeLines, NodeGlyphsSitAtTheIndentByType) {
  TreeGrid t;
  t.g.CellNode.Color = 0x00FF00;      // green box
  t.g.CellNode.NodeColor = 0xFF0000;  // blue frame and sign
  const QColor box(0, 255, 0), sign(0, 0, 255);
  // The glyph's left is 12 - 12 div 2 - 4 = 2; the box is 8 pixels square from 2 + 4.
  const int h = t.g.RowHeights(1) - 1;
  const int bx = 6, by = t.Top(1) + (h - 8) / 2;
  QImage img = t.Shot();
  EXPECT_EQ(img.pixelColor(bx, by), box);
  EXPECT_EQ(img.pixelColor(bx + 7, by + 7), box);
  EXPECT_EQ(img.pixelColor(bx - 1, by + 4), sign);  // frame one pixel outside
  EXPECT_EQ(img.pixelColor(bx + 8, by + 4), sign);
  EXPECT_EQ(img.pixelColor(bx + 4, by - 1), sign);
  EXPECT_EQ(img.pixelColor(bx + 1, by + 3), sign);  // the minus
  EXPECT_EQ(img.pixelColor(bx + 5, by + 3), sign);
  EXPECT_EQ(img.pixelColor(bx + 6, by + 3), box);
  EXPECT_EQ(img.pixelColor(bx + 3, by + 1), box);  // no plus while open
  t.g.ContractNode(1);
  img = t.Shot();
  EXPECT_EQ(img.pixelColor(bx + 3, by + 1), sign);
  EXPECT_EQ(img.pixelColor(bx + 3, by + 5), sign);
  t.g.ExpandAll();

  // The 3D type fills from the glyph's left to the cell's right, raised, with the box on it.
  t.g.CellNode.SetNodeType(cn3D);
  img = t.Shot();
  const QRect cell = t.g.UnclippedCellRect(0, 1);
  EXPECT_EQ(img.pixelColor(2, t.Top(1)), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(cell.right() - 4, t.Middle(1)), box);
  EXPECT_EQ(img.pixelColor(1, t.Middle(1)), ToQColor(t.g.FixedColor()));

  // Leaf and XP glyphs are pictures at their own places; the glyph type decides which.
  struct Case {
    TNodeType type;
    QRect area;
  };
  const Case pictures[] = {{cnLeaf, QRect(2, t.Top(1) + (h - 12) / 2, 16, 16)},
                           {cnXP, QRect(6, t.Top(1) + (h - 10) / 2, 9, 9)}};
  for (const Case& c : pictures) {
    SCOPED_TRACE(int(c.type));
    t.g.CellNode.SetNodeType(c.type);
    img = t.Shot();
    int dark = 0, darkOutside = 0;
    for (int y = t.Top(1); y < t.Bottom(1) - 1; ++y) {
      for (int x = 0; x < 24; ++x) {
        const bool isDark = img.pixelColor(x, y).lightness() < 60;
        (c.area.contains(x, y) ? dark : darkOutside) += isDark;
      }
    }
    EXPECT_GT(dark, 10);
    EXPECT_EQ(darkOutside, 0);
  }

  // Own glyphs: the contract glyph while the node is closed, the expand glyph while it is open.
  QImage open(10, 10, QImage::Format_ARGB32), closed(10, 10, QImage::Format_ARGB32);
  open.fill(Qt::yellow);
  closed.fill(Qt::cyan);
  open.setPixelColor(0, 0, Qt::black);  // the key colour lets the cell show through
  closed.setPixelColor(0, 0, Qt::black);
  t.g.CellNode.ExpandGlyph = open;
  t.g.CellNode.ContractGlyph = closed;
  t.g.CellNode.SetNodeType(cnGlyph);
  const QPoint in(2 + 5, t.Top(1) + (h - 10) / 2 + 5);
  EXPECT_EQ(t.Shot().pixelColor(in), QColor(Qt::yellow));
  t.g.ContractNode(1);
  img = t.Shot();
  EXPECT_EQ(img.pixelColor(in), QColor(Qt::cyan));
  EXPECT_NE(img.pixelColor(2, t.Top(1) + (h - 10) / 2), QColor(Qt::black));
}
