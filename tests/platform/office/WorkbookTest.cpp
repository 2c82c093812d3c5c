#include "platform/office/Workbook.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TypedWorkbook.h"
#include "XlsxFile.h"
#include "support/ProgramFolder.h"

using platform::office::ReadFirstSheet;
using platform::office::Sheet;

namespace {

const QByteArray kWorkbook =
    "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"第一\" sheetId=\"3\" r:id=\"rId7\"/><sheet name=\"第二\" r:id=\"rId1\"/>"
    "</sheets></workbook>";
const QByteArray kRels =
    "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId7\" Target=\"/xl/worksheets/data.xml\"/></Relationships>";
const QByteArray kShared =
    "<sst><si><t>书籍名称</t></si><si><r><t>红</t></r><r><t>楼梦</t></r>"
    "<rPh><t>hong</t></rPh></si><si><t xml:space=\"preserve\"> 价格 </t></si></sst>";
const QByteArray kStyles =
    "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"0.00&quot;元&quot;\"/></numFmts>"
    "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
    "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
    "<xf numFmtId=\"22\"/></cellXfs></styleSheet>";
// Row 2 leaves column B empty and has cells without references; row 4 is skipped.
const QByteArray kSheet =
    "<worksheet><sheetData>"
    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>2</v></c>"
    "<c r=\"C1\" t=\"inlineStr\"><is><t>ISBN</t></is></c><c r=\"D1\" t=\"str\"><f>X</f><v>公式</v></c></row>"
    "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"C2\"><v>9787020002207</v></c><c><v>25.5</v></c>"
    "<c s=\"3\"><v>12</v></c><c t=\"b\"><v>1</v></c></row>"
    "<row r=\"3\"><c r=\"A3\" s=\"1\"><v>45432</v></c><c r=\"B3\" s=\"2\"><v>45432</v></c>"
    "<c r=\"C3\" s=\"4\"><v>45432.75</v></c><c r=\"D3\"><v>1.5E-3</v></c></row>"
    "<row r=\"5\"><c r=\"AA5\" t=\"inlineStr\"><is><t>远</t></is></c></row>"
    "</sheetData></worksheet>";

}  // namespace

TEST(WorkbookTest, ReadsTheFirstSheetOfAnXlsxPackageCellByCell) {
  QTemporaryDir dir;
  const QString path = dir.filePath("book.xlsx");
  ASSERT_TRUE(office_testing::WriteZip(path, {{"xl/workbook.xml", kWorkbook},
                                              {"xl/_rels/workbook.xml.rels", kRels},
                                              {"xl/sharedStrings.xml", kShared},
                                              {"xl/styles.xml", kStyles},
                                              {"xl/worksheets/sheet1.xml", "<worksheet/>"},
                                              {"xl/worksheets/data.xml", kSheet}}));
  Sheet sheet;
  QString error;
  ASSERT_TRUE(ReadFirstSheet(path, sheet, &error)) << error.toStdString();
  EXPECT_EQ(sheet.RowCount(), 5);
  EXPECT_EQ(sheet.ColumnCount(), 27);
  const struct {
    int row, column;
    const char* text;
  } cells[] = {
      {1, 1, "书籍名称"}, {1, 2, " 价格 "}, {1, 3, "ISBN"}, {1, 4, "公式"},
      {2, 1, "红楼梦"}, {2, 2, ""}, {2, 3, "9787020002207"}, {2, 4, "25.5"}, {2, 5, "12"},
      {2, 6, "True"}, {3, 1, "2024-05-20"}, {3, 2, "2024-05-20"}, {3, 3, "2024-05-20 18:00:00"},
      {3, 4, "0.0015"}, {4, 1, ""}, {5, 27, "远"}, {9, 9, ""},
  };
  for (const auto& c : cells)
    EXPECT_EQ(sheet.Cell(c.row, c.column), QString::fromUtf8(c.text)) << c.row << "," << c.column;
}

