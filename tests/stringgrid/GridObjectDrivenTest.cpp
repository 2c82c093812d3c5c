// The grid object's structure and cell operations driven on a shown grid: fixed right columns and
// footer rows, row colours and their clearing, hidden rows by real index, controls placed in
// cells, the selection hooks of the key handler, fixed sizes and fonts, the edit length limit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <string>

#include "platform/ui/ScriptedResponder.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/arrange/ProGridFooter.h"
#include "stringgrid/editing/ProInplaceEdit.h"
#include "support/Script.h"
#include "stringgrid/support/ShownGrid.h"

using namespace stringgrid;
using stringgrid_test::ShownGrid;

namespace grid_object_driven {

// The image covers the viewport, so viewport coordinates such as those of UnclippedCellRect index
// it directly. That holds at a device pixel ratio of 1; a scaled screen would give a larger image.
QImage Shot(TProStringGrid& grid) { return grid.viewport()->grab().toImage(); }

// Reads one pixel, so the cell has to be in view and its centre free of text; otherwise the result
// is the ink colour and not the cell's background.
QColor Middle(TProStringGrid& grid, const QImage& img, int col, int row) {
  return img.pixelColor(grid.UnclippedCellRect(col, row).center());
}

// Pixels of a cell close to a colour (text is antialiased: its core is what counts).
int CountNear(TProStringGrid& grid, const QImage& img, int col, int row, const QColor& want) {
  // The unclipped rectangle may reach past the viewport. Cutting it to the image keeps pixelColor
  // within range, and a cell wholly out of view gives an empty rectangle and a count of 0.
  const QRect r = grid.UnclippedCellRect(col, row) & img.rect();
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor p = img.pixelColor(x, y);
      // Each channel may be off by up to 59. For a wanted (255, 0, 0), the pixel (200, 50, 50)
      // counts, with differences of 55, 50 and 50, while (190, 0, 0) is 65 off in red and does
      // not. The comparison adds 1 or 0.
      n += std::abs(p.red() - want.red()) < 60 && std::abs(p.green() - want.green()) < 60 &&
           std::abs(p.blue() - want.blue()) < 60;
    }
  }
  return n;
}

// Height of the dark ink in a cell.
int InkHeight(TProStringGrid& grid, int col, int row) {
  const QImage img = Shot(grid);
  // The inset of 2 pixels leaves out the cell's border, whose dark lines would otherwise count as
  // ink. The rectangle is not cut to the image here, so the cell must be fully in view.
  const QRect r = grid.UnclippedCellRect(col, row).adjusted(2, 2, -2, -2);
  int top = -1, bottom = -1;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      if (qGray(img.pixel(x, y)) < 90) {
        // Rows are walked downwards, so the first dark pixel fixes the top while each later one
        // moves the bottom. Gaps between are part of the height: ink on rows 5 to 14 gives 14 - 5
        // + 1 = 10.
        if (top < 0) top = y;
        bottom = y;
      }
    }
  }
  // A top of -1 means no dark pixel was found; without this case the formula would report a height
  // of 1 for an empty cell.
  return top < 0 ? 0 : bottom - top + 1;
}

// Records what the key handler reports before and after it moves the selection.
class WatchedGrid : public TProStringGrid {
 public:
  std::vector<QRect> changing, changed;
  void SelectionChanging(const QRect& cells) override { changing.push_back(cells); }
  void SelectionChanged(const QRect& cells) override {
    changed.push_back(cells);
    // The grid's own handling still runs after the recording. The selection test also counts
    // OnSelectionChanged calls, so the override must add to the base behaviour rather than replace
    // it.
    TProStringGrid::SelectionChanged(cells);
  }
};

}  // namespace grid_object_driven

using namespace grid_object_driven;

TEST(GridObjectDriven, FixedRightColumnsAndFooterRowsStayOutOfTheDataWalk) {
  ShownGrid s;
  // With this setting column 4 becomes the fixed right column, and with the next one row 9 becomes
  // the footer. That leaves (3, 8) as the last data cell.
  s.grid.SetFixedRightCols(1);
  s.grid.SetFixedFooters(1);
  ASSERT_EQ(s.grid.FixedRightCols(), 1);
  ASSERT_EQ(s.grid.FixedFooters(), 1);
  // Starting on the last data cell makes both arrow keys below run straight into a fixed area.
  QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, s.At(3, 8));
  ASSERT_EQ(s.Cell(), QPoint(3, 8));
  QTest::keyClick(&s.grid, Qt::Key_Right);
  QTest::keyClick(&s.grid, Qt::Key_Down);
  EXPECT_EQ(s.Cell(), QPoint(3, 8));  // neither the right column nor the footer row takes it
  QTest::keyClick(&s.grid, Qt::Key_End, Qt::ControlModifier);
  EXPECT_LE(s.grid.Col(), 3);
  EXPECT_LE(s.grid.Row(), 8);
  // Both paint as fixed cells: like the fixed column of their row, unlike the data beside them.
  const QImage img = Shot(s.grid);
  // Column 0 of the same row is the reference, so no colour value is written into the test. The
  // picture is taken before any of the cells compared gets text from this test, which keeps ink
  // off their centres.
  EXPECT_EQ(Middle(s.grid, img, 4, 3), Middle(s.grid, img, 0, 3));
  EXPECT_EQ(Middle(s.grid, img, 2, 9), Middle(s.grid, img, 0, 9));
  EXPECT_NE(Middle(s.grid, img, 3, 3), Middle(s.grid, img, 4, 3));
  // Found text is marked in the data cells only.
  s.grid.WriteCellText(4, 2, "key");
  s.grid.WriteCellText(2, 9, "key");
  s.grid.WriteCellText(2, 2, "key");
  s.grid.MarkTextInGrid(false, false, "key");
  // Marking shows as a change in the drawn text, so a marked cell no longer draws the bare word.
  // The two fixed cells hold the same word and must draw it unchanged.
  EXPECT_NE(s.grid.DrawnCellText(2, 2), "key");
  EXPECT_EQ(s.grid.DrawnCellText(4, 2), "key");
  EXPECT_EQ(s.grid.DrawnCellText(2, 9), "key");
}

