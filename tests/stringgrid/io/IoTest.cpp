/*
 * Checks that cells survive the ways into and out of a grid: the binary cell stream, clipboard and
 * dropped text, delimited files, workbooks and a line-based copy text. The usual path fills a grid
 * or prepares a file, reads it into a grid, and compares texts, types, sizes and pictures there.
 * Grid calls take the column first and then the row, and a QRect holds column, row, width and
 * height in cells. Refused input must raise EProGridReadError, and where the cells are looked at
 * afterwards their old content must still stand. Files the tests write live in a QTemporaryDir and
 * go with it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "support/ProgramFolder.h"
#include "../../platform/office/XlsxFile.h"

#include "platform/office/Workbook.h"
#include "platform/text/Gbk.h"
#include "stringgrid/CellStream.h"
#include "stringgrid/GridUnit.h"
#include "stringgrid/ProGrid.h"

using namespace stringgrid;

// Pins the record of one cell down to the byte, because streams are exchanged as raw bytes and a
// reader depends on the value sizes as well as on the names.
TEST(CellStream, CellRecordIsByteExact) {
  TProStringGrid g;
  g.SetColCount(5);
  g.SetRowCount(70001);
  g.WriteCellText(3, 40000, "x");
  const QByteArray s = g.WriteCellStream(QRect(3, 40000, 1, 1));
  // Lengths are passed explicitly because the data holds zero bytes, which would end a C string
  // early. Names carry a length byte, so 0x0B announces the 11 letters of TGridCellIO. Column 3
  // fits in one byte, while row 40000 is 0x9C40 and goes as four bytes, low byte first: 40 9C 00
  // 00. The literals are split after "\x03" and "\x04" because the C of "Col" and "Cell" would
  // otherwise be read as another hex digit.
  const QByteArray cell = QByteArray("TPF0\x0BTGridCellIO\x00", 17) + QByteArray("\x03" "Col\x02\x03", 6) +
                          QByteArray("\x03" "Row\x04\x40\x9C\x00\x00", 9) + QByteArray("\x04" "Cell\x06\x01x", 8) +
                          QByteArray("\x07" "HasProp\x08", 9) + QByteArray("\x00\x00", 2);
  // The cell record must close the stream, and the grid's own TGridPropIO record must open it, so
  // one cell alone still travels with a header.
  ASSERT_TRUE(s.endsWith(cell)) << s.toHex().toStdString();
  EXPECT_TRUE(s.startsWith("TPF0\x0BTGridPropIO"));

  TProStringGrid other;
  other.SetColCount(5);
  other.SetRowCount(10);
  // The reading origin replaces the corner of the saved rectangle: the cell saved at column 3, row
  // 40000 lands at column 1, row 2, so ten rows are enough here.
  other.ReadCellStream(QPoint(1, 2), s);
  EXPECT_EQ(other.ReadCellText(1, 2), "x");

  // Row 70000 lies beyond the 65535 that sixteen bits can hold, so a row number cut short on the
  // way would put the text in the wrong place.
  g.WriteCellText(2, 70000, "far");
  g.GetCellProperties(2, 70000)->BrushColor = clRed;
  g.AddRadio(2, 69999, true, {"a", "b"}, 1);
  const QByteArray whole = g.WriteCellStream(QRect(2, 69999, 1, 2));
  // Text and radio group are taken out before the stream is read back into the same grid, so what
  // is found afterwards must have come from the stream.
  g.ClearCell(2, 70000);
  g.RemoveGraphic(2, 69999);
  g.ReadCellStream(QPoint(2, 69999), whole);
  EXPECT_EQ(g.ReadCellText(2, 70000), "far");
  EXPECT_EQ(g.CellPropertiesOrNull(2, 70000)->BrushColor, clRed);
  ASSERT_EQ(g.GetCellType(2, 69999), ctRadio);
  EXPECT_EQ(g.GetCellGraphic(2, 69999)->RadioItems, QStringList({"a", "b"}));
}

// A whole grid read in at a cell other than the top-left keeps its last columns and rows:
// the grid grows to hold origin plus stream, and the sizes go with their columns and rows.
TEST(CellStream, WholeGridAtAnOriginKeepsEveryCell) {
  TProStringGrid src;
  src.SetColCount(4);
  src.SetRowCount(3);
  src.WriteCellText(3, 2, "corner");
  src.WriteCellText(0, 0, "head");
  src.AddCheckBox(3, 1, true, false);
  src.SetColWidths(3, 91);
  src.SetRowHeights(2, 37);
  const QByteArray whole = src.WriteCellStream(QRect(0, 0, 4, 3));
  // The target starts at 3 by 3 and has to grow. At origin (2, 1) the 4 by 3 source needs 6
  // columns and 4 rows, its corner text lands at (5, 3), and the width 91 of source column 3
  // belongs to column 5.
  for (const QPoint origin : {QPoint(0, 0), QPoint(2, 1), QPoint(1, 5)}) {
    SCOPED_TRACE(QStringLiteral("%1,%2").arg(origin.x()).arg(origin.y()).toStdString());
    TProStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(3);
    g.ReadCellStream(origin, whole);
    EXPECT_EQ(g.ColCount(), origin.x() + 4);
    EXPECT_EQ(g.RowCount(), origin.y() + 3);
    EXPECT_EQ(g.ReadCellText(origin.x(), origin.y()), "head");
    EXPECT_EQ(g.ReadCellText(origin.x() + 3, origin.y() + 2), "corner");
    EXPECT_TRUE(g.IsCheckBoxCell(origin.x() + 3, origin.y() + 1));
    EXPECT_EQ(g.ColWidths(origin.x() + 3), 91);
    EXPECT_EQ(g.RowHeights(origin.y() + 2), 37);
  }
}

// A read has to be checked as a whole before the first cell is written. Otherwise a stream that
// breaks off late would leave the grid half replaced.
TEST(CellStream, DamagedStreamsChangeNothing) {
  TProStringGrid g;
  g.WriteCellText(1, 1, "keep");
  TProStringGrid src;
  src.WriteCellText(1, 1, "new");
  src.WriteCellText(2, 1, "more");
  const QByteArray s = src.WriteCellStream(QRect(1, 1, 2, 1));
  // The cuts fall near the start, further in, and seven bytes before the end. In the last case at
  // least one of the two cell records is complete, so a reader that stored cells as it went could
  // already have overwritten something.
  for (int cut : {5, 40, static_cast<int>(s.size()) - 7}) {
    EXPECT_THROW(g.ReadCellStream(QPoint(1, 1), s.left(cut)), EProGridReadError) << cut;
    EXPECT_EQ(g.ReadCellText(1, 1), "keep");
  }
  TProStringGrid full;
  QByteArray header = full.WriteCellStream(QRect(0, 0, full.ColCount(), full.RowCount()));
  // The changed name has the same length, so the length bytes still fit and the stream can be
  // parsed. It must be refused for the unknown property alone.
  header.replace("ColWidths", "ColWidthz");
  EXPECT_THROW(g.ReadCellStream(QPoint(0, 0), header), EProGridReadError);
  EXPECT_EQ(g.ReadCellText(1, 1), "keep");
}

// Covers copying a selection as text and two ways of pasting into a selection larger than the
// text: continuing a series and repeating a single value.
TEST(Clipboard, CopyAndSmartPaste) {
  TProStringGrid g;
  g.SetGridOptions(g.GridOptions() | grid::goEditing);
  g.SetRowCount(15);
  g.WriteCellText(1, 1, "a");
  g.WriteCellText(2, 1, "b");
  g.SetSelection(QRect(1, 1, 2, 1));
  // Columns are parted by a tab, and a single row ends without a line break.
  EXPECT_EQ(g.SelectionAsText(), "a\tb");
  g.CopySelectionToClipboard();
  EXPECT_EQ(QApplication::clipboard()->text(), "a\tb");

  g.Navigation.AllowSmartClipboard = true;
  g.SetSelection(QRect(3, 1, 1, 10));
  // Two numbers go into a selection of ten rows. Their difference of 2 continues the series, so
  // row r gets 1 + 2 * (r - 1), and row 10 gets 19. The line break at the end must not count as a
  // third, empty value.
  g.PasteText("1\r\n3\r\n");
  QStringList series;
  for (int r = 1; r <= 10; ++r) series << g.ReadCellText(3, r);
  EXPECT_EQ(series, QStringList({"1", "3", "5", "7", "9", "11", "13", "15", "17", "19"}));

  g.SetSelection(QRect(1, 5, 3, 3));
  // One value fills the whole 3 by 3 selection, including the series numbers already standing in
  // column 3.
  g.PasteText("v");
  for (int r = 5; r <= 7; ++r) {
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(g.ReadCellText(c, r), "v");
  }
}

TEST(DelimitedText, DetectsLoadsAndReplaces) {
  EXPECT_EQ(TProStringGrid::DetectDelimiter("a;b;c", "1;2;3"), QChar(';'));
  // Comma and tab both occur once in each line here, so the counts alone decide nothing and the
  // comma has to win.
  EXPECT_EQ(TProStringGrid::DetectDelimiter("a,b\tc", "1,2\t3"), QChar(','));
  QTemporaryDir dir;
  const QString wide = dir.filePath("wide.csv"), narrow = dir.filePath("narrow.csv");
  {
    // The inner block closes the file when f goes out of scope, which puts the buffered bytes on
    // disk before the grid loads it.
    QFile f(wide);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The one argument fills both places marked %1. The quoted "x, y" holds a comma that must not
    // split the field, so a line gives four columns and not five.
    for (int i = 0; i < 2500; ++i) f.write(QStringLiteral("%1,名%1,\"x, y\",4\r\n").arg(i).toUtf8());
  }
  {
    QFile f(narrow);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The quote in the first line is not closed. The field has to end with its line, giving "open
    // b"; if it ran on, the second row would be swallowed.
    f.write("a;\"open b\n1;2\n");
  }
  TProStringGrid g;
  g.LoadFromCSV(wide);
  EXPECT_EQ(g.RowCount(), 2500);
  EXPECT_EQ(g.ColCount(), 4);
  EXPECT_EQ(g.ReadCellText(1, 2499), "名2499");
  EXPECT_EQ(g.ReadCellText(2, 7), "x, y");
  // Loading a smaller file into the same grid must shrink it from 2500 rows and 4 columns to 2 by
  // 2, leaving no rows of the earlier file behind.
  g.LoadFromCSV(narrow);
  EXPECT_EQ(g.ColCount(), 2);
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.ReadCellText(1, 0), "open b");
  EXPECT_THROW(g.LoadFromCSV(dir.filePath("missing.csv")), EProGridReadError);
}

// Drops are given as a pixel position, so the tests take the centre of a cell's rectangle to
// choose the target row and column.
TEST(Drops, LinesFilesAndMoves) {
  QTemporaryDir dir;
  TProStringGrid g;
  g.resize(500, 400);
  g.SetRowCount(10);
  g.SetGridOptions(g.GridOptions() | grid::goEditing);
  g.DragDropSettings.OleInsertRows = true;
  const QPoint row5 = g.UnclippedCellRect(1, 5).center();
  QMimeData lines;
  lines.setText("a\tb\r\nc\td\r\ne\tf\r\n");
  // With OleInsertRows the three lines make room for themselves: 10 rows become 13, the first line
  // lands at row 5 and the last at row 7. The final line break adds no fourth row.
  ASSERT_TRUE(g.DropData(&lines, row5, false));
  EXPECT_EQ(g.RowCount(), 13);
  EXPECT_EQ(g.ReadCellText(1, 5), "a");
  EXPECT_EQ(g.ReadCellText(2, 7), "f");
  // Row 0 is the fixed row of this grid, and text dropped there is turned down.
  EXPECT_FALSE(g.DropData(&lines, g.UnclippedCellRect(1, 0).center(), false));

  // The name contains .csv but ends in .bak, so a check that merely searched for the extension
  // would accept it. The drop must be refused and the 13 rows left as they are.
  const QString bak = dir.filePath("x.csv.bak");
  QFile f(bak);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("p,q\n");
  f.close();
  QMimeData file;
  file.setUrls({QUrl::fromLocalFile(bak)});
  EXPECT_FALSE(g.DropData(&file, row5, false));
  EXPECT_EQ(g.RowCount(), 13);

}

// The sheet is also read directly, which gives the expected values without writing the contents of
// the workbook into the test.
TEST(Workbooks, FirstSheetLoads) {
  const QString file = testing_support::SourceDir() + "/tests/fixtures/import/books.xls";
  platform::office::Sheet sheet;
  ASSERT_TRUE(platform::office::ReadFirstSheet(file, sheet));
  TProStringGrid g;
  g.LoadFromXLS(file);
  // The grid does not go below two rows, hence the maximum with 2 for a very short sheet.
  EXPECT_EQ(g.RowCount(), std::max(sheet.RowCount(), 2));
  EXPECT_EQ(g.ReadCellText(0, 0), sheet.Cell(1, 1));
  // Sheet cells are counted from 1 and addressed row first, grid cells from 0 and column first.
  // The last sheet row, second column, is therefore grid column 1, row RowCount - 1.
  EXPECT_EQ(g.ReadCellText(1, sheet.RowCount() - 1), sheet.Cell(sheet.RowCount(), 2));
  EXPECT_THROW(g.LoadFromXLS(testing_support::SourceDir() + "/README.md"), EProGridReadError);
}

// The copy text is made of lines: the column and row counts come first, then sizes such as "cw
// 0,", and cells as column, row and text.
TEST(CellCopyText, CopiesAnotherGrid) {
  TProStringGrid src;
  src.SetColCount(4);
  src.SetRowCount(3);
  src.SetColWidths(2, 99);
  src.WriteCellText(1, 1, "a");
  // A text with its own line break is the hard case for a format built from lines. It has to
  // arrive as one cell and not as the start of another record.
  src.WriteCellText(3, 2, "two\r\nlines");
  const QByteArray text = src.WriteCellCopyText();
  EXPECT_TRUE(text.startsWith("4,3\r\ncw 0,"));
  EXPECT_TRUE(text.contains("1,1,a\r\n"));
  TProStringGrid copy;
  copy.Multilinecells = true;
  copy.AssignCells(src);
  EXPECT_EQ(copy.ColCount(), 4);
  EXPECT_EQ(copy.RowCount(), 3);
  EXPECT_EQ(copy.ColWidths(2), 99);
  EXPECT_EQ(copy.ReadCellText(3, 2), "two\r\nlines");
  // The first line must hold two numbers. Text without them is refused before the cells are
  // touched, so "a" is still there.
  EXPECT_THROW(copy.ReadCellCopyText("x,y\r\n"), EProGridReadError);
  EXPECT_EQ(copy.ReadCellText(1, 1), "a");
}

namespace {

// The file is closed when f is destroyed on return, so a caller can load the path at once. Opening
// for writing empties an existing file, which lets a loop use the same name for case after case.
QString WriteFile(QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}

}  // namespace

// Row 2 is the floating footer. Two appended lines go in above it as rows 2 and 3, and "total"
// moves down to row 4, making 5 rows.
TEST(DelimitedText, AppendKeepsTheFooterLastAndEventsSeeEveryCell) {
  QTemporaryDir dir;
  const QString file = WriteFile(dir, "more.csv", "a;b\nc;d\n");
  TProStringGrid g;
  g.SetColCount(2);
  g.SetRowCount(3);
  g.WriteCellText(0, 1, "first");
  g.WriteCellText(0, 2, "total");
  g.FloatingFooter.Visible = true;
  QStringList seen;
  // The handler receives the text as read, with the row it will really occupy after the append.
  // What it leaves in v is what the cell stores, so the cells hold capitals while the record shows
  // small letters.
  g.OnLoadCell = [&](TProStringGrid*, int col, int row, QString& v) {
    seen << QStringLiteral("%1,%2,%3").arg(col).arg(row).arg(v);
    v = v.toUpper();
  };
  QList<int> progress;
  g.OnFileProgress = [&](TProStringGrid*, int p) { progress << p; };
  g.LoadDelimitedText(file, true);
  EXPECT_EQ(g.RowCount(), 5);
  EXPECT_EQ(g.ReadCellText(0, 1), "first");
  EXPECT_EQ(g.ReadCellText(0, 2), "A");
  EXPECT_EQ(g.ReadCellText(1, 3), "D");
  EXPECT_EQ(g.ReadCellText(0, 4), "total");
  EXPECT_EQ(seen, QStringList({"0,2,a", "1,2,b", "0,3,c", "1,3,d"}));
  // Progress comes once per line of the file: with two lines that is 50 and then 100.
  EXPECT_EQ(progress, QList<int>({50, 100}));
}

// Each case changes one setting or one byte sequence, so the same bytes can be compared with the
// setting on and off. With CsvTildeLineBreaks a tilde becomes a line break and a lone ^ an empty
// cell; a vertical tab is a line break without it.
TEST(DelimitedText, LineBreakConventionsAndCodePages) {
  QTemporaryDir dir;
  struct Case {
    QByteArray bytes;
    bool tildes, oem;
    QString cell0, cell1;
  };
  const Case cases[] = {
      {"x~y,^\n", true, false, "x\r\ny", ""},
      {"x~y,^\n", false, false, "x~y", "^"},
      {"x\vy,z\n", false, false, "x\r\ny", "z"},
      // Bytes that read as UTF-8 "é" are a GBK character in the OEM code page.
      {"\xC3\xA9,z\n", false, false, QString::fromUtf8("\xC3\xA9"), "z"},
      {"\xC3\xA9,z\n", false, true, platform::text::FromGbk("\xC3\xA9"), "z"},
  };
  for (const Case& c : cases) {
    TProStringGrid g;
    g.CsvTildeLineBreaks = c.tildes;
    g.OemConvert = c.oem;
    g.LoadFromCSV(WriteFile(dir, "c.csv", c.bytes));
    // The pointer difference gives the index of the case, which tells a failing one from the
    // others.
    EXPECT_EQ(g.ReadCellText(0, 0), c.cell0) << &c - cases;
    EXPECT_EQ(g.ReadCellText(1, 0), c.cell1) << &c - cases;
  }
  TProStringGrid g;
  // The second argument limits the rows taken: of four lines the first two are loaded.
  g.LoadFromCSV(WriteFile(dir, "long.csv", "1\n2\n3\n4\n"), 2);
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.ReadCellText(0, 1), "2");
}

// Wide text is kept in the ordinary cell text behind the marker | and backslash. Code that reads
// the raw text of such a cell sees the marked form, and WideCellText turns it back; unmarked text
// comes through it unchanged.
TEST(WideText, CellsHoldSixteenBitText) {
  TProStringGrid g;
  g.SetWideCellText(1, 1, "图书ǅ");
  EXPECT_TRUE(g.IsWideCellText(1, 1));
  EXPECT_TRUE(g.ReadCellText(1, 1).startsWith("|\\"));
  EXPECT_EQ(g.WideCellText(1, 1), "图书ǅ");
  g.WriteCellText(2, 1, "plain");
  EXPECT_FALSE(g.IsWideCellText(2, 1));
  EXPECT_EQ(g.WideCellText(2, 1), "plain");
}

TEST(CellStream, IconsFilePicturesAndIndexListsTravel) {
  QTemporaryDir dir;
  QImage red(4, 3, QImage::Format_ARGB32);
  red.fill(Qt::red);
  const QString file = dir.filePath("p.png");
  ASSERT_TRUE(red.save(file));
  TProStringGrid g;
  TCellGraphic* icon = g.AddGraphic(1, 1, ctIcon);
  icon->Picture = red;
  // CellCreated marks the graphic as belonging to its cell. A picture the cell does not own stays
  // out of the stream, so the flag has to be set before writing.
  icon->CellCreated = true;
  TCellGraphic* pic = g.AddGraphic(2, 1, ctFilePicture);
  pic->CellVariant = file;
  pic->CellCreated = true;
  TCellGraphic* images = g.AddGraphic(3, 1, ctImages);
  images->CellVariant = QStringList({"3", "1", "4"});
  images->CellCreated = true;
  QList<int> progress;
  g.OnFileProgress = [&](TProStringGrid*, int p) { progress << p; };
  const QByteArray s = g.WriteCellStream(QRect(1, 1, 3, 5));
  // Five rows are saved, and the steps run from 0 for the first to 100 for the last, so row i of 5
  // reports i * 100 / 4.
  EXPECT_EQ(progress, QList<int>({0, 25, 50, 75, 100}));
  EXPECT_TRUE(s.contains("TGridIconIO"));
  EXPECT_TRUE(s.contains("TGridFilePicIO"));

  TProStringGrid other;
  other.ReadCellStream(QPoint(1, 4), s);
  ASSERT_EQ(other.GetCellType(1, 4), ctIcon);
  EXPECT_EQ(other.GetCellGraphic(1, 4)->Picture.size(), QSize(4, 3));
  ASSERT_EQ(other.GetCellType(2, 4), ctFilePicture);
  // The file picture keeps its path, and its pixels are loaded from that file. The temporary
  // folder must therefore still exist while the stream is read.
  EXPECT_EQ(other.GetCellGraphic(2, 4)->CellVariant.toString(), file);
  EXPECT_EQ(other.GetCellGraphic(2, 4)->Picture.pixelColor(0, 0), QColor(Qt::red));
  // Both draw after the read: the icon from its own slot, the file picture as loaded again.
  EXPECT_EQ(other.GetCellGraphic(1, 4)->IconObject.size(), QSize(4, 3));
  ASSERT_TRUE(other.GetCellGraphic(2, 4)->GraphicObject);
  EXPECT_FALSE(other.GetCellGraphic(2, 4)->GraphicObject->Empty());
  ASSERT_EQ(other.GetCellType(3, 4), ctImages);
  EXPECT_EQ(other.GetCellGraphic(3, 4)->CellVariant.toStringList(), QStringList({"3", "1", "4"}));
}

namespace {
// Records the save hook and changes every loaded text on its way in.
class IoHookGrid : public TProStringGrid {
 public:
  QStringList saves;
  void SaveProgressHook(int phase, int row) override { saves << QStringLiteral("%1 %2").arg(phase).arg(row); }
  // The base method still does the storing, with the text put in angle brackets. A cell that reads
  // "<a>" thus proves that its text came through this hook.
  void CellTextForLoading(int col, int row, const QString& text) override {
    TProStringGrid::CellTextForLoading(col, row, "<" + text + ">");
  }
};
}  // namespace

TEST(CellStream, PropertiesAndOnlyOwnedGraphicsTravel) {
  IoHookGrid g;
  g.WriteCellText(1, 1, "a");
  TCellProperties* props = g.GetCellProperties(1, 1);
  props->BrushColor = clYellow;
  int marker = 0;
  props->CellObject = &marker;  // a reference the stream cannot carry
  // A bitmap the cell does not own goes with its properties but without its picture.
  QImage blue(3, 3, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  TCellGraphic* borrowed = g.AddGraphic(2, 1, ctBitmap);
  borrowed->Picture = blue;
  borrowed->CellCreated = false;
  TCellGraphic* progress = g.AddGraphic(3, 1, ctProgress);
  progress->CellValue = 42.5;
  const QByteArray s = g.WriteCellStream(QRect(1, 1, 3, 1));
  // Phase 0 opens the save and phase 2 closes it, both with row -1. In between phase 1 names the
  // row, here row 1 alone.
  EXPECT_EQ(g.saves, QStringList({"0 -1", "1 1", "2 -1"}));
  EXPECT_TRUE(s.contains("TGridCellPropIO"));
  // Property names carry their length and the byte 0x08 stands for false, so this looks for
  // HasGraphic set to false, the record of the borrowed bitmap's cell.
  EXPECT_TRUE(s.contains("\x0AHasGraphic\x08"));
  EXPECT_TRUE(s.contains("TGridGraphicIO"));  // the progress bar's
  EXPECT_FALSE(s.contains("TGridBMPIO"));
  // Three cells of one row are not the full grid, and the header has to say so. The literal is
  // split because the F of the name would be taken for a hex digit.
  EXPECT_TRUE(s.contains("\x08" "FullGrid\x08"));

  TProStringGrid other;
  other.WriteCellText(4, 4, "stays");
  // Reading at (2, 4) shifts the saved cells by one column and three rows, so the progress bar
  // from (3, 1) lands on the cell that holds "stays".
  other.ReadCellStream(QPoint(2, 4), s);
  ASSERT_TRUE(other.HasCellProperties(2, 4));
  const TCellProperties* copied = other.CellPropertiesOrNull(2, 4);
  EXPECT_EQ(copied->BrushColor, clYellow);
  // The owner position must follow the cell to its new place and not keep the saved (1, 1).
  EXPECT_EQ(copied->OwnerCol, 2);
  EXPECT_EQ(copied->OwnerRow, 4);
  // An address means nothing outside the grid it was set in, so the copy starts without an object.
  EXPECT_EQ(copied->CellObject, nullptr);
  EXPECT_NE(other.GetCellType(3, 4), ctBitmap);
  ASSERT_EQ(other.GetCellType(4, 4), ctProgress);
  EXPECT_DOUBLE_EQ(other.GetCellGraphic(4, 4)->CellValue, 42.5);
  EXPECT_EQ(other.ReadCellText(4, 4), "");  // an empty cell overwrites

  // A cell graphic made afresh replaces the old one.
  TCellGraphic* fresh = other.CreateCellGraphic(4, 4);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(other.GetCellGraphic(4, 4), fresh);
  EXPECT_NE(other.GetCellType(4, 4), ctProgress);
  // ClearAll empties texts, properties and graphics of every cell.
  other.ClearAll();
  EXPECT_FALSE(other.HasCellProperties(2, 4));
  EXPECT_EQ(other.ReadCellText(2, 4), "");

  // The cell format joins what the clipboard holds already.
  QApplication::clipboard()->setText("text first");
  g.PutCellFormatOnClipboard(QRect(1, 1, 1, 1));
  EXPECT_EQ(QApplication::clipboard()->text(), "text first");
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(CellsClipboardFormat()));
}

// Each owned graphic goes as its properties, its graphic and one payload carrier of its own
// class, and comes back at the reading origin with the same picture or list.
TEST(CellStream, EachGraphicKindTravelsWithItsOwnCarrier) {
  QImage green(5, 4, QImage::Format_RGB32);
  green.fill(Qt::green);
  struct Case {
    TCellType type;
    const char* name;
    const char* payload;   // carrier class, empty for none
    const char* dataName;  // its property
  };
  const std::vector<Case> cases = {
      {ctBitmap, "ctBitmap", "TGridBMPIO", "Bitmap.Data"},
      {ctBitButton, "ctBitButton", "TGridBMPIO", "Bitmap.Data"},
      {ctPicture, "ctPicture", "TGridPicIO", "Picture.Data"},
      {ctIcon, "ctIcon", "TGridIconIO", "Icon.Data"},
      {ctRadio, "ctRadio", "TGridSLIO", "Strings.Strings"},
      {ctImages, "ctImages", "TGridSLIO", "Strings.Strings"},
      {ctProgress, "ctProgress", "", ""},
  };
  for (const Case& c : cases) {
    TProStringGrid g;
    g.WriteCellText(2, 1, "t");
    TCellGraphic* graphic = g.AddGraphic(2, 1, c.type);
    graphic->CellCreated = true;
    // The picture is set on every kind, even those that do not send one. The list of expected
    // classes then also shows that a radio group, an image list and a progress bar add no bitmap
    // carrier.
    graphic->Picture = green;
    graphic->CellValue = 7;
    if (c.type == ctRadio) graphic->RadioItems = QStringList({"甲", "乙"});
    if (c.type == ctImages) graphic->CellVariant = QStringList({"3", "1", "4"});
    const QByteArray s = g.WriteCellStream(QRect(2, 1, 1, 1));
    const std::vector<cellstream::Object> objects = cellstream::ReadAll(s);
    QStringList classes;
    for (const cellstream::Object& o : objects) classes << o.className;
    QStringList want = {"TGridPropIO", "TGridCellIO", "TGridCellPropIO", "TGridGraphicIO"};
    if (*c.payload) want << c.payload;
    // The objects are picked by position below: 2 holds the properties, 3 the graphic and 4 the
    // carrier. The assertion ends the test before a wrong list is indexed.
    ASSERT_EQ(classes, want) << c.type;
    EXPECT_TRUE(objects[2].props.value("HasGraphic").toBool());
    EXPECT_TRUE(objects[2].props.contains("CellProperties.NodeLevel"));
    EXPECT_FALSE(objects[2].props.contains("CellProperties.Control"));  // a reference stays behind
    // The kind is written by name and not by number, so the order of the enumeration does not
    // matter to a stored stream.
    EXPECT_EQ(objects[3].props.value("CellGraphic.CellType").toString(), c.name);
    if (*c.payload) {
      EXPECT_TRUE(objects[4].props.contains(c.dataName)) << c.type;
    }

    TProStringGrid other;
    const QPoint Origin(3, 4);
    other.ReadCellStream(Origin, s);
    EXPECT_EQ(other.ReadCellText(3, 4), "t");
    const TCellGraphic* back = other.GetCellGraphic(3, 4);
    ASSERT_NE(back, nullptr) << c.type;
    EXPECT_EQ(back->CellType, c.type);
    if (c.type == ctRadio) {
      EXPECT_EQ(back->RadioItems, QStringList({"甲", "乙"}));
    } else if (c.type == ctImages) {
      EXPECT_EQ(back->CellVariant.toStringList(), QStringList({"3", "1", "4"}));
    } else if (*c.payload) {
      EXPECT_EQ(back->Picture.pixelColor(0, 0), QColor(Qt::green)) << c.type;
    } else {
      EXPECT_DOUBLE_EQ(back->CellValue, 7);
    }
  }
}

// The cases vary the delimiter, the heading line and the place of the first cell. In the third one
// SaveFixedCells is off, so the data starts at (1, 1), past the fixed column and row.
TEST(DelimitedText, DelimiterFirstLineAndFixedCellOptions) {
  QTemporaryDir dir;
  struct Case {
    QByteArray bytes;
    QChar delimiter;
    bool readsFirstLine, saveFixed;
    QPoint at, lastAt;
    QString first, last;
    int rows;  // a grid keeps one row below its fixed one
  };
  const Case cases[] = {
      {"h1,h2\n1;2\n3;4\n", ';', false, true, {0, 0}, {1, 1}, "1", "4", 2},  // given delimiter, heading skipped
      {"a,b\n", QChar(), true, true, {0, 0}, {1, 0}, "a", "b", 2},           // detected
      {"a,b\n", QChar(), true, false, {1, 1}, {2, 1}, "a", "b", 2},          // fixed cells kept out
      {"a;b\n", ',', true, true, {0, 0}, {0, 0}, "a;b", "a;b", 2},           // the given one even when wrong
  };
  for (const Case& c : cases) {
    IoHookGrid g;
    g.CsvDelimiter = c.delimiter;
    g.CsvReadsFirstLine = c.readsFirstLine;
    g.SaveFixedCells = c.saveFixed;
    QRect changed;
    g.OnCellsChanged = [&](TProStringGrid*, const QRect& r) { changed = r; };
    g.LoadFromCSV(WriteFile(dir, "opt.csv", c.bytes));
    const int i = static_cast<int>(&c - cases);
    // The grid wraps loaded texts in angle brackets, so the expected text is wrapped as well. In
    // the last case the given comma does not occur, and the whole line "a;b" becomes one cell.
    EXPECT_EQ(g.ReadCellText(c.at.x(), c.at.y()), "<" + c.first + ">") << i;
    EXPECT_EQ(g.ReadCellText(c.lastAt.x(), c.lastAt.y()), "<" + c.last + ">") << i;
    EXPECT_EQ(g.RowCount(), c.rows) << i;
    EXPECT_EQ(g.CsvDelimiter, c.delimiter) << i;  // detection leaves the setting alone
    // A load reports the whole grid as changed, fixed cells included, even when the data itself
    // starts at (1, 1).
    EXPECT_EQ(changed, QRect(0, 0, g.ColCount(), g.RowCount())) << i;
  }
}

TEST(Workbooks, ASheetChosenByName) {
  QTemporaryDir dir;
  const QString file = dir.filePath("two.xlsx");
  // Cells A1 and B2 alone give a used area of two columns and two rows. Inline strings keep the
  // text within the sheet, so the package needs no shared string table.
  auto sheetXml = [](const QByteArray& a1, const QByteArray& b2) {
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
           "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + a1 + "</t></is></c></row>"
           "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>" + b2 + "</t></is></c></row></sheetData></worksheet>";
  };
  // A sheet is found in steps: its name in the workbook gives an r:id, and the relationship with
  // that id gives the path of the sheet's XML.
  ASSERT_TRUE(office_testing::WriteZip(
      file, {{"xl/workbook.xml",
              "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
              "<sheet name=\"馆藏\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"借阅\" sheetId=\"2\" r:id=\"rId2\"/>"
              "</sheets></workbook>"},
             {"xl/_rels/workbook.xml.rels",
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\" Type=\"ws\"/>"
              "<Relationship Id=\"rId2\" Target=\"worksheets/sheet2.xml\" Type=\"ws\"/></Relationships>"},
             {"xl/worksheets/sheet1.xml", sheetXml("first", "one")},
             {"xl/worksheets/sheet2.xml", sheetXml("second", "two")}}));
  IoHookGrid g;
  // The second sheet is asked for, since a reader that ignored the name would still pass with the
  // first.
  g.ImportWorkbook(file, "借阅");
  EXPECT_EQ(g.ColCount(), 2);
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.ReadCellText(0, 0), "<second>");
  EXPECT_EQ(g.ReadCellText(1, 1), "<two>");
  g.ImportWorkbook(file, "");
  EXPECT_EQ(g.ReadCellText(0, 0), "<first>");
  // The exception is caught by hand because its message matters too: it has to name the sheet that
  // was not found.
  try {
    g.ImportWorkbook(file, "没有");
    ADD_FAILURE() << "a missing sheet must be refused";
  } catch (const EProGridReadError& e) {
    EXPECT_TRUE(QString::fromStdString(e.what()).contains("“没有”"));
  }
  // The failed import must leave the cells of the previous one in place.
  EXPECT_EQ(g.ReadCellText(0, 0), "<first>");
}
