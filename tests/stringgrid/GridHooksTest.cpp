// The grid's notifications and hooks on a shown grid: font changes that repaint, measured sizes
// a handler may change, the row-update mark, the rich editor's selection, drag pictures and the
// current cell's text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QTest>
#include <QTextEdit>

#include "stringgrid/hints/HTMLHintWindow.h"
#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace {

// A shown, focused grid of five columns with a counter on its viewport's paint events. Members are
// destroyed in reverse order, so the grid goes before the filter that watches its viewport.
struct Shown {
  Shown() {
    grid.SetColCount(5);
    grid.resize(500, 300);
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setFocus();
    // The filter sits on the viewport because a scroll area's contents are painted there, not on
    // the grid widget itself.
    grid.viewport()->installEventFilter(&paints);
  }
  struct Paints : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++count;
      // False lets the event continue, so the grid still paints itself.
      return false;
    }
  } paints;
  // Paint events the viewport receives from `change` on.
  template <class F>
  int PaintsAfter(F change) {
    // The first pass flushes paints that were already pending, and the second delivers those the
    // change asked for. Qt may merge several updates into one paint, so a count above 0 proves a
    // repaint but not how many were requested.
    QApplication::processEvents();
    paints.count = 0;
    change();
    QApplication::processEvents();
    return paints.count;
  }
  QRect Cell(int c, int r) { return grid.UnclippedCellRect(c, r); }
  TProStringGrid grid;
};

// Returns the smallest rectangle around the dark pixels. It starts null and stays so when there
// are none, which makes its height 0.
QRect InkBox(const QImage& image, const QRect& r) {
  QRect box;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(image.pixel(x, y)) < 100) box |= QRect(x, y, 1, 1);
  return box;
}

}  // namespace

TEST(GridHooks, FontAndProgressLookChangesRepaint) {
  Shown s;
  s.grid.ActiveCellShow = true;
  s.grid.WriteCellText(0, 1, "Wg");
  // One pixel is taken off every side so that grid lines are not measured as ink.
  const QRect head = s.Cell(0, 1).adjusted(1, 1, -1, -1);
  const int before = InkBox(s.grid.viewport()->grab().toImage(), head).height();
  QFont big = s.grid.ActiveCellFont;
  big.setPixelSize(18);
  EXPECT_GT(s.PaintsAfter([&] { s.grid.SetActiveCellFont(big); }), 0);
  // The header of the current row is drawn in the new font.
  EXPECT_GT(InkBox(s.grid.viewport()->grab().toImage(), head).height(), before + 2);
  EXPECT_GT(s.PaintsAfter([&] { s.grid.SetFixedFont(big); }), 0);
  // ProgressAppearance reports its changes through ActiveCellFontChanged: one repaint per real change.
  EXPECT_GT(s.PaintsAfter([&] { s.grid.ProgressAppearance.Set(&TGridProgressAppearance::CompleteColor, TColor(clBlue)); }), 0);
  // Setting the value it already has must not repaint.
  EXPECT_EQ(s.PaintsAfter([&] { s.grid.ProgressAppearance.Set(&TGridProgressAppearance::CompleteColor, TColor(clBlue)); }), 0);
  // A new colour of the modified mark shows at once on a marked row (ShowModifiedChanged).
  s.grid.ShowModified.Enabled = true;
  s.grid.SetRowModified(2, true);
  EXPECT_GT(s.PaintsAfter([&] { s.grid.ShowModified.SetColor(0xFF00FF); }), 0);
  const QRect mark = s.Cell(0, 2);
  // The mark is looked for near the right edge of the row's fixed cell. 0xFF00FF reads the same in
  // blue-green-red and red-green-blue order.
  EXPECT_EQ(s.grid.viewport()->grab().toImage().pixelColor(mark.right() - 1, mark.center().y()), QColor(255, 0, 255));
}

