// Rows inserted, deleted, removed and dragged inside a grouped grid: each group's node keeps
// exactly its own books, so contracting a group hides them and nothing else, and ungrouping
// gives every book the group it stands in. A header moves and goes only with its group.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/EditingGrid.h"

using namespace stringgrid;
using stringgrid_test::EditingGrid;

namespace {

// Title, category, price; in the order grouping on the category sorts them into.
const QStringList kBooks[] = {{"三国志", "史书", "30"}, {"史记", "史书", "40"},   {"西游记", "小说", "38"},
                              {"红楼梦", "小说", "45"}, {"水浒传", "小说", "52"}, {"聊斋", "志怪", "19"},
                              {"搜神记", "志怪", "26"}};
// Counted with the row header as column 0, and only right while ungrouped: grouping takes the
// category column out, which moves the price from column 3 to 2.
constexpr int kCategory = 2;

// Grouping comes last because the nodes are formed from the categories already written to the
// cells. The header row and seven books make 8 rows, and three group headers then join them.
void GroupShelf(EditingGrid& e) {
  TProStringGrid& g = e.grid;
  g.SetColCount(4);
  g.SetRowCount(1 + static_cast<int>(std::size(kBooks)));
  g.WriteCellText(1, 0, "书名");
  g.WriteCellText(2, 0, "类别");
  g.WriteCellText(3, 0, "价格");
  int row = 1;
  for (const QStringList& b : kBooks) {
    for (int c = 0; c < b.size(); ++c) g.WriteCellText(c + 1, row, b[c]);
    ++row;
  }
  g.Navigation.AllowInsertRow = true;
  g.Navigation.AllowDeleteRow = true;
  // Row moving is needed by the drag cases. Editing is cleared so that a click opens no cell
  // editor to take the Insert or Delete key that follows.
  g.SetGridOptions((g.GridOptions() | goRowMoving) & ~grid::goEditing);
  g.Group(kCategory);
}

// Searches only the rows now shown, so the result goes stale once rows move, and a book in a
// contracted group gives -1.
int RowOf(const TProStringGrid& g, const QString& title) {
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
    if (g.ReadCellText(1, r) == title) return r;
  }
  return -1;
}

// A header carries its group's name in column 1, where books have their title, so the node test
// tells the two apart.
int HeaderOf(const TProStringGrid& g, const QString& group) {
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
    if (g.IsNodeRow(r) && g.ReadCellText(1, r) == group) return r;
  }
  return -1;
}

// The rows shown: "[group]" for a header, "_" for a blank row, else the title.
std::string Shown(const TProStringGrid& g) {
  QStringList out;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
    const QString t = g.ReadCellText(1, r);
    out << (g.IsNodeRow(r) ? "[" + t + "]" : (t.isEmpty() ? "_" : t));
  }
  return out.join(',').toStdString();
}

// Ungrouped: each row as title:category.
std::string Categories(const TProStringGrid& g) {
  QStringList out;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
    const QString t = g.ReadCellText(1, r);
    // The + operators bind tighter than <<, so each row adds one joined entry, such as "_:小说" for
    // an inserted row with no title.
    out << (t.isEmpty() ? "_" : t) + ":" + g.ReadCellText(kCategory, r);
  }
  return out.join(',').toStdString();
}

// Returns void because ASSERT_GE needs it. A missing title ends only this helper, and the calling
// case runs on with the failure recorded.
void Focus(EditingGrid& e, const QString& title) {
  const int row = RowOf(e.grid, title);
  ASSERT_GE(row, 0) << title.toStdString();
  QTest::mouseClick(e.grid.viewport(), Qt::LeftButton, {}, e.grid.UnclippedCellRect(1, row).center());
}

// A row header pressed, dragged and released over another row's header.
void DragRow(TProStringGrid& g, int from, int to) {
  QWidget* vp = g.viewport();
  // Both points are taken before the press, so the release goes where the target row stood when
  // the drag began.
  const QPoint start = g.UnclippedCellRect(0, from).center(), end = g.UnclippedCellRect(0, to).center();
  QTest::mousePress(vp, Qt::LeftButton, {}, start);
  // A short first step towards the target, 8 pixels down or up, comes before the jump to the end
  // point.
  QTest::mouseMove(vp, start + QPoint(0, from < to ? 8 : -8));
  QTest::mouseMove(vp, end);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, end);
}

