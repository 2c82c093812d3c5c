// Roads beside the reviewed ones: a cut undone, a paste past the last book, a smart fill and a
// typed cell with sub-groups, summaries, a filter or hidden rows give every book its own values
// back and leave the group titles alone.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <string>

#include "stringgrid/ProGrid.h"
#include "stringgrid/support/EditingGrid.h"
#include "stringgrid/support/Shelf.h"

using namespace stringgrid;
using namespace stringgrid_test;

namespace {

struct ShelfGrid {
  explicit ShelfGrid(bool footer = false) {
    FillShelf(g, footer);
    g.SetGridOptions(g.GridOptions() | grid::goEditing);
    g.Navigation.AllowClipboardShortCuts = true;
    g.SetUndoRedo(&log);
  }
  EditingGrid e;
  TProStringGrid& g = e.grid;
  TProGridUndoRedo log;
};

std::string Headers(const TProStringGrid& g) {
  QStringList out;
  for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r) {
    if (g.IsNodeRow(r) && g.RowNodeLevel(r) <= 1) out << g.ReadCellText(1, r);
  }
  return out.join(',').toStdString();
}

std::string WholeBooks(TProStringGrid& g) {
  g.ExpandAll();
  g.UnGroup();
  g.SetFilterActive(false);
  g.UnHideAllRows();
  QStringList out;
  for (int r = g.FixedRows(); r < g.DataRowEnd(); ++r) {
    QStringList cells;
    for (const char* h : kHeadings) cells << g.ReadCellText(ColOf(g, h), r);
    out << cells.join(':');
  }
  out.sort();
  return out.join(',').toStdString();
}

std::string Shelf() {
  QStringList out;
  for (const auto& b : kShelf) out << QStringList{b[0], b[1], b[2], b[3], b[4]}.join(':');
  out.sort();
  return out.join(',').toStdString();
}

void FilterOn(TProStringGrid& g, const char* heading, const char* condition) {
  TFilterData f;
  f.Column = ColOf(g, heading);
  f.Condition = condition;
  g.Filter = {f};
  g.SetFilterActive(true);
}

}  // namespace

// 书名 to 出版社 of 三国志 down to 红楼梦 cut by Ctrl+X, then undone (or undone and redone, then
// undone), grouped with summaries, sub-grouped, filtered, with a closed group, or ungrouped with a
// hidden book: every book has all its values back and the groups keep their titles.
TEST(ClipboardUndoReview, ACutUndoneGivesEveryBookItsValues) {
  const struct Road {
    const char* name;
    std::function<void(TProStringGrid&)> arrange;
    bool redo;
  } roads[] = {
      {"grouped", [](TProStringGrid& g) { g.Group(ColOf(g, "类别")); }, false},
      {"grouped, undone, redone, undone", [](TProStringGrid& g) { g.Group(ColOf(g, "类别")); }, true},
      {"grouped with summaries", [](TProStringGrid& g) {
         g.Grouping.Summary = true;
         g.Group(ColOf(g, "类别"));
       }, false},
      {"sub-grouped on 出版社", [](TProStringGrid& g) {
         g.Group(ColOf(g, "类别"));
         g.SubGroup(ColOf(g, "出版社"));
       }, false},
      {"grouped, filtered to 价格>20", [](TProStringGrid& g) {
         g.Group(ColOf(g, "类别"));
         FilterOn(g, "价格", ">20");
       }, false},
      {"ungrouped, 西游记 hidden", [](TProStringGrid& g) { g.HideRow(g.RealRowIndex(RowOf(g, "西游记"))); }, false},
      {"ungrouped, filtered to 价格>40", [](TProStringGrid& g) { FilterOn(g, "价格", ">40"); }, true},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    ShelfGrid s;
    auto& [e, g, log] = s;
    road.arrange(g);
    const std::string headers = Headers(g);
    const int top = std::min(RowOf(g, "三国志"), RowOf(g, "红楼梦"));
    const int bottom = std::max(RowOf(g, "三国志"), RowOf(g, "红楼梦"));
    g.SetSelection(QRect(QPoint(1, top), QPoint(4, bottom)));
    e.Key(Qt::Key_X, Qt::ControlModifier);
    log.Undo();
    if (road.redo) {
      log.Redo();
      log.Undo();
    }
    EXPECT_EQ(Headers(g), headers);
    EXPECT_EQ(WholeBooks(g), Shelf());
  }
}

