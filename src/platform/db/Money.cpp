/*
 * Converts between doubles, decimal text and a whole count of ten-thousandths, and multiplies such
 * counts. Amounts from doubles and products with a fractional factor pass through WholeUnits,
 * which checks range and rounds. Parse works on the digits themselves, so text never takes a
 * detour through a double. The bool forms report failure and leave the output untouched, while the
 * value-returning ones throw.
 */
#include "platform/db/Money.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/db/Types.h"

namespace platform::db {

namespace {

// A count of ten-thousandths as a double, whole: false when it is no number or past int64.
bool WholeUnits(double units, Money::Decimals decimals, int64_t* out) {
  // 2^63 is exact as a double; the range's ends are open so that llround cannot wrap.
  constexpr double kLimit = 9223372036854775808.0;
  if (!std::isfinite(units) || units >= kLimit || units <= -kLimit) return false;
  const double whole = std::round(units);
  // A decimal as a double is off by a few units in its last place: 0.3 * 10000 is 3000.0000000000005.
  constexpr double kSlack = 16 * std::numeric_limits<double>::epsilon();
  // The slack grows with the amount, as a double's error does. 1.23456 gives 12345.6 units, 0.4
  // from whole, and is refused.
  if (decimals == Money::Decimals::Refuse && std::fabs(units - whole) > kSlack * std::max(1.0, std::fabs(units)))
    return false;
  if (whole >= kLimit || whole <= -kLimit) return false;
  *out = static_cast<int64_t>(whole);
  return true;
}

}  // namespace

bool Money::FromDouble(double value, Money* out, Decimals decimals) {
  int64_t units = 0;
  if (!WholeUnits(value * kScale, decimals, &units)) return false;
  *out = FromUnits(units);
  return true;
}

Money Money::FromDouble(double value) {
  Money m;
  if (!FromDouble(value, &m, Decimals::Round)) throw InvalidValue(QString::number(value, 'g', 17), "currency value");
  return m;
}

bool Money::Parse(const QString& text, Money* out, Decimals decimals) {
  const QString s = text.trimmed();
  int i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int64_t whole = 0;
  int digits = 0;
  // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
  // value.
  for (; i < s.size() && s[i].isDigit() && s[i].unicode() < 128; ++i, ++digits) {
    // Tested before another digit is added: whole may be at most 92233720368547 here, so it cannot
    // pass 922337203685479 afterwards.
    if (whole > (INT64_MAX / 10 - 9) / kScale) return false;
    whole = whole * 10 + (s[i].unicode() - '0');
  }
  int64_t frac = 0;
  int fracDigits = 0;
  bool roundUp = false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    for (; i < s.size() && s[i].isDigit() && s[i].unicode() < 128; ++i, ++digits) {
      const int d = s[i].unicode() - '0';
      if (fracDigits < 4) {
        frac = frac * 10 + d;
        ++fracDigits;
      } else {
        if (d != 0 && decimals == Decimals::Refuse) return false;
        // The fifth decimal alone decides: 0.12345 becomes 1235 units. The sign is applied later,
        // so -0.12345 becomes -1235.
        if (fracDigits == 4) roundUp = d >= 5;
        ++fracDigits;
      }
    }
  }
  // Digits on either side of the point suffice, so ".5" and "5." pass while "." and "-" fail.
  if (i != s.size() || digits == 0) return false;
  // Pads to four places: "3.5" has frac 5, which becomes 5000.
  for (int k = fracDigits; k < 4; ++k) frac *= 10;
  int64_t units = 0;
  // The digits' check above leaves the last few ten-thousandths below the limit to this one.
  if (__builtin_mul_overflow(whole, kScale, &units) || __builtin_add_overflow(units, frac + (roundUp ? 1 : 0), &units))
    return false;
  *out = FromUnits(negative ? -units : units);
  return true;
}

QString Money::ToString() const {
  const int64_t a = units_ < 0 ? -units_ : units_;
  QString s = QString::number(a / kScale);
  int64_t frac = a % kScale;
  if (frac != 0) {
    // Restores leading zeros before trailing ones go: 500 becomes "0500", then "05", as in 1.05.
    QString f = QString::number(frac).rightJustified(4, '0');
    while (f.endsWith('0')) f.chop(1);
    s += '.' + f;
  }
  // The sign is added last because the whole part of -0.25 is 0 and cannot carry it.
  return units_ < 0 ? '-' + s : s;
}

Money Money::operator*(int64_t n) const {
  int64_t units = 0;
  if (__builtin_mul_overflow(units_, n, &units)) throw InvalidValue(ToString() + QStringLiteral("×%1").arg(n), "currency value");
  return FromUnits(units);
}

Money Money::operator*(double factor) const {
  int64_t units = 0;
  // The factor multiplies the units directly, so rounding happens once: 12.5 times 0.33333 is
  // 41666.25 units, stored as 4.1666.
  if (!WholeUnits(static_cast<double>(units_) * factor, Decimals::Round, &units))
    throw InvalidValue(QString::number(ToDouble() * factor, 'g', 17), "currency value");
  return FromUnits(units);
}

void RegisterMoneyType() {
  static const bool done = [] {
    QMetaType::registerConverter<Money, double>(&Money::ToDouble);
    QMetaType::registerConverter<Money, QString>(&Money::ToString);
    return true;
  }();
  (void)done;
}

}  // namespace platform::db