TEST(GridHooks, CustomCellSizeWidensAnAutoSizedColumn) {
  Shown s;
  s.grid.WriteCellText(2, 1, "ab");
  s.grid.AutoSizeColumn(2);
  // Measured before the handler exists, to show that the width of 200 comes from the handler and
  // not from the text.
  const int plain = s.grid.ColWidths(2);
  int askedCol = -1;
  s.grid.OnCustomCellSize = [&](TProStringGrid*, int col, int row, QSize& size) {
    askedCol = col;
    if (row == 1) size.setWidth(200);
  };
  s.grid.AutoSizeColumn(2);
  EXPECT_EQ(askedCol, 2);
  // At least 200, since the grid may add a margin to the measured size.
  EXPECT_GE(s.grid.ColWidths(2), 200);
  EXPECT_LT(plain, 100);
}

TEST(GridHooks, RowUpdateMarksTheRowItReported) {
  Shown s;
  std::vector<std::pair<int, int>> seen;
  s.grid.OnRowUpdate = [&](TProStringGrid*, int from, int to) { seen.emplace_back(from, to); };
  QTest::keyClick(&s.grid, Qt::Key_Down);
  QTest::keyClick(&s.grid, Qt::Key_Right);  // same row: nothing to report
  QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, s.Cell(1, 4).center());
  // Down leads to row 2 and the click to row 4, so two reports are expected. The size is asserted
  // because the elements are indexed next.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].second, 2);
  EXPECT_EQ(seen[1], std::make_pair(2, 4));
  EXPECT_EQ(s.grid.LastUpdatedRow, 4);
}

TEST(GridHooks, RichEditorSelectionIsReported) {
  Shown s;
  s.grid.SetGridOptions(s.grid.GridOptions() | grid::goEditing);
  s.grid.OnGetEditorType = [](TProStringGrid*, int, int, TEditorType& kind) { kind = edRichEdit; };
  s.grid.WriteCellText(1, 1, "abc");
  int moves = 0;
  // The rich editor's selection signal goes through RichEditSelectionChanged to the event.
  s.grid.OnRichEditSelectionChange = [&](TProStringGrid* g) {
    EXPECT_EQ(g, &s.grid);
    ++moves;
  };
  QTest::keyClick(&s.grid, Qt::Key_F2);
  auto* rich = qobject_cast<QTextEdit*>(s.grid.ActiveControl());
  ASSERT_NE(rich, nullptr);
  // Opening the editor may move the selection by itself, so counting starts here.
  moves = 0;
  QTest::keyClick(rich, Qt::Key_End);
  // Shift+Left from the end selects "c", which is a real selection change.
  QTest::keyClick(rich, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_GE(moves, 1);
}

// Rich cells are measured by their laid-out text, not by the markup they are stored as; while
// typing, text that needs more room grows the row.
TEST(GridHooks, RichCellsMeasureAndGrowWhileTyping) {
  Shown s;
  // Three short paragraphs, so the laid-out text is two letters wide and three lines high while
  // the markup is one long line.
  const QString rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ab\\par cd\\par ef}";
  s.grid.WriteCellText(1, 1, rtf);
  s.grid.AutoSizeColumn(1);
  const QFontMetrics fm(s.grid.font());
  EXPECT_LT(s.grid.ColWidths(1), fm.horizontalAdvance(rtf) / 2);
  s.grid.AutoSizeRow(1);
  EXPECT_GE(s.grid.RowHeights(1), 3 * fm.height());

  s.grid.SetGridOptions(s.grid.GridOptions() | grid::goEditing);
  // Sixty pixels are too narrow for the six words typed below, so they wrap and need more height.
  s.grid.SetColWidths(2, 60);
  s.grid.SizeWhileTyping.Height = true;
  s.grid.OnGetEditorType = [](TProStringGrid*, int, int, TEditorType& kind) { kind = edRichEdit; };
  std::vector<int> sized;
  s.grid.OnEndRowSize = [&](TProStringGrid*, int row) { sized.push_back(row); };
  s.grid.FocusCell(2, 2);
  const int before = s.grid.RowHeights(2);
  QTest::keyClick(&s.grid, Qt::Key_F2);
  auto* rich = qobject_cast<QTextEdit*>(s.grid.ActiveControl());
  ASSERT_NE(rich, nullptr);
  QTest::keyClicks(rich, "one two three four five six");
  // Growth by more than one line's height shows that the text wrapped at least once more.
  EXPECT_GT(s.grid.RowHeights(2), before + fm.height());
  ASSERT_FALSE(sized.empty());
  EXPECT_EQ(sized.back(), 2);
  // The open editor has to grow along with its row; one pixel is allowed for the grid line.
  EXPECT_GE(rich->height(), s.grid.RowHeights(2) - 1);
  // Without the option the row keeps its height.
  QTest::keyClick(rich, Qt::Key_Escape);
  s.grid.SizeWhileTyping.Height = false;
  s.grid.FocusCell(2, 3);
  const int plain = s.grid.RowHeights(3);
  QTest::keyClick(&s.grid, Qt::Key_F2);
  QTest::keyClicks(qobject_cast<QTextEdit*>(s.grid.ActiveControl()), "one two three four five six");
  EXPECT_EQ(s.grid.RowHeights(3), plain);
}

