#pragma once
// Fixed-point money: an int64 count of ten-thousandths, so sums of amounts are exact.
#include <QMetaType>
#include <QString>
#include <cstdint>

namespace platform::db {

class Money {
 public:
  static constexpr int64_t kScale = 10000;

  constexpr Money() = default;
  // What a conversion does with digits past the four places a money column keeps.
  enum class Decimals { Refuse, Round };
  // The one conversion of a number into money, every road that stores one goes through it:
  // false (nothing set) for NaN, an infinity or an amount past what the fixed point holds, and,
  // with Refuse, for digits past the four places (beyond a double's own error). Rounding is half
  // away from zero.
  static bool FromDouble(double value, Money* out, Decimals decimals = Decimals::Refuse);
  // The same for an amount worked out or read back, rounded to the four places; one that does
  // not fit throws the data layer's invalid-value error ("不是有效的金额").
  static Money FromDouble(double value);
  static constexpr Money FromUnits(int64_t units) { Money m; m.units_ = units; return m; }
  static constexpr Money FromInteger(int64_t whole) { return FromUnits(whole * kScale); }
  // Parses "12", "-3.5", "0.1234"; false on anything else, and on more than 4 decimals other
  // than zeros when `decimals` refuses them (by default they are rounded).
  static bool Parse(const QString& text, Money* out, Decimals decimals = Decimals::Round);

  constexpr int64_t Units() const { return units_; }
  double ToDouble() const { return static_cast<double>(units_) / kScale; }
  // Shortest plain form: "0.3", "12", "-1.25".
  QString ToString() const;

  constexpr Money operator+(Money o) const { return FromUnits(units_ + o.units_); }
  constexpr Money operator-(Money o) const { return FromUnits(units_ - o.units_); }
  constexpr Money operator-() const { return FromUnits(-units_); }
  // A price times copies: throws as FromDouble does when the product is past the fixed point.
  Money operator*(int64_t n) const;
  Money operator*(int n) const { return *this * static_cast<int64_t>(n); }
  // Rate times quantity, rounded to 4 decimals; throws as FromDouble does when it does not fit.
  Money operator*(double factor) const;
  Money& operator+=(Money o) { units_ += o.units_; return *this; }
  Money& operator-=(Money o) { units_ -= o.units_; return *this; }
  constexpr auto operator<=>(const Money&) const = default;

 private:
  int64_t units_ = 0;
};

inline Money operator*(int64_t n, Money m) { return m * n; }

// Lets QVariant convert Money to double and QString (called once; repeated calls are harmless).
void RegisterMoneyType();

}  // namespace platform::db

Q_DECLARE_METATYPE(platform::db::Money)
