// A book's state stays with the book on the roads a librarian takes: a closed group leaves the
// current row and the selection on the book the user chose, a row dropped on a group header joins
// that group, a node-aware change under ExpandOne names its rows before a group opens or closes, a
// row the program hid stays hidden through a grouped move, the controls placed in cells and a
// picked column follow their columns, a row-header press picks nothing, a move with a row hidden
// keeps the unsorted order, the footer totals what is shown, and a Shift+click range keeps its
// anchor on its book while rows hide inside it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/EditingGrid.h"
#include "stringgrid/support/HeadingDrag.h"
#include "stringgrid/support/Shelf.h"

using namespace stringgrid;
using namespace stringgrid_test;

namespace {

// The title of the group header a shown row stands under ("" above every header).
QString GroupOf(const TProStringGrid& g, int row) {
  for (int r = row; r >= g.FixedRows(); --r) {
    if (g.IsNodeRow(r) && g.RowNodeLevel(r) <= 1) return g.ReadCellText(1, r);
  }
  return {};
}

// Every book the grid holds (every group opened, ungrouped), in the order of their titles.
std::string AllTitles(TProStringGrid& g) {
  g.ExpandAll();
  g.UnGroup();
  g.UnHideAllRows();
  QStringList titles = QString::fromStdString(Titles(g)).split(',');
  titles.sort();
  return titles.join(',').toStdString();
}

std::string Column(const TProStringGrid& g, const QString& heading) {
  QStringList out;
  for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r) out << g.ReadCellText(ColOf(g, heading), r);
  return out.join('|').toStdString();
}

// A click on the node glyph of a group's header.
void ClickGlyph(TProStringGrid& g, int row) {
  const QRect cell = g.UnclippedCellRect(0, row);
  const QPoint glyph(cell.left() + g.CellNode.NodeIndent() / 2 + 2, cell.center().y());
  ASSERT_TRUE(g.IsInNodeGlyph(row, glyph.x() - cell.left()));
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, glyph);
}

// A click on a book's title.
void ClickBook(TProStringGrid& g, const QString& title, Qt::KeyboardModifiers mods = {}) {
  ASSERT_GE(RowOf(g, title), 0) << title.toStdString();
  Click(g, ColOf(g, "书名"), RowOf(g, title), mods);
}

// A row header dragged from one row onto another.
void DragRowHeader(TProStringGrid& g, int from, int to) {
  QWidget* vp = g.viewport();
  const QPoint a = g.UnclippedCellRect(0, from).center(), b = g.UnclippedCellRect(0, to).center();
  QTest::mousePress(vp, Qt::LeftButton, {}, a);
  QTest::mouseMove(vp, a + QPoint(0, from < to ? 6 : -6));
  QTest::mouseMove(vp, b);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, b);
}

std::string PickedTitles(TProStringGrid& g) {
  QStringList out;
  for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r) {
    if (IsBook(g, r) && g.RowDisjunctSelected(r)) out << TitleAt(g, r);
  }
  return out.join(',').toStdString();
}

}  // namespace

// goRowSelect, grouped on 类别, 搜神记 current: closing a group by its glyph or a call leaves
// 搜神记 current and selected, and Delete takes 搜神记; closing every group hides it, and the
// current row and the selection go together onto a row shown, so Delete removes no hidden book.
TEST(BookStaysWhole, AClosedGroupLeavesTheCurrentRowOnItsBook) {
  const struct Road {
    const char* name;
    std::function<void(TProStringGrid&)> close;
    bool hidesCurrent;
  } roads[] = {
      {"the glyph of 小说", [](TProStringGrid& g) { ClickGlyph(g, HeaderOf(g, "小说")); }, false},
      {"ContractNode(小说)", [](TProStringGrid& g) { g.ContractNode(HeaderOf(g, "小说")); }, false},
      {"ContractAll", [](TProStringGrid& g) { g.ContractAll(); }, true},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    EditingGrid e;
    TProStringGrid& g = e.grid;
    FillShelf(g);
    g.SetGridOptions(g.GridOptions() | grid::goRowSelect);
    g.Navigation.AllowDeleteRow = true;
    g.Group(ColOf(g, "类别"));
    ClickBook(g, "搜神记");
    road.close(g);
    const QRect sel = g.Selection();
    EXPECT_LT(g.Row(), g.RowCount());
    EXPECT_EQ(sel.top(), g.Row());
    EXPECT_EQ(sel.bottom(), g.Row());
    if (!road.hidesCurrent) {
      EXPECT_EQ(S(TitleAt(g, g.Row())), "搜神记");
    }
    e.Key(Qt::Key_Delete);
    EXPECT_EQ(AllTitles(g), Sorted(road.hidesCurrent ? "红楼梦,西游记,水浒传,三国志,史记,聊斋,搜神记,镜花缘"
                                                     : "红楼梦,西游记,水浒传,三国志,史记,聊斋,镜花缘"));
  }
}

