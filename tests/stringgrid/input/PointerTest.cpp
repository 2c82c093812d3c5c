/*
 * Sends synthetic mouse, wheel and key events to a shown grid and compares what the grid then
 * reports: sizes, focus, selection, sort column, hints and zoom. Mouse and wheel events go to the
 * viewport, where cell rectangles are measured, while keys go to the grid itself. Tests build
 * their own grid, so nothing carries over between them, but steps inside a test build on the state
 * left by earlier ones. Points are computed from the current layout, which makes it matter whether
 * they are taken before or after a resize.
 */
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "platform/ui/ScriptedResponder.h"
#include "stringgrid/ProGrid.h"
#include "support/Script.h"
#include "support/Timers.h"

using namespace stringgrid;

namespace {

// Waits until the window is exposed before a test uses it. The sizing, moving and editing options
// are added to the grid's defaults, not put in their place.
struct ShownGrid {
  ShownGrid() {
    grid.resize(500, 300);
    grid.SetGridOptions(grid.GridOptions() | grid::goColSizing | grid::goColMoving | grid::goEditing);
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  QWidget* vp() { return grid.viewport(); }
  QPoint Center(int col, int row) { return grid.UnclippedCellRect(col, row).center(); }
  // Gives the last pixel column inside the header cell, at half its height: with left 100 and
  // width 64, x is 163. Ask again after a width change, since the border has moved.
  QPoint RightBorder(int col) {
    const QRect r = grid.UnclippedCellRect(col, 0);
    return QPoint(r.left() + r.width() - 1, r.center().y());
  }
  TProStringGrid grid;
};

// Qt counts 120 units of angle delta per wheel notch, and a negative count turns the wheel towards
// the user. sendEvent delivers synchronously, so callers can check the result at once.
void Wheel(QWidget* w, const QPoint& pos, int notches, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, notches * 120), Qt::NoButton, mods,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(Pointer, ColumnSizingByMouse) {
  ShownGrid g;
  const int before = g.grid.ColWidths(2);
  // Kept in a variable because the border itself shifts during the drag, while the move and
  // release must stay relative to the starting point.
  const QPoint border = g.RightBorder(2);
  QTest::mousePress(g.vp(), Qt::LeftButton, {}, border);
  QTest::mouseMove(g.vp(), border + QPoint(30, 0));
  QTest::mouseRelease(g.vp(), Qt::LeftButton, {}, border + QPoint(30, 0));
  EXPECT_EQ(g.grid.ColWidths(2), before + 30);

  // Released outside the grid, the 40 px drag is not kept: the width stays at before + 30 instead
  // of reaching before + 70.
  QTest::mousePress(g.vp(), Qt::LeftButton, {}, g.RightBorder(2));
  QTest::mouseMove(g.vp(), g.RightBorder(2) + QPoint(40, 0));
  QTest::mouseRelease(g.vp(), Qt::LeftButton, {}, QPoint(-50, -50));  // outside the grid
  EXPECT_EQ(g.grid.ColWidths(2), before + 30);

  // The plain header click proves that the handler is connected. Without it, an unchanged count
  // after the double click on the border would prove nothing.
  int sorts = 0;
  g.grid.OnClickSort = [&](TProStringGrid*, int) { ++sorts; };
  g.grid.WriteCellText(2, 1, "a much longer text than the column");
  QTest::mouseClick(g.vp(), Qt::LeftButton, {}, g.Center(3, 0));
  EXPECT_EQ(sorts, 1);
  const QPoint b = g.RightBorder(2);
  // Double-clicking the border widens column 2 for its long text and must not count as a sort
  // click.
  QTest::mouseDClick(g.vp(), Qt::LeftButton, {}, b);
  QTest::mouseRelease(g.vp(), Qt::LeftButton, {}, b);
  EXPECT_GT(g.grid.ColWidths(2), before + 30);
  EXPECT_EQ(sorts, 1);
}

TEST(Pointer, WheelMovesAndZooms) {
  ShownGrid g;
  g.grid.SetRowCount(30);
  g.grid.FocusCell(1, 2);
  g.grid.MouseActions.WheelIncrement = 3;
  // One notch moves the focus by WheelIncrement rows, from 2 to 5.
  Wheel(g.vp(), g.Center(1, 2), -1);
  EXPECT_EQ(g.grid.Row(), 5);
  // Towards the user zooms in by the wheel's lines, never past 10 either way; the cells grow
  // and shrink with the zoom.
  g.grid.WheelScrollLines = 3;
  const int width = g.grid.ColWidths(2), height = g.grid.RowHeights(2);
  // Five notches of 3 give 3, 6 and 9; the next would be 12, so it is refused whole and the zoom
  // stays at 9 instead of being cut to 10.
  for (int i = 0; i < 5; ++i) Wheel(g.vp(), g.Center(1, 2), -1, Qt::ControlModifier);
  EXPECT_EQ(g.grid.ZoomDelta(), 9);
  EXPECT_EQ(g.grid.ColWidths(2), width + 9);
  EXPECT_EQ(g.grid.RowHeights(2), height + 9);
  // Six notches lead from 9 down to -9, and the remaining four are refused because they would
  // reach -12.
  for (int i = 0; i < 10; ++i) Wheel(g.vp(), g.Center(1, 2), 1, Qt::ControlModifier);
  EXPECT_EQ(g.grid.ZoomDelta(), -9);
  EXPECT_EQ(g.grid.RowHeights(2), height - 9);
  // A step of -2 would give -11 and is refused, but the smaller step back is taken. Sizes follow
  // the total zoom, one pixel per unit, measured from the size before zooming.
  g.grid.ZoomBy(-2);
  EXPECT_EQ(g.grid.ZoomDelta(), -9);
  g.grid.ZoomBy(1);
  EXPECT_EQ(g.grid.ZoomDelta(), -8);
  EXPECT_EQ(g.grid.ColWidths(2), width - 8);
}

TEST(Pointer, ProportionalScrollBar) {
  TProStringGrid grid;
  grid.SetRowCount(100);
  grid.SetDefaultRowHeight(20);
  grid.resize(400, 400);
  grid.ScrollProportional = true;
  grid.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
  grid.UpdateScrollBars();
  const auto [nMax, nPage] = grid.VertProportional();
  EXPECT_EQ(nMax, 155);
  EXPECT_EQ(nPage, 29);
  // The bar's maximum is the last position it can take, so the page is subtracted from the range:
  // 155 - 29 + 1 = 127.
  EXPECT_EQ(grid.verticalScrollBar()->maximum(), 127);
  EXPECT_EQ(grid.verticalScrollBar()->pageStep(), 29);
}

TEST(Pointer, MovingTheSortedColumnKeepsTheSort) {
  ShownGrid g;
  g.grid.WriteCellText(1, 1, "one");
  g.grid.SortSettings.Column = 1;
  // Both points are taken before the press, while the columns still have their old order.
  const QPoint from = g.Center(1, 0), to = g.Center(3, 0);
  QTest::mousePress(g.vp(), Qt::LeftButton, {}, from);
  QTest::mouseMove(g.vp(), from + QPoint(20, 0));
  QTest::mouseMove(g.vp(), to);
  QTest::mouseRelease(g.vp(), Qt::LeftButton, {}, to);
  EXPECT_EQ(g.grid.ReadCellText(3, 1), "one");
  EXPECT_EQ(g.grid.SortSettings.Column, 3);
}

TEST(Pointer, ClicksOnCheckBoxesRadiosAndAnchors) {
  ShownGrid g;
  g.grid.AddCheckBox(1, 1, false);
  QTest::mouseClick(g.vp(), Qt::LeftButton, {}, g.Center(1, 1));
  // Starts as false, so the check passes only if the lookup reports the box as ticked.
  bool state = false;
  g.grid.GetCheckBoxState(1, 1, state);
  EXPECT_TRUE(state);

  g.grid.SetColWidths(2, 200);
  // The link names row before column, so R5C3 leads to column 3, row 5. Clicks land 6 px inside
  // the cell's left edge to hit the short text, not the empty middle of the widened column.
  g.grid.WriteCellText(2, 2, "<a href=\"CELL://R5C3\">go</a>");
  const QRect r = g.grid.UnclippedCellRect(2, 2);
  QTest::mouseClick(g.vp(), Qt::LeftButton, {}, QPoint(r.left() + 6, r.center().y()));
  EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), QPoint(3, 5));
  // Row 500 is not followed, and the focus ends on the clicked cell.
  g.grid.WriteCellText(2, 2, "<a href=\"CELL://R500C3\">go</a>");
  QTest::mouseClick(g.vp(), Qt::LeftButton, {}, QPoint(r.left() + 6, r.center().y()));
  EXPECT_EQ(QPoint(g.grid.Col(), g.grid.Row()), QPoint(2, 2));

