// The walk to the previous cell that may be edited: by rows or by columns, over read-only cells,
// wrapping at the data area's first cell, and Shift+Enter in a custom editor that walks it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "stringgrid/support/ShownGrid.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/editing/ProGridEditors.h"

using namespace stringgrid;

namespace advance_walk_test {

// Data columns 1..3 and rows 1..3: a footer row and a fixed right column close them.
struct WalkGrid : stringgrid_test::ShownGrid {
  WalkGrid() {
    grid.SetRowCount(5);
    grid.SetFixedFooters(1);
    grid.SetFixedRightCols(1);
    grid.SetGridOptions(grid.GridOptions() | grid::goEditing);
  }
};

struct LineLink : TEditLink {
  void BuildEditor(QWidget* parent) override {
    if (!edit) edit = new QLineEdit(parent);
  }
  QWidget* EditorControl() const override { return edit; }
  void WriteEditorValue(const QString& v) override { edit->setText(v); }
  QString ReadEditorValue() override { return edit ? edit->text() : QString(); }
  QLineEdit* edit = nullptr;
};

}  // namespace advance_walk_test

TEST(AdvanceWalk, BackwardByRowsAndColumns) {
  struct Case {
    const char* what;
    TAdvanceDirection dir;
    QPoint from;
    QPoint readOnly;  // (-1, -1): every cell may be edited
    QPoint lands;
  } cases[] = {
      {"left in the row", adLeftRight, {2, 2}, {-1, -1}, {1, 2}},
      {"to the end of the row above", adLeftRight, {1, 2}, {-1, -1}, {3, 1}},
      {"wraps to the last data cell", adLeftRight, {1, 1}, {-1, -1}, {3, 3}},
      {"over a read-only cell", adLeftRight, {2, 2}, {1, 2}, {3, 1}},
      {"up in the column", adTopBottom, {2, 2}, {-1, -1}, {2, 1}},
      {"to the foot of the column before", adTopBottom, {2, 1}, {-1, -1}, {1, 3}},
      {"wraps by columns", adTopBottom, {1, 1}, {-1, -1}, {3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    advance_walk_test::WalkGrid g;
    g.grid.Navigation.AdvanceOnEnter = true;
    g.grid.Navigation.AdvanceDirection = c.dir;
    g.grid.OnCanEditCell = [&](TProStringGrid*, int col, int row, bool& canEdit) {
      if (QPoint(col, row) == c.readOnly) canEdit = false;
    };
    g.grid.FocusCell(c.from.x(), c.from.y());
    g.grid.AdvanceToNextCell(false);
    EXPECT_EQ(g.Cell(), c.lands);
    EXPECT_EQ(g.grid.AdvanceOrigin(), c.from);
  }
}

TEST(AdvanceWalk, ShiftEnterInACustomEditorWalksBack) {
  advance_walk_test::WalkGrid g;
  advance_walk_test::LineLink link;
  g.grid.CellEditLink = &link;
  g.grid.DefaultEditor = edCustom;
  g.grid.Navigation.AdvanceOnEnter = true;
  g.grid.FocusCell(2, 2);
  QTest::keyClick(&g.grid, Qt::Key_F2);
  ASSERT_TRUE(g.grid.EditMode());
  link.edit->setText("back");
  QTest::keyClick(link.edit, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(g.grid.ReadCellText(2, 2), "back");
  EXPECT_EQ(g.Cell(), QPoint(1, 2));
  EXPECT_TRUE(g.grid.EditMode());
  EXPECT_EQ(link.EditCell, QPoint(1, 2));
  // Without Shift the same key walks forward again.
  QTest::keyClick(link.edit, Qt::Key_Return);
  EXPECT_EQ(g.Cell(), QPoint(2, 2));
}