// Grouped on 类别 ([史书] first): a book's row header dragged up onto the first header, or down
// onto any header, puts the book into that group; ungrouped it has that group's 类别.
TEST(BookStaysWhole, ARowDroppedOnAGroupHeaderJoinsThatGroup) {
  const struct Case {
    const char* book;
    const char* header;
  } cases[] = {{"聊斋", "史书"}, {"红楼梦", "史书"}, {"三国志", "志怪"}, {"史记", "小说"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.book) + " onto " + c.header);
    EditingGrid e;
    TProStringGrid& g = e.grid;
    FillShelf(g);
    g.SetGridOptions(g.GridOptions() | goRowMoving);
    g.Group(ColOf(g, "类别"));
    ASSERT_EQ(HeaderOf(g, "史书"), 1);
    DragRowHeader(g, RowOf(g, c.book), HeaderOf(g, c.header));
    ASSERT_GE(RowOf(g, c.book), 0);
    EXPECT_EQ(S(GroupOf(g, RowOf(g, c.book))), c.header);
    g.UnGroup();
    EXPECT_EQ(S(g.ReadCellText(ColOf(g, "类别"), RowOf(g, c.book))), c.header);
    EXPECT_EQ(QString::fromStdString(Titles(g)).split(',').size(), 8);
  }
}

// ExpandOne, 史书 contracted: removing the picked 西游记 and 聊斋 takes both, and leaves 小说
// open; Down on the last book (of 志怪) adds a row in 志怪 and the cursor goes onto it.
TEST(BookStaysWhole, ANodeAwareChangeUnderExpandOneNamesItsRowsFirst) {
  EditingGrid e;
  TProStringGrid& g = e.grid;
  FillShelf(g);
  g.CellNode.ExpandOne = true;
  g.MouseActions.DisjunctRowSelect = true;
  g.Navigation.AppendOnArrowDown = true;
  g.Group(ColOf(g, "类别"));
  g.ContractNode(HeaderOf(g, "史书"));
  ClickBook(g, "西游记", Qt::ControlModifier);
  ClickBook(g, "聊斋", Qt::ControlModifier);
  ASSERT_EQ(PickedTitles(g), "西游记,聊斋");
  g.RemoveSelectedRows();
  EXPECT_EQ(RowOf(g, "西游记"), -1);
  EXPECT_EQ(RowOf(g, "聊斋"), -1);
  EXPECT_FALSE(g.IsContractedNode(HeaderOf(g, "小说")));

  const QString last = TitleAt(g, g.DataRowEnd() - 1);
  ClickBook(g, last);
  const int count = g.RowCount();
  e.Key(Qt::Key_Down);
  EXPECT_EQ(g.RowCount(), count + 1);
  EXPECT_FALSE(g.IsContractedNode(HeaderOf(g, "小说")));
  EXPECT_EQ(S(TitleAt(g, g.Row())), "");
  EXPECT_EQ(g.Row(), RowOf(g, last) + 1);
  EXPECT_EQ(S(GroupOf(g, g.Row())), "志怪");
  EXPECT_EQ(AllTitles(g), Sorted("三国志,史记,红楼梦,水浒传,搜神记,镜花缘,"));
}

// Grouped, 史记 hidden by the program: a row moved by a call or by its row header leaves it hidden.
TEST(BookStaysWhole, ARowTheProgramHidStaysHiddenThroughAGroupedMove) {
  for (const bool drag : {false, true}) {
    SCOPED_TRACE(drag ? "dragged" : "MoveRow");
    EditingGrid e;
    TProStringGrid& g = e.grid;
    FillShelf(g);
    g.SetGridOptions(g.GridOptions() | goRowMoving);
    g.Group(ColOf(g, "类别"));
    g.HideRow(g.RealRowIndex(RowOf(g, "史记")));
    ASSERT_EQ(RowOf(g, "史记"), -1);
    const int from = RowOf(g, "红楼梦"), to = RowOf(g, "水浒传");
    if (drag) DragRowHeader(g, from, to);
    else g.MoveRow(from, to);
    EXPECT_EQ(RowOf(g, "红楼梦"), to);
    EXPECT_EQ(RowOf(g, "史记"), -1);
    EXPECT_EQ(g.HiddenRowCount(), 1);
    g.UnHideAllRows();
    EXPECT_EQ(S(GroupOf(g, RowOf(g, "史记"))), "史书");
  }
}

