/*
 * Checks number formatting by pattern, the general text form of a double, and parsing that falls
 * back to a default. Tables pair each input with its exact result, so rounding, grouping and the
 * choice of section are fixed digit by digit.
 */
#include <gtest/gtest.h>

#include "QStringPrinter.h"

#include <climits>
#include <cmath>

#include "platform/text/NumberFormat.h"

using namespace platform::text;

struct FloatCase {
  const char* format;
  double value;
  const char* expected;
};

TEST(FormatFloat, Patterns) {
  // 2.675 is stored slightly below its decimal value, so rounding the binary number would give
  // 2.67. A minus goes before any literal, as in -￥5.00, but a negative section of its own
  // replaces it: (3.50). If that section is empty, the first one is used with a minus. The percent
  // sign is plain text and does not multiply by 100.
  const FloatCase cases[] = {
      // Rounding is half away from zero on the decimal value, not the binary one.
      {"0.00", 2.675, "2.68"},
      {"0.00", 1.005, "1.01"},
      {"0.00", -2.675, "-2.68"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0.0", 0.05, "0.1"},
      {"0.0", 0.04, "0.0"},
      {"0.00", 0.1 + 0.2, "0.30"},
      // A float widened to double keeps its own digits.
      {"0.00", static_cast<double>(1234567.89f), "1234567.88"},
      {"0.00", static_cast<double>(1000000.01f), "1000000.00"},
      // Grouping turned on by a comma anywhere.
      {"￥,0.00", 1235.5, "￥1,235.50"},
      {",0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", 0, "0.00"},
      {"#,##0.00", 1234.5, "1,234.50"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"#,##0.00", 999.995, "1,000.00"},
      {"#,##0.00", 12.3, "12.30"},
      {"0.00,%", 1234.5, "1,234.50%"},
      {"￥,0.00", -5, "-￥5.00"},
      // Optional and mandatory digits.
      {"#.##", 0.5, ".5"},
      {"0.##", 1, "1"},
      {"0.##", 1.5, "1.5"},
      {"000", 7, "007"},
      {"0", 1234, "1234"},
      {"#", 0, ""},
      {"0.0", 0.96, "1.0"},
      {"'No.'000", 5, "No.005"},
      {"0\"元\"", 12, "12元"},
      // Sections: positive;negative;zero. A value that rounds to zero is zero.
      {"0.00;(0.00);'零'", -3.5, "(3.50)"},
      {"0.00;(0.00);'零'", 0, "零"},
      {"0.00;(0.00);'零'", 0.001, "零"},
      {"0.00", -0.001, "0.00"},
      {"0.00;-0.00", -0.001, "0.00"},
      {"0.00;;'-'", -1, "-1.00"},
      // Scientific.
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.00E+00", 0.000123, "1.23E-04"},
      {"0.0e-0", 1234.5, "1.2e3"},
      {"0.00E+00", 0, "0.00E+00"},
      // No pattern, or too many digits for one: the general form.
      {"", 1.5, "1.5"},
      {"0.00", 1e20, "1E20"},
  };
  for (const FloatCase& c : cases)
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected))
        << c.format << " of " << c.value;
  EXPECT_EQ(FormatFloat("0.00", std::nan("")), "NAN");
  EXPECT_EQ(FormatFloat("0.00", -INFINITY), "-INF");
}

TEST(FormatFloat, ExactDecimalText) {
  bool ok = false;
  EXPECT_EQ(FormatDecimal(QStringLiteral("￥,0.00"), "1235.5000", &ok), QStringLiteral("￥1,235.50"));
  EXPECT_TRUE(ok);
  EXPECT_EQ(FormatDecimal("0.00", "-2.675"), "-2.68");
  // Digits beyond what a double holds are kept.
  EXPECT_EQ(FormatDecimal("0.00", "12345678901234567.125"), "12345678901234567.13");
  // The flag is still true from the first call, so the failure has to clear it.
  EXPECT_EQ(FormatDecimal("0.00", "abc", &ok), "");
  EXPECT_FALSE(ok);
}

// Fifteen significant digits are kept, which turns 0.30000000000000004 into 0.3. It is also where
// plain notation ends: 1e14 is written out, 1e15 becomes 1E15.
TEST(FloatToStr, GeneralForm) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {0.1 + 0.2, "0.3"}, {1234.5, "1234.5"}, {-2, "-2"},          {0, "0"},
      {100, "100"},       {1e14, "100000000000000"}, {1e15, "1E15"}, {1e20, "1E20"},
      {1.5e-7, "1.5E-7"}, {0.00001, "0.00001"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.expected) << c.value;
}

// A leading blank is accepted but a trailing one is not. INT_MIN must parse although its
// magnitude, 2147483648, is too large for an int and is refused without the minus.
TEST(StrToNumber, IntegersTakeDefaultOnAnythingMalformed) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"12", 12},   {" 12", 12},  {"12 ", -1},  {"-5", -5},       {"+5", 5},
      {"$1F", 31},  {"0x1f", 31}, {"1.5", -1},  {"", -1},         {"abc", -1},
      {"2147483648", -1},         {"-2147483648", INT_MIN},      {"-", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToIntDef(c.text, -1), c.expected) << c.text;
}

// Blanks are allowed on both sides here, unlike for integers. Digits may be missing before or
// after the point, but not both. The exact comparison works because each expected value has an
// exact binary form.
TEST(StrToNumber, Floats) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {" 1.5 ", 1.5}, {"1e3", 1000}, {"-.5", -0.5}, {"1.", 1},     {"+2", 2},
      {"1,000", -1},  {"inf", -1},   {".", -1},     {"1e", -1},    {"0x10", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToFloatDef(c.text, -1), c.expected) << c.text;
}
