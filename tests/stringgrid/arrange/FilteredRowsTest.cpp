// Rows a filter hides keep what belongs to them: their cells follow a column dragged meanwhile,
// their row-modified marks stay on their own books, and groups contract and expand around them
// without hiding a neighbour's header or showing a filtered row.
#include <gtest/gtest.h>

#include <QTest>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/EditingGrid.h"

using namespace stringgrid;
using stringgrid_test::EditingGrid;

namespace {

struct Book {
  QString title, price, author;
};

const Book kBooks[] = {{"红楼梦", "45", "曹雪芹"}, {"围城", "28", "钱钟书"}, {"活着", "52", "余华"},
                       {"边城", "19", "沈从文"},   {"家", "40", "巴金"}};

// Columns 书名, 价格, 作者 after the fixed column, one book a row.
void FillBooks(TProStringGrid& g) {
  g.SetColCount(4);
  g.SetRowCount(1 + static_cast<int>(std::size(kBooks)));
  g.WriteCellText(1, 0, "书名");
  g.WriteCellText(2, 0, "价格");
  g.WriteCellText(3, 0, "作者");
  int row = 1;
  for (const Book& b : kBooks) {
    g.WriteCellText(1, row, b.title);
    g.WriteCellText(2, row, b.price);
    g.WriteCellText(3, row++, b.author);
  }
}

void FilterOn(TProStringGrid& g, int col, const QString& condition) {
  TFilterData f;
  f.Column = col;
  f.Condition = condition;
  g.Filter = {f};
  g.SetFilterActive(true);
}

void FilterPrice(TProStringGrid& g, const QString& condition) { FilterOn(g, 2, condition); }

QStringList Column(const TProStringGrid& g, int col) {
  QStringList out;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) out << g.ReadCellText(col, r);
  return out;
}

QPoint At(const TProStringGrid& g, int col, int row) { return g.UnclippedCellRect(col, row).center(); }

}  // namespace

TEST(FilteredRows, ColumnDraggedByItsHeaderTakesTheHiddenRowsAlong) {
  EditingGrid e(4, 2);
  TProStringGrid& g = e.grid;
  FillBooks(g);
  g.SetGridOptions((g.GridOptions() | grid::goColMoving) & ~grid::goEditing);
  FilterPrice(g, ">=40");
  ASSERT_EQ(Column(g, 1), (QStringList{"红楼梦", "活着", "家"}));
  QWidget* vp = g.viewport();
  QTest::mousePress(vp, Qt::LeftButton, {}, At(g, 1, 0));
  QTest::mouseMove(vp, At(g, 1, 0) + QPoint(20, 0));
  QTest::mouseMove(vp, At(g, 3, 0));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, At(g, 3, 0));
  ASSERT_EQ(g.ReadCellText(3, 0), "书名");
  g.SetFilterActive(false);
  ASSERT_EQ(g.RowCount(), 1 + static_cast<int>(std::size(kBooks)));
  EXPECT_EQ(g.ReadCellText(1, 0), "价格");
  EXPECT_EQ(g.ReadCellText(2, 0), "作者");
  int row = 1;
  for (const Book& b : kBooks) {
    SCOPED_TRACE(b.title.toStdString());
    EXPECT_EQ(g.ReadCellText(1, row), b.price);
    EXPECT_EQ(g.ReadCellText(2, row), b.author);
    EXPECT_EQ(g.ReadCellText(3, row++), b.title);
  }
}

