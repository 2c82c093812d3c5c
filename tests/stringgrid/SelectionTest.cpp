// Disjunct row and column selections, row marks, headers, merged columns, fixed sizes, the
// active-cell headers and the row operations built on them, driven on a shown grid.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace {

// Drives selection and row operations on an exposed grid with mouse and key events, then checks
// accessors, cell texts, events and painted pixels. Column 1 labels each data row "r" plus its
// starting index, so a test can tell which row ended up where after rows move. Clicks and pixel
// samples both take their place from UnclippedCellRect and so follow the current column widths and
// row heights. Each test builds its own Shown, so options and marks don't carry over.
struct Shown {
  Shown() {
    grid.resize(500, 320);
    grid.SetColCount(5);
    for (int r = 1; r < grid.RowCount(); ++r) grid.WriteCellText(1, r, QStringLiteral("r%1").arg(r));
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setFocus();
  }
  QWidget* vp() { return grid.viewport(); }
  QPoint At(int col, int row) { return grid.UnclippedCellRect(col, row).center(); }
  // Grabbing renders the viewport anew, so the colour shows the current state without waiting for
  // a paint event. The sample sits 3 pixels inside the top left corner, clear of the cell's edge.
  QColor Pixel(int col, int row) {
    const QImage img = vp()->grab().toImage();
    const QRect r = grid.UnclippedCellRect(col, row);
    return img.pixelColor(r.left() + 3, r.top() + 3);
  }
  void Click(int col, int row, Qt::KeyboardModifiers mods = {}) { QTest::mouseClick(vp(), Qt::LeftButton, mods, At(col, row)); }
  TProStringGrid grid;
};

const QColor kSelection(0xB6, 0xCA, 0xEA);  // $EACAB6 as RGB

}  // namespace

TEST(Selection, DisjunctRowsByCtrlClick) {
  Shown g;
  g.grid.MouseActions.DisjunctRowSelect = true;
  std::vector<int> refused;
  // Only the selecting of row 5 is refused; state is false when a row is being taken out, and that
  // stays allowed.
  g.grid.OnRowDisjunctSelect = [&](TProStringGrid*, int row, bool state, bool& allow) {
    if (row == 5 && state) {
      allow = false;
      refused.push_back(row);
    }
  };
  g.Click(2, 2);
  g.Click(2, 4, Qt::ControlModifier);
  g.Click(2, 6, Qt::ControlModifier);
  g.Click(2, 5, Qt::ControlModifier);
  EXPECT_EQ(refused, std::vector<int>{5});
  EXPECT_EQ(g.grid.SelectedRowCount(), 3);
  EXPECT_EQ(g.grid.SelectedRows(), (std::vector<int>{2, 4, 6}));
  // The clicks were in column 2, so the colour in column 3 shows that the whole row is painted as
  // selected.
  EXPECT_EQ(g.Pixel(3, 4), kSelection);
  EXPECT_EQ(g.Pixel(3, 6), kSelection);
  EXPECT_NE(g.Pixel(3, 3), kSelection);

  // Ctrl on a selected row takes it out; a plain click starts afresh.
  g.Click(2, 4, Qt::ControlModifier);
  EXPECT_FALSE(g.grid.RowDisjunctSelected(4));
  EXPECT_EQ(g.grid.SelectedRowCount(), 2);
  EXPECT_NE(g.Pixel(3, 4), kSelection);

  // Rows 2 and 6 are still marked, so 10 rows become 8 and the labels r2 and r6 disappear. r4
  // survives because its mark was taken off.
  g.grid.RemoveSelectedRows();
  EXPECT_EQ(g.grid.RowCount(), 8);
  QStringList left;
  for (int r = 1; r < g.grid.RowCount(); ++r) left << g.grid.ReadCellText(1, r);
  EXPECT_EQ(left.join(','), "r1,r3,r4,r5,r7,r8,r9");
  EXPECT_EQ(g.grid.SelectedRowCount(), 0);

  g.Click(2, 1);
  // An index outside the grid throws, for rows and columns alike; the grid has 5 columns, so
  // column 9 is out of range.
  EXPECT_THROW(g.grid.RowDisjunctSelected(-1), EProGridError);
  EXPECT_THROW(g.grid.SetColDisjunctSelected(9, true), EProGridError);
  try {
    g.grid.RowDisjunctSelected(99);
  } catch (const EProGridError& e) {
    EXPECT_STREQ(e.what(), "Invalid row accessed");
  }
  // Inside the grid but past the flags: not selected.
  EXPECT_FALSE(g.grid.RowDisjunctSelected(7));
}

