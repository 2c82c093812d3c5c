/*
 * Google Test cases check how the grid copies, cuts and pastes, partly through real key presses on
 * a focused window and partly by direct paste calls. ClipGrid sets up that window; a test then
 * fills cells, selects a block, sends a key and compares the cells or the clipboard. The clipboard
 * belongs to the whole application and outlives a single test, so tests put known content on it
 * before they rely on it. One case leaves the clipboard out and passes cells between two grids as
 * a byte stream.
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
  // The order matters: the window has to be shown and active before it can take the keyboard focus
  // that the key presses depend on.
  ClipGrid() {
    responder.Allow(platform::ui::RequestKind::Beep);
    grid.resize(500, 300);
    grid.SetColCount(5);
    grid.SetRowCount(8);
    grid.SetGridOptions(grid.GridOptions() | grid::goEditing | grid::goRangeSelect);
    grid.Navigation.AllowClipboardShortCuts = true;
    grid.show();
    grid.activateWindow();
    // EXPECT rather than ASSERT, because ASSERT returns from the function on failure and cannot be
    // used in a constructor.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods) { QTest::keyClick(&grid, key, mods); }
  // The last two arguments are a width and height in cells: Select(1, 1, 2, 1) takes columns 1 and
  // 2 of row 1. The selection is set after the focus so that the whole block is what stands when
  // the key arrives.
  void Select(int col, int row, int cols = 1, int rows = 1) {
    grid.FocusCell(col, row);
    grid.SetSelection(QRect(col, row, cols, rows));
  }
  // Declared before the grid so that it is built first and destroyed last, and is there for as
  // long as the grid lives.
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
  // The line end inside a cell goes out as a bare line feed within quotes, and a tab parts the
  // cells. The quotes stop that line feed from starting a new row on paste, which is why row 5
  // stays empty below.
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
  // The vertical tab turns into a full line end while the bare line feed within the quotes stays
  // as it is; the closing line end only finishes the row.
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
    int asked[3] = {0, 0, 0};
    g.grid.OnClipboardCopy = [&](TProStringGrid*, bool& allow) { ++asked[0]; allow = false; };
    g.grid.OnClipboardCut = [&](TProStringGrid*, bool& allow) { ++asked[1]; allow = false; };
    g.grid.OnClipboardPaste = [&](TProStringGrid*, bool& allow) { ++asked[2]; allow = false; };
    // A marker that shows a veto failing either way: a copy or cut would replace it, and a paste
    // would put "z" over "a".
    QApplication::clipboard()->setText("z");
    g.Select(1, 1, 1, 2);
    g.Key(k.key, k.mods);
    EXPECT_EQ(asked[k.which], 1) << k.key;
    EXPECT_EQ(g.grid.ReadCellText(1, 1), "a");
    EXPECT_EQ(QApplication::clipboard()->text(), "z");
  }
  // The handlers refer to a counter array local to the loop body, so they must be gone before the
  // next key is sent.
  g.grid.OnClipboardCopy = nullptr;
  g.grid.OnClipboardCut = nullptr;
  g.grid.OnClipboardPaste = nullptr;
  g.Select(1, 1, 1, 2);
  g.Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "");
  EXPECT_EQ(g.grid.ReadCellText(1, 2), "");
  // The flag tells a cut from a copy once the content is on the clipboard.
  EXPECT_FALSE(g.grid.LastClipboardWasCopy);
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
  // Refusing a cell leaves its target as it was, even though the handler has also changed the
  // text. The paste still returns 3 with column 2 refused.
  g.grid.OnClipboardBeforePasteCell = [](TProStringGrid*, int col, int, QString& v, bool& allow) {
    if (col == 2) allow = false;
    v = v.toUpper();
  };
  QString wideSeen;
  // This handler is already in place for the first paste, yet "a" ends as "A" without the "!":
  // plain text does not take this path. It gets the decoded text, and what it adds is stored.
  g.grid.OnClipboardBeforePasteWideCell = [&](TProStringGrid*, int, int, QString& v, bool&) {
    wideSeen = v;
    v += "!";
  };
  EXPECT_EQ(g.grid.PasteTextAt(1, 1, "a\tb\tc"), 3);
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "A");
  EXPECT_EQ(g.grid.ReadCellText(2, 1), "");
  EXPECT_EQ(g.grid.ReadCellText(3, 1), "C");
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
  // One copy offers three forms side by side: plain text with the markup taken out, the grid's own
  // cell format and the rich text itself.
  g.Key(Qt::Key_C, Qt::ControlModifier);
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  EXPECT_EQ(mime->text(), "bold");
  EXPECT_TRUE(mime->hasFormat(CellsClipboardFormat()));
  EXPECT_EQ(QString::fromUtf8(mime->data("text/rtf")), rtf);
  g.Select(3, 4);
  g.Key(Qt::Key_V, Qt::ControlModifier);
  // The cell format is preferred when allowed, since it brings the colour along with the stored
  // text.
  EXPECT_EQ(g.grid.ReadCellText(3, 4), rtf);
  // The lookup may answer null, so this has to stop the test before the next line uses the
  // pointer.
  ASSERT_TRUE(g.grid.CellPropertiesOrNull(3, 4));
  EXPECT_EQ(g.grid.CellPropertiesOrNull(3, 4)->BrushColor, clRed);

  // Without the cell format the rich text is what pastes.
  g.grid.Navigation.AllowFmtClipboard = false;
  g.Select(2, 6);
  g.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(g.grid.ReadCellText(2, 6), rtf);
  // Rich text fills in only the cell's text, so no properties appear for the target.
  EXPECT_FALSE(g.grid.CellPropertiesOrNull(2, 6));
}

TEST(Clipboard, GrowthAndBlockSize) {
  ClipGrid g;
  // The x value counts columns, but y is the index of the last row: two rows give 1 and a single
  // row gives 0. The closing line end does not open a further row.
  EXPECT_EQ(g.grid.TextBlockSize("a\tb\r\nc\r\n"), QPoint(2, 1));
  EXPECT_EQ(g.grid.TextBlockSize("a\tb\tc"), QPoint(3, 0));
  g.grid.Navigation.AllowClipboardColGrow = false;
  g.grid.Navigation.AllowClipboardRowGrow = false;
  // The paste starts in the last cell of a 5 by 8 grid. Without growth only "a" fits and the rest
  // is dropped; with it the grid becomes 6 by 9 and "d" lands at (5, 8).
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
  // Two dates a month apart fill a selection of five rows, so the series goes on by the same step
  // up to May.
  g.grid.PasteText("2024-01-15\r\n2024-02-15\r\n");
  QStringList got;
  for (int r = 1; r <= 5; ++r) got << g.grid.ReadCellText(1, r);
  EXPECT_EQ(got, QStringList({"2024-01-15", "2024-02-15", "2024-03-15", "2024-04-15", "2024-05-15"}));
  g.Select(2, 1, 1, 6);
  // Texts that form no series are repeated instead, x and y in turn, until the six selected rows
  // are full.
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
  const QByteArray s = src.WriteCellStream(QRect(0, 0, 3, 3));
  TProStringGrid g;
  // Cells are shifted by the given point: (0, 0) lands at (1, 1) and (1, 1) at (2, 2). The reading
  // grid ends at the source's 3 by 3, so the source's last row and column have no place in it.
  g.ReadCellStream(QPoint(1, 1), s);
  EXPECT_EQ(g.ColCount(), 3);
  EXPECT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.ReadCellText(1, 1), "first");
  EXPECT_EQ(g.ReadCellText(2, 2), "mid");
  EXPECT_EQ(g.ReadCellText(0, 0), "");
}

TEST(Clipboard, SavedTextOfCheckBoxesAndTheSaveEvent) {
  ClipGrid g;
  g.grid.AddCheckBox(1, 1, true);
  g.grid.AddCheckBox(2, 1, false);
  g.grid.WriteCellText(3, 1, "x");
  // Alters the text on its way out only for column 3. Check boxes go out as their check-true and
  // check-false texts.
  g.grid.OnSaveCell = [](TProStringGrid*, int col, int, QString& v) {
    if (col == 3) v = "[" + v + "]";
  };
  g.Select(1, 1, 3, 1);
  g.Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(),
            g.grid.GetCheckTrue(1, 1) + "\t" + g.grid.GetCheckFalse(2, 1) + "\t[x]");
  // This form writes a cell as column, row and text on a line of its own, and the save event
  // applies here as well.
  EXPECT_TRUE(g.grid.WriteCellCopyText().contains("3,1,[x]\r\n"));
}