// Grouped, a group emptied and closed (志怪 closed too or not): a book moved onto its header, from
// below or above, by a call or by its row header, joins that group, not the next one, and opens it
// as when rows are hidden elsewhere: it is never shown under a closed header.
TEST(BookStaysWhole, ABookMovedIntoAClosedEmptyGroupJoinsAndOpensIt) {
  const struct Case {
    const char* group;
    std::vector<const char*> books;
    const char* moved;
  } cases[] = {{"史书", {"三国志", "史记"}, "红楼梦"}, {"小说", {"红楼梦", "西游记", "水浒传"}, "史记"}};
  for (const Case& c : cases) {
    for (const bool drag : {false, true}) {
      for (const bool otherClosed : {false, true}) {
        SCOPED_TRACE(std::string(c.moved) + " onto " + c.group + (drag ? ", dragged" : ", MoveRow") +
                     (otherClosed ? ", 志怪 closed" : ""));
        EditingGrid e;
        TProStringGrid& g = e.grid;
        FillShelf(g);
        g.SetGridOptions(g.GridOptions() | goRowMoving);
        g.Group(ColOf(g, "类别"));
        for (const char* book : c.books) ASSERT_TRUE(g.DeleteRowKeepingNodes(RowOf(g, book)));
        g.ContractNode(HeaderOf(g, c.group));
        ASSERT_TRUE(g.IsContractedNode(HeaderOf(g, c.group)));
        if (otherClosed) g.ContractNode(HeaderOf(g, "志怪"));
        const int from = RowOf(g, c.moved), to = HeaderOf(g, c.group);
        if (drag) DragRowHeader(g, from, to);
        else g.MoveRow(from, to);
        ASSERT_GE(RowOf(g, c.moved), 0);
        EXPECT_EQ(S(GroupOf(g, RowOf(g, c.moved))), c.group);
        EXPECT_FALSE(g.IsContractedNode(HeaderOf(g, c.group)));
        EXPECT_EQ(g.IsContractedNode(HeaderOf(g, "志怪")), otherClosed);
        g.ContractNode(HeaderOf(g, c.group));
        EXPECT_EQ(RowOf(g, c.moved), -1);
      }
    }
  }
}

// A label in each 出版社 cell stays on its cell when columns come and go, through grouping and
// ungrouping.
TEST(BookStaysWhole, ControlsInCellsFollowTheirColumn) {
  const struct Road {
    const char* name;
    std::function<void(TProStringGrid&)> change;
  } roads[] = {
      {"InsertCols(1)", [](TProStringGrid& g) { g.InsertCols(1, 1); }},
      {"RemoveCols(书名)", [](TProStringGrid& g) { g.RemoveCols(ColOf(g, "书名"), 1); }},
      {"RemoveCols(价格)", [](TProStringGrid& g) { g.RemoveCols(ColOf(g, "价格"), 1); }},
      {"Group(类别)", [](TProStringGrid& g) { g.Group(ColOf(g, "类别")); }},
      {"Group(类别), UnGroup", [](TProStringGrid& g) {
         g.Group(ColOf(g, "类别"));
         g.UnGroup();
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    EditingGrid e;
    TProStringGrid& g = e.grid;
    FillShelf(g);
    std::vector<std::unique_ptr<QLabel>> labels;
    const int publisher = ColOf(g, "出版社");
    for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
      labels.push_back(std::make_unique<QLabel>(g.ReadCellText(publisher, r), g.viewport()));
      g.CellControls.push_back({publisher, r, labels.back().get()});
    }
    g.UpdateCellControls();
    road.change(g);
    g.UpdateCellControls();
    const int col = ColOf(g, "出版社");
    ASSERT_GT(col, 0);
    for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r) {
      if (!IsBook(g, r)) continue;
      const QLabel* label = nullptr;
      for (const auto& l : labels) {
        if (g.CellControls.end() != std::find_if(g.CellControls.begin(), g.CellControls.end(), [&](const TControlEntry& c) {
              return c.Control == l.get() && c.Row == g.RealRowIndex(r);
            }))
          label = l.get();
      }
      ASSERT_NE(label, nullptr) << "row " << r;
      EXPECT_TRUE(label->isVisible()) << "row " << r;
      EXPECT_TRUE(g.UnclippedCellRect(col, r).contains(label->geometry().center())) << "row " << r;
      EXPECT_EQ(S(label->text()), S(g.ReadCellText(col, r))) << "row " << r;
    }
  }
}

