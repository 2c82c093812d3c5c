// Clicks on a shown grid: the click veto, right clicks, check box and radio releases, editing of
// fixed cells, and the settings that change what a click does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace {

// Owns a shown, focused grid of five columns for one test, with "r1", "r2" and so on in column 1.
// Clicks go to the viewport at the centre of a cell, so the cell must be scrolled into view.
// Showing and activating come last, and the wait lets the window appear before a test sends
// events. EXPECT is used because gtest's fatal ASSERT cannot be used in a constructor.
struct Clicks {
  Clicks() {
    grid.resize(500, 320);
    grid.SetColCount(5);
    for (int r = 1; r < grid.RowCount(); ++r) grid.WriteCellText(1, r, QStringLiteral("r%1").arg(r));
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
  }
  QPoint At(int col, int row) { return grid.UnclippedCellRect(col, row).center(); }
  void Click(int col, int row, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
    QTest::mouseClick(grid.viewport(), b, m, At(col, row));
  }
  // Column is x and row is y, matching the arguments of At.
  QPoint Cell() const { return QPoint(grid.Col(), grid.Row()); }
  TProStringGrid grid;
};

}  // namespace

TEST(MouseClicks, CanClickCellVetoesEverything) {
  Clicks c;
  c.grid.SetGridOptions(c.grid.GridOptions() | grid::goEditing);
  c.grid.AddCheckBox(3, 4, false);
  int clicks = 0;
  c.grid.OnClickCell = [&](TProStringGrid*, int, int) { ++clicks; };
  // This event passes row before column, the reverse of AddCheckBox and Click. It refuses row 4
  // alone, so the later click on (2, 5) goes through.
  c.grid.OnCanClickCell = [](TProStringGrid*, int row, int, bool& allow) { allow = row != 4; };
  c.Click(3, 4);
  // Starts as true so that reading false proves the call stored the state.
  bool state = true;
  c.grid.GetCheckBoxState(3, 4, state);
  EXPECT_FALSE(state);
  // The current cell is still the starting one, so the veto stops the selection as well as the
  // toggle and the click event.
  EXPECT_EQ(c.Cell(), QPoint(1, 1));
  EXPECT_EQ(clicks, 0);
  c.Click(2, 5);
  EXPECT_EQ(c.Cell(), QPoint(2, 5));
  EXPECT_EQ(clicks, 1);
}

TEST(MouseClicks, RightClickSelectsWhenAsked) {
  Clicks c;
  std::vector<QPoint> right;
  // Row comes first here too, so the pair is swapped to store column as x. The event fires for
  // both clicks, whether or not the right button selects.
  c.grid.OnRightClickCell = [&](TProStringGrid*, int row, int col) { right.emplace_back(col, row); };
  c.Click(2, 6, Qt::RightButton);
  EXPECT_EQ(c.Cell(), QPoint(1, 1));
  c.grid.MouseActions.SelectOnRightClick = true;
  c.Click(2, 6, Qt::RightButton);
  EXPECT_EQ(c.Cell(), QPoint(2, 6));
  EXPECT_EQ(right, (std::vector<QPoint>{{2, 6}, {2, 6}}));

  // With disjunct rows a right click replaces the marks, Ctrl adds to them.
  c.grid.MouseActions.DisjunctRowSelect = true;
  c.Click(2, 3, Qt::RightButton);
  c.Click(2, 5, Qt::RightButton, Qt::ControlModifier);
  EXPECT_EQ(c.grid.SelectedRows(), (std::vector<int>{3, 5}));
  c.Click(2, 7, Qt::RightButton);
  EXPECT_EQ(c.grid.SelectedRows(), std::vector<int>{7});
}

TEST(MouseClicks, CheckBoxAndRadioReleases) {
  Clicks c;
  c.grid.SetGridOptions(c.grid.GridOptions() | grid::goEditing);
  c.grid.AddCheckBox(2, 2, false);
  c.grid.AddRadio(3, 3, true, {"a", "b"}, 0);
  std::vector<std::pair<QPoint, bool>> ups;
  std::vector<int> radios;
  // Unlike the click events, this one passes column before row. The state it carries is the one
  // after the toggle: true for the first click, false for the second.
  c.grid.OnCheckBoxMouseUp = [&](TProStringGrid*, int col, int row, bool state) { ups.push_back({QPoint(col, row), state}); };
  c.grid.OnRadioMouseUp = [&](TProStringGrid*, int, int, int index) { radios.push_back(index); };
  c.Click(2, 2);
  c.Click(2, 2);
  ASSERT_EQ(ups.size(), 2u);
  EXPECT_TRUE(ups[0].second);
  EXPECT_FALSE(ups[1].second);
  EXPECT_EQ(ups[0].first, QPoint(2, 2));
  const QRect r = c.grid.UnclippedCellRect(3, 3);
  // Aims 4 pixels inside the left edge instead of the centre, to land on the first button, index
  // 0.
  QTest::mouseClick(c.grid.viewport(), Qt::LeftButton, {}, QPoint(r.left() + 4, r.center().y()));
  EXPECT_EQ(radios, std::vector<int>{0});
}