TEST(GridObjectDriven, RowAndCellFontColoursPaintAndClearingResetsTheRow) {
  // Declared before the grid and therefore destroyed after it, since locals go in reverse order:
  // the responder is there for the grid's whole life.
  test_support::Script responder;
  responder.Allow(platform::ui::RequestKind::Beep);
  ShownGrid s;
  s.grid.SetGridOptions(s.grid.GridOptions() | grid::goEditing);
  for (int r = 2; r <= 4; ++r) {
    s.grid.WriteCellText(2, r, "MMMM");
    s.grid.WriteCellText(3, r, "MMMM");
  }
  const QColor red(255, 0, 0), blue(0, 0, 255), lime(0, 255, 0), white(255, 255, 255);
  // TColor keeps red in the low byte and blue in the high one: 0x0000FF is red and 0xFF0000 is
  // blue, the reverse of the QColor argument order used for the expected values.
  s.grid.SetCellFontColor(2, 2, 0x0000FF);
  s.grid.SetRowFontColor(3, 0xFF0000);
  s.grid.SetRowColor(4, 0x00FF00);
  QImage img = Shot(s.grid);
  EXPECT_GT(CountNear(s.grid, img, 2, 2, red), 5);
  // The neighbour in the same row holds the same text, so a count of 0 shows that the cell setting
  // did not spread along the row.
  EXPECT_EQ(CountNear(s.grid, img, 3, 2, red), 0);
  EXPECT_GT(CountNear(s.grid, img, 2, 3, blue), 5);
  EXPECT_GT(CountNear(s.grid, img, 3, 3, blue), 5);
  // The row colour is kept in the records of its cells, so a cell of the row that was never set by
  // itself has a record too.
  EXPECT_EQ(s.grid.CellPropertiesOrNull(3, 3)->FontColor, TColor(0xFF0000));
  // Four pixels in from the bottom right corner the sample hits the background, clear of both the
  // grid line and the text.
  EXPECT_EQ(img.pixelColor(s.grid.UnclippedCellRect(3, 4).bottomRight() - QPoint(4, 4)), lime);

  // A read-only cell gets no editor.
  s.grid.SetCellReadOnly(2, 3, true);
  QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, s.At(2, 3));
  QTest::keyClick(&s.grid, Qt::Key_F2);
  EXPECT_FALSE(s.grid.EditMode());

  // clNone takes the row's own settings away (colours, read-only) but not its structure.
  s.grid.AddCheckBox(4, 3, true);
  s.grid.MergeCells(2, 4, 2, 1);
  s.grid.SetRowFontColor(3, clNone);
  s.grid.SetRowColor(4, clNone);
  img = Shot(s.grid);
  EXPECT_EQ(CountNear(s.grid, img, 2, 3, blue), 0);
  EXPECT_EQ(img.pixelColor(s.grid.UnclippedCellRect(3, 4).bottomRight() - QPoint(4, 4)), white);
  EXPECT_EQ(s.grid.CellPropertiesOrNull(3, 3), nullptr);  // FreeCellProperties took the record
  EXPECT_TRUE(s.grid.IsCheckBoxCell(4, 3));
  // The merge starts at (2, 4) and spans two columns and one row, so (3, 4) still answers with (2,
  // 4) as its base.
  EXPECT_EQ(s.grid.BaseCell(3, 4), QPoint(2, 4));
  EXPECT_GT(CountNear(s.grid, img, 2, 2, red), 5);  // other rows keep theirs
  // The current cell is still (2, 3) from the click above, the one that refused an editor. F2
  // opening one now shows that the read-only mark went with the row's colours.
  QTest::keyClick(&s.grid, Qt::Key_F2);
  EXPECT_TRUE(s.grid.EditMode());
  // The open editor has the keyboard focus, so Escape goes to the focus widget and not to the
  // grid.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

namespace grid_object_driven {

// Shows column 1 with its unit, as a descendant's display text.
class DisplayGrid : public TProStringGrid {
 public:
  bool withUnit = false;
  void GetDisplText(int col, int row, QString& value) const override {
    // The base fills in the text first and the unit is appended to that copy. The stored cell text
    // is not touched, which is what the raw read at the end of the test relies on.
    TProStringGrid::GetDisplText(col, row, value);
    if (withUnit && col == 1) value += " kg";
  }
};

}  // namespace grid_object_driven

TEST(GridObjectDriven, HiddenRowsKeepTheirCellsUnderTheirRealIndex) {
  DisplayGrid grid;
  grid.SetColCount(3);
  grid.SetRowCount(6);
  for (int r = 1; r < 6; ++r) {
    // The number identifies the row it was written to: row 3 holds 4.5 and row 4 holds 6. Column 2
    // does the same with x3 and x4 inside markup.
    grid.WriteCellText(1, r, QString::number(r * 1.5));
    grid.WriteCellText(2, r, QStringLiteral("<b>x%1</b>").arg(r));
  }
  grid.SetCellColor(2, 3, 0x00FF00);
  grid.HideRow(3);
  ASSERT_TRUE(grid.IsHiddenRow(3));
  // RowCount covers the shown rows only, so hiding one of the six leaves five, and the rows below
  // the hidden one move up by one index.
  EXPECT_EQ(grid.RowCount(), 5);
  ASSERT_EQ(grid.HiddenRowItems().size(), 1u);
  // This refers into the grid's list of hidden rows, so it must be read before UnHideRow changes
  // that list.
  const TGridItem& item = grid.HiddenRowItems()[0];
  EXPECT_EQ(item.Idx, 3);
  const auto* cells = grid.HiddenRowCells(3);
  ASSERT_NE(cells, nullptr);
  // The hidden row's cells are indexed by column, so [1] is the text written to column 1.
  EXPECT_EQ((*cells)[1].text, "4.5");
  // A row that is not hidden has no entry, and the answer is null rather than an empty row.
  EXPECT_EQ(grid.HiddenRowCells(2), nullptr);
  // Hidden rows still pass through the display-text hook.
  grid.withUnit = true;
  EXPECT_EQ(grid.RealRowCellText(1, 3), "4.5 kg");
  // The number still reads as 4.5 although the display text of the same cell now ends in a unit.
  EXPECT_DOUBLE_EQ(grid.ReadRealCellFloat(1, 3), 4.5);
  EXPECT_DOUBLE_EQ(grid.ReadRealCellFloat(1, 4), 6.0);  // real row 4 shows as row 3
  EXPECT_EQ(grid.RealRowCellObject(2, 3)->BrushColor, TColor(0x00FF00));
  // Shown row 3 is real row 4 while the third row is hidden, hence x4. The bold tags are gone from
  // the plain text.
  EXPECT_EQ(grid.PlainCellText(2, 3), "x4");
  grid.UnHideRow(3);
  EXPECT_FALSE(grid.IsHiddenRow(3));
  // The raw text carries no unit even though withUnit is still on, and the colour set before
  // hiding returns with the row.
  EXPECT_EQ(grid.ReadRawCellText(1, 3), "4.5");
  EXPECT_EQ(grid.CellColor(2, 3), TColor(0x00FF00));
}

