// Inserting, removing and clearing rows and columns on a shown grid: what moves with the rows,
// what the changed-cells event reports, and the floating footer row that stays last.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <random>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace row_structure_test {

struct Shown {
  Shown() {
    grid.resize(500, 320);
    grid.SetColCount(5);
    for (int r = 1; r < grid.RowCount(); ++r) {
      for (int c = 1; c < 5; ++c) grid.WriteCellText(c, r, QStringLiteral("%1%2").arg(QChar('a' + c - 1)).arg(r));
    }
    grid.OnCellsChanged = [this](TProStringGrid*, const QRect& r) { changes.push_back(r); };
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setFocus();
  }
  QString Column(int col) {
    QStringList t;
    for (int r = 1; r < grid.RowCount(); ++r) t << grid.ReadCellText(col, r);
    return t.join(',');
  }
  QColor Pixel(int col, int row) {
    const QImage img = grid.viewport()->grab().toImage();
    const QRect r = grid.UnclippedCellRect(col, row);
    return img.pixelColor(r.left() + 3, r.bottom() - 3);
  }
  void Click(int col, int row) { QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.UnclippedCellRect(col, row).center()); }
  TProStringGrid grid;
  std::vector<QRect> changes;
};

}  // namespace row_structure_test

using namespace row_structure_test;

TEST(RowStructure, ClearingFreesCellsAndReportsTheRectangle) {
  struct Case {
    const char* what;
    std::function<void(TProStringGrid&)> clear;
    QPoint kept, gone;
  } cases[] = {
      {"rect", [](TProStringGrid& g) { g.ClearRect(2, 2, 3, 3); }, {1, 2}, {3, 3}},
      {"rows", [](TProStringGrid& g) { g.ClearRows(3, 2); }, {2, 2}, {1, 4}},
      {"cols", [](TProStringGrid& g) { g.ClearCols(3, 1); }, {2, 3}, {3, 8}},
      {"all", [](TProStringGrid& g) { g.ClearAll(); }, {-1, -1}, {4, 9}},
  };
  for (const Case& c : cases) {
    Shown g;
    g.grid.SetCellColor(c.gone.x(), c.gone.y(), 0x0000FF);
    g.grid.AddCheckBox(c.gone.x(), c.gone.y(), true);
    ASSERT_EQ(g.Pixel(c.gone.x(), c.gone.y()), QColor(255, 0, 0)) << c.what;
    g.changes.clear();
    c.clear(g.grid);
    EXPECT_EQ(g.grid.ReadCellText(c.gone.x(), c.gone.y()), "") << c.what;
    EXPECT_EQ(g.grid.CellColor(c.gone.x(), c.gone.y()), clNone) << c.what;
    EXPECT_EQ(g.grid.GetCellType(c.gone.x(), c.gone.y()), ctEmpty) << c.what;
    EXPECT_EQ(g.Pixel(c.gone.x(), c.gone.y()), QColor(255, 255, 255)) << c.what;
    if (c.kept.x() >= 0) EXPECT_NE(g.grid.ReadCellText(c.kept.x(), c.kept.y()), "") << c.what;
    ASSERT_FALSE(g.changes.empty()) << c.what;
    EXPECT_TRUE(g.changes.back().contains(c.gone)) << c.what;
  }
  // Nothing to clear: no event.
  Shown g;
  g.changes.clear();
  g.grid.ClearRows(2, 0);
  g.grid.ClearCols(2, -1);
  EXPECT_TRUE(g.changes.empty());
}

TEST(RowStructure, RemovalsKeepHiddenRowsAndTheCurrentRow) {
  struct Case {
    const char* what;
    void (TProStringGrid::*remove)(int, int);
  } cases[] = {{"plain", &TProStringGrid::RemoveRows},
               {"ex", &TProStringGrid::RemoveRowsEx},
               {"quick", &TProStringGrid::RemoveRowsQuick}};
  for (const Case& c : cases) {
    Shown g;
    g.grid.HideRow(7);
    g.Click(2, 5);  // display row 5 holds b5
    g.changes.clear();
    (g.grid.*c.remove)(2, 2);
    EXPECT_EQ(g.Column(1), "a1,a4,a5,a6,a8,a9") << c.what;
    EXPECT_EQ(g.grid.Row(), 5) << c.what;  // the current row keeps its place
    ASSERT_FALSE(g.changes.empty()) << c.what;
    EXPECT_EQ(g.changes.back().top(), 2) << c.what;
    EXPECT_EQ(g.changes.back().height(), 2) << c.what;
    g.grid.UnHideAllRows();
    EXPECT_EQ(g.Column(1), "a1,a4,a5,a6,a7,a8,a9") << c.what;
  }
  // The last data row removed while current: the new last data row becomes current.
  Shown g;
  g.Click(2, 9);
  g.grid.RemoveRowsQuick(9, 1);
  EXPECT_EQ(g.grid.Row(), 8);
  EXPECT_EQ(g.grid.RowCount(), 9);
}

