// A book the undo log writes back into a sub-grouped column goes under its value's sub-header
// while rows stand hidden elsewhere in the grid.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <string>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/Shelf.h"

using namespace stringgrid;
using namespace stringgrid_test;

namespace {

// The title of the sub-header a book stands under ("" when none).
std::string SubHeaderTitle(const TProStringGrid& g, const QString& title) {
  const int row = RowOf(g, title);
  for (int r = row - 1; r >= g.FixedRows() && row >= 0; --r) {
    if (g.IsNodeRow(r)) return g.RowNodeLevel(r) >= 2 ? S(g.ReadCellText(ColOf(g, "出版社") + 1, r)) : "";
  }
  return "";
}

}  // namespace

// Grouped on 类别, sub-grouped on 出版社, 中华 typed into 聊斋's 出版社 and undone; rows hidden in
// another group; the redo files 聊斋 under 志怪's 中华 beside 搜神记, and the grid comes back whole.
// Rows hidden in the book's own group leave it where it stands, under 人民, holding 中华.
TEST(SubGroupRedoHiddenRows, TheRedoneBookGoesUnderItsValuesSubHeader) {
  const struct Case {
    const char* name;
    std::function<void(TProStringGrid&)> hide;
    const char* subHeader;  // 聊斋's after the redo
  } cases[] = {
      {"nothing hidden", [](TProStringGrid&) {}, "中华"},
      {"[史书] closed", [](TProStringGrid& g) { g.ContractNode(HeaderOf(g, "史书")); }, "中华"},
      {"filtered to 价格>20: 史记 out", [](TProStringGrid& g) { FilterOn(g, "价格", ">20"); }, "中华"},
      {"the program hid 西游记", [](TProStringGrid& g) { g.HideRow(g.RealRowIndex(RowOf(g, "西游记"))); }, "中华"},
      {"the program hid 镜花缘, of 聊斋's own group", [](TProStringGrid& g) {
         g.HideRow(g.RealRowIndex(RowOf(g, "镜花缘")));
       }, "人民"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfGrid s(true);
    auto& [e, g, log] = s;
    g.Group(ColOf(g, "类别"));
    g.SubGroup(ColOf(g, "出版社"));
    ASSERT_EQ(SubHeaderTitle(g, "聊斋"), "人民");
    g.FocusCell(ColOf(g, "出版社"), RowOf(g, "聊斋"));
    e.Type("中华");
    e.Key(Qt::Key_Return);
    ASSERT_EQ(g.ReadCellText(ColOf(g, "出版社"), RowOf(g, "聊斋")), "中华");
    ASSERT_TRUE(log.CanUndo());
    log.Undo();
    ASSERT_EQ(SubHeaderTitle(g, "聊斋"), "人民");
    c.hide(g);
    ASSERT_GE(RowOf(g, "聊斋"), 0);
    ASSERT_TRUE(log.CanRedo());
    log.Redo();
    EXPECT_EQ(g.SubGroupedValue(ColOf(g, "出版社"), RowOf(g, "聊斋")), "中华");
    EXPECT_EQ(SubHeaderTitle(g, "聊斋"), c.subHeader);
    EXPECT_EQ(SubHeaderTitle(g, "搜神记"), "中华");
    EXPECT_EQ(SubHeaderTitle(g, "镜花缘") == "" ? "人民" : SubHeaderTitle(g, "镜花缘"), "人民");
    g.RemoveSubGroup(ColOf(g, "出版社"));
    std::string whole = EveryBookWhole(g);
    EXPECT_NE(whole.find("聊斋:26:志怪:中华:己"), std::string::npos) << whole;
    EXPECT_NE(whole.find("镜花缘:71:志怪:人民:辛"), std::string::npos) << whole;
    EXPECT_NE(whole.find("史记:19:史书:中华:戊"), std::string::npos) << whole;
  }
}
