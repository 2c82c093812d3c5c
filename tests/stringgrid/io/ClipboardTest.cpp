/*
 * Drives copy, cut and paste on a grid, through the keyboard shortcuts and through the methods
 * behind them, and checks both the system clipboard and the cells. A copy passes the saved text of
 * the selected or marked cells to the clipboard, with rich text and a cell format beside it when
 * those are switched on. A paste prefers the cell format and otherwise splits the text into cells,
 * where events may change or refuse a value. The clipboard is shared by all tests in the process,
 * so each one fills it before reading from it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include "platform/ui/ScriptedResponder.h"
#include "stringgrid/GridUnit.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/ProUtil.h"
#include "support/Script.h"

using namespace stringgrid;

namespace {

// A shown, focused grid with editing and the clipboard keys on.
struct ClipGrid {
  ClipGrid() {
    responder.Allow(platform::ui::RequestKind::Beep);
    grid.resize(500, 300);
    grid.SetColCount(5);
    grid.SetRowCount(8);
    // Range selection allows blocks of several cells, and editing is what lets a paste write: with
    // it off, PasteTextAt returns 0 unless another switch permits it.
    grid.SetGridOptions(grid.GridOptions() | grid::goEditing | grid::goRangeSelect);
    grid.Navigation.AllowClipboardShortCuts = true;
    grid.show();
    // Key events and the clipboard depend on an active window, so the grid is activated and waited
    // for before it gets the focus.
    grid.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods) { QTest::keyClick(&grid, key, mods); }
  void Select(int col, int row, int cols = 1, int rows = 1) {
    // The cell is focused first and the range set afterwards, so the block given here is the one
    // that remains. The sizes are counts: columns 1 and 2 are column 1 with a width of 2.
    grid.FocusCell(col, row);
    grid.SetSelection(QRect(col, row, cols, rows));
  }
  // Declared before the grid, so it is built first and destroyed last and is there for the grid's
  // whole life.
  test_support::Script responder;
  TProStringGrid grid;
};

}  // namespace

TEST(Clipboard, MultiLineCellSurvivesCopyAndPasteByKeys) {
  ClipGrid g;
  g.grid.WriteCellText(1, 1, "c\r\nd");
  g.grid.WriteCellText(2, 1, "e");
  g.Select(1, 1, 2, 1);
  g.Key(Qt::Key_C, Qt::ControlModifier);
  // The line break inside the cell is written as a single line feed and the cell is put in quotes.
  // That keeps it apart from the breaks between rows, so the paste fills one cell and leaves row 5
  // empty.
  EXPECT_EQ(QApplication::clipboard()->text(), "\"c\nd\"\te");
  g.Select(1, 4);
  g.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(g.grid.ReadCellText(1, 4), "c\nd");
  EXPECT_EQ(g.grid.ReadCellText(2, 4), "e");
  EXPECT_EQ(g.grid.ReadCellText(1, 5), "");

  // Quoted multi-line cells travel as vertical tabs and come back with their line ends.
  g.grid.QuoteMultilineClipboardCells = true;
  g.grid.Multilinecells = true;
  g.Select(1, 1);
  g.Key(Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QString("\"c") + QChar(11) + "d\"");
  // On the way in the vertical tab becomes a carriage return and line feed, while the plain line
  // feed inside the quotes stays as it is. The break after the closing quote ends the row.
  EXPECT_EQ(g.grid.PasteTextAt(3, 6, QString("\"x") + QChar(11) + "y\n\"\r\n"), 2);
  EXPECT_EQ(g.grid.ReadCellText(3, 6), "x\r\ny\n");
}

TEST(Clipboard, KeysCutPasteAndTheirVetoes) {
  ClipGrid g;
  g.grid.WriteCellText(1, 1, "a");
  g.grid.WriteCellText(1, 2, "b");
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int which;  // 0 copy, 1 cut, 2 paste
  };
  for (const Case& k : {Case{Qt::Key_X, Qt::ControlModifier, 1}, Case{Qt::Key_Delete, Qt::ShiftModifier, 1},
                        Case{Qt::Key_V, Qt::ControlModifier, 2}, Case{Qt::Key_Insert, Qt::ShiftModifier, 2},
                        Case{Qt::Key_C, Qt::ControlModifier, 0}}) {
    // The handlers below hold a reference to this array, which lives for one turn of the loop.
    // They are replaced at each turn and set to null after the loop, before the next key is sent.
    int asked[3] = {0, 0, 0};
    g.grid.OnClipboardCopy = [&](TProStringGrid*, bool& allow) { ++asked[0]; allow = false; };
    g.grid.OnClipboardCut = [&](TProStringGrid*, bool& allow) { ++asked[1]; allow = false; };
    g.grid.OnClipboardPaste = [&](TProStringGrid*, bool& allow) { ++asked[2]; allow = false; };
    QApplication::clipboard()->setText("z");
    g.Select(1, 1, 1, 2);
    g.Key(k.key, k.mods);
    // The refused action asks its own event once. A refused cut must leave the cells as well as
    // the clipboard alone, so both "a" and "z" are still there.
    EXPECT_EQ(asked[k.which], 1) << k.key;
    EXPECT_EQ(g.grid.ReadCellText(1, 1), "a");
    EXPECT_EQ(QApplication::clipboard()->text(), "z");
  }
  g.grid.OnClipboardCopy = nullptr;
  g.grid.OnClipboardCut = nullptr;
  g.grid.OnClipboardPaste = nullptr;
  g.Select(1, 1, 1, 2);
  g.Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "");
  EXPECT_EQ(g.grid.ReadCellText(1, 2), "");
  EXPECT_FALSE(g.grid.LastClipboardWasCopy);
  // A single cell is selected, yet the two copied rows are both written, downwards from that cell.
  g.Select(3, 3);
  g.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(g.grid.ReadCellText(3, 3), "a");
  EXPECT_EQ(g.grid.ReadCellText(3, 4), "b");

  // The shortcuts are off by default: the keys do nothing then.
  g.grid.Navigation.AllowClipboardShortCuts = false;
  QApplication::clipboard()->setText("q");
  g.Select(2, 2);
  g.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(g.grid.ReadCellText(2, 2), "");
}

TEST(Clipboard, BeforePasteEventsChangeOrRefuseCells) {
  ClipGrid g;
  // Works per cell: column 2 is refused and the others are changed to upper case. The paste below
  // still returns 3, so a refused cell is counted too.
  g.grid.OnClipboardBeforePasteCell = [](TProStringGrid*, int col, int, QString& v, bool& allow) {
    if (col == 2) allow = false;
    v = v.toUpper();
  };
  QString wideSeen;
  g.grid.OnClipboardBeforePasteWideCell = [&](TProStringGrid*, int, int, QString& v, bool&) {
    wideSeen = v;
    v += "!";
  };
  EXPECT_EQ(g.grid.PasteTextAt(1, 1, "a\tb\tc"), 3);
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "A");
  EXPECT_EQ(g.grid.ReadCellText(2, 1), "");
  EXPECT_EQ(g.grid.ReadCellText(3, 1), "C");
  // Wide text is stored in an encoded form. The wide event receives it decoded, and its change is
  // encoded again for the cell. The plain "A" and "C" above have no "!", so that event is not
  // raised for them.
  g.grid.PasteTextAt(1, 2, WideToCellText("书"));
  EXPECT_EQ(wideSeen, "书");
  EXPECT_EQ(CellTextToWide(g.grid.ReadCellText(1, 2)), "书!");
}

TEST(Clipboard, CellFormatAndRichTextSitBesideTheText) {
  ClipGrid g;
  g.grid.Navigation.AllowFmtClipboard = true;
  g.grid.Navigation.AllowRTFClipboard = true;
  const QString rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 bold\\par}";
  g.grid.WriteCellText(1, 1, rtf);
  g.grid.GetCellProperties(1, 1)->BrushColor = clRed;
  g.Select(1, 1);
  g.Key(Qt::Key_C, Qt::ControlModifier);
  // The data belongs to the clipboard and may become invalid when its contents change, so it is
  // examined in full before the next cut.
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  EXPECT_EQ(mime->text(), "bold");
  EXPECT_TRUE(mime->hasFormat(CellsClipboardFormat()));
  EXPECT_EQ(QString::fromUtf8(mime->data("text/rtf")), rtf);
  g.Select(3, 4);
  g.Key(Qt::Key_V, Qt::ControlModifier);
  // The cell format is on the clipboard and allowed, so the paste restores both the full rich text
  // and the colour, not just the plain "bold".
  EXPECT_EQ(g.grid.ReadCellText(3, 4), rtf);
  ASSERT_TRUE(g.grid.CellPropertiesOrNull(3, 4));
  EXPECT_EQ(g.grid.CellPropertiesOrNull(3, 4)->BrushColor, clRed);
  // A cut takes the look along: the cell is left plain, and the look lands where it is pasted.
  g.Select(3, 4);
  g.Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(g.grid.ReadCellText(3, 4), "");
  EXPECT_FALSE(g.grid.CellPropertiesOrNull(3, 4));
  g.Select(4, 5);
  g.Key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(g.grid.CellPropertiesOrNull(4, 5));
  EXPECT_EQ(g.grid.CellPropertiesOrNull(4, 5)->BrushColor, clRed);

  // Without the cell format the rich text is what pastes.
  g.grid.Navigation.AllowFmtClipboard = false;
  g.Select(2, 6);
  g.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(g.grid.ReadCellText(2, 6), rtf);
  EXPECT_FALSE(g.grid.CellPropertiesOrNull(2, 6));
}

TEST(Clipboard, GrowthAndBlockSize) {
  ClipGrid g;
  // The x part is the number of columns, while the y part is one less than the number of rows. Two
  // lines give 1 and a single line gives 0, and the line break at the end does not start another
  // row.
  EXPECT_EQ(g.grid.TextBlockSize("a\tb\r\nc\r\n"), QPoint(2, 1));
  EXPECT_EQ(g.grid.TextBlockSize("a\tb\tc"), QPoint(3, 0));
  g.grid.Navigation.AllowClipboardColGrow = false;
  g.grid.Navigation.AllowClipboardRowGrow = false;
  // The paste starts in the last column and last row, so three of its four values fall outside.
  // With growth off they are dropped; with growth on the grid gains one column and one row and "d"
  // lands at column 5, row 8.
  g.grid.PasteTextAt(4, 7, "a\tb\r\nc\td\r\n");
  EXPECT_EQ(g.grid.ColCount(), 5);
  EXPECT_EQ(g.grid.RowCount(), 8);
  EXPECT_EQ(g.grid.ReadCellText(4, 7), "a");
  g.grid.Navigation.AllowClipboardColGrow = true;
  g.grid.Navigation.AllowClipboardRowGrow = true;
  g.grid.PasteTextAt(4, 7, "a\tb\r\nc\td\r\n");
  EXPECT_EQ(g.grid.ColCount(), 6);
  EXPECT_EQ(g.grid.RowCount(), 9);
  EXPECT_EQ(g.grid.ReadCellText(5, 8), "d");
}

TEST(Clipboard, DateSeriesAndRepeat) {
  ClipGrid g;
  g.grid.Navigation.AllowSmartClipboard = true;
  g.grid.SetRowCount(12);
  g.Select(1, 1, 1, 5);
  // Two values are pasted into five selected rows. They lie one month apart, so the smart fill
  // goes on by months and not by a fixed number of days. Texts without a step, like x and y below,
  // are repeated in turn.
  g.grid.PasteText("2024-01-15\r\n2024-02-15\r\n");
  QStringList got;
  for (int r = 1; r <= 5; ++r) got << g.grid.ReadCellText(1, r);
  EXPECT_EQ(got, QStringList({"2024-01-15", "2024-02-15", "2024-03-15", "2024-04-15", "2024-05-15"}));
  g.Select(2, 1, 1, 6);
  g.grid.PasteText("x\r\ny\r\n");
  got.clear();
  for (int r = 1; r <= 6; ++r) got << g.grid.ReadCellText(2, r);
  EXPECT_EQ(got, QStringList({"x", "y", "x", "y", "x", "y"}));
}

TEST(CellStream, FullGridLandsAtTheOrigin) {
  TProStringGrid src;
  src.SetColCount(3);
  src.SetRowCount(3);
  src.WriteCellText(0, 0, "first");
  src.WriteCellText(1, 1, "mid");
  // The rectangle takes in the fixed row and column as well. Read back at (1, 1), each cell moves
  // by one in both directions, and 1 + 3 = 4 columns and rows are needed.
  const QByteArray s = src.WriteCellStream(QRect(0, 0, 3, 3));
  TProStringGrid g;
  g.ReadCellStream(QPoint(1, 1), s);
  // The grid grows to hold the stream from the origin on.
  EXPECT_EQ(g.ColCount(), 4);
  EXPECT_EQ(g.RowCount(), 4);
  EXPECT_EQ(g.ReadCellText(1, 1), "first");
  EXPECT_EQ(g.ReadCellText(2, 2), "mid");
  EXPECT_EQ(g.ReadCellText(0, 0), "");
}

TEST(Clipboard, SavedTextOfCheckBoxesAndTheSaveEvent) {
  ClipGrid g;
  g.grid.AddCheckBox(1, 1, true);
  g.grid.AddCheckBox(2, 1, false);
  g.grid.WriteCellText(3, 1, "x");
  // Changes the saved text alone, so the "x" in the cell stays. Both ways of saving go through it:
  // the clipboard text and the lines of column, row and text from WriteCellCopyText.
  g.grid.OnSaveCell = [](TProStringGrid*, int col, int, QString& v) {
    if (col == 3) v = "[" + v + "]";
  };
  g.Select(1, 1, 3, 1);
  g.Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(),
            g.grid.GetCheckTrue(1, 1) + "\t" + g.grid.GetCheckFalse(2, 1) + "\t[x]");
  EXPECT_TRUE(g.grid.WriteCellCopyText().contains("3,1,[x]\r\n"));
}

TEST(Clipboard, ScatteredRowsAndColumnsCopyCutAndCountAsSelected) {
  ClipGrid g;
  for (int r = 1; r <= 4; ++r) {
    g.grid.WriteCellText(1, r, QStringLiteral("r%1").arg(r));
    g.grid.WriteCellText(2, r, QStringLiteral("s%1").arg(r));
  }
  g.grid.MouseActions.DisjunctRowSelect = true;
  g.grid.SetRowDisjunctSelected(2, true);
  g.grid.SetRowDisjunctSelected(4, true);
  // The current cell sits in an unmarked row on purpose. While rows are marked the marks decide,
  // so (1, 1) does not count as selected, and neither does the fixed column of a marked row.
  g.Select(1, 1);
  struct InSel {
    int col, row;
    bool in;
  };
  for (const InSel& c : {InSel{1, 2, true}, InSel{3, 4, true}, InSel{1, 1, false}, InSel{1, 3, false}, InSel{0, 2, false}})
    EXPECT_EQ(g.grid.CellInSelection(c.col, c.row), c.in) << c.col << "," << c.row;
  // Column 1 of the marked rows, with a line break between rows and none after the last, unlike
  // the clipboard text below.
  EXPECT_EQ(g.grid.SelectionAsText(), "r2\r\nr4");
  // Copy takes the marked rows of the whole saved range, fixed column included.
  g.Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "\tr2\ts2\t\t\r\n\tr4\ts4\t\t\r\n");
  EXPECT_EQ(g.grid.CopyOrigin, QPoint(0, 0));
  // Cut empties the marked rows and keeps them.
  g.Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(g.grid.RowCount(), 8);
  EXPECT_EQ(g.grid.ReadCellText(1, 2), "");
  EXPECT_EQ(g.grid.ReadCellText(2, 4), "");
  EXPECT_EQ(g.grid.ReadCellText(1, 3), "r3");
  EXPECT_FALSE(g.grid.LastClipboardWasCopy);

  // With rows hidden and persistent marks, a mark belongs to the stored row.
  g.grid.SetRowDisjunctSelected(2, false);
  g.grid.SetRowDisjunctSelected(4, false);
  g.grid.MouseActions.RowSelectPersistent = true;
  g.grid.HideRow(1);
  // The mark is set by the stored row, but CellInSelection takes the row as displayed. With row 1
  // hidden, stored row 3 is shown as row 2.
  g.grid.SetRowDisjunctSelected(3, true);  // shown as row 2 now
  EXPECT_TRUE(g.grid.CellInSelection(1, 2));
  EXPECT_FALSE(g.grid.CellInSelection(1, 3));
  g.grid.UnHideAllRows();

  // Marked columns: copy gives that column of every saved row; cut empties it.
  g.grid.MouseActions.DisjunctRowSelect = false;
  g.grid.MouseActions.RowSelectPersistent = false;
  g.grid.MouseActions.DisjunctColSelect = true;
  g.grid.SetColDisjunctSelected(1, true);
  EXPECT_TRUE(g.grid.CellInSelection(1, 6));
  EXPECT_FALSE(g.grid.CellInSelection(2, 3));
  g.Key(Qt::Key_C, Qt::ControlModifier);
  // One line for each of the eight rows, the header included. Only rows 1 and 3 still have text,
  // because the cut above emptied rows 2 and 4.
  EXPECT_EQ(QApplication::clipboard()->text(), "\r\nr1\r\n\r\nr3\r\n\r\n\r\n\r\n\r\n");
  g.Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(g.grid.ReadCellText(1, 3), "");
  EXPECT_EQ(g.grid.ReadCellText(2, 3), "s3");
}

namespace {
// Records the extension hooks a paste and a copy run through.
class ClipHookGrid : public TProStringGrid {
 public:
  // Entries are added in the order of the calls, so comparing the whole list checks both the order
  // and that no other hook ran.
  QStringList calls;
  bool cellFormat = true;
  void BeforePasteHook() override { calls << "before"; }
  void AfterPasteHook() override { calls << "after"; }
  void PastedHook(const QPoint& origin, const QRect& cells, bool wasCopy) override {
    calls << QStringLiteral("pasted %1,%2 %3,%4-%5,%6 %7")
                 .arg(origin.x()).arg(origin.y()).arg(cells.left()).arg(cells.top())
                 .arg(cells.right()).arg(cells.bottom()).arg(wasCopy ? "copy" : "cut");
  }
  // Can only switch the cell format off: the base class still has to agree, so AllowFmtClipboard
  // must be on as well.
  bool UsesCellClipboardFormat() const override { return cellFormat && TProStringGrid::UsesCellClipboardFormat(); }
  void SaveProgressHook(int phase, int row) override { calls << QStringLiteral("save %1 %2").arg(phase).arg(row); }
  void LoadProgressHook(int phase, int row) override { calls << QStringLiteral("load %1 %2").arg(phase).arg(row); }
  // What a copy takes from a cell.
  QString CellTextForSaving(int col, int row) const override {
    const QString t = TProStringGrid::CellTextForSaving(col, row);
    return t == "secret" ? QStringLiteral("***") : t;
  }
  void PasteCellText(int col, int row, const QString& text) override {
    // Logged before the base class writes, so the entry holds the text as it came from the
    // clipboard.
    calls << QStringLiteral("cell %1,%2 %3").arg(col).arg(row).arg(text);
    TProStringGrid::PasteCellText(col, row, text);
  }
};
}  // namespace

TEST(Clipboard, HooksSurroundPastesAndCommandsRunByMethod) {
  test_support::Script responder;
  responder.Allow(platform::ui::RequestKind::Beep);
  ClipHookGrid g;
  g.SetColCount(6);
  g.SetRowCount(8);
  g.SetGridOptions(g.GridOptions() | grid::goEditing);
  g.Navigation.AllowFmtClipboard = true;
  g.resize(400, 300);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  g.WriteCellText(1, 1, "a");
  g.WriteCellText(2, 1, "b");
  g.FocusCell(1, 1);
  g.SetSelection(QRect(1, 1, 2, 1));
  g.CopySelectionToClipboard();
  EXPECT_EQ(g.CopyOrigin, QPoint(1, 1));
  // Phase 0 opens the saving, phase 1 reports each row and phase 2 closes it; -1 stands where no
  // row applies. Only the first three entries are compared, so later ones do not matter.
  EXPECT_EQ(g.calls.mid(0, 3), QStringList({"save 0 -1", "save 1 1", "save 2 -1"}));
  g.calls.clear();
  // The cell format wins: framed by the before and after hooks, and known as this grid's own.
  EXPECT_EQ(g.PasteFromClipboardAt(2, 4), 2);
  // The cell format writes the block in one go, so no entries for single cells appear. The hook
  // receives the place the cells were copied from, the target block with both corners included,
  // and the fact that it was a copy.
  EXPECT_EQ(g.calls, QStringList({"before", "pasted 1,1 2,4-3,4 copy", "after"}));
  EXPECT_EQ(g.ReadCellText(3, 4), "b");
  // Without it the text pastes cell by cell.
  g.calls.clear();
  g.cellFormat = false;
  QRect changed;
  g.OnCellsChanged = [&](TProStringGrid*, const QRect& r) { changed = r; };
  EXPECT_EQ(g.PasteFromClipboardAt(1, 6), 2);
  // The text route reports its progress and each cell but does not call the before and after
  // hooks. The origin of the copy is still known, as the clipboard has not changed since.
  EXPECT_EQ(g.calls, QStringList({"load 3 6", "cell 1,6 a", "cell 2,6 b", "pasted 1,1 1,6-2,6 copy"}));
  EXPECT_EQ(changed, QRect(QPoint(1, 6), QPoint(2, 6)));
  // A rectangle copied by method goes through the saved text of each cell.
  g.WriteCellText(3, 3, "secret");
  // Cell (2, 3) is empty and (3, 3) is masked by CellTextForSaving, which gives a tab followed by
  // the stars. The cell itself keeps its text.
  g.CopyRectToClipboard(QRect(2, 3, 2, 1), false);
  EXPECT_EQ(QApplication::clipboard()->text(), "\t***");
  EXPECT_EQ(g.CopyOrigin, QPoint(2, 3));
  QApplication::clipboard()->setText("a\tb");
  g.calls.clear();

  // Cut by method empties the editable cells only, unless the clipboard may always write.
  g.SetCellReadOnly(2, 6, true);
  EXPECT_FALSE(g.IsCellEditable(2, 6));
  EXPECT_TRUE(g.IsCellEditable(1, 6));
  g.FocusCell(1, 6);
  g.SetSelection(QRect(1, 6, 2, 1));
  g.CutSelectionToClipboard();
  EXPECT_EQ(g.ReadCellText(1, 6), "");
  EXPECT_EQ(g.ReadCellText(2, 6), "b");
  // And the paste command fills a selection from the clipboard, with the smart fill.
  g.Navigation.AllowSmartClipboard = true;
  QApplication::clipboard()->setText("1\r\n3\r\n");
  g.FocusCell(4, 1);
  // Two numbers go into seven rows. Their difference of 2 carries on, so row r receives 1 + 2 * (r
  // - 1), which ends with 13 in row 7.
  g.SetSelection(QRect(4, 1, 1, 7));
  g.PasteSelectionFromClipboard();
  QStringList col;
  for (int r = 1; r <= 7; ++r) col << g.ReadCellText(4, r);
  EXPECT_EQ(col, QStringList({"1", "3", "5", "7", "9", "11", "13"}));
}

TEST(Clipboard, CheckBoxesMergedCellsRichTextAndPasteWithoutEditing) {
  ClipGrid g;
  g.grid.CheckTrueText = "是";
  g.grid.CheckFalseText = "否";
  g.grid.AddCheckBox(1, 1, true);
  g.grid.AddCheckBox(1, 2, false);
  EXPECT_TRUE(g.grid.IsCheckBoxCell(1, 2));
  // A pasted value sets a check box by the true text; anything else clears it.
  g.grid.PasteTextAt(1, 2, "是");
  bool state = false;
  ASSERT_TRUE(g.grid.GetCheckBoxState(1, 2, state));
  EXPECT_TRUE(state);
  g.grid.SetCheckBoxState(1, 1, true);
  // The box is checked beforehand so that the change can be seen. "Y" is not the configured true
  // text and therefore unchecks it.
  g.grid.PasteTextAt(1, 1, "Y");
  ASSERT_TRUE(g.grid.GetCheckBoxState(1, 1, state));
  EXPECT_FALSE(state);
  // A single check box value spread over a selection by the smart fill uses the texts too.
  g.grid.Navigation.AllowSmartClipboard = true;
  g.grid.AddCheckBox(2, 3, false);
  g.grid.AddCheckBox(2, 4, true);
  // Covers columns 1 to 2 and rows 2 to 4, which mixes check boxes with ordinary cells. An
  // ordinary cell such as (2, 2) receives the false text itself.
  g.Select(1, 2, 2, 3);
  QApplication::clipboard()->setText("x");
  g.Key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(g.grid.GetCheckBoxState(2, 4, state));
  EXPECT_FALSE(state);  // "x" unchecked the top-left box, whose false text fills the rest
  EXPECT_EQ(g.grid.ReadCellText(2, 2), "否");

  // Copying from inside a merged area takes the whole area.
  g.grid.MergeCells(3, 5, 2, 2);
  g.grid.WriteCellText(3, 5, "合并");
  // Picks the lower right cell of the merged area and not its base cell. The selection has to grow
  // up and to the left to take in the whole two by two block.
  g.Select(4, 6);
  g.grid.ExpandSelectionToMergedCells();
  EXPECT_EQ(g.grid.Selection(), QRect(3, 5, 2, 2));

  // Rich text on its own: only when the cell holds it.
  g.grid.Navigation.AllowRTFClipboard = true;
  QApplication::clipboard()->setText("plain");
  // The cell is empty, so the call must leave the clipboard alone. Once the cell holds rich text,
  // that format is added and the "plain" text already there stays beside it.
  g.grid.PutCellRtfOnClipboard(1, 7);
  EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasFormat("text/rtf"));
  g.grid.WriteCellText(1, 7, "{\\rtf1 x}");
  g.grid.PutCellRtfOnClipboard(1, 7);
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat("text/rtf"));
  EXPECT_EQ(QApplication::clipboard()->text(), "plain");

  // Without editing a paste needs the clipboard-always switch or range select and edit.
  g.grid.SetGridOptions(g.grid.GridOptions() & ~grid::goEditing);
  EXPECT_EQ(g.grid.PasteTextAt(4, 1, "v"), 0);
  EXPECT_EQ(g.grid.ReadCellText(4, 1), "");
  g.grid.MouseActions.RangeSelectAndEdit = true;
  EXPECT_EQ(g.grid.PasteTextAt(4, 1, "v"), 1);
  EXPECT_EQ(g.grid.ReadCellText(4, 1), "v");
}
