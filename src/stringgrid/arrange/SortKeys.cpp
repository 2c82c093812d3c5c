// The keys a sort compares cells by, read once per cell, and the comparison of two cells by the
// style the sort settings and the format hook give their column.
#include "stringgrid/arrange/SortKeys.h"

#include <QCollator>
#include <algorithm>
#include <cstring>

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

// A separator at 1-based position 2 or 3, before the end, with a digit on each side.
bool SeparatorQualifies(const QString& t, QChar sep) {
  const int p = static_cast<int>(t.indexOf(sep));
  if (p != 1 && p != 2) return false;
  if (p + 1 >= t.size()) return false;
  return t[p - 1].isDigit() && t[p + 1].isDigit();
}

double NumberValue(QString t, const QString& prefix, const QString& suffix, bool financial, const TextLocale& loc,
                   bool& ok) {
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
  const QString t = text.trimmed();
  QDate d;
  if (t.isEmpty() || !order.Read(t.section(' ', 0, 0), d)) return 0;
  double v = d.toJulianDay();
  const QString time = t.section(' ', 1);
  // An empty time reads as no time: the parsers, dear to build, are left alone.
  if (time.isEmpty()) return v;
  const QTime tm = QTime::fromString(time, QStringLiteral("H:mm:ss")).isValid()
                       ? QTime::fromString(time, QStringLiteral("H:mm:ss"))
                       : QTime::fromString(time, QStringLiteral("H:mm"));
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

const QString& SortKeys::Text(Column& c, int row) {
  return c.text.Get(Slot(row), Count(first_, last_), [&] {
    return grid_.SortSettings.SortOnVirtualCells ? grid_.ReadCellText(c.col, row) : grid_.ReadRawCellText(c.col, row);
  });
}

TSortStyle SortKeys::AutoStyle(Column& c, int row) {
  return static_cast<TSortStyle>(c.autoStyle.Get(Slot(row), Count(first_, last_), [&]() -> signed char {
    const QString& s = Text(c, row);
    const TCellType t = grid_.GetCellType(c.col, row);
    if (t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRowCheckBox) return ssCheckBox;
    if (NumberForm(c, row)) return ssNumeric;
    TSortStyle style = grid_.SortSettings.IgnoreCase ? ssAlphaNoCase : ssAlphabetic;
    if (SeparatorQualifies(s, locale_.dateSeparator)) style = s.contains(timeSep_) ? ssDateTime : ssDate;
    else if (SeparatorQualifies(s, timeSep_)) style = ssTime;
    return static_cast<signed char>(style);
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

int SortKeys::Compare(int col, int row1, int row2, TSortDirection direction) {
  Column& c = ColumnOf(col);
  const TSortSettings& settings = grid_.SortSettings;
  TSortStyle style = c.style;
  // An automatic comparison takes its style from the first row's cell.
  if (style == ssAutomatic) style = AutoStyle(c, row1);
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

bool SortKeys::SortOnKeys(int col, TSortDirection direction, int sign, bool full,
                          const std::function<int(int, int)>& rest, std::vector<int>& order, int& compares) {
  Column& c = ColumnOf(col);
  const int first = first_, n = last_ - first_ + 1;
  TSortStyle style = c.style;
  // An automatic or alphanumeric column has one kind of key only when every row gives the same.
  if (style == ssAutomatic) {
    style = AutoStyle(c, first);
    for (int r = first + 1; r <= last_; ++r) {
      if (AutoStyle(c, r) != style) return false;
    }
  }
  if (style == ssAlphaNumeric || style == ssAlphaNumericNoCase) {
    const bool number = NumberForm(c, first);
    for (int r = first + 1; r <= last_; ++r) {
      if (NumberForm(c, r) != number) return false;
    }
    style = number ? ssNumeric : (style == ssAlphaNumeric ? ssAlphabetic : ssAlphaNoCase);
  }
  const TSortSettings& settings = grid_.SortSettings;
  std::vector<char> blank;
  if (settings.IgnoreBlanks) {
    blank.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) blank[static_cast<size_t>(i)] = Blank(c, first + i) ? 1 : 0;
  }
  order.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = first + i;
  // Each comparison as Compare makes it, on the keys of the two rows' slots.
  auto sortBy = [&](auto keyCompare) {
    MergeSortRows(order, [&](int ra, int rb) {
      ++compares;
      const size_t a = static_cast<size_t>(ra - first), b = static_cast<size_t>(rb - first);
      int r = 0;
      if (!blank.empty() && blank[a] != blank[b]) {
        r = blank[a] ? -1 : 1;
        if (settings.BlankPos == blLast) r = -r;
        if (direction != sdAscending) r = -r;
      } else {
        r = keyCompare(a, b);
      }
      if (r == 0 && full) r = rest(ra, rb);
      return r * sign;
    });
  };
  auto doubles = [&](auto value) {
    std::vector<double> keys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) keys[static_cast<size_t>(i)] = value(first + i);
    return keys;
  };
  switch (style) {
    case ssNumeric:
    case ssFinancial: {
      std::vector<double> value(static_cast<size_t>(n));
      std::vector<char> ok(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) {
        const std::optional<double> v = Number(c, first + i);
        value[static_cast<size_t>(i)] = v.value_or(0);
        ok[static_cast<size_t>(i)] = v.has_value();
      }
      sortBy([&](size_t a, size_t b) { return !ok[a] && !ok[b] ? 0 : Sign(value[a], value[b]); });
      return true;
    }
    case ssDate:
    case ssDateTime:
    case ssShortDateEU:
    case ssShortDateUS:
    case ssTime: {
      const std::vector<double> keys = doubles([&](int row) {
        return style == ssTime ? Time(c, row) : (style == ssDate || style == ssDateTime) ? Date(c, row) : ShortDate(c, row);
      });
      sortBy([&](size_t a, size_t b) { return Sign(keys[a], keys[b]); });
      return true;
    }
    case ssAlphabetic:
    case ssAlphaCase:
    case ssHTML: {
      std::vector<QByteArray> keys(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) keys[static_cast<size_t>(i)] = style == ssHTML ? HtmlBytes(c, first + i) : Bytes(c, first + i);
      sortBy([&](size_t a, size_t b) { return ByteCompare(keys[a], keys[b]); });
      return true;
    }
    case ssAlphaNoCase: {
      std::vector<QByteArray> upper(static_cast<size_t>(n)), plain(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) {
        upper[static_cast<size_t>(i)] = UpperBytes(c, first + i);
        plain[static_cast<size_t>(i)] = Bytes(c, first + i);
      }
      sortBy([&](size_t a, size_t b) {
        const int r = ByteCompare(upper[a], upper[b]);
        return r != 0 ? r : ByteCompare(plain[a], plain[b]);
      });
      return true;
    }
    case ssAnsiAlphaCase:
    case ssAnsiAlphaNoCase:
    case ssUnicode:
      for (int i = 0; i < n; ++i) PinyinCompare(c, first + i, first + i);  // each key made once
      sortBy([&](size_t a, size_t b) {
        const sort_keys::PinyinKey& x = *c.pinyin.keys[a];
        const sort_keys::PinyinKey& y = *c.pinyin.keys[b];
        const int r = x.key.compare(y.key);
        return r != 0 ? (r < 0 ? -1 : 1) : Sign(x.text.compare(y.text));
      });
      return true;
    default:
      return false;
  }
}

}  // namespace stringgrid
