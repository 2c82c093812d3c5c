// The pointer over a shown grid (hover of fixed cells, links, sizing events and hint), moving
// rows and columns with their vetoes, the grid timer, the redraw lock, panning, whole-row
// heights and sizing with the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include "stringgrid/support/ShownGrid.h"
#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace {

// Each test builds its own Pointer, so options, handlers and cell texts set in one test don't
// reach the next. Mouse events go to the grid's viewport, not to the grid itself, and cell
// rectangles are used as viewport coordinates.
struct Pointer : stringgrid_test::ShownGrid {
  QWidget* vp() { return grid.viewport(); }
  // Grabs the viewport afresh on each call and samples three pixels in from the cell's top left
  // corner, clear of the lines at its edge. The rectangle's coordinates index the image directly,
  // which holds at a device pixel ratio of 1.
  QColor Pixel(int col, int row) {
    const QRect r = grid.UnclippedCellRect(col, row);
    return vp()->grab().toImage().pixelColor(r.left() + 3, r.top() + 3);
  }
  // The first move keeps the x of the press and goes half the height plus one, so it differs from
  // the press even in a level drag: for an offset of (30, 0) the moves are (0, 1) and then (30,
  // 0). A downward drag of 9 goes by 5 first.
  void Drag(const QPoint& from, const QPoint& to) {
    QTest::mousePress(vp(), Qt::LeftButton, {}, from);
    QTest::mouseMove(vp(), from + QPoint(0, (to.y() - from.y()) / 2 + 1));
    QTest::mouseMove(vp(), to);
    QTest::mouseRelease(vp(), Qt::LeftButton, {}, to);
  }
};