TEST(GridObjectDriven, CellControlsFollowScrollingAndLeaveWithTheirCell) {
  ShownGrid s(200);
  s.grid.SetRowCount(30);
  // As a child of the viewport the edit uses viewport coordinates, so its geometry can be compared
  // with a cell rectangle directly, and the viewport deletes it.
  auto* edit = new QLineEdit(s.grid.viewport());
  TControlList& controls = s.grid.CellControls;
  // The control is registered in two places here, the list and the cell's own record. The next
  // test places a control through the list entry alone.
  controls.push_back({2, 3, edit});
  s.grid.GetCellProperties(2, 3)->Control = edit;
  ASSERT_EQ(s.grid.CellControl(2, 3), edit);
  EXPECT_EQ(s.grid.CellControl(2, 4), nullptr);
  s.grid.UpdateCellControls();
  ASSERT_TRUE(edit->isVisible());
  EXPECT_EQ(edit->geometry().topLeft(), s.grid.UnclippedCellRect(2, 3).topLeft());
  // Scrolled away by keys, the control goes; back in view it returns to its cell.
  s.grid.FocusCell(2, 3);
  // Twenty steps from row 3 end on row 23, still inside the 30 rows. The same number of Up keys
  // brings the current cell back to row 3, so its control has to come into view again.
  for (int i = 0; i < 20; ++i) QTest::keyClick(&s.grid, Qt::Key_Down);
  ASSERT_GT(s.grid.TopRow(), 3);
  EXPECT_FALSE(edit->isVisible());
  for (int i = 0; i < 20; ++i) QTest::keyClick(&s.grid, Qt::Key_Up);
  ASSERT_LE(s.grid.TopRow(), 3);
  EXPECT_TRUE(edit->isVisible());
  EXPECT_EQ(edit->geometry().topLeft(), s.grid.UnclippedCellRect(2, 3).topLeft());
  s.grid.HideRow(3);
  // Hiding the row takes the cell out of the shown grid, so the control goes although no scrolling
  // took place.
  s.grid.UpdateCellControls();
  EXPECT_FALSE(edit->isVisible());
}

// A control the program moves to another cell is placed there, and from then on goes with that
// cell's row and column as they move.
TEST(GridObjectDriven, ACellControlTheProgramMovesFollowsItsNewCell) {
  ShownGrid s(200);
  s.grid.SetRowCount(30);
  auto* label = new QLabel(s.grid.viewport());
  TControlList& controls = s.grid.CellControls;
  controls.push_back({2, 3, label});
  s.grid.UpdateCellControls();
  // Writing the entry's fields moves nothing by itself here; the UpdateCellControls call that
  // follows has to notice the new cell and place the label there.
  controls[0].Col = 1;
  controls[0].Row = 5;
  s.grid.UpdateCellControls();
  EXPECT_EQ(label->geometry().topLeft(), s.grid.UnclippedCellRect(1, 5).topLeft());
  // Row 5 moves to 8 and a column inserted at 0 pushes column 1 to 2, so the entry must read (2,
  // 8). No UpdateCellControls call follows: the grid has to adjust the entry and the widget
  // itself.
  s.grid.MoveRow(5, 8);
  s.grid.InsertCols(0, 1);
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_EQ(controls[0].Col, 2);
  EXPECT_EQ(controls[0].Row, 8);
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->geometry().topLeft(), s.grid.UnclippedCellRect(2, 8).topLeft());
  // Removing the row drops the entry and hides the label, but the label object must survive, as
  // its visibility is read right after.
  s.grid.RemoveRows(8, 1);
  EXPECT_TRUE(controls.empty());
  EXPECT_FALSE(label->isVisible());
}

TEST(GridObjectDriven, KeyHandlerReportsTheSelectionItMoves) {
  WatchedGrid grid;
  grid.resize(500, 320);
  grid.SetColCount(5);
  grid.SetGridOptions(grid.GridOptions() | grid::goRangeSelect);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  grid.setFocus();
  std::vector<QRect> reported;
  // The event gives inclusive corner cells. The QRect constructor taking two points is inclusive
  // as well, so (1, 2) to (2, 3) is a block of two by two cells.
  grid.OnSelectionChanged = [&](TProStringGrid*, int l, int t, int r, int b) {
    reported.push_back(QRect(QPoint(l, t), QPoint(r, b)));
  };
  grid.FocusCell(1, 2);
  // Shift+Down grows the selection to (1, 2)-(1, 3) and Shift+Right to (1, 2)-(2, 3). Two keys
  // make two reports, so the FocusCell call before them must not add one.
  QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
  const QRect block(QPoint(1, 2), QPoint(2, 3));
  ASSERT_EQ(grid.changing.size(), 2u);
  EXPECT_EQ(grid.changing.back(), block);
  // Both hooks receive the same rectangles in the same order: the report made before a move
  // already names the selection that the move results in.
  EXPECT_EQ(grid.changed, grid.changing);
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported.back(), block);
  EXPECT_EQ(grid.GetSelectionRect(), block);
  // A key that moves nothing reports nothing.
  grid.FocusCell(1, 1);
  // The records are cleared after FocusCell, so they hold what the Up key reports. Row 1 is the
  // first data row and Up has nowhere to go.
  grid.changing.clear();
  QTest::keyClick(&grid, Qt::Key_Up);
  EXPECT_TRUE(grid.changing.empty());
}

TEST(GridObjectDriven, FixedSizesAndFixedFontShapeTheHeaders) {
  ShownGrid s;
  s.grid.WriteCellText(2, 0, "Wg");
  // Measured before the font changes, as the base for the later comparison. The text has a tall
  // letter and one with a descender, so the ink spans nearly the full height of the font.
  const int plain = InkHeight(s.grid, 2, 0);
  QFont big = s.grid.FixedFont;
  big.setPixelSize(24);
  s.grid.SetFixedFont(big);
  // The header needs the extra height for the 24 pixel font, since InkHeight looks no further than
  // the cell's rectangle. Row 1 must keep the default height.
  s.grid.SetFixedRowHeight(40);
  EXPECT_EQ(s.grid.FixedRowHeight(), 40);
  EXPECT_EQ(s.grid.RowHeights(0), 40);
  EXPECT_EQ(s.grid.RowHeights(1), s.grid.DefaultRowHeight());
  EXPECT_GT(InkHeight(s.grid, 2, 0), plain + 4);
  // A click 30 pixels down lands on the header now, not on row 1.
  s.grid.FocusCell(2, 5);
  // With the header 40 pixels high, y = 30 still falls inside it. Only x is taken from At, to stay
  // within column 2.
  QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, QPoint(s.At(2, 3).x(), 30));
  EXPECT_EQ(s.grid.MouseCoord(s.At(2, 3).x(), 30).y(), 0);
  EXPECT_EQ(s.grid.Row(), 5);
  // The default height given as the fixed height resizes every row alike.
  s.grid.SetDefaultRowHeight(26);
  // The new default is in force before this call, so the fixed height equals it, and row 5 is
  // expected at 26 along with the header.
  s.grid.SetFixedRowHeight(26);
  EXPECT_EQ(s.grid.RowHeights(0), 26);
  EXPECT_EQ(s.grid.RowHeights(5), 26);
  // The fixed column width, unless it is the default column width.
  s.grid.SetFixedColWidth(30);
  EXPECT_EQ(s.grid.FixedColWidth(), 30);
  // The fixed column now covers x from 0 to 29, so x = 35 already belongs to column 1.
  EXPECT_EQ(s.grid.MouseCoord(35, 40).x(), 1);
}

