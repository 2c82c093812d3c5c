/*
 * Checks the grid operations that rearrange or summarise rows: grouping, sorting, filtering,
 * finding and footer totals. The tests fill columns through the two helpers, run an operation, and
 * read the cells back as text, so they see what a caller would see. Several also undo the
 * operation and expect the starting order again. Row and column numbers shift while a grid is
 * grouped, filtered or has hidden rows, and the expected indexes follow that.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace {

QStringList Column(const TProStringGrid& g, int col) {
  QStringList out;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) out << g.ReadCellText(col, r);
  return out;
}

// Resizes the grid to fit the list, so a shorter list drops rows; header rows are left alone. Six
// values under one fixed row give seven rows.
void FillColumn(TProStringGrid& g, int col, const QStringList& values) {
  g.SetRowCount(g.FixedRows() + static_cast<int>(values.size()));
  for (int i = 0; i < values.size(); ++i) g.WriteCellText(col, g.FixedRows() + i, values[i]);
}

}  // namespace

TEST(Grouping, NodesPerValueAndBack) {
  TProStringGrid g;
  g.SetColCount(4);
  FillColumn(g, 2, {"A", "A", "B", "B", "B", "C"});
  FillColumn(g, 3, {"1", "2", "3", "4", "5", "6"});
  g.WriteCellText(2, 0, "kind");
  g.Group(0);
  EXPECT_EQ(g.GroupedColumn(), -1);  // column 0 is refused
  g.Group(2);
  // Six data rows plus a node for each of A, B and C make nine, and the grouped column leaves the
  // grid.
  EXPECT_EQ(g.RowCount() - g.FixedRows(), 9);
  EXPECT_EQ(g.ColCount(), 3);
  std::vector<int> spans;
  for (int r = 1; r < g.RowCount(); ++r) {
    if (g.IsNode(r)) spans.push_back(g.NodeSpan(r));
  }
  // A span counts the node itself: A has 1 + 2, B has 1 + 3 and C has 1 + 1.
  EXPECT_EQ(spans, std::vector<int>({3, 4, 2}));
  EXPECT_EQ(g.ReadCellText(1, 4), "B");
  // Row 4 is B's node, after A's node and two rows; closing it hides three rows, 9 - 3 = 6.
  // Ungrouping must bring them back although the node is still closed.
  g.ContractNode(4);
  EXPECT_EQ(g.RowCount() - g.FixedRows(), 6);
  g.UnGroup();
  EXPECT_EQ(g.ColCount(), 4);
  EXPECT_EQ(g.ReadCellText(2, 0), "kind");
  EXPECT_EQ(Column(g, 2), QStringList({"A", "A", "B", "B", "B", "C"}));
  EXPECT_EQ(Column(g, 3), QStringList({"1", "2", "3", "4", "5", "6"}));
}

TEST(Sorting, TypedBlanksLastAndUndo) {
  TProStringGrid g;
  FillColumn(g, 1, {"10", "", "9", "100"});
  FillColumn(g, 2, {"a", "b", "c", "d"});
  g.SortSettings.IgnoreBlanks = true;
  g.SortSettings.BlankPos = blLast;
  g.SortByColumn(1, true);
  // The order is numeric; as text, "10" and "100" would come before "9". The blank stays last in
  // both directions.
  EXPECT_EQ(Column(g, 1), QStringList({"9", "10", "100", ""}));
  EXPECT_EQ(Column(g, 2), QStringList({"c", "a", "d", "b"}));
  g.SortByColumn(1, false);
  EXPECT_EQ(Column(g, 1), QStringList({"100", "10", "9", ""}));

  TProStringGrid h;
  h.resize(400, 300);
  h.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&h));
  FillColumn(h, 1, {"张", "李", "王"});
  h.SortSettings.Show = true;
  h.SortSettings.UndoSort = true;
  const QPoint header = h.UnclippedCellRect(1, 0).center();
  QTest::mouseClick(h.viewport(), Qt::LeftButton, {}, header);
  // This is the order by pronunciation (li, wang, zhang). Plain code point order would leave the
  // names as they were entered.
  EXPECT_EQ(Column(h, 1), QStringList({"李", "王", "张"}));
  QTest::mouseClick(h.viewport(), Qt::LeftButton, {}, header);
  EXPECT_EQ(Column(h, 1), QStringList({"张", "王", "李"}));
  // With UndoSort the third click on the same header returns to the order before sorting.
  QTest::mouseClick(h.viewport(), Qt::LeftButton, {}, header);
  EXPECT_EQ(Column(h, 1), QStringList({"张", "李", "王"}));
}

TEST(Filtering, HidesAndRestoresInOrder) {
  TProStringGrid g;
  g.SetColCount(3);
  FillColumn(g, 1, {"x", "x", "y", "y", "z"});
  FillColumn(g, 2, {"150", "50", "300", "20", "1,000"});
  g.SortSettings.AutoSortForGrouping = false;
  g.Group(1);
  g.Filter.push_back(TFilterData{1, ">100"});  // the value column moved left with the grouping
  g.SetFilterActive(true);
  QStringList shown;
  for (int r = 1; r < g.RowCount(); ++r) {
    if (!g.IsNode(r)) shown << g.ReadCellText(1, r);
  }
  // The comparison is by number and accepts the thousands separator, so "1,000" passes while "50"
  // and "20" drop out.
  EXPECT_EQ(shown, QStringList({"150", "300", "1,000"}));
  g.RemoveFilter();
  g.UnGroup();
  EXPECT_EQ(Column(g, 2), QStringList({"150", "50", "300", "20", "1,000"}));
}

TEST(Finding, LastMatchThenStartsOver) {
  TProStringGrid g;
  g.WriteCellText(1, 1, "apple");
  g.WriteCellText(3, 2, "pineapple");
  EXPECT_EQ(g.FindFirst("APPLE", 0), QPoint(1, 1));
  EXPECT_EQ(g.FindNext(), QPoint(3, 2));
  // Running out of matches is reported once as (-1, -1); the call after that begins again at the
  // first match.
  EXPECT_EQ(g.FindNext(), QPoint(-1, -1));
  EXPECT_EQ(g.FindNext(), QPoint(1, 1));
  EXPECT_EQ(g.FindFirst("apple", FindWholeCell), QPoint(1, 1));
  EXPECT_EQ(g.FindNext(), QPoint(-1, -1));
}

TEST(Footer, TemplateAndStatistics) {
  TProStringGrid g;
  g.WriteCellText(2, 3, "17");
  EXPECT_EQ(g.ExpandFooterTemplate("Total: <#2>", 3), "Total: 17");
  // A column reference that is not a number expands to nothing.
  EXPECT_EQ(g.ExpandFooterTemplate("a<#x>b", 3), "ab");
  FillColumn(g, 1, {"abc", "5", "", "2", "x"});
  EXPECT_DOUBLE_EQ(g.ColumnMin(1, 1, 5), 0);  // the blank counts 0; the texts are skipped
  EXPECT_DOUBLE_EQ(g.ColumnMax(1, 1, 5), 5);
  EXPECT_DOUBLE_EQ(g.ColumnSum(1, 1, 5), 7);
}

TEST(Footer, LastRowTotalsFollowTheCells) {
  TProStringGrid g;
  g.SetColCount(3);
  FillColumn(g, 1, {"1", "2", "3", "4", ""});
  g.FloatingFooter.Visible = true;
  // The last row acts as the footer: kind 1 gives the sum with two decimals, 1 + 2 + 3 + 4, and
  // kind 3 the number of rows above, even though column 2 is empty.
  g.GetCellProperties(1, 5)->CalcKind = 1;
  g.GetCellProperties(2, 5)->CalcKind = 3;
  g.RecalcFooter();
  EXPECT_EQ(g.ReadCellText(1, 5), "10.00");
  EXPECT_EQ(g.ReadCellText(2, 5), "4");
  // Hiding a row moves the footer from row 5 to row 4. Leaving the hidden "2" out later gives 10 -
  // 2 = 8 and three rows.
  g.HideRow(2);
  g.RecalcFooter();
  EXPECT_EQ(g.ReadCellText(1, 4), "10.00");  // hidden rows still count
  g.FloatingFooter.CalculateHiddenRows = false;
  g.RecalcFooter();
  EXPECT_EQ(g.ReadCellText(1, 4), "8.00");
  EXPECT_EQ(g.ReadCellText(2, 4), "3");
}
