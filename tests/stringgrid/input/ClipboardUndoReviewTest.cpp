// An undo made while the edited column is grouped waits for UnGroup, and a picked column's cut
// empties the books' cells alone: its heading and the floating footer's total stay.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <string>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/Shelf.h"

using namespace stringgrid;
using namespace stringgrid_test;

// 商务 typed into 西游记's 出版社, then the grid rearranged (grouped on 出版社 itself, sub-grouped,
// sorted, filtered with a group closed): an undo moves no book to another group; once ungrouped it
// gives 西游记 its 中华 back (while 出版社 is grouped the undo waits for that, and CanUndo is
// false), and a redo gives 商务 again.
TEST(ClipboardUndoReview, AnUndoAcrossRegroupingGivesTheBookItsValue) {
  const struct Road {
    const char* name;
    std::function<void(TProStringGrid&)> regroup;
    bool waits;  // 出版社 grouped: the undo waits, and CanUndo says so
  } roads[] = {
      {"UnGroup, Group(出版社)", [](TProStringGrid& g) {
         g.UnGroup();
         g.Group(ColOf(g, "出版社"));
       }, true},
      {"UnGroup, Group(出版社), [人民] closed", [](TProStringGrid& g) {
         g.UnGroup();
         g.Group(ColOf(g, "出版社"));
         g.ContractNode(HeaderOf(g, "人民"));
       }, true},
      {"SubGroup(出版社)", [](TProStringGrid& g) { g.SubGroup(ColOf(g, "出版社")); }, false},
      {"UnGroup, sorted on 价格", [](TProStringGrid& g) {
         g.UnGroup();
         g.SortByColumn(ColOf(g, "价格"), true);
       }, false},
      {"filtered to 价格>30, [小说] closed", [](TProStringGrid& g) {
         FilterOn(g, "价格", ">30");
         g.ContractNode(HeaderOf(g, "小说"));
       }, false},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    ShelfGrid s(true);
    auto& [e, g, log] = s;
    g.Group(ColOf(g, "类别"));
    g.FocusCell(ColOf(g, "出版社"), RowOf(g, "西游记"));
    e.Type("商务");
    e.Key(Qt::Key_Return);
    road.regroup(g);
    const std::string headers = Headers(g);
    EXPECT_EQ(log.CanUndo(), !road.waits);
    log.Undo();
    EXPECT_EQ(Headers(g), headers);
    g.ExpandAll();
    g.UnGroup();
    if (log.CanUndo()) log.Undo();
    EXPECT_EQ(EveryBookWhole(g), Shelf());
    log.Redo();
    EXPECT_EQ(S(g.ReadCellText(ColOf(g, "出版社"), RowOf(g, "西游记"))), "商务");
  }
}

// The floating footer over 价格: 价格 picked as a column and cut by Ctrl+X or Shift+Delete, plain,
// grouped, or filtered to 价格>40: the books shown lose their prices, the heading stays 价格, the
// footer totals 0.00 and, with 100 typed for 红楼梦, 100.00; the books out of sight keep theirs.
TEST(ClipboardUndoReview, APickedColumnCutKeepsItsHeadingAndFooter) {
  const struct Road {
    const char* name;
    std::function<void(TProStringGrid&)> arrange;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* kept;  // the books out of sight, with their prices
  } roads[] = {
      {"plain, Ctrl+X", [](TProStringGrid&) {}, Qt::Key_X, Qt::ControlModifier, ""},
      {"plain, Shift+Delete", [](TProStringGrid&) {}, Qt::Key_Delete, Qt::ShiftModifier, ""},
      {"grouped, Ctrl+X", [](TProStringGrid& g) { g.Group(ColOf(g, "类别")); }, Qt::Key_X, Qt::ControlModifier, ""},
      {"filtered to 价格>40, Ctrl+X", [](TProStringGrid& g) { FilterOn(g, "价格", ">40"); }, Qt::Key_X,
       Qt::ControlModifier, "西游记:38,史记:19,聊斋:26,搜神记:33"},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    ShelfGrid s(true, true);
    auto& [e, g, log] = s;
    road.arrange(g);
    const int price = ColOf(g, "价格");
    const auto footer = [&] { return S(g.ReadCellText(price, g.RowCount() - 1)); };
    g.MouseActions.DisjunctColSelect = true;
    Click(g, price, RowOf(g, "红楼梦"));
    ASSERT_TRUE(g.ColDisjunctSelected(price));
    e.Key(road.key, road.mods);
    EXPECT_EQ(S(g.ReadCellText(price, 0)), "价格");
    EXPECT_EQ(footer(), S(g.FormatFloat(0)));
    g.MouseActions.DisjunctColSelect = false;
    g.FocusCell(price, RowOf(g, "红楼梦"));
    e.Type("100");
    e.Key(Qt::Key_Return);
    EXPECT_EQ(footer(), S(g.FormatFloat(100)));
    g.SetFilterActive(false);
    QStringList kept;
    for (const auto& b : kShelf) {
      const QString p = g.ReadCellText(price, RowOf(g, b[0]));
      if (!p.isEmpty() && p != "100") kept << QString(b[0]) + ":" + p;
    }
    EXPECT_EQ(S(kept.join(',')), road.kept);
  }
}
