// Undo and redo of typed edits after the rows and columns moved: the change goes back into the
// cell that was edited, wherever it stands now (in a hidden row too), and never into a cell that
// took its old place (a cell removed meanwhile is left out).
#include <gtest/gtest.h>

#include <QPointer>
#include <functional>
#include <string>

#include "stringgrid/support/EditingGrid.h"
#include "stringgrid/support/Shelf.h"
#include "stringgrid/ProGrid.h"

using namespace stringgrid;
using stringgrid_test::EditingGrid;

namespace {

QStringList Column(TProStringGrid& g, int col) {
  QStringList texts;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) texts << g.ReadCellText(col, r);
  return texts;
}

QStringList AllTexts(TProStringGrid& g) {
  QStringList texts;
  for (int c = 0; c < g.ColCount(); ++c) texts << Column(g, c);
  return texts;
}

// Column 1 holds b, c, a under one fixed row; "z" is typed over c.
struct TypedOverC {
  TypedOverC() : g(3, 4) {
    g.grid.SetUndoRedo(&log);
    g.grid.WriteCellText(1, 1, "b");
    g.grid.WriteCellText(1, 2, "c");
    g.grid.WriteCellText(1, 3, "a");
    g.grid.WriteCellText(2, 2, "c2");
    g.grid.FocusCell(1, 2);
    g.Type("z");
    g.Key(Qt::Key_Return);
  }
  EditingGrid g;
  TProGridUndoRedo log;
};

}  // namespace

