// A merged area over the notes of two books, and the program moving rows under it: an area whose
// books still stand together, in their order, goes with them; one whose books were moved apart (or
// had another row put between them, or lost one) is split, and every book shows its own note again.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/Shelf.h"

using namespace stringgrid;
using namespace stringgrid_test;

namespace {

// The merged areas of 备注, top down, each as its books' titles ("史记+聊斋").
std::string Areas(const TProStringGrid& g) {
  const int col = ColOf(g, "备注");
  QStringList areas;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
    if (!g.IsBaseCell(col, r) || g.CellSpan(col, r).y() <= 0) continue;
    QStringList titles;
    for (int k = r; k <= r + g.CellSpan(col, r).y() && k < g.RowCount(); ++k) titles << TitleAt(g, k);
    areas << titles.join('+');
  }
  return areas.join(',').toStdString();
}

QString OwnNote(const QString& title) {
  for (const auto& book : kShelf)
    if (title == QString::fromUtf8(book[0])) return QString::fromUtf8(book[4]);
  return {};
}

}  // namespace

TEST(MergesFollowRows, AnAreaGoesWithItsBooksTogetherAndSplitsWhenTheyMoveApart) {
  const struct Case {
    const char* name;
    std::function<void(TProStringGrid&)> op;
    const char* areas;
  } cases[] = {
      {"MoveRow of a book from above to below", [](TProStringGrid& g) { g.MoveRow(2, 8); }, "史记+聊斋"},
      {"MoveRow of the second book away", [](TProStringGrid& g) { g.MoveRow(6, 2); }, ""},
      // Merged with 搜神记 too, 搜神记's cell moved to the top counts back to a row above the grid.
      {"MoveRow of the third book to the top",
       [](TProStringGrid& g) {
         g.MergeCells(ColOf(g, "备注"), RowOf(g, "史记"), 1, 3);
         g.MoveRow(RowOf(g, "搜神记"), 1);
       },
       ""},
      {"MoveRow of a book between the two", [](TProStringGrid& g) { g.MoveRow(8, 6); }, ""},
      {"InsertRows above", [](TProStringGrid& g) { g.InsertRows(2, 1); }, "史记+聊斋"},
      {"InsertRows between the two", [](TProStringGrid& g) { g.InsertRows(6, 1); }, ""},
      {"RemoveRows above", [](TProStringGrid& g) { g.RemoveRows(1, 1); }, "史记+聊斋"},
      {"RemoveRows of the first", [](TProStringGrid& g) { g.RemoveRows(5, 1); }, ""},
      {"RemoveRows of the second", [](TProStringGrid& g) { g.RemoveRows(6, 1); }, ""},
      {"SetRowCount cutting the second off", [](TProStringGrid& g) { g.SetRowCount(6); }, ""},
      {"ExchangeRows of the two", [](TProStringGrid& g) { g.ExchangeRows(5, 6); }, ""},
      {"ExchangeRows of the second with another", [](TProStringGrid& g) { g.ExchangeRows(6, 2); }, ""},
      // By price 史记 (19) and 聊斋 (26) come first, in their order; the other way round they part.
      {"a sort by price, rising", [](TProStringGrid& g) { g.SortByColumn(2, true); }, "史记+聊斋"},
      {"a sort by price, falling", [](TProStringGrid& g) { g.SortByColumn(2, false); }, ""},
      {"the second hidden", [](TProStringGrid& g) { g.HideRow(6); }, ""},
      {"the second hidden and shown again",
       [](TProStringGrid& g) {
         g.HideRow(6);
         g.UnHideRow(6);
       },
       ""},
      {"both hidden and shown again",
       [](TProStringGrid& g) {
         g.HideRows(5, 6);
         g.UnHideRows(5, 6);
       },
       "史记+聊斋"},
      // 史书's header goes above 三国志 and 史记, 志怪's between 史记 and 聊斋.
      {"grouped by category", [](TProStringGrid& g) { g.Group(ColOf(g, "类别")); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfGrid s(false);
    TProStringGrid& g = s.g;
    g.MergeCells(ColOf(g, "备注"), RowOf(g, "史记"), 1, 2);
    ASSERT_EQ(Areas(g), "史记+聊斋");
    c.op(g);
    EXPECT_EQ(Areas(g), c.areas);
    const int col = ColOf(g, "备注");
    // Every book shows its own note but the one an area covers, which shows its area's first note.
    for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
      if (!IsBook(g, r) || TitleAt(g, r).isEmpty()) continue;
      const QString shown = g.ReadCellText(col, r);
      const QPoint base = g.BaseCell(col, r);
      EXPECT_EQ(S(shown), S(OwnNote(TitleAt(g, base.y())))) << S(TitleAt(g, r)) << " on row " << r;
      if (base.y() != r) EXPECT_EQ(S(TitleAt(g, r)), "聊斋");
      EXPECT_EQ(S(g.ReadRawCellText(col, r)), S(OwnNote(TitleAt(g, r))));
    }
  }
}

// Merged while the filter leaves out 西游记, which stands between 红楼梦 and 水浒传: grouping and
// ungrouping give every row back for their length and leave it out again, so the two still stand
// together and the area stays; the filter going off puts 西游记 between them and splits it.
TEST(MergesFollowRows, RowsShownOnlyWhileAnOperationRunsPartNoArea) {
  const struct Case {
    const char* name;
    bool groupedFirst;
    std::function<void(TProStringGrid&)> op;
    const char* areas;
  } cases[] = {
      {"Group", false, [](TProStringGrid& g) { g.Group(ColOf(g, "类别")); }, "红楼梦+水浒传"},
      {"UnGroup", true, [](TProStringGrid& g) { g.UnGroup(); }, "红楼梦+水浒传"},
      {"the filter off", false, [](TProStringGrid& g) { g.SetFilterActive(false); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfGrid s(false);
    TProStringGrid& g = s.g;
    g.SortSettings.AutoSortForGrouping = false;  // the shelf stands grouped already
    if (c.groupedFirst) g.Group(ColOf(g, "类别"));
    TFilterData price;
    price.Column = ColOf(g, "价格");
    price.Condition = ">=40";
    g.Filter = {price};
    g.SetFilterActive(true);
    ASSERT_EQ(RowOf(g, "水浒传"), RowOf(g, "红楼梦") + 1);
    g.MergeCells(ColOf(g, "备注"), RowOf(g, "红楼梦"), 1, 2);
    ASSERT_EQ(Areas(g), "红楼梦+水浒传");
    c.op(g);
    EXPECT_EQ(Areas(g), c.areas);
    const int col = ColOf(g, "备注");
    EXPECT_EQ(S(g.ReadRawCellText(col, RowOf(g, "水浒传"))), "丙");
  }
}

// An area that comes in another way than MergeCells is followed all the same: one read in from a
// cell stream (another grid's 史记+聊斋), and one whose row had its colour reset to clNone (the
// cells keep their structure, their area too). A book moved between the two splits it, each book
// showing its own cell's note again.
TEST(MergesFollowRows, AnAreaReadInOrRecolouredSplitsWhenItsBooksPart) {
  const struct Case {
    const char* name;
    std::function<void(TProStringGrid&)> merge;
  } cases[] = {
      {"read in from a cell stream",
       [](TProStringGrid& g) {
         ShelfGrid other(false);
         const int col = ColOf(other.g, "备注");
         other.g.MergeCells(col, RowOf(other.g, "史记"), 1, 2);
         const QByteArray stream = other.g.WriteCellStream(QRect(col, RowOf(other.g, "史记"), 1, 2));
         g.ReadCellStream(QPoint(ColOf(g, "备注"), RowOf(g, "史记")), stream);
       }},
      {"the covered book's row colour reset",
       [](TProStringGrid& g) {
         g.MergeCells(ColOf(g, "备注"), RowOf(g, "史记"), 1, 2);
         g.SetRowColor(RowOf(g, "聊斋"), clYellow);
         g.SetRowColor(RowOf(g, "聊斋"), clNone);
       }},
      {"the base book's row colour reset",
       [](TProStringGrid& g) {
         g.MergeCells(ColOf(g, "备注"), RowOf(g, "史记"), 1, 2);
         g.SetRowColor(RowOf(g, "史记"), clYellow);
         g.SetRowColor(RowOf(g, "史记"), clNone);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfGrid s(false);
    TProStringGrid& g = s.g;
    c.merge(g);
    ASSERT_EQ(Areas(g), "史记+聊斋");
    // Rows moved together keep the area.
    g.MoveRow(RowOf(g, "红楼梦"), RowOf(g, "镜花缘"));
    EXPECT_EQ(Areas(g), "史记+聊斋");
    g.MoveRow(RowOf(g, "镜花缘"), RowOf(g, "聊斋"));
    EXPECT_EQ(Areas(g), "");
    const int col = ColOf(g, "备注");
    for (const char* title : {"史记", "聊斋"}) {
      EXPECT_EQ(g.BaseCell(col, RowOf(g, title)), QPoint(col, RowOf(g, title))) << title;
      EXPECT_EQ(S(g.ReadCellText(col, RowOf(g, title))), S(g.ReadRawCellText(col, RowOf(g, title)))) << title;
    }
  }
}
