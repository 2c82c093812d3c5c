// Cell values the .xls library does not give, read from the workbook stream's own records: a
// formula's saved result (a text result in the STRING record after it), Boolean and error cells,
// which the library gives as plain numbers or not at all, and numbers shown as dates, read by the
// one rule of date serials both formats share. An error value is no data to import. Every read
// stays inside its record.
#include <QHash>
#include <QSet>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/office/Readers.h"
#include "platform/text/Gbk.h"

namespace platform::office {
namespace {

uint16_t Le16(const char* p) { return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8); }
uint32_t Le32(const char* p) { return uint32_t(Le16(p)) | uint32_t(Le16(p + 2)) << 16; }
double LeDouble(const char* p) {
  const uint64_t bits = uint64_t(Le32(p)) | uint64_t(Le32(p + 4)) << 32;
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

struct BiffRecord {
  uint16_t type = 0;
  const char* data = nullptr;
  uint16_t length = 0;
};

// The records from `at` on; stops at the end of the stream or at a record that overruns it.
class RecordWalk {
 public:
  RecordWalk(const QByteArray& stream, qsizetype at) : s_(stream), at_(at) {}
  bool Next(BiffRecord& r) {
    if (at_ < 0 || at_ + 4 > s_.size()) return false;
    const char* d = s_.constData() + at_;
    r.type = Le16(d);
    r.length = Le16(d + 2);
    if (at_ + 4 + r.length > s_.size()) return false;
    r.data = d + 4;
    at_ += 4 + r.length;
    return true;
  }
  // The next record, not taken.
  bool Peek(BiffRecord& r) const {
    RecordWalk copy = *this;
    return copy.Next(r);
  }

 private:
  const QByteArray& s_;
  qsizetype at_;
};

QString ErrorText(uint8_t code) {
  switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#N/A");
  }
}

QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

class CellRecords {
 public:
  CellRecords(const QByteArray& stream, Sheet& sheet) : s_(stream), sheet_(sheet) {}

  void Read(int index) {
    BiffRecord r;
    RecordWalk walk(s_, 0);
    if (!walk.Next(r) || (r.type & 0xFF) != 0x09) return;
    if (r.type != 0x0809) return;  // the formats before Excel 5 are not read
    biff8_ = r.length >= 2 && Le16(r.data) == 0x0600;
    std::vector<qsizetype> sheets;
    while (walk.Next(r) && r.type != 0x000A) {
      switch (r.type) {
        case 0x0042: if (r.length >= 2) codePage_ = Le16(r.data); break;
        case 0x0022: if (r.length >= 2) base1904_ = Le16(r.data) == 1; break;
        case 0x0085: if (r.length >= 4) sheets.push_back(qsizetype(Le32(r.data))); break;
        case 0x041E: Format(r); break;
        case 0x00E0: if (r.length >= 4) xfFormats_.push_back(Le16(r.data + 2)); break;
        case 0x01C1: recalcId_ = true; break;
        default: break;
      }
    }
    if (index < 0 || size_t(index) >= sheets.size()) return;
    ReadSheet(sheets[size_t(index)]);
  }

 private:
  // A number format: BIFF8 with a 16-bit length and flags, BIFF5 with an 8-bit length.
  void Format(const BiffRecord& r) {
    if (r.length < 3) return;
    QString code;
    if (biff8_) {
      if (!WideString(r.data + 2, r.length - 2, code)) return;
    } else {
      const int chars = uint8_t(r.data[2]);
      if (3 + chars > r.length) return;
      code = Narrow(r.data + 3, chars);
    }
    formats_.insert(Le16(r.data), code);
  }

  // A BIFF8 string of 16-bit length at the head of `room` bytes; false when it does not fit.
  static bool WideString(const char* p, qsizetype room, QString& out) {
    if (room < 3) return false;
    const qsizetype chars = Le16(p);
    const bool wide = uint8_t(p[2]) & 1;
    qsizetype at = 3;
    if (uint8_t(p[2]) & 8) at += 2;
    if (uint8_t(p[2]) & 4) at += 4;
    if (at + chars * (wide ? 2 : 1) > room) return false;
    if (!wide) {
      out = QString::fromLatin1(p + at, chars);
      return true;
    }
    out.resize(chars);  // byte by byte: the characters need not be aligned
    for (qsizetype i = 0; i < chars; ++i) out[i] = QChar(Le16(p + at + 2 * i));
    return true;
  }

  QString Narrow(const char* p, qsizetype size) const {
    if (codePage_ == 936) return platform::text::FromGbk(p, size);
    if (codePage_ == 65001) return QString::fromUtf8(p, size);
    return QString::fromLatin1(p, size);
  }

  bool IsDateStyle(uint16_t xf) const {
    if (xf >= xfFormats_.size()) return false;
    const uint16_t format = xfFormats_[xf];
    const auto it = formats_.constFind(format);
    if (it != formats_.cend()) return IsDateFormatCode(*it);
    // Built-in date and time formats, with those a Chinese spreadsheet numbers 27-36 and 50-58.
    return (format >= 14 && format <= 22) || (format >= 45 && format <= 47) || (format >= 27 && format <= 36) ||
           (format >= 50 && format <= 58);
  }