// A price typed over, then filters that hide rows above it and the edited row itself: the mark
// is always on the edited book, never on the row that takes its place.
TEST(FilteredRows, ModifiedMarksStayOnTheirBooks) {
  EditingGrid e(4, 2);
  TProStringGrid& g = e.grid;
  FillBooks(g);
  g.ShowModified.Enabled = true;
  g.FocusCell(2, 3);  // 活着
  e.Type("55");
  e.Key(Qt::Key_Return);
  ASSERT_EQ(g.ReadCellText(2, 3), "55");
  ASSERT_TRUE(g.IsRowModified(3));
  auto marked = [&] {
    QStringList titles;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
      if (g.IsRowModified(r)) titles << g.ReadCellText(1, r);
    }
    return titles;
  };
  struct Case {
    const char* condition;
    QStringList marked;
  } cases[] = {{">=40", {"活着"}}, {"<40", {}}, {"28|55", {"活着"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    FilterPrice(g, c.condition);
    EXPECT_EQ(marked(), c.marked);
    g.SetFilterActive(false);
    EXPECT_EQ(marked(), QStringList{"活着"});
  }
}

// Books in groups X (2 books), Y (3) and Z (1), filtered to the prices of 40 and more: a group
// contracted hides its own rows only, and expanding it, one or all, shows no filtered book.
TEST(FilteredRows, GroupsContractAndExpandAroundFilteredRows) {
  EditingGrid e(4, 7);
  TProStringGrid& g = e.grid;
  const QStringList groups{"X", "X", "Y", "Y", "Y", "Z"}, prices{"45", "28", "19", "52", "40", "60"};
  for (int i = 0; i < groups.size(); ++i) {
    g.WriteCellText(1, i + 1, groups[i]);
    g.WriteCellText(2, i + 1, prices[i]);
    g.WriteCellText(3, i + 1, QStringLiteral("b%1").arg(i + 1));
  }
  g.SortSettings.AutoSortForGrouping = false;  // the books come in their groups' order
  g.Group(1);
  // Rows as shown: a group's header as +name, a book by its number.
  auto shown = [&] {
    QStringList out;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
      out << (g.IsNodeRow(r) ? "+" + g.ReadCellText(1, r) : g.ReadCellText(2, r));
    return out.join(' ').toStdString();
  };
  ASSERT_EQ(shown(), "+X b1 b2 +Y b3 b4 b5 +Z b6");
  // Grouping took the group column out: the prices are in column 1 now.
  FilterOn(g, 1, ">=40");
  ASSERT_EQ(shown(), "+X b1 +Y b4 b5 +Z b6");
  auto clickGlyph = [&](int row) {
    const QRect cell = g.UnclippedCellRect(0, row);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + g.CellNode.NodeIndent() / 2 + 2, cell.center().y()));
  };
  clickGlyph(1);
  EXPECT_EQ(shown(), "+X +Y b4 b5 +Z b6");
  clickGlyph(2);
  EXPECT_EQ(shown(), "+X +Y +Z b6");
  clickGlyph(2);
  EXPECT_EQ(shown(), "+X +Y b4 b5 +Z b6");
  clickGlyph(1);
  EXPECT_EQ(shown(), "+X b1 +Y b4 b5 +Z b6");
  g.ContractAll();
  EXPECT_EQ(shown(), "+X +Y +Z");
  g.ExpandAll();
  EXPECT_EQ(shown(), "+X b1 +Y b4 b5 +Z b6");
  g.SetFilterActive(false);
  EXPECT_EQ(shown(), "+X b1 b2 +Y b3 b4 b5 +Z b6");
}

// Grouping or ungrouping while a filter hides books rebuilds the rows from every book: the
// filtered ones land in their own groups, keep their group names, and stay filtered until the
// filter goes.
TEST(FilteredRows, RegroupingUnderAFilterKeepsTheFilteredBooks) {
  const QStringList groups{"X", "X", "Y", "Y", "Y", "Z"}, prices{"45", "28", "19", "52", "40", "60"};
  auto shown = [](const TProStringGrid& g, int bookCol) {
    QStringList out;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
      out << (g.IsNodeRow(r) ? "+" + g.ReadCellText(1, r) : g.ReadCellText(bookCol, r));
    return out.join(' ').toStdString();
  };
  {
    SCOPED_TRACE("filter, then group");
    // The prices left of the group column, so that grouping leaves the filtered column in place.
    EditingGrid e(4, 7);
    TProStringGrid& g = e.grid;
    for (int i = 0; i < groups.size(); ++i) {
      g.WriteCellText(1, i + 1, prices[i]);
      g.WriteCellText(2, i + 1, groups[i]);
      g.WriteCellText(3, i + 1, QStringLiteral("b%1").arg(i + 1));
    }
    g.SortSettings.AutoSortForGrouping = false;
    FilterOn(g, 1, ">=40");
    g.Group(2);
    EXPECT_EQ(shown(g, 2), "+X b1 +Y b4 b5 +Z b6");
    g.SetFilterActive(false);
    EXPECT_EQ(shown(g, 2), "+X b1 b2 +Y b3 b4 b5 +Z b6");
  }
  {
    SCOPED_TRACE("group, filter, then ungroup");
    EditingGrid e(4, 7);
    TProStringGrid& g = e.grid;
    for (int i = 0; i < groups.size(); ++i) {
      g.WriteCellText(1, i + 1, groups[i]);
      g.WriteCellText(2, i + 1, prices[i]);
      g.WriteCellText(3, i + 1, QStringLiteral("b%1").arg(i + 1));
    }
    g.SortSettings.AutoSortForGrouping = false;
    g.Group(1);
    FilterOn(g, 1, ">=40");
    g.UnGroup();
    g.SetFilterActive(false);
    EXPECT_EQ(Column(g, 1), groups);
    EXPECT_EQ(Column(g, 3), (QStringList{"b1", "b2", "b3", "b4", "b5", "b6"}));
  }
}