TEST(MouseClicks, FixedCellEditing) {
  Clicks c;
  struct Case {
    TGridFixedCellEdit how;
    Qt::MouseButton button;
    bool dbl;
  } cases[] = {{fceDblClick, Qt::LeftButton, true}, {fceLeftClick, Qt::LeftButton, false}, {fceRightClick, Qt::RightButton, false}};
  // Each pass opens the editor on the same header cell by another gesture, types one T and commits
  // with Return. The editor keeps the existing text, so three passes build up "TTT".
  for (const Case& k : cases) {
    c.grid.MouseActions.FixedRowsEdit = k.how;
    if (k.dbl) QTest::mouseDClick(c.grid.viewport(), k.button, {}, c.At(2, 0));
    else c.Click(2, 0, k.button);
    QLineEdit* edit = c.grid.FixedCellEditor();
    ASSERT_NE(edit, nullptr) << k.how;
    ASSERT_TRUE(edit->isVisible()) << k.how;
    QTest::keyClicks(edit, "T");
    QTest::keyClick(edit, Qt::Key_Return);
    // Return hides the editor without destroying it, which is why it can still be queried after
    // the commit.
    EXPECT_FALSE(edit->isVisible());
  }
  EXPECT_EQ(c.grid.ReadCellText(2, 0), "TTT");
  // An OnCanEditCell that answers yes keeps the fixed cell closed.
  c.grid.OnCanEditCell = [](TProStringGrid*, int, int row, bool& can) { if (row == 0) can = true; };
  c.grid.MouseActions.FixedRowsEdit = fceDblClick;
  QTest::mouseDClick(c.grid.viewport(), Qt::LeftButton, {}, c.At(3, 0));
  EXPECT_FALSE(c.grid.FixedCellEditor()->isVisible());
}

TEST(MouseClicks, HeaderAndCornerSelection) {
  Clicks c;
  c.grid.SetGridOptions(c.grid.GridOptions() | grid::goRangeSelect);
  c.Click(0, 0);
  EXPECT_EQ(c.grid.SelectedCells(), QRect(1, 1, 1, 1));  // AllSelect off
  c.grid.MouseActions.AllSelect = true;
  c.grid.MouseActions.RowSelect = true;
  c.grid.MouseActions.ColSelect = true;
  // The cases run in order on one grid and depend on each other: a Shift click extends from the
  // header clicked before it. Row 3 followed by Shift on row 6 gives rows 3 to 6, and column 2
  // followed by Shift on column 4 gives columns 2 to 4. With one fixed row and column, the data
  // area is columns 1 to 4 and rows 1 to 9.
  struct Case {
    QPoint cell;
    Qt::KeyboardModifiers mods;
    QRect selection;
  } cases[] = {{{0, 0}, {}, QRect(QPoint(1, 1), QPoint(4, 9))},
               {{0, 3}, {}, QRect(QPoint(1, 3), QPoint(4, 3))},
               {{0, 6}, Qt::ShiftModifier, QRect(QPoint(1, 3), QPoint(4, 6))},
               {{2, 0}, {}, QRect(QPoint(2, 1), QPoint(2, 9))},
               {{4, 0}, Qt::ShiftModifier, QRect(QPoint(2, 1), QPoint(4, 9))}};
  for (const Case& k : cases) {
    c.Click(k.cell.x(), k.cell.y(), Qt::LeftButton, k.mods);
    EXPECT_EQ(c.grid.SelectedCells(), k.selection) << k.cell.x() << "," << k.cell.y();
  }
}