// DisjunctColSelect, 出版社 picked by a click: it stays picked on its column as columns come and go
// and the grid groups, and ClearSelection blanks 出版社, never 备注.
TEST(BookStaysWhole, APickedColumnFollowsItsColumn) {
  const struct Road {
    const char* name;
    std::function<void(TProStringGrid&)> change;
  } roads[] = {
      {"RemoveCols(价格)", [](TProStringGrid& g) { g.RemoveCols(ColOf(g, "价格"), 1); }},
      {"InsertCols(1)", [](TProStringGrid& g) { g.InsertCols(1, 1); }},
      {"Group(类别)", [](TProStringGrid& g) { g.Group(ColOf(g, "类别")); }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    EditingGrid e;
    TProStringGrid& g = e.grid;
    FillShelf(g);
    g.MouseActions.DisjunctColSelect = true;
    Click(g, ColOf(g, "出版社"), 2);
    ASSERT_TRUE(g.ColDisjunctSelected(ColOf(g, "出版社")));
    road.change(g);
    for (int c = 1; c < g.ColCount(); ++c)
      EXPECT_EQ(g.ColDisjunctSelected(c), c == ColOf(g, "出版社")) << "column " << c;
    const std::string notes = Column(g, "备注");
    g.ClearSelection();
    EXPECT_EQ(Column(g, "备注"), notes);
    EXPECT_EQ(QString::fromStdString(Column(g, "出版社")).remove('|').toStdString(), "");
  }
}

// DisjunctCellSelect: 聊斋's 出版社 and 西游记's 备注 picked by Ctrl+clicks stay on those books'
// cells through row and column moves, a sort and a column taken out before them.
TEST(BookStaysWhole, PickedCellsFollowTheirBooks) {
  const struct Road {
    const char* name;
    std::function<void(TProStringGrid&)> change;
  } roads[] = {
      {"row header drag", [](TProStringGrid& g) { DragRowHeader(g, RowOf(g, "聊斋"), RowOf(g, "红楼梦")); }},
      {"MoveRow", [](TProStringGrid& g) { g.MoveRow(RowOf(g, "西游记"), RowOf(g, "镜花缘")); }},
      {"MoveColumn", [](TProStringGrid& g) { g.MoveColumn(ColOf(g, "备注"), 1); }},
      {"SortByColumn(价格)", [](TProStringGrid& g) { g.SortByColumn(ColOf(g, "价格"), true); }},
      {"RemoveCols(价格)", [](TProStringGrid& g) { g.RemoveCols(ColOf(g, "价格"), 1); }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    EditingGrid e;
    TProStringGrid& g = e.grid;
    FillShelf(g);
    g.MouseActions.DisjunctCellSelect = true;
    g.SetGridOptions(g.GridOptions() | goRowMoving);
    Click(g, ColOf(g, "出版社"), RowOf(g, "聊斋"), Qt::ControlModifier);
    Click(g, ColOf(g, "备注"), RowOf(g, "西游记"), Qt::ControlModifier);
    const auto picked = [&] {
      QStringList out;
      for (const QPoint& p : g.DisjunctCells()) out << TitleAt(g, p.y()) + "/" + g.ReadCellText(p.x(), 0);
      return out.join(',').toStdString();
    };
    ASSERT_EQ(picked(), "聊斋/出版社,西游记/备注");
    road.change(g);
    EXPECT_EQ(picked(), "聊斋/出版社,西游记/备注");
    EXPECT_TRUE(g.CellDisjunctSelected(ColOf(g, "出版社"), RowOf(g, "聊斋")));
    EXPECT_FALSE(g.CellDisjunctSelected(ColOf(g, "出版社"), RowOf(g, "西游记")));
  }
}

// DisjunctRowSelect and goRowMoving: after Ctrl+clicks on 西游记, 聊斋 and 聊斋 again, a plain
// click on 水浒传's row header picks nothing, and RemoveSelectedRows takes 西游记 alone.
TEST(BookStaysWhole, ARowHeaderClickPicksNothing) {
  EditingGrid e;
  TProStringGrid& g = e.grid;
  FillShelf(g);
  g.MouseActions.DisjunctRowSelect = true;
  g.SetGridOptions(g.GridOptions() | goRowMoving);
  for (const char* title : {"西游记", "聊斋", "聊斋"}) ClickBook(g, title, Qt::ControlModifier);
  ASSERT_EQ(PickedTitles(g), "西游记");
  Click(g, 0, RowOf(g, "水浒传"));
  EXPECT_EQ(PickedTitles(g), "西游记");
  g.RemoveSelectedRows();
  EXPECT_EQ(Titles(g), "红楼梦,水浒传,三国志,史记,聊斋,搜神记,镜花缘");
}

// Sorted on 价格, a row hidden, another moved: shown again and restored, the books stand in their
// first order.
TEST(BookStaysWhole, AMoveWithARowHiddenKeepsTheUnsortedOrder) {
  EditingGrid e;
  TProStringGrid& g = e.grid;
  FillShelf(g);
  g.SortByColumn(ColOf(g, "价格"), true);
  g.HideRow(3);
  g.MoveRow(1, 5);
  g.UnHideAllRows();
  g.RestoreUnsortedOrder();
  EXPECT_EQ(Titles(g), "红楼梦,西游记,水浒传,三国志,史记,聊斋,搜神记,镜花缘");
}

// The floating footer over 价格 totals the books shown: grouped and filtered to 价格<35 through a
// sub-grouping made and taken off, and ungrouped as rows are hidden and shown by calls.
TEST(BookStaysWhole, TheFooterTotalsWhatIsShown) {
  EditingGrid e;
  TProStringGrid& g = e.grid;
  FillShelf(g, true);
  const auto footer = [&] { return S(g.ReadCellText(ColOf(g, "价格"), g.RowCount() - 1)); };
  ASSERT_EQ(footer(), S(g.FormatFloat(344)));
  g.Group(ColOf(g, "类别"));
  TFilterData f;
  f.Column = ColOf(g, "价格");
  f.Condition = "<35";
  g.Filter = {f};
  g.SetFilterActive(true);
  ASSERT_EQ(footer(), S(g.FormatFloat(78)));
  g.SubGroup(ColOf(g, "出版社"));
  EXPECT_EQ(footer(), S(g.FormatFloat(78)));
  g.RemoveSubGroup(ColOf(g, "出版社"));
  EXPECT_EQ(footer(), S(g.FormatFloat(78)));
  g.SetFilterActive(false);
  g.UnGroup();
  ASSERT_EQ(footer(), S(g.FormatFloat(344)));
  const int real = g.RealRowIndex(RowOf(g, "镜花缘"));
  g.HideRow(real);
  EXPECT_EQ(footer(), S(g.FormatFloat(273)));
  g.UnHideRow(real);
  EXPECT_EQ(footer(), S(g.FormatFloat(344)));
}

// A price typed, then grouped and sub-grouped on 价格: the typing undone is what the user did last,
// and ungrouping leaves it standing.
TEST(BookStaysWhole, AnUndoWhileSubGroupedStandsAfterUngrouping) {
  EditingGrid e;
  TProStringGrid& g = e.grid;
  TProGridUndoRedo log;
  g.SetUndoRedo(&log);
  FillShelf(g);
  g.SetGridOptions(g.GridOptions() | grid::goEditing);
  g.FocusCell(ColOf(g, "价格"), RowOf(g, "红楼梦"));
  e.Type("50");
  e.Key(Qt::Key_Return);
  ASSERT_EQ(S(g.ReadCellText(ColOf(g, "价格"), RowOf(g, "红楼梦"))), "50");
  g.Group(ColOf(g, "类别"));
  g.SubGroup(ColOf(g, "价格"));
  ASSERT_TRUE(log.CanUndo());
  log.Undo();
  g.UnGroup();
  EXPECT_EQ(S(g.ReadCellText(ColOf(g, "价格"), RowOf(g, "红楼梦"))), "45");
  EXPECT_EQ(S(g.ReadCellText(ColOf(g, "价格"), RowOf(g, "西游记"))), "38");
}

namespace {

// Every book the grid holds, opened, ungrouped and shown, each with its price, publisher and note,
// in the order of their titles: a book that lost a cell to another row shows here.
std::string WholeBooks(TProStringGrid& g) {
  g.ExpandAll();
  g.UnGroup();
  g.UnHideAllRows();
  QStringList out;
  for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r) {
    if (!IsBook(g, r)) continue;
    QStringList cells;
    for (const char* h : {"书名", "价格", "出版社", "备注"}) cells << g.ReadCellText(ColOf(g, h), r);
    out << cells.join(':');
  }
  out.sort();
  return out.join(',').toStdString();
}

// The shelf as WholeBooks shows it, without the books named in `gone`.
std::string ShelfWithout(std::initializer_list<const char*> gone) {
  QStringList out;
  for (const auto& b : kShelf) {
    if (std::find_if(gone.begin(), gone.end(), [&](const char* t) { return QString(t) == b[0]; }) != gone.end()) continue;
    out << QStringList{b[0], b[1], b[3], b[4]}.join(':');
  }
  out.sort();
  return out.join(',').toStdString();
}

}  // namespace

// goRowSelect, grouped: Left on a group's header closes it from the keyboard, Right opens it; the
// current row stays on a row shown and Delete takes the book the cursor stands on, never a hidden one.
TEST(BookStaysWhole, NodeKeysLeaveDeleteOnTheBookShown) {
  EditingGrid e;
  TProStringGrid& g = e.grid;
  FillShelf(g);
  g.SetGridOptions(g.GridOptions() | grid::goRowSelect);
  g.Navigation.AllowDeleteRow = true;
  g.Group(ColOf(g, "类别"));
  ClickBook(g, "西游记");
  e.Key(Qt::Key_Up);
  e.Key(Qt::Key_Up);
  e.Key(Qt::Key_Up);
  ASSERT_EQ(g.Row(), HeaderOf(g, "小说"));
  e.Key(Qt::Key_Left);
  ASSERT_TRUE(g.IsContractedNode(HeaderOf(g, "小说")));
  e.Key(Qt::Key_Down);
  EXPECT_EQ(g.Selection().top(), g.Row());
  ASSERT_TRUE(IsBook(g, g.Row()) || g.IsNodeRow(g.Row()) || g.IsSummaryRow(g.Row()));
  const QString current = IsBook(g, g.Row()) ? TitleAt(g, g.Row()) : QString();
  e.Key(Qt::Key_Delete);
  if (!current.isEmpty()) EXPECT_EQ(RowOf(g, current), -1) << S(current);
  g.ExpandAll();
  for (const char* t : {"红楼梦", "西游记", "水浒传"}) EXPECT_GE(RowOf(g, t), 0) << t;
}

// Grouped on 类别 and sub-grouped on 出版社, 西游记 (小说, 中华) current: closing 小说 or its 中华
// sub-group leaves the current row and the selection together on a row shown, and Delete removes no
// hidden book.
TEST(BookStaysWhole, AClosedGroupAboveASubGroupLeavesNoHiddenBookCurrent) {
  for (const bool sub : {false, true}) {
    SCOPED_TRACE(sub ? "the 中华 sub-group closed" : "小说 closed");
    EditingGrid e;
    TProStringGrid& g = e.grid;
    FillShelf(g);
    g.SetGridOptions(g.GridOptions() | grid::goRowSelect);
    g.Navigation.AllowDeleteRow = true;
    g.Group(ColOf(g, "类别"));
    g.SubGroup(ColOf(g, "出版社"));
    ClickBook(g, "西游记");
    ASSERT_EQ(S(TitleAt(g, g.Row())), "西游记");
    int node = HeaderOf(g, "小说");
    if (sub) {
      for (int r = RowOf(g, "西游记"); r >= g.FixedRows(); --r) {
        if (g.IsNodeRow(r)) { node = r; break; }
      }
    }
    g.ContractNode(node);
    ASSERT_EQ(RowOf(g, "西游记"), -1);
    EXPECT_LT(g.Row(), g.DataRowEnd());
    EXPECT_EQ(g.Selection().top(), g.Row());
    EXPECT_EQ(g.Selection().bottom(), g.Row());
    const QString current = IsBook(g, g.Row()) ? TitleAt(g, g.Row()) : QString();
    e.Key(Qt::Key_Delete);
    const std::string whole = WholeBooks(g);
    if (current.isEmpty()) EXPECT_EQ(whole, ShelfWithout({}));
    else EXPECT_EQ(whole, ShelfWithout({current.toUtf8().constData()}));
  }
}

// Grouped, DisjunctRowSelect: 聊斋 and 搜神记 picked, 聊斋's row header dragged onto [史书]: no book
// is lost or broken, each stands under a group whose 类别 it has once ungrouped, and the picks stay
// on 聊斋 and 搜神记.
TEST(BookStaysWhole, PickedRowsDraggedOntoAGroupHeaderStayWhole) {
  EditingGrid e;
  TProStringGrid& g = e.grid;
  FillShelf(g);
  g.MouseActions.DisjunctRowSelect = true;
  g.SetGridOptions(g.GridOptions() | goRowMoving);
  g.Group(ColOf(g, "类别"));
  ClickBook(g, "聊斋", Qt::ControlModifier);
  ClickBook(g, "搜神记", Qt::ControlModifier);
  ASSERT_EQ(PickedTitles(g), "聊斋,搜神记");
  DragRowHeader(g, RowOf(g, "聊斋"), HeaderOf(g, "史书"));
  std::map<QString, QString> under;
  for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r) {
    if (IsBook(g, r)) under[TitleAt(g, r)] = GroupOf(g, r);
  }
  EXPECT_EQ(under.size(), 8u);
  const std::string picked = PickedTitles(g);
  EXPECT_TRUE(picked == "聊斋,搜神记" || picked == "搜神记,聊斋" || picked.empty()) << picked;
  g.UnGroup();
  for (const auto& [title, group] : under)
    EXPECT_EQ(S(g.ReadCellText(ColOf(g, "类别"), RowOf(g, title))), S(group)) << S(title);
  EXPECT_EQ(WholeBooks(g), ShelfWithout({}));
}

