// The calculator: left-to-right arithmetic, percent, errors, digit limits and the "=" key.
#include <gtest/gtest.h>

#include "grid/CalculatorGx.h"

namespace grid_test {
namespace {

using grid::TCalculatorGx;

QString Press(TCalculatorGx& calc, const QString& keys) {
  for (const QChar k : keys) {
    if (k != u' ') calc.HandleKeyChar(k);
  }
  return calc.DisplayText();
}

TEST(Calculator, Sequences) {
  const struct {
    const char* keys;
    const char* display;
  } cases[] = {
      {"200+10%", "220"},
      {"200*10%", "20"},
      {"50%", "50"},
      {"1/3=", "0.333333333333333"},
      {"2+3*4=", "20"},
      {"8/0=", "Error"},
      {"8/0=5", "Error"},
      {"8/0=C", "0"},
      {"1234567890123456", "123456789012345"},
      {"5I\b", "0"},
      {"12.\b", "12"},
      {"9S", "3"},
      {"0R", "Error"},
      {"5++3=", "8"},
  };
  for (const auto& c : cases) {
    TCalculatorGx calc;
    EXPECT_EQ(Press(calc, QString::fromLatin1(c.keys)), QString::fromLatin1(c.display)) << c.keys;
  }
}

TEST(Calculator, EqualKeyReadsOkUnlessACalculationIsPending) {
  TCalculatorGx calc;
  Press(calc, "0+5");
  EXPECT_EQ(calc.EqualCaption(), "Ok");  // left operand 0
  calc.Clear();
  Press(calc, "3+5");
  EXPECT_EQ(calc.EqualCaption(), "=");
  Press(calc, "=");
  EXPECT_EQ(calc.EqualCaption(), "Ok");
  TCalculatorGx minus;
  EXPECT_EQ(Press(minus, "5I123456789012345"), "-512345678901234");
}

}  // namespace
}  // namespace grid_test