TEST(MouseClicks, PreciseCheckBoxAndCheckAll) {
  Clicks c;
  c.grid.SetGridOptions(c.grid.GridOptions() | grid::goEditing);
  c.grid.SetColWidths(2, 120);
  for (int r = 1; r < 4; ++r) c.grid.AddCheckBox(2, r, false);
  const QRect r = c.grid.UnclippedCellRect(2, 1);
  // The box is drawn 2 pixels in from the left, so half of CheckSize further on is its middle. The
  // other point lies near the far edge of the 120 pixel column, well away from it.
  const QPoint onBox(r.left() + 2 + c.grid.ControlLook.CheckSize / 2, r.center().y());
  const QPoint beside(r.right() - 10, r.center().y());
  struct Case {
    bool precise;
    QPoint at;
    bool toggles;
  } cases[] = {{false, beside, true}, {true, beside, false}, {true, onBox, true}};
  for (const Case& k : cases) {
    c.grid.MouseActions.PreciseCheckBoxCheck = k.precise;
    // The box keeps its state from one case to the next, so each case compares before with after
    // instead of expecting a fixed value.
    bool before = false, after = false;
    c.grid.GetCheckBoxState(2, 1, before);
    QTest::mouseClick(c.grid.viewport(), Qt::LeftButton, {}, k.at);
    c.grid.GetCheckBoxState(2, 1, after);
    EXPECT_EQ(before != after, k.toggles) << k.precise << k.at.x();
  }
  // By now row 1 has been toggled twice and is off again, like rows 2 and 3. Checking the header
  // box must therefore turn on all three along with itself.
  c.grid.AddCheckBox(2, 0, false);
  c.grid.MouseActions.CheckAllCheck = true;
  c.Click(2, 0);
  for (int row = 0; row < 4; ++row) {
    bool s = false;
    c.grid.GetCheckBoxState(2, row, s);
    EXPECT_TRUE(s) << row;
  }
}

TEST(MouseClicks, PressOnThePartlyShownLastRow) {
  struct Case {
    bool noScroll, noRangeScroll;
    bool topKept, dragScrolls;
  } cases[] = {{false, false, false, true}, {true, false, true, true}, {false, true, false, false}};
  for (const Case& k : cases) {
    // The same assertions run for three cases, so the trace tells which pair of settings failed.
    SCOPED_TRACE(testing::Message() << k.noScroll << k.noRangeScroll);
    Clicks c;
    c.grid.SetRowCount(40);
    c.grid.SetGridOptions(c.grid.GridOptions() | grid::goRangeSelect);
    // Six and a half rows of height leave a row cut off by the bottom edge.
    c.grid.resize(500, c.grid.DefaultRowHeight() * 6 + c.grid.DefaultRowHeight() / 2);
    // Lets the resize take effect before the visible row count is read.
    QApplication::processEvents();
    c.grid.MouseActions.NoScrollOnPartialRow = k.noScroll;
    c.grid.MouseActions.NoAutoRangeScroll = k.noRangeScroll;
    // The first row after the fully visible ones. The two assertions below confirm that it really
    // straddles the bottom edge.
    const int partial = c.grid.TopRow() + c.grid.VisibleRowCount();
    const QRect r = c.grid.UnclippedCellRect(2, partial);
    ASSERT_LT(r.top(), c.grid.viewport()->height());
    ASSERT_GT(r.bottom(), c.grid.viewport()->height());
    // Stays 3 pixels below the row's top, since its centre could lie outside the viewport.
    const QPoint at(r.center().x(), r.top() + 3);
    QTest::mousePress(c.grid.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(c.grid.Row(), partial);
    // The grid starts with row 1 on top, so any other top row means the press scrolled. Only
    // NoScrollOnPartialRow prevents that, though the pressed row becomes current in each case.
    EXPECT_EQ(c.grid.TopRow() == 1, k.topKept);
    // Read after the press, so a scroll caused by the press itself is not counted as drag
    // scrolling.
    const int top = c.grid.TopRow();
    // Held below the view, the drag scrolls on by itself unless the press left the selecting state.
    QTest::mouseMove(c.grid.viewport(), QPoint(at.x(), c.grid.viewport()->height() + 30));
    // One move is sent and the mouse then rests, so further scrolling needs the event loop to run
    // during this wait.
    QTest::qWait(400);
    EXPECT_EQ(c.grid.TopRow() > top, k.dragScrolls);
    QTest::mouseRelease(c.grid.viewport(), Qt::LeftButton, {}, QPoint(at.x(), c.grid.viewport()->height() + 30));
  }
}
