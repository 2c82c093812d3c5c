// The current cell and what follows it: editing switched off on read-only cells and back on,
// masked editing, going to a far cell, copying a whole grid and forgetting removed components.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include "stringgrid/ProGrid.h"
#include "stringgrid/editing/ProInplaceEdit.h"

using namespace stringgrid;

namespace {

// Answers the grid's virtual hooks for the tests: a mask settable from outside, and counters that
// show how often each change hook ran.
struct MaskGrid : TProStringGrid {
  QString mask;
  int mouseActionsChanges = 0, navigationChanges = 0;
  // Only row 1 is masked, so a test can set a mask and still use another row as the unmasked case.
  QString GetEditMask(int, int row) const override { return row == 1 ? mask : QString(); }
  void MouseActionsChanged() override { ++mouseActionsChanges; }
  void NavigationChanged() override { ++navigationChanges; }
};

// Each test starts from its own shown and focused grid, five columns wide, with goEditing on and
// column 1 holding "r1", "r2" and so on below the header row.
struct Moves {
  explicit Moves(int rows = 8) {
    grid.SetColCount(5);
    grid.SetRowCount(rows);
    grid.SetGridOptions(grid.GridOptions() | grid::goEditing);
    // The text names the row's first index, so a test can tell which row it finds after rows have
    // moved.
    for (int r = 1; r < rows; ++r) grid.WriteCellText(1, r, QStringLiteral("r%1").arg(r));
    grid.resize(480, 260);
    grid.show();
    // An EXPECT, since the ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
  }
  void Key(int key) {
    // Keys go to whatever has the focus, so that Return reaches an open editor; the grid takes
    // them when nothing has it.
    QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : &grid;
    QTest::keyClick(w, static_cast<Qt::Key>(key));
  }
  // Null while no editor exists, so callers assert EditMode() before they use it.
  TProInplaceEdit* Editor() const { return grid.findChild<TProInplaceEdit*>(); }
  bool Editing() const { return grid.GridOptions() & grid::goEditing; }
  MaskGrid grid;
};

}  // namespace

TEST(GridMoves, EditingIsTakenAwayOnAReadOnlyCellAndGivenBack) {
  Moves m;
  m.grid.SetCellReadOnly(2, 2, true);
  m.grid.FocusCell(2, 1);
  m.Key(Qt::Key_Down);
  ASSERT_EQ(QPoint(m.grid.Col(), m.grid.Row()), QPoint(2, 2));
  EXPECT_FALSE(m.Editing());
  EXPECT_TRUE(m.grid.EditingSwitchedOff());
  QTest::keyClicks(&m.grid, "x");
  EXPECT_FALSE(m.grid.EditMode());
  EXPECT_EQ(m.grid.ReadCellText(2, 2), "");
  // The Tab walk still looks for editable cells while editing is switched off.
  m.grid.SetGridOptions(m.grid.GridOptions() | grid::goTabs);
  // With (3, 2) read-only as well, Tab from column 2 has to pass over column 3 and stop at column
  // 4.
  m.grid.SetCellReadOnly(3, 2, true);
  m.Key(Qt::Key_Tab);
  EXPECT_EQ(QPoint(m.grid.Col(), m.grid.Row()), QPoint(4, 2));
  EXPECT_TRUE(m.Editing());
  EXPECT_FALSE(m.grid.EditingSwitchedOff());
  EXPECT_TRUE(m.grid.EditingAdded());
  QTest::keyClicks(&m.grid, "y");
  ASSERT_TRUE(m.grid.EditMode());
  m.Key(Qt::Key_Return);
  EXPECT_EQ(m.grid.ReadCellText(4, 2), "y");

  // A grid that never had goEditing gets none from moving.
  Moves plain;
  plain.grid.SetGridOptions(plain.grid.GridOptions() & ~grid::goEditing);
  plain.grid.SetCellReadOnly(2, 2, true);
  plain.grid.FocusCell(2, 2);
  plain.Key(Qt::Key_Down);
  EXPECT_FALSE(plain.Editing());
  EXPECT_FALSE(plain.grid.EditingAdded());
}

