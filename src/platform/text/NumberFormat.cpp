/*
 * Turns numbers into text, by pattern or in a general form, and parses text back into numbers.
 * Doubles and decimal texts both become DecimalDigits, a digit string with a decimal exponent and
 * a sign, so rounding works on decimal digits. For a pattern, FormatDigits picks a section by the
 * value's sign, Scan measures its placeholders, the digits are rounded to that measure, and Apply
 * walks the section again to write them. Scan and Apply must therefore agree on how quotes, commas
 * and exponents are read.
 */
#include "platform/text/NumberFormat.h"

#include <QList>
#include <QStringView>

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/text/DecimalDigits.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/Strings.h"

namespace platform::text {
namespace {

// Beyond this many integer digits a pattern gives way to the general form.
constexpr int kMaxFixedDigits = 18;
// More digits would show a double's binary tail: 0.1 + 0.2 is 0.30000000000000004. General also
// uses this as the largest exponent it writes out in plain digits.
constexpr int kDoublePrecision = 15;

bool IsQuote(QChar c) { return c == u'\'' || c == u'"'; }

// Semicolons inside quotes do not split. The list holds at least one entry, so sections[0] is
// valid even for an empty format. The views point into format, which must outlive them.
QList<QStringView> SplitSections(QStringView format) {
  QList<QStringView> sections;
  qsizetype start = 0;
  QChar quote;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (IsQuote(c)) {
      quote = c;
    } else if (c == u';') {
      sections << format.mid(start, i - start);
      start = i + 1;
    }
  }
  sections << format.mid(start);
  return sections;
}

// An "E" without a sign behind it is ordinary text to be copied.
bool IsExponentAt(QStringView s, qsizetype i) {
  return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() &&
         (s[i + 1] == u'+' || s[i + 1] == u'-');
}

struct Section {
  QStringView text;
  int digitCount = 0;      // "0" and "#" placeholders
  int decimalIndex = 0;    // placeholders before the decimal point
  int mandatoryInt = 0;    // integer places that always show a digit
  int mandatoryFrac = 0;   // decimal places that always show a digit
  bool grouping = false;
  bool scientific = false;

  int Decimals() const { return digitCount - decimalIndex; }
};

// For "#,##0.00" the first zero is placeholder 3, the point comes after 4 and the last zero ends
// at 6, giving mandatoryInt 1, mandatoryFrac 2 and two decimals.
Section Scan(QStringView text) {
  Section s;
  s.text = text;
  int firstZero = -1;
  int lastZeroEnd = 0;
  int decimalIndex = -1;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (IsQuote(c)) {
      const qsizetype close = text.indexOf(c, i + 1);
      // An unclosed quote runs to the end of the section; Apply treats it the same way.
      i = close < 0 ? text.size() : close;
    } else if (c == u'#') {
      ++s.digitCount;
    } else if (c == u'0') {
      if (firstZero < 0) firstZero = s.digitCount;
      ++s.digitCount;
      lastZeroEnd = s.digitCount;
    } else if (c == u'.') {
      if (decimalIndex < 0) decimalIndex = s.digitCount;
    } else if (c == u',') {
      s.grouping = true;
    } else if (IsExponentAt(text, i)) {
      s.scientific = true;
      // Steps over the sign and the zeros after it, which set the exponent's width and must not
      // count as digit placeholders.
      i += 1;
      while (i + 1 < text.size() && text[i + 1] == u'0') ++i;
    }
  }
  s.decimalIndex = decimalIndex < 0 ? s.digitCount : decimalIndex;
  // Every integer placeholder from the first "0" on is mandatory, so "0##" shows at least three
  // digits.
  s.mandatoryInt = firstZero < 0 ? 0 : std::max(0, s.decimalIndex - firstZero);
  s.mandatoryFrac = std::max(0, lastZeroEnd - s.decimalIndex);
  return s;
}

// The digit of d at the given place (0 = units, -1 = tenths, ...).
char DigitAt(const DecimalDigits& d, int place) {
  // For 1234.5 the digits are "12345" and the exponent 4, so place 0 reads index 3, the "4".
  // Places outside the stored digits read as zero.
  const long long index = static_cast<long long>(d.exponent) - 1 - place;
  if (index < 0 || index >= static_cast<long long>(d.digits.size())) return '0';
  return d.digits[static_cast<size_t>(index)];
}

QString General(const DecimalDigits& d) {
  if (d.IsZero()) return QStringLiteral("0");
  QString out;
  if (d.negative) out += u'-';
  const QString digits = QString::fromLatin1(d.digits.data(), static_cast<qsizetype>(d.digits.size()));
  const int e = d.exponent;
  // Plain notation covers exponents from -4 to 15: 0.00001 is written out, while 0.000001 becomes
  // "1E-6". The printed exponent is e - 1 because one digit stands before the point.
  if (e > kDoublePrecision || e < -4) {
    out += digits[0];
    if (digits.size() > 1) out += Formats().DecimalSeparator + digits.mid(1);
    out += u'E' + QString::number(e - 1);
  } else if (e <= 0) {
    // 0.05 has the digit "5" and the exponent -1, so one zero goes between the separator and the
    // digit.
    out += u'0' + QString(Formats().DecimalSeparator) + QString(-e, u'0') + digits;
  } else if (digits.size() <= e) {
    out += digits + QString(e - digits.size(), u'0');
  } else {
    out += digits.left(e) + Formats().DecimalSeparator + digits.mid(e);
  }
  return out;
}

