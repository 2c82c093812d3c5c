// Disjunct row and column selections, row marks, headers, merged columns, fixed sizes, the
// active-cell headers and the row operations built on them, driven on a shown grid.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace {

// A shown grid of five columns, with column 1 filled with "r1" to "r9" while the other data cells
// start empty. Reading column 1 back therefore tells which row ended up where. The row numbers in
// the tests rest on the grid's default of ten rows with one fixed row and one fixed column, so row
// 9 is the last.
struct Shown {
  Shown() {
    grid.resize(500, 320);
    grid.SetColCount(5);
    for (int r = 1; r < grid.RowCount(); ++r) grid.WriteCellText(1, r, QStringLiteral("r%1").arg(r));
    grid.show();
    // This is an expectation and not an assertion because a fatal assertion returns from the
    // function, which gtest cannot do in a constructor. The wait comes before the focus call, as
    // the clicks and grabs that follow need a window that is up.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setFocus();
  }
  QWidget* vp() { return grid.viewport(); }
  QPoint At(int col, int row) { return grid.UnclippedCellRect(col, row).center(); }
  // Paints the viewport afresh and reads a point three pixels in from the cell's top left corner,
  // clear of the border. The cell has to lie inside the viewport: outside the image QImage returns
  // an invalid colour, which differs from every valid one and would satisfy an EXPECT_NE by
  // itself.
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
  // Vetoes row 5, and only when it is about to be marked; unmarking passes through. The list shows
  // that the event was raised once for the refused click.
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
  // The plain click on row 2 counts as the first mark and the Ctrl clicks add 4 and 6. Row 5 was
  // refused, and its refusal leaves the marks already made in place.
  EXPECT_EQ(g.grid.SelectedRowCount(), 3);
  EXPECT_EQ(g.grid.SelectedRows(), (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(g.Pixel(3, 4), kSelection);
  EXPECT_EQ(g.Pixel(3, 6), kSelection);
  EXPECT_NE(g.Pixel(3, 3), kSelection);

  // Ctrl on a selected row takes it out; a plain click starts afresh.
  g.Click(2, 4, Qt::ControlModifier);
  EXPECT_FALSE(g.grid.RowDisjunctSelected(4));
  EXPECT_EQ(g.grid.SelectedRowCount(), 2);
  EXPECT_NE(g.Pixel(3, 4), kSelection);

  // Rows 2 and 6 are still marked here, so ten rows become eight and r2 and r6 are missing from
  // column 1. Their marks go with them; otherwise they would pass to the rows that moved up.
  g.grid.RemoveSelectedRows();
  EXPECT_EQ(g.grid.RowCount(), 8);
  QStringList left;
  for (int r = 1; r < g.grid.RowCount(); ++r) left << g.grid.ReadCellText(1, r);
  EXPECT_EQ(left.join(','), "r1,r3,r4,r5,r7,r8,r9");
  EXPECT_EQ(g.grid.SelectedRowCount(), 0);

  g.Click(2, 1);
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
  // Without this option Shift and click would not stretch the selection. With it the two clicks
  // span columns 1 to 2 and rows 2 to 5, and the row queries answer from that range: 5 - 2 + 1 = 4
  // rows.
  g.grid.SetGridOptions(g.grid.GridOptions() | grid::goRangeSelect);
  g.Click(1, 2);
  g.Click(2, 5, Qt::ShiftModifier);
  EXPECT_EQ(g.grid.SelectedRowCount(), 4);
  EXPECT_TRUE(g.grid.RowDisjunctSelected(3));
  EXPECT_FALSE(g.grid.RowDisjunctSelected(6));
  // This empties the texts of the selected cells and leaves the rows themselves in the grid. Row 3
  // lies inside the range and loses its text, row 6 lies outside and keeps it.
  g.grid.ClearSelection();
  EXPECT_EQ(g.grid.ReadCellText(1, 3), "");
  EXPECT_EQ(g.grid.ReadCellText(1, 6), "r6");

  // Disjunct columns: Ctrl clicks mark columns, ClearSelection empties exactly those.
  g.grid.MouseActions.DisjunctColSelect = true;
  g.grid.WriteCellText(3, 2, "x");
  g.grid.WriteCellText(4, 2, "y");
  // Column 2 stays unmarked, so its "z" is the control value that must outlive the clearing of
  // columns 3 and 4.
  g.grid.WriteCellText(2, 2, "z");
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
  // Two rows go in at row 2, so the marks on 3 and 6 move down to 5 and 8. Row 3 is now one of the
  // new rows and must not carry a mark.
  g.grid.InsertRows(2, 2);
  EXPECT_TRUE(g.grid.IsRowModified(5));
  EXPECT_TRUE(g.grid.IsRowModified(8));
  EXPECT_FALSE(g.grid.IsRowModified(3));
  // Rows 4 and 5 go, and the mark on 5 goes with its row. The mark on 8 moves up by two to 6.
  g.grid.RemoveRows(4, 2);
  EXPECT_FALSE(g.grid.IsRowModified(5));
  EXPECT_TRUE(g.grid.IsRowModified(6));
  // A row far outside the grid simply counts as not modified, whereas RowDisjunctSelected throws
  // for such an index.
  EXPECT_FALSE(g.grid.IsRowModified(500));
}

TEST(Selection, HeadersMergedColumnsAndFixedSizes) {
  Shown g;
  // The list holds a backslash followed by the letter n, not a line break. Writing it to the
  // header cell turns the pair into a carriage return, while ColumnHeaders still returns the text
  // as it was given.
  g.grid.SetColumnHeaders({"No", "Title\\nMain", "Year"});
  EXPECT_EQ(g.grid.ReadCellText(1, 0), "Title\rMain");
  EXPECT_EQ(g.grid.ReadCellText(2, 0), "Year");
  // Entries go by position, so the first one belongs to row 0 and "two" lands in row 2. The empty
  // first string keeps the others in step with the data rows.
  g.grid.SetRowHeaders({"", "one", "two"});
  EXPECT_EQ(g.grid.ReadCellText(0, 2), "two");
  EXPECT_EQ(g.grid.ColumnHeaders(), (QStringList{"No", "Title\\nMain", "Year"}));
  EXPECT_EQ(g.grid.RowHeaders(), (QStringList{"", "one", "two"}));
  // A change of either list shows at once (ColumnHeadersListChanged, RowHeadersListChanged);
  // ApplyColumnHeaders and ApplyRowHeaders write the lists over edited header cells.
  g.grid.ColumnHeadersList().Put(2, "Date");
  g.grid.RowHeadersList().Add("three");
  EXPECT_EQ(g.grid.ReadCellText(2, 0), "Date");
  EXPECT_EQ(g.grid.ReadCellText(0, 3), "three");
  g.grid.WriteCellText(2, 0, "typed");
  g.grid.WriteCellText(0, 1, "typed");
  g.grid.ApplyColumnHeaders();
  g.grid.ApplyRowHeaders();
  EXPECT_EQ(g.grid.ReadCellText(2, 0), "Date");
  EXPECT_EQ(g.grid.ReadCellText(0, 1), "one");
  // Entries past the last column have no cell to go to.
  g.grid.SetColumnHeaders({"a", "b", "c", "d", "e", "f", "g"});
  // Seven headers for five columns: "a" to "e" fill columns 0 to 4, "f" and "g" are dropped, and
  // the grid must not grow for them. Reading column 5 gives an empty text and no exception.
  ASSERT_EQ(g.grid.AllColCount(), 5);
  EXPECT_EQ(g.grid.ReadCellText(4, 0), "e");
  EXPECT_EQ(g.grid.ReadCellText(5, 0), "");
  g.grid.SetColumnHeaders({"No", "Title\\nMain", "Date"});
  // Without a fixed row the column headers have nowhere to go.
  g.grid.SetFixedRows(0);
  g.grid.WriteCellText(2, 0, "data");
  g.grid.ApplyColumnHeaders();
  EXPECT_EQ(g.grid.ReadCellText(2, 0), "data");
  g.grid.SetFixedRows(1);

  // Equal neighbours merge; the second listed column only inside the first one's groups.
  const char* a[] = {"x", "x", "x", "y", "y"};
  const char* b[] = {"1", "1", "2", "2", "2"};
  for (int i = 0; i < 5; ++i) {
    g.grid.WriteCellText(2, i + 1, a[i]);
    g.grid.WriteCellText(3, i + 1, b[i]);
  }
  // Adding to the list merges at once, with no further call. The order counts: column 2 comes
  // first, so its groups limit column 3, and the run of 2 breaks into row 3 alone and rows 4 to 5.
  // BaseCell returns the column and row of the top left cell of the merged area.
  g.grid.MergeColumns.Add(2);
  g.grid.MergeColumns.Add(3);
  EXPECT_EQ(g.grid.BaseCell(2, 3), QPoint(2, 1));
  EXPECT_EQ(g.grid.BaseCell(2, 5), QPoint(2, 4));
  EXPECT_EQ(g.grid.BaseCell(3, 2), QPoint(3, 1));
  EXPECT_EQ(g.grid.BaseCell(3, 3), QPoint(3, 3));  // 2 under x stays apart from 2 under y
  EXPECT_EQ(g.grid.BaseCell(3, 5), QPoint(3, 4));
  // Rows 1 and 3 are tied by the x area of column 2. Between rows 3 and 4 both columns start a new
  // group, so nothing spans them.
  EXPECT_TRUE(g.grid.RowsShareMergedArea(1, 3));
  EXPECT_FALSE(g.grid.RowsShareMergedArea(3, 4));
  // Splitting undoes the merged areas but keeps the list of columns, which is why
  // MergeListedColumns can restore them without the columns being added again.
  g.grid.SplitAllMergedColumns();
  EXPECT_EQ(g.grid.BaseCell(2, 3), QPoint(2, 3));
  g.grid.MergeListedColumns();
  EXPECT_EQ(g.grid.BaseCell(2, 3), QPoint(2, 1));
  g.grid.SplitAllMergedColumns();
  // Written while the cells are split, so the text goes to row 3 itself. Column 2 now reads x, x,
  // z, y, y: rows 1 and 2 merge again and row 3 stands alone.
  g.grid.WriteCellText(2, 3, "z");
  g.grid.RemergeColumns();
  EXPECT_EQ(g.grid.BaseCell(2, 3), QPoint(2, 3));
  EXPECT_EQ(g.grid.BaseCell(2, 2), QPoint(2, 1));

  const int before = g.grid.ColWidths(0);
  // Column 0 already has the default width, so setting that same width must leave it unchanged.
  g.grid.SetFixedColWidth(g.grid.DefaultColWidth());
  EXPECT_EQ(g.grid.ColWidths(0), before);
  g.grid.SetFixedColWidth(30);
  EXPECT_EQ(g.grid.FixedColWidth(), 30);
  EXPECT_EQ(g.grid.MouseCoord(35, 40).x(), 1);  // the first data column now starts at 30
  // Only the fixed row changes. Row 1 keeps its 22 pixels, which shows that the call does not
  // touch the default height of the data rows.
  g.grid.SetFixedRowHeight(40);
  EXPECT_EQ(g.grid.RowHeights(0), 40);
  EXPECT_EQ(g.grid.RowHeights(1), 22);
}

TEST(Selection, ActiveCellHeadersFollowTheCurrentCell) {
  Shown g;
  // With this on, the fixed cells beside and above the current cell take ActiveCellColor. For the
  // cell at column 2, row 3 these are the row header (0, 3) and the column header (2, 0).
  g.grid.ActiveCellShow = true;
  g.grid.ActiveCellColor = 0x00FF00;  // lime
  g.Click(2, 3);
  EXPECT_EQ(g.Pixel(0, 3), QColor(0, 255, 0));
  EXPECT_EQ(g.Pixel(2, 0), QColor(0, 255, 0));
  EXPECT_NE(g.Pixel(0, 4), QColor(0, 255, 0));
  // The header of the row just left has to be repainted too, or two rows would look current at
  // once.
  QTest::keyClick(&g.grid, Qt::Key_Down);
  EXPECT_NE(g.Pixel(0, 3), QColor(0, 255, 0));
  EXPECT_EQ(g.Pixel(0, g.grid.Row()), QColor(0, 255, 0));
}

TEST(Selection, RowOperationsAndEvents) {
  Shown g;
  std::vector<QRect> changes;
  // The event hands over left, top, right and bottom, both ends included. The rectangle is built
  // from two points because the four-number constructor of QRect takes a width and a height.
  g.grid.OnSelectionChanged = [&](TProStringGrid*, int l, int t, int r, int b) { changes.push_back(QRect(QPoint(l, t), QPoint(r, b))); };
  std::vector<std::pair<int, int>> updates;
  g.grid.OnRowUpdate = [&](TProStringGrid*, int from, int to) { updates.emplace_back(from, to); };
  g.Click(1, 2);
  QTest::keyClick(&g.grid, Qt::Key_Down);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), QRect(1, 3, 1, 1));
  ASSERT_GE(updates.size(), 2u);
  // The event gives the row left and the row entered, so the Down key from row 2 must end the list
  // with 2 and 3.
  EXPECT_EQ(updates.back(), std::make_pair(2, 3));