TEST(Selection, RangeSelectionWithoutDisjunctAndClearSelection) {
  Shown g;
  g.grid.SetGridOptions(g.grid.GridOptions() | grid::goRangeSelect);
  g.Click(1, 2);
  // Shift extends the range from (1, 2) to (2, 5). With no disjunct marks, the row queries answer
  // from that range: rows 2 to 5, four in all.
  g.Click(2, 5, Qt::ShiftModifier);
  EXPECT_EQ(g.grid.SelectedRowCount(), 4);
  EXPECT_TRUE(g.grid.RowDisjunctSelected(3));
  EXPECT_FALSE(g.grid.RowDisjunctSelected(6));
  g.grid.ClearSelection();
  EXPECT_EQ(g.grid.ReadCellText(1, 3), "");
  EXPECT_EQ(g.grid.ReadCellText(1, 6), "r6");

  // Disjunct columns: Ctrl clicks mark columns, ClearSelection empties exactly those.
  g.grid.MouseActions.DisjunctColSelect = true;
  g.grid.WriteCellText(3, 2, "x");
  g.grid.WriteCellText(4, 2, "y");
  g.grid.WriteCellText(2, 2, "z");
  // The clicks land in row 1 while the texts checked are in row 2, so clearing them proves that
  // whole columns are marked, not single cells.
  g.Click(3, 1);
  g.Click(4, 1, Qt::ControlModifier);
  EXPECT_TRUE(g.grid.ColDisjunctSelected(3));
  EXPECT_TRUE(g.grid.ColDisjunctSelected(4));
  EXPECT_FALSE(g.grid.ColDisjunctSelected(2));
  g.grid.MouseActions.DisjunctRowSelect = false;
  g.grid.ClearSelection();
  EXPECT_EQ(g.grid.ReadCellText(3, 2), "");
  EXPECT_EQ(g.grid.ReadCellText(4, 2), "");
  EXPECT_EQ(g.grid.ReadCellText(2, 2), "z");
}

TEST(Selection, ModifiedMarksFollowInsertAndRemove) {
  Shown g;
  g.grid.SetRowModified(3, true);
  g.grid.SetRowModified(6, true);
  // Two rows inserted at 2 push the marks from 3 and 6 to 5 and 8.
  g.grid.InsertRows(2, 2);
  EXPECT_TRUE(g.grid.IsRowModified(5));
  EXPECT_TRUE(g.grid.IsRowModified(8));
  EXPECT_FALSE(g.grid.IsRowModified(3));
  // Rows 4 and 5 go, and the mark on 5 goes with them; the mark on 8 moves up to 6.
  g.grid.RemoveRows(4, 2);
  EXPECT_FALSE(g.grid.IsRowModified(5));
  EXPECT_TRUE(g.grid.IsRowModified(6));
  // Unlike RowDisjunctSelected, this query answers false for a row past the end and doesn't throw.
  EXPECT_FALSE(g.grid.IsRowModified(500));
}

