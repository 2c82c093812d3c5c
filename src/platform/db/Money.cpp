#include "platform/db/Money.h"

#include <cmath>

namespace platform::db {

Money Money::FromDouble(double value) { return FromUnits(std::llround(value * kScale)); }

bool Money::Parse(const QString& text, Money* out) {
  const QString s = text.trimmed();
  int i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int64_t whole = 0;
  int digits = 0;
  for (; i < s.size() && s[i].isDigit() && s[i].unicode() < 128; ++i, ++digits) {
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
      } else if (fracDigits == 4) {
        roundUp = d >= 5;
        ++fracDigits;
      }
    }
  }
  if (i != s.size() || digits == 0) return false;
  for (int k = fracDigits; k < 4; ++k) frac *= 10;
  int64_t units = whole * kScale + frac + (roundUp ? 1 : 0);
  *out = FromUnits(negative ? -units : units);
  return true;
}

QString Money::ToString() const {
  const int64_t a = units_ < 0 ? -units_ : units_;
  QString s = QString::number(a / kScale);
  int64_t frac = a % kScale;
  if (frac != 0) {
    QString f = QString::number(frac).rightJustified(4, '0');
    while (f.endsWith('0')) f.chop(1);
    s += '.' + f;
  }
  return units_ < 0 ? '-' + s : s;
}

Money Money::operator*(double factor) const {
  return FromUnits(std::llround(static_cast<double>(units_) * factor));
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