TEST(UndoFollowsCells, AfterRowsMovedTheEditedCellGetsItsTextBack) {
  struct Case {
    const char* what;
    std::function<void(TProStringGrid&)> change;
    QStringList afterUndo;  // column 1 after Undo
  };
  const Case cases[] = {
      {"sort",
       [](TProStringGrid& g) {
         g.SortSettings.Column = 1;
         g.SortByColumn();
       },
       {"a", "b", "c"}},
      {"row inserted above", [](TProStringGrid& g) { g.InsertRows(1, 1); }, {"", "b", "c", "a"}},
      {"row moved", [](TProStringGrid& g) { g.MoveRow(2, 3); }, {"b", "a", "c"}},
      {"rows exchanged", [](TProStringGrid& g) { g.ExchangeRows(1, 2); }, {"c", "b", "a"}},
      {"row above hidden", [](TProStringGrid& g) { g.HideRows(1, 1); }, {"c", "a"}},
      {"row hidden and shown again",
       [](TProStringGrid& g) {
         g.HideRows(2, 2);
         g.UnHideAllRows();
       },
       {"b", "c", "a"}},
      {"filter put on and taken off",
       [](TProStringGrid& g) {
         g.Filter = {TFilterData{1, "!z"}};
         g.SetFilterActive(true);
         g.SetFilterActive(false);
       },
       {"b", "c", "a"}},
      {"column moved", [](TProStringGrid& g) { g.MoveColumn(1, 2); }, {"", "c2", ""}},
      {"column inserted before", [](TProStringGrid& g) { g.InsertCols(0, 1); }, {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TypedOverC t;
    ASSERT_EQ(t.g.grid.ReadCellText(1, 2), "z");
    ASSERT_TRUE(t.log.CanUndo());
    c.change(t.g.grid);
    t.log.Undo();
    EXPECT_EQ(Column(t.g.grid, 1), c.afterUndo);
    // Redo finds the same cell again.
    t.log.Redo();
    const QStringList all = AllTexts(t.g.grid);
    EXPECT_EQ(all.count("z"), 1);
    EXPECT_EQ(all.count("c"), 0);
  }
}

TEST(UndoFollowsCells, AnEditedCellThatLeftTheGridIsLeftAlone) {
  const std::function<void(TProStringGrid&)> changes[] = {
      [](TProStringGrid& g) { g.RemoveRows(2, 1); },
      [](TProStringGrid& g) { g.RemoveCols(1, 1); },
  };
  for (const auto& change : changes) {
    TypedOverC t;
    change(t.g.grid);
    const QStringList before = AllTexts(t.g.grid);
    std::vector<std::pair<int, int>> undone;
    t.log.OnUndo = [&](TProGridUndoRedo*, TBaseGrid*, int col, int row, const QString&, const QString&) {
      undone.emplace_back(col, row);
    };
    t.log.Undo();
    EXPECT_EQ(AllTexts(t.g.grid), before);
    EXPECT_TRUE(undone.empty());
  }
}

// The sort of the issue, driven by a click on the sorting header.
TEST(UndoFollowsCells, UndoAfterAHeaderClickSort) {
  TypedOverC t;
  t.g.grid.SortSettings.Show = true;
  const QRect header = t.g.grid.CellRect(1, 0);
  QTest::mouseClick(t.g.grid.viewport(), Qt::LeftButton, Qt::NoModifier, header.center());
  ASSERT_EQ(Column(t.g.grid, 1), (QStringList{"a", "b", "z"}));
  t.log.Undo();
  EXPECT_EQ(Column(t.g.grid, 1), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(t.g.grid.ReadCellText(2, 3), "c2");
}

// Undo pressed while the edited row is filtered out: the step is spent on that row, which shows
// its old text when the filter goes, and Redo brings the typed one back the same way.
TEST(UndoFollowsCells, AFilteredOutRowIsWrittenWhereItIsKept) {
  TypedOverC t;
  TProStringGrid& g = t.g.grid;
  std::vector<std::pair<int, int>> undone;
  t.log.OnUndo = [&](TProGridUndoRedo*, TBaseGrid*, int col, int row, const QString&, const QString&) {
    undone.emplace_back(col, row);
  };
  TFilterData notZ;
  notZ.Column = 1;
  notZ.Condition = "!z";
  g.Filter = {notZ};
  g.SetFilterActive(true);
  ASSERT_EQ(Column(g, 1), (QStringList{"b", "a"}));
  t.log.Undo();
  EXPECT_FALSE(t.log.CanUndo());
  EXPECT_EQ(Column(g, 1), (QStringList{"b", "a"}));  // the shown rows are not touched
  EXPECT_EQ(undone, (std::vector<std::pair<int, int>>{{1, 2}}));  // the hidden row, by its real index
  g.SetFilterActive(false);
  EXPECT_EQ(Column(g, 1), (QStringList{"b", "c", "a"}));
  g.SetFilterActive(true);  // "c" passes now
  g.HideRows(2, 2);
  t.log.Redo();
  g.UnHideAllRows();
  EXPECT_EQ(Column(g, 1), (QStringList{"b", "z", "a"}));
}

// A log made the grid's child goes with the grid: deleting the grid neither writes into the
// log nor lets the log's end reach back into the half-deleted grid.
TEST(UndoFollowsCells, ALogOwnedByItsGridGoesWithIt) {
  auto* g = new EditingGrid(3, 4);
  auto* log = new TProGridUndoRedo(&g->grid);
  g->grid.SetUndoRedo(log);
  g->grid.FocusCell(1, 2);
  g->Type("z");
  g->Key(Qt::Key_Return);
  ASSERT_TRUE(log->CanUndo());
  QPointer<TProGridUndoRedo> watched(log);
  delete g;
  EXPECT_TRUE(watched.isNull());
}

// 聊斋's 备注 己 typed over with 11 (or changed and logged by the program); the program writes 11
// into 史记's 备注, right above it, unlogged; the equal cells are merged, 史记's the area's base.
// Undo gives 聊斋's own cell its 己 and leaves 史记's 11; Redo gives 聊斋 its 11 again: as in a grid
// that never merged.
TEST(UndoFollowsCells, AChangeGoesBackIntoItsOwnCellThatAMergeCovers) {
  using namespace stringgrid_test;
  const struct Merge {
    const char* name;
    std::function<void(TProStringGrid&)> merge;
  } merges[] = {
      {"never merged", [](TProStringGrid&) {}},
      {"MergeEqualCells", [](TProStringGrid& g) { g.MergeEqualCells(5, 1); }},
      {"MergeColumns.Add", [](TProStringGrid& g) { g.MergeColumns.Add(5); }},
      {"MergeCells", [](TProStringGrid& g) { g.MergeCells(5, RowOf(g, "史记"), 1, 2); }},
      {"a click on the 备注 heading with AutoColumnMerge",
       [](TProStringGrid& g) {
         g.SortSettings.Show = true;
         g.SortSettings.AutoColumnMerge = true;
         g.MergeColumns.SetValues({5});
         Click(g, 5, 0);
         ASSERT_EQ(g.SortSettings.Column, 5);
       }},
  };
  for (const bool typed : {true, false}) {
    for (const Merge& m : merges) {
      SCOPED_TRACE(std::string(m.name) + (typed ? ", typed" : ", logged by the program"));
      ShelfGrid s(true);
      auto& [e, g, log] = s;
      const int note = ColOf(g, "备注");
      if (typed) {
        e.Open(note, RowOf(g, "聊斋"), edNormal);
        e.Key(Qt::Key_A, Qt::ControlModifier);
        e.Type("11");
        e.Key(Qt::Key_Return);
      } else {
        log.AddChange(note, RowOf(g, "聊斋"), "己", "11");
        g.WriteCellText(note, RowOf(g, "聊斋"), "11");
      }
      g.WriteCellText(note, RowOf(g, "史记"), "11");
      m.merge(g);
      const auto own = [&](const char* title) { return S(g.ReadRawCellText(note, RowOf(g, title))); };
      if (std::string(m.name) != "never merged") {
        ASSERT_TRUE(g.IsCoveredCell(note, RowOf(g, "聊斋")));
        ASSERT_EQ(g.BaseCell(note, RowOf(g, "聊斋")).y(), RowOf(g, "史记"));
      }
      log.Undo();
      EXPECT_EQ(own("聊斋"), "己");
      EXPECT_EQ(own("史记"), "11");
      log.Redo();
      EXPECT_EQ(own("聊斋"), "11");
      EXPECT_EQ(own("史记"), "11");
      log.Undo();
      g.SplitAllMergedColumns();
      EXPECT_EQ(S(g.ReadCellText(note, RowOf(g, "聊斋"))), "己");
      EXPECT_EQ(S(g.ReadCellText(note, RowOf(g, "史记"))), "11");
    }
  }
}

// 史记's 戊 and 聊斋's 己 merged by MergeCells, the area shows 戊; a text pasted at 聊斋's covered
// cell goes into the area, which is 史记's cell. Undo gives 史记 its 戊 back and writes nothing into
// 聊斋's own cell.
TEST(UndoFollowsCells, APasteIntoAMergedAreaIsUndoneIntoItsBase) {
  using namespace stringgrid_test;
  ShelfGrid s(true);
  auto& [e, g, log] = s;
  const int note = ColOf(g, "备注"), shiji = RowOf(g, "史记"), liaozhai = RowOf(g, "聊斋");
  g.MergeCells(note, shiji, 1, 2);
  g.PasteTextAt(note, liaozhai, "粘");
  ASSERT_EQ(S(g.ReadCellText(note, liaozhai)), "粘");
  log.Undo();
  EXPECT_EQ(S(g.ReadRawCellText(note, shiji)), "戊");
  EXPECT_EQ(S(g.ReadRawCellText(note, liaozhai)), "己");
  log.Redo();
  EXPECT_EQ(S(g.ReadRawCellText(note, shiji)), "粘");
  EXPECT_EQ(S(g.ReadRawCellText(note, liaozhai)), "己");
}
