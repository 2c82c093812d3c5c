// The floating footer's totals under a filter: they count the books the filter lets through,
// none when it lets none through, and the hidden ones too when CalculateHiddenRows asks for it.
#include <gtest/gtest.h>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace {

const char* const kBooks[][2] = {{"红楼梦", "45"}, {"西游记", "38"}, {"水浒传", "52"},
                                 {"史记", "60"},   {"聊斋", "19"},   {"三国志", "30"}};

// Titles in column 1 counted in the footer, prices in column 2 summed; the footer is the last row.
void FillShelf(TProStringGrid& g) {
  g.SetColCount(3);
  g.SetRowCount(2 + static_cast<int>(std::size(kBooks)));
  g.WriteCellText(1, 0, "书名");
  g.WriteCellText(2, 0, "价格");
  for (int r = 0; r < static_cast<int>(std::size(kBooks)); ++r) {
    g.WriteCellText(1, r + 1, kBooks[r][0]);
    g.WriteCellText(2, r + 1, kBooks[r][1]);
  }
  const int footer = g.RowCount() - 1;
  g.GetCellProperties(1, footer)->CalcKind = 3;
  g.GetCellProperties(2, footer)->CalcKind = 1;
  g.FloatingFooter.SetVisible(true);
  g.RecalcFooter();
}

}  // namespace

TEST(FooterTotals, CountTheRowsTheFilterLetsThrough) {
  struct Case {
    const char* name;
    QString condition;
    bool hiddenCounted;
    QString count, total;
  } cases[] = {
      {"some books shown", "<50", false, "4", "132.00"},
      {"no book shown", ">100", false, "0", "0.00"},
      {"no book shown, hidden rows counted", ">100", true, "6", "244.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TProStringGrid g;
    FillShelf(g);
    g.FloatingFooter.CalculateHiddenRows = c.hiddenCounted;
    ASSERT_EQ(g.ReadCellText(2, g.RowCount() - 1), "244.00");
    TFilterData f;
    f.Column = 2;
    f.Condition = c.condition;
    g.Filter = {f};
    g.SetFilterActive(true);
    EXPECT_EQ(g.ReadCellText(1, g.RowCount() - 1), c.count);
    EXPECT_EQ(g.ReadCellText(2, g.RowCount() - 1), c.total);
    g.SetFilterActive(false);
    EXPECT_EQ(g.ReadCellText(1, g.RowCount() - 1), "6");
    EXPECT_EQ(g.ReadCellText(2, g.RowCount() - 1), "244.00");
  }
}