TEST(Selection, HeadersMergedColumnsAndFixedSizes) {
  Shown g;
  // The doubled backslash passes the two characters \n, not a line break; the grid stores them as
  // a carriage return.
  g.grid.SetColumnHeaders({"No", "Title\\nMain", "Year"});
  EXPECT_EQ(g.grid.ReadCellText(1, 0), "Title\rMain");
  EXPECT_EQ(g.grid.ReadCellText(2, 0), "Year");
  g.grid.SetRowHeaders({"", "one", "two"});
  EXPECT_EQ(g.grid.ReadCellText(0, 2), "two");

  // Equal neighbours merge; the second listed column only inside the first one's groups.
  const char* a[] = {"x", "x", "x", "y", "y"};
  const char* b[] = {"1", "1", "2", "2", "2"};
  for (int i = 0; i < 5; ++i) {
    g.grid.WriteCellText(2, i + 1, a[i]);
    g.grid.WriteCellText(3, i + 1, b[i]);
  }
  g.grid.MergeColumns.Add(2);
  g.grid.MergeColumns.Add(3);
  // BaseCell gives the top cell of the merged group that a cell belongs to.
  EXPECT_EQ(g.grid.BaseCell(2, 3), QPoint(2, 1));
  EXPECT_EQ(g.grid.BaseCell(2, 5), QPoint(2, 4));
  EXPECT_EQ(g.grid.BaseCell(3, 2), QPoint(3, 1));
  EXPECT_EQ(g.grid.BaseCell(3, 3), QPoint(3, 3));  // 2 under x stays apart from 2 under y
  EXPECT_EQ(g.grid.BaseCell(3, 5), QPoint(3, 4));
  // Splitting leaves the MergeColumns list in place, so RemergeColumns can work from it. Column 2
  // now reads x, x, z, y, y: row 3 stands alone and rows 1-2 merge again.
  g.grid.SplitAllMergedColumns();
  g.grid.WriteCellText(2, 3, "z");
  g.grid.RemergeColumns();
  EXPECT_EQ(g.grid.BaseCell(2, 3), QPoint(2, 3));
  EXPECT_EQ(g.grid.BaseCell(2, 2), QPoint(2, 1));

  const int before = g.grid.ColWidths(0);
  g.grid.SetFixedColWidth(g.grid.DefaultColWidth());
  EXPECT_EQ(g.grid.ColWidths(0), before);
  g.grid.SetFixedColWidth(30);
  EXPECT_EQ(g.grid.FixedColWidth(), 30);
  EXPECT_EQ(g.grid.MouseCoord(35, 40).x(), 1);  // the first data column now starts at 30
  // Only the header row grows; row 1 keeps its height of 22.
  g.grid.SetFixedRowHeight(40);
  EXPECT_EQ(g.grid.RowHeights(0), 40);
  EXPECT_EQ(g.grid.RowHeights(1), 22);
}

TEST(Selection, ActiveCellHeadersFollowTheCurrentCell) {
  Shown g;
  g.grid.ActiveCellShow = true;
  g.grid.ActiveCellColor = 0x00FF00;  // lime
  g.Click(2, 3);
  EXPECT_EQ(g.Pixel(0, 3), QColor(0, 255, 0));
  EXPECT_EQ(g.Pixel(2, 0), QColor(0, 255, 0));
  EXPECT_NE(g.Pixel(0, 4), QColor(0, 255, 0));
  // Moving by key must clear the old row's header colour as well as paint the new one.
  QTest::keyClick(&g.grid, Qt::Key_Down);
  EXPECT_NE(g.Pixel(0, 3), QColor(0, 255, 0));
  EXPECT_EQ(g.Pixel(0, g.grid.Row()), QColor(0, 255, 0));
}

TEST(Selection, RowOperationsAndEvents) {
  Shown g;
  std::vector<QRect> changes;
  // The event gives inclusive corners, and QRect built from two points includes both, so a single
  // cell comes out 1 by 1.
  g.grid.OnSelectionChanged = [&](TProStringGrid*, int l, int t, int r, int b) { changes.push_back(QRect(QPoint(l, t), QPoint(r, b))); };
  std::vector<std::pair<int, int>> updates;
  g.grid.OnRowUpdate = [&](TProStringGrid*, int from, int to) { updates.emplace_back(from, to); };
  g.Click(1, 2);
  QTest::keyClick(&g.grid, Qt::Key_Down);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), QRect(1, 3, 1, 1));
  // The click and the Down key each change the row; the last pair is the step from 2 to 3.
  ASSERT_GE(updates.size(), 2u);
  EXPECT_EQ(updates.back(), std::make_pair(2, 3));

  // The prefix match ignores case, and -1 means that no row begins with the text.
  EXPECT_EQ(g.grid.FindRowByPrefix("R4"), 4);
  EXPECT_EQ(g.grid.FindRowByPrefix("r44"), -1);
  g.grid.SetRowColorTo(5, 0x0000FF);
  EXPECT_EQ(g.grid.GetCellProperties(2, 5)->BrushColorTo, 0x0000FFu);
  EXPECT_EQ(g.grid.CellColor(2, 7), clNone);

  // The real index reads hidden rows too.
  g.grid.WriteCellText(2, 6, "(1,234.50)");
  g.grid.HideRow(6);
  EXPECT_DOUBLE_EQ(g.grid.ReadRealCellFloat(2, 6), -1234.5);
  // With row 6 hidden, r7 is displayed one row higher, yet real index 7 still finds it.
  EXPECT_EQ(g.grid.RealRowCellText(1, 7), "r7");
  g.grid.UnHideAllRows();

  int inserted = -1, deleted = -1;
  g.grid.OnAutoInsertRow = [&](TProStringGrid*, int r) { inserted = r; };
  g.grid.OnAutoDeleteRow = [&](TProStringGrid*, int r) { deleted = r; };
  // The new row pushes r2 down to 3; deleting row 2 afterwards removes the blank one and brings r2
  // back.
  g.grid.AutoInsertRow(2);
  EXPECT_EQ(inserted, 2);
  EXPECT_EQ(g.grid.ReadCellText(1, 3), "r2");
  g.grid.AutoDeleteRow(2);
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(g.grid.ReadCellText(1, 2), "r2");
  // The only data row left is cleared, not removed.
  g.grid.SetRowCount(2);
  g.grid.AutoDeleteRow(1);
  EXPECT_EQ(g.grid.RowCount(), 2);
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "");
}