TEST(GridObjectDriven, MaxEditLengthLimitsTheDefaultEditor) {
  test_support::Script responder;
  responder.Allow(platform::ui::RequestKind::Beep);
  ShownGrid s;
  s.grid.SetGridOptions(s.grid.GridOptions() | grid::goEditing);
  s.grid.MaxEditLength = 4;
  s.grid.FocusCell(2, 2);
  // All seven keys are sent to the grid itself. The first one opens the editor, and the expected
  // "abcd" shows that the later ones reach it too, up to the limit.
  QTest::keyClicks(&s.grid, "abcdefg");
  ASSERT_TRUE(s.grid.EditMode());
  ASSERT_NE(s.grid.InplaceEditor(), nullptr);
  EXPECT_EQ(s.grid.InplaceEditor()->LengthLimit(), 4);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(s.grid.ReadCellText(2, 2), "abcd");
  // No limit: the whole text goes in.
  s.grid.MaxEditLength = 0;
  s.grid.FocusCell(2, 3);
  QTest::keyClicks(&s.grid, "abcdefg");
  // A limit of 0 means unlimited, not that nothing may be typed. This second edit also shows that
  // the earlier limit of 4 does not stick to the editor.
  EXPECT_EQ(s.grid.InplaceEditor()->LengthLimit(), 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(s.grid.ReadCellText(2, 3), "abcdefg");
}

TEST(GridObjectDriven, MultilineCellsSizeTheirRowByTheirLines) {
  ShownGrid s;
  // Without word wrap, the line breaks in the text are the one source of extra lines here.
  s.grid.SetWordWrap(false);
  s.grid.WriteCellText(2, 2, "one\rtwo\rthree");
  s.grid.WriteCellText(3, 2, "a\rb");
  EXPECT_EQ(s.grid.MaxLinesInRow(2), 1);  // line breaks count only with Multilinecells
  s.grid.AutoSizeRows(false);
  // The height of one line, taken with the option still off, serves as the unit for the checks
  // below.
  const int single = s.grid.RowHeights(2);
  s.grid.Multilinecells = true;
  // The cell with most lines decides: three in column 2 against two in column 3.
  EXPECT_EQ(s.grid.MaxLinesInRow(2), 3);
  s.grid.AutoSizeRows(false);
  // Three lines need about three times the single height; the 2 pixels allow for space that is not
  // repeated for each line. A single height of 20 would require at least 58.
  EXPECT_GE(s.grid.RowHeights(2), single * 3 - 2);
  // Row 3 has no text and is sized in the same call, so it shows that the growth stays within the
  // row that needs it.
  EXPECT_EQ(s.grid.RowHeights(3), single);
}

TEST(GridObjectDriven, SelectionLookOptionsRepaintOnlyWhenTheyChange) {
  struct Case {
    const char* name;
    std::function<void(TProStringGrid&, bool)> set;
    std::function<bool(const TProStringGrid&)> get;
    // The value the option must have before the test changes it; setting this same value again
    // must not cause a paint.
    bool from;
  } cases[] = {
      {"ShowSelection", [](TProStringGrid& g, bool on) { g.SetShowSelection(on); },
       [](const TProStringGrid& g) { return g.ShowSelection(); }, true},
      {"SelectionRectangle", [](TProStringGrid& g, bool on) { g.SetSelectionRectangle(on); },
       [](const TProStringGrid& g) { return g.SelectionRectangle(); }, false},
      {"SelectionResizer", [](TProStringGrid& g, bool on) { g.SetSelectionResizer(on); },
       [](const TProStringGrid& g) { return g.SelectionResizer(); }, false},
  };
  struct PaintCount : QObject {
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      n += e->type() == QEvent::Paint;
      // Returning false passes the event on, so the viewport still paints while its paint events
      // are counted.
      return false;
    }
  };
  for (const Case& c : cases) {
    ShownGrid s;
    s.grid.HideFocusRect = true;
    // The resizer case runs with the selection rectangle switched on, the other two with it off,
    // which is also the starting value the rectangle case expects. The std::string makes this a
    // comparison of text and not of pointers.
    s.grid.SetSelectionRectangle(c.name == std::string("SelectionResizer"));
    QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, s.At(2, 3));
    ASSERT_EQ(c.get(s.grid), c.from) << c.name;
    PaintCount paints;
    s.grid.viewport()->installEventFilter(&paints);
    // Paints still pending from the setup and the click are delivered here, before the counter is
    // zeroed; left in the queue they would be counted against the setter below.
    QApplication::processEvents();
    paints.n = 0;
    c.set(s.grid, c.from);
    // update() merely queues a paint, so events have to be processed before the count can tell
    // whether one was asked for.
    QApplication::processEvents();
    EXPECT_EQ(paints.n, 0) << c.name;
    const QImage before = Shot(s.grid);
    c.set(s.grid, !c.from);
    QApplication::processEvents();
    EXPECT_GT(paints.n, 0) << c.name;
    EXPECT_EQ(c.get(s.grid), !c.from) << c.name;
    // Each shows on the selected cell: its colour goes, its frame or its grip comes.
    const QImage after = Shot(s.grid);
    const QRect cell = s.grid.UnclippedCellRect(2, 3);
    // Counts the pixels of the selected cell that differ between the two pictures, so an option
    // that merely stored its value would fail here.
    int changed = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x) changed += before.pixel(x, y) != after.pixel(x, y);
    EXPECT_GT(changed, 3) << c.name;
    // The counter is declared after the grid and is destroyed before it, so it is taken off the
    // viewport while both exist.
    s.grid.viewport()->removeEventFilter(&paints);
  }
}