// Pointer moves with no button: QTest's move carries the last button state, so send plain ones.
void Hover(QWidget* w, const QPoint& p) {
  // sendEvent delivers at once, so a caller can check the grid right after Hover without running
  // the event loop.
  QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(HoverMove, HoverOfFixedCells) {
  Pointer p;
  // The number holds blue, green, red from high to low, so 0x00FFFF is the QColor(255, 255, 0)
  // that the pixel check looks for.
  p.grid.ControlLook.FixedGradientHoverFrom = 0x00FFFF;  // yellow
  Hover(p.vp(), p.At(2, 0));
  EXPECT_EQ(p.grid.HoverCell(), QPoint(-1, -1));  // hfNone keeps none
  // The cases run in order on one grid. The third puts the pointer where the second left it, on
  // (0, 3), so it also shows that the next move drops a hover the new mode no longer allows.
  // hfFixedRows means the heading row on top, hfFixedColumns the column at the left; the last case
  // is a data cell, which not even hfAll covers.
  struct Case {
    THoverFixedCells mode;
    QPoint cell;
    bool hover;
  } cases[] = {{hfAll, {2, 0}, true},         {hfAll, {0, 3}, true},          {hfFixedRows, {0, 3}, false},
               {hfFixedRows, {3, 0}, true},   {hfFixedColumns, {0, 4}, true}, {hfFixedColumns, {2, 0}, false},
               {hfAll, {2, 3}, false}};
  for (const Case& c : cases) {
    p.grid.HoverFixedCells = c.mode;
    Hover(p.vp(), p.At(c.cell.x(), c.cell.y()));
    // Three views of the hover must agree: the remembered cell, the query for one cell, and the
    // colour really painted.
    EXPECT_EQ(p.grid.HoverCell() == c.cell, c.hover) << c.mode << " " << c.cell.x() << "," << c.cell.y();
    EXPECT_EQ(p.grid.IsHoverFixedCell(c.cell.x(), c.cell.y()), c.hover) << c.mode;
    EXPECT_EQ(p.Pixel(c.cell.x(), c.cell.y()) == QColor(255, 255, 0), c.hover) << c.mode;
  }
}

TEST(HoverMove, AnchorsUnderThePointer) {
  Pointer p;
  p.grid.SetColWidths(2, 200);
  p.grid.WriteCellText(2, 3, "<a href=\"book:7\">open the book</a>");
  QStringList log;
  p.grid.OnAnchorEnter = [&](TProStringGrid*, int, int, const QString& a) { log << "enter " + a; };
  p.grid.OnAnchorExit = [&](TProStringGrid*, int, int, const QString&) { log << "exit"; };
  p.grid.SetCursor(Qt::CrossCursor);
  p.grid.SetGridOptions(p.grid.GridOptions() | grid::goColSizing);
  const QRect r = p.grid.UnclippedCellRect(2, 3);
  Hover(p.vp(), QPoint(r.left() + 12, r.top() + 8));
  EXPECT_EQ(p.vp()->cursor().shape(), Qt::PointingHandCursor);
  // Two pixels further on, still in the same link: the log must hold one enter, not one for each
  // move.
  Hover(p.vp(), QPoint(r.left() + 14, r.top() + 8));
  Hover(p.vp(), p.At(3, 5));
  EXPECT_EQ(log, (QStringList{"enter book:7", "exit"}));
  // The link cursor and the sizing cursor give way to the grid's own Cursor.
  EXPECT_EQ(p.vp()->cursor().shape(), Qt::CrossCursor);
  const QRect head = p.grid.UnclippedCellRect(3, 0);
  // A QRect's last column of pixels is left + width - 1. There, on the heading's right edge, the
  // pointer is over the sizing border.
  Hover(p.vp(), QPoint(head.left() + head.width() - 1, head.center().y()));
  EXPECT_EQ(p.vp()->cursor().shape(), Qt::SplitHCursor);
  Hover(p.vp(), p.At(3, 5));
  EXPECT_EQ(p.vp()->cursor().shape(), Qt::CrossCursor);
  // The hand and the split cursor are put on the viewport only; the grid's own Cursor keeps the
  // value it was given.
  EXPECT_EQ(p.grid.Cursor().shape(), Qt::CrossCursor);
}

TEST(HoverMove, SizingEventsVetoAndHint) {
  Pointer p;
  p.grid.SetGridOptions(p.grid.GridOptions() | grid::goColSizing);
  const QRect r = p.grid.UnclippedCellRect(2, 0);
  const QPoint border(r.left() + r.width() - 1, r.center().y());
  bool allow = false;
  std::vector<int> sizing;
  // Asked before sizing starts. The test on col also checks that a border belongs to the column on
  // its left, here 2. When refused, OnColumnSizing isn't called at all, so the list stays empty.
  p.grid.OnColumnSize = [&](TProStringGrid*, int col, bool& a) { a = allow && col == 2; };
  p.grid.OnColumnSizing = [&](TProStringGrid*, int, int& w) { sizing.push_back(w); };
  const int before = p.grid.ColWidths(2);
  p.Drag(border, border + QPoint(30, 0));
  EXPECT_EQ(p.grid.ColWidths(2), before);
  EXPECT_TRUE(sizing.empty());
  allow = true;
  p.grid.HintShowSizing = true;
  QTest::mousePress(p.vp(), Qt::LeftButton, {}, border);
  QTest::mouseMove(p.vp(), border + QPoint(21, 0));
  // Read while the button is still down: the hint carries the width reached so far, 21 more than
  // at the start.
  EXPECT_EQ(p.grid.SizingHintText(), QStringLiteral("cw=<b>%1</b>").arg(before + 21));
  // A dotted guide line (DrawColumnSizingLine) runs down the grid where the column now ends.
  {
    const QImage shot = p.vp()->grab().toImage();
    // The strip scanned is in row 5, well below the heading being dragged, so dark pixels there
    // show that the line reaches down into the data.
    const QRect data = p.grid.UnclippedCellRect(2, 5);
    const int x = data.left() + data.width() - 1;
    int dark = 0;
    for (int y = data.top() + 2; y < data.bottom() - 2; ++y) dark += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(dark, 2);
    EXPECT_LT(dark, data.height() - 4);  // dotted, not solid
  }
  QTest::mouseRelease(p.vp(), Qt::LeftButton, {}, border + QPoint(21, 0));
  EXPECT_EQ(p.grid.ColWidths(2), before + 21);
  // back() on an empty vector is undefined, so the test stops here if no sizing was reported.
  ASSERT_FALSE(sizing.empty());
  EXPECT_EQ(sizing.back(), before + 21);

  // Rows report their height while sized, and the hint shows it.
  p.grid.RowSizing = true;
  std::vector<std::pair<int, int>> rows;
  p.grid.OnRowSizing = [&](TProStringGrid*, int row, int& h) { rows.emplace_back(row, h); };
  const QRect rr = p.grid.UnclippedCellRect(0, 3);
  const QPoint rowBorder(rr.center().x(), rr.top() + rr.height() - 1);
  const int h0 = p.grid.RowHeights(3);
  bool allowRow = false;
  // Set after the column part, with the same pattern: the first drag is refused and must leave
  // both the height and the list as they were.
  p.grid.OnRowSize = [&](TProStringGrid*, int row, bool& a) { a = allowRow && row == 3; };
  p.Drag(rowBorder, rowBorder + QPoint(0, 9));
  EXPECT_EQ(p.grid.RowHeights(3), h0);
  EXPECT_TRUE(rows.empty());
  allowRow = true;
  QTest::mousePress(p.vp(), Qt::LeftButton, {}, rowBorder);
  QTest::mouseMove(p.vp(), rowBorder + QPoint(0, 9));
  {
    // The row's guide line (DrawRowSizingLine) runs across the grid at the new bottom edge.
    const QImage shot = p.vp()->grab().toImage();
    const QRect data = p.grid.UnclippedCellRect(2, 3);
    // The button is still down, so the line is looked for at the press point plus the 9 pixels
    // moved.
    const int y = rowBorder.y() + 9;
    int dark = 0;
    for (int x = data.left() + 2; x < data.right() - 2; ++x) dark += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(dark, 2);
    EXPECT_LT(dark, data.width() - 4);  // dotted, not solid
  }
  QTest::mouseRelease(p.vp(), Qt::LeftButton, {}, rowBorder + QPoint(0, 9));
  EXPECT_EQ(p.grid.RowHeights(3), h0 + 9);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back(), std::make_pair(3, h0 + 9));
}

