// A grouped grid whose columns change under it: a column dragged by its header while grouped,
// and a filter on a column left of, right of or on the grouped one. Every book comes back whole
// on ungrouping, and the rows shown and the footer totals are those the filter lets through.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/EditingGrid.h"

using namespace stringgrid;
using stringgrid_test::EditingGrid;

namespace {

const QStringList kHeadings{"书名", "作者", "价格", "出版社"};
const QStringList kBooks[] = {{"红楼梦", "曹雪芹", "45", "人民"}, {"围城", "钱钟书", "28", "人民"},
                              {"活着", "余华", "52", "作家"},     {"兄弟", "余华", "35", "作家"},
                              {"家", "巴金", "40", "人民"},       {"春", "巴金", "30", "上海"}};
constexpr int kAuthor = 2;

// One book a row under the headings, a floating footer totalling the prices shown.
void FillBooks(TProStringGrid& g) {
  g.SetColCount(1 + static_cast<int>(kHeadings.size()));
  g.SetRowCount(2 + static_cast<int>(std::size(kBooks)));
  for (int c = 0; c < kHeadings.size(); ++c) g.WriteCellText(c + 1, 0, kHeadings[c]);
  int row = 1;
  for (const QStringList& b : kBooks) {
    for (int c = 0; c < b.size(); ++c) g.WriteCellText(c + 1, row, b[c]);
    ++row;
  }
  g.GetCellProperties(3, g.RowCount() - 1)->CalcKind = 1;
  g.FloatingFooter.CalculateHiddenRows = false;
  g.FloatingFooter.SetVisible(true);
  g.RecalcFooter();
}

int ColumnOf(const TProStringGrid& g, const QString& heading) {
  for (int c = 0; c < g.ColCount(); ++c) {
    if (g.ReadCellText(c, 0) == heading) return c;
  }
  return -1;
}

// The shown books, each as its fields under the headings that remain, joined.
QStringList ShownBooks(const TProStringGrid& g) {
  QStringList out;
  for (int r = g.FixedRows(); r < g.RowCount() - 1; ++r) {
    if (g.IsNodeRow(r) || g.IsSummaryRow(r)) continue;
    QStringList fields;
    for (const QString& h : kHeadings) {
      const int c = ColumnOf(g, h);
      fields << (c < 0 ? QString("-") : g.ReadCellText(c, r));
    }
    out << fields.join('|');
  }
  out.sort();
  return out;
}

QStringList Books(const QStringList& titles, bool grouped) {
  QStringList out;
  for (const QStringList& b : kBooks) {
    if (!titles.contains(b[0])) continue;
    QStringList fields = b;
    if (grouped) fields[kAuthor - 1] = "-";
    out << fields.join('|');
  }
  out.sort();
  return out;
}

QString PriceTotal(const TProStringGrid& g) { return g.ReadCellText(ColumnOf(g, "价格"), g.RowCount() - 1); }

void DragHeader(TProStringGrid& g, int from, int to) {
  QWidget* vp = g.viewport();
  const QPoint a = g.UnclippedCellRect(from, 0).center(), b = g.UnclippedCellRect(to, 0).center();
  QTest::mousePress(vp, Qt::LeftButton, {}, a);
  QTest::mouseMove(vp, a + QPoint(20, 0));
  QTest::mouseMove(vp, b);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, b);
}

}  // namespace

// Grouped by author, a heading dragged (the one whose column holds the group titles, or another
// across it), with a group contracted or not; ungrouped, each book has its author again.
TEST(GroupedColumns, HeaderDraggedWhileGroupedGivesEveryBookItsGroupBack) {
  struct Case {
    const char* name;
    int from, to;
    bool contracted;
  } cases[] = {{"the titles' column to the end", 1, 3, false},
               {"the last column across the titles", 3, 1, false},
               {"the titles' column, a group contracted", 1, 2, true}};
  const QStringList all{"红楼梦", "围城", "活着", "兄弟", "家", "春"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditingGrid e(5, 8);
    TProStringGrid& g = e.grid;
    FillBooks(g);
    g.SetGridOptions((g.GridOptions() | grid::goColMoving) & ~grid::goEditing);
    g.Group(kAuthor);
    ASSERT_EQ(ShownBooks(g), Books(all, true));
    if (c.contracted) g.ContractNode(g.FixedRows());
    const QString moved = g.ReadCellText(c.from, 0);
    DragHeader(g, c.from, c.to);
    ASSERT_EQ(g.ReadCellText(c.to, 0), moved);
    g.ExpandAll();
    EXPECT_EQ(ShownBooks(g), Books(all, true));
    g.UnGroup();
    EXPECT_EQ(ShownBooks(g), Books(all, false));
    EXPECT_EQ(PriceTotal(g), "230.00");
  }
}

// A filter, then grouping and ungrouping: the same books stay shown, each whole, and the footer
// totals only them, wherever the filtered column lies from the grouped one.
TEST(GroupedColumns, GroupingUnderAFilterKeepsToTheFilteredColumn) {
  struct Case {
    const char* name;
    int column;
    QString condition;
    QStringList shown;
    QString total;
  } cases[] = {{"the last column, right of the grouped one", 4, "人民", {"红楼梦", "围城", "家"}, "113.00"},
               {"right of the grouped column", 3, ">=40", {"红楼梦", "活着", "家"}, "137.00"},
               {"left of the grouped column", 1, "红楼梦|活着", {"红楼梦", "活着"}, "97.00"},
               {"the grouped column itself", kAuthor, "余华", {"活着", "兄弟"}, "87.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditingGrid e(5, 8);
    TProStringGrid& g = e.grid;
    FillBooks(g);
    TFilterData f;
    f.Column = c.column;
    f.Condition = c.condition;
    g.Filter = {f};
    g.SetFilterActive(true);
    ASSERT_EQ(ShownBooks(g), Books(c.shown, false));
    ASSERT_EQ(PriceTotal(g), c.total);
    g.Group(kAuthor);
    EXPECT_EQ(ShownBooks(g), Books(c.shown, true));
    EXPECT_EQ(PriceTotal(g), c.total);
    // Contracted and opened again, the groups show no book the filter left out.
    g.ContractAll();
    g.ExpandAll();
    EXPECT_EQ(ShownBooks(g), Books(c.shown, true));
    g.UnGroup();
    EXPECT_EQ(ShownBooks(g), Books(c.shown, false));
    EXPECT_EQ(PriceTotal(g), c.total);
    g.SetFilterActive(false);
    EXPECT_EQ(ShownBooks(g), Books({"红楼梦", "围城", "活着", "兄弟", "家", "春"}, false));
  }
}