TEST(Selection, HiddenSelectionAndSavedRange) {
  Shown g;
  g.Click(3, 4);
  g.grid.HideSelection();
  EXPECT_NE(g.Pixel(3, 4), kSelection);
  g.grid.RestoreSelection();
  EXPECT_EQ(g.grid.SelectedCells(), QRect(3, 4, 1, 1));

  g.grid.SetFixedFooters(1);
  g.grid.SetFixedRightCols(1);
  struct Case {
    bool saveFixed;
    // With 10 rows and 5 columns, leaving out fixed cells drops the header row and column, the
    // footer row 9 and the right column 4. That leaves columns 1 to 3 and rows 1 to 8.
    int firstCol, firstRow, lastCol, lastRow;
  } cases[] = {{true, 0, 0, 4, 9}, {false, 1, 1, 3, 8}};
  for (const Case& c : cases) {
    g.grid.SaveFixedCells = c.saveFixed;
    EXPECT_EQ(g.grid.FirstSavedCol(), c.firstCol);
    EXPECT_EQ(g.grid.FirstSavedRow(), c.firstRow);
    EXPECT_EQ(g.grid.LastSavedCol(), c.lastCol);
    EXPECT_EQ(g.grid.LastSavedRow(), c.lastRow);
    EXPECT_EQ(g.grid.SavedRowCount(), c.lastRow - c.firstRow + 1);
  }
  // Marking found text stays out of the footer row and the right column.
  g.grid.WriteCellText(2, 9, "r9");
  g.grid.WriteCellText(4, 3, "r3");
  g.grid.MarkTextInGrid(false, false, "r");
  // Lowercased because only the tag's presence matters here, not the case it is written in.
  EXPECT_EQ(g.grid.ReadCellText(1, 3).toLower(), "<hi>r</hi>3");
  EXPECT_EQ(g.grid.ReadCellText(2, 9), "r9");
  EXPECT_EQ(g.grid.ReadCellText(4, 3), "r3");
  g.grid.UnmarkTextInGrid(false);
  EXPECT_EQ(g.grid.ReadCellText(1, 3), "r3");
}

TEST(Selection, RemovingRowsKeepsTheCurrentRowOutOfTheFooters) {
  Shown g;
  g.grid.SetFixedFooters(1);
  // With one footer, row 9 is the footer and row 8 the last data row. Removing row 8 moves the
  // footer up to 8, so the current row must step back to 7.
  g.Click(2, 8);
  g.grid.RemoveRows(8, 1);
  EXPECT_EQ(g.grid.Row(), 7);
  EXPECT_FALSE(g.grid.SelectionHidden());
  // This takes the remaining data rows, leaving just the header and the footer. No row can be
  // current, so the selection is hidden and the footer, now row 1, isn't painted as selected.
  g.grid.RemoveRows(1, 7);
  EXPECT_EQ(g.grid.RowCount(), 2);
  EXPECT_TRUE(g.grid.SelectionHidden());
  EXPECT_NE(g.Pixel(2, 1), kSelection);
}