// Writes the section with the (already rounded, unsigned) value.
QString Apply(const Section& s, const DecimalDigits& d, bool minus) {
  const FormatSettings& fs = Formats();
  int exp10 = 0;  // scientific exponent
  QString intDigits;
  QString fracDigits;
  if (s.scientific) {
    // For "0.00E+00", 1234.5 arrives rounded to "123" with the exponent 4; one integer place
    // leaves 4 - 1 = 3, hence "1.23E+03". Zero keeps the exponent 0.
    if (!d.IsZero()) exp10 = d.exponent - s.decimalIndex;
    for (int k = 0; k < s.decimalIndex; ++k) {
      const size_t i = static_cast<size_t>(k);
      intDigits += QLatin1Char(i < d.digits.size() ? d.digits[i] : '0');
    }
    for (int k = 0; k < s.Decimals(); ++k) {
      const size_t i = static_cast<size_t>(s.decimalIndex + k);
      fracDigits += QLatin1Char(i < d.digits.size() ? d.digits[i] : '0');
    }
    qsizetype lead = 0;
    while (lead < intDigits.size() - s.mandatoryInt && intDigits[lead] == u'0') ++lead;
    intDigits.remove(0, lead);
  } else {
    for (int place = d.exponent - 1; place >= 0; --place) intDigits += QLatin1Char(DigitAt(d, place));
    // A value below one has no integer digits of its own: 0.5 gets its "0" here under "0.00", but
    // shows as ".50" under "#.00".
    if (intDigits.size() < s.mandatoryInt)
      intDigits.prepend(QString(s.mandatoryInt - intDigits.size(), u'0'));
    for (int k = 1; k <= s.Decimals(); ++k) fracDigits += QLatin1Char(DigitAt(d, -k));
  }
  // Trailing zeros go until the mandatory places are reached: under "0.0#" the digits "50" of 1.5
  // shrink to "5".
  qsizetype shownFrac = fracDigits.size();
  while (shownFrac > s.mandatoryFrac && fracDigits[shownFrac - 1] == u'0') --shownFrac;

  QString out;
  // Written ahead of the whole section, literals included, so a currency sign at its start follows
  // the minus.
  if (minus) out += u'-';
  const qsizetype intLen = intDigits.size();
  // place counts from the units and must be below intLen. In 1235 the "1" is place 3, so the
  // separator follows it.
  auto putIntPlace = [&](qsizetype place) {
    out += intDigits[intLen - 1 - place];
    if (s.grouping && place > 0 && place % 3 == 0) out += fs.ThousandSeparator;
  };
  int intSeen = 0;
  int fracSeen = 0;
  bool pointSeen = false;
  const QStringView t = s.text;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (IsQuote(c)) {
      const qsizetype close = t.indexOf(c, i + 1);
      const qsizetype end = close < 0 ? t.size() : close;
      out += t.mid(i + 1, end - i - 1);
      i = end;
    } else if (c == u'0' || c == u'#') {
      if (!pointSeen) {
        const qsizetype place = s.decimalIndex - 1 - intSeen;
        // The first integer placeholder also writes the digits that have no placeholder: 1234
        // under "0" comes out whole. Later ones write one digit each, or nothing when the number
        // is shorter than the pattern.
        if (intSeen == 0) {
          for (qsizetype p = intLen - 1; p >= place; --p) putIntPlace(p);
        } else if (place < intLen) {
          putIntPlace(place);
        }
        ++intSeen;
      } else {
        ++fracSeen;
        if (fracSeen <= shownFrac) out += fracDigits[fracSeen - 1];
      }
    } else if (c == u'.') {
      if (pointSeen) continue;
      pointSeen = true;
      // A pattern such as ".00" has no integer placeholder, so the integer digits are written at
      // the point instead; 12.5 gives "12.50".
      if (s.decimalIndex == 0)
        for (qsizetype p = intLen - 1; p >= 0; --p) putIntPlace(p);
      // With no decimals left the separator goes too, so 5 under "0.##" is "5".
      if (shownFrac > 0) out += fs.DecimalSeparator;
    } else if (c == u',') {
      continue;
    } else if (IsExponentAt(t, i)) {
      out += c;
      const bool plus = t[i + 1] == u'+';
      i += 1;
      int width = 0;
      while (i + 1 < t.size() && t[i + 1] == u'0') {
        ++i;
        ++width;
      }
      if (exp10 < 0) {
        out += u'-';
      } else if (plus) {
        out += u'+';
      }
      // The width only pads, it does not cut: the exponent 3 under "00" is "03", while 123 stays
      // "123".
      out += QString::number(std::abs(exp10)).rightJustified(std::min(width, 4), u'0');
    } else {
      out += c;
    }
  }
  return out;
}