TEST(GridHooks, DragPictureKeepsTheFixedLine) {
  Shown s;
  s.grid.SetGridFixedLineColor(clRed);
  s.grid.WriteCellText(1, 1, "x");
  // The rectangle is in cells, not pixels: from column 0, row 0, two across and two down. That
  // matches the area from cell (0, 0) to cell (1, 1) used for comparison.
  const QImage fromFixed = s.grid.CreateDragImage(QRect(0, 0, 2, 2)).toImage();
  const QRect area = s.Cell(0, 0).united(s.Cell(1, 1));
  EXPECT_NEAR(fromFixed.width(), area.width(), 2);
  EXPECT_NEAR(fromFixed.height(), area.height(), 2);
  // The fixed line runs down the left edge and along the top edge, each checked at its middle.
  EXPECT_EQ(fromFixed.pixelColor(0, fromFixed.height() / 2), QColor(Qt::red));
  EXPECT_EQ(fromFixed.pixelColor(fromFixed.width() / 2, 0), QColor(Qt::red));
  // A range of data cells has no such line.
  const QImage data = s.grid.CreateDragImage(QRect(1, 1, 2, 2)).toImage();
  EXPECT_NE(data.pixelColor(0, data.height() / 2), QColor(Qt::red));
}

TEST(GridHooks, CurrentCellTextIsTheMergedBaseCell) {
  Shown s;
  s.grid.SetGridOptions(s.grid.GridOptions() | grid::goEditing);
  s.grid.MergeCells(1, 1, 2, 2);
  s.grid.WriteCellText(1, 1, "base");
  // The click lands on a covered cell of the merge, yet the text reported is that of its base cell
  // (1, 1).
  QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, s.Cell(2, 2).center());
  EXPECT_EQ(s.grid.GetCurrentCellText(), "base");
  // The edit remembers it and Escape brings it back.
  QTest::keyClick(&s.grid, Qt::Key_F2);
  EXPECT_EQ(s.grid.SavedCellText(), "base");
  s.grid.SetCurrentCellText("new");
  EXPECT_EQ(s.grid.ReadCellText(1, 1), "new");
  // Reading a covered cell gives the base cell's text, so both positions show the new value.
  EXPECT_EQ(s.grid.ReadCellText(2, 2), "new");
}

