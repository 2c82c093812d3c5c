#pragma once
// Writes small one-sheet workbooks of typed cells for tests, as .xlsx and as .xls (a compound
// file holding a BIFF8 workbook stream): text, numbers, dates, Booleans, errors, and formulas
// with their saved result or without one, alone or filled down as a shared formula. Written by
// hand from the formats, nothing else. A workbook holding a formula without a result is written
// as writers that never calculate write theirs; any other as a calculating spreadsheet saves.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>
#include <cmath>
#include <cstring>

#include "XlsxFile.h"

namespace office_testing {

struct Cell {
  enum class Kind { Empty, Text, Number, Date, Bool, Error };
  Kind kind = Kind::Empty;
  QString text;       // Text; Error: its code text ("#VALUE!")
  double number = 0;  // Number, Date (a serial), Bool (0 or 1)
  bool formula = false;
  bool result = true;  // a formula saved with its result
  bool shared = false;  // one of a shared formula filled down its column
  bool emptyInString = false;  // (.xls) an empty text result written in a STRING record, as any text
  // How a formula without a result is written: as its writer leaves it (.xlsx: no value; .xls:
  // the empty text such writers put in every formula), or (.xlsx) with an empty value written
  // open and closed or self-closed, or (.xls) as a text result without the record holding it, or
  // with the cell's value as a stand-in (.xls: in a record asking to be calculated when opened).
  enum class Shape { Left, EmptyValue, ClosedValue, NoStringRecord, StandIn };
  Shape shape = Shape::Left;