QString FormatDigits(const QString& format, DecimalDigits value, bool fromDouble) {
  if (format.isEmpty()) return General(value);
  const QList<QStringView> sections = SplitSections(format);
  auto available = [&](int i) { return i < sections.size() && !sections[i].isEmpty(); };
  // An empty first section sends every value to the general form, even a negative one with a
  // section of its own.
  if (sections[0].isEmpty()) return General(value);

  int index = 0;
  bool minus = false;
  if (value.IsZero()) {
    // A missing or empty section falls back to the first one. A negative section has to write its
    // own sign: -5 under "0.00;(0.00)" is "(5.00)", while under "0.00" alone minus is set.
    index = available(2) ? 2 : 0;
  } else if (value.negative) {
    index = available(1) ? 1 : 0;
    minus = index == 0;
  }
  Section s = Scan(sections[index]);
  DecimalDigits rounded = value;
  // Rounding and writing work on the magnitude; from here on minus alone carries the sign.
  rounded.negative = false;
  if (s.scientific) {
    if (fromDouble) rounded.RoundToSignificant(std::min(std::max(s.digitCount, 1), kDoublePrecision));
    else rounded.RoundToSignificant(std::max(s.digitCount, 1));
  } else {
    if (rounded.exponent > kMaxFixedDigits) return General(value);
    rounded.RoundToDecimals(s.Decimals());
  }
  if (rounded.IsZero() && !value.IsZero()) {
    // A value that rounds to nothing shows as zero, never as "-0.00".
    minus = false;
    // -0.004 under "0.00" gets here. The section chosen for its sign no longer fits, so the zero
    // section, or else the first, is scanned in its place.
    s = Scan(sections[available(2) ? 2 : 0]);
  }
  return Apply(s, rounded, minus);
}

}  // namespace

QString FormatFloat(const QString& format, double value) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  DecimalDigits d = DecimalDigits::FromDouble(value);
  // Removes the binary error before the pattern rounds: 2.675 is stored slightly below that value,
  // yet becomes exactly 2.675 here and then 2.68 under "0.00".
  d.RoundToSignificant(kDoublePrecision);
  return FormatDigits(format, d, true);
}

QString FormatDecimal(const QString& format, const QString& decimalText, bool* ok) {
  const auto d = DecimalDigits::Parse(Trim(decimalText));
  if (ok) *ok = d.has_value();
  if (!d) return QString();
  // The digits come straight from the text, so passing false spares them the 15-digit limit meant
  // for doubles.
  return FormatDigits(format, *d, false);
}

QString FloatToStr(double value) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  DecimalDigits d = DecimalDigits::FromDouble(value);
  d.RoundToSignificant(kDoublePrecision);
  return General(d);
}

bool TryStrToFloat(const QString& text, double* value) {
  const QString t = Trim(text);
  // Validate the shape first: from_chars alone would also take "inf", "nan" and hex forms.
  if (!DecimalDigits::Parse(t)) return false;
  QByteArray ascii = t.toLatin1();
  // from_chars accepts a leading minus but no plus.
  if (ascii.startsWith('+')) ascii.remove(0, 1);
  double v = 0;
  const auto res = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), v);
  // Also refuses a number outside the range of double, and leaves *value untouched.
  if (res.ec != std::errc() || res.ptr != ascii.constData() + ascii.size()) return false;
  if (value) *value = v;
  return true;
}

double StrToFloatDef(const QString& text, double def) {
  double v = 0;
  return TryStrToFloat(text, &v) ? v : def;
}

// The sign comes before the base prefix, so "-$10" is -16. Trailing blanks are refused, unlike in
// TryStrToFloat.
bool TryStrToInt(const QString& text, int* value) {
  QStringView t(text);
  qsizetype i = 0;
  while (i < t.size() && t[i].unicode() <= ' ') ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
  int base = 10;
  if (i < t.size() && t[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  // Catches empty text, a bare sign and a prefix without digits.
  if (i >= t.size()) return false;
  long long v = 0;
  for (; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    v = v * base + digit;
    // Checked after each digit, so v stays small enough for the next multiplication not to
    // overflow, however long the text is.
    if (v > 0x100000000LL) return false;
  }
  if (negative) v = -v;
  // The range is tested with the sign applied, which lets -2147483648 through. "$FFFFFFFF" is
  // 4294967295 and is refused.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  if (value) *value = static_cast<int>(v);
  return true;
}

int StrToIntDef(const QString& text, int def) {
  int v = 0;
  return TryStrToInt(text, &v) ? v : def;
}

QString MoneyFormat() { return QStringLiteral("￥,0.00"); }

QString MoneyText(double value) { return FormatFloat(MoneyFormat(), value); }

}  // namespace platform::text
