/*
 * Drives a grid mostly through direct calls and reads the outcome back from its widths, texts,
 * cell properties, undo log and paint events. The column tests cover stretching, saving, fitting
 * and scaling; the cell tests cover typed reads, row colours, radio items and check boxes. The
 * repaint test listens to the viewport's paint events to learn which cells a call touched. Each
 * test builds its own grids, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

TEST(ColumnSizing, StretchAndStoredWidths) {
  TProStringGrid grid;
  grid.setFrameShape(QFrame::NoFrame);
  // With no frame and no scroll bars the viewport is as wide as the grid, which the width sum
  // below relies on.
  grid.SetScrollBars(ssNone);
  grid.resize(400, 200);
  grid.show();
  grid.SetColCount(4);
  const int widths[] = {38, 24, 100, 100};
  for (int c = 0; c < 4; ++c) grid.SetColWidths(c, widths[c]);
  ASSERT_EQ(grid.viewport()->width(), 400);
  grid.ColumnSize.StretchColumn = 3;
  grid.SetColumnStretch(true);
  // The other columns take 38 + 24 + 100 = 162 of the 400 pixels. That leaves 238, and the
  // stretched column gets one less.
  EXPECT_EQ(grid.ColWidths(3), 237);
  // Columns count from 0, so 4 is the first index past the end.
  EXPECT_THROW(grid.StretchColumn(4), EProGridError);
  try {
    grid.StretchColumn(9);
  } catch (const EProGridError& e) {
    EXPECT_STREQ(e.what(), "Stretch column index out of range");
  }

  QTemporaryDir dir;
  TProStringGrid saved;
  saved.SetColCount(3);
  saved.SetColWidths(1, 77);
  saved.ColumnSize.Location = clIniFile;
  // For an ini file the key is its path. It lies in the temporary directory, which is deleted with
  // its contents when the test ends.
  saved.ColumnSize.Key = dir.filePath("grid.ini");
  saved.ColumnSize.Section = "widths";
  saved.SaveColumnSizes();
  TProStringGrid loaded;
  loaded.SetColCount(3);
  // Copies where the widths are stored; the widths themselves come with LoadColumnSizes.
  loaded.ColumnSize = saved.ColumnSize;
  loaded.LoadColumnSizes();
  EXPECT_EQ(loaded.ColWidths(1), 77);
}

TEST(ColumnSizing, AutoSizeFitsText) {
  TProStringGrid grid;
  grid.SetColCount(3);
  grid.WriteCellText(1, 1, "a fairly long cell text");
  grid.AutoSizeColumn(1);
  const QFontMetrics fm(grid.font());
  // The text's own width plus 6 pixels.
  EXPECT_EQ(grid.ColWidths(1), 2 + fm.horizontalAdvance("a fairly long cell text") + 2 + 2);
  grid.AutoSizeGrowOnly = true;
  // Far wider than the text, so fitting would have to shrink the column. Grow-only forbids that,
  // and the size handler isn't asked either.
  grid.SetColWidths(1, 500);
  bool fired = false;
  grid.OnUpdateColumnSize = [&](TProStringGrid*, int, int&) { fired = true; };
  grid.AutoSizeColumn(1);
  EXPECT_EQ(grid.ColWidths(1), 500);
  EXPECT_FALSE(fired);
  grid.WriteCellText(2, 2, "one two three four five six seven eight");
  grid.AutoSizeRow(2);
  // The text is too long for the column's width, so it wraps and needs more than two lines.
  EXPECT_GT(grid.RowHeights(2), fm.height() * 2);
}

TEST(TypedAccess, IntegersFloatsAndErrors) {
  TProStringGrid grid;
  grid.WriteCellText(1, 1, "");
  // An empty cell reads as 0 and raises no error.
  EXPECT_EQ(grid.ReadCellInteger(1, 1), 0);
  // Leading digits aren't enough: the whole text has to be a number, so this isn't read as 12.
  grid.WriteCellText(1, 1, "12abc");
  try {
    grid.ReadCellInteger(1, 1);
    ADD_FAILURE() << "no error";
  } catch (const EProGridError& e) {
    EXPECT_STREQ(e.what(), "Cell does not contain integer value");
  }
  grid.WriteCellFloat(1, 2, 3.14159);
  // The cell keeps the formatted text, so the digits beyond the second decimal are lost to later
  // reads.
  EXPECT_EQ(grid.ReadCellText(1, 2), "3.14");
  grid.WriteCellText(1, 3, "(1,234.50)");
  // Brackets mean a negative number and the comma groups thousands.
  EXPECT_DOUBLE_EQ(grid.ReadCellFloat(1, 3), -1234.5);
  grid.WriteCellInteger(2, 2, -7);
  EXPECT_EQ(grid.ReadCellInteger(2, 2), -7);
}

TEST(CellOperations, RowColourAndRadioEdges) {
  TProStringGrid grid;
  // One row of two columns: (1, 1) is the base and (2, 1) is covered.
  grid.MergeCells(1, 1, 2, 1);
  grid.SetCellReadOnly(3, 1, true);
  grid.SetRowColor(1, clRed);
  EXPECT_EQ(grid.CellPropertiesOrNull(1, 1)->BrushColor, clRed);
  grid.SetRowColor(1, clNone);
  // The row's own settings go, its read-only flag too; its merged area stays.
  EXPECT_NE(grid.CellPropertiesOrNull(1, 1)->BrushColor, clRed);
  EXPECT_TRUE(grid.IsMergedCell(2, 1));
  EXPECT_FALSE(grid.IsCellReadOnly(3, 1));

  grid.AddRadio(1, 3, true, {});
  grid.WriteCellText(1, 3, "keep");
  // A radio cell without items has nothing to step to, so its text is left alone.
  grid.NextRadioItem(1, 3, false);
  EXPECT_EQ(grid.ReadCellText(1, 3), "keep");
  grid.AddRadio(2, 3, true, {"a", "b"}, -1);
  grid.WriteCellText(2, 3, "zz");
  grid.NextRadioItem(2, 3, false);
  // The text matches no item, so stepping starts at the first one; the next step goes from "a" to
  // "b".
  EXPECT_EQ(grid.ReadCellText(2, 3), "a");
  grid.NextRadioItem(2, 3, false);
  EXPECT_EQ(grid.ReadCellText(2, 3), "b");
}

TEST(CellGraphics, CheckBoxesToggleAndLog) {
  TProStringGrid grid;
  grid.SetGridOptions(grid.GridOptions() | grid::goEditing);
  TProGridUndoRedo log;
  grid.SetUndoRedo(&log);
  grid.AddDataCheckBox(1, 1);
  grid.WriteCellText(1, 1, "N");
  EXPECT_TRUE(grid.ToggleCheckBox(1, 1, true));
  EXPECT_EQ(grid.ReadCellText(1, 1), "Y");
  // One toggle makes one log entry, holding the value from before it.
  ASSERT_EQ(log.Items().size(), 1u);
  EXPECT_EQ(log.Items()[0].OrigValue, "N");
  grid.SetCellReadOnly(1, 1, true);
  // A read-only cell refuses the toggle and keeps its text; the cell tried further down has no
  // check box at all.
  EXPECT_FALSE(grid.ToggleCheckBox(1, 1, true));
  EXPECT_EQ(grid.ReadCellText(1, 1), "Y");
  EXPECT_FALSE(grid.ToggleCheckBox(2, 2, true));
  grid.AddButton(2, 2, 40, 16, "Go", haLeft, vaTop);
  EXPECT_EQ(grid.GetButtonRect(2, 2).size(), QSize(40, 16));
}

namespace grid_object_test {

// Gathers the regions the grid's view is asked to paint.
class PaintSpy : public QObject {
 public:
  explicit PaintSpy(QWidget* view) { view->installEventFilter(this); }
  QRegion region;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // Regions add up over several paint events, because one repaint may arrive in pieces.
    if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
    // Returning false passes the event on, so the view still paints itself.
    return false;
  }
};

}  // namespace grid_object_test

TEST(Repainting, EachRepaintCoversItsCellsOnly) {
  TProStringGrid grid;
  grid.resize(500, 300);
  grid.SetColCount(6);
  grid.MergeCells(3, 5, 2, 2);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  grid_object_test::PaintSpy spy(grid.viewport());
  // A whole painting of the view is over before the cases count what they repaint.
  grid.viewport()->update();
  EXPECT_TRUE(QTest::qWaitFor([&] { return spy.region.contains(grid.viewport()->rect()); }));
  // One pixel is cut from each side, so that a border shared with a neighbour doesn't count as
  // painting that neighbour.
  auto cell = [&](int c, int r) { return grid.UnclippedCellRect(c, r).adjusted(1, 1, -1, -1); };
  // The points are column, then row. RepaintTwoCells takes row before column: its 7, 5 is the cell
  // at column 5, row 7. A range with a negative column repaints nothing, so its inside list is
  // empty.
  struct Case {
    const char* what;
    std::function<void()> repaint;
    std::vector<QPoint> inside, outside;
  } cases[] = {
      {"row", [&] { grid.RepaintRow(2); }, {{0, 2}, {4, 2}}, {{1, 3}, {1, 1}}},
      {"col", [&] { grid.RepaintCol(2); }, {{2, 1}, {2, 7}}, {{1, 3}, {3, 3}}},
      {"merged cell", [&] { grid.RepaintCell(4, 6); }, {{3, 5}, {4, 6}}, {{2, 5}, {5, 5}}},
      {"two cells", [&] { grid.RepaintTwoCells(1, 1, 7, 5); }, {{1, 1}, {5, 7}}, {{3, 3}}},
      {"range", [&] { grid.RepaintCellRange(QRect(QPoint(1, 2), QPoint(2, 4))); }, {{1, 2}, {2, 4}}, {{3, 3}, {1, 5}}},
      {"negative range", [&] { grid.RepaintCellRange(QRect(QPoint(-1, 2), QPoint(2, 4))); }, {}, {{1, 2}}},
  };
  for (const Case& c : cases) {
    // Lets repaints still pending from the case before finish, so that they don't land in the
    // emptied region.
    QApplication::processEvents();
    spy.region = QRegion();
    c.repaint();
    // The repaint is done once the last cell it must reach is painted; cells outside it would
    // have been painted in the same pass.
    for (const QPoint& p : c.inside) EXPECT_TRUE(QTest::qWaitFor([&] { return spy.region.contains(cell(p.x(), p.y())); }));
    QApplication::processEvents();
    for (const QPoint& p : c.inside) EXPECT_TRUE(spy.region.contains(cell(p.x(), p.y()))) << c.what << " " << p.x() << "," << p.y();
    // Stricter than the inside test: a single painted pixel in an outside cell fails.
    for (const QPoint& p : c.outside) EXPECT_FALSE(spy.region.intersects(cell(p.x(), p.y()))) << c.what << " " << p.x() << "," << p.y();
  }
}

TEST(ColumnSizing, ScalingWithTheGridComesBackToTheSameWidths) {
  TProStringGrid grid;
  grid.SetColCount(5);
  const int widths[] = {37, 61, 83, 29, 71};
  for (int c = 0; c < 5; ++c) grid.SetColWidths(c, widths[c]);
  grid.ColumnSize.SynchWithGrid = true;
  grid.resize(400, 200);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  // Set again because showing and resizing the grid may already have scaled them; from here they
  // belong to a width of 400.
  for (int c = 0; c < 5; ++c) grid.SetColWidths(c, widths[c]);
  // Uneven widths that end back at 400. If each resize scaled the last rounded result, the errors
  // would add up and the columns would not return to their start.
  for (int w : {431, 367, 523, 401, 289, 400}) {
    grid.resize(w, 200);
    QApplication::processEvents();
  }
  for (int c = 0; c < 5; ++c) EXPECT_EQ(grid.ColWidths(c), widths[c]) << c;
  // A width set in between is the new starting point: the widths are noted afresh
  // (NoteColumnWidths) at the width the grid had.
  grid.SetColWidths(2, 100);
  grid.resize(800, 200);
  QApplication::processEvents();
  ASSERT_EQ(grid.NotedColumnWidths().size(), 5u);
  // The noted width stays at the 100 that was set, although the column itself is now about 200.
  EXPECT_EQ(grid.NotedColumnWidths()[2], 100);
  // From 400 to 800 every width doubles: 100 becomes 200 and 37 becomes 74, give or take a few
  // pixels of rounding.
  EXPECT_NEAR(grid.ColWidths(2), 200, 6);
  EXPECT_NEAR(grid.ColWidths(0), 74, 3);
}