  Cell() = default;
  Cell(const char* t) : kind(t && *t ? Kind::Text : Kind::Empty), text(QString::fromUtf8(t)) {}
  Cell(const QString& t) : kind(t.isEmpty() ? Kind::Empty : Kind::Text), text(t) {}
};

inline Cell Number(double n) {
  Cell c;
  c.kind = Cell::Kind::Number;
  c.number = n;
  return c;
}
inline Cell DateSerial(double serial) {
  Cell c = Number(serial);
  c.kind = Cell::Kind::Date;
  return c;
}
inline Cell Bool(bool b) {
  Cell c = Number(b ? 1 : 0);
  c.kind = Cell::Kind::Bool;
  return c;
}
inline Cell Error(const char* code) {
  Cell c(code);
  c.kind = Cell::Kind::Error;
  return c;
}
// A formula saved with `result` as its value.
inline Cell Formula(Cell result) {
  result.formula = true;
  return result;
}
// A formula saved without a result, as writers that never calculate leave it.
inline Cell FormulaWithoutResult(Cell::Kind kind = Cell::Kind::Number, Cell::Shape shape = Cell::Shape::Left) {
  Cell c;
  c.kind = kind;
  c.formula = true;
  c.result = false;
  c.shape = shape;
  return c;
}
// A formula its writer did not calculate, with `value` written in place of its result.
inline Cell FormulaStandIn(Cell value) {
  value = Formula(value);
  value.result = false;
  value.shape = Cell::Shape::StandIn;
  return value;
}
// A formula whose calculated result is the empty text (=IF(B2="","",B2)).
inline Cell FormulaEmptyText() {
  Cell c = Formula(Cell());
  c.kind = Cell::Kind::Text;
  return c;
}
// The same, its empty text written as a text result with the STRING record that holds it.
inline Cell FormulaEmptyTextInString() {
  Cell c = FormulaEmptyText();
  c.emptyInString = true;
  return c;
}
// A cell of a formula filled down its column: the first of a run in a column holds the shared
// formula, the cells below it refer to it.
inline Cell SharedFormula(Cell result) {
  result = Formula(result);
  result.shared = true;
  return result;
}

using CellRows = QList<QList<Cell>>;

// True when a cell is a formula saved without its result: its workbook is a non-calculating writer's.
inline bool LeavesResults(const CellRows& rows) {
  for (const auto& row : rows)
    for (const Cell& cell : row)
      if (cell.formula && !cell.result) return true;
  return false;
}
inline bool IsShared(const CellRows& rows, int r, int c) {
  return r >= 0 && r < rows.size() && c < rows[r].size() && rows[r][c].shared;
}

inline QByteArray ColumnLetters(int column) {  // 0-based
  QByteArray letters;
  for (int n = column + 1; n > 0; n = (n - 1) / 26) letters.prepend(char('A' + (n - 1) % 26));
  return letters;
}

inline bool WriteTypedXlsx(const QString& path, const CellRows& rows) {
  QByteArray sheet =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  for (int r = 0; r < rows.size(); ++r) {
    sheet += "<row r=\"" + QByteArray::number(r + 1) + "\">";
    for (int c = 0; c < rows[r].size(); ++c) {
      const Cell& cell = rows[r][c];
      if (cell.kind == Cell::Kind::Empty && !cell.formula) continue;
      const QByteArray ref = ColumnLetters(c) + QByteArray::number(r + 1);
      QByteArray f = cell.formula ? QByteArray("<f>1+2</f>") : QByteArray();
      if (cell.shared && IsShared(rows, r - 1, c)) {
        f = "<f t=\"shared\" si=\"" + QByteArray::number(c) + "\"/>";
      } else if (cell.shared) {
        int last = r;
        while (IsShared(rows, last + 1, c)) ++last;
        f = "<f t=\"shared\" ref=\"" + ref + ":" + ColumnLetters(c) + QByteArray::number(last + 1) + "\" si=\"" +
            QByteArray::number(c) + "\">A" + QByteArray::number(r + 1) + "&amp;\"\"</f>";
      }
      QByteArray v = "<v>%</v>";
      if (cell.formula && !cell.result && cell.shape != Cell::Shape::StandIn)
        v = cell.shape == Cell::Shape::EmptyValue ? "<v></v>" : cell.shape == Cell::Shape::ClosedValue ? "<v/>" : "";
      auto value = [&](const QByteArray& text) { return QByteArray(v).replace("%", text); };
      switch (cell.kind) {
        case Cell::Kind::Empty:
          sheet += "<c r=\"" + ref + "\">" + f + "</c>";
          break;
        case Cell::Kind::Text:
          if (cell.formula)
            sheet += "<c r=\"" + ref + "\" t=\"str\">" + f + value(cell.text.toHtmlEscaped().toUtf8()) + "</c>";
          else
            sheet += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + cell.text.toHtmlEscaped().toUtf8() + "</t></is></c>";
          break;
        case Cell::Kind::Number:
          sheet += "<c r=\"" + ref + "\">" + f + value(QByteArray::number(cell.number, 'g', 17)) + "</c>";
          break;
        case Cell::Kind::Date:
          sheet += "<c r=\"" + ref + "\" s=\"1\">" + f + value(QByteArray::number(cell.number, 'g', 17)) + "</c>";
          break;
        case Cell::Kind::Bool:
          sheet += "<c r=\"" + ref + "\" t=\"b\">" + f + value(cell.number != 0 ? "1" : "0") + "</c>";
          break;
        case Cell::Kind::Error:
          sheet += "<c r=\"" + ref + "\" t=\"e\">" + f + value(cell.text.toUtf8()) + "</c>";
          break;
      }
    }
    sheet += "</row>";
  }
  sheet += "</sheetData></worksheet>";
  // Writers that never calculate ask for the whole workbook to be calculated when opened.
  return WriteOneSheetXlsx(path, sheet,
                           LeavesResults(rows) ? QByteArray("<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/>")
                                               : QByteArray("<calcPr calcId=\"191029\"/>"),
                           {{"xl/styles.xml",
                             "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                             "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>"}});
}

namespace xls_detail {

inline void Put16(QByteArray& b, int v) {
  b += char(v & 0xFF);
  b += char((v >> 8) & 0xFF);
}
inline void Put32(QByteArray& b, quint32 v) {
  Put16(b, int(v & 0xFFFF));
  Put16(b, int(v >> 16));
}
inline void PutDouble(QByteArray& b, double d) {
  quint64 bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  Put32(b, quint32(bits));
  Put32(b, quint32(bits >> 32));
}
inline void Record(QByteArray& s, int type, const QByteArray& data) {
  Put16(s, type);
  Put16(s, int(data.size()));
  s += data;
}
// An error value's code in the binary format.
inline char ErrorCode(const QString& text) {
  const QList<QPair<QString, int>> codes = {{"#NULL!", 0x00}, {"#DIV/0!", 0x07}, {"#VALUE!", 0x0F}, {"#REF!", 0x17},
                                            {"#NAME?", 0x1D}, {"#NUM!", 0x24},   {"#N/A", 0x2A}};
  for (const auto& [name, code] : codes)
    if (name == text) return char(code);
  return char(0x0F);
}
// A BIFF8 string: 16-bit length, flags (UTF-16), characters.
inline QByteArray Wide(const QString& text) {
  QByteArray b;
  Put16(b, int(text.size()));
  b += char(1);
  for (QChar ch : text) Put16(b, ch.unicode());
  return b;
}
inline QByteArray Bof(int kind) {
  QByteArray b;
  Put16(b, 0x0600);
  Put16(b, kind);
  Put16(b, 0x0DBB);
  Put16(b, 0x07CC);
  Put32(b, 0);
  Put32(b, 6);
  return b;
}

// A worksheet of `rows` rows and `columns` columns whose cells are the records `cells`, after the
// records `calc` (its calculation settings).
inline QByteArray SheetRecords(int rows, int columns, const QByteArray& cells, const QByteArray& calc = {}) {
  QByteArray s;
  Record(s, 0x0809, Bof(0x0010));
  s += calc;
  QByteArray dims;
  Put32(dims, 0);
  Put32(dims, quint32(qMax(1, rows)));
  Put16(dims, 0);
  Put16(dims, qMax(1, columns));
  Put16(dims, 0);
  Record(s, 0x0200, dims);
  s += cells;
  Record(s, 0x000A, {});
  return s;
}

// The calculation settings both kinds of writers put in a sheet: automatic, 100 rounds, and
// "recalculate before saving" as the writer does it.
inline QByteArray CalcRecords(bool calculated) {
  QByteArray s, one, hundred;
  Put16(one, 1);
  Put16(hundred, 100);
  Record(s, 0x000D, one);
  Record(s, 0x000C, hundred);
  Record(s, 0x005F, calculated ? one : QByteArray(2, '\0'));
  return s;
}

// The formula of a cell: the whole number 3, or (a shared formula) a reference to the shared
// formula of the run's first cell, with that formula in the record after the first cell's.
inline QByteArray FormulaTokens(const CellRows& rows, int r, int c, QByteArray* sharedRecord) {
  QByteArray t;
  if (!rows[r][c].shared) {
    Put16(t, 3);
    t += char(0x1E);
    Put16(t, 3);
    return t;
  }
  int first = r;
  while (IsShared(rows, first - 1, c)) --first;
  Put16(t, 5);
  t += char(0x01);  // the shared formula at first,c
  Put16(t, first);
  Put16(t, c);
  if (first == r) {
    int last = r;
    while (IsShared(rows, last + 1, c)) ++last;
    QByteArray d;
    Put16(d, r);
    Put16(d, last);
    d += char(c);
    d += char(c);
    d += char(0);
    d += char(last - r + 1);
    Put16(d, 3);
    d += char(0x1E);
    Put16(d, 3);
    Record(*sharedRecord, 0x04BC, d);
  }
  return t;
}

// A typed whole day: saved in the compressed form (an RK record, or several side by side in one).
inline bool WholeDay(const CellRows& rows, int r, int c) {
  if (c >= rows[r].size()) return false;
  const Cell& cell = rows[r][c];
  return cell.kind == Cell::Kind::Date && !cell.formula && cell.number == std::floor(cell.number) &&
         std::fabs(cell.number) < (1 << 29);
}

inline QByteArray SheetStream(const CellRows& rows) {
  int columns = 1;
  for (const auto& row : rows) columns = qMax(columns, int(row.size()));
  QByteArray s;
  for (int r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < rows[r].size(); ++c) {
      const Cell& cell = rows[r][c];
      if (cell.kind == Cell::Kind::Empty && !cell.formula) continue;
      if (WholeDay(rows, r, c) && WholeDay(rows, r, c + 1)) {
        QByteArray m;
        Put16(m, r);
        Put16(m, c);
        for (; WholeDay(rows, r, c); ++c) {
          Put16(m, 1);
          Put32(m, quint32(qint32(rows[r][c].number)) << 2 | 2);
        }
        Put16(m, --c);
        Record(s, 0x00BD, m);
        continue;
      }
      QByteArray d;
      Put16(d, r);
      Put16(d, c);
      Put16(d, cell.kind == Cell::Kind::Date ? 1 : 0);  // XF 1 shows a date
      if (cell.formula) {
        const bool standIn = !cell.result && cell.shape == Cell::Shape::StandIn;
        QByteArray value(8, '\0');
        value[6] = value[7] = char(0xFF);
        if (!cell.result && !standIn) value[0] = cell.shape == Cell::Shape::NoStringRecord ? 0 : 3;  // 3: the empty text
        else if (cell.kind == Cell::Kind::Text) value[0] = cell.text.isEmpty() && !cell.emptyInString ? 3 : 0;
        else if (cell.kind == Cell::Kind::Bool) value[0] = 1, value[2] = char(cell.number != 0);
        else if (cell.kind == Cell::Kind::Error) value[0] = 2, value[2] = ErrorCode(cell.text);
        else if (cell.kind == Cell::Kind::Empty) value[0] = 3;
        else value.clear(), PutDouble(value, cell.number);
        d += value;
        Put16(d, (cell.shared ? 0x0008 : 0) | (standIn ? 0x0003 : 0));  // flags: calculate always, when opened
        Put32(d, 0);                         // cache
        QByteArray shared;
        d += FormulaTokens(rows, r, c, &shared);
        Record(s, 0x0006, d);
        s += shared;
        if ((cell.result || standIn) && cell.kind == Cell::Kind::Text && (!cell.text.isEmpty() || cell.emptyInString))
          Record(s, 0x0207, Wide(cell.text));
        continue;
      }
      switch (cell.kind) {
        case Cell::Kind::Text: Record(s, 0x0204, d + Wide(cell.text)); break;
        case Cell::Kind::Number: PutDouble(d, cell.number); Record(s, 0x0203, d); break;
        case Cell::Kind::Date:
          if (WholeDay(rows, r, c)) {
            Put32(d, quint32(qint32(cell.number)) << 2 | 2);
            Record(s, 0x027E, d);
          } else {
            PutDouble(d, cell.number);
            Record(s, 0x0203, d);
          }
          break;
        case Cell::Kind::Bool: d += char(cell.number != 0); d += char(0); Record(s, 0x0205, d); break;
        case Cell::Kind::Error: d += ErrorCode(cell.text); d += char(1); Record(s, 0x0205, d); break;
        case Cell::Kind::Empty: break;
      }
    }
  }
  return SheetRecords(int(rows.size()), columns, s, CalcRecords(!LeavesResults(rows)));
}

// The globals: code page, two cell styles (general, and a date), one worksheet, and where the
// writer calculated, the id of its calculation engine; padded so the stream is at least 4096
// bytes and lives in the compound file's normal sectors.
inline QByteArray WorkbookStream(const QByteArray& sheet, bool calculated = true) {
  auto globals = [&](int padding, int sheetAt) {
    QByteArray g;
    Record(g, 0x0809, Bof(0x0005));
    QByteArray page;
    Put16(page, 1200);
    Record(g, 0x0042, page);
    if (calculated) {
      QByteArray id;
      Put16(id, 0x01C1);
      Put16(id, 0);
      Put32(id, 191029);
      Record(g, 0x01C1, id);
    }
    for (int format : {0, 14}) {
      QByteArray xf(20, '\0');
      xf[2] = char(format);
      Record(g, 0x00E0, xf);
    }
    QByteArray bound;
    Put32(bound, quint32(sheetAt));
    Put16(bound, 0);
    bound += char(1);  // name length
    bound += char(0);  // 8-bit characters
    bound += 'S';
    Record(g, 0x0085, bound);
    for (int left = padding; left > 0;) {
      const int n = qMin(left - 4, 8000);
      Record(g, 0x005C, QByteArray(qMax(n, 0), ' '));
      left -= 4 + qMax(n, 0);
    }
    Record(g, 0x000A, {});
    return g;
  };
  const int plain = int(globals(0, 0).size());
  const int padding = qMax(0, 4096 - plain - int(sheet.size()));
  const int pad = padding > 0 && padding < 4 ? 4 : padding;
  const QByteArray g = globals(pad, 0);
  return globals(pad, int(g.size())) + sheet;
}

}  // namespace xls_detail

// The compound file: header, one allocation sector, one directory sector, the stream's sectors.
inline bool WriteXlsStream(const QString& path, const QByteArray& stream) {
  using namespace xls_detail;
  const int sectors = int((stream.size() + 511) / 512);
  if (sectors + 2 > 128) return false;
  QByteArray header;
  header += QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  header += QByteArray(16, '\0');
  Put16(header, 0x3E);
  Put16(header, 3);
  Put16(header, 0xFFFE);
  Put16(header, 9);
  Put16(header, 6);
  header += QByteArray(6, '\0');
  Put32(header, 0);           // directory sectors (version 3: none counted)
  Put32(header, 1);           // allocation sectors
  Put32(header, 1);           // first directory sector
  Put32(header, 0);
  Put32(header, 4096);        // the short-stream cutoff
  Put32(header, 0xFFFFFFFE);  // no short-stream table
  Put32(header, 0);
  Put32(header, 0xFFFFFFFE);  // no further allocation index
  Put32(header, 0);
  Put32(header, 0);  // the allocation table is sector 0
  for (int i = 1; i < 109; ++i) Put32(header, 0xFFFFFFFF);

  QByteArray fat;
  Put32(fat, 0xFFFFFFFD);
  Put32(fat, 0xFFFFFFFE);
  for (int i = 0; i < sectors; ++i) Put32(fat, i + 1 < sectors ? quint32(i + 3) : 0xFFFFFFFE);
  while (fat.size() < 512) Put32(fat, 0xFFFFFFFF);

  auto entry = [](const QString& name, int type, quint32 child, quint32 start, quint32 size) {
    QByteArray e;
    for (QChar ch : name) Put16(e, ch.unicode());
    e += QByteArray(64 - e.size(), '\0');
    Put16(e, name.isEmpty() ? 0 : int(name.size() + 1) * 2);
    e += char(type);
    e += char(1);
    Put32(e, 0xFFFFFFFF);
    Put32(e, 0xFFFFFFFF);
    Put32(e, child);
    e += QByteArray(16 + 4 + 16, '\0');
    Put32(e, start);
    Put32(e, size);
    Put32(e, 0);
    return e;
  };
  QByteArray directory = entry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0) +
                         entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 2, quint32(stream.size())) +
                         entry({}, 0, 0xFFFFFFFF, 0, 0) + entry({}, 0, 0xFFFFFFFF, 0, 0);
  QByteArray body = stream;
  body += QByteArray(sectors * 512 - stream.size(), '\0');
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  return f.write(header + fat + directory + body) == 512 * (3 + sectors);
}

inline bool WriteTypedXls(const QString& path, const CellRows& rows) {
  return WriteXlsStream(path, xls_detail::WorkbookStream(xls_detail::SheetStream(rows), !LeavesResults(rows)));
}

}  // namespace office_testing