  test_support::Script responder;
  // A single answer is scripted for the three clicks below, and it has to be in place before the
  // first, on the https link.
  responder.Expect(platform::ui::RequestKind::ShellOpen, platform::ui::Answer::Accept());
  g.grid.WriteCellText(2, 2, "<a href=\"https://example.org\">web</a>");
  QTest::mouseClick(g.vp(), Qt::LeftButton, {}, QPoint(r.left() + 6, r.center().y()));
  g.grid.WriteCellText(2, 2, "<a href=\"file:///bin/sh\">file</a>");
  QTest::mouseClick(g.vp(), Qt::LeftButton, {}, QPoint(r.left() + 6, r.center().y()));
  g.grid.WriteCellText(2, 2, "<a href=\"/usr/bin/xterm\">prog</a>");
  QTest::mouseClick(g.vp(), Qt::LeftButton, {}, QPoint(r.left() + 6, r.center().y()));
  EXPECT_TRUE(responder.Done());
}

TEST(Pointer, RowSizingAndHints) {
  ShownGrid g;
  g.grid.RowSizing = true;
  const int before = g.grid.RowHeights(2);
  const QRect r = g.grid.UnclippedCellRect(0, 2);
  // The last pixel row of the fixed cell, the counterpart of RightBorder for rows.
  const QPoint border(r.center().x(), r.top() + r.height() - 1);
  QTest::mousePress(g.vp(), Qt::LeftButton, {}, border);
  QTest::mouseMove(g.vp(), border + QPoint(0, 15));
  QTest::mouseRelease(g.vp(), Qt::LeftButton, {}, border + QPoint(0, 15));
  EXPECT_EQ(g.grid.RowHeights(2), before + 15);

  g.grid.AddComment(2, 3, "说明");
  EXPECT_EQ(g.grid.CellHint(2, 3), "说明");
  g.grid.WriteCellText(1, 4, "a text much wider than its narrow cell");
  // Text wider than its cell gives no hint until HintShowLargeText is on; the handler set
  // afterwards then replaces that text through its reference parameter.
  EXPECT_EQ(g.grid.CellHint(1, 4), "");
  g.grid.HintShowLargeText = true;
  EXPECT_EQ(g.grid.CellHint(1, 4), "a text much wider than its narrow cell");
  g.grid.OnGridHint = [](TProStringGrid*, int c, int r, QString& h) { h = QString("%1/%2").arg(c).arg(r); };
  EXPECT_EQ(g.grid.CellHint(1, 4), "1/4");
}

