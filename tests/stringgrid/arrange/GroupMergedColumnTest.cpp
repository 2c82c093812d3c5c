// Grouping by a column that holds a merged area: each book is filed under the text its cell shows
// (the area's), and ungrouping gives every book its own text of that column back, the covered ones
// too; a book moved into another group meanwhile takes that group's title.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/Shelf.h"

using namespace stringgrid;
using namespace stringgrid_test;

namespace {

// Every book's own 备注 as title:note, in the order of the titles (grouping sorts the rows).
std::string OwnNotes(const TProStringGrid& g) {
  const int col = ColOf(g, "备注");
  QStringList out;
  for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r) out << TitleAt(g, r) + ":" + g.ReadRawCellText(col, r);
  out.sort();
  return out.join(' ').toStdString();
}

std::string InTitleOrder(const char* notes) {
  QStringList list = QString::fromUtf8(notes).split(' ');
  list.sort();
  return list.join(' ').toStdString();
}

}  // namespace

TEST(GroupMergedColumn, UnGroupGivesEveryCoveredBookItsOwnText) {
  const struct Case {
    const char* name;
    std::function<void(ShelfGrid&, int col)> merge;
    std::function<void(TProStringGrid&)> whileGrouped;
    const char* covered;  // the book a merge covers, and the group it is filed under
    const char* filedUnder;
    const char* notes;
  } cases[] = {
      // 聊斋's 己 typed over with 11, 史记's note made 11 by the program, the equal notes merged,
      // then the typing undone: 己 goes back into 聊斋's covered cell.
      {"an undo into a covered cell",
       [](ShelfGrid& s, int col) {
         s.g.FocusCell(col, RowOf(s.g, "聊斋"));
         s.e.Type("11");
         s.e.Key(Qt::Key_Return);
         s.g.WriteCellText(col, RowOf(s.g, "史记"), "11");
         s.g.MergeColumns.Add(col);
         ASSERT_EQ(s.g.BaseCell(col, RowOf(s.g, "聊斋")), QPoint(col, RowOf(s.g, "史记")));
         s.log.Undo();
         ASSERT_EQ(S(s.g.ReadRawCellText(col, RowOf(s.g, "聊斋"))), "己");
       },
       nullptr, "聊斋", "11", "红楼梦:甲 西游记:乙 水浒传:丙 三国志:丁 史记:11 聊斋:己 搜神记:庚 镜花缘:辛"},
      {"MergeCells over two notes", [](ShelfGrid& s, int col) { s.g.MergeCells(col, RowOf(s.g, "聊斋"), 1, 2); }, nullptr, "搜神记", "己",
       "红楼梦:甲 西游记:乙 水浒传:丙 三国志:丁 史记:戊 聊斋:己 搜神记:庚 镜花缘:辛"},
      // Filed under 己 with 聊斋, 搜神记 is moved under 甲: it takes 甲.
      {"a covered book moved into another group",
       [](ShelfGrid& s, int col) { s.g.MergeCells(col, RowOf(s.g, "聊斋"), 1, 2); },
       [](TProStringGrid& g) { g.MoveRow(RowOf(g, "搜神记"), RowOf(g, "红楼梦")); }, "搜神记", "己",
       "红楼梦:甲 搜神记:甲 西游记:乙 水浒传:丙 三国志:丁 史记:戊 聊斋:己 镜花缘:辛"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfGrid s(true);
    TProStringGrid& g = s.g;
    const int col = ColOf(g, "备注");
    c.merge(s, col);
    if (HasFatalFailure()) return;
    g.Group(col);
    ASSERT_EQ(g.GroupedColumn(), col);
    // Filed under what the area shows.
    EXPECT_EQ(g.ParentNodeRow(RowOf(g, c.covered)), HeaderOf(g, c.filedUnder));
    if (c.whileGrouped) c.whileGrouped(g);
    g.UnGroup();
    EXPECT_EQ(OwnNotes(g), InTitleOrder(c.notes));
  }
}

namespace {

// Books of 书号|价格|书名 in a plain grid; `prices` and `titles` one a book.
struct PricedBooks {
  PricedBooks(const std::vector<int>& prices, const QStringList& titles) {
    g.SetColCount(4);
    g.SetRowCount(1 + static_cast<int>(prices.size()));
    const char* headings[] = {"书号", "价格", "书名"};
    for (int c = 0; c < 3; ++c) g.WriteCellText(c + 1, 0, headings[c]);
    for (size_t i = 0; i < prices.size(); ++i) {
      const int r = static_cast<int>(i) + 1;
      g.WriteCellText(1, r, QStringLiteral("#%1").arg(i + 1));
      g.WriteCellText(2, r, QString::number(prices[i]));
      g.WriteCellText(3, r, titles[static_cast<qsizetype>(i)]);
    }
  }
  // Grouped on 价格: every book with the title of the group it stands under, top down
  // ("[11] #5" for book 5 under 11).
  std::string Filed() {
    QStringList out;
    QString title;
    for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r) {
      if (g.IsNodeRow(r)) title = g.ReadCellText(1, r);
      else out << QStringLiteral("[%1] %2").arg(title, g.ReadCellText(1, r));
    }
    return out.join(' ').toStdString();
  }
  TProStringGrid g;
};

}  // namespace