// Grouped with summaries: 红楼梦's row header dropped on the last group's summary row: the book
// lands in a group (or stays), and ungrouped every book is whole with the 类别 of its group.
TEST(BookStaysWhole, ARowDroppedOnTheLastSummaryStaysWhole) {
  EditingGrid e;
  TProStringGrid& g = e.grid;
  FillShelf(g);
  g.Grouping.Summary = true;
  g.SetGridOptions(g.GridOptions() | goRowMoving);
  g.Group(ColOf(g, "类别"));
  int summary = -1;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r)
    if (g.IsSummaryRow(r)) summary = r;
  ASSERT_GT(summary, 0);
  DragRowHeader(g, RowOf(g, "红楼梦"), summary);
  ASSERT_GE(RowOf(g, "红楼梦"), 0);
  const QString group = GroupOf(g, RowOf(g, "红楼梦"));
  EXPECT_FALSE(group.isEmpty());
  for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r)
    if (g.IsSummaryRow(r)) EXPECT_FALSE(g.IsSummaryRow(r + 1) && r + 1 < g.DataRowEnd() && IsBook(g, r + 1) && GroupOf(g, r + 1) == GroupOf(g, r)) << r;
  g.UnGroup();
  EXPECT_EQ(S(g.ReadCellText(ColOf(g, "类别"), RowOf(g, "红楼梦"))), S(group));
  EXPECT_EQ(WholeBooks(g), ShelfWithout({}));
}