TEST(Pointer, RangeSelectByShiftKeysAndByDraggingPastTheEdge) {
  ShownGrid g;
  g.grid.SetRowCount(60);
  g.grid.RangeSelect = true;
  QTest::mouseClick(g.vp(), Qt::LeftButton, {}, g.Center(1, 2));
  QTest::keyClick(&g.grid, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(&g.grid, Qt::Key_Right, Qt::ShiftModifier);
  // The selection is a rectangle in cells, with both corners included: column 1, row 2 to column
  // 2, row 3. The plain Down key then moves on from the far corner and shrinks it to one cell.
  EXPECT_EQ(g.grid.Selection(), QRect(QPoint(1, 2), QPoint(2, 3)));
  QTest::keyClick(&g.grid, Qt::Key_Down);
  EXPECT_EQ(g.grid.Selection(), QRect(2, 4, 1, 1));

  // A drag stretches the range; held below the view it keeps scrolling until released.
  QTest::mousePress(g.vp(), Qt::LeftButton, {}, g.Center(1, 1));
  QTest::mouseMove(g.vp(), g.Center(3, 3));
  EXPECT_EQ(g.grid.Selection(), QRect(QPoint(1, 1), QPoint(3, 3)));
  const QPoint below(g.Center(3, 3).x(), g.vp()->height() + 40);
  QTest::mouseMove(g.vp(), below);
  // Scrolling is driven by a timer, so the wait must run the event loop; the pointer itself does
  // not move again.
  EXPECT_TRUE(QTest::qWaitFor([&] { return g.grid.TopRow() > 3; }));
  QTest::mouseRelease(g.vp(), Qt::LeftButton, {}, below);
  const int top = g.grid.TopRow();
  // The range stays anchored where the press began, while its bottom follows the current row.
  EXPECT_EQ(g.grid.Selection().topLeft(), QPoint(1, 1));
  EXPECT_EQ(g.grid.Selection().bottom(), g.grid.Row());
  EXPECT_GT(g.grid.Row(), 10);
  // 40 px out the scroll timer runs at 0 ms, so it would have fired during the probe's turns.
  EXPECT_TRUE(test_support::ZeroTimerTurns());
  EXPECT_EQ(g.grid.TopRow(), top);

  // Without range select a Shift key moves the one selected cell.
  g.grid.RangeSelect = false;
  QTest::keyClick(&g.grid, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(g.grid.Selection().size(), QSize(1, 1));
}
