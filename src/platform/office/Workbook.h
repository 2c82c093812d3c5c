#pragma once
// The first worksheet of an Excel workbook (.xls or .xlsx), read cell by cell from the file.
// Cells come back as the texts a spreadsheet shows for their values: numbers without a
// trailing ".0", dates as yyyy-mm-dd (with hh:mm:ss when they carry a time).
#include <QHash>
#include <QString>
#include <vector>

namespace platform::office {

// A worksheet's size: no reference beyond these is a cell.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;

class Sheet {
 public:
  // The last used row and column (1-based); 0 for an empty sheet.
  int RowCount() const { return rows_; }
  int ColumnCount() const { return columns_; }
  // A cell's text, 1-based; empty outside the used range or for an empty cell.
  QString Cell(int row, int column) const;
  // The rows that hold a cell with more than blanks, ascending: a stray far cell does not make
  // the rows before it worth reading.
  std::vector<int> DataRows() const;

  // Why a cell's value cannot be imported (a formula the file holds no result for, an error
  // value); empty for a cell that reads. Such a cell is never taken for an empty cell.
  QString Problem(int row, int column) const;

  // An empty text makes the cell empty.
  void SetCell(int row, int column, const QString& text);
  // The cell shows `shown` (an error value's text) or nothing.
  void SetProblem(int row, int column, const QString& why, const QString& shown = {});
  void Clear();

 private:
  QHash<quint64, QString> cells_;
  QHash<quint64, QString> problems_;
  int rows_ = 0;
  int columns_ = 0;
};

// Reads the first worksheet. The format is told by the file's content, not its name. On
// failure returns false, leaves `sheet` empty and says why in `error`.
bool ReadFirstSheet(const QString& path, Sheet& sheet, QString* error = nullptr);
// Reads the worksheet of that name (the last one when several share it); false, saying so,
// when the workbook has none.
bool ReadNamedSheet(const QString& path, const QString& name, Sheet& sheet, QString* error = nullptr);

// A spreadsheet number as text: integral values without decimals, others with up to 15
// significant digits.
QString NumberText(double value);
// A spreadsheet date serial as date, date-time or time text, counted as spreadsheets count it: 1
// is 1900-01-01 and 59 is 1900-02-28, 61 is 1900-03-01. Day 60 is the 1900-02-29 spreadsheets
// count though it never was: no date, so empty, with *why saying so.
QString SerialDateText(double serial, QString* why = nullptr);
// A cell in a date style: its date text, or its refusal beside the text a spreadsheet shows.
void SetDateCell(Sheet& sheet, int row, int column, double serial);
// True when a number format code shows its number as a date or time.
bool IsDateFormatCode(const QString& code);
// What a formula the file holds no result for is refused with.
QString NoFormulaResultText();
// What a cell holding an error value ("#REF!") is refused with.
QString ErrorValueText(const QString& code);
// Why a workbook of the formats before Excel 5 is not read.
QString OldWorkbookText(const QString& path);

}  // namespace platform::office