TEST(HoverMove, RowMovingWithArrowsAndVeto) {
  Pointer p;
  p.grid.SetGridOptions(p.grid.GridOptions() | goRowMoving);
  // A height of its own marks row 2, so that the test can tell whether the height travels with the
  // row.
  p.grid.SetRowHeights(2, 40);
  std::vector<std::pair<int, int>> moved;
  p.grid.OnRowMoved = [&](TProStringGrid*, int from, int to) { moved.emplace_back(from, to); };
  bool allow = true;
  p.grid.OnRowMoving = [&](TProStringGrid*, int, bool& a) { a = allow; };
  QTest::mousePress(p.vp(), Qt::LeftButton, {}, p.At(0, 2));
  QTest::mouseMove(p.vp(), p.At(0, 4));
  QTest::mouseMove(p.vp(), p.At(0, 5));
  // Fatal on a wrong count, since the next lines index the list. The row move shows entry 2; the
  // column test looks at entry 0.
  ASSERT_EQ(p.grid.ArrowWindows().size(), 4u);
  EXPECT_TRUE(p.grid.ArrowWindows()[2]->isVisible());
  QTest::mouseRelease(p.vp(), Qt::LeftButton, {}, p.At(0, 5));
  EXPECT_FALSE(p.grid.ArrowWindows()[2]->isVisible());
  // The second number is where the row ends up, not a gap before it. Rows 3 to 5 close up: r2 now
  // stands at 5 and r3 at 2, so r4 is at 3 for the drags below.
  EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{2, 5}}));
  EXPECT_EQ(p.grid.ReadCellText(1, 5), "r2");
  EXPECT_EQ(p.grid.ReadCellText(1, 2), "r3");
  EXPECT_EQ(p.grid.RowHeights(5), 40);

  // OnRowMoving can refuse a move whose start was allowed; then OnRowMoved isn't called and the
  // rows keep their order.
  allow = false;
  p.Drag(p.At(0, 3), p.At(0, 6));
  EXPECT_EQ(moved.size(), 1u);
  EXPECT_EQ(p.grid.ReadCellText(1, 3), "r4");

  // Refused as it starts, the move shows no arrows and moves nothing.
  allow = true;
  std::vector<int> starts;
  // OnRowMove gets the row picked up. It is asked once for each drag, though a drag sends several
  // moves: 3 is refused, then 4 is asked afresh and moves to 6.
  p.grid.OnRowMove = [&](TProStringGrid*, int row, bool& a) {
    starts.push_back(row);
    a = row != 3;
  };
  QTest::mousePress(p.vp(), Qt::LeftButton, {}, p.At(0, 3));
  QTest::mouseMove(p.vp(), p.At(0, 5));
  EXPECT_FALSE(p.grid.ArrowWindows()[2]->isVisible());
  QTest::mouseRelease(p.vp(), Qt::LeftButton, {}, p.At(0, 6));
  EXPECT_EQ(moved.size(), 1u);
  EXPECT_EQ(p.grid.ReadCellText(1, 3), "r4");
  p.Drag(p.At(0, 4), p.At(0, 6));
  EXPECT_EQ(starts, (std::vector<int>{3, 4}));
  EXPECT_EQ(moved.back(), std::make_pair(4, 6));
}