// Grouped, a move of 聊斋 onto [史书] by its row header undone: ungrouped, every book is whole and
// 聊斋 is 志怪 again (or the move never entered the log and 聊斋 is 史书).
TEST(BookStaysWhole, AnUndoneGroupedMoveLeavesEveryBookWhole) {
  EditingGrid e;
  TProStringGrid& g = e.grid;
  TProGridUndoRedo log;
  g.SetUndoRedo(&log);
  FillShelf(g);
  g.SetGridOptions(g.GridOptions() | goRowMoving);
  g.Group(ColOf(g, "类别"));
  DragRowHeader(g, RowOf(g, "聊斋"), HeaderOf(g, "史书"));
  ASSERT_EQ(S(GroupOf(g, RowOf(g, "聊斋"))), "史书");
  const bool logged = log.CanUndo();
  if (logged) log.Undo();
  for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r)
    if (IsBook(g, r)) EXPECT_FALSE(GroupOf(g, r).isEmpty()) << S(TitleAt(g, r));
  g.UnGroup();
  const int liaozhai = RowOf(g, "聊斋");
  ASSERT_GE(liaozhai, 0);
  EXPECT_EQ(S(g.ReadCellText(ColOf(g, "类别"), liaozhai)), logged ? "志怪" : "史书");
  EXPECT_EQ(WholeBooks(g), ShelfWithout({}));
}

