// The current cell and the selection's anchor name a book and a column, not an index: a row the
// program hides or shows, a column it inserts, and a group closed under ExpandOne leave the key the
// librarian presses next acting on the book and the column they had current, and a range picked
// by Shift+click on the books it was picked from.
#include <gtest/gtest.h>

#include <QTest>
#include <string>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/EditingGrid.h"

using namespace stringgrid;
using stringgrid_test::EditingGrid;

namespace {

// 书名 | 价格 | 类别 for five books, shown and focused.
struct Shelf {
  Shelf() {
    const char* books[][3] = {{"红楼梦", "45", "小说"}, {"西游记", "38", "小说"}, {"三国志", "60", "史书"},
                              {"聊斋", "26", "志怪"}, {"搜神记", "33", "志怪"}};
    g.SetColCount(4);
    g.SetRowCount(6);
    const char* headings[] = {"书名", "价格", "类别"};
    for (int c = 0; c < 3; ++c) g.WriteCellText(c + 1, 0, headings[c]);
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 3; ++c) g.WriteCellText(c + 1, r + 1, books[r][c]);
  }
  int RowOf(const QString& title) const {
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
      if (!g.IsNodeRow(r) && g.ReadCellText(TitleCol(), r) == title) return r;
    return -1;
  }
  int HeaderOf(const QString& title) const {
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
      if (g.IsNodeRow(r) && g.ReadCellText(1, r) == title) return r;
    return -1;
  }
  int TitleCol() const {
    for (int c = 1; c < g.ColCount(); ++c)
      if (g.ReadCellText(c, 0) == "书名") return c;
    return -1;
  }
  void Click(int col, int row, const QPoint& offset = {}) {
    const QRect cell = g.UnclippedCellRect(col, row);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, offset.isNull() ? cell.center() : cell.topLeft() + offset);
  }
  std::string Titles() const {
    QStringList out;
    for (int r = g.FixedRows(); r < g.RowCount() + g.HiddenRowCount(); ++r) out << g.RealRowCellText(TitleCol(), r);
    return out.join(',').toStdString();
  }
  EditingGrid e{4, 6};
  TProStringGrid& g = e.grid;
};

}  // namespace

// 聊斋 current; the program hides or shows a row above it: Delete takes 聊斋, no other book.
TEST(CurrentRowFollowsBook, DeleteAfterTheProgramHidOrShowedARowTakesTheCurrentBook) {
  for (const bool hide : {true, false}) {
    SCOPED_TRACE(hide ? "HideRow" : "UnHideRow");
    Shelf s;
    s.g.Navigation.AllowDeleteRow = true;
    if (!hide) s.g.HideRow(1);
    s.Click(1, s.RowOf("聊斋"));
    if (hide) s.g.HideRow(1);
    else s.g.UnHideRow(1);
    EXPECT_EQ(s.g.ReadCellText(1, s.g.Row()).toStdString(), "聊斋");
    s.e.Key(Qt::Key_Delete);
    EXPECT_EQ(s.Titles(), "红楼梦,西游记,三国志,搜神记");
  }
}

// 价格 from 聊斋 (the anchor) up to 西游记 picked by Shift+click; the program hides 三国志 between
// them: the range runs from 西游记 to 聊斋 still, and clearing it leaves 搜神记's price.
TEST(CurrentRowFollowsBook, ARangeKeepsToItsBooksWhenARowInsideIsHidden) {
  Shelf s;
  s.g.SetGridOptions(s.g.GridOptions() | grid::goRangeSelect);
  s.Click(2, s.RowOf("聊斋"));
  const QRect west = s.g.UnclippedCellRect(2, s.RowOf("西游记"));
  QTest::mouseClick(s.g.viewport(), Qt::LeftButton, Qt::ShiftModifier, west.center());
  ASSERT_EQ(s.g.Selection(), QRect(2, s.RowOf("西游记"), 1, 3));
  s.g.HideRow(s.RowOf("三国志"));
  EXPECT_EQ(s.g.Row(), s.RowOf("西游记"));
  EXPECT_EQ(s.g.Selection(), QRect(2, s.RowOf("西游记"), 1, 2));
  s.g.ClearSelection();
  EXPECT_EQ(s.g.ReadCellText(2, s.RowOf("搜神记")).toStdString(), "33");
  EXPECT_EQ(s.g.ReadCellText(2, s.RowOf("聊斋")).toStdString(), "");
}

// 聊斋's 价格 current; the program inserts a column before it: what is typed next is 聊斋's price.
TEST(CurrentRowFollowsBook, TypingAfterTheProgramInsertedAColumnWritesTheCurrentColumn) {
  Shelf s;
  s.Click(2, s.RowOf("聊斋"));
  s.g.InsertCols(1, 1);
  ASSERT_EQ(s.g.ReadCellText(s.g.Col(), 0).toStdString(), "价格");
  s.e.Type("29");
  s.e.Key(Qt::Key_Return);
  EXPECT_EQ(s.g.ReadCellText(3, s.RowOf("聊斋")).toStdString(), "29");
  EXPECT_EQ(s.g.ReadCellText(2, s.RowOf("聊斋")).toStdString(), "聊斋");
}

// Grouped on 类别, one group open at a time, a node click making its header current: opening
// 志怪 closes 小说 above it and moves 志怪's header up; that header is current, and Down goes
// to 志怪's first book.
TEST(CurrentRowFollowsBook, ANodeOpenedUnderExpandOneIsCurrent) {
  Shelf s;
  s.g.CellNode.ExpandOne = true;
  s.g.MouseActions.MoveRowOnNodeClick = true;
  s.g.Group(3);
  s.g.ContractAll();
  const auto glyph = [&](const QString& title) {
    const int row = s.HeaderOf(title);
    ASSERT_GE(row, 0);
    const QPoint at(s.g.CellNode.NodeIndent() / 2 + 2, s.g.UnclippedCellRect(0, row).height() / 2);
    ASSERT_TRUE(s.g.IsInNodeGlyph(row, at.x()));
    s.Click(0, row, at);
  };
  glyph("小说");
  ASSERT_FALSE(s.g.IsContractedNode(s.HeaderOf("小说")));
  glyph("志怪");
  ASSERT_TRUE(s.g.IsContractedNode(s.HeaderOf("小说")));
  EXPECT_EQ(s.g.Row(), s.HeaderOf("志怪"));
  s.e.Key(Qt::Key_Down);
  EXPECT_EQ(s.g.ReadCellText(s.TitleCol(), s.g.Row()).toStdString(), "聊斋");
}