  // The search ignores case, so "R4" finds "r4". The whole prefix has to fit: "r44" is longer than
  // the text in row 4 and finds nothing, which is reported as -1.
  EXPECT_EQ(g.grid.FindRowByPrefix("R4"), 4);
  EXPECT_EQ(g.grid.FindRowByPrefix("r44"), -1);
  // The colour is stored in the properties of the cells of row 5, so it can be read back from any
  // one of them, here column 2. Row 7 has none and reports clNone.
  g.grid.SetRowColorTo(5, 0x0000FF);
  EXPECT_EQ(g.grid.GetCellProperties(2, 5)->BrushColorTo, 0x0000FFu);
  EXPECT_EQ(g.grid.CellColor(2, 7), clNone);

  // The real index reads hidden rows too.
  g.grid.WriteCellText(2, 6, "(1,234.50)");
  g.grid.HideRow(6);
  EXPECT_DOUBLE_EQ(g.grid.ReadRealCellFloat(2, 6), -1234.5);
  EXPECT_EQ(g.grid.RealRowCellText(1, 7), "r7");
  g.grid.UnHideAllRows();

  int inserted = -1, deleted = -1;
  g.grid.OnAutoInsertRow = [&](TProStringGrid*, int r) { inserted = r; };
  g.grid.OnAutoDeleteRow = [&](TProStringGrid*, int r) { deleted = r; };
  // The new row takes index 2 and the old row 2 moves to 3, so "r2" is read there. Deleting row 2
  // again brings it back, and each event receives the index of the row concerned.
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
  // Only the painting of the selection stops; the range is kept, so RestoreSelection brings back
  // the single cell at column 3, row 4.
  g.grid.HideSelection();
  EXPECT_NE(g.Pixel(3, 4), kSelection);
  g.grid.RestoreSelection();
  EXPECT_EQ(g.grid.SelectedCells(), QRect(3, 4, 1, 1));

