#pragma once
// A number as its decimal digits, so rounding happens on the decimal value a person sees
// (2.675 rounds to 2.68) rather than on the nearest binary fraction.
#include <QStringView>

#include <optional>
#include <string>

namespace platform::text {

struct DecimalDigits {
  bool negative = false;
  std::string digits;  // significant digits: no leading or trailing zeros; empty for zero
  int exponent = 0;    // value = 0.<digits> x 10^exponent, i.e. the count of integer digits

  bool IsZero() const { return digits.empty(); }

  // The shortest digits that read back as the same double; the value must be finite.
  static DecimalDigits FromDouble(double value);
  // [+|-]digits[.digits][(e|E)[+|-]digits]; nullopt for anything else.
  static std::optional<DecimalDigits> Parse(QStringView text);

  // Half away from zero.
  void RoundToDecimals(int decimals);
  void RoundToSignificant(int count);

 private:
  void RoundKeeping(long long keep);
  void Normalise();
};

}  // namespace platform::text