// Rows count the headers too: with all groups expanded, 西游记 onto 搜神记 is a drag from row 5 to row
// 10. A book dragged down lands below its target, one dragged up lands above it.
void DragBook(TProStringGrid& g, const QString& book, const QString& onto) { DragRow(g, RowOf(g, book), RowOf(g, onto)); }

}  // namespace

TEST(GroupSpans, EachGroupKeepsItsOwnBooksThroughRowChanges) {
  struct Case {
    const char* name;
    std::function<void(EditingGrid&)> act;
    const char* contracted;  // the rows shown with 小说 contracted
    const char* ungrouped;
  } cases[] = {
      {"Insert on 西游记",
       [](EditingGrid& e) {
         // The blank row goes in above the focused book, directly under the header, and must still
         // count as part of 小说.
         Focus(e, "西游记");
         e.Key(Qt::Key_Insert);
       },
       "[史书],三国志,史记,[小说],[志怪],聊斋,搜神记",
       "三国志:史书,史记:史书,_:小说,西游记:小说,红楼梦:小说,水浒传:小说,聊斋:志怪,搜神记:志怪"},
      {"Insert after 水浒传, the group's last row",
       [](EditingGrid& e) {
         // The new row falls between the group's last book and the 志怪 header, so 小说 has to grow
         // from three rows to four rather than leave the row to its neighbour.
         e.grid.Navigation.InsertPosition = pInsertAfter;
         Focus(e, "水浒传");
         e.Key(Qt::Key_Insert);
       },
       "[史书],三国志,史记,[小说],[志怪],聊斋,搜神记",
       "三国志:史书,史记:史书,西游记:小说,红楼梦:小说,水浒传:小说,_:小说,聊斋:志怪,搜神记:志怪"},
      {"Delete on 西游记",
       [](EditingGrid& e) {
         Focus(e, "西游记");
         e.Key(Qt::Key_Delete);
       },
       "[史书],三国志,史记,[小说],[志怪],聊斋,搜神记",
       "三国志:史书,史记:史书,红楼梦:小说,水浒传:小说,聊斋:志怪,搜神记:志怪"},
      {"Delete on the 小说 header, which still has books",
       [](EditingGrid& e) {
         // Both expected strings match the untouched shelf: the key must leave a header that has
         // books in place.
         e.grid.FocusCell(1, HeaderOf(e.grid, "小说"));
         e.Key(Qt::Key_Delete);
       },
       "[史书],三国志,史记,[小说],[志怪],聊斋,搜神记",
       "三国志:史书,史记:史书,西游记:小说,红楼梦:小说,水浒传:小说,聊斋:志怪,搜神记:志怪"},
      {"RemoveSelectedRows of 水浒传 and 史记 picked by Ctrl+click",
       [](EditingGrid& e) {
         TProStringGrid& g = e.grid;
         g.MouseActions.DisjunctRowSelect = true;
         for (const char* t : {"水浒传", "史记"})
           QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ControlModifier, g.UnclippedCellRect(1, RowOf(g, t)).center());
         // The picks are rows 7 and 3, in two groups, so both groups shrink and the 小说 header
         // moves up from row 4 to 3.
         g.RemoveSelectedRows();
       },
       "[史书],三国志,[小说],[志怪],聊斋,搜神记",
       "三国志:史书,西游记:小说,红楼梦:小说,聊斋:志怪,搜神记:志怪"},
      {"西游记 dragged down onto 搜神记",
       [](EditingGrid& e) { DragBook(e.grid, "西游记", "搜神记"); },
       "[史书],三国志,史记,[小说],[志怪],聊斋,搜神记,西游记",
       "三国志:史书,史记:史书,红楼梦:小说,水浒传:小说,聊斋:志怪,搜神记:志怪,西游记:志怪"},
      {"三国志 dragged down onto 西游记",
       [](EditingGrid& e) { DragBook(e.grid, "三国志", "西游记"); },
       "[史书],史记,[小说],[志怪],聊斋,搜神记",
       "史记:史书,西游记:小说,三国志:小说,红楼梦:小说,水浒传:小说,聊斋:志怪,搜神记:志怪"},
      {"聊斋 dragged up onto 西游记",
       [](EditingGrid& e) { DragBook(e.grid, "聊斋", "西游记"); },
       "[史书],三国志,史记,[小说],[志怪],搜神记",
       "三国志:史书,史记:史书,聊斋:小说,西游记:小说,红楼梦:小说,水浒传:小说,搜神记:志怪"},
      {"搜神记 dragged up onto 红楼梦 below the contracted 史书",
       [](EditingGrid& e) {
         TProStringGrid& g = e.grid;
         // Hides two books, so the rows shown no longer match the full order: the drag runs from
         // row 8 to row 4.
         g.ContractNode(HeaderOf(g, "史书"));
         DragBook(g, "搜神记", "红楼梦");
         EXPECT_EQ(Shown(g), "[史书],[小说],西游记,搜神记,红楼梦,水浒传,[志怪],聊斋");
         EXPECT_TRUE(g.IsContractedNode(HeaderOf(g, "史书")));
       },
       "[史书],三国志,史记,[小说],[志怪],聊斋",
       "三国志:史书,史记:史书,西游记:小说,搜神记:小说,红楼梦:小说,水浒传:小说,聊斋:志怪"},
      {"搜神记 dragged up onto the 志怪 header, 水浒传 filtered out above it",
       [](EditingGrid& e) {
         TProStringGrid& g = e.grid;
         TFilterData f;
         f.Column = 2;  // the price, once the category is out
         // Hides only 水浒传, priced 52, which is the last book of 小说.
         f.Condition = "<50";
         g.Filter = {f};
         g.SetFilterActive(true);
         // Dropping upwards onto a header puts the book above it, at the end of the group before.
         DragRow(g, RowOf(g, "搜神记"), HeaderOf(g, "志怪"));
         EXPECT_EQ(Shown(g), "[史书],三国志,史记,[小说],西游记,红楼梦,搜神记,[志怪],聊斋");
         // Brings 水浒传 back before the shared checks, which expect 搜神记 after it, next to the 志怪
         // header.
         g.SetFilterActive(false);
       },
       "[史书],三国志,史记,[小说],[志怪],聊斋",
       "三国志:史书,史记:史书,西游记:小说,红楼梦:小说,水浒传:小说,搜神记:小说,聊斋:志怪"},
      {"the 小说 header dragged onto 搜神记",
       [](EditingGrid& e) { DragRow(e.grid, HeaderOf(e.grid, "小说"), RowOf(e.grid, "搜神记")); },
       "[史书],三国志,史记,[小说],[志怪],聊斋,搜神记",
       "三国志:史书,史记:史书,西游记:小说,红楼梦:小说,水浒传:小说,聊斋:志怪,搜神记:志怪"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new grid for each case keeps insert position, filter and selection settings from reaching
    // the next one.
    EditingGrid e(4, 8);
    TProStringGrid& g = e.grid;
    GroupShelf(e);
    // A wrong starting layout ends the whole test, as the cases after it build on the same shelf.
    ASSERT_EQ(Shown(g), "[史书],三国志,史记,[小说],西游记,红楼梦,水浒传,[志怪],聊斋,搜神记");
    c.act(e);
    // Clears any contraction left by the case, so that only 小说 is closed in the comparison. Its
    // header is looked up afresh because the case may have moved it.
    g.ExpandAll();
    g.ContractNode(HeaderOf(g, "小说"));
    EXPECT_EQ(Shown(g), c.contracted);
    g.ExpandAll();
    g.UnGroup();
    // The category is back in column 2 here, and a moved book must show its new group: 西游记 dropped
    // among 志怪 reads 志怪, not the 小说 first written.
    EXPECT_EQ(Categories(g), c.ungrouped);
  }
}