TEST(HoverMove, ColumnMovingVeto) {
  Pointer p;
  p.grid.SetGridOptions(p.grid.GridOptions() | grid::goColMoving);
  p.grid.WriteCellText(2, 0, "B");
  p.grid.WriteCellText(4, 0, "D");
  // The column passed here is the target: dragging 2 to 4 is refused, 2 to 3 goes through.
  // OnColumnMove, further down, gets the column picked up instead.
  p.grid.OnColumnMoving = [](TProStringGrid*, int col, bool& a) { a = col != 4; };
  // Used in place of Drag, whose first move along a heading would be only one pixel down. Here the
  // first move goes 20 pixels sideways, in the direction of the column move.
  auto drag = [&](int from, int to) {
    QTest::mousePress(p.vp(), Qt::LeftButton, {}, p.At(from, 0));
    QTest::mouseMove(p.vp(), p.At(from, 0) + QPoint(20, 0));
    QTest::mouseMove(p.vp(), p.At(to, 0));
    QTest::mouseRelease(p.vp(), Qt::LeftButton, {}, p.At(to, 0));
  };
  std::vector<std::pair<int, int>> moved;
  p.grid.OnColumnMoved = [&](TProStringGrid*, int from, int to) { moved.emplace_back(from, to); };
  drag(2, 4);
  EXPECT_EQ(p.grid.ReadCellText(2, 0), "B");
  drag(2, 3);
  EXPECT_EQ(p.grid.ReadCellText(3, 0), "B");
  EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{2, 3}}));

  // Refused as it starts, a column move moves nothing and shows no arrows.
  std::vector<int> starts;
  p.grid.OnColumnMove = [&](TProStringGrid*, int col, bool& a) {
    starts.push_back(col);
    a = col != 3;
  };
  QTest::mousePress(p.vp(), Qt::LeftButton, {}, p.At(3, 0));
  QTest::mouseMove(p.vp(), p.At(3, 0) + QPoint(20, 0));
  QTest::mouseMove(p.vp(), p.At(1, 0));
  // The list may be empty if no arrows were made, so that is tested before entry 0 is read.
  EXPECT_TRUE(p.grid.ArrowWindows().empty() || !p.grid.ArrowWindows()[0]->isVisible());
  QTest::mouseRelease(p.vp(), Qt::LeftButton, {}, p.At(1, 0));
  EXPECT_EQ(p.grid.ReadCellText(3, 0), "B");
  // Two moves followed the press but there is one entry: once refused, the drag isn't asked about
  // again.
  EXPECT_EQ(starts, std::vector<int>{3});
  EXPECT_EQ(moved.size(), 1u);

  // Widths travel with their columns unless EnhRowColMove is off.
  for (bool enhanced : {true, false}) {
    // A fresh grid for each setting. The cell texts move either way; only the sizes differ: with
    // EnhRowColMove on, the width of 90 goes to column 3, with it off it stays at position 1. Row
    // heights follow the same rule.
    Pointer q;
    q.grid.SetGridOptions(q.grid.GridOptions() | grid::goColMoving);
    q.grid.EnhRowColMove = enhanced;
    q.grid.SetColWidths(1, 90);
    q.grid.MoveColumn(1, 3);
    EXPECT_EQ(q.grid.ReadCellText(3, 2), "r2");
    EXPECT_EQ(q.grid.ColWidths(3) == 90, enhanced) << enhanced;
    EXPECT_EQ(q.grid.ColWidths(1) == 90, !enhanced) << enhanced;
    q.grid.SetRowHeights(2, 40);
    q.grid.MoveRow(2, 5);
    EXPECT_EQ(q.grid.RowHeights(5) == 40, enhanced) << enhanced;
  }
}