  // One footer and one right column are set apart from ten rows and five columns, so the data
  // shrinks to rows 1 to 8 and columns 1 to 3. With SaveFixedCells on the saved range is the whole
  // grid, 10 rows; with it off only the data, 8 rows.
  g.grid.SetFixedFooters(1);
  g.grid.SetFixedRightCols(1);
  struct Case {
    bool saveFixed;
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
  // Marking puts a highlight tag around the match in the drawn text. Lowering the case keeps the
  // check independent of how the tag is spelt.
  EXPECT_EQ(g.grid.DrawnCellText(1, 3).toLower(), "<hi>r</hi>3");
  EXPECT_EQ(g.grid.DrawnCellText(2, 9), "r9");
  EXPECT_EQ(g.grid.DrawnCellText(4, 3), "r3");
  g.grid.UnmarkTextInGrid(false);
  EXPECT_EQ(g.grid.DrawnCellText(1, 3), "r3");
}

TEST(Selection, RemovingRowsKeepsTheCurrentRowOutOfTheFooters) {
  Shown g;
  g.grid.SetFixedFooters(1);
  g.Click(2, 8);
  // Row 9 is the footer and row 8 the last data row. Once row 8 is gone the footer sits at 8, so a
  // current row left at 8 would be in the footer; it has to step back to 7.
  g.grid.RemoveRows(8, 1);
  EXPECT_EQ(g.grid.Row(), 7);
  EXPECT_FALSE(g.grid.SelectionHidden());
  // This takes away every remaining data row, leaving the header and the footer. No cell can be
  // current then, so the selection is hidden and row 1, now the footer, is not painted as
  // selected.
  g.grid.RemoveRows(1, 7);
  EXPECT_EQ(g.grid.RowCount(), 2);
  EXPECT_TRUE(g.grid.SelectionHidden());
  EXPECT_NE(g.Pixel(2, 1), kSelection);
}

namespace selection_test {

// The first and last pixel rows of a cell that hold dark (text) pixels; (-1, -1) without text.
std::pair<int, int> InkRows(TProStringGrid& grid, int col, int row) {
  const QImage img = grid.viewport()->grab().toImage();
  // The inset leaves grid lines out of the count. Results are relative to this smaller rectangle,
  // so 0 stands for the line just inside the border.
  const QRect r = grid.UnclippedCellRect(col, row).adjusted(1, 1, -2, -2);
  int first = -1, last = -1;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      if (img.pixelColor(x, y).lightness() < 100) {
        if (first < 0) first = y - r.top();
        last = y - r.top();
        break;
      }
    }
  }
  return {first, last};
}