TEST(WorkbookTest, ReadsTheFirstSheetOfAnXlsWorkbook) {
  Sheet sheet;
  QString error;
  ASSERT_TRUE(ReadFirstSheet(testing_support::FixturePath("import/books.xls"), sheet, &error))
      << error.toStdString();
  EXPECT_EQ(sheet.RowCount(), 3);
  EXPECT_EQ(sheet.ColumnCount(), 4);
  EXPECT_EQ(sheet.Cell(1, 1), QStringLiteral("书籍编号"));
  EXPECT_EQ(sheet.Cell(2, 2), QStringLiteral("红楼梦"));
  EXPECT_EQ(sheet.Cell(2, 3), QStringLiteral("25.5"));
  EXPECT_EQ(sheet.Cell(2, 4), QStringLiteral("9787020002207"));
  EXPECT_EQ(sheet.Cell(3, 3), QString());
}

// A workbook as a spreadsheet program saves it: every part it writes beside the ones read, the
// first sheet named second in the relationships by an absolute target, rich and spaced shared
// strings, dates in a custom and a built-in format, formulas with their last values.
TEST(WorkbookTest, ReadsAWorkbookSavedByASpreadsheetProgram) {
  Sheet sheet;
  QString error;
  ASSERT_TRUE(ReadFirstSheet(testing_support::FixturePath("import/books-spreadsheet.xlsx"), sheet, &error))
      << error.toStdString();
  EXPECT_EQ(sheet.RowCount(), 6);
  EXPECT_EQ(sheet.ColumnCount(), 7);
  const struct {
    int row, column;
    const char* text;
  } cells[] = {
      {1, 1, "书籍编号"}, {1, 6, "在馆"}, {2, 1, "ISBN 7-111-12345-6"}, {2, 2, "红楼梦 "},
      {2, 3, "红楼梦 注"}, {2, 4, "25.5"}, {2, 5, "2024-05-01"}, {2, 6, "True"},
      {3, 1, "9787111123453"}, {3, 2, "西游记&<续>"}, {3, 4, "51"}, {3, 5, "2024-05-01 12:00:00"},
      {3, 6, "False"}, {4, 1, ""}, {5, 1, "  前后空格  "}, {5, 3, "0.001"}, {5, 4, "-12"},
      {5, 7, "行内"}, {6, 5, ""}, {6, 6, "价格"},
  };
  for (const auto& c : cells)
    EXPECT_EQ(sheet.Cell(c.row, c.column), QString::fromUtf8(c.text)) << c.row << "," << c.column;
}

TEST(WorkbookTest, DamagedOrForeignFilesAreRefusedWithAReason) {
  QTemporaryDir dir;
  auto write = [&](const char* name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
  };
  QFile xls(testing_support::FixturePath("import/books.xls"));
  ASSERT_TRUE(xls.open(QIODevice::ReadOnly));
  const QByteArray xlsBytes = xls.readAll();
  const QString noWorkbook = dir.filePath("nowb.xlsx");
  ASSERT_TRUE(office_testing::WriteZip(noWorkbook, {{"xl/worksheets/sheet1.xml", kSheet}}));
  const QString badShared = dir.filePath("badsst.xlsx");
  ASSERT_TRUE(office_testing::WriteZip(
      badShared, {{"xl/workbook.xml", kWorkbook}, {"xl/_rels/workbook.xml.rels", kRels},
                  {"xl/worksheets/data.xml", kSheet}}));  // shared string 0 is missing
  const QString paths[] = {
      dir.filePath("missing.xlsx"),
      write("text.xls", "书籍编号,书籍名称\n"),
      write("cut.xlsx", QByteArray("PK\x03\x04", 4) + QByteArray(40, 'x')),
      write("cut.xls", xlsBytes.left(600)),
      noWorkbook,
      badShared,
  };
  for (const QString& path : paths) {
    Sheet sheet;
    sheet.SetCell(1, 1, "old");
    QString error;
    EXPECT_FALSE(ReadFirstSheet(path, sheet, &error)) << path.toStdString();
    EXPECT_FALSE(error.isEmpty()) << path.toStdString();
    EXPECT_EQ(sheet.RowCount(), 0);
  }
}