TEST(HoverMove, GridTimerBlinksAndHovers) {
  Pointer p;
  p.grid.WriteCellText(2, 2, "<BLINK>due</BLINK>");
  // The ticks below are called directly and no events are processed between them, so the grid's
  // own timer can't add to the counts.
  p.grid.GridTimerTick();
  EXPECT_EQ(p.grid.BlinkRepaints(), 0);
  p.grid.EnableBlink = true;
  p.grid.GridTimerTick();
  EXPECT_EQ(p.grid.BlinkRepaints(), 1);
  // Each tick flips the phase and repaints the blinking cell once, so the count goes from 1 to 2.
  const bool phase = p.grid.BlinkOn();
  p.grid.GridTimerTick();
  EXPECT_NE(p.grid.BlinkOn(), phase);
  EXPECT_EQ(p.grid.BlinkRepaints(), 2);

  // The timer itself runs: a blinking cell is repainted within a tick.
  const int seen = p.grid.BlinkRepaints();
  // qWaitFor runs the event loop, which lets the real timer fire.
  EXPECT_TRUE(QTest::qWaitFor([&] { return p.grid.BlinkRepaints() > seen; }));

  p.grid.Hovering = true;
  QCursor::setPos(p.vp()->mapToGlobal(p.At(3, 6)));
  // Some platforms don't let a program place the pointer. The check runs only where the pointer
  // really arrived; there a tick makes the cell under it current without a click.
  if (p.vp()->mapFromGlobal(QCursor::pos()) == p.At(3, 6)) {
    p.grid.GridTimerTick();
    EXPECT_EQ(QPoint(p.grid.Col(), p.grid.Row()), QPoint(3, 6));
  }
}

TEST(HoverMove, RedrawLockNestsAndPanning) {
  Pointer p;
  int paints = 0;
  struct Counter : QObject {
    int* n;
    explicit Counter(int* c) : n(c) {}
    // Counts paints of the viewport and returns false, so the painting itself goes on.
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++*n;
      return false;
    }
  } counter(&paints);
  // Paints still pending from showing the grid are worked off before counting starts.
  QApplication::processEvents();
  p.vp()->installEventFilter(&counter);
  // Locked twice, released once: the count is 1 and the write to the cell stays unpainted. The
  // second release brings it to 0, and the held back change comes out as exactly one paint.
  p.grid.SuspendRedraw();
  p.grid.SuspendRedraw();
  p.grid.WriteCellText(2, 2, "x");
  p.grid.ResumeRedraw();
  QApplication::processEvents();
  EXPECT_EQ(paints, 0);
  EXPECT_EQ(p.grid.RedrawLock(), 1);
  p.grid.ResumeRedraw();
  QApplication::processEvents();
  EXPECT_EQ(paints, 1);
  p.vp()->removeEventFilter(&counter);

  QTest::mousePress(p.vp(), Qt::MiddleButton, {}, p.At(2, 4));
  EXPECT_TRUE(p.grid.Panning());
  // The middle button is never released here; the key press alone ends the panning.
  QTest::keyClick(&p.grid, Qt::Key_A);
  EXPECT_FALSE(p.grid.Panning());
  p.grid.IntelliPan = ipNone;
  QTest::mousePress(p.vp(), Qt::MiddleButton, {}, p.At(2, 4));
  EXPECT_FALSE(p.grid.Panning());
}

TEST(HoverMove, IntegralHeightAndSizeWithForm) {
  QWidget form;
  form.resize(600, 400);
  // The form owns the grid and deletes it when the test ends.
  auto* grid = new TProStringGrid(&form);
  grid->setGeometry(10, 10, 400, 250);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  grid->SetIntegralHeight(true);
  const int b = grid->frameWidth();
  EXPECT_LE(grid->height(), 250);
  EXPECT_GT(grid->height(), 250 - 22);
  // The height without the frame must be whole rows of 22, rounded down. With a frame of 1, say,
  // 250 leaves 248, which holds 11 rows or 242, so the grid becomes 244 high. The later resize to
  // 300 is rounded in the same way.
  EXPECT_EQ((grid->height() - 2 * b) % 22, 0);
  grid->resize(400, 300);
  EXPECT_EQ((grid->height() - 2 * b) % 22, 0);
  grid->SetIntegralHeight(false);

  // Whole-row rounding is off by now, so the grid is exactly 250 high when sizing with the form
  // begins. The form then grows by 50 and 30, and the grid with it, to 450 by 280.
  grid->resize(400, 250);
  grid->SetSizeWithForm(true);
  form.resize(650, 430);
  QApplication::processEvents();
  EXPECT_EQ(grid->size(), QSize(450, 280));
}

