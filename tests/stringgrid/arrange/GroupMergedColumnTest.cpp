// Grouping by a column that holds a merged area: each book is filed under the text its cell shows
// (the area's), and ungrouping gives every book its own text of that column back, the covered ones
// too; a book moved into another group meanwhile takes that group's title.
#include <gtest/gtest.h>

#include <functional>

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