TEST(WorkbookTest, NumbersAndDateSerialsAsTheyAreShown) {
  using platform::office::NumberText;
  using platform::office::SerialDateText;
  EXPECT_EQ(NumberText(3.0), "3");
  EXPECT_EQ(NumberText(-0.25), "-0.25");
  EXPECT_EQ(NumberText(0.1 + 0.2), "0.3");
  EXPECT_EQ(NumberText(9787020002207.0), "9787020002207");
  EXPECT_EQ(SerialDateText(0.5), "12:00:00");
  EXPECT_EQ(SerialDateText(45432.99999999), "2024-05-21");
}

// Dates are counted as spreadsheets count them, in both formats alike, typed or a formula's
// result: 1900 holds a 29 February there, so the days before it are one day later from the base,
// and that day itself is no date: refused by its cell, showing what the spreadsheet shows.
TEST(WorkbookTest, TheFirstDaysOf1900ReadAsASpreadsheetShowsThem) {
  using namespace office_testing;
  using platform::office::SerialDateText;
  const struct {
    double serial;
    const char* shown;
  } days[] = {{1, "1900-01-01"}, {1.5, "1900-01-01 12:00:00"}, {31, "1900-01-31"}, {59, "1900-02-28"},
              {60, ""}, {60.25, ""}, {61, "1900-03-01"}, {45432, "2024-05-20"}};
  QTemporaryDir dir;
  for (const auto& d : days) {
    SCOPED_TRACE(d.serial);
    QString why;
    EXPECT_EQ(SerialDateText(d.serial, &why), QString::fromUtf8(d.shown));
    EXPECT_EQ(why.isEmpty(), *d.shown != 0) << why.toStdString();
    for (const char* name : {"days.xlsx", "days.xls"}) {
      SCOPED_TRACE(name);
      const QString path = dir.filePath(name);
      QFile::remove(path);
      // Alone, beside another day (saved together in the binary format), and a formula's result.
      const CellRows rows = {{"入库时间", "公式", "两天"},
                             {DateSerial(d.serial), Formula(DateSerial(d.serial)), DateSerial(d.serial), DateSerial(2)}};
      ASSERT_TRUE(QString(name).endsWith("xls") ? WriteTypedXls(path, rows) : WriteTypedXlsx(path, rows));
      Sheet sheet;
      QString error;
      ASSERT_TRUE(ReadFirstSheet(path, sheet, &error)) << error.toStdString();
      for (int c : {1, 2, 3}) {
        EXPECT_EQ(sheet.Problem(2, c), why) << c;
        EXPECT_EQ(sheet.Cell(2, c), *d.shown ? QString::fromUtf8(d.shown) : QStringLiteral("1900-02-29")) << c;
      }
      EXPECT_EQ(sheet.Cell(2, 4), "1900-01-02");
    }
  }
}

// A workbook that counts its dates from 1904 (as some writers save it) shows the same days.
TEST(WorkbookTest, AnXlsxCountingItsDatesFrom1904ShowsTheSameDays) {
  QTemporaryDir dir;
  const QString path = dir.filePath("1904.xlsx");
  ASSERT_TRUE(office_testing::WriteOneSheetXlsx(
      path, "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>43970</v></c>"
            "</row></sheetData></worksheet>",
      "<workbookPr date1904=\"1\"/>",
      {{"xl/styles.xml", "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>"}}));
  Sheet sheet;
  QString error;
  ASSERT_TRUE(ReadFirstSheet(path, sheet, &error)) << error.toStdString();
  EXPECT_EQ(sheet.Cell(1, 1), "1904-01-01");
  EXPECT_EQ(sheet.Cell(1, 2), "2024-05-20");
}

namespace {

QString WriteOneSheet(const QTemporaryDir& dir, const char* name, const QByteArray& rows) {
  const QString path = dir.filePath(name);
  const bool ok = office_testing::WriteZip(
      path, {{"xl/workbook.xml", kWorkbook},
             {"xl/_rels/workbook.xml.rels", kRels},
             {"xl/worksheets/data.xml", "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"}});
  EXPECT_TRUE(ok);
  return path;
}

}  // namespace