// 商务 typed into 西游记's 出版社, then the grid rearranged (grouped on 出版社 itself, sub-grouped,
// sorted, filtered with a group closed): an undo moves no book to another group; once ungrouped it
// gives 西游记 its 中华 back (an undo made while 出版社 was grouped waits for that), and a redo
// gives 商务 again.
TEST(ClipboardUndoReview, AnUndoAcrossRegroupingGivesTheBookItsValue) {
  const struct Road {
    const char* name;
    std::function<void(TProStringGrid&)> regroup;
  } roads[] = {
      {"UnGroup, Group(出版社)", [](TProStringGrid& g) {
         g.UnGroup();
         g.Group(ColOf(g, "出版社"));
       }},
      {"UnGroup, Group(出版社), [人民] closed", [](TProStringGrid& g) {
         g.UnGroup();
         g.Group(ColOf(g, "出版社"));
         g.ContractNode(HeaderOf(g, "人民"));
       }},
      {"SubGroup(出版社)", [](TProStringGrid& g) { g.SubGroup(ColOf(g, "出版社")); }},
      {"UnGroup, sorted on 价格", [](TProStringGrid& g) {
         g.UnGroup();
         g.SortByColumn(ColOf(g, "价格"), true);
       }},
      {"filtered to 价格>30, [小说] closed", [](TProStringGrid& g) {
         FilterOn(g, "价格", ">30");
         g.ContractNode(HeaderOf(g, "小说"));
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    ShelfGrid s;
    auto& [e, g, log] = s;
    g.Group(ColOf(g, "类别"));
    g.FocusCell(ColOf(g, "出版社"), RowOf(g, "西游记"));
    e.Type("商务");
    e.Key(Qt::Key_Return);
    road.regroup(g);
    const std::string headers = Headers(g);
    log.Undo();
    EXPECT_EQ(Headers(g), headers);
    g.ExpandAll();
    g.UnGroup();
    if (log.CanUndo()) log.Undo();
    EXPECT_EQ(WholeBooks(g), Shelf());
    log.Redo();
    EXPECT_EQ(S(g.ReadCellText(ColOf(g, "出版社"), RowOf(g, "西游记"))), "商务");
  }
}

// Grouped on 类别 (with summaries, or sub-grouped): the rows of 三国志 and 史记 copied and pasted
// from the last book, 镜花缘, then undone: the headers keep their titles and every book has its
// values back.
TEST(ClipboardUndoReview, APastePastTheLastBookLeavesTheOthersAlone) {
  const struct Road {
    const char* name;
    std::function<void(TProStringGrid&)> arrange;
  } roads[] = {
      {"grouped", [](TProStringGrid& g) { g.Group(ColOf(g, "类别")); }},
      {"grouped with summaries", [](TProStringGrid& g) {
         g.Grouping.Summary = true;
         g.Group(ColOf(g, "类别"));
       }},
      {"sub-grouped", [](TProStringGrid& g) {
         g.Group(ColOf(g, "类别"));
         g.SubGroup(ColOf(g, "出版社"));
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    ShelfGrid s;
    auto& [e, g, log] = s;
    road.arrange(g);
    const std::string headers = Headers(g);
    g.SetSelection(QRect(QPoint(1, RowOf(g, "三国志")), QPoint(2, RowOf(g, "史记"))));
    e.Key(Qt::Key_C, Qt::ControlModifier);
    g.FocusCell(1, RowOf(g, "镜花缘"));
    e.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Headers(g), headers);
    log.Undo();
    EXPECT_EQ(WholeBooks(g), Shelf());
  }
}