// HideRow(史记), Group, UnGroup, UnHideAllRows: 史记 comes back whole with 史书, and no book is lost
// or doubled. (Grouping and ungrouping show the rows the program hid, as the walk's model has it.)
TEST(BookStaysWhole, AHiddenBookComesBackWholeThroughGroupAndUngroup) {
  EditingGrid e;
  TProStringGrid& g = e.grid;
  FillShelf(g);
  g.HideRow(g.RealRowIndex(RowOf(g, "史记")));
  g.Group(ColOf(g, "类别"));
  g.UnGroup();
  g.UnHideAllRows();
  ASSERT_GE(RowOf(g, "史记"), 0);
  EXPECT_EQ(S(g.ReadCellText(ColOf(g, "类别"), RowOf(g, "史记"))), "史书");
  EXPECT_EQ(Column(g, "类别").size(), std::string("小说|小说|小说|史书|史书|志怪|志怪|志怪").size());
  EXPECT_EQ(WholeBooks(g), ShelfWithout({}));
}

// Grouped, filtered to 价格<35, every group closed, the filter off: every book is shown again, each
// under its own group, a group closed again hides its own books alone, and every book is whole.
TEST(BookStaysWhole, AFilterOffAfterContractAllShowsEveryBookInItsGroup) {
  EditingGrid e;
  TProStringGrid& g = e.grid;
  FillShelf(g);
  g.Group(ColOf(g, "类别"));
  TFilterData f;
  f.Column = ColOf(g, "价格");
  f.Condition = "<35";
  g.Filter = {f};
  g.SetFilterActive(true);
  ASSERT_EQ(Sorted(Titles(g).c_str()), Sorted("史记,聊斋,搜神记"));
  g.ContractAll();
  g.SetFilterActive(false);
  EXPECT_EQ(Sorted(Titles(g).c_str()), Sorted("红楼梦,西游记,水浒传,三国志,史记,聊斋,搜神记,镜花缘"));
  for (const auto& b : kShelf) {
    ASSERT_GE(RowOf(g, b[0]), 0) << b[0];
    EXPECT_EQ(S(GroupOf(g, RowOf(g, b[0]))), b[2]) << b[0];
  }
  g.ContractNode(HeaderOf(g, "小说"));
  EXPECT_EQ(Sorted(Titles(g).c_str()), Sorted("三国志,史记,聊斋,搜神记,镜花缘"));
  EXPECT_EQ(WholeBooks(g), ShelfWithout({}));
}

// DisjunctColSelect, 出版社 picked, then 价格's header dragged past it: the pick stays on 出版社 and
// ClearSelection blanks 出版社 alone.
TEST(BookStaysWhole, APickedColumnFollowsAHeaderDrag) {
  for (const bool before : {false, true}) {
    SCOPED_TRACE(before ? "出版社 dragged before 价格" : "价格 dragged past 出版社");
    EditingGrid e;
    TProStringGrid& g = e.grid;
    FillShelf(g);
    g.MouseActions.DisjunctColSelect = true;
    g.SetGridOptions(g.GridOptions() | grid::goColMoving);
    Click(g, ColOf(g, "出版社"), 2);
    ASSERT_TRUE(g.ColDisjunctSelected(ColOf(g, "出版社")));
    if (before) DragHeading(g, ColOf(g, "出版社"), ColOf(g, "价格"));
    else DragHeading(g, ColOf(g, "价格"), ColOf(g, "备注"));
    ASSERT_NE(ColOf(g, "出版社"), 4);
    for (int c = 1; c < g.ColCount(); ++c)
      EXPECT_EQ(g.ColDisjunctSelected(c), c == ColOf(g, "出版社")) << "column " << c;
    const std::string notes = Column(g, "备注"), prices = Column(g, "价格");
    g.ClearSelection();
    EXPECT_EQ(Column(g, "备注"), notes);
    EXPECT_EQ(Column(g, "价格"), prices);
  }
}

// A label in each 出版社 cell stays on its cell after 出版社's header is dragged to the front and
// after 价格's is dragged past it.
TEST(BookStaysWhole, ControlsInCellsFollowAHeaderDrag) {
  for (const bool own : {true, false}) {
    SCOPED_TRACE(own ? "出版社 dragged" : "价格 dragged");
    EditingGrid e;
    TProStringGrid& g = e.grid;
    FillShelf(g);
    g.SetGridOptions(g.GridOptions() | grid::goColMoving);
    std::vector<std::unique_ptr<QLabel>> labels;
    const int publisher = ColOf(g, "出版社");
    for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
      labels.push_back(std::make_unique<QLabel>(g.ReadCellText(publisher, r), g.viewport()));
      g.CellControls.push_back({publisher, r, labels.back().get()});
    }
    g.UpdateCellControls();
    if (own) DragHeading(g, publisher, 1);
    else DragHeading(g, ColOf(g, "价格"), ColOf(g, "备注"));
    ASSERT_NE(ColOf(g, "出版社"), publisher);
    g.UpdateCellControls();
    const int col = ColOf(g, "出版社");
    for (size_t i = 0; i < labels.size(); ++i) {
      const int r = g.FixedRows() + static_cast<int>(i);
      EXPECT_TRUE(labels[i]->isVisible()) << "row " << r;
      EXPECT_TRUE(g.UnclippedCellRect(col, r).contains(labels[i]->geometry().center())) << "row " << r;
      EXPECT_EQ(S(labels[i]->text()), S(g.ReadCellText(col, r))) << "row " << r;
    }
  }
}

