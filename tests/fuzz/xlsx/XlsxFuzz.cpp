// Feeds arbitrary bytes to the workbook reader: as a whole file (.xlsx or .xls), as the sheet,
// the shared strings or the styles of an otherwise sound .xlsx package, or as the cell records of
// the worksheet of an otherwise sound .xls compound file (the records the reader walks itself for
// formula results, Boolean and error cells); then reads every used cell. Seeds: the workbooks in
// tests/fixtures/import and the parts in seeds/ (first byte 1 sheet, 2 shared strings, 3 styles,
// 4 .xls cell records).
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "platform/office/Workbook.h"
#include "platform/office/TypedWorkbook.h"  // tests/platform/office: the workbook writers

namespace {

const QByteArray kWorkbook =
    "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"a\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const QByteArray kRels =
    "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
const QByteArray kShared = "<sst><si><t>书名</t></si><si><r><t>红</t></r><r><t>楼梦</t></r></si></sst>";
const QByteArray kStyles =
    "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;\"/>"
    "</numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/></cellXfs>"
    "</styleSheet>";
const QByteArray kSheet =
    "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
    "<c r=\"B1\" s=\"2\"><v>45432</v></c></row><row r=\"2\"><c t=\"s\"><v>1</v></c>"
    "<c r=\"C2\" t=\"inlineStr\"><is><t>远</t></is></c></row></sheetData></worksheet>";

QString FilePath() {
  static const QString path =
      QDir::tempPath() + QStringLiteral("/xlsx-fuzz-%1.bin").arg(QCoreApplication::applicationPid());
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // An input that is itself a package (a saved .xlsx file) is read whole; any other input's first
  // byte chooses what its remaining bytes replace.
  const bool whole = size >= 2 && ((data[0] == 'P' && data[1] == 'K') || (data[0] == 0xD0 && data[1] == 0xCF));
  const QByteArray bytes(reinterpret_cast<const char*>(data + (whole ? 0 : 1)),
                         static_cast<qsizetype>(size - (whole ? 0 : 1)));
  const QString path = FilePath();
  QFile::remove(path);
  const int road = whole ? 0 : data[0] % 5;
  if (road == 0) {
    // Only workbooks: other bytes are refused by their first ones.
    if (!bytes.startsWith("PK") && !bytes.startsWith("\xD0\xCF")) return 0;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return 0;
    f.write(bytes);
  } else if (road == 4) {
    namespace xls = office_testing::xls_detail;
    if (!office_testing::WriteXlsStream(path, xls::WorkbookStream(xls::SheetRecords(100, 20, bytes)))) return 0;
  } else {
    office_testing::WriteZip(path, {{"xl/workbook.xml", kWorkbook},
                                    {"xl/_rels/workbook.xml.rels", kRels},
                                    {"xl/sharedStrings.xml", road == 2 ? bytes : kShared},
                                    {"xl/styles.xml", road == 3 ? bytes : kStyles},
                                    {"xl/worksheets/sheet1.xml", road == 1 ? bytes : kSheet}});
  }
  platform::office::Sheet sheet;
  QString error;
  if (platform::office::ReadFirstSheet(path, sheet, &error)) {
    // Only the used range, bounded so a stray far reference does not make a run slow.
    const int rows = qMin(sheet.RowCount(), 200), columns = qMin(sheet.ColumnCount(), 50);
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= columns; ++c) sheet.Cell(r, c).size();
    sheet.DataRows();
  }
  QFile::remove(path);
  return 0;
}