TEST(HoverMove, CellHintsWithAndWithoutTags) {
  Pointer p;
  p.grid.WriteCellText(2, 2, "<b>bold</b> text");
  // A cell's text gives no hint until HintShowCells is on. After that HTMLHint decides whether the
  // tags are kept; it stays on for the cases below.
  EXPECT_EQ(p.grid.CellHint(2, 2), "");
  p.grid.HintShowCells = true;
  EXPECT_EQ(p.grid.CellHint(2, 2), "bold text");
  p.grid.HTMLHint = true;
  EXPECT_EQ(p.grid.CellHint(2, 2), "<b>bold</b> text");
  EXPECT_EQ(p.grid.CellHint(2, 0), "");  // fixed cells show no cell hint
  // Where each kind of hint shows (GetCellHintInfo): the cell's own text over the cell, a comment
  // at its top-right corner, an event's text under it.
  p.grid.AddComment(3, 4, "note");
  p.grid.OnGridHint = [](TProStringGrid*, int col, int row, QString& hint) {
    if (col == 1 && row == 5) hint = "from the event";
  };
  struct Case {
    QPoint cell;
    QString hint;
    bool shows;
    QPoint at;
  };
  const QRect textCell = p.grid.MergedCellRect(2, 2), noteCell = p.grid.MergedCellRect(3, 4),
              eventCell = p.grid.MergedCellRect(1, 5);
  // The comment's point is left + width, one pixel past the cell's last column. The event's hint
  // stands 6 pixels below the cell. A heading gives no hint, and its point isn't compared.
  const Case cases[] = {
      {{2, 2}, "<b>bold</b> text", true, textCell.topLeft()},
      {{3, 4}, "note", true, QPoint(noteCell.left() + noteCell.width(), noteCell.top())},
      {{1, 5}, "from the event", true, QPoint(eventCell.left(), eventCell.top() + eventCell.height() + 6)},
      {{2, 0}, "", false, {}},
  };
  for (const Case& c : cases) {
    QString hint;
    QPoint at;
    EXPECT_EQ(p.grid.GetCellHintInfo(c.cell, hint, at), c.shows) << c.cell.x() << "," << c.cell.y();
    EXPECT_EQ(hint, c.hint);
    if (c.shows) EXPECT_EQ(at, c.at) << c.cell.x() << "," << c.cell.y();
  }
}

TEST(HoverMove, DropTargetAndDragScroll) {
  Pointer p;
  // Enough rows that the grid has somewhere to scroll.
  p.grid.SetRowCount(60);
  EXPECT_FALSE(p.vp()->acceptDrops());
  p.grid.SetOleDropTarget(true);
  EXPECT_TRUE(p.vp()->acceptDrops());
  // Delays and Margins reach the grid through a copy of the options.
  TDragScrollOptions options;
  options.Delays = {200, 20};
  options.Margins = {30, 30, 10, 10};
  p.grid.DragScrollOptions.Assign(options);
  // The drag events hold only a pointer to this data, so it has to outlive them all.
  QMimeData mime;
  mime.setText("x");
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(p.vp(), &enter);
  auto dragAt = [&](const QPoint& pos) {
    QDragMoveEvent e(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(p.vp(), &e);
  };
  // 5 pixels from the bottom, inside the margin of 30.
  const QPoint nearBottom(100, p.vp()->height() - 5);
  dragAt(nearBottom);
  // Not active: no timed scroll is set up, only the drop target's own step of one row per
  // drag-over notification.
  EXPECT_EQ(p.grid.DragScrollDirections(), 0);
  const int base = p.grid.TopRow();
  EXPECT_LE(base, 2);
  // Kept to compare with the list after scrolling stops: the timer made for scrolling must have
  // been removed again, not merely stopped.
  const QList<QTimer*> idle = p.grid.findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
  p.grid.DragScrollOptions.Active = true;
  QElapsedTimer sinceOver;
  // Started before the drag-over, so the measured time can't come out shorter than the real wait.
  // The bound of 180 also shows that, while Active is on, the drag-over itself doesn't step a row
  // at once.
  sinceOver.start();
  dragAt(nearBottom);
  EXPECT_EQ(p.grid.DragScrollDirections(), 2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return p.grid.TopRow() > base; }, 10000));
  // Not before the copied initial delay; a coarse timer may come up to 5% early, and the two
  // clocks count whole milliseconds apart (189 was seen), so the bound leaves 10%.
  EXPECT_GE(sinceOver.elapsed(), 180);
  // A further row without another drag-over: scrolling repeats while the pointer rests in the
  // margin.
  EXPECT_TRUE(QTest::qWaitFor([&] { return p.grid.TopRow() > base + 1; }, 10000));
  const int scrolled = p.grid.TopRow();
  dragAt(QPoint(100, p.vp()->height() - 40));  // outside the copied 30-pixel margin: stops
  EXPECT_EQ(p.grid.DragScrollDirections(), 0);
  EXPECT_EQ(p.grid.findChildren<QTimer*>(Qt::FindDirectChildrenOnly), idle);  // its timer is gone
  EXPECT_EQ(p.grid.TopRow(), scrolled);
}
