// Roads beside the tested ones, taken as a librarian and as a program would: a cut, a paste, a
// smart fill and a drag moved out of a grouped grid leave the groups' titles alone, a find of a
// book that stays hidden opens no other group and moves to no other book, a sub-grouped cell typed
// and undone gives the book its own value back, a filter on a sub-grouped column tests the books'
// values, the footer totals after undo and cut, an undone check box click keeps the cell's text,
// an edit of the grouped column stays undoable, RestoreUnsortedOrder keeps every book in its
// group, a loaded file brings back no hidden book of the last one, an appended file lands whole,
// an open edit or cell control stays on its book, and the footer's preview follows its column.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>

#include "stringgrid/ProGrid.h"
#include "stringgrid/arrange/ProGridFooter.h"
#include "stringgrid/support/Shelf.h"

using namespace stringgrid;
using namespace stringgrid_test;

namespace {

// The titles of the books shown, in the order of their titles.
std::string SortedTitles(const TProStringGrid& g) {
  QStringList out;
  for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r) {
    if (IsBook(g, r)) out << TitleAt(g, r);
  }
  out.sort();
  return out.join(',').toStdString();
}

// The values of a column over the books shown, in their order.
std::string Values(const TProStringGrid& g, const QString& heading) {
  QStringList out;
  for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r) {
    if (IsBook(g, r)) out << g.ReadCellText(ColOf(g, heading), r);
  }
  out.sort();
  return out.join(',').toStdString();
}

// A file of the given text in `dir`, in UTF-8.
QString WriteFile(const QTemporaryDir& dir, const char* name, const QString& text) {
  const QString path = dir.filePath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text.toUtf8());
  return path;
}

}  // namespace