// Rows hidden and shown again in ranges and lists, over rows hidden before, in any order: the
// rows shown stay in their real order with their heights, and the real and display indexes
// answer for one another, as a plain list of hidden flags says they should.
TEST(RowStructure, HidingAndShowingInAnyOrderKeepsRealOrder) {
  TProStringGrid g;
  constexpr int kRows = 60;
  g.SetColCount(2);
  g.SetRowCount(kRows);
  for (int r = 1; r < kRows; ++r) {
    g.WriteCellText(1, r, QString::number(r));
    g.SetRowHeights(r, 20 + r % 7);
  }
  std::vector<bool> hidden(kRows, false);
  std::mt19937 random(7);
  for (int step = 0; step < 300; ++step) {
    const int a = 1 + int(random() % (kRows - 1)), b = std::min(kRows - 1, a + int(random() % 9));
    switch (random() % 4) {
      case 0:
        g.HideRows(a, b);
        for (int r = a; r <= b; ++r) hidden[r] = true;
        break;
      case 1: {
        std::vector<int> list;
        for (int r = a; r <= b; r += 2) list.push_back(r);
        list.push_back(a);  // twice, and out of order
        g.HideRowList(list);
        for (int r : list) hidden[r] = true;
        break;
      }
      case 2:
        if (!hidden[a]) break;  // a range is shown again from a hidden row
        g.UnHideRows(a, b);
        for (int r = a; r <= b; ++r) hidden[r] = false;
        break;
      default:
        if (step % 10 == 0) {
          g.UnHideAllRows();
          std::fill(hidden.begin(), hidden.end(), false);
        }
    }
    QStringList expected, shown;
    for (int r = 1; r < kRows; ++r)
      if (!hidden[r]) expected << QString::number(r);
    for (int d = 1; d < g.RowCount(); ++d) {
      shown << g.ReadCellText(1, d);
      const int real = g.ReadCellText(1, d).toInt();
      ASSERT_EQ(g.RealRowIndex(d), real) << "step " << step;
      ASSERT_EQ(g.DisplRowIndex(real), d) << "step " << step;
      ASSERT_EQ(g.RowHeights(d), 20 + real % 7) << "step " << step;
    }
    ASSERT_EQ(shown, expected) << "step " << step;
    for (int r = 1; r < kRows; ++r) ASSERT_EQ(g.IsHiddenRow(r), bool(hidden[r])) << "step " << step << " row " << r;
  }
}

TEST(RowStructure, ColumnsMoveWithTheirWidthsAndRemovalStopsAtTheEnd) {
  Shown g;
  g.grid.SetColWidths(2, 90);
  g.grid.InsertCols(2, 2);
  EXPECT_EQ(g.grid.ColCount(), 7);
  EXPECT_EQ(g.grid.ColWidths(4), 90);
  EXPECT_EQ(g.grid.ColWidths(2), g.grid.DefaultColWidth());
  EXPECT_EQ(g.grid.ReadCellText(2, 3), "");
  EXPECT_EQ(g.grid.ReadCellText(4, 3), "b3");
  g.changes.clear();
  g.grid.RemoveCols(5, 99);
  EXPECT_EQ(g.grid.ColCount(), 5);
  EXPECT_EQ(g.grid.ReadCellText(4, 3), "b3");
  ASSERT_FALSE(g.changes.empty());
  EXPECT_EQ(g.changes.back().left(), 5);
  EXPECT_EQ(g.changes.back().width(), 2);
}

TEST(RowStructure, FloatingFooterRowStaysLast) {
  Shown g;
  for (int r = 1; r < 9; ++r) g.grid.WriteCellText(2, r, QString::number(r));
  g.grid.FloatingFooter.Visible = true;
  g.grid.GetCellProperties(2, 9)->CalcKind = 1;  // sum
  g.grid.GetCellProperties(3, 9)->CalcKind = 1;
  g.grid.WriteCellText(3, 9, "x");
  g.grid.RecalcFooterColumn(2);
  EXPECT_EQ(g.grid.ReadCellText(2, 9), "36.00");
  EXPECT_EQ(g.grid.ReadCellText(3, 9), "x");  // one column only

  g.grid.AddRow();
  ASSERT_EQ(g.grid.RowCount(), 11);
  EXPECT_EQ(g.grid.ReadCellText(2, 10), "36.00");
  EXPECT_EQ(g.grid.ReadCellText(2, 9), "");  // the new data row sits before the footer
  g.grid.InsertRows(1, 1);
  EXPECT_EQ(g.grid.ReadCellText(2, 11), "36.00");

  g.grid.SetRowCount(14);
  EXPECT_EQ(g.grid.ReadCellText(2, 13), "36.00");
  EXPECT_EQ(g.grid.ReadCellText(2, 11), "");
  g.grid.SetRowCount(7);  // rows 1..5 hold blank, 1, 2, 3, 4
  EXPECT_EQ(g.grid.ReadCellText(2, 6), "10.00");
  EXPECT_EQ(g.grid.ReadCellText(2, 5), "4");
}