namespace grid_object_driven {

// A descendant that answers the grid's virtual questions its own way.
class HookedGrid : public TProStringGrid {
 public:
  std::vector<QString> validated;
  QPoint noted{-1, -1};
  void GetCellColor(int col, int row, grid::TGridDrawState state, TColor& brush, QFont& font) const override {
    TProStringGrid::GetCellColor(col, row, state, brush, font);
    // Set after the base call, so the descendant has the last word on this one cell while the
    // others keep the grid's colour.
    if (col == 2 && row == 2) brush = 0x00FF00;
  }
  void GetCellAlignment(int col, int row, int& hAlign) const override {
    TProStringGrid::GetCellAlignment(col, row, hAlign);
    if (col == 3) hAlign = grid::taRightJustify;
  }
  // The base is not asked here: the answer is written for each cell, and columns other than 4 are
  // set to false rather than left as they came in.
  void IsPasswordCell(int col, int row, bool& isPassword) const override { isPassword = col == 4; }
  void CanEdit(int col, int row, bool& canEdit) const override {
    TProStringGrid::CanEdit(col, row, canEdit);
    // The override can take the permission away but never grants it, so a refusal by the base
    // stays a refusal.
    if (row == 5) canEdit = false;
  }
  bool ValidateCell(const QString& newText) override {
    validated.push_back(newText);
    // The text is recorded before it is judged, so refused values appear in the list too. "bad" is
    // refused without asking the base; other text still needs the base's consent.
    return newText != "bad" && TProStringGrid::ValidateCell(newText);
  }
  void NoteEditCell(int col, int row) override {
    noted = {col, row};
    TProStringGrid::NoteEditCell(col, row);
  }
  void UpdateColumnSize(int col, int& width) override {
    TProStringGrid::UpdateColumnSize(col, width);
    // The floor is applied after the base has had its say, so no width below 100 leaves this
    // method.
    width = std::max(width, 100);
  }
};

// Leftmost and rightmost dark column of a cell's ink.
std::pair<int, int> InkSpan(TProStringGrid& grid, int col, int row) {
  const QImage img = Shot(grid);
  const QRect r = grid.UnclippedCellRect(col, row).adjusted(1, 1, -1, -1);
  int left = -1, right = -1;
  // Columns are the outer loop, so one dark pixel is enough to settle a column and the inner loop
  // can stop. Offsets count from the inset left edge, and a cell without ink gives (-1, -1).
  for (int x = r.left(); x <= r.right(); ++x) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      if (qGray(img.pixel(x, y)) < 90) {
        if (left < 0) left = x - r.left();
        right = x - r.left();
        break;
      }
    }
  }
  return {left, right};
}

}  // namespace grid_object_driven

TEST(GridObjectDriven, DescendantHooksChangeHowCellsLookAndEdit) {
  test_support::Script responder;
  responder.Allow(platform::ui::RequestKind::Beep);
  HookedGrid grid;
  grid.resize(520, 320);
  grid.SetColCount(5);
  grid.SetDefaultColWidth(90);
  grid.SetGridOptions(grid.GridOptions() | grid::goEditing | grid::goColSizing);
  for (int c = 1; c < 5; ++c) grid.WriteCellText(c, 3, "MM");
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  grid.setFocus();
  // The current cell is kept away from the cells sampled below, so the selection colour does not
  // cover what the hooks paint.
  grid.FocusCell(1, 1);
  const QImage img = Shot(grid);
  EXPECT_EQ(img.pixelColor(grid.UnclippedCellRect(2, 2).topLeft() + QPoint(4, 4)), QColor(0, 255, 0));
  EXPECT_EQ(img.pixelColor(grid.UnclippedCellRect(2, 4).topLeft() + QPoint(4, 4)), QColor(Qt::white));
  // Right-aligned text ends near the right edge; a left one starts near the left.
  EXPECT_GT(InkSpan(grid, 3, 3).first, 40);
  EXPECT_LT(InkSpan(grid, 1, 3).first, 10);
  // A password cell hides its text: its ink is not the text's.
  EXPECT_TRUE(grid.IsPasswordCellQuery(4, 3));
  // Both cells hold "MM" and have the same width, so a different span of ink means that something
  // else than the text was drawn.
  EXPECT_NE(InkSpan(grid, 4, 3), InkSpan(grid, 1, 3));

  // Editing: a refused row opens nothing; the validation sees the typed text and may keep the
  // editor open.
  grid.FocusCell(2, 5);
  QTest::keyClick(&grid, Qt::Key_F2);
  EXPECT_FALSE(grid.EditMode());
  grid.FocusCell(2, 4);
  QTest::keyClicks(&grid, "bad");
  ASSERT_TRUE(grid.EditMode());
  EXPECT_EQ(grid.noted, QPoint(2, 4));
  // Return asks ValidateCell, which refuses "bad"; the editor must stay open with its text so that
  // the entry can be corrected.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(grid.EditMode());
  ASSERT_FALSE(grid.validated.empty());
  EXPECT_EQ(grid.validated.back(), "bad");
  // Selecting everything makes the next typing replace the refused text; without it the editor
  // would hold "badgood".
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(QApplication::focusWidget(), "good");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(grid.EditMode());
  EXPECT_EQ(grid.ReadCellText(2, 4), "good");

  // A user column resize goes through UpdateColumnSize, which keeps it at 100 at least.
  const QRect head = grid.UnclippedCellRect(2, 0);
  // QRect::right() is the last pixel inside the header cell, so one more is the line between the
  // columns, where a press starts a resize.
  const QPoint border(head.right() + 1, head.center().y());
  QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, border);
  // Dragging 50 pixels to the left would bring the column from 90 to 40. UpdateColumnSize turns
  // that into max(40, 100) = 100, so the column ends wider than it started.
  QTest::mouseMove(grid.viewport(), border - QPoint(50, 0));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, border - QPoint(50, 0));
  EXPECT_EQ(grid.ColWidths(2), 100);
}