// A stray cell on the last row is data; the rows before it are not.
TEST(WorkbookTest, FarCellsAreBoundedAndOnlyRowsWithDataCount) {
  QTemporaryDir dir;
  const QByteArray far =
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>书籍名称</t></is></c></row>"
      "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>红楼梦</t></is></c></row>"
      "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>  </t></is></c></row>"
      "<row r=\"1048576\"><c r=\"XFD1048576\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
  Sheet sheet;
  ASSERT_TRUE(ReadFirstSheet(WriteOneSheet(dir, "far.xlsx", far), sheet));
  EXPECT_EQ(sheet.RowCount(), 1048576);
  EXPECT_EQ(sheet.DataRows(), (std::vector<int>{1, 2, 1048576}));

  const char* beyond[] = {
      "<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>",
      "<row r=\"1\"><c r=\"A99999999999\"><v>1</v></c></row>",
      "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>",
      "<row r=\"1\"><c r=\"AAAA1\"><v>1</v></c></row>",
      "<row r=\"99999999999\"><c><v>1</v></c></row>",
      "<row r=\"1\"><c r=\"A0\"><v>1</v></c></row>",
  };
  for (const char* rows : beyond) {
    QString error;
    EXPECT_FALSE(ReadFirstSheet(WriteOneSheet(dir, "beyond.xlsx", rows), sheet, &error)) << rows;
    EXPECT_TRUE(error.contains("超出工作表范围")) << error.toStdString();
    QFile::remove(dir.filePath("beyond.xlsx"));
  }
}

// A cell reads as the workbook shows it, in both formats alike: a formula as the result saved
// with it (whole, fractional, text, date, Boolean), a Boolean as True or False; an error value
// shows its text but is no value to import, and a formula saved without a result (in a workbook of
// a writer that calculated nothing) reads as no value, never as an empty cell.
TEST(WorkbookTest, FormulasReadAsTheirSavedResultInBothFormats) {
  using namespace office_testing;
  QTemporaryDir dir;
  const CellRows rows = {
      {"书籍名称", Formula(Number(3)), Formula(Number(2.5)), Formula(Cell("红楼梦")), Formula(DateSerial(45432)),
       Formula(Bool(true)), Formula(Error("#VALUE!")), Bool(false), Number(7), DateSerial(45433),
       Formula(Cell(QString(300, QChar(u'书'))))},
  };
  const QStringList expected = {"书籍名称", "3", "2.5", "红楼梦", "2024-05-20", "True", "#VALUE!", "False",
                                "7", "2024-05-21", QString(300, QChar(u'书'))};
  const QList<int> unread = {7};
  for (const char* name : {"cells.xlsx", "cells.xls"}) {
    SCOPED_TRACE(name);
    const QString path = dir.filePath(name);
    ASSERT_TRUE(QString(name).endsWith("xls") ? WriteTypedXls(path, rows) : WriteTypedXlsx(path, rows));
    Sheet sheet;
    QString error;
    ASSERT_TRUE(ReadFirstSheet(path, sheet, &error)) << error.toStdString();
    for (int c = 1; c <= expected.size(); ++c) {
      EXPECT_EQ(sheet.Cell(1, c), expected[c - 1]) << c;
      EXPECT_EQ(sheet.Problem(1, c).isEmpty(), !unread.contains(c)) << c;
    }
  }
  // A row whose only cell is a formula without a result is a row of data.
  for (const char* name : {"only.xlsx", "only.xls"}) {
    SCOPED_TRACE(name);
    const QString path = dir.filePath(name);
    const CellRows only = {{"a", "b", "c"}, {"", FormulaWithoutResult(), FormulaWithoutResult(Cell::Kind::Text)}};
    ASSERT_TRUE(QString(name).endsWith("xls") ? WriteTypedXls(path, only) : WriteTypedXlsx(path, only));
    Sheet sheet;
    ASSERT_TRUE(ReadFirstSheet(path, sheet));
    EXPECT_EQ(sheet.DataRows(), (std::vector<int>{1, 2}));
    for (int c : {2, 3}) EXPECT_EQ(sheet.Problem(2, c), platform::office::NoFormulaResultText()) << c;
  }
}