TEST(GridHooks, ProgressLabelTakesTheUncompletedColourOverTheRest) {
  Shown s;
  s.grid.SetColWidths(1, 120);
  for (int r = 1; r <= 3; ++r) s.grid.AddProgress(1, r);
  // The three rows stand for an empty, a full and a half-filled bar.
  s.grid.WriteCellText(1, 1, "0");
  s.grid.WriteCellText(1, 2, "100");
  s.grid.WriteCellText(1, 3, "50");
  // The graphic's own label colours: CellIndex over the done part, CellAngle over the rest.
  for (int r = 1; r <= 3; ++r) {
    TCellGraphic* g = s.grid.GetCellGraphic(1, r);
    g->CellBoolean = true;
    // Colours are written blue, green, red, so 0xFF0000 is blue and 0x00FF00 is green.
    g->CellIndex = 0xFF0000;
    g->CellAngle = 0x00FF00;
  }
  const QImage img = s.grid.viewport()->grab().toImage();
  auto count = [&](int row, QColor c) {
    int n = 0;
    const QRect r = s.Cell(1, row);
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        // Mostly that colour: text edges blend into the bar and the white.
        const QColor p = img.pixelColor(x, y);
        // The conditional picks one of two tests, and its true or false is added as 1 or 0. The
        // limits of 120 and 90 accept blended edge pixels while rejecting white, whose channels
        // are all high.
        n += c == Qt::green ? p.green() > 120 && p.red() < 90 && p.blue() < 90
                            : p.blue() > 120 && p.red() < 90 && p.green() < 90;
      }
    return n;
  };
  EXPECT_GT(count(1, Qt::green), 5);
  EXPECT_EQ(count(1, Qt::blue), 0);
  EXPECT_EQ(count(2, Qt::green), 0);
  EXPECT_GT(count(2, Qt::blue), 5);
  // Half done: the label is split where the bar ends.
  EXPECT_GT(count(3, Qt::green), 2);
  EXPECT_GT(count(3, Qt::blue), 2);
}

namespace {

// Records the calls to both hooks so that the test can check their order and arguments. The
// overrides do not call the base class.
class FormulaGrid : public TProStringGrid {
 public:
  std::vector<bool> edits;
  std::vector<QPoint> clicks;
  void FormulaEditHook(bool active) override { edits.push_back(active); }
  void FormulaClickHook(int col, int row) override { clicks.emplace_back(col, row); }
};

}  // namespace

TEST(GridHooks, FormulaHooksSeeTheEditorAndTheClicks) {
  FormulaGrid g;
  g.SetColCount(5);
  g.SetGridOptions(g.GridOptions() | grid::goEditing);
  g.resize(500, 300);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  g.setFocus();
  QTest::keyClick(&g, Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  // Had no editor opened, the focus would still be on the grid and the keys below would go there.
  ASSERT_NE(editor, &g);
  // Drops calls made while the editor opened, so what follows comes from typing.
  g.edits.clear();
  QTest::keyClicks(editor, "=1");
  ASSERT_FALSE(g.edits.empty());
  EXPECT_TRUE(g.edits.back());
  // Deleting the leading "=" leaves "1", which is no longer a formula, so the hook reports false.
  QTest::keyClick(editor, Qt::Key_Home);
  QTest::keyClick(editor, Qt::Key_Delete);
  EXPECT_FALSE(g.edits.back());
  // Return closes the editor, so the click below meets the grid in its normal state.
  QTest::keyClick(editor, Qt::Key_Return);
  // While picking, a click reports its cell and the current cell stays.
  const QPoint before(g.Col(), g.Row());
  g.FormulaPicking = true;
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.UnclippedCellRect(3, 4).center());
  ASSERT_EQ(g.clicks.size(), 1u);
  EXPECT_EQ(g.clicks[0], QPoint(3, 4));
  EXPECT_EQ(QPoint(g.Col(), g.Row()), before);
  g.FormulaPicking = false;
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.UnclippedCellRect(3, 4).center());
  // With picking off the hook is not called again, and the same click moves the current cell
  // instead.
  EXPECT_EQ(g.clicks.size(), 1u);
  EXPECT_EQ(QPoint(g.Col(), g.Row()), QPoint(3, 4));
}