TEST(GridObjectDriven, CurrentRowPointsAndTheActiveRow) {
  ShownGrid s;
  s.grid.SetGridOptions(s.grid.GridOptions() | grid::goColSizing | grid::goRangeSelect);
  std::vector<int> updates;
  s.grid.OnRowUpdate = [&](TProStringGrid*, int, int row) { updates.push_back(row); };
  s.grid.SetCurrentRow(5);
  EXPECT_EQ(s.grid.CurrentRow(), 5);
  // Exactly one update, for the new row: the call must report the change once and not also name
  // the row it left.
  EXPECT_EQ(updates, std::vector<int>{5});
  // Screen points map to cells; the border of a header cell is a sizing edge, its middle not.
  int col = -1, row = -1;
  // ScreenToCell takes screen coordinates, so the viewport point is mapped to the screen first.
  // The -1 values show whether both outputs were really written.
  s.grid.ScreenToCell(s.grid.viewport()->mapToGlobal(s.At(3, 4)), col, row);
  EXPECT_EQ(QPoint(col, row), QPoint(3, 4));
  const QRect head = s.grid.UnclippedCellRect(2, 0);
  EXPECT_TRUE(s.grid.IsOnSizingEdge(head.right() + 1, head.center().y()));
  EXPECT_FALSE(s.grid.IsOnSizingEdge(head.center().x(), head.center().y()));
  QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, s.At(col, row));
  EXPECT_EQ(s.grid.RealCurrentCol(), 3);
  // A selection set by the program paints and grows by Shift+keys like one made by hand.
  s.grid.SetSelectionRect(QRect(QPoint(1, 2), QPoint(2, 3)));
  EXPECT_EQ(s.grid.GetSelectionRect(), QRect(QPoint(1, 2), QPoint(2, 3)));
  QImage img = Shot(s.grid);
  // Cell (2, 3) is the far corner of the selection and (3, 3) lies just outside, so the pair of
  // checks fixes where the selected colour ends.
  EXPECT_EQ(Middle(s.grid, img, 2, 3), QColor(0xB6, 0xCA, 0xEA));
  EXPECT_EQ(Middle(s.grid, img, 3, 3), QColor(Qt::white));
  // The active row takes its colour beside the current cell and follows it.
  s.grid.SetActiveRowColor(0x00FF00);
  s.grid.SetActiveRowShow(true);
  ASSERT_TRUE(s.grid.ActiveRowShow());
  QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, s.At(2, 6));
  img = Shot(s.grid);
  // Column 3 is sampled because the current cell is in column 2 and has a look of its own. Row 7
  // is checked too, so colouring all rows would not pass.
  EXPECT_EQ(Middle(s.grid, img, 3, 6), QColor(0, 255, 0));
  EXPECT_NE(Middle(s.grid, img, 3, 7), QColor(0, 255, 0));
  QTest::keyClick(&s.grid, Qt::Key_Down);
  img = Shot(s.grid);
  EXPECT_EQ(Middle(s.grid, img, 3, 7), QColor(0, 255, 0));
  // Row 6 must lose the colour as row 7 gains it: both the row left and the row entered have to be
  // repainted.
  EXPECT_NE(Middle(s.grid, img, 3, 6), QColor(0, 255, 0));
}

TEST(GridObjectDriven, CellPaddingMovesTheText) {
  ShownGrid s;
  // The tall row leaves room for the text to move down without being cut off.
  s.grid.SetRowHeights(2, 60);
  s.grid.WriteCellText(2, 2, "MM");
  // Gives the first dark pixel in reading order as (y, x) from the inset corner: y is the top of
  // the ink, x its leftmost dark pixel on that line. (-1, -1) means no ink.
  const auto inkTop = [&] {
    const QImage img = Shot(s.grid);
    const QRect r = s.grid.UnclippedCellRect(2, 2).adjusted(1, 1, -1, -1);
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (qGray(img.pixel(x, y)) < 90) return std::make_pair(y - r.top(), x - r.left());
    return std::make_pair(-1, -1);
  };
  const auto plain = inkTop();
  s.grid.CellPaddingY = 22;
  s.grid.CellPaddingX = 12;
  s.grid.viewport()->repaint();
  const auto padded = inkTop();
  // The padding is not simply added to the plain position: a value of 22 moves the top of the ink
  // by 10 pixels, not by 22. Horizontally just a lower bound is checked.
  EXPECT_EQ(padded.first, plain.first + 10);
  EXPECT_GE(padded.second, 10);
}

TEST(GridObjectDriven, DisjunctRowsCopyOnlyTheSavedColumns) {
  ShownGrid s;
  s.grid.MouseActions.DisjunctRowSelect = true;
  s.grid.Navigation.AllowClipboardShortCuts = true;
  s.grid.SaveFixedCells = false;
  s.grid.SetFixedRightCols(1);
  for (int r = 1; r < 6; ++r)
    for (int c = 0; c < 5; ++c) s.grid.WriteCellText(c, r, QStringLiteral("%1.%2").arg(c).arg(r));
  // Five columns less the fixed column 0 and the fixed right column 4 leave columns 1 to 3, as
  // SaveFixedCells is off.
  ASSERT_EQ(s.grid.SavedColCount(), 3);
  QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, s.At(2, 2));
  // Ctrl+click adds row 4 to row 2 without taking in row 3 between them, so the copy must have two
  // lines and not three.
  QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, Qt::ControlModifier, s.At(2, 4));
  QTest::keyClick(&s.grid, Qt::Key_C, Qt::ControlModifier);
  // Accepts either kind of line break and drops empty parts, so a break at the end of the copied
  // text does not count as a further row.
  const QStringList lines = QApplication::clipboard()->text().split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], "1.2\t2.2\t3.2");
  EXPECT_EQ(lines[1], "1.4\t2.4\t3.4");
}

TEST(GridObjectDriven, DateAndTimeSpinsReportEachStep) {
  struct Case {
    const char* name;
    TEditorType kind;
    QString text;
  } cases[] = {
      {"date", edDateSpinEdit, QStringLiteral("2024-3-10")},
      {"time", edTimeSpinEdit, QStringLiteral("10:30")},
  };
  for (const Case& c : cases) {
    test_support::Script responder;
    responder.Allow(platform::ui::RequestKind::Beep);
    ShownGrid s;
    s.grid.SetGridOptions(s.grid.GridOptions() | grid::goEditing);
    std::vector<std::pair<QDateTime, bool>> steps;
    // Both events have the same signature, so one recorder serves either of them. It also checks
    // on each call that the step is reported for the edited cell.
    const auto record = [&](TProStringGrid*, int col, int row, const QDateTime& v, bool up) {
      EXPECT_EQ(QPoint(col, row), QPoint(2, 2)) << c.name;
      steps.emplace_back(v, up);
    };
    if (c.kind == edDateSpinEdit) s.grid.OnDateSpinClick = record;
    else s.grid.OnTimeSpinClick = record;
    s.grid.WriteCellText(2, 2, c.text);
    s.grid.DefaultEditor = c.kind;
    s.grid.FocusCell(2, 2);
    QTest::keyClick(&s.grid, Qt::Key_F2);
    ASSERT_NE(s.grid.ActiveControl(), nullptr) << c.name;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(steps.size(), 2u) << c.name;
    EXPECT_TRUE(steps[0].second) << c.name;
    EXPECT_FALSE(steps[1].second) << c.name;
    // Only the order of the two values is checked, not their amounts, so the test does not depend
    // on which part of the date or time a step changes.
    EXPECT_GT(steps[0].first, steps[1].first) << c.name;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  }
}

namespace grid_object_driven {

// A descendant that decides on new rows itself and watches the changed cells.
class RowRulesGrid : public TProStringGrid {
 public:
  bool mayInsert = true, mayAdd = true;
  std::vector<QRect> changedCells;
  // Neither question is passed to the base, so the two flags and the ban on row 2 decide alone.
  void CanInsertRow(int row, bool& canInsert) override { canInsert = mayInsert && row != 2; }
  void CanAddRow(bool& canAdd) override { canAdd = mayAdd; }
  void CellsChanged(const QRect& cells) override {
    changedCells.push_back(cells);
    TProStringGrid::CellsChanged(cells);
  }
};

}  // namespace grid_object_driven