// Every shape a writer that calculates saves an .xlsx formula in: its result as written; no result
// where there is no value or an empty one where no text was said; an error value refused, showing.
TEST(WorkbookTest, AnXlsxFormulaIsReadAsTheResultItsWriterSaved) {
  const struct {
    const char* cell;
    const char* text;
    bool refused;
  } cases[] = {
      {"<c r=\"A1\"><f>1+2</f><v>3</v></c>", "3", false},
      {"<c r=\"A1\"><f>1+2</f><v></v></c>", "", true},
      {"<c r=\"A1\"><f>1+2</f><v/></c>", "", true},
      {"<c r=\"A1\"><f>1+2</f></c>", "", true},
      {"<c r=\"A1\" t=\"n\"><f>1+2</f><v/></c>", "", true},
      {"<c r=\"A1\" t=\"b\"><f>TRUE()</f><v></v></c>", "", true},
      {"<c r=\"A1\" t=\"str\"><f>B1</f><v>红楼梦</v></c>", "红楼梦", false},
      {"<c r=\"A1\" t=\"str\"><f>IF(B1=\"\",\"\",B1)</f><v></v></c>", "", false},
      {"<c r=\"A1\" t=\"str\"><f>IF(B1=\"\",\"\",B1)</f><v/></c>", "", false},
      {"<c r=\"A1\" t=\"str\"><f>B1</f></c>", "", true},
      {"<c r=\"A1\" t=\"inlineStr\"><f>B1</f><is><t>水浒传</t></is></c>", "水浒传", false},
      {"<c r=\"A1\" t=\"inlineStr\"><f>B1</f></c>", "", true},
      {"<c r=\"A1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>", "#DIV/0!", true},
      {"<c r=\"A1\" t=\"e\"><v>#N/A</v></c>", "#N/A", true},
      {"<c r=\"A1\"><v></v></c>", "", false},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    const QString path = dir.filePath("shape.xlsx");
    QFile::remove(path);
    ASSERT_TRUE(office_testing::WriteOneSheetXlsx(
        path, "<worksheet><sheetData><row r=\"1\">" + QByteArray(c.cell) + "<c r=\"B1\"><v>1</v></c></row></sheetData></worksheet>",
        "<calcPr calcId=\"191029\"/>"));
    Sheet sheet;
    QString error;
    ASSERT_TRUE(ReadFirstSheet(path, sheet, &error)) << error.toStdString();
    EXPECT_EQ(sheet.Cell(1, 1), QString::fromUtf8(c.text));
    EXPECT_EQ(!sheet.Problem(1, 1).isEmpty(), c.refused);
    EXPECT_EQ(sheet.DataRows(), std::vector<int>{1});
  }
}