// DisjunctRowSelect, grouped: 西游记 and 聊斋 picked, 志怪 closed, RemoveSelectedRows: the picked
// book shown goes, 聊斋 (hidden in its closed group) stays, still picked, and every other book is
// whole.
TEST(BookStaysWhole, RemovingPicksWithAClosedGroupTakesOnlyPickedBooks) {
  EditingGrid e;
  TProStringGrid& g = e.grid;
  FillShelf(g);
  g.MouseActions.DisjunctRowSelect = true;
  g.Group(ColOf(g, "类别"));
  ClickBook(g, "西游记", Qt::ControlModifier);
  ClickBook(g, "聊斋", Qt::ControlModifier);
  ASSERT_EQ(PickedTitles(g), "西游记,聊斋");
  g.ContractNode(HeaderOf(g, "志怪"));
  g.RemoveSelectedRows();
  g.ExpandAll();
  EXPECT_EQ(PickedTitles(g), "聊斋");
  EXPECT_EQ(WholeBooks(g), ShelfWithout({"西游记"}));
}

// Sorted on 价格, then grouped and ungrouped: RestoreUnsortedOrder puts the books back in their first
// order, whole: the rows rebuilt by Group and UnGroup keep their places in that order.
TEST(BookStaysWhole, RestoreUnsortedOrderAfterGroupAndUngroup) {
  EditingGrid e;
  TProStringGrid& g = e.grid;
  FillShelf(g);
  g.SortByColumn(ColOf(g, "价格"), true);
  g.Group(ColOf(g, "类别"));
  g.UnGroup();
  g.RestoreUnsortedOrder();
  EXPECT_EQ(Titles(g), "红楼梦,西游记,水浒传,三国志,史记,聊斋,搜神记,镜花缘");
  EXPECT_EQ(Column(g, "价格"), "45|38|52|60|19|26|33|71");
  EXPECT_EQ(Column(g, "类别"), "小说|小说|小说|史书|史书|志怪|志怪|志怪");
}

// Grouped, AllowInsertRow and AllowDeleteRow: Insert on 搜神记 adds an empty row in 志怪, Ctrl+Delete
// on 三国志 takes 三国志 alone; every other book stays whole.
TEST(BookStaysWhole, InsertAndCtrlDeleteKeysOnAGroupedShelf) {
  EditingGrid e;
  TProStringGrid& g = e.grid;
  FillShelf(g);
  g.SetGridOptions(g.GridOptions() | grid::goRowSelect);
  g.Navigation.AllowInsertRow = true;
  g.Navigation.AllowDeleteRow = true;
  g.Group(ColOf(g, "类别"));
  ClickBook(g, "搜神记");
  e.Key(Qt::Key_Insert);
  const int added = g.Row();
  EXPECT_TRUE(IsBook(g, added));
  EXPECT_EQ(S(TitleAt(g, added)), "");
  EXPECT_EQ(S(GroupOf(g, added)), "志怪");
  ClickBook(g, "三国志");
  e.Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(RowOf(g, "三国志"), -1);
  EXPECT_EQ(WholeBooks(g), ":::," + ShelfWithout({"三国志"}));
}

// DisjunctRowSelect: a click on the last book and a Shift+click on an earlier one pick the books
// between; a row hidden or a group closed inside that range leaves its anchor on the last book,
// so the next Shift+click picks from there, not from the range's top.
TEST(BookStaysWhole, AShiftClickAfterRowsHideInsideTheRangeRunsFromItsAnchorBook) {
  struct Road {
    const char* name;
    bool grouped;
    const char *anchor, *top;
    std::function<void(TProStringGrid&)> change;
    const char *target, *picked;
  };
  const Road roads[] = {
      {"HideRow(史记)", false, "镜花缘", "西游记", [](TProStringGrid& g) { g.HideRow(g.RealRowIndex(RowOf(g, "史记"))); },
       "搜神记", "搜神记,镜花缘"},
      // Grouped: 三国志,史记 | 水浒传,红楼梦,西游记 | 聊斋,镜花缘,搜神记.
      {"小说 closed under ExpandOne", true, "搜神记", "史记", [](TProStringGrid& g) { g.ContractNode(HeaderOf(g, "小说")); },
       "镜花缘", "镜花缘,搜神记"},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    EditingGrid e;
    TProStringGrid& g = e.grid;
    FillShelf(g);
    g.MouseActions.DisjunctRowSelect = true;
    g.SetGridOptions(g.GridOptions() | grid::goRangeSelect);
    if (road.grouped) g.Group(ColOf(g, "类别"));
    g.CellNode.ExpandOne = true;
    ClickBook(g, road.anchor);
    ClickBook(g, road.top, Qt::ShiftModifier);
    const std::string shown = Titles(g);
    ASSERT_EQ(PickedTitles(g), shown.substr(shown.find(road.top)));
    road.change(g);
    ClickBook(g, road.target, Qt::ShiftModifier);
    EXPECT_EQ(PickedTitles(g), road.picked);
  }
}
