/*
 * Packs the cells of a row into one run of bytes and reads single cells back out of it. A row is
 * built by BeginRow, one Add call per column in column order, then EndRow or EndFetchedRow; the
 * parts gather in buf_, ends_ and nulls_, so only one row can be under construction at a time.
 * AddCell converts values to the column's storage while packing, whereas Coerce checks a value and
 * Encode packs a whole row of them. Packed rows carry no types: Decode, Compare and Cell rely on
 * columns_ being as it was when the row was packed.
 */
#include "platform/db/RowStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/db/Convert.h"
#include "platform/db/Money.h"
#include "platform/text/Collation.h"

namespace platform::db {

// Row layout: one byte w (1, 2 or 4), the total size and the end offset of each cell in w bytes
// each (the narrowest that holds the row), null bits, cell bytes. Whole numbers take the fewest
// bytes that hold them; a list of 100,000 rows spends its memory on the values, not on offsets.
namespace {

constexpr int64_t kMsPerDay = 86400000;

// The width byte, n + 1 numbers of w bytes (total size, then one end per cell) and one null bit
// per column rounded up to bytes. Ten columns at w = 1 take 1 + 11 + 2 = 14 bytes.
size_t HeaderSize(int n, size_t w) {
  return 1 + w * (static_cast<size_t>(n) + 1) + (static_cast<size_t>(n) + 7) / 8;
}

size_t ReadWidth(const char* p, size_t w) {
  switch (w) {
    case 1: return static_cast<uint8_t>(*p);
    case 2: {
      uint16_t v;
      // Copied rather than read through a pointer cast, since offsets in a row start at odd
      // addresses.
      std::memcpy(&v, p, 2);
      return v;
    }
    default: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}

void WriteWidth(char* p, size_t w, size_t v) {
  switch (w) {
    case 1: *p = static_cast<char>(static_cast<uint8_t>(v)); break;
    case 2: {
      const uint16_t x = static_cast<uint16_t>(v);
      std::memcpy(p, &x, 2);
      break;
    }
    default: {
      const uint32_t x = static_cast<uint32_t>(v);
      std::memcpy(p, &x, 4);
    }
  }
}

size_t WidthOf(const char* row) { return static_cast<uint8_t>(*row); }

// A whole number cell: little-endian, sign-extended from its length.
int64_t ReadWhole(std::string_view cell) {
  // Starts at zero so that a cell shorter than eight bytes fills the low bytes and leaves the rest
  // clear. The cell must hold one to eight bytes, so callers rule out null first.
  uint64_t u = 0;
  std::memcpy(&u, cell.data(), cell.size());
  const unsigned bits = static_cast<unsigned>(cell.size()) * 8;
  // The single byte 0xFE has its top bit set, so the upper 56 bits are filled with ones and it
  // reads as -2. An eight-byte cell skips this, as shifting by 64 is undefined.
  if (bits < 64 && (u >> (bits - 1)) & 1) u |= ~uint64_t{0} << bits;
  return static_cast<int64_t>(u);
}

// Takes the date and the clock time as they stand, with no time zone conversion; MsDateTime is the
// reverse.
int64_t DateTimeMs(const QDateTime& dt) {
  return dt.date().toJulianDay() * kMsPerDay + dt.time().msecsSinceStartOfDay();
}

QDateTime MsDateTime(int64_t ms) {
  int64_t day = ms / kMsPerDay, rest = ms % kMsPerDay;
  // Division rounds toward zero, so a negative count needs moving back a day: -1 ms gives day 0
  // and rest -1, which become day -1 and 86399999.
  if (rest < 0) { rest += kMsPerDay; --day; }
  return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(static_cast<int>(rest)));
}

// "yyyy-mm-dd" optionally followed by " hh:mm:ss"; anything else goes the slow way.
bool ParseStoredDate(std::string_view s, int64_t* day, int* ms) {
  auto num = [&](size_t at, size_t len, int* out) {
    int v = 0;
    for (size_t k = at; k < at + len; ++k) {
      if (s[k] < '0' || s[k] > '9') return false;
      v = v * 10 + (s[k] - '0');
    }
    *out = v;
    return true;
  };
  int y, m, d, hh = 0, mm = 0, ss = 0;
  // The length is tested first, so the fixed positions read after it exist.
  if (s.size() < 10 || s[4] != '-' || s[7] != '-' || !num(0, 4, &y) || !num(5, 2, &m) || !num(8, 2, &d))
    return false;
  if (s.size() != 10) {
    // Only the exact 19-character form passes; a time with fractions or without seconds returns
    // false and is left to the general parser.
    if (s.size() != 19 || (s[10] != ' ' && s[10] != 'T') || s[13] != ':' || s[16] != ':' ||
        !num(11, 2, &hh) || !num(14, 2, &mm) || !num(17, 2, &ss) || hh > 23 || mm > 59 || ss > 59)
      return false;
  }
  // Digits alone are not enough: 2023-02-30 has the right shape but is no date.
  if (!QDate::isValid(y, m, d)) return false;
  *day = QDate(y, m, d).toJulianDay();
  *ms = ((hh * 60 + mm) * 60 + ss) * 1000;
  return true;
}

// Largeint gives a 64-bit variant even for small values, so its variant type does not change from
// row to row. The other types give an int, or 64 bits when the stored number needs them.
QVariant Whole(FieldType t, int64_t v) {
  if (t != FieldType::Largeint && v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
  return static_cast<qlonglong>(v);
}

// Whether a whole number fits a column of the type, as both engines declare it.
bool FitsWhole(FieldType t, int64_t v) {
  switch (t) {
    case FieldType::Smallint: return v >= INT16_MIN && v <= INT16_MAX;
    case FieldType::Word: return v >= 0 && v <= UINT16_MAX;
    case FieldType::Largeint: return true;
    default: return v >= INT32_MIN && v <= INT32_MAX;
  }
}

// A number as a whole one: false for NaN, an infinity, one past int64 or one with a fraction
// (beyond a double's own error).
bool WholeOfDouble(double d, qint64* out) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63, exact
  // 2^63 itself is refused because it is one past the largest int64, while -2^63 fits and is let
  // through.
  if (!std::isfinite(d) || d >= kLimit || d < -kLimit) return false;
  const double whole = std::round(d);
  // The allowance grows with the number: about 3.6e-15 up to 1 and 3.6e-13 at 100. So
  // 2.9999999999999996 counts as 3, and 2.5 is refused.
  if (std::fabs(d - whole) > 16 * std::numeric_limits<double>::epsilon() * std::max(1.0, std::fabs(d))) return false;
  *out = static_cast<qint64>(whole);
  return true;
}

QString Utf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

// Decides which bytes a cell holds. Packing, decoding and comparing all branch on this, so moving
// a type to another class has to be matched in each of them.
CellClass RowStore::StorageOf(FieldType t) {
  if (IsTextType(t)) return CellClass::Text;
  if (IsBlobType(t)) return CellClass::Blob;
  switch (t) {
    case FieldType::Float: case FieldType::BCD: case FieldType::FMTBcd:
      return CellClass::Real;
    case FieldType::Unknown:
      return CellClass::Text;
    default:
      return CellClass::Integer;  // whole numbers, Boolean, Currency (units), dates (days/ms)
  }
}

// Must come before the first Add call of a row. The null bits are sized from columns_, so the
// columns have to be set up by then.
void RowStore::BeginRow() {
  buf_.clear();
  ends_.clear();
  nulls_.assign((columns_.size() + 7) / 8, 0);
}

// A null cell takes no data bytes: its bit is set and its end repeats the previous one. Column 9
// is bit 1 of null byte 1.
void RowStore::AddNull() {
  const size_t i = ends_.size();
  nulls_[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
  ends_.push_back(static_cast<uint32_t>(buf_.size()));
}

void RowStore::AddInteger(int64_t v) {
  size_t n = 1;
  // Finds the fewest bytes whose signed range holds the value: 127 takes one, 128 and 300 take
  // two. Zero still takes one, so a cell that is not null is never empty. The loop stops at eight
  // bytes before a range would be worked out for them.
  while (n < 8) {
    const int64_t lo = -(int64_t{1} << (8 * n - 1)), hi = (int64_t{1} << (8 * n - 1)) - 1;
    if (v >= lo && v <= hi) break;
    ++n;
  }
  const uint64_t u = static_cast<uint64_t>(v);
  char bytes[8];
  std::memcpy(bytes, &u, 8);  // little-endian hosts only, as the rest of the layout
  buf_.append(bytes, n);
  ends_.push_back(static_cast<uint32_t>(buf_.size()));
}

void RowStore::AddReal(double v) {
  buf_.append(reinterpret_cast<const char*>(&v), sizeof v);
  ends_.push_back(static_cast<uint32_t>(buf_.size()));
}

void RowStore::AddText(std::string_view utf8) {
  buf_.append(utf8.data(), utf8.size());
  ends_.push_back(static_cast<uint32_t>(buf_.size()));
}

void RowStore::AddBlob(std::string_view bytes) { AddText(bytes); }

// Packs one fetched value; cls says which of i, r and bytes carries it. The column type, not cls,
// decides the storage, and text or bytes that cannot be read as a number, money, boolean, date or
// time are stored as null instead of failing.
void RowStore::AddCell(int column, CellClass cls, int64_t i, double r, std::string_view bytes) {
  StoredColumn& col = columns_[column];
  // Nulls return before the type is settled, so an expression column that starts with nulls still
  // takes its type from the first real value.
  if (cls == CellClass::Null) return AddNull();
  if (col.typeFromValue) {
    // First non-null value of an expression column decides its type.
    col.typeFromValue = false;
    col.type = cls == CellClass::Integer ? FieldType::Largeint
             : cls == CellClass::Real    ? FieldType::Float
             : cls == CellClass::Blob    ? FieldType::Blob
                                         : FieldType::String;
    if (col.type == FieldType::String && col.size == 0) col.size = 255;
    col.wholeSoFar = cls == CellClass::Integer;
  } else if (col.wholeSoFar && cls == CellClass::Real) {
    // A sum whose first groups were whole (20, then 228.60) is real, not rounded.
    col.wholeSoFar = false;
    col.type = FieldType::Float;
    // Rows packed earlier still hold whole-number cells in this column. The caller learns of it
    // through TakeWidened and has to pass those rows through Widened before they are decoded under
    // the new type.
    widened_.push_back(column);
  }
  // Read only now, because the steps above may have changed the column's type.
  const FieldType t = col.type;
  switch (StorageOf(t)) {
    case CellClass::Text:
      if (cls == CellClass::Text || cls == CellClass::Blob) return AddText(bytes);
      if (cls == CellClass::Integer) return AddText(std::to_string(i));
      return AddText(convert::FloatText(r).toStdString());
    case CellClass::Blob:
      if (cls == CellClass::Text || cls == CellClass::Blob) return AddBlob(bytes);
      if (cls == CellClass::Integer) return AddBlob(std::to_string(i));
      return AddBlob(convert::FloatText(r).toStdString());
    case CellClass::Real:
      if (cls == CellClass::Real) return AddReal(r);
      if (cls == CellClass::Integer) return AddReal(static_cast<double>(i));
      {
        double v;
        if (convert::ParseFloat(Utf8(bytes), &v)) return AddReal(v);
      }
      return AddNull();
    default:
      break;
  }
  // Integer storage: the meaning depends on the type.
  switch (t) {
    case FieldType::Currency:
      // Money is stored in units, kScale of them to one, so a whole amount is scaled up here.
      if (cls == CellClass::Integer) return AddInteger(i * Money::kScale);
      if (cls == CellClass::Real) {
        // Read back, so rounded; an amount no money holds (stored wrapped long ago) reads as none.
        Money m;
        if (Money::FromDouble(r, &m, Money::Decimals::Round)) return AddInteger(m.Units());
        return AddNull();
      }
      {
        Money m;
        if (Money::Parse(Utf8(bytes), &m)) return AddInteger(m.Units());
      }
      return AddNull();
    case FieldType::Boolean:
      if (cls == CellClass::Integer) return AddInteger(i != 0);
      if (cls == CellClass::Real) return AddInteger(r != 0);
      {
        bool b;
        if (convert::ParseBoolean(Utf8(bytes), &b)) return AddInteger(b);
      }
      return AddNull();
    case FieldType::Date: case FieldType::DateTime: case FieldType::TimeStamp: {
      int64_t day;
      int ms;
      if (cls == CellClass::Text && ParseStoredDate(bytes, &day, &ms)) {
        // Fast path for the stored yyyy-mm-dd[ hh:mm:ss] form; no time zone work.
      } else {
        QDateTime dt;
        if (cls == CellClass::Real || cls == CellClass::Integer) {
          // A number in a date column is taken as a serial date; fractions of a day become the
          // time.
          dt = convert::SerialToDateTime(cls == CellClass::Real ? r : static_cast<double>(i));
        } else if (!convert::ParseDateTime(Utf8(bytes), &dt)) {
          return AddNull();
        }
        day = dt.date().toJulianDay();
        ms = dt.time().msecsSinceStartOfDay();
      }
      // A Date cell holds the day number alone and drops the time; the other two types hold
      // milliseconds, as DateTimeMs counts them.
      if (t == FieldType::Date) return AddInteger(day);
      return AddInteger(day * kMsPerDay + ms);
    }
    // Only text is accepted. A full date and time gives its time part, and a number gives null.
    case FieldType::Time: {
      QTime tm;
      if (cls == CellClass::Text && convert::ParseTime(Utf8(bytes), &tm))
        return AddInteger(tm.msecsSinceStartOfDay());
      QDateTime dt;
      if (cls == CellClass::Text && convert::ParseDateTime(Utf8(bytes), &dt))
        return AddInteger(dt.time().msecsSinceStartOfDay());
      return AddNull();
    }
    default:
      // Kept even when it lies outside the column's declared range, which only Coerce enforces;
      // Whole then returns it as 64 bits if an int cannot hold it.
      if (cls == CellClass::Integer) return AddInteger(i);
      if (cls == CellClass::Real) return AddInteger(static_cast<int64_t>(std::llround(r)));
      {
        const QString s = Utf8(bytes);
        qint64 v;
        // Text that is no integer gets a second try as a floating point number, rounded to the
        // nearest whole one with halves away from zero.
        if (convert::ParseInteger(s, &v)) return AddInteger(v);
        double d;
        if (convert::ParseFloat(s, &d)) return AddInteger(std::llround(d));
      }
      return AddNull();
  }
}

// Empties the list as it hands it over, so each widening is reported once.
std::vector<int> RowStore::TakeWidened() {
  std::vector<int> out;
  out.swap(widened_);
  return out;
}

// Packs a row again after the given columns turned from whole numbers to real ones. The row must
// date from before the change: on a second pass the bytes of a double would be read as an integer.
// The result has its own memory, even if the old row lay in a block.
RowData RowStore::Widened(const char* row, const std::vector<int>& columns) {
  BeginRow();
  for (int c = 0; c < ColumnCount(); ++c) {
    if (IsNull(row, c)) {
      AddNull();
    } else if (std::find(columns.begin(), columns.end(), c) != columns.end()) {
      AddReal(static_cast<double>(ReadWhole(Cell(row, c))));
    } else {
      // A cell is plain bytes whatever its storage, so AddText copies numbers and blobs unchanged
      // too.
      AddText(Cell(row, c));  // the cell's bytes as they are
    }
  }
  return EndRow();
}

// Ends the widening: from here on a real value arriving in a whole-number column is rounded.
// Widenings not yet taken are forgotten, so TakeWidened has to be called first.
void RowStore::SettleTypes() {
  for (StoredColumn& c : columns_) c.wholeSoFar = false;
  widened_.clear();
}

namespace {
size_t PackedWidth(int n, size_t data) {
  // The header grows with the width, so each width is tried with its own header. Three columns
  // with 250 data bytes need 6 + 250 = 256 at width 1, one too many, so width 2 is used and the
  // row takes 10 + 250 = 260.
  if (HeaderSize(n, 1) + data <= 0xFF) return 1;
  if (HeaderSize(n, 2) + data <= 0xFFFF) return 2;
  return 4;
}
}  // namespace

size_t RowStore::PackedSize() const {
  const int n = ColumnCount();
  return HeaderSize(n, PackedWidth(n, buf_.size())) + buf_.size();
}

// Writes PackedSize() bytes to p. Needs an end for every column, which EndRow and EndFetchedRow
// see to by adding nulls for the missing ones.
void RowStore::Pack(char* p) const {
  const int n = ColumnCount();
  const size_t w = PackedWidth(n, buf_.size());
  const size_t header = HeaderSize(n, w);
  p[0] = static_cast<char>(w);
  // The total includes the header, while the cell ends that follow count from the start of the
  // cell data.
  WriteWidth(p + 1, w, header + buf_.size());
  for (int c = 0; c < n; ++c) WriteWidth(p + 1 + w * (static_cast<size_t>(c) + 1), w, ends_[c]);
  std::memcpy(p + 1 + w * (static_cast<size_t>(n) + 1), nulls_.data(), nulls_.size());
  std::memcpy(p + header, buf_.data(), buf_.size());
}

char* RowStore::Allocate(size_t size) {
  // A row too large for a block gets one of its own; the current block goes on being filled.
  if (size > kBlockSize / 4) return blocks_.emplace_back(new char[size]).get();
  // Starting a new block wastes less than a quarter of the old one, since larger rows were dealt
  // with above. Space is never given back singly; Clear frees all blocks together.
  if (blockUsed_ + size > kBlockSize) {
    block_ = blocks_.emplace_back(new char[kBlockSize]).get();
    blockUsed_ = 0;
  }
  char* p = block_ + blockUsed_;
  blockUsed_ += size;
  return p;
}

void RowStore::Clear() {
  columns_.clear();
  blocks_.clear();
  block_ = nullptr;
  // Counted as full, so the next Allocate makes a new block instead of writing through the null
  // block_. Rows from EndFetchedRow point into the freed blocks and must be gone by now.
  blockUsed_ = kBlockSize;
}

// For rows that come and go singly, such as edited ones: the row has its own array, freed with its
// RowData, and does not depend on the blocks.
RowData RowStore::EndRow() {
  while (static_cast<int>(ends_.size()) < ColumnCount()) AddNull();
  RowData row(new char[PackedSize()], RowFree{true});
  Pack(row.get());
  return row;
}

// For rows of a result: the bytes lie in a shared block, so the RowData must not free them and
// they last only until Clear.
RowData RowStore::EndFetchedRow() {
  while (static_cast<int>(ends_.size()) < ColumnCount()) AddNull();
  RowData row(Allocate(PackedSize()), RowFree{false});
  Pack(row.get());
  return row;
}

// Expects values already in their column's type, as Coerce returns them, and checks nothing
// itself. A list shorter than the columns leaves the remaining ones null.
RowData RowStore::Encode(const std::vector<QVariant>& values) {
  BeginRow();
  for (int c = 0; c < ColumnCount(); ++c) {
    const QVariant& v = c < static_cast<int>(values.size()) ? values[c] : QVariant();
    if (!v.isValid() || v.isNull()) {
      AddNull();
      continue;
    }
    const FieldType t = columns_[c].type;
    switch (StorageOf(t)) {
      case CellClass::Text: AddText(v.toString().toStdString()); break;
      case CellClass::Blob: {
        const QByteArray b = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
        AddBlob(std::string_view(b.constData(), static_cast<size_t>(b.size())));
        break;
      }
      case CellClass::Real: AddReal(v.toDouble()); break;
      default:
        switch (t) {
          case FieldType::Currency: AddInteger(v.value<Money>().Units()); break;
          case FieldType::Boolean: AddInteger(v.toBool()); break;
          case FieldType::Date: AddInteger(v.toDate().toJulianDay()); break;
          case FieldType::DateTime: case FieldType::TimeStamp: AddInteger(DateTimeMs(v.toDateTime())); break;
          case FieldType::Time: AddInteger(v.toTime().msecsSinceStartOfDay()); break;
          default: AddInteger(v.toLongLong()); break;
        }
    }
  }
  return EndRow();
}

// A cell runs from the previous cell's end to its own; column 0 starts at 0. With ends 2, 2, 7 the
// cells hold 2, 0 and 5 bytes. A null cell looks the same as an empty text, so IsNull must be
// asked first. The view points into the row and lasts no longer than it.
std::string_view RowStore::Cell(const char* row, int column) const {
  const int n = ColumnCount();
  const size_t w = WidthOf(row);
  const char* ends = row + 1 + w;
  const size_t end = ReadWidth(ends + w * static_cast<size_t>(column), w);
  const size_t start = column > 0 ? ReadWidth(ends + w * static_cast<size_t>(column - 1), w) : 0;
  return std::string_view(row + HeaderSize(n, w) + start, end - start);
}

bool RowStore::IsNull(const char* row, int column) const {
  // A row without data reads as null in every column, so Decode and Compare can be given a null
  // pointer.
  if (!row) return true;
  const size_t w = WidthOf(row);
  const uint8_t bits = static_cast<uint8_t>(row[1 + w * (static_cast<size_t>(ColumnCount()) + 1) + column / 8]);
  return (bits >> (column % 8)) & 1;
}

QVariant RowStore::Decode(const char* row, int column) const {
  if (IsNull(row, column)) return QVariant();
  const std::string_view cell = Cell(row, column);
  const FieldType t = columns_[column].type;
  switch (StorageOf(t)) {
    case CellClass::Text: return Utf8(cell);
    case CellClass::Blob: return QByteArray(cell.data(), static_cast<qsizetype>(cell.size()));
    case CellClass::Real: {
      double v;
      // Cells are not aligned for a double, hence the copy.
      std::memcpy(&v, cell.data(), sizeof v);
      return v;
    }
    default: break;
  }
  const int64_t v = ReadWhole(cell);
  switch (t) {
    case FieldType::Currency: return QVariant::fromValue(Money::FromUnits(v));
    case FieldType::Boolean: return v != 0;
    case FieldType::Date: return QDate::fromJulianDay(v);
    case FieldType::DateTime: case FieldType::TimeStamp: return MsDateTime(v);
    case FieldType::Time: return QTime::fromMSecsSinceStartOfDay(static_cast<int>(v));
    default:
      return Whole(t, v);
  }
}

std::vector<QVariant> RowStore::DecodeAll(const char* row) const {
  std::vector<QVariant> out(static_cast<size_t>(ColumnCount()));
  for (int c = 0; c < ColumnCount(); ++c) out[c] = Decode(row, c);
  return out;
}

size_t RowStore::RowSize(const char* row) const { return ReadWidth(row + 1, WidthOf(row)); }

// Offsets inside a row are relative, so copying its bytes is enough. The copy owns its memory and
// outlives Clear, which a fetched row does not.
RowData RowStore::Copy(const char* row) const {
  if (!row) return nullptr;
  const size_t n = RowSize(row);
  RowData out(new char[n], RowFree{true});
  std::memcpy(out.get(), row, n);
  return out;
}

int RowStore::Compare(const char* a, const char* b, int column) const {
  const bool na = IsNull(a, column), nb = IsNull(b, column);
  // Two nulls are equal, and a null sorts before any value.
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  const std::string_view x = Cell(a, column), y = Cell(b, column);
  switch (StorageOf(columns_[column].type)) {
    case CellClass::Real: {
      double u, v;
      std::memcpy(&u, x.data(), 8);
      std::memcpy(&v, y.data(), 8);
      return u < v ? -1 : u > v ? 1 : 0;
    }
    case CellClass::Integer: {
      // Money, dates, times and booleans are ordered by their stored numbers, without building
      // variants.
      const int64_t u = ReadWhole(x), v = ReadWhole(y);
      return u < v ? -1 : u > v ? 1 : 0;
    }
    case CellClass::Text:
      return text::PinyinCompareUtf8(x, y);
    default: {
      const int r = x.compare(y);
      return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
  }
}

// Turns a value given by the caller into the column's own type, or throws InvalidValue with the
// value and what was expected. Null stays null. It is stricter than AddCell, which stores a
// fetched value it cannot read as null.
QVariant RowStore::Coerce(int column, const QVariant& value) const {
  if (!value.isValid() || value.isNull()) return QVariant();
  const FieldType t = columns_[column].type;
  const int id = value.typeId();
  if (id == QMetaType::QString && IsTextType(t)) return value;  // the common case, as it stands
  const bool isText = id == QMetaType::QString;
  const QString text = isText ? value.toString() : QString();
  // Always throws; the QVariant return type only lets callers write it as a return statement.
  auto fail = [&](const char* what) -> QVariant {
    throw InvalidValue(value.toString(), what);
  };
  if (IsTextType(t)) {
    if (id == QMetaType::QDate) return convert::DateText(value.toDate());
    if (id == QMetaType::QDateTime) return convert::DateTimeText(value.toDateTime());
    if (id == QMetaType::Bool) return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (id == QMetaType::Double) return convert::FloatText(value.toDouble());
    if (id == QMetaType::QByteArray) return QString::fromUtf8(value.toByteArray());
    if (id == qMetaTypeId<Money>()) return value.value<Money>().ToString();
    return value.toString();
  }
  if (IsBlobType(t)) {
    if (id == QMetaType::QByteArray) return value;
    return value.toString().toUtf8();
  }
  switch (t) {
    case FieldType::Float: case FieldType::BCD: case FieldType::FMTBcd: {
      if (isText) {
        double d;
        if (!convert::ParseFloat(text, &d)) return fail("floating point value");
        return d;
      }
      if (id == qMetaTypeId<Money>()) return value.value<Money>().ToDouble();
      bool ok = false;
      const double d = value.toDouble(&ok);
      // A NaN or an infinity that arrives as a number is refused, not only a value that does not
      // convert.
      if (!ok || !std::isfinite(d)) return fail("floating point value");
      return d;
    }
    case FieldType::Currency: {
      if (id == qMetaTypeId<Money>()) return value;
      // Every number stored as money passes the one checked conversion: what the column cannot
      // hold (past its range or its four places) is refused, never wrapped or rounded away.
      Money m;
      if (isText) {
        QString plain;
        if (!convert::WithoutGrouping(text, &plain) || !Money::Parse(plain, &m, Money::Decimals::Refuse))
          return fail("currency value");
        return QVariant::fromValue(m);
      }
      if (id == QMetaType::Double || id == QMetaType::Float) {
        if (!Money::FromDouble(value.toDouble(), &m)) return fail("currency value");
        return QVariant::fromValue(m);
      }
      bool ok = false;
      const qint64 n = value.toLongLong(&ok);
      if (!ok) return fail("currency value");
      return QVariant::fromValue(Money::FromInteger(n));
    }
    case FieldType::Boolean: {
      if (isText) {
        bool b;
        if (!convert::ParseBoolean(text, &b)) return fail("boolean value");
        return b;
      }
      return value.toBool();
    }
    case FieldType::Date: case FieldType::DateTime: case FieldType::TimeStamp: {
      // A valid date for a date column is kept as given: building a local time costs more.
      if (t == FieldType::Date && id == QMetaType::QDate && static_cast<const QDate*>(value.constData())->isValid())
        return value;
      QDateTime dt;
      // A plain date in a date-and-time column becomes midnight of that day.
      if (id == QMetaType::QDate) dt = QDateTime(value.toDate(), QTime(0, 0));
      else if (id == QMetaType::QDateTime) dt = value.toDateTime();
      else if (isText) {
        if (!convert::ParseDateTime(text, &dt)) return fail("date");
      } else if (id == QMetaType::Double) dt = convert::SerialToDateTime(value.toDouble());
      else return fail("date");
      if (!dt.isValid()) return fail("date");
      if (t == FieldType::Date) return dt.date();
      return dt;
    }
    case FieldType::Time: {
      if (id == QMetaType::QTime) return value;
      if (id == QMetaType::QDateTime) return value.toDateTime().time();
      QTime tm;
      if (isText && convert::ParseTime(text, &tm)) return tm;
      return fail("time");
    }
    default: {  // whole numbers, held to what the column's type holds
      qint64 n = 0;
      bool ok = false;
      if (isText) {
        ok = convert::ParseWhole(text, &n);
      } else if (id == QMetaType::Double || id == QMetaType::Float) {
        ok = WholeOfDouble(value.toDouble(), &n);
      } else if (id == qMetaTypeId<Money>()) {
        const Money m = value.value<Money>();
        // Money is accepted only when it has no part below one: the units must divide evenly by
        // kScale.
        ok = m.Units() % Money::kScale == 0;
        n = m.Units() / Money::kScale;
      } else {
        n = value.toLongLong(&ok);
      }
      // The conversion succeeding is not enough: 40000 fits a Word column but is refused for a
      // Smallint, which ends at 32767.
      if (!ok || !FitsWhole(t, n)) return fail("integer value");
      return Whole(t, n);
    }
  }
}

}  // namespace platform::db