TEST(GridMoves, MaskedEditorStartsOnItsFirstPosition) {
  struct Case {
    bool improve;
    // With one character selected, the 9 replaces only the 1 of "123-456" and gives "923-456".
    // With all seven selected, it replaces the whole text; blanks are left out and the mask's
    // fixed dash stays, giving "9-".
    QString typed, cell;
  } cases[] = {{true, "9", "923-456"}, {false, "9", "9-"}};
  for (const Case& c : cases) {
    Moves m;
    m.grid.mask = "999-999;_";
    m.grid.Navigation.ImproveMaskSel = c.improve;
    m.grid.WriteCellText(2, 1, "123-456");
    m.grid.FocusCell(2, 1);
    m.Key(Qt::Key_F2);
    ASSERT_TRUE(m.grid.EditMode());
    EXPECT_EQ(m.Editor()->inputMask(), "999-999;_");
    EXPECT_EQ(m.Editor()->selectionStart(), 0) << c.improve;
    EXPECT_EQ(m.Editor()->selectedText().size(), c.improve ? 1 : 7) << c.improve;
    QTest::keyClicks(m.Editor(), c.typed);
    m.Key(Qt::Key_Return);
    EXPECT_EQ(m.grid.ReadCellText(2, 1), c.cell) << c.improve;
  }
  // A row without a mask edits freely.
  Moves m;
  m.grid.mask = "999";
  // Row 3 gets an empty mask from GetEditMask; under "999" the letters typed next would be
  // refused.
  m.grid.FocusCell(2, 3);
  QTest::keyClicks(&m.grid, "ab");
  ASSERT_TRUE(m.grid.EditMode());
  EXPECT_TRUE(m.Editor()->inputMask().isEmpty());
  EXPECT_EQ(m.Editor()->text(), "ab");
}

TEST(GridMoves, GotoCellCentresAFarCell) {
  Moves m(200);
  m.grid.SetColCount(40);
  const int visRows = m.grid.VisibleRowCount(), visCols = m.grid.VisibleColCount();
  // Solid blocks fill the cell's middle line with dark pixels, which the count below relies on.
  m.grid.WriteCellText(30, 120, "████");
  m.grid.GotoCell(30, 120);
  EXPECT_EQ(QPoint(m.grid.Col(), m.grid.Row()), QPoint(30, 120));
  // The halves are whole-number divisions: with 9 rows visible, the top row would be 120 - 4 =
  // 116.
  EXPECT_EQ(m.grid.TopRow(), 120 - visRows / 2);
  EXPECT_EQ(m.grid.LeftCol(), 30 - visCols / 2);
  // Its text is painted in the middle of the view.
  m.grid.viewport()->repaint();
  const QImage img = m.grid.viewport()->grab().toImage();
  const QRect r = m.grid.CellRect(30, 120);
  ASSERT_FALSE(r.isEmpty());
  EXPECT_LT(std::abs(r.center().y() - m.grid.viewport()->height() / 2), r.height() * 2);
  int dark = 0;
  for (int x = r.left(); x < r.right(); ++x) dark += img.pixelColor(x, r.center().y()).lightness() < 100;
  EXPECT_GT(dark, 5);
  // Near the end the top row stops where the last row is still shown; a cell outside does nothing.
  m.grid.GotoCell(2, 199);
  EXPECT_EQ(m.grid.Row(), 199);
  // Centring row 199 would leave empty space below it, so the top row stops at the row count less
  // the visible rows.
  EXPECT_EQ(m.grid.TopRow(), 200 - visRows);
  m.grid.GotoCell(2, 200);
  // Indexes start at 0, so row 200 of 200 and column 40 of 40 are each the first one outside.
  m.grid.GotoCell(40, 5);
  EXPECT_EQ(QPoint(m.grid.Col(), m.grid.Row()), QPoint(2, 199));
  // A visible cell becomes current without scrolling.
  m.grid.GotoCell(3, 198);
  EXPECT_EQ(QPoint(m.grid.Col(), m.grid.Row()), QPoint(3, 198));
  EXPECT_EQ(m.grid.TopRow(), 200 - visRows);
}

