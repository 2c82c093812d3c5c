// The keys a sort compares cells by, read once per cell, and the comparison of two cells by the
// style the sort settings and the format hook give their column.
#include "stringgrid/arrange/SortKeys.h"

#include <QCollator>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>

#include "platform/text/Collation.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/Gbk.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/arrange/ProFilter.h"
#include "stringgrid/html/PsgHTMLE.h"

namespace stringgrid {

namespace {

int Sign(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// The 8-bit comparison of the texts: their GBK bytes, so Chinese characters fall in pinyin order.
int ByteCompare(const QByteArray& x, const QByteArray& y) {
  const int r = std::memcmp(x.constData(), y.constData(), static_cast<size_t>(std::min(x.size(), y.size())));
  return r != 0 ? Sign(r) : Sign(static_cast<int>(x.size() - y.size()));
}

QString UpperAscii(QString s) {
  for (QChar& c : s) {
    if (c >= 'a' && c <= 'z') c = QChar(c.unicode() - 32);
  }
  return s;
}

bool IsNumberForm(const QString& t, const TextLocale& loc) {
  const int k = NumberTextKind(t.trimmed(), loc);
  return k == 0 || k == 1 || k == 5;
}

// A separator at 1-based position 2 or 3 (its first one), before the end, with a digit on each
// side. Looked for in those places only, not through the whole text.
bool SeparatorQualifies(const QString& t, QChar sep) {
  if (t.size() < 3 || t[0] == sep) return false;
  const int p = t[1] == sep ? 1 : (t[2] == sep ? 2 : -1);
  if (p < 0) return false;
  if (p + 1 >= t.size()) return false;
  return t[p - 1].isDigit() && t[p + 1].isDigit();
}

// A plain decimal (an optional minus, up to 15 digits, at most one point with digits on both
// sides) read without the library's number reading: up to 15 digits the whole digits are exact
// in a double, and one division by a power of ten rounds as the full reading does.
bool PlainDecimal(QStringView t, double& value) {
  static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool minus = !t.isEmpty() && t[0] == '-';
  std::int64_t mantissa = 0;
  int digits = 0, fraction = -1;  // fraction: digits after the point, -1 before one
  for (qsizetype i = minus ? 1 : 0; i < t.size(); ++i) {
    const char16_t u = t[i].unicode();
    if (u >= '0' && u <= '9') {
      if (++digits > 15) return false;
      mantissa = mantissa * 10 + (u - '0');
      if (fraction >= 0) ++fraction;
    } else if (u == '.' && fraction < 0 && digits > 0) {
      fraction = 0;
    } else {
      return false;
    }
  }
  if (digits == 0 || fraction == 0) return false;
  const double whole = static_cast<double>(mantissa);
  value = fraction > 0 ? whole / kTens[fraction] : whole;
  if (minus) value = -value;
  return true;
}

double NumberValue(const QString& text, const QString& prefix, const QString& suffix, bool financial,
                   const TextLocale& loc, bool& ok) {
  // Nothing to take away or put in place: a plain decimal reads as it stands.
  if (prefix.isEmpty() && suffix.isEmpty() && loc.decimal == '.' &&
      !(financial && (loc.thousand == '.' || loc.thousand == '-' || loc.thousand.isDigit()))) {
    double v = 0;
    if (PlainDecimal(text, v)) {
      ok = true;
      return v;
    }
  }
  QString t = text;
  if (!prefix.isEmpty()) {
    const qsizetype p = t.indexOf(prefix);
    if (p >= 0) t.remove(p, prefix.size());
  }
  if (!suffix.isEmpty()) {
    const qsizetype p = t.indexOf(suffix);
    if (p >= 0) t.remove(p, suffix.size());
  }
  if (financial) t.remove(loc.thousand);
  if (loc.decimal != '.') {
    const qsizetype p = t.indexOf(loc.decimal);
    if (p >= 0) t[p] = '.';
  }
  t = t.trimmed();
  if (t.isEmpty()) {
    ok = true;
    return 0;
  }
  return t.toDouble(&ok);
}

double DateValue(const QString& text, const TDateOrder& order) {
  const QStringView t = QStringView(text).trimmed();
  // The date is the part before the first space, the time all after it.
  const qsizetype space = t.indexOf(u' ');
  QDate d;
  if (t.isEmpty() || !order.Read(space < 0 ? t : t.first(space), d)) return 0;
  double v = d.toJulianDay();
  const QStringView time = space < 0 ? QStringView() : t.sliced(space + 1);
  // An empty time reads as no time: the parsers, dear to build, are left alone.
  if (time.isEmpty()) return v;
  const QString timeText = time.toString();
  const QTime tm = QTime::fromString(timeText, QStringLiteral("H:mm:ss")).isValid()
                       ? QTime::fromString(timeText, QStringLiteral("H:mm:ss"))
                       : QTime::fromString(timeText, QStringLiteral("H:mm"));
  if (tm.isValid()) v += tm.msecsSinceStartOfDay() / 86400000.0;
  return v;
}

double TimeValue(const QString& t) {
  for (const char* f : {"H:mm:ss", "H:mm", "HH:mm:ss", "HH:mm"}) {
    const QTime tm = QTime::fromString(t.trimmed(), QLatin1String(f));
    if (tm.isValid()) return tm.msecsSinceStartOfDay();
  }
  return 0;
}

double ShortDateValue(const QString& t, bool european) {
  try {
    const QDate d = european ? ParseDayMonthYear(t.trimmed()) : ParseMonthDayYear(t.trimmed());
    return d.isValid() ? d.toJulianDay() : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace

// The lanes of keys, kept by the class's columns.
namespace sort_keys {

// One kind of key for each row of the sort, made when a comparison first needs it.
template <class T>
struct Lane {
  std::vector<std::optional<T>> keys;
  template <class Make>
  const T& Get(size_t slot, size_t count, Make make) {
    if (keys.empty()) keys.resize(count);
    std::optional<T>& k = keys[slot];
    if (!k) k.emplace(make());
    return *k;
  }
};

struct NumberKey {
  double value = 0;
  bool ok = false;
};

// A collation key and the text it ties on: texts the collation holds equal fall back to code points.
struct PinyinKey {
  QCollatorSortKey key;
  QString text;
};

}  // namespace sort_keys

struct SortKeys::Column {
  int col = 0;
  TSortStyle style = ssAlphabetic;  // as the settings and the format hook give it
  QString prefix, suffix;
  sort_keys::Lane<QString> text;
  sort_keys::Lane<signed char> autoStyle, numberForm, blank;
  sort_keys::Lane<QByteArray> bytes, upperBytes, htmlBytes;
  sort_keys::Lane<sort_keys::NumberKey> number;
  sort_keys::Lane<double> date, shortDate, time;
  sort_keys::Lane<sort_keys::PinyinKey> pinyin;
};

SortKeys::SortKeys(TProStringGrid& grid, int first, int last)
    : grid_(grid), first_(first), last_(std::max(first, last)), locale_(TextLocale::Current()), dates_(locale_) {
  const QChar sep = platform::text::Formats().TimeSeparator;
  timeSep_ = sep.isNull() ? QChar(':') : sep;
}

SortKeys::~SortKeys() = default;

size_t SortKeys::Slot(int row) const {
  if (row >= first_ && row <= last_) return static_cast<size_t>(row - first_);
  return static_cast<size_t>(last_ - first_ + 1);  // the one row outside them
}

SortKeys::Column& SortKeys::ColumnOf(int col) {
  if (col >= static_cast<int>(columns_.size())) columns_.resize(static_cast<size_t>(col) + 1);
  std::unique_ptr<Column>& c = columns_[static_cast<size_t>(col)];
  if (!c) {
    c = std::make_unique<Column>();
    c->col = col;
    const TSortSettings& s = grid_.SortSettings;
    c->style = s.AutoFormat ? ssAutomatic : (s.IgnoreCase ? ssAlphaNoCase : ssAlphabetic);
    grid_.GetSortFormat(col, c->style, c->prefix, c->suffix);
  }
  return *c;
}

namespace {
size_t Count(int first, int last) { return static_cast<size_t>(last - first + 2); }
}  // namespace

QString SortKeys::ReadText(const Column& c, int row) const {
  return grid_.SortSettings.SortOnVirtualCells ? grid_.ReadCellText(c.col, row) : grid_.ReadRawCellText(c.col, row);
}

// The style an automatic comparison takes from a cell: a check box, a number, a date or time, a text.
TSortStyle SortKeys::AutoStyleOf(const Column& c, int row, const QString& text, bool bare) const {
  // A cell without properties has no graphic; column 0 may show each row's pick as a check box.
  const TCellType t = bare && c.col > 0 ? ctEmpty : grid_.GetCellType(c.col, row);
  if (t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRowCheckBox) return ssCheckBox;
  if (IsNumberForm(text, locale_)) return ssNumeric;
  TSortStyle style = grid_.SortSettings.IgnoreCase ? ssAlphaNoCase : ssAlphabetic;
  if (SeparatorQualifies(text, locale_.dateSeparator)) style = text.contains(timeSep_) ? ssDateTime : ssDate;
  else if (SeparatorQualifies(text, timeSep_)) style = ssTime;
  return style;
}

const QString& SortKeys::Text(Column& c, int row) {
  return c.text.Get(Slot(row), Count(first_, last_), [&] { return ReadText(c, row); });
}

TSortStyle SortKeys::AutoStyle(Column& c, int row) {
  return static_cast<TSortStyle>(c.autoStyle.Get(Slot(row), Count(first_, last_), [&]() -> signed char {
    return static_cast<signed char>(AutoStyleOf(c, row, Text(c, row), false));
  }));
}

bool SortKeys::NumberForm(Column& c, int row) {
  return c.numberForm.Get(Slot(row), Count(first_, last_), [&]() -> signed char {
    return IsNumberForm(Text(c, row), locale_) ? 1 : 0;
  });
}

bool SortKeys::Blank(Column& c, int row) {
  return c.blank.Get(Slot(row), Count(first_, last_), [&]() -> signed char { return Text(c, row).trimmed().isEmpty() ? 1 : 0; });
}

const QByteArray& SortKeys::Bytes(Column& c, int row) {
  return c.bytes.Get(Slot(row), Count(first_, last_), [&] { return platform::text::ToGbk(Text(c, row)); });
}

const QByteArray& SortKeys::UpperBytes(Column& c, int row) {
  return c.upperBytes.Get(Slot(row), Count(first_, last_), [&] { return platform::text::ToGbk(UpperAscii(Text(c, row))); });
}

const QByteArray& SortKeys::HtmlBytes(Column& c, int row) {
  return c.htmlBytes.Get(Slot(row), Count(first_, last_), [&] { return platform::text::ToGbk(HtmlToPlainText(Text(c, row))); });
}

std::optional<double> SortKeys::Number(Column& c, int row) {
  const sort_keys::NumberKey& k = c.number.Get(Slot(row), Count(first_, last_), [&] {
    sort_keys::NumberKey n;
    n.value = NumberValue(Text(c, row), c.prefix, c.suffix, c.style == ssFinancial, locale_, n.ok);
    return n;
  });
  return k.ok ? std::optional<double>(k.value) : std::nullopt;
}

double SortKeys::Date(Column& c, int row) {
  return c.date.Get(Slot(row), Count(first_, last_), [&] { return DateValue(Text(c, row), dates_); });
}

double SortKeys::ShortDate(Column& c, int row) {
  return c.shortDate.Get(Slot(row), Count(first_, last_),
                         [&] { return ShortDateValue(Text(c, row), c.style == ssShortDateEU); });
}

double SortKeys::Time(Column& c, int row) {
  return c.time.Get(Slot(row), Count(first_, last_), [&] { return TimeValue(Text(c, row)); });
}

// Pinyin order as PinyinCompare gives it, the upper-cased texts for the styles that ignore case.
int SortKeys::PinyinCompare(Column& c, int row1, int row2) {
  auto key = [&](int row) -> const sort_keys::PinyinKey& {
    return c.pinyin.Get(Slot(row), Count(first_, last_), [&] {
      const QString t = c.style == ssAnsiAlphaCase ? Text(c, row) : Text(c, row).toUpper();
      return sort_keys::PinyinKey{platform::text::PinyinSortKey(t), t};
    });
  };
  const sort_keys::PinyinKey& a = key(row1);
  const sort_keys::PinyinKey& b = key(row2);
  const int r = a.key.compare(b.key);
  if (r != 0) return r < 0 ? -1 : 1;
  return Sign(a.text.compare(b.text));
}

namespace {

// Where the kind of an automatic comparison's cell stands: empty cells first (as the texts'
// bytes put them), then check boxes, numbers, dates, times and texts. Two cells of different kinds
// compare by it, so that the comparison is an order over a column that mixes them (a number is
// not read as a text against one side and a text as the number 0 against the other).
int AutoKindRank(TSortStyle style, bool empty) {
  switch (style) {
    case ssCheckBox: return 1;
    case ssNumeric: return 2;
    case ssDate:
    case ssDateTime: return 3;  // one scale of days
    case ssTime: return 4;
    default: return empty ? 0 : 5;
  }
}

}  // namespace

int SortKeys::Compare(int col, int row1, int row2, TSortDirection direction) {
  Column& c = ColumnOf(col);
  const TSortSettings& settings = grid_.SortSettings;
  TSortStyle style = c.style;
  // An automatic comparison takes its style from each cell: cells of one kind compare by it, of
  // two kinds by the kinds.
  int kinds = 0;
  if (style == ssAutomatic) {
    style = AutoStyle(c, row1);
    kinds = Sign(AutoKindRank(style, Text(c, row1).isEmpty()) - AutoKindRank(AutoStyle(c, row2), Text(c, row2).isEmpty()));
  }
  if (style == ssAlphaNumeric || style == ssAlphaNumericNoCase) {
    if (NumberForm(c, row1) && NumberForm(c, row2)) style = ssNumeric;
    else style = style == ssAlphaNumeric ? ssAlphabetic : ssAlphaNoCase;
  }
  if (settings.IgnoreBlanks) {
    const bool b1 = Blank(c, row1), b2 = Blank(c, row2);
    if (b1 != b2) {
      int r = b1 ? -1 : 1;
      switch (settings.BlankPos) {
        case blFirst: break;
        case blLast: r = -r; break;
      }
      return direction == sdAscending ? r : -r;
    }
  }
  if (kinds != 0) return kinds;
  switch (style) {
    case ssAlphabetic:
    case ssAlphaCase:
    case ssAutomatic:
      return ByteCompare(Bytes(c, row1), Bytes(c, row2));
    case ssAlphaNoCase: {
      const int r = ByteCompare(UpperBytes(c, row1), UpperBytes(c, row2));
      return r != 0 ? r : ByteCompare(Bytes(c, row1), Bytes(c, row2));
    }
    case ssNumeric:
    case ssFinancial: {
      const std::optional<double> a = Number(c, row1);
      const std::optional<double> b = Number(c, row2);
      if (!a && !b) return 0;
      return Sign(a.value_or(0), b.value_or(0));
    }
    case ssDate:
    case ssDateTime:
      return Sign(Date(c, row1), Date(c, row2));
    case ssShortDateEU:
    case ssShortDateUS:
      return Sign(ShortDate(c, row1), ShortDate(c, row2));
    case ssTime:
      return Sign(Time(c, row1), Time(c, row2));
    case ssCustom: {
      int res = 0;
      if (grid_.OnCustomCompare) grid_.OnCustomCompare(&grid_, Text(c, row1), Text(c, row2), res);
      return res;
    }
    case ssAnsiAlphaCase:
    case ssAnsiAlphaNoCase:
    case ssUnicode:
      return PinyinCompare(c, row1, row2);
    case ssRaw: {
      int res = 0;
      if (grid_.OnRawCompare) grid_.OnRawCompare(&grid_, col, row1, row2, res);
      return res;
    }
    case ssHTML:
      return ByteCompare(HtmlBytes(c, row1), HtmlBytes(c, row2));
    case ssImages: {
      const TCellGraphic* g1 = grid_.GetCellGraphic(col, row1);
      const TCellGraphic* g2 = grid_.GetCellGraphic(col, row2);
      const int i1 = g1 ? g1->CellIndex : -1, i2 = g2 ? g2->CellIndex : -1;
      return i1 > i2 ? 1 : (i1 == i2 ? 0 : -1);
    }
    case ssCheckBox: {
      bool c1 = false, c2 = false;
      grid_.GetCheckBoxState(col, row1, c1);
      grid_.GetCheckBoxState(col, row2, c2);
      return c1 == c2 ? 0 : (c1 ? 1 : -1);
    }
    case ssAlphaNumeric:
    case ssAlphaNumericNoCase:
      break;
  }
  return 0;
}

// ---- flat sorts ----

namespace {

enum class KeyKind { None, Number, Bytes, NoCase, Pinyin };

// The kind of key a resolved style compares by; None where it needs the two cells each time.
KeyKind KindOf(TSortStyle style) {
  switch (style) {
    case ssNumeric:
    case ssFinancial:
    case ssDate:
    case ssDateTime:
    case ssShortDateEU:
    case ssShortDateUS:
    case ssTime:
      return KeyKind::Number;
    case ssAlphabetic:
    case ssAlphaCase:
    case ssHTML:
      return KeyKind::Bytes;
    case ssAlphaNoCase:
      return KeyKind::NoCase;
    case ssAnsiAlphaCase:
    case ssAnsiAlphaNoCase:
    case ssUnicode:
      return KeyKind::Pinyin;
    default:
      return KeyKind::None;
  }
}

// Rows of the order that are equal on every column sorted so far: order[begin] to order[end - 1].
struct TiedRows {
  int begin, end;
};

// The items a run is sorted as, each key beside its row's slot, so comparisons read no other memory
// (a text's first sixteen bytes stand in front of it, most texts differing within them).
struct NumberItem {
  double key;
  int slot;
  char blank;
};

struct BytesItem {
  quint64 head[2];
  const QByteArray* key;
  const QByteArray* plain;  // ssAlphaNoCase: the bytes as they are, compared when the upper-cased tie
  int size, slot;
  char blank;
};

struct PinyinItem {
  QCollatorSortKey key;  // shared with the row's key, one reference less to follow
  const QString* text;
  int slot;
  char blank;
};

// The first sixteen bytes as two big-endian numbers, zeros after the end: they order as the
// bytes do, and a shorter text whose bytes begin a longer one comes first, as ByteCompare has it.
void KeyHead(const QByteArray& b, quint64 (&head)[2]) {
  const int n = static_cast<int>(std::min<qsizetype>(b.size(), 16));
  for (int w = 0; w < 2; ++w) {
    quint64 p = 0;
    for (int i = w * 8; i < w * 8 + 8; ++i) p = (p << 8) | (i < n ? static_cast<unsigned char>(b[i]) : 0u);
    head[w] = p;
  }
}

int CompareItems(const NumberItem& a, const NumberItem& b) { return Sign(a.key, b.key); }

int CompareItems(const BytesItem& a, const BytesItem& b) {
  int r = 0;
  if (a.head[0] != b.head[0]) r = a.head[0] < b.head[0] ? -1 : 1;
  else if (a.head[1] != b.head[1]) r = a.head[1] < b.head[1] ? -1 : 1;
  else r = a.size <= 16 && b.size <= 16 ? Sign(a.size - b.size) : ByteCompare(*a.key, *b.key);
  return r != 0 || !a.plain ? r : ByteCompare(*a.plain, *b.plain);
}

int ComparePinyin(const sort_keys::PinyinKey& x, const sort_keys::PinyinKey& y) {
  const int r = x.key.compare(y.key);
  return r != 0 ? (r < 0 ? -1 : 1) : Sign(x.text.compare(y.text));
}

int CompareItems(const PinyinItem& a, const PinyinItem& b) {
  const int r = a.key.compare(b.key);
  return r != 0 ? (r < 0 ? -1 : 1) : Sign(a.text->compare(*b.text));
}

// Sorts the rows of `run` on their items, rows with equal items keeping their order (as the merge
// sort keeps them), and adds the runs of rows still equal to `ties`. `blankOrder` is where a
// blank goes against a filled cell (-1 first); `sign` turns the order for a descending sort.
template <class Item, class Make>
void SortRun(std::vector<int>& order, int first, const TiedRows& run, Make make, int blankOrder, int sign,
             std::vector<Item>& items, std::vector<TiedRows>& ties, int& compares) {
  items.clear();
  for (int i = run.begin; i < run.end; ++i) items.push_back(make(static_cast<size_t>(order[static_cast<size_t>(i)] - first)));
  const auto compare = [&](const Item& a, const Item& b) {
    if (a.blank != b.blank) return a.blank ? blankOrder : -blankOrder;
    return CompareItems(a, b);
  };
  const auto less = [&](const Item& a, const Item& b) {
    ++compares;
    return compare(a, b) * sign < 0;
  };
  if (std::is_sorted(items.begin(), items.end(), less)) {
    // Rows already in order (grouping sorts rows that often are) stay as they are.
  } else if (items.size() <= 16) {
    for (size_t i = 1; i < items.size(); ++i) {
      Item x = std::move(items[i]);
      size_t j = i;
      for (; j > 0 && less(x, items[j - 1]); --j) items[j] = std::move(items[j - 1]);
      items[j] = std::move(x);
    }
  } else {
    std::stable_sort(items.begin(), items.end(), less);
  }
  for (size_t i = 0; i < items.size(); ++i) order[static_cast<size_t>(run.begin) + i] = first + items[i].slot;
  for (size_t i = 0; i < items.size();) {
    size_t j = i + 1;
    while (j < items.size() && compare(items[i], items[j]) == 0) ++j;
    if (j - i > 1) ties.push_back({run.begin + static_cast<int>(i), run.begin + static_cast<int>(j)});
    i = j;
  }
}

}  // namespace

// One column's keys for the rows a flat sort reads, by slot.
struct SortRowKeys {
  std::vector<signed char> style;  // the style each row's comparison resolves to; -1 for a row not read
  std::vector<char> blank;         // with IgnoreBlanks
  std::vector<double> number;      // numbers, dates and times
  std::vector<QByteArray> bytes;   // GBK bytes; upper-cased for ssAlphaNoCase
  std::vector<QByteArray> plain;   // ssAlphaNoCase: the bytes as they are
  std::vector<std::optional<sort_keys::PinyinKey>> pinyin;
  bool unordered = false;  // a number that is not a number: keys that do not order

  TSortStyle StyleAt(size_t slot) const { return static_cast<TSortStyle>(style[slot]); }
  // -1, 0 or 1 for two rows' keys of the style they share, as Compare gives it.
  int Compare(TSortStyle s, size_t a, size_t b) const {
    switch (KindOf(s)) {
      case KeyKind::Number: return Sign(number[a], number[b]);
      case KeyKind::Bytes: return ByteCompare(bytes[a], bytes[b]);
      case KeyKind::NoCase: {
        const int r = ByteCompare(bytes[a], bytes[b]);
        return r != 0 ? r : ByteCompare(plain[a], plain[b]);
      }
      case KeyKind::Pinyin: return ComparePinyin(*pinyin[a], *pinyin[b]);
      case KeyKind::None: break;
    }
    return 0;
  }
};

void SortKeys::ReadRowKeys(Column& c, const std::vector<char>& wanted, RowKeys& keys) {
  const size_t n = static_cast<size_t>(last_ - first_ + 1);
  keys.style.assign(n, -1);
  if (grid_.SortSettings.IgnoreBlanks) keys.blank.assign(n, 0);
  // The rows are read where their cells lie in memory, not in row order: each key goes to its
  // row's slot, whatever the order it is read in.
  std::vector<int> reading;
  reading.reserve(n);
  for (size_t slot = 0; slot < n; ++slot) {
    if (wanted.empty() || wanted[slot]) reading.push_back(first_ + static_cast<int>(slot));
  }
  const bool shown = grid_.SortSettings.SortOnVirtualCells;
  grid_.ReadColumnInMemoryOrder(c.col, reading, shown, [&](int row, const QString& text, bool bare) {
    ReadKey(c, row, text, bare, keys, static_cast<size_t>(row - first_));
  });
}

std::vector<std::shared_ptr<SortKeys::RowKeys>> SortKeys::ReadRangeKeys(int col, const std::vector<std::pair<int, int>>& ranges) {
  Column& c = ColumnOf(col);
  std::vector<std::shared_ptr<RowKeys>> out;
  if (c.style != ssAutomatic && c.style != ssAlphaNumeric && c.style != ssAlphaNumericNoCase &&
      KindOf(c.style) == KeyKind::None)
    return out;
  std::vector<int> reading;
  for (const auto& [a, b] : ranges) {
    auto keys = std::make_shared<RowKeys>();
    keys->style.assign(static_cast<size_t>(b - a + 1), -1);
    if (grid_.SortSettings.IgnoreBlanks) keys->blank.assign(keys->style.size(), 0);
    out.push_back(std::move(keys));
    for (int r = a; r <= b; ++r) reading.push_back(r);
  }
  const bool shown = grid_.SortSettings.SortOnVirtualCells;
  grid_.ReadColumnInMemoryOrder(c.col, reading, shown, [&](int row, const QString& text, bool bare) {
    // The range that holds the row: the last one starting at or before it.
    const auto it = std::upper_bound(ranges.begin(), ranges.end(), row, [](int r, const auto& range) { return r < range.first; });
    const size_t i = static_cast<size_t>(it - ranges.begin()) - 1;
    ReadKey(c, row, text, bare, *out[i], static_cast<size_t>(row - ranges[i].first));
  });
  return out;
}

void SortKeys::UseKeys(int col, std::shared_ptr<RowKeys> keys) {
  givenCol_ = col;
  given_ = std::move(keys);
}

void SortKeys::ReadKey(const Column& c, int row, const QString& text, bool bare, RowKeys& keys, size_t slot) {
  const size_t n = keys.style.size();
  auto room = [n](auto& lane) {
    if (lane.empty()) lane.resize(n);
  };
  TSortStyle style = c.style;
  if (style == ssAutomatic) style = AutoStyleOf(c, row, text, bare);
  if (style == ssAlphaNumeric || style == ssAlphaNumericNoCase)
    style = IsNumberForm(text, locale_) ? ssNumeric : (style == ssAlphaNumeric ? ssAlphabetic : ssAlphaNoCase);
  keys.style[slot] = static_cast<signed char>(style);
  if (!keys.blank.empty()) keys.blank[slot] = QStringView(text).trimmed().isEmpty() ? 1 : 0;
  switch (KindOf(style)) {
    case KeyKind::Number: {
      room(keys.number);
      double v = 0;
      if (style == ssNumeric || style == ssFinancial) {
        bool ok = false;
        v = NumberValue(text, c.prefix, c.suffix, c.style == ssFinancial, locale_, ok);
        if (!ok) v = 0;
      } else if (style == ssDate || style == ssDateTime) {
        v = DateValue(text, dates_);
      } else if (style == ssTime) {
        v = TimeValue(text);
      } else {
        v = ShortDateValue(text, c.style == ssShortDateEU);
      }
      keys.unordered = keys.unordered || std::isnan(v);
      keys.number[slot] = v;
      break;
    }
    case KeyKind::Bytes:
      room(keys.bytes);
      keys.bytes[slot] = platform::text::ToGbk(style == ssHTML ? HtmlToPlainText(text) : text);
      break;
    case KeyKind::NoCase:
      room(keys.bytes);
      room(keys.plain);
      keys.bytes[slot] = platform::text::ToGbk(UpperAscii(text));
      keys.plain[slot] = platform::text::ToGbk(text);
      break;
    case KeyKind::Pinyin: {
      room(keys.pinyin);
      const QString t = c.style == ssAnsiAlphaCase ? text : text.toUpper();
      keys.pinyin[slot].emplace(sort_keys::PinyinKey{platform::text::PinyinSortKey(t), t});
      break;
    }
    case KeyKind::None:
      break;
  }
}

bool SortKeys::SortOnKeys(int col, TSortDirection direction, int sign, bool full,
                          const std::function<int(int, int)>& rest, std::vector<int>& order, int& compares) {
  Column& c = ColumnOf(col);
  const int first = first_, n = last_ - first_ + 1;
  // A column compared by a hook, a picture or a check box has no key of its own.
  if (c.style != ssAutomatic && c.style != ssAlphaNumeric && c.style != ssAlphaNumericNoCase &&
      KindOf(c.style) == KeyKind::None)
    return false;
  RowKeys keys;
  if (given_ && givenCol_ == col && given_->style.size() == static_cast<size_t>(n)) keys = std::move(*given_);
  else ReadRowKeys(c, {}, keys);
  given_.reset();
  // An automatic or alphanumeric column has one kind of key only when every row gives the same.
  const TSortStyle style = keys.StyleAt(0);
  if (KindOf(style) == KeyKind::None) return false;
  for (size_t slot = 1; slot < static_cast<size_t>(n); ++slot) {
    if (keys.StyleAt(slot) != style) return false;
  }
  const TSortSettings& settings = grid_.SortSettings;
  int blankOrder = settings.BlankPos == blLast ? 1 : -1;
  if (direction != sdAscending) blankOrder = -blankOrder;
  order.resize(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), first);

  // The merge sort on this column's keys, ties to `rest`: for keys that do not order, and for later
  // columns whose tied rows do not share one kind of key, where its result hangs on its own path.
  auto mergeSort = [&] {
    std::iota(order.begin(), order.end(), first);
    MergeSortRows(order, [&](int ra, int rb) {
      ++compares;
      const size_t a = static_cast<size_t>(ra - first), b = static_cast<size_t>(rb - first);
      int r = 0;
      if (!keys.blank.empty() && keys.blank[a] != keys.blank[b]) r = keys.blank[a] ? blankOrder : -blankOrder;
      else r = keys.Compare(style, a, b);
      if (r == 0 && full) r = rest(ra, rb);
      return r * sign;
    });
    return true;
  };
  if (keys.unordered) return mergeSort();

  std::vector<NumberItem> numberItems;
  std::vector<BytesItem> bytesItems;
  std::vector<PinyinItem> pinyinItems;
  // Sorts one run on the keys of `k`, which its rows share the style of.
  auto sortRun = [&](const RowKeys& k, const TiedRows& run, std::vector<TiedRows>& ties) {
    const TSortStyle s = k.StyleAt(static_cast<size_t>(order[static_cast<size_t>(run.begin)] - first));
    auto blank = [&](size_t slot) -> char { return k.blank.empty() ? 0 : k.blank[slot]; };
    switch (KindOf(s)) {
      case KeyKind::Number:
        SortRun(order, first, run, [&](size_t slot) { return NumberItem{k.number[slot], static_cast<int>(slot), blank(slot)}; },
                blankOrder, sign, numberItems, ties, compares);
        break;
      case KeyKind::Bytes:
      case KeyKind::NoCase: {
        const bool noCase = KindOf(s) == KeyKind::NoCase;
        SortRun(order, first, run,
                [&](size_t slot) {
                  const QByteArray& key = k.bytes[slot];
                  BytesItem item{{0, 0}, &key, noCase ? &k.plain[slot] : nullptr, static_cast<int>(key.size()),
                                 static_cast<int>(slot), blank(slot)};
                  KeyHead(key, item.head);
                  return item;
                },
                blankOrder, sign, bytesItems, ties, compares);
        break;
      }
      case KeyKind::Pinyin:
        SortRun(order, first, run,
                [&](size_t slot) {
                  const sort_keys::PinyinKey& key = *k.pinyin[slot];
                  return PinyinItem{key.key, &key.text, static_cast<int>(slot), blank(slot)};
                },
                blankOrder, sign, pinyinItems, ties, compares);
        break;
      case KeyKind::None:
        break;
    }
  };
  std::vector<TiedRows> runs, ties;
  sortRun(keys, TiedRows{0, n}, ties);
  // Rows equal so far are sorted on the next column's keys, read for those rows only, as the
  // comparison of full sort goes on to the later columns up to one that is not sorted on.
  for (int next = col + 1; full && !ties.empty() && next < grid_.ColCount(); ++next) {
    if (grid_.UnsortableColumns.Has(next)) break;
    std::vector<char> wanted(static_cast<size_t>(n), 0);
    for (const TiedRows& run : ties) {
      for (int i = run.begin; i < run.end; ++i) wanted[static_cast<size_t>(order[static_cast<size_t>(i)] - first)] = 1;
    }
    RowKeys later;
    ReadRowKeys(ColumnOf(next), wanted, later);
    if (later.unordered) return mergeSort();
    for (const TiedRows& run : ties) {
      const TSortStyle s = later.StyleAt(static_cast<size_t>(order[static_cast<size_t>(run.begin)] - first));
      if (KindOf(s) == KeyKind::None) return mergeSort();
      for (int i = run.begin + 1; i < run.end; ++i) {
        if (later.StyleAt(static_cast<size_t>(order[static_cast<size_t>(i)] - first)) != s) return mergeSort();
      }
    }
    runs.swap(ties);
    ties.clear();
    for (const TiedRows& run : runs) sortRun(later, run, ties);
  }
  return true;
}

}  // namespace stringgrid