TEST(GridHooks, HintsShowWhereTheirKindBelongs) {
  Shown s;
  s.grid.HintShowCells = true;
  s.grid.WriteCellText(1, 1, "own text");
  s.grid.AddComment(2, 1, "a note");
  s.grid.OnGridHint = [](TProStringGrid*, int c, int r, QString& hint) {
    if (c == 3 && r == 2) hint = "from the event";
  };
  // Sends the tooltip event directly instead of waiting for the mouse to rest. sendEvent returns
  // after the event is handled, so the hint's position can be read at once.
  auto hover = [&](int c, int r) {
    const QPoint at = s.Cell(c, r).center();
    QHelpEvent e(QEvent::ToolTip, at, s.grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(s.grid.viewport(), &e);
    return s.grid.HintWindow()->geometry().topLeft();
  };
  auto global = [&](QPoint p) { return s.grid.viewport()->mapToGlobal(p); };
  const QRect own = s.Cell(1, 1), note = s.Cell(2, 1), event = s.Cell(3, 2);
  // The cell's own text appears over the cell, a comment just right of it, and a hint from the
  // event 6 pixels below it. Adding the width to left gives the first pixel outside the cell, one
  // more than right().
  EXPECT_EQ(hover(1, 1), global(own.topLeft()));
  EXPECT_EQ(hover(2, 1), global(QPoint(note.left() + note.width(), note.top())));
  EXPECT_EQ(hover(3, 2), global(QPoint(event.left(), event.top() + event.height() + 6)));
  EXPECT_TRUE(s.grid.HintWindow()->isVisible());
}

TEST(GridHooks, SizingShowsAGuideLineUntilReleased) {
  Shown s;
  s.grid.SetRowCount(4);  // room below the rows for the line to show alone
  s.grid.SetGridOptions(s.grid.GridOptions() | grid::goColSizing | grid::goRowSizing);
  // Counts dark pixels along one vertical or horizontal line. The scan starts 10 pixels past the
  // last cell, where the grid draws nothing of its own, so what it finds there is the guide line.
  auto darkAlong = [&](bool column, int at) {
    const QImage img = s.grid.viewport()->grab().toImage();
    int n = 0;
    const QRect last = s.Cell(4, 3);
    if (column)
      for (int y = last.bottom() + 10; y < img.height() - 2; ++y) n += qGray(img.pixel(at, y)) < 100;
    else
      for (int x = last.right() + 10; x < img.width() - 2; ++x) n += qGray(img.pixel(x, at)) < 100;
    return n;
  };
  const QRect head = s.Cell(2, 0);
  // The last pixel inside the cell is where a drag takes hold of the column border.
  const QPoint border(head.left() + head.width() - 1, head.center().y());
  QTest::mousePress(s.grid.viewport(), Qt::LeftButton, {}, border);
  QTest::mouseMove(s.grid.viewport(), border + QPoint(25, 0));
  // Read again while the button is held, because the line is expected at the edge the cell has at
  // this moment.
  const QRect sized = s.Cell(2, 0);
  const int x = sized.left() + sized.width() - 1;
  EXPECT_GT(darkAlong(true, x), 10);
  QTest::mouseRelease(s.grid.viewport(), Qt::LeftButton, {}, border + QPoint(25, 0));
  // The same x is examined after the release, so the line itself must have gone.
  EXPECT_EQ(darkAlong(true, x), 0);

  const QRect side = s.Cell(0, 2);
  // Rows work the same way, with the lower edge of a fixed cell as the handle.
  const QPoint lower(side.center().x(), side.top() + side.height() - 1);
  QTest::mousePress(s.grid.viewport(), Qt::LeftButton, {}, lower);
  QTest::mouseMove(s.grid.viewport(), lower + QPoint(0, 15));
  const QRect grown = s.Cell(0, 2);
  const int y = grown.top() + grown.height() - 1;
  EXPECT_GT(darkAlong(false, y), 10);
  QTest::mouseRelease(s.grid.viewport(), Qt::LeftButton, {}, lower + QPoint(0, 15));
  EXPECT_EQ(darkAlong(false, y), 0);
}