TEST(GridObjectDriven, RowKeysAskTheDescendantAndReportTheChangedCells) {
  RowRulesGrid grid;
  grid.resize(500, 320);
  grid.SetColCount(4);
  grid.SetRowCount(4);
  grid.Navigation.AllowInsertRow = grid.Navigation.AllowDeleteRow = grid.Navigation.AppendOnArrowDown = true;
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  grid.setFocus();
  std::vector<int> inserted, deleted;
  grid.OnAutoInsertRow = [&](TProStringGrid*, int row) { inserted.push_back(row); };
  grid.OnAutoDeleteRow = [&](TProStringGrid*, int row) { deleted.push_back(row); };
  grid.FocusCell(1, 2);
  QTest::keyClick(&grid, Qt::Key_Insert);  // refused on row 2
  EXPECT_EQ(grid.RowCount(), 4);
  EXPECT_TRUE(inserted.empty());
  grid.FocusCell(1, 1);
  grid.changedCells.clear();
  QTest::keyClick(&grid, Qt::Key_Insert);
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(inserted.size(), 1u);
  ASSERT_FALSE(grid.changedCells.empty());
  // Where the new row lands is left open; what must agree is the first changed area and the row
  // given to OnAutoInsertRow.
  EXPECT_EQ(grid.changedCells.front().top(), inserted.front());
  // Down on the last row appends only when the descendant allows it.
  grid.FocusCell(1, 4);
  grid.mayAdd = false;
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(grid.RowCount(), 5);
  grid.mayAdd = true;
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(grid.RowCount(), 6);
  // Deleting rows down to the last data row: that one is emptied, not removed.
  grid.WriteCellText(1, 1, "kept?");
  // Six presses are more than the rows can take: four removals bring the count from 6 to 2, the
  // fifth empties the remaining data row and the sixth meets a row that is already empty.
  for (int i = 0; i < 6; ++i) {
    grid.FocusCell(1, 1);
    QTest::keyClick(&grid, Qt::Key_Delete);
  }
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.ReadCellText(1, 1), "");
  EXPECT_FALSE(deleted.empty());
}

TEST(GridObjectDriven, TextCheckBoxesShowAndToggleTheirCellText) {
  for (TCellType kind : {ctDataCheckBox, ctVirtCheckBox}) {
    SCOPED_TRACE(kind);
    ShownGrid s;
    s.grid.SetGridOptions(s.grid.GridOptions() | grid::goEditing);
    s.grid.WriteCellText(2, 2, "Y");
    s.grid.WriteCellText(2, 3, "N");
    s.grid.AddGraphic(2, 2, kind);
    s.grid.AddGraphic(2, 3, kind);
    bool on = false;
    ASSERT_TRUE(s.grid.GetCheckBoxState(2, 2, on));
    EXPECT_TRUE(on);
    // The variable still holds true from the cell before, so the false expected here has to be
    // written by the call.
    ASSERT_TRUE(s.grid.GetCheckBoxState(2, 3, on));
    EXPECT_FALSE(on);
    // Checked and unchecked boxes look apart; toggled, each takes the other's look.
    const auto picture = [&](int row) {
      // Moves the current cell elsewhere before each picture, so the selection look does not get
      // into images that are compared pixel by pixel.
      s.grid.FocusCell(4, 5);
      return Shot(s.grid).copy(s.grid.UnclippedCellRect(2, row));
    };
    const QImage checked = picture(2), unchecked = picture(3);
    EXPECT_NE(checked, unchecked);
    s.grid.FocusCell(2, 3);
    QTest::keyClick(&s.grid, Qt::Key_Space);
    EXPECT_EQ(s.grid.ReadCellText(2, 3), "Y");
    s.grid.FocusCell(2, 2);
    QTest::keyClick(&s.grid, Qt::Key_Space);
    EXPECT_EQ(s.grid.ReadCellText(2, 2), "N");
    // Whole images are compared, which works because both cells lie in the same column and have
    // equal sizes.
    EXPECT_EQ(picture(3), checked);
    EXPECT_EQ(picture(2), unchecked);
    // The arguments are left, top, right and bottom, so this clears column 2 in rows 2 and 3. The
    // check box type goes along with the text.
    s.grid.ClearRect(2, 2, 2, 3);
    EXPECT_EQ(s.grid.GetCellType(2, 2), ctEmpty);
    EXPECT_EQ(s.grid.ReadCellText(2, 3), "");
  }
}

namespace grid_object_driven {

// A descendant that sees every value a control editor stores.
class StoringGrid : public TProStringGrid {
 public:
  std::vector<std::pair<QPoint, QString>> stored;
  void StoreEditorValue(int col, int row, const QString& value) override {
    stored.emplace_back(QPoint(col, row), value);
    // The base call is what puts the value into the cell; recording alone would leave the old text
    // there.
    TProStringGrid::StoreEditorValue(col, row, value);
  }
};

}  // namespace grid_object_driven