// Gradients are filled in bands: near an end the colour is within a band of it.
bool NearColour(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) <= 24 && std::abs(a.green() - b.green()) <= 24 && std::abs(a.blue() - b.blue()) <= 24;
}

}  // namespace selection_test

TEST(Selection, GridVAlignmentPlacesTextInTallRows) {
  Shown g;
  g.grid.SetRowHeights(2, 70);
  g.grid.WriteCellText(2, 2, "Mg");
  // Moves the current cell away from the cells measured below, so that no selection or focus
  // drawing is taken for text.
  g.Click(3, 5);
  struct Case {
    TVAlignment v;
    // The spans for the first text line do not overlap, so a text placed by the wrong alignment
    // cannot pass, and they are wide enough to allow for differing fonts.
    int minTop, maxTop;
  } cases[] = {{vtaTop, 0, 10}, {vtaCenter, 20, 35}, {vtaBottom, 40, 67}};
  for (const Case& c : cases) {
    g.grid.SetVAlignment(c.v);
    ASSERT_EQ(g.grid.VAlignment(), c.v);
    const auto [top, bottom] = selection_test::InkRows(g.grid, 2, 2);
    EXPECT_GE(top, c.minTop) << c.v;
    EXPECT_LE(top, c.maxTop) << c.v;
    EXPECT_GT(bottom, top) << c.v;
  }
  // A cell's own alignment wins over the grid's.
  g.grid.WriteCellText(3, 2, "Mg");
  // Only this cell gets its own alignment. The grid then switches to top, so cell (3, 2) must stay
  // low while its neighbour (2, 2) moves up.
  g.grid.SetCellAlignment(3, 2, grid::taLeftJustify, vtaBottom);
  g.grid.SetVAlignment(vtaTop);
  EXPECT_GE(selection_test::InkRows(g.grid, 3, 2).first, 40);
  EXPECT_LE(selection_test::InkRows(g.grid, 2, 2).first, 10);
}