// A writer that calculates nothing puts a stand-in beside each formula (a 0, whatever the formula
// gives) and says so: an .xlsx workbook asks to be calculated whole when opened, an .xls record asks
// to be calculated when opened, whatever else the workbook says. No such value is a result; the
// same values where the writer calculated are read.
TEST(WorkbookTest, AStandInValueOfAWriterThatCalculatedNothingIsNoResult) {
  namespace xls = office_testing::xls_detail;
  QTemporaryDir dir;
  const QString path = dir.filePath("standin");
  const QList<QByteArray> xlsxCells = {"<c r=\"A1\"><f>B1*2</f><v>0</v></c>", "<c r=\"A1\" t=\"str\"><f>B1</f><v>0</v></c>",
                                       "<c r=\"A1\" t=\"b\"><f>B1&gt;1</f><v>0</v></c>",
                                       "<c r=\"A1\" t=\"inlineStr\"><f>B1</f><is><t>0</t></is></c>",
                                       "<c r=\"A1\" t=\"str\"><f>IF(B1=\"\",\"\",B1)</f><v></v></c>"};
  for (const bool uncalculated : {false, true}) {
    for (const QByteArray& cell : xlsxCells) {
      SCOPED_TRACE(cell.toStdString() + (uncalculated ? " fullCalcOnLoad" : ""));
      QFile::remove(path);
      ASSERT_TRUE(office_testing::WriteOneSheetXlsx(
          path, "<worksheet><sheetData><row r=\"1\">" + cell + "<c r=\"B1\"><v>4</v></c></row></sheetData></worksheet>",
          uncalculated ? "<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/>" : "<calcPr calcId=\"124519\"/>"));
      Sheet sheet;
      ASSERT_TRUE(ReadFirstSheet(path, sheet));
      EXPECT_EQ(sheet.Problem(1, 1), uncalculated ? platform::office::NoFormulaResultText() : QString());
      EXPECT_EQ(sheet.Cell(1, 1).isEmpty(), uncalculated || cell.contains("IF("));
      EXPECT_EQ(sheet.Cell(1, 2), "4");
    }
  }
  // .xls: the number 0 in a record marked to be calculated when opened, or not.
  QByteArray formula;
  xls::Put16(formula, 0);
  xls::Put16(formula, 0);
  xls::Put16(formula, 0);
  xls::PutDouble(formula, 0);
  const int flagsAt = int(formula.size());
  xls::Put16(formula, 0);
  xls::Put32(formula, 0);
  xls::Put16(formula, 3);
  formula += char(0x1E);
  xls::Put16(formula, 3);
  const struct {
    const char* name;
    int flags;
    bool recalcId, saveRecalc, refused;
  } writers[] = {{"calculate when opened, no sign of calculating", 0x0003, false, false, true},
                 {"calculate when opened, engine id", 0x0002, true, false, true},
                 {"calculate when opened, recalculate before saving", 0x0003, false, true, true},
                 {"calculate always (a volatile formula)", 0x0001, true, true, false}};
  for (const auto& w : writers) {
    SCOPED_TRACE(w.name);
    formula[flagsAt] = char(w.flags);
    QByteArray cells;
    xls::Record(cells, 0x0006, formula);
    QFile::remove(path);
    ASSERT_TRUE(office_testing::WriteXlsStream(
        path, xls::WorkbookStream(xls::SheetRecords(1, 1, cells, xls::CalcRecords(w.saveRecalc)), w.recalcId)));
    Sheet sheet;
    ASSERT_TRUE(ReadFirstSheet(path, sheet));
    EXPECT_EQ(sheet.Problem(1, 1), w.refused ? platform::office::NoFormulaResultText() : QString());
    EXPECT_EQ(sheet.Cell(1, 1), w.refused ? "" : "0");
  }
}