// Group's own sort orders the three equal 13s by their titles, which puts the covered #10 above its
// area's first book: the area is parted and split, and every book stands under the price it shows.
// Merged while the filter hid a book among them, the area has that book inside it again once every
// row shows: split too, each book is filed under its own price.
TEST(GroupMergedColumn, EveryBookStandsUnderThePriceItShows) {
  {
    PricedBooks p({10, 10, 16, 16, 11, 16, 12, 13, 13, 13}, {"a", "b", "d", "e", "m", "f", "n", "z", "y", "x"});
    p.g.MergeEqualCells(2, 1);
    ASSERT_EQ(p.g.BaseCell(2, 10), QPoint(2, 8));
    p.g.Group(2);
    EXPECT_EQ(p.Filed(), "[10] #1 [10] #2 [11] #5 [12] #7 [13] #10 [13] #9 [13] #8 [16] #3 [16] #4 [16] #6");
    p.g.UnGroup();
    for (int r = 1; r < p.g.RowCount(); ++r) EXPECT_TRUE(p.g.IsBaseCell(2, r) || p.g.ReadCellText(2, r) == p.g.ReadRawCellText(2, r)) << r;
  }
  for (const bool sorted : {false, true}) {
    SCOPED_TRACE(sorted ? "sorted for grouping" : "unsorted");
    PricedBooks p({13, 99, 14, 20}, {"a", "b", "c", "d"});
    TFilterData f;
    f.Column = 2;
    f.Condition = "<50";
    p.g.Filter = {f};
    p.g.SetFilterActive(true);
    ASSERT_EQ(S(p.g.ReadCellText(1, 2)), "#3");
    p.g.MergeCells(2, 1, 1, 2);  // #1 and #3, standing together while #2 is hidden
    ASSERT_EQ(S(p.g.ReadCellText(2, 2)), "13");
    p.g.SortSettings.AutoSortForGrouping = sorted;
    p.g.Group(2);
    p.g.SetFilterActive(false);
    EXPECT_EQ(p.Filed(), sorted ? "[13] #1 [14] #3 [20] #4 [99] #2" : "[13] #1 [99] #2 [14] #3 [20] #4");
  }
}

// A column in the list of merged columns goes from it while grouped on it, and comes back to its
// place there with the column: merged again by RemergeColumns.
TEST(GroupMergedColumn, UnGroupPutsTheColumnBackInTheListOfMergedColumns) {
  PricedBooks p({10, 10, 12, 12}, {"a", "b", "c", "d"});
  p.g.WriteCellText(3, 2, "a");
  p.g.MergeColumns.SetValues({2, 3});
  p.g.Group(2);
  EXPECT_EQ(p.g.MergeColumns.Values(), std::vector<int>{2});  // the titles, one left of where they were
  p.g.UnGroup();
  EXPECT_EQ(p.g.MergeColumns.Values(), (std::vector<int>{2, 3}));
  p.g.RemergeColumns();
  EXPECT_EQ(p.g.BaseCell(2, 2), QPoint(2, 1));
  EXPECT_EQ(p.g.BaseCell(3, 2), QPoint(3, 1));
  EXPECT_EQ(p.g.BaseCell(2, 4), QPoint(2, 3));
}