TEST(Selection, SelectionColoursAndVisibility) {
  const QColor red(255, 0, 0), blue(0, 0, 255), green(0, 255, 0), white(255, 255, 255);
  struct Case {
    const char* what;
    bool show;
    TColor colorTo, mirror, mirrorTo;
    QColor top, bottom;
  } cases[] = {
      {"plain", true, clNone, clNone, clNone, red, red},
      {"gradient", true, 0xFF0000, clNone, clNone, red, blue},
      {"mirror", true, 0x0000FF, 0x00FF00, 0x00FF00, red, green},
      {"hidden", false, 0xFF0000, clNone, clNone, white, white},
  };
  for (const Case& c : cases) {
    // A fresh grid for each case, so that no colour or row height carries over from the one
    // before.
    Shown g;
    g.grid.SetRowHeights(3, 40);
    // Colours are stored as blue, green, red from the high byte down: 0x0000FF is red and 0xFF0000
    // is blue. The gradient case therefore runs from red at the top to blue at the bottom, and the
    // mirror case fills the lower part with green.
    g.grid.SelectionColor = 0x0000FF;
    g.grid.SelectionColorTo = c.colorTo;
    g.grid.SelectionMirrorColor = c.mirror;
    g.grid.SelectionMirrorColorTo = c.mirrorTo;
    g.grid.SetShowSelection(c.show);
    g.Click(2, 3);
    const QImage img = g.vp()->grab().toImage();
    const QRect r = g.grid.UnclippedCellRect(2, 3);
    // Both samples lie two pixels inside the top and bottom edges, where a gradient is close to
    // its end colours. The cell holds no text that could cover them.
    EXPECT_TRUE(selection_test::NearColour(img.pixelColor(r.right() - 4, r.top() + 2), c.top)) << c.what;
    EXPECT_TRUE(selection_test::NearColour(img.pixelColor(r.right() - 4, r.bottom() - 2), c.bottom)) << c.what;
  }
  // The selected text takes the selection text colour.
  Shown g;
  g.grid.SelectionTextColor = 0x0000FF;
  g.grid.WriteCellText(2, 3, "MMMM");
  g.Click(2, 3);
  const QImage img = g.vp()->grab().toImage();
  const QRect r = g.grid.UnclippedCellRect(2, 3);
  int reddish = 0;
  for (int x = r.left(); x < r.right(); ++x) {
    for (int y = r.top(); y < r.bottom(); ++y) {
      const QColor p = img.pixelColor(x, y);
      // The default selection background, B6 CA EA, has enough red to pass the first test, but its
      // green of 202 fails the second, so only text pixels count. The loose limits let in the
      // blended edges of the letters.
      if (p.red() > 150 && p.green() < 100 && p.blue() < 150) ++reddish;
    }
  }
  EXPECT_GT(reddish, 5);
}