TEST(GridObjectDriven, EditorValuesReachTheBaseCellThroughTheEditTextHooks) {
  test_support::Script responder;
  responder.Allow(platform::ui::RequestKind::Beep);
  StoringGrid grid;
  grid.resize(500, 320);
  grid.SetColCount(5);
  grid.SetGridOptions(grid.GridOptions() | grid::goEditing);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  grid.setFocus();
  std::vector<std::pair<QPoint, QString>> editTexts;
  grid.OnSetEditText = [&](TProStringGrid*, int col, int row, const QString& v) { editTexts.emplace_back(QPoint(col, row), v); };
  // A spin editor's committed value goes through StoreEditorValue and the edit-text event.
  grid.WriteCellText(2, 2, "5");
  grid.DefaultEditor = edSpinEdit;
  grid.FocusCell(2, 2);
  QTest::keyClick(&grid, Qt::Key_F2);
  ASSERT_NE(grid.ActiveControl(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // One entry for the two keys together: stepping from 5 to 6 and committing must not store the
  // value twice.
  ASSERT_EQ(grid.stored.size(), 1u);
  EXPECT_EQ(grid.stored[0], std::make_pair(QPoint(2, 2), QString("6")));
  EXPECT_EQ(grid.ReadCellText(2, 2), "6");
  ASSERT_FALSE(editTexts.empty());
  EXPECT_EQ(editTexts.back(), std::make_pair(QPoint(2, 2), QString("6")));
  // On a merged area the current cell's edit text lands in the base cell.
  grid.MergeCells(1, 4, 3, 1);
  // The merge covers columns 1 to 3 of row 4, so the current cell is set to its far end, away from
  // the base cell (1, 4). Both the stored text and the event must name the base.
  grid.FocusCell(3, 4);
  editTexts.clear();
  grid.SetCurrentEditText("merged");
  EXPECT_EQ(grid.ReadCellText(1, 4), "merged");
  ASSERT_EQ(editTexts.size(), 1u);
  EXPECT_EQ(editTexts[0].first, QPoint(1, 4));
}

namespace grid_object_driven {

// A descendant that gives cells their own look and draws over a cell's content.
class PaintingGrid : public TProStringGrid {
 public:
  void GetCellAppearance(int col, int row, grid::TGridDrawState& state, bool print, bool select,
                         CellFormat& format) const override {
    TProStringGrid::GetCellAppearance(col, row, state, print, select, format);
    // These settings follow the base call, which would otherwise overwrite them with the grid's
    // own format.
    if (col == 2 && row == 2) format.fontColor = 0x0000FF;  // red text
    if (col == 1 && row == 2) format.brush = 0x00FFFF;      // yellow
  }

 protected:
  void DrawCellContent(QPainter& p, int col, int row, const QRect& rect, grid::TGridDrawState state) override {
    TProStringGrid::DrawCellContent(p, col, row, rect, state);
    // Drawn after the base so that it lies on top of the content. A filled square of 6 by 6 pixels
    // gives exactly the 36 that the test counts.
    if (col == 3 && row == 2) p.fillRect(QRect(rect.center(), QSize(6, 6)), Qt::magenta);
  }
};

}  // namespace grid_object_driven

TEST(GridObjectDriven, DescendantAppearanceAndContentPaint) {
  PaintingGrid grid;
  grid.resize(500, 320);
  grid.SetColCount(5);
  grid.WriteCellText(2, 2, "MMMM");
  grid.WriteCellText(2, 3, "MMMM");
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  // Keeps the current cell away from rows 2 and 3, where the colours are sampled.
  grid.FocusCell(4, 6);
  const QImage img = Shot(grid);
  EXPECT_EQ(img.pixelColor(grid.UnclippedCellRect(1, 2).bottomRight() - QPoint(4, 4)), QColor(255, 255, 0));
  EXPECT_EQ(img.pixelColor(grid.UnclippedCellRect(1, 3).bottomRight() - QPoint(4, 4)), QColor(Qt::white));
  EXPECT_GT(CountNear(grid, img, 2, 2, QColor(255, 0, 0)), 5);
  EXPECT_EQ(CountNear(grid, img, 2, 3, QColor(255, 0, 0)), 0);
  EXPECT_EQ(CountNear(grid, img, 3, 2, QColor(255, 0, 255)), 36);
  EXPECT_EQ(CountNear(grid, img, 3, 3, QColor(255, 0, 255)), 0);
}

namespace grid_object_driven {

// A descendant that takes over what the search footer's buttons do.
class SearchingGrid : public TProStringGrid {
 public:
  std::vector<std::pair<QString, TSearchAction>> actions;
  void SearchFooterAction(const QString& value, int col, int row, TSearchAction action) override {
    // Recorded before the base acts on it, so the list shows the request itself, whatever the
    // search then finds.
    actions.emplace_back(value, action);
    TProStringGrid::SearchFooterAction(value, col, row, action);
  }
};

}  // namespace grid_object_driven

TEST(GridObjectDriven, SearchFooterActionsReachTheDescendant) {
  SearchingGrid grid;
  grid.resize(500, 320);
  grid.SetColCount(5);
  grid.SetRowCount(30);
  grid.WriteCellText(1, 5, "apple pie");
  grid.WriteCellText(2, 20, "pineapple");
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  grid.SearchFooter.SetVisible(true);
  TSearchPanel* bar = grid.SearchPanel();
  QTest::keyClicks(bar->Edit(), "apple");
  ASSERT_FALSE(grid.actions.empty());
  // Typing searches as it goes; the last action recorded must carry the complete word.
  EXPECT_EQ(grid.actions.back(), std::make_pair(QString("apple"), saFindFirst));
  QTest::mouseClick(bar->FindNextButton(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(grid.actions.back().second, saFindNext);
  // The search matches inside a word as well: from "apple pie" in row 5 the next hit is
  // "pineapple" in row 20, and the current row follows it there.
  EXPECT_EQ(grid.Row(), 20);
}

TEST(GridObjectDriven, EditorButtonAndPickerHandlersActOnlyOnTheirOpenEditor) {
  test_support::Script responder;
  responder.Allow(platform::ui::RequestKind::Beep);
  ShownGrid s;
  s.grid.SetGridOptions(s.grid.GridOptions() | grid::goEditing);
  std::vector<QPoint> ellipsis;
  s.grid.OnEllipsClick = [&](TProStringGrid*, int col, int row, QString& v) {
    ellipsis.emplace_back(col, row);
    // The value arrives by reference, so what the handler appends goes back into the editor: "abc"
    // becomes "abc+" and is stored on Return.
    v += "+";
  };
  std::vector<QPoint> closed;
  // This event passes the row before the column, unlike the other cell events here, so the two are
  // swapped back to keep the recorded points as (column, row).
  s.grid.OnDatePickerCloseUp = [&](TProStringGrid*, int row, int col) { closed.emplace_back(col, row); };
  // With no editor of theirs open the handlers do nothing.
  s.grid.EllipsClick();
  s.grid.WideEllipsClick();
  s.grid.DatePickerClosed();
  EXPECT_TRUE(ellipsis.empty());
  EXPECT_TRUE(closed.empty());
  // The edit-with-button editor's button hands its text to OnEllipsClick and shows the answer.
  s.grid.WriteCellText(2, 2, "abc");
  s.grid.DefaultEditor = edEditBtn;
  s.grid.FocusCell(2, 2);
  QTest::keyClick(&s.grid, Qt::Key_F2);
  ASSERT_NE(s.grid.ActiveControl(), nullptr);
  // The handler is called directly instead of clicking the button; now that its editor is open,
  // the same call that did nothing above must reach the event.
  s.grid.EllipsClick();
  ASSERT_EQ(ellipsis, std::vector<QPoint>{QPoint(2, 2)});
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(s.grid.ReadCellText(2, 2), "abc+");
  // Closing the date picker with DirectDateClose ends the edit.
  s.grid.MouseActions.DirectDateClose = true;
  s.grid.DefaultEditor = edDateEdit;
  s.grid.FocusCell(2, 3);
  QTest::keyClick(&s.grid, Qt::Key_F2);
  ASSERT_TRUE(s.grid.EditMode());
  s.grid.DatePickerClosed();
  EXPECT_EQ(closed, std::vector<QPoint>{QPoint(2, 3)});
  // No key is sent here: DatePickerClosed has to report the closing and end the edit by itself.
  EXPECT_FALSE(s.grid.EditMode());
}
