/*
 * Holds a worksheet as sparse text cells and turns files and raw cell values into it. ReadSheet
 * tells the format from the first bytes and hands the path to the matching reader, which fills the
 * Sheet. NumberText, SerialDateText and IsDateFormatCode settle how numbers and dates become text.
 * A cell whose value cannot be imported gets a problem text beside its shown text.
 */
#include "platform/office/Workbook.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <cmath>

#include "platform/office/Readers.h"

namespace platform::office {

namespace {
// Row in the high half, column in the low: row 2, column 3 gives 0x0000000200000003, and DataRows
// gets the row back with >> 32. The quint32 casts keep a negative column from spreading into the
// row bits.
quint64 Key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }
}  // namespace

QString Sheet::Cell(int row, int column) const { return cells_.value(Key(row, column)); }

QString Sheet::Problem(int row, int column) const { return problems_.value(Key(row, column)); }

std::vector<int> Sheet::DataRows() const {
  std::vector<int> rows;
  for (auto it = cells_.cbegin(); it != cells_.cend(); ++it) {
    // Cells of blanks alone do not make a data row, but a problem does, so a row holding nothing
    // else is still listed.
    if (!it.value().trimmed().isEmpty()) rows.push_back(int(it.key() >> 32));
  }
  for (auto it = problems_.cbegin(); it != problems_.cend(); ++it) rows.push_back(int(it.key() >> 32));
  // A row with several cells is gathered several times, and unique drops only neighbouring
  // duplicates, so the sort must come first.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

// Rows and columns count from 1; others are ignored. An empty text removes the cell, but rows_ and
// columns_ do not shrink.
void Sheet::SetCell(int row, int column, const QString& text) {
  if (row < 1 || column < 1) return;
  if (text.isEmpty()) {
    cells_.remove(Key(row, column));
    return;
  }
  cells_.insert(Key(row, column), text);
  rows_ = std::max(rows_, row);
  columns_ = std::max(columns_, column);
}

void Sheet::SetProblem(int row, int column, const QString& why, const QString& shown) {
  if (row < 1 || column < 1 || why.isEmpty()) return;
  if (shown.isEmpty()) cells_.remove(Key(row, column));
  else cells_.insert(Key(row, column), shown);
  problems_.insert(Key(row, column), why);
  rows_ = std::max(rows_, row);
  columns_ = std::max(columns_, column);
}

void Sheet::Clear() {
  cells_.clear();
  problems_.clear();
  rows_ = columns_ = 0;
}

// Whole numbers below 1e15 are written without exponent. Others get 15 significant digits, which
// hides binary rounding: 0.1 + 0.2 gives 0.3.
QString NumberText(double value) {
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
    return QString::number(value, 'f', 0);
  return QString::number(value, 'g', 15);
}

// Serial 45292.5 gives 2024-01-01 12:00:00, 45292 the date alone and 0.5 the time alone. Serial 60
// gives an empty text and fills *why.
QString SerialDateText(double serial, QString* why) {
  // Whole seconds, rounded, so 0.5 days is exactly 12:00:00.
  const qint64 seconds = std::llround(serial * 86400.0);
  const qint64 days = seconds / 86400;
  const int rest = int(seconds % 86400);
  if (days == 60) {
    if (why)
      *why = QStringLiteral("单元格的日期是1900-02-29（日期序号60），这一天并不存在，是电子表格程序多算的一天，无法导入。"
                            "请在电子表格程序中改正这个单元格后再导入。");
    return {};
  }
  const QTime time = QTime(0, 0).addSecs(rest);
  if (days == 0 && rest != 0) return time.toString(QStringLiteral("hh:mm:ss"));
  // Spreadsheets count 1900 as a leap year: the days before its 29 February stand one day later.
  const QDate date = QDate(1899, 12, days >= 1 && days < 60 ? 31 : 30).addDays(days);
  if (rest == 0) return date.toString(QStringLiteral("yyyy-MM-dd"));
  return date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + time.toString(QStringLiteral("hh:mm:ss"));
}

void SetDateCell(Sheet& sheet, int row, int column, double serial) {
  QString why;
  const QString text = SerialDateText(serial, &why);
  if (why.isEmpty()) sheet.SetCell(row, column, text);
  else sheet.SetProblem(row, column, why, QStringLiteral("1900-02-29"));
}

// Letters count only outside quotes and brackets: yyyy-mm-dd is a date, while [Red]0.00 is not,
// despite its d.
bool IsDateFormatCode(const QString& code) {
  bool quoted = false;
  int bracket = 0;
  for (const QChar ch : code) {
    if (ch == u'"') quoted = !quoted;
    else if (quoted) continue;
    else if (ch == u'[') ++bracket;
    else if (ch == u']') --bracket;
    else if (bracket == 0 && QStringView(u"dmyhsDMYHS").contains(ch)) return true;
  }
  return false;
}

QString NoFormulaResultText() {
  return QStringLiteral("单元格中的公式没有保存计算结果（写出这个文件的程序没有计算公式），无法确定它的值。"
                        "请在能计算公式的电子表格程序中打开这个文件，重新保存（或把公式转换为数值）后再导入。");
}

QString ErrorValueText(const QString& code) {
  return QStringLiteral("单元格的值是错误值“%1”，不是可以导入的数据。请在电子表格程序中改正这个单元格后再导入。").arg(code);
}

QString OldWorkbookText(const QString& path) {
  return QStringLiteral("这是Excel 5.0以前的早期格式工作簿，本系统不能读取：") + path +
         QStringLiteral("\n请在电子表格程序中打开它，另存为.xls或.xlsx格式后再导入。");
}

namespace {

// The beginning-of-file record the formats before Excel 5 open with (Excel 2, 3 or 4): they
// are plain record streams, not compound files.
bool IsOldWorkbook(const QByteArray& head) {
  if (head.size() < 4 || head[0] != 0x09 || !(head[1] == 0x00 || head[1] == 0x02 || head[1] == 0x04)) return false;
  // The record length is stored low byte first: 04 00 is 4. The range check keeps other files that
  // happen to start with 09 from passing.
  const int length = uchar(head[2]) | uchar(head[3]) << 8;
  return length >= 4 && length <= 16;
}

bool ReadSheet(const QString& path, const QString& name, Sheet& sheet, QString* error) {
  sheet.Clear();
  QString why;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("无法打开文件：") + path;
    return false;
  }
  // The content decides, not the file extension, so an .xlsx file named .xls is still read. A file
  // shorter than a signature matches none.
  const QByteArray magic = file.read(8);
  file.close();
  bool ok = false;
  if (magic.startsWith("PK\x03\x04")) {
    ok = ReadXlsx(path, sheet, why, name);
  } else if (magic == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
    ok = ReadXls(path, sheet, why, name);
  } else if (IsOldWorkbook(magic)) {
    why = OldWorkbookText(path);
  } else {
    why = QStringLiteral("不是Excel工作簿文件：") + path;
  }
  if (!ok) {
    // A reader may fail after filling some cells; clearing them means a failed read leaves an
    // empty sheet, not half a table.
    sheet.Clear();
    if (error) *error = why;
  }
  return ok;
}

}  // namespace

bool ReadFirstSheet(const QString& path, Sheet& sheet, QString* error) { return ReadSheet(path, {}, sheet, error); }

bool ReadNamedSheet(const QString& path, const QString& name, Sheet& sheet, QString* error) {
  return ReadSheet(path, name, sheet, error);
}

}  // namespace platform::office