// An .xls formula whose result is the empty text (as the empty text, or as a text result whose
// STRING record is empty) reads as an empty cell where a calculating spreadsheet saved it, and as
// no result where the workbook shows a writer that calculated nothing, a sheet saved uncalculated,
// or a formula marked to be calculated when opened; a text result past a shared formula's record
// is read, down the whole filled column.
TEST(WorkbookTest, AnXlsEmptyTextResultIsTakenWhereTheWriterCalculated) {
  namespace xls = office_testing::xls_detail;
  using namespace office_testing;
  QTemporaryDir dir;
  const QString path = dir.filePath("empty.xls");
  const CellRows rows = {{"备注信息", "书籍名称"},
                         {FormulaEmptyText(), SharedFormula(Cell("红楼梦"))},
                         {FormulaEmptyText(), SharedFormula(Cell("水浒传"))},
                         {Formula(Cell("精装")), SharedFormula(Cell("西游记"))},
                         {FormulaEmptyTextInString(), Cell("三国演义")}};
  const QByteArray calculated = xls::SheetStream(rows);
  auto read = [&](const QByteArray& stream, Sheet& sheet) {
    QFile::remove(path);
    ASSERT_TRUE(WriteXlsStream(path, stream));
    QString error;
    ASSERT_TRUE(ReadFirstSheet(path, sheet, &error)) << error.toStdString();
  };
  Sheet sheet;
  read(xls::WorkbookStream(calculated, true), sheet);
  for (int r = 2; r <= 5; ++r) EXPECT_EQ(sheet.Problem(r, 1), "") << r;
  EXPECT_EQ(sheet.Cell(2, 1), "");
  EXPECT_EQ(sheet.Cell(5, 1), "");
  EXPECT_EQ(sheet.Cell(5, 2), "三国演义");
  EXPECT_EQ(sheet.Cell(4, 1), "精装");
  EXPECT_EQ(sheet.Cell(2, 2), "红楼梦");
  EXPECT_EQ(sheet.Cell(3, 2), "水浒传");
  EXPECT_EQ(sheet.Cell(4, 2), "西游记");
  EXPECT_EQ(sheet.Problem(2, 2), "");

  // The same cells, each time with one sign that the results were not calculated.
  QByteArray uncalced = calculated;
  const QByteArray bof = calculated.left(4 + 16);
  uncalced.insert(bof.size(), QByteArray("\x5E\x00\x02\x00\x00\x00", 6));
  QByteArray noRecalc = calculated;
  const QByteArray saveRecalcOn("\x5F\x00\x02\x00\x01\x00", 6);
  ASSERT_EQ(noRecalc.count(saveRecalcOn), 1);
  noRecalc.replace(saveRecalcOn, QByteArray("\x5F\x00\x02\x00\x00\x00", 6));
  QByteArray calcOnLoad = calculated;
  // The first formula record's flags (after its row, column, style and result).
  const qsizetype formula = calcOnLoad.indexOf(QByteArray("\x06\x00\x19\x00\x01\x00\x00\x00", 8));
  ASSERT_GE(formula, 0);
  calcOnLoad[formula + 4 + 14] = 0x02;
  const struct {
    const char* name;
    QByteArray stream;
    QList<int> unreadRows;
  } signs[] = {
      {"no engine id, no recalculation before saving", xls::WorkbookStream(noRecalc, false), {2, 3, 5}},
      {"sheet saved uncalculated", xls::WorkbookStream(uncalced, true), {2, 3, 5}},
      {"calculate when opened", xls::WorkbookStream(calcOnLoad, true), {2}},
      {"engine id alone", xls::WorkbookStream(noRecalc, true), {}},
      {"recalculation before saving alone", xls::WorkbookStream(calculated, false), {}},
  };
  for (const auto& sign : signs) {
    SCOPED_TRACE(sign.name);
    read(sign.stream, sheet);
    for (const int r : {2, 3, 5}) {
      EXPECT_EQ(sheet.Problem(r, 1) == platform::office::NoFormulaResultText(), sign.unreadRows.contains(r)) << r;
      EXPECT_EQ(sheet.Cell(r, 1), "") << r;
    }
    EXPECT_EQ(sheet.Cell(4, 1), "精装");
    EXPECT_EQ(sheet.Cell(4, 2), "西游记");
  }
}

// The formats before Excel 5 are not read, as their own files or as a compound file's stream;
// the refusal says what to do.
TEST(WorkbookTest, AWorkbookOlderThanExcel5IsRefusedSayingHowToReadIt) {
  namespace xls = office_testing::xls_detail;
  QTemporaryDir dir;
  for (const int bof : {0x0009, 0x0209, 0x0409}) {
    QByteArray old;
    QByteArray data;
    xls::Put16(data, bof == 0x0009 ? 2 : 0);
    xls::Put16(data, 0x0010);
    if (bof != 0x0009) xls::Put16(data, 0);
    xls::Record(old, bof, data);
    QByteArray number;
    xls::Put16(number, 0);
    xls::Put16(number, 0);
    xls::Put16(number, 0);
    xls::PutDouble(number, 3);
    xls::Record(old, 0x0203, number);
    xls::Record(old, 0x000A, {});
    const QString plain = dir.filePath(QStringLiteral("old%1.xls").arg(bof));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(old);
    file.close();
    const QString compound = dir.filePath(QStringLiteral("old%1-compound.xls").arg(bof));
    ASSERT_TRUE(office_testing::WriteXlsStream(compound, old + QByteArray(4096, '\0')));
    for (const QString& path : {plain, compound}) {
      SCOPED_TRACE(path.toStdString());
      Sheet sheet;
      QString error;
      EXPECT_FALSE(ReadFirstSheet(path, sheet, &error));
      EXPECT_EQ(error, platform::office::OldWorkbookText(path));
      EXPECT_TRUE(error.contains("另存为.xls或.xlsx格式")) << error.toStdString();
    }
  }
}