// Grouped on 类别 (the headers hold their titles in the 书名 column): 书名 picked as a column and cut
// by either key, or the 书名 and 价格 cells of 三国志 down to 红楼梦 (across the [小说] header) cut
// with or without the cell format: the books' cells go, the headers keep their titles and, ungrouped,
// every book (known by its 备注) has its own 类别.
TEST(GridRecordsReview, ACutKeepsTheGroupTitles) {
  const struct Case {
    const char* name;
    std::function<void(TProStringGrid&, EditingGrid&)> cut;
  } cases[] = {
      {"column picked, Ctrl+X", [](TProStringGrid& g, EditingGrid& e) {
         g.MouseActions.DisjunctColSelect = true;
         Click(g, ColOf(g, "书名"), RowOf(g, "红楼梦"));
         ASSERT_TRUE(g.ColDisjunctSelected(ColOf(g, "书名")));
         e.Key(Qt::Key_X, Qt::ControlModifier);
       }},
      {"column picked, Shift+Delete", [](TProStringGrid& g, EditingGrid& e) {
         g.MouseActions.DisjunctColSelect = true;
         Click(g, ColOf(g, "书名"), RowOf(g, "红楼梦"));
         e.Key(Qt::Key_Delete, Qt::ShiftModifier);
       }},
      {"range, Ctrl+X", [](TProStringGrid& g, EditingGrid& e) {
         g.SetSelection(QRect(QPoint(1, RowOf(g, "三国志")), QPoint(2, RowOf(g, "红楼梦"))));
         e.Key(Qt::Key_X, Qt::ControlModifier);
       }},
      {"range with the cell format, Ctrl+X", [](TProStringGrid& g, EditingGrid& e) {
         g.Navigation.AllowFmtClipboard = true;
         g.SetSelection(QRect(QPoint(1, RowOf(g, "三国志")), QPoint(2, RowOf(g, "红楼梦"))));
         e.Key(Qt::Key_X, Qt::ControlModifier);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfGrid s(true);
    auto& [e, g, log] = s;
    g.Group(ColOf(g, "类别"));
    c.cut(g, e);
    EXPECT_EQ(Headers(g), "史书,小说,志怪");
    g.UnGroup();
    for (const auto& b : kShelf) {
      int row = -1;
      for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r)
        if (g.ReadCellText(ColOf(g, "备注"), r) == b[4]) row = r;
      ASSERT_GE(row, 0) << b[0];
      EXPECT_EQ(S(g.ReadCellText(ColOf(g, "类别"), row)), b[2]) << b[0];
    }
  }
}

// Grouped on 类别: the rows of 三国志 and 史记 copied and pasted from the last book of 小说, or from
// the [志怪] header, as text or in the cell format: the lines go to books' rows, and every group
// keeps its title and its books their 类别.
TEST(GridRecordsReview, PastedRowsPassOverTheGroupHeaders) {
  const struct Case {
    const char* name;
    bool format;
    std::function<int(const TProStringGrid&)> at;
  } cases[] = {
      {"text, from the last book of 小说", false, [](const TProStringGrid& g) { return HeaderOf(g, "志怪") - 1; }},
      {"text, from the [志怪] header", false, [](const TProStringGrid& g) { return HeaderOf(g, "志怪"); }},
      {"cell format, from the last book of 小说", true, [](const TProStringGrid& g) { return HeaderOf(g, "志怪") - 1; }},
      {"cell format, from the [志怪] header", true, [](const TProStringGrid& g) { return HeaderOf(g, "志怪"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfGrid s(true);
    auto& [e, g, log] = s;
    g.Navigation.AllowFmtClipboard = c.format;
    g.Group(ColOf(g, "类别"));
    g.SetSelection(QRect(QPoint(1, RowOf(g, "三国志")), QPoint(4, RowOf(g, "史记"))));
    e.Key(Qt::Key_C, Qt::ControlModifier);
    const int at = c.at(g);
    g.FocusCell(1, at);
    e.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Headers(g), "史书,小说,志怪");
    EXPECT_EQ(S(TitleAt(g, g.IsNodeRow(at) ? at + 1 : at)), "三国志");
    g.UnGroup();
    EXPECT_EQ(Values(g, "类别"), "史书,史书,小说,小说,小说,志怪,志怪,志怪");
  }
}

// Grouped on 类别, AllowSmartClipboard: 史记's price copied and pasted over the 书名 cells of 三国志
// down to 红楼梦 (across the [小说] header) fills the books' cells alone; the header keeps its title
// and 西游记, not in the range, stays in 小说.
TEST(GridRecordsReview, ASmartFillPassesOverTheGroupHeaders) {
  ShelfGrid s(false);
  auto& [e, g, log] = s;
  g.SetGridOptions(g.GridOptions() | grid::goEditing | grid::goRangeSelect);
  g.Navigation.AllowSmartClipboard = true;
  g.Group(ColOf(g, "类别"));
  g.FocusCell(ColOf(g, "价格"), RowOf(g, "史记"));
  e.Key(Qt::Key_C, Qt::ControlModifier);
  g.SetSelection(QRect(QPoint(1, RowOf(g, "三国志")), QPoint(1, RowOf(g, "红楼梦"))));
  e.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Headers(g), "史书,小说,志怪");
  EXPECT_EQ(Values(g, "书名"), "19,19,19,19,搜神记,聊斋,西游记,镜花缘");
  g.UnGroup();
  EXPECT_EQ(S(g.ReadCellText(ColOf(g, "类别"), RowOf(g, "西游记"))), "小说");
  EXPECT_EQ(Values(g, "类别"), "史书,史书,小说,小说,小说,志怪,志怪,志怪");
}

// Grouped on 类别: the 书名 and 价格 cells of 三国志 down to 红楼梦 (across the [小说] header)
// dragged with the mouse into another grid and moved there: the cells dragged are emptied, or with
// whole rows the books dragged removed; the headers stay with their titles and 西游记, not dragged,
// stays in 小说. (Its own suite: a drag between windows is not a key test for X.)
TEST(GridRecordsReviewDrag, AMoveAcrossAGroupHeaderLeavesTheGroupsAlone) {
  for (const bool wholeRows : {false, true}) {
    SCOPED_TRACE(wholeRows ? "whole rows removed" : "cells emptied");
    ShelfGrid s(false);
    auto& [e, g, log] = s;
    g.resize(420, 300);
    g.DragDropSettings.OleDropSource = true;
    if (wholeRows) {
      g.DragDropSettings.OleRemoveRows = true;
      g.DragDropSettings.OleEntireRows = true;
      g.SetGridOptions(g.GridOptions() | grid::goRowSelect);
    }
    TProStringGrid target;
    target.SetOleDropTarget(true);
    target.SetGridOptions(target.GridOptions() | grid::goEditing);
    target.SetColCount(8);
    target.SetRowCount(20);
    target.resize(420, 300);
    target.move(500, 0);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    g.Group(ColOf(g, "类别"));
    g.FocusCell(1, RowOf(g, "三国志"));
    g.SetSelection(QRect(QPoint(1, RowOf(g, "三国志")), QPoint(2, RowOf(g, "红楼梦"))));
    const QPoint at = target.CellRect(2, 3).center();
    QTimer::singleShot(0, [&] {
      QTest::mouseMove(target.viewport(), at + QPoint(-2, 0));
      QTest::mouseMove(target.viewport(), at);
      QTest::mouseRelease(target.viewport(), Qt::LeftButton, {}, at);
    });
    const QPoint from = g.CellRect(1, RowOf(g, "三国志")).center();
    QTest::mousePress(g.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(g.viewport(), from + QPoint(12, 3));
    EXPECT_EQ(Headers(g), "史书,小说,志怪");
    g.UnGroup();
    EXPECT_EQ(S(g.ReadCellText(ColOf(g, "类别"), RowOf(g, "西游记"))), "小说");
    EXPECT_EQ(Values(g, "类别"), wholeRows ? "小说,志怪,志怪,志怪" : "史书,史书,小说,小说,小说,志怪,志怪,志怪");
  }
}

// Grouped on 类别 with [史书] closed by the user: a find of 聊斋 with FindHiddenRows and
// FindGotoCell opens 聊斋's own closed group and makes it current; a 聊斋 hidden by the program or
// the filter is found, but [史书] stays closed and no other book becomes current.
TEST(GridRecordsReview, AFindOpensOnlyTheGroupOfTheBookFound) {
  const struct Case {
    const char* name;
    std::function<void(TProStringGrid&)> hide;
    bool shows;
  } cases[] = {
      {"in its closed group", [](TProStringGrid& g) { g.ContractNode(HeaderOf(g, "志怪")); }, true},
      {"hidden by the program", [](TProStringGrid& g) { g.HideRow(g.RealRowIndex(RowOf(g, "聊斋"))); }, false},
      {"left out by the filter", [](TProStringGrid& g) { FilterOn(g, "价格", ">30"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfGrid s(false);
    auto& [e, g, log] = s;
    g.Group(ColOf(g, "类别"));
    g.ContractNode(HeaderOf(g, "史书"));
    c.hide(g);
    Click(g, ColOf(g, "书名"), RowOf(g, "红楼梦"));
    const QPoint found = g.FindFirst("聊斋", FindHiddenRows | FindGotoCell);
    EXPECT_EQ(found.x(), ColOf(g, "书名"));
    EXPECT_TRUE(g.IsContractedNode(HeaderOf(g, "史书")));
    EXPECT_EQ(S(TitleAt(g, g.Row())), c.shows ? "聊斋" : "红楼梦");
  }
}

// Grouped on 类别 and sub-grouped on 出版社 (its cells emptied under the sub-headers): 商务 typed,
// or 甲 pasted, into 西游记's 出版社 and undone, before or after the sub-grouping is taken off, gives
// 西游记 its 中华 back; every book stays whole.
TEST(GridRecordsReview, AnUndoneSubGroupedCellGivesTheBookItsValue) {
  const auto type = [](TProStringGrid&, EditingGrid& e) {
    e.Type("商务");
    e.Key(Qt::Key_Return);
  };
  const auto paste = [](TProStringGrid&, EditingGrid& e) { e.Key(Qt::Key_V, Qt::ControlModifier); };
  const auto undoFirst = [](TProStringGrid& g, TProGridUndoRedo& log) {
    log.Undo();
    g.RemoveSubGroup(ColOf(g, "出版社"));
  };
  const auto removeFirst = [](TProStringGrid& g, TProGridUndoRedo& log) {
    g.RemoveSubGroup(ColOf(g, "出版社"));
    log.Undo();
  };
  const auto ungroupFirst = [](TProStringGrid& g, TProGridUndoRedo& log) {
    g.UnGroup();
    log.Undo();
  };
  const struct Case {
    const char* name;
    std::function<void(TProStringGrid&, EditingGrid&)> change;
    std::function<void(TProStringGrid&, TProGridUndoRedo&)> after;
  } cases[] = {
      {"typed; undo, RemoveSubGroup", type, undoFirst},
      {"typed; RemoveSubGroup, undo", type, removeFirst},
      {"typed; UnGroup, undo", type, ungroupFirst},
      {"pasted; RemoveSubGroup, undo", paste, removeFirst},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfGrid s(true);
    auto& [e, g, log] = s;
    g.Group(ColOf(g, "类别"));
    g.FocusCell(ColOf(g, "备注"), RowOf(g, "红楼梦"));
    e.Key(Qt::Key_C, Qt::ControlModifier);
    g.SubGroup(ColOf(g, "出版社"));
    ASSERT_EQ(S(g.ReadCellText(ColOf(g, "出版社"), RowOf(g, "西游记"))), "");
    g.FocusCell(ColOf(g, "出版社"), RowOf(g, "西游记"));
    c.change(g, e);
    ASSERT_NE(S(g.ReadCellText(ColOf(g, "出版社"), RowOf(g, "西游记"))), "");
    c.after(g, log);
    EXPECT_EQ(EveryBookWhole(g), Shelf());
  }
}

// Grouped on 类别, sub-grouped on 出版社, filtered to 出版社 人民 (before or after the sub-grouping):
// the books of 人民 are shown, and all of them again once the sub-grouping is off.
TEST(GridRecordsReview, AFilterOnASubGroupedColumnTestsTheBooksValues) {
  for (const bool filterFirst : {true, false}) {
    SCOPED_TRACE(filterFirst ? "filtered, then sub-grouped" : "sub-grouped, then filtered");
    ShelfGrid s(false);
    auto& [e, g, log] = s;
    g.Group(ColOf(g, "类别"));
    if (filterFirst) FilterOn(g, "出版社", "人民");
    g.SubGroup(ColOf(g, "出版社"));
    if (!filterFirst) FilterOn(g, "出版社", "人民");
    EXPECT_EQ(SortedTitles(g), Sorted("红楼梦,水浒传,聊斋,镜花缘"));
    g.RemoveSubGroup(ColOf(g, "出版社"));
    EXPECT_EQ(SortedTitles(g), Sorted("红楼梦,水浒传,聊斋,镜花缘"));
    EXPECT_EQ(EveryBookWhole(g), Shelf());
  }
}

// The floating footer over 价格 (344.00) totals the prices shown after 100 typed over 红楼梦's 45 is
// undone or redone, grouped or not, and after 红楼梦's price is cut.
TEST(GridRecordsReview, TheFooterTotalsAfterUndoAndCut) {
  const struct Case {
    const char* name;
    bool grouped, typed;
    std::function<void(TProStringGrid&, EditingGrid&, TProGridUndoRedo&)> road;
    double total;
  } cases[] = {
      {"typed, undone", false, true, [](TProStringGrid&, EditingGrid&, TProGridUndoRedo& log) { log.Undo(); }, 344},
      {"typed, undone, redone", false, true, [](TProStringGrid&, EditingGrid&, TProGridUndoRedo& log) {
         log.Undo();
         log.Redo();
       }, 399},
      {"grouped, typed, undone", true, true, [](TProStringGrid&, EditingGrid&, TProGridUndoRedo& log) { log.Undo(); }, 344},
      {"cut by Ctrl+X", false, false, [](TProStringGrid& g, EditingGrid& e, TProGridUndoRedo&) {
         g.FocusCell(ColOf(g, "价格"), RowOf(g, "红楼梦"));
         e.Key(Qt::Key_X, Qt::ControlModifier);
       }, 299},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfGrid s(true, true);
    auto& [e, g, log] = s;
    if (c.grouped) g.Group(ColOf(g, "类别"));
    const auto footer = [&] { return S(g.ReadCellText(ColOf(g, "价格"), g.RowCount() - 1)); };
    if (c.typed) {
      g.FocusCell(ColOf(g, "价格"), RowOf(g, "红楼梦"));
      e.Type("100");
      e.Key(Qt::Key_Return);
      ASSERT_EQ(footer(), S(g.FormatFloat(399)));
    }
    c.road(g, e, log);
    EXPECT_EQ(footer(), S(g.FormatFloat(c.total)));
  }
}

// A check box in each 备注 cell (beside the note's text): 聊斋's box clicked, then the click undone
// (or undone and redone), plain, grouped, or after 聊斋 was left out by the filter: the box takes
// its state back and 聊斋 keeps its note 己.
TEST(GridRecordsReview, AnUndoneCheckBoxClickKeepsTheCellsText) {
  const struct Case {
    const char* name;
    bool grouped;
    std::function<void(TProStringGrid&, TProGridUndoRedo&)> after;
    bool checked;
  } cases[] = {
      {"undone", false, [](TProStringGrid&, TProGridUndoRedo& log) { log.Undo(); }, false},
      {"grouped, undone", true, [](TProStringGrid&, TProGridUndoRedo& log) { log.Undo(); }, false},
      {"grouped, undone, redone", true, [](TProStringGrid&, TProGridUndoRedo& log) {
         log.Undo();
         log.Redo();
       }, true},
      {"left out by the filter, undone", false, [](TProStringGrid& g, TProGridUndoRedo& log) {
         FilterOn(g, "价格", ">30");
         ASSERT_EQ(RowOf(g, "聊斋"), -1);
         log.Undo();
         g.SetFilterActive(false);
       }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShelfGrid s(true);
    auto& [e, g, log] = s;
    for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r) g.AddCheckBox(ColOf(g, "备注"), r, false);
    if (c.grouped) g.Group(ColOf(g, "类别"));
    Click(g, ColOf(g, "备注"), RowOf(g, "聊斋"));
    bool state = false;
    ASSERT_TRUE(g.GetCheckBoxState(ColOf(g, "备注"), RowOf(g, "聊斋"), state));
    ASSERT_TRUE(state);
    c.after(g, log);
    ASSERT_TRUE(g.GetCheckBoxState(ColOf(g, "备注"), RowOf(g, "聊斋"), state));
    EXPECT_EQ(state, c.checked);
    EXPECT_EQ(EveryBookWhole(g), Shelf());
  }
}

// 史书 typed over 红楼梦's 类别, then grouped on 类别 (and more) and ungrouped: the typing undone
// gives 红楼梦 its 小说 back.
TEST(GridRecordsReview, AnEditOfTheGroupedColumnIsUndoneAfterUngrouping) {
  const struct Road {
    const char* name;
    std::function<void(TProStringGrid&)> grouped;
  } roads[] = {
      {"Group, UnGroup", [](TProStringGrid&) {}},
      {"Group, SubGroup(价格), UnGroup", [](TProStringGrid& g) { g.SubGroup(ColOf(g, "价格")); }},
      {"Group, filtered, closed, UnGroup", [](TProStringGrid& g) {
         FilterOn(g, "价格", "<50");
         g.ContractAll();
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    ShelfGrid s(true);
    auto& [e, g, log] = s;
    g.FocusCell(ColOf(g, "类别"), RowOf(g, "红楼梦"));
    e.Type("史书");
    e.Key(Qt::Key_Return);
    g.Group(ColOf(g, "类别"));
    road.grouped(g);
    g.UnGroup();
    ASSERT_EQ(S(g.ReadCellText(ColOf(g, "类别"), RowOf(g, "红楼梦"))), "史书");
    log.Undo();
    EXPECT_EQ(EveryBookWhole(g), Shelf());
  }
}

// Grouped on 类别 and sorted on 价格 (in either order, sub-grouped or not): RestoreUnsortedOrder, the
// program's call, brings the first order back inside each group, every book under its own
// category's header; ungrouped, every book is whole.
TEST(GridRecordsReview, RestoreUnsortedOrderKeepsEveryBookInItsGroup) {
  const struct Road {
    const char* name;
    std::function<void(TProStringGrid&)> arrange;
    const char* restored;  // the books shown, top down, after the restore
  } roads[] = {
      {"Group, sorted", [](TProStringGrid& g) {
         g.Group(ColOf(g, "类别"));
         g.SortByColumn(ColOf(g, "价格"), true);
       }, "三国志,史记,红楼梦,西游记,水浒传,聊斋,搜神记,镜花缘"},
      {"sorted, Group", [](TProStringGrid& g) {
         g.SortByColumn(ColOf(g, "价格"), false);
         g.Group(ColOf(g, "类别"));  // the groups in the sort's direction
       }, "聊斋,搜神记,镜花缘,红楼梦,西游记,水浒传,三国志,史记"},
      {"Group, SubGroup(出版社), sorted", [](TProStringGrid& g) {
         g.Group(ColOf(g, "类别"));
         g.SubGroup(ColOf(g, "出版社"));
         g.SortByColumn(ColOf(g, "价格"), false);
       }, nullptr},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    ShelfGrid s(false);
    auto& [e, g, log] = s;
    road.arrange(g);
    g.RestoreUnsortedOrder();
    if (road.restored) {
      EXPECT_EQ(Titles(g), road.restored);
    }
    for (const auto& b : kShelf) {
      const int row = RowOf(g, b[0]);
      ASSERT_GE(row, 0) << b[0];
      int header = row;
      while (header >= g.FixedRows() && !(g.IsNodeRow(header) && g.RowNodeLevel(header) <= 1)) --header;
      ASSERT_GE(header, g.FixedRows()) << b[0];
      EXPECT_EQ(S(g.ReadCellText(1, header)), b[2]) << b[0];
    }
    EXPECT_EQ(EveryBookWhole(g), Shelf());
  }
}

// A file of two books loaded (LoadFromCSV) into the shelf while books are hidden by the program, in a
// closed group, left out by the filter, or grouped: the grid holds the file's two books, with their
// own 类别, and nothing of the shelf comes back when every row is shown again.
TEST(GridRecordsReview, ALoadedFileLeavesNoHiddenBookOfTheLastOne) {
  QTemporaryDir dir;
  const QString file = WriteFile(dir, "books.csv", ",书名,价格,类别,出版社,备注\r\n,论语,10,经部,中华,子\r\n,孟子,12,经部,人民,丑\r\n");
  const struct Road {
    const char* name;
    std::function<void(TProStringGrid&)> before;
  } roads[] = {
      {"HideRow(三国志)", [](TProStringGrid& g) { g.HideRow(g.RealRowIndex(RowOf(g, "三国志"))); }},
      {"grouped, [史书] closed", [](TProStringGrid& g) {
         g.Group(ColOf(g, "类别"));
         g.ContractNode(HeaderOf(g, "史书"));
       }},
      {"filtered to 价格<40", [](TProStringGrid& g) { FilterOn(g, "价格", "<40"); }},
      {"grouped", [](TProStringGrid& g) { g.Group(ColOf(g, "类别")); }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    ShelfGrid s(false);
    auto& [e, g, log] = s;
    road.before(g);
    g.LoadFromCSV(file);
    EXPECT_EQ(Titles(g), "论语,孟子");
    EXPECT_EQ(EveryBookWhole(g), "孟子:12:经部:人民:丑,论语:10:经部:中华:子");
  }
}

// Two books appended from a file (LoadDelimitedText, append) to the shelf grouped with [志怪]
// closed, filtered, or with the floating footer shown and a book hidden: each lands whole in the
// shelf's columns, no empty row comes with them, and the footer stays the last row.
TEST(GridRecordsReview, AnAppendedFileLandsWholeBesideTheShelf) {
  QTemporaryDir dir;
  const QString file = WriteFile(dir, "more.csv", ",论语,10,经部,中华,子\r\n,孟子,12,经部,人民,丑\r\n");
  QStringList books = QString::fromStdString(Shelf()).split(',');
  books << "论语:10:经部:中华:子" << "孟子:12:经部:人民:丑";
  books.sort();
  const std::string shelfAndFile = books.join(',').toStdString();
  const struct Road {
    const char* name;
    bool footer;
    std::function<void(TProStringGrid&)> before;
  } roads[] = {
      {"grouped, [志怪] closed", false, [](TProStringGrid& g) {
         g.Group(ColOf(g, "类别"));
         g.ContractNode(HeaderOf(g, "志怪"));
       }},
      {"filtered to 价格<40", false, [](TProStringGrid& g) { FilterOn(g, "价格", "<40"); }},
      {"footer shown, 史记 hidden", true, [](TProStringGrid& g) { g.HideRow(g.RealRowIndex(RowOf(g, "史记"))); }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    ShelfGrid s(false, road.footer);
    auto& [e, g, log] = s;
    road.before(g);
    g.LoadDelimitedText(file, true);
    if (road.footer) {
      EXPECT_EQ(S(g.ReadCellText(ColOf(g, "价格"), g.RowCount() - 1)), S(g.FormatFloat(347)));
    }
    EXPECT_EQ(EveryBookWhole(g), shelfAndFile);
  }
}

// 99 typed over 聊斋's price, the editor still open, while the program moves rows or columns, or
// hides 聊斋 itself: the 99 goes into 聊斋's price and nowhere else (the operation ends the edit
// first).
TEST(GridRecordsReview, AnOpenEditStaysOnItsBook) {
  const struct Road {
    const char* name;
    std::function<void(TProStringGrid&)> change;
  } roads[] = {
      {"HideRow(红楼梦)", [](TProStringGrid& g) { g.HideRow(g.RealRowIndex(RowOf(g, "红楼梦"))); }},
      {"MoveRow(红楼梦, last)", [](TProStringGrid& g) { g.MoveRow(RowOf(g, "红楼梦"), RowOf(g, "镜花缘")); }},
      {"InsertRows(1)", [](TProStringGrid& g) { g.InsertRows(1, 1); }},
      {"RemoveRows(红楼梦)", [](TProStringGrid& g) { g.RemoveRows(RowOf(g, "红楼梦"), 1); }},
      {"InsertCols(1)", [](TProStringGrid& g) { g.InsertCols(1, 1); }},
      {"MoveColumn(价格, 4)", [](TProStringGrid& g) { g.MoveColumn(ColOf(g, "价格"), 4); }},
      {"HideRow(聊斋)", [](TProStringGrid& g) { g.HideRow(g.RealRowIndex(RowOf(g, "聊斋"))); }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    ShelfGrid s(true);
    auto& [e, g, log] = s;
    g.FocusCell(ColOf(g, "价格"), RowOf(g, "聊斋"));
    e.Type("99");
    ASSERT_TRUE(g.EditingActive());
    road.change(g);
    e.Key(Qt::Key_Return);
    g.UnHideAllRows();
    EXPECT_EQ(S(g.ReadCellText(ColOf(g, "价格"), RowOf(g, "聊斋"))), "99");
    int written = 0;
    for (int c = 0; c < g.ColCount(); ++c)
      for (int r = g.FixedRows(); r < g.RowCount(); ++r) written += g.ReadCellText(c, r) == "99" ? 1 : 0;
    EXPECT_EQ(written, 1);
  }
}

// An EDIT control in each 备注 cell: Enter on 聊斋's 备注 opens its control, X is typed, and while
// it is open the program moves rows: Enter writes X into 聊斋's control and nowhere else; with 聊斋
// itself hidden meanwhile, no cell takes it.
TEST(GridRecordsReview, AnOpenCellControlStaysOnItsBook) {
  const struct Road {
    const char* name;
    std::function<void(TProStringGrid&)> change;
    const char* written;  // the books whose 备注 hold X
  } roads[] = {
      {"HideRow(红楼梦)", [](TProStringGrid& g) { g.HideRow(g.RealRowIndex(RowOf(g, "红楼梦"))); }, "聊斋"},
      {"MoveRow(红楼梦, last)", [](TProStringGrid& g) { g.MoveRow(RowOf(g, "红楼梦"), RowOf(g, "镜花缘")); }, "聊斋"},
      {"SortByColumn(价格)", [](TProStringGrid& g) { g.SortByColumn(ColOf(g, "价格"), true); }, "聊斋"},
      {"HideRow(聊斋)", [](TProStringGrid& g) { g.HideRow(g.RealRowIndex(RowOf(g, "聊斋"))); }, ""},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    ShelfGrid s(true);
    auto& [e, g, log] = s;
    const int notes = ColOf(g, "备注");
    for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r)
      g.WriteCellText(notes, r, g.ReadCellText(notes, r) + R"(<CONTROL TYPE="EDIT" ID="e" VALUE="v" WIDTH="60">)");
    g.FocusCell(notes, RowOf(g, "聊斋"));
    e.Key(Qt::Key_Return);
    ASSERT_NE(QApplication::focusWidget(), &g);
    e.Type("X");
    road.change(g);
    e.Key(Qt::Key_Return);
    g.UnHideAllRows();
    QStringList written;
    for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r)
      if (g.ReadCellText(notes, r).contains('X')) written << TitleAt(g, r);
    EXPECT_EQ(S(written.join(',')), road.written);
  }
}
