/*
 * Keeps a number as a digit string with a decimal exponent and rounds it by editing those digits.
 * FromDouble and Parse collect raw digits and finish with Normalise, so that RoundKeeping can
 * count from the first significant digit. Both public rounding methods reduce to a number of
 * leading digits to keep.
 */
#include "platform/text/DecimalDigits.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace platform::text {

DecimalDigits DecimalDigits::FromDouble(double value) {
  DecimalDigits d;
  d.negative = std::signbit(value);
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  std::string text(buf, res.ptr);
  const auto e = text.find('e');
  std::string mantissa = text.substr(0, e);
  for (char c : mantissa)
    if (c != '.') d.digits += c;
  // Scientific form has one digit before the point and the stored form none, hence the + 1: 2.675
  // is written 2.675e+00 and becomes digits 2675, exponent 1.
  d.exponent = std::atoi(text.c_str() + e + 1) + 1;
  d.Normalise();
  return d;
}

std::optional<DecimalDigits> DecimalDigits::Parse(QStringView text) {
  DecimalDigits d;
  qsizetype i = 0;
  const qsizetype n = text.size();
  if (i < n && (text[i] == u'+' || text[i] == u'-')) d.negative = text[i++] == u'-';
  int intDigits = 0;
  bool any = false;
  while (i < n && text[i].isDigit() && text[i].unicode() < 0x80) {
    d.digits += static_cast<char>(text[i++].unicode());
    ++intDigits;
    any = true;
  }
  if (i < n && text[i] == u'.') {
    ++i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 0x80) {
      d.digits += static_cast<char>(text[i++].unicode());
      any = true;
    }
  }
  // "5." and ".5" pass; a lone sign or point does not.
  if (!any) return std::nullopt;
  long long exp = 0;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    bool expNegative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) expNegative = text[i++] == u'-';
    bool expAny = false;
    while (i < n && text[i].isDigit() && text[i].unicode() < 0x80) {
      // Stops growing below a million, so a long exponent cannot overflow; its further digits are
      // still consumed.
      if (exp < 100000) exp = exp * 10 + (text[i].unicode() - '0');
      ++i;
      expAny = true;
    }
    if (!expAny) return std::nullopt;
    if (expNegative) exp = -exp;
  }
  if (i != n) return std::nullopt;
  d.exponent = static_cast<int>(intDigits + exp);
  d.Normalise();
  return d;
}

void DecimalDigits::Normalise() {
  size_t lead = 0;
  while (lead < digits.size() && digits[lead] == '0') ++lead;
  digits.erase(0, lead);
  // Only leading zeros move the point: "0.05" arrives as 005 with exponent 1 and becomes 5 with
  // exponent -1.
  exponent -= static_cast<int>(lead);
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty()) exponent = 0;
}

void DecimalDigits::RoundKeeping(long long keep) {
  if (keep >= static_cast<long long>(digits.size())) return;
  if (keep < 0) {
    digits.clear();
    exponent = 0;
    return;
  }
  const bool up = digits[static_cast<size_t>(keep)] >= '5';
  digits.resize(static_cast<size_t>(keep));
  if (up) {
    // Carries through nines: 9.996 to two decimals keeps 999, which turns into 000 and gains a
    // leading 1, and the exponent rises to 2, giving 10.
    long long i = keep - 1;
    while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      ++exponent;
    } else {
      ++digits[static_cast<size_t>(i)];
    }
  }
  Normalise();
}

void DecimalDigits::RoundToDecimals(int decimals) {
  // 2.675 to two decimals keeps 1 + 2 = 3 digits. A negative sum means the value is too small to
  // reach the last kept place and becomes zero.
  RoundKeeping(static_cast<long long>(exponent) + decimals);
}

void DecimalDigits::RoundToSignificant(int count) { RoundKeeping(count); }

}  // namespace platform::text
