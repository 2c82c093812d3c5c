/*
 * Checks how grid content leaves and enters a TProStringGrid: binary cell streams, the clipboard,
 * delimited files, drops, workbooks and a plain copy text. Most tests write with one call, read
 * back through another and compare cell texts. Bad input is expected to throw EProGridReadError,
 * and where that is checked on a filled grid, the old text must survive. Delimited files are
 * written to a temporary directory, while the workbook comes from the fixtures.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/office/Workbook.h"
#include "stringgrid/ProGrid.h"

using namespace stringgrid;

TEST(CellStream, CellRecordIsByteExact) {
  TProStringGrid g;
  g.SetColCount(5);
  g.SetRowCount(70001);
  g.WriteCellText(3, 40000, "x");
  const QByteArray s = g.WriteCellStream(QRect(3, 40000, 1, 1));
  // Lengths are given explicitly because the data holds zero bytes that would end a plain C
  // string. Literals such as "\x03" "Col" are split because C is a hex digit and would join the
  // escape. Row 40000 is 0x9C40, stored low byte first as 40 9C 00 00.
  const QByteArray cell = QByteArray("TPF0\x0BTGridCellIO\x00", 17) + QByteArray("\x03" "Col\x02\x03", 6) +
                          QByteArray("\x03" "Row\x04\x40\x9C\x00\x00", 9) + QByteArray("\x04" "Cell\x06\x01x", 8) +
                          QByteArray("\x07" "HasProp\x08", 9) + QByteArray("\x00\x00", 2);
  ASSERT_TRUE(s.endsWith(cell)) << s.toHex().toStdString();
  EXPECT_TRUE(s.startsWith("TPF0\x0BTGridPropIO"));

  TProStringGrid other;
  other.SetColCount(5);
  other.SetRowCount(10);
  // The record names cell (3, 40000), yet the text must land at (1, 2): positions are shifted to
  // the target point, so a ten-row grid can take it.
  other.ReadCellStream(QPoint(1, 2), s);
  EXPECT_EQ(other.ReadCellText(1, 2), "x");

  // Rows 69999 and 70000 lie above 65535, so a row number cut to 16 bits would show up here.
  g.WriteCellText(2, 70000, "far");
  g.GetCellProperties(2, 70000)->BrushColor = clRed;
  g.AddRadio(2, 69999, true, {"a", "b"}, 1);
  const QByteArray whole = g.WriteCellStream(QRect(2, 69999, 1, 2));
  // Emptying the text and the radio first proves that what is read back came from the stream.
  g.ClearCell(2, 70000);
  g.RemoveGraphic(2, 69999);
  g.ReadCellStream(QPoint(2, 69999), whole);
  EXPECT_EQ(g.ReadCellText(2, 70000), "far");
  EXPECT_EQ(g.CellPropertiesOrNull(2, 70000)->BrushColor, clRed);
  ASSERT_EQ(g.GetCellType(2, 69999), ctRadio);
  EXPECT_EQ(g.GetCellGraphic(2, 69999)->RadioItems, QStringList({"a", "b"}));
}

TEST(CellStream, DamagedStreamsChangeNothing) {
  TProStringGrid g;
  g.WriteCellText(1, 1, "keep");
  TProStringGrid src;
  src.WriteCellText(1, 1, "new");
  src.WriteCellText(2, 1, "more");
  const QByteArray s = src.WriteCellStream(QRect(1, 1, 2, 1));
  // The last cut removes just the final 7 bytes, when earlier data is already readable. "keep"
  // survives only if nothing is stored before the whole stream has been parsed.
  for (int cut : {5, 40, static_cast<int>(s.size()) - 7}) {
    EXPECT_THROW(g.ReadCellStream(QPoint(1, 1), s.left(cut)), EProGridReadError) << cut;
    EXPECT_EQ(g.ReadCellText(1, 1), "keep");
  }
  TProStringGrid full;
  QByteArray header = full.WriteCellStream(QRect(0, 0, full.ColCount(), full.RowCount()));
  // The replacement has the same length, so the surrounding layout stays intact and the unknown
  // name itself must cause the failure.
  header.replace("ColWidths", "ColWidthz");
  EXPECT_THROW(g.ReadCellStream(QPoint(0, 0), header), EProGridReadError);
  EXPECT_EQ(g.ReadCellText(1, 1), "keep");
}

TEST(Clipboard, CopyAndSmartPaste) {
  TProStringGrid g;
  g.SetGridOptions(g.GridOptions() | grid::goEditing);
  g.SetRowCount(15);
  g.WriteCellText(1, 1, "a");
  g.WriteCellText(2, 1, "b");
  g.SetSelection(QRect(1, 1, 2, 1));
  EXPECT_EQ(g.SelectionText(), "a\tb");
  g.CopySelectionToClipboard();
  EXPECT_EQ(QApplication::clipboard()->text(), "a\tb");

  g.Navigation.AllowSmartClipboard = true;
  // QRect takes width and height here: one column, ten rows. The two pasted values set a step of
  // 2, and the series runs on to 1 + 9 * 2 = 19.
  g.SetSelection(QRect(3, 1, 1, 10));
  g.PasteText("1\r\n3\r\n");
  QStringList series;
  for (int r = 1; r <= 10; ++r) series << g.ReadCellText(3, r);
  EXPECT_EQ(series, QStringList({"1", "3", "5", "7", "9", "11", "13", "15", "17", "19"}));

  g.Navigation.AllowSmartClipboard = false;
  g.SetSelection(QRect(1, 5, 3, 3));
  // Without the smart clipboard a single value fills the whole 3 by 3 selection.
  g.PasteText("v");
  for (int r = 5; r <= 7; ++r) {
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(g.ReadCellText(c, r), "v");
  }
}

TEST(DelimitedText, DetectsLoadsAndReplaces) {
  EXPECT_EQ(TProStringGrid::DetectDelimiter("a;b;c", "1;2;3"), QChar(';'));
  // Comma and tab each occur once per line, and the tie goes to the comma.
  EXPECT_EQ(TProStringGrid::DetectDelimiter("a,b\tc", "1,2\t3"), QChar(','));
  QTemporaryDir dir;
  const QString wide = dir.filePath("wide.csv"), narrow = dir.filePath("narrow.csv");
  {
    // The block's end closes the file, so its data is on disk before LoadFromCSV opens it by name.
    QFile f(wide);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < 2500; ++i) f.write(QStringLiteral("%1,名%1,\"x, y\",4\r\n").arg(i).toUtf8());
  }
  {
    QFile f(narrow);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The unclosed quote must end at the line break, or it would swallow the second row. Loading
    // this file also shrinks the grid from 2500 by 4 to 2 by 2.
    f.write("a;\"open b\n1;2\n");
  }
  TProStringGrid g;
  g.LoadFromCSV(wide);
  EXPECT_EQ(g.RowCount(), 2500);
  EXPECT_EQ(g.ColCount(), 4);
  EXPECT_EQ(g.ReadCellText(1, 2499), "名2499");
  EXPECT_EQ(g.ReadCellText(2, 7), "x, y");
  g.LoadFromCSV(narrow);
  EXPECT_EQ(g.ColCount(), 2);
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.ReadCellText(1, 0), "open b");
  EXPECT_THROW(g.LoadFromCSV(dir.filePath("missing.csv")), EProGridReadError);
}

TEST(Drops, LinesFilesAndMoves) {
  QTemporaryDir dir;
  TProStringGrid g;
  g.resize(500, 400);
  g.SetRowCount(10);
  g.DragDropSettings.OleInsertRows = true;
  const QPoint row5 = g.UnclippedCellRect(1, 5).center();
  QMimeData lines;
  // Three lines inserted at row 5 turn 10 rows into 13, with "f" in row 7. The final line break
  // adds no fourth row. A drop on header row 0 is refused.
  lines.setText("a\tb\r\nc\td\r\ne\tf\r\n");
  ASSERT_TRUE(g.DropData(&lines, row5, false));
  EXPECT_EQ(g.RowCount(), 13);
  EXPECT_EQ(g.ReadCellText(1, 5), "a");
  EXPECT_EQ(g.ReadCellText(2, 7), "f");
  EXPECT_FALSE(g.DropData(&lines, g.UnclippedCellRect(1, 0).center(), false));

  const QString bak = dir.filePath("x.csv.bak");
  QFile f(bak);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("p,q\n");
  // The file object stays in scope, so it is closed by hand to flush the data before the drop.
  f.close();
  QMimeData file;
  file.setUrls({QUrl::fromLocalFile(bak)});
  EXPECT_FALSE(g.DropData(&file, row5, false));
  EXPECT_EQ(g.RowCount(), 13);

  g.DragDropSettings.OleInsertRows = false;
  for (int r = 1; r <= 3; ++r) g.WriteCellText(1, r, QString::number(r));
  // Rows 1 to 3 move down by one onto themselves. The values must be taken before the source is
  // cleared, and the clearing must spare the overlap, leaving row 1 empty and 1, 2, 3 in rows 2 to
  // 4.
  g.SetSelection(QRect(1, 1, 1, 3));
  std::unique_ptr<QMimeData> drag(g.SelectionMimeData());
  ASSERT_TRUE(g.DropData(drag.get(), g.UnclippedCellRect(1, 2).center(), true));
  QStringList col;
  for (int r = 1; r <= 4; ++r) col << g.ReadCellText(1, r);
  EXPECT_EQ(col, QStringList({"", "1", "2", "3"}));
}

TEST(Workbooks, FirstSheetLoads) {
  const QString file = QString(LIBRARY_SOURCE_DIR) + "/tests/fixtures/import/books.xls";
  platform::office::Sheet sheet;
  ASSERT_TRUE(platform::office::ReadFirstSheet(file, sheet));
  TProStringGrid g;
  g.LoadFromXLS(file);
  EXPECT_EQ(g.RowCount(), std::max(sheet.RowCount(), 2));
  // The sheet counts from 1 and takes row before column; the grid counts from 0 and takes column
  // first.
  EXPECT_EQ(g.ReadCellText(0, 0), sheet.Cell(1, 1));
  EXPECT_EQ(g.ReadCellText(1, sheet.RowCount() - 1), sheet.Cell(sheet.RowCount(), 2));
  EXPECT_THROW(g.LoadFromXLS(QString(LIBRARY_SOURCE_DIR) + "/README.md"), EProGridReadError);
}

TEST(CellCopyText, CopiesAnotherGrid) {
  TProStringGrid src;
  src.SetColCount(4);
  src.SetRowCount(3);
  src.SetColWidths(2, 99);
  src.WriteCellText(1, 1, "a");
  src.WriteCellText(3, 2, "two\r\nlines");
  const QByteArray text = src.WriteCellCopyText();
  EXPECT_TRUE(text.startsWith("4,3\r\ncw 0,"));
  EXPECT_TRUE(text.contains("1,1,a\r\n"));
  TProStringGrid copy;
  // Lets the copy keep the line break inside cell (3, 2).
  copy.Multilinecells = true;
  copy.AssignCells(src);
  EXPECT_EQ(copy.ColCount(), 4);
  EXPECT_EQ(copy.RowCount(), 3);
  EXPECT_EQ(copy.ColWidths(2), 99);
  EXPECT_EQ(copy.ReadCellText(3, 2), "two\r\nlines");
  EXPECT_THROW(copy.ReadCellCopyText("x,y\r\n"), EProGridReadError);
  EXPECT_EQ(copy.ReadCellText(1, 1), "a");
}