TEST(Selection, RangeToDisjunctMarksAndClearingThem) {
  Shown g;
  g.grid.SetGridOptions(g.grid.GridOptions() | grid::goRangeSelect);
  g.grid.MouseActions.DisjunctRowSelect = true;
  std::vector<int> selected;
  g.grid.OnRowDisjunctSelected = [&](TProStringGrid*, int row) { selected.push_back(row); };
  g.Click(2, 3);
  QTest::keyClick(&g.grid, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(&g.grid, Qt::Key_Down, Qt::ShiftModifier);
  // Drops whatever the Shift keys reported. Clearing the marks and setting the range below add
  // nothing to the list, so it holds just the rows that SelectRowsOfRange marks, in rising order.
  selected.clear();
  g.grid.ClearRowDisjunctSelection();
  g.grid.SetSelection(QRect(QPoint(2, 3), QPoint(3, 5)));
  g.grid.SelectRowsOfRange(false);
  EXPECT_EQ(selected, (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(g.grid.SelectedRowCount(), 3);
  // Moves the range away from rows 3 to 5, so that the selection colour found in row 4 can only
  // come from its mark.
  g.grid.SetSelection(QRect(1, 1, 1, 1));
  g.grid.clearFocus();
  EXPECT_EQ(g.Pixel(4, 4), kSelection);  // marks show without the focus
  EXPECT_NE(g.Pixel(4, 6), kSelection);

  // All: rows outside the range are unmarked as well.
  g.grid.SetRowDisjunctSelected(8, true);
  g.grid.SetSelection(QRect(QPoint(2, 4), QPoint(2, 4)));
  g.grid.SelectRowsOfRange(true);
  EXPECT_EQ(g.grid.SelectedRows(), std::vector<int>{4});
  EXPECT_NE(g.Pixel(4, 8), kSelection);
  g.grid.ClearRowDisjunctSelection();
  EXPECT_EQ(g.grid.SelectedRowCount(), 0);
  EXPECT_NE(g.Pixel(4, 4), kSelection);

  g.grid.MouseActions.DisjunctRowSelect = false;
  g.grid.MouseActions.DisjunctColSelect = true;
  g.grid.SetSelection(QRect(QPoint(2, 2), QPoint(3, 2)));
  g.grid.SelectColsOfRange(false);
  EXPECT_TRUE(g.grid.ColDisjunctSelected(2));
  EXPECT_TRUE(g.grid.ColDisjunctSelected(3));
  EXPECT_FALSE(g.grid.ColDisjunctSelected(4));
  // Row 7 is outside the range, which covers row 2 alone, so the colour here comes from the mark
  // on the whole column.
  EXPECT_EQ(g.Pixel(3, 7), kSelection);
  g.grid.SetSelection(QRect(4, 2, 1, 1));
  g.grid.SelectColsOfRange(true);
  EXPECT_FALSE(g.grid.ColDisjunctSelected(2));
  EXPECT_TRUE(g.grid.ColDisjunctSelected(4));
  g.grid.ClearColDisjunctSelection();
  EXPECT_FALSE(g.grid.ColDisjunctSelected(4));
  EXPECT_NE(g.Pixel(4, 7), kSelection);
}

TEST(Selection, PersistentRowMarksFollowTheDataThroughHiding) {
  Shown g;
  g.grid.MouseActions.DisjunctRowSelect = true;
  g.grid.MouseActions.RowSelectPersistent = true;
  g.grid.HideRow(2);
  // Display row 4 now shows r5.
  ASSERT_EQ(g.grid.ReadCellText(1, 4), "r5");
  g.Click(2, 4, Qt::ControlModifier);
  EXPECT_TRUE(g.grid.RowDisjunctSelected(5));  // marked by its real index
  g.grid.UnHideAllRows();
  EXPECT_EQ(g.Pixel(3, 5), kSelection);
  EXPECT_NE(g.Pixel(3, 4), kSelection);
  // Hidden again so that display and real indexes differ during the removal. The mark is on real
  // row 5; taken as a display index it would remove r6 instead. The hidden r2 comes through
  // untouched.
  g.grid.HideRow(2);
  g.grid.RemoveSelectedRows();
  g.grid.UnHideAllRows();
  QStringList left;
  for (int r = 1; r < g.grid.RowCount(); ++r) left << g.grid.ReadCellText(1, r);
  EXPECT_EQ(left.join(','), "r1,r2,r3,r4,r6,r7,r8,r9");
}

TEST(Selection, FixedRowsAndColumnsAskedForComeBack) {
  Shown g;
  g.grid.SetFixedRowAlways(true);
  g.grid.SetRowCount(2);
  // The number asked for is remembered apart from the number in force. Two rows allow only one
  // fixed row, but growing to five brings back all three.
  g.grid.SetFixedRows(3);
  EXPECT_EQ(g.grid.FixedRows(), 1);  // a header and one row are all there is
  g.grid.SetRowCount(5);
  EXPECT_EQ(g.grid.FixedRows(), 3);
  g.grid.SetRowCount(1);
  EXPECT_EQ(g.grid.FixedRows(), 1);
  EXPECT_EQ(g.Pixel(2, 0), g.Pixel(0, 0));  // the single row still paints as a header
  // A new request replaces the remembered 3, so growing to six rows gives one fixed row.
  g.grid.SetFixedRows(1);
  g.grid.SetRowCount(6);
  EXPECT_EQ(g.grid.FixedRows(), 1);
  g.Click(2, 3);
  EXPECT_EQ(g.grid.Row(), 3);

  g.grid.SetFixedColAlways(true);
  g.grid.SetFixedCols(2);
  // Columns behave differently from rows here: with two columns in total both stay fixed, where
  // two rows left only one fixed.
  g.grid.SetColCount(2);
  EXPECT_EQ(g.grid.FixedCols(), 2);
  g.grid.SetColCount(6);
  EXPECT_EQ(g.grid.FixedCols(), 2);
  g.Click(1, 3);  // a fixed column: the current cell stays in the data
  EXPECT_GE(g.grid.Col(), 2);
  // Asked for none, the grid keeps one fixed column: no key or click makes it current.
  g.grid.SetFixedCols(0);
  ASSERT_TRUE(g.grid.FixedColAlways());
  EXPECT_EQ(g.grid.FixedCols(), 1);
  QTest::keyClick(&g.grid, Qt::Key_Home);
  g.Click(0, 3);
  EXPECT_GE(g.grid.Col(), 1);

  // Without the option the base rules apply: nothing is brought back.
  TProStringGrid plain;
  plain.SetFixedRows(3);
  plain.SetRowCount(2);
  // Of the three rows asked for, two remain after shrinking to two rows and growing again, since
  // nothing remembers the higher number.
  plain.SetRowCount(6);
  EXPECT_EQ(plain.FixedRows(), 2);
}

TEST(Selection, TypedDatesAndAutoSizedColumns) {
  Shown g;
  struct Case {
    bool emptyShown;
    QDate date;
    const char* text;
  } cases[] = {{true, QDate(1899, 12, 30), "1899-12-30"},
               {false, QDate(1899, 12, 30), ""},
               {false, QDate(2024, 2, 29), "2024-02-29"},
               {true, QDate(), ""}};
  for (const Case& c : cases) {
    g.grid.EmptyDateShown = c.emptyShown;
    // An old text is in place first, so an empty result proves that the cell was overwritten and
    // not skipped.
    g.grid.WriteCellText(2, 2, "old");
    // 1899-12-30 is treated as the empty date, and EmptyDateShown decides between its text and an
    // empty cell. An invalid QDate gives an empty cell even with the switch on.
    g.grid.WriteCellDate(2, 2, c.date);
    EXPECT_EQ(g.grid.ReadCellText(2, 2), c.text) << c.emptyShown;
  }

  g.grid.WriteCellText(3, 4, "a considerably longer text");
  g.grid.SetAutoSize(true);
  const QFontMetrics fm(g.grid.font());
  // Switching the option on sizes the columns at once, with no further call. The width is that of
  // the longest text in the column plus 16 pixels of margins, measured in the grid's font.
  EXPECT_EQ(g.grid.ColWidths(3), 2 + fm.horizontalAdvance("a considerably longer text") + 2 + 2 + 10);
  EXPECT_EQ(g.grid.ColWidths(0), g.grid.DefaultColWidth());  // fixed columns keep their width
  EXPECT_TRUE(g.grid.AutoSize());
}

TEST(Selection, TypingGoesToTheRowOfTheKeyColumn) {
  struct Case {
    bool show, indexShow;
    int column, indexColumn;
    const char* typed;
    int found, current;
  } cases[] = {
      {false, false, 3, -1, "r6", 6, 6},   // the first data column
      {true, false, 3, -1, "y", 4, 4},     // the sort column
      {true, true, 3, 2, "k", 3, 3},       // the first sort index
      {true, true, 3, -1, "r2", 2, 2},     // an empty index list: the first data column
      {true, false, 3, -1, "yesy", -1, 4}, // longer than the key text: the last match stays
  };
  for (const Case& c : cases) {
    Shown g;
    g.grid.Navigation.AutoGotoWhenSorted = true;
    g.grid.Navigation.AutoGotoIncremental = true;
    // Typing must not open the cell editor, or the keys would go into the cell and not to the
    // search.
    g.grid.SetGridOptions(g.grid.GridOptions() & ~grid::goEditing);
    g.grid.WriteCellText(3, 4, "Yes");
    // The markup is skipped when matching, so "k" finds the text that is shown as "Key".
    g.grid.WriteCellText(2, 3, "<b>K</b>ey");
    g.grid.SortSettings.Show = c.show;
    g.grid.SortSettings.IndexShow = c.indexShow;
    g.grid.SortSettings.Column = c.column;
    if (c.indexColumn >= 0) g.grid.SortIndexes.AddIndex(c.indexColumn, true);
    // Starts in row 8, which no case expects, so a search that does nothing is noticed. In the
    // last case y, ye and yes lead to row 4; the fourth letter matches nothing and the current row
    // stays there.
    g.Click(1, 8);
    QTest::keyClicks(&g.grid, c.typed);
    EXPECT_EQ(g.grid.Row(), c.current) << c.typed;
    EXPECT_EQ(g.grid.FindRowByPrefix(QString(c.typed).toUpper()), c.found) << c.typed;
  }
}
