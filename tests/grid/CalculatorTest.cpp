// The calculator: left-to-right arithmetic, percent, errors, digit limits and the "=" key.
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "grid/CalculatorGx.h"
#include "grid/EditButtonsGx.h"

namespace grid_test {
namespace {

using grid::TCalculatorGx;

// Sends the keys one by one and returns the display. Spaces are skipped, and the calculator keeps
// its state, so a later call carries on from the earlier one.
QString Press(TCalculatorGx& calc, const QString& keys) {
  for (const QChar k : keys) {
    if (k != u' ') calc.HandleKeyChar(k);
  }
  return calc.DisplayText();
}

TEST(Calculator, Sequences) {
  // Percent after plus takes a share of the left operand: 10% of 200 is 20, giving 220. Operators
  // have no precedence, so 2+3*4 is (2+3)*4 = 20. An error ignores further digits until C, and a
  // second operator in a row does not calculate again.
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
    // A new calculator for each case, since an error or a pending operator would otherwise reach
    // the next one.
    TCalculatorGx calc;
    EXPECT_EQ(Press(calc, QString::fromLatin1(c.keys)), QString::fromLatin1(c.display)) << c.keys;
  }
}

// The caption depends on the left operand too: with 0 on the left it stays "Ok" even though an
// operator and a second number were entered.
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
  // The sign takes no place in the 15-digit limit: after the 5, fourteen more digits fit and the
  // last one typed is dropped.
  EXPECT_EQ(Press(minus, "5I123456789012345"), "-512345678901234");
}

TEST(Calculator, KeysClickedWithTheMouseCalculateAndShowTheirCaptions) {
  TCalculatorGx calc;
  calc.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&calc));
  // ASSERT_NE leaves only this lambda, so a missing key fails the test but the clicks after it
  // still run.
  auto click = [&](const char* name) {
    grid::TSpeedButtonGx* key = calc.Key(QString::fromLatin1(name));
    ASSERT_NE(key, nullptr) << name;
    QTest::mouseClick(key, Qt::LeftButton, {}, key->rect().center());
  };
  // 7 + 5 = ; then 1/x, then the sign key.
  for (const char* key : {"SpeedButton1", "SpeedButton13", "SpeedButton9"}) click(key);
  // Must be read before the key is clicked, because finishing the sum turns the caption back to
  // "Ok".
  EXPECT_EQ(calc.Key("spEqual")->Caption(), "=");
  click("spEqual");
  EXPECT_EQ(calc.findChild<QLabel*>("TextBox")->text(), "12");
  EXPECT_EQ(calc.Key("spEqual")->Caption(), "Ok");
  click("SpeedButton18");
  click("SpeedButton3");
  // 1/12 with its sign changed, so both keys worked on the result of the sum.
  EXPECT_EQ(calc.DisplayText(), "-0.0833333333333333");
  // A press released off the key does not count.
  grid::TSpeedButtonGx* seven = calc.Key("SpeedButton1");
  QTest::mousePress(seven, Qt::LeftButton, {}, QPoint(3, 3));
  // x = 60 has to lie outside the key, so a much wider key would make this an ordinary click.
  QTest::mouseRelease(seven, Qt::LeftButton, {}, QPoint(60, 3));
  EXPECT_EQ(calc.DisplayText(), "-0.0833333333333333");
  // Each key paints its caption in its colour: digits blue, operators red.
  const QImage digit = calc.Key("SpeedButton9")->grab().toImage();
  const QImage op = calc.Key("SpeedButton13")->grab().toImage();
  // Pixels clearly tinted towards blue or red (the text is smoothed).
  auto count = [](const QImage& image, bool blue) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        const int mine = blue ? c.blue() : c.red(), other = blue ? c.red() : c.blue();
        // Adds 1 when the wanted channel leads both others by more than 80. Pure blue (0, 0, 255)
        // counts, while grey or a pale (200, 200, 255), with a lead of 55, does not.
        n += mine - other > 80 && mine - c.green() > 80;
      }
    }
    return n;
  };
  EXPECT_GT(count(digit, true), 3);
  EXPECT_EQ(count(digit, false), 0);
  EXPECT_GT(count(op, false), 3);
}

}  // namespace
}  // namespace grid_test