TEST(GridMoves, AssignCopiesSettingsSizesHeadersAndCells) {
  Moves source;
  source.grid.SetColCount(6);
  source.grid.SetColWidths(2, 111);
  source.grid.SetRowHeights(3, 40);
  source.grid.SetColumnHeaders({"", "书名", "作者"});
  source.grid.WriteCellText(3, 4, "馆藏");
  source.grid.Navigation.AdvanceOnEnter = true;
  source.grid.MouseActions.DisjunctRowSelect = true;
  Moves target;
  target.grid.Assign(source.grid);
  // Each hook runs once for the whole Assign, not once per copied setting.
  EXPECT_EQ(target.grid.mouseActionsChanges, 1);
  EXPECT_EQ(target.grid.navigationChanges, 1);
  EXPECT_EQ(target.grid.ColCount(), 6);
  EXPECT_EQ(target.grid.ColWidths(2), 111);
  EXPECT_EQ(target.grid.RowHeights(3), 40);
  EXPECT_EQ(target.grid.ReadCellText(1, 0), "书名");
  EXPECT_EQ(target.grid.ReadCellText(3, 4), "馆藏");
  // The copied navigation drives the target: Enter after an edit moves on.
  target.grid.FocusCell(1, 1);
  QTest::keyClicks(&target.grid, "z");
  target.Key(Qt::Key_Return);
  EXPECT_EQ(target.grid.ReadCellText(1, 1), "z");
  EXPECT_EQ(QPoint(target.grid.Col(), target.grid.Row()), QPoint(2, 1));
  // The wide column is painted wide.
  EXPECT_EQ(target.grid.CellRect(2, 1).width(), source.grid.CellRect(2, 1).width());
}

TEST(GridMoves, RemovedComponentsAreForgotten) {
  Moves m;
  auto* log = new TProGridUndoRedo;
  m.grid.SetUndoRedo(log);
  QMenu menu;
  m.grid.FixedDropDownMenu = &menu;
  // The menu is still alive here: the call alone makes the grid drop its pointer, and the undo
  // log, a different component, stays attached.
  m.grid.Notification(&menu);
  EXPECT_EQ(m.grid.FixedDropDownMenu, nullptr);
  EXPECT_EQ(m.grid.UndoRedo(), log);
  m.grid.Notification(log);
  EXPECT_EQ(m.grid.UndoRedo(), nullptr);
  // An edit after that records nothing and does not crash.
  m.grid.FocusCell(2, 2);
  QTest::keyClicks(&m.grid, "q");
  m.Key(Qt::Key_Return);
  EXPECT_EQ(m.grid.ReadCellText(2, 2), "q");
  // The test owns the log and deletes it only after the grid has let go of it.
  delete log;
}

TEST(GridMoves, CellAndRowGradientsPaintFromColourToColourTo) {
  Moves m;
  m.grid.SetColWidths(2, 120);
  // Colours keep red in the lowest byte, so 0x0000FF is red, 0x00FF00 green and 0xFF0000 blue.
  m.grid.SetCellColor(2, 2, 0x0000FF);  // red
  m.grid.SetCellColorTo(2, 2, 0xFF0000);  // to blue
  m.grid.SetRowColor(3, 0x00FF00);
  m.grid.SetRowColorTo(3, 0x0000FF);
  m.grid.SetRowColor(4, 0x00FF00);
  m.grid.SetRowColorTo(4, 0x0000FF);
  m.grid.SetRowColorTo(4, clNone);  // back to the plain colour
  // Keeps the current cell away from the rows whose pixels are sampled.
  m.grid.FocusCell(1, 6);
  m.grid.viewport()->repaint();
  const QImage img = m.grid.viewport()->grab().toImage();
  auto ends = [&](int col, int row) {
    const QRect r = m.grid.CellRect(col, row);
    // The first colour is taken two pixels inside the top edge and the second two inside the
    // bottom, so the gradient is tested from top to bottom.
    return std::make_pair(img.pixelColor(r.center().x(), r.top() + 2), img.pixelColor(r.center().x(), r.bottom() - 2));
  };
  auto [left, right] = ends(2, 2);
  EXPECT_GT(left.red(), left.blue());
  EXPECT_GT(right.blue(), right.red());
  for (int col : {2, 3}) {
    auto [l, r] = ends(col, 3);
    EXPECT_GT(l.green(), l.red()) << col;
    EXPECT_GT(r.red(), r.green()) << col;
  }
  auto [l4, r4] = ends(3, 4);
  // Equal colours at both ends mean that no gradient is left.
  EXPECT_EQ(l4, r4);
  EXPECT_GT(r4.green(), 200);
}

TEST(GridMoves, RemoveRowsExTakesOutTheRowsAndTheirCells) {
  Moves m;
  m.grid.SetCellColor(2, 4, 0x0000FF);
  // Rows 2 and 3 go, so 8 rows become 6 and each later row moves up by two: "r4" and the colour
  // set in row 4 land in row 2, "r7" in row 5.
  m.grid.RemoveRowsEx(2, 2);
  EXPECT_EQ(m.grid.RowCount(), 6);
  EXPECT_EQ(m.grid.ReadCellText(1, 2), "r4");
  EXPECT_EQ(m.grid.CellColor(2, 2), 0x0000FFu);
  EXPECT_EQ(m.grid.ReadCellText(1, 5), "r7");
}