  void ReadSheet(qsizetype start) {
    RecordWalk walk(s_, start);
    BiffRecord r;
    if (!walk.Next(r) || r.type != 0x0809) return;
    for (RecordWalk calc = walk; calc.Next(r) && r.type != 0x000A;) {
      if (r.type == 0x005E) uncalced_ = true;
      else if (r.type == 0x005F && r.length >= 2) saveRecalc_ = Le16(r.data) != 0;
    }
    while (walk.Next(r) && r.type != 0x000A) {
      if (r.type == 0x0006) Formula(r, walk);
      else if (r.type == 0x0205 && r.length >= 8) Boolean(Le16(r.data), Le16(r.data + 2), uint8_t(r.data[6]), r.data[7] != 0);
      else if (r.type == 0x0203 && r.length >= 14) Number(Le16(r.data), Le16(r.data + 2), Le16(r.data + 4), LeDouble(r.data + 6));
      else if (r.type == 0x027E && r.length >= 10) Number(Le16(r.data), Le16(r.data + 2), Le16(r.data + 4), RkValue(Le32(r.data + 6)));
      else if (r.type == 0x00BD && r.length >= 6)
        for (int i = 0; 4 + 6 * (i + 1) + 2 <= r.length; ++i)
          Number(Le16(r.data), Le16(r.data + 2) + i, Le16(r.data + 4 + 6 * i), RkValue(Le32(r.data + 6 + 6 * i)));
    }
  }

  // A number in the compressed form: 30 bits of an integer or of a double's high half, perhaps
  // times 100.
  static double RkValue(uint32_t rk) {
    double value = 0;
    if (rk & 2) {
      value = double(int32_t(rk) >> 2);
    } else {
      const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
      std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 1 ? value / 100 : value;
  }

  // A number shown as a date, read as a formula's date result is (SetDateCell).
  void Number(int row, int column, uint16_t xf, double number) {
    if (IsDateStyle(xf)) SetDateCell(sheet_, row + 1, column + 1, base1904_ ? number + 1462 : number);
  }

  void Boolean(int row, int column, uint8_t value, bool error) {
    if (error) sheet_.SetProblem(row + 1, column + 1, ErrorValueText(ErrorText(value)), ErrorText(value));
    else sheet_.SetCell(row + 1, column + 1, BoolText(value != 0));
  }

  void Formula(const BiffRecord& r, RecordWalk& walk) {
    if (r.length < 6) return;
    const int row = Le16(r.data) + 1, column = Le16(r.data + 2) + 1;
    if (r.length < 14) {
      sheet_.SetProblem(row, column, NoFormulaResultText());
      return;
    }
    const char* v = r.data + 6;
    const uint16_t flags = r.length >= 16 ? Le16(r.data + 14) : 0;
    // A record asking to be calculated when opened is a writer's that did not calculate it (a
    // calculating spreadsheet leaves that flag clear): its value is a stand-in, a 0 for each.
    if (flags & 0x0002) {
      sheet_.SetProblem(row, column, NoFormulaResultText());
      return;
    }
    if (Le16(v + 6) != 0xFFFF) {
      const double number = LeDouble(v);
      if (IsDateStyle(Le16(r.data + 4))) SetDateCell(sheet_, row, column, base1904_ ? number + 1462 : number);
      else sheet_.SetCell(row, column, NumberText(number));
      return;
    }
    switch (uint8_t(v[0])) {
      case 0: {  // text: in the STRING record after the formula (past its shared or array formula)
        BiffRecord next;
        while (walk.Peek(next) && (next.type == 0x04BC || next.type == 0x0221 || next.type == 0x0236)) walk.Next(next);
        QString text;
        if (walk.Peek(next) && next.type == 0x0207 && StringResult(walk, text) && (!text.isEmpty() || EmptyTextSaved())) {
          sheet_.SetCell(row, column, text);
          return;
        }
        break;
      }
      case 1: sheet_.SetCell(row, column, BoolText(v[2] != 0)); return;
      case 2: sheet_.SetProblem(row, column, ErrorValueText(ErrorText(uint8_t(v[2]))), ErrorText(uint8_t(v[2]))); return;
      case 3:  // an empty text
        if (EmptyTextSaved()) {
          sheet_.SetCell(row, column, {});
          return;
        }
        break;
      default: break;
    }
    sheet_.SetProblem(row, column, NoFormulaResultText());
  }

  // An empty text result is also what writers that never calculate put in every formula
  // record: it is taken as saved only where the workbook shows a writer that calculated (the
  // calculation engine's id, or "recalculate before saving") and the sheet does not say its
  // results were left uncalculated.
  bool EmptyTextSaved() const { return (recalcId_ || saveRecalc_) && !uncalced_; }

  // The STRING record's text. (One continued into CONTINUE records is refused by the structure
  // check before this reads.)
  bool StringResult(RecordWalk& walk, QString& text) {
    BiffRecord r;
    if (!walk.Next(r)) return false;
    if (biff8_) return WideString(r.data, r.length, text);
    if (r.length < 2 || 2 + Le16(r.data) > r.length) return false;
    text = Narrow(r.data + 2, Le16(r.data));
    return true;
  }

  const QByteArray& s_;
  Sheet& sheet_;
  bool biff8_ = false;
  bool base1904_ = false;
  bool recalcId_ = false;    // the globals name the engine that last calculated the workbook
  bool saveRecalc_ = false;  // the sheet was recalculated before it was saved
  bool uncalced_ = false;    // the sheet was saved with results left uncalculated
  uint16_t codePage_ = 1252;
  QHash<uint16_t, QString> formats_;
  std::vector<uint16_t> xfFormats_;
};

}  // namespace

void ReadXlsCellRecords(const QByteArray& workbook, int index, Sheet& sheet) {
  CellRecords(workbook, sheet).Read(index);
}

}  // namespace platform::office
