#include <gtest/gtest.h>

#include "Printers.h"

#include <QVariant>
#include <limits>

#include "platform/db/Types.h"

#include "platform/db/Money.h"

using platform::db::Money;

TEST(Money, SumsAreExact) {
  const Money dime = Money::FromDouble(0.1);
  EXPECT_EQ(dime * 3, Money::FromDouble(0.3));
  EXPECT_EQ(dime + dime + dime, Money::FromDouble(0.3));
  EXPECT_EQ((dime * 3).ToString(), "0.3");
  EXPECT_EQ(Money::FromDouble(2.5) * 0.3, Money::FromDouble(0.75));
}

TEST(Money, ParsesAndPrints) {
  struct Case { const char* text; bool ok; int64_t units; const char* printed; } cases[] = {
      {"12", true, 120000, "12"},       {"-3.5", true, -35000, "-3.5"},
      {"0.12345", true, 1235, "0.1235"}, {" 7.00 ", true, 70000, "7"},
      {"abc", false, 0, ""},            {"1.2.3", false, 0, ""},
      {"", false, 0, ""},
  };
  for (const auto& c : cases) {
    Money m;
    EXPECT_EQ(Money::Parse(c.text, &m), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(m.Units(), c.units) << c.text;
    EXPECT_EQ(m.ToString(), c.printed) << c.text;
  }
}

TEST(Money, ConvertsInsideQVariant) {
  platform::db::RegisterMoneyType();
  const QVariant v = QVariant::fromValue(Money::FromDouble(1.25));
  EXPECT_DOUBLE_EQ(v.toDouble(), 1.25);
  EXPECT_EQ(v.toString(), "1.25");
}

// The one conversion of a number into money: what the fixed point or the four places cannot hold
// is refused, never wrapped; a decimal's own error as a double is no extra digit.
TEST(Money, ANumberIsTakenOnlyWhenItFits) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    bool fits;
    int64_t units;
  } cases[] = {
      {0.3, true, 3000},           {25.5, true, 255000},         {-0.0001, true, -1},
      {12345678901.2345, true, 123456789012345},
      {900000000000000.0, true, 9000000000000000000},
      {1e20, false, 0},            {-1e20, false, 0},            {922337203685477.6, false, 0},
      {nan, false, 0},             {inf, false, 0},              {-inf, false, 0},
      {25.12345, false, 0},        {0.00005, false, 0},
  };
  for (const auto& c : cases) {
    Money m = Money::FromInteger(-7);
    EXPECT_EQ(Money::FromDouble(c.value, &m), c.fits) << c.value;
    EXPECT_EQ(m.Units(), c.fits ? c.units : Money::FromInteger(-7).Units()) << c.value;
  }
  // An amount worked out is rounded, and still refused when it is past the range.
  EXPECT_EQ(Money::FromDouble(0.03125).Units(), 313);
  EXPECT_THROW(Money::FromDouble(1e20), platform::db::DbError);
  EXPECT_THROW(Money::FromDouble(nan), platform::db::DbError);
  EXPECT_THROW(Money::FromInteger(900000000000000) * 100.0, platform::db::DbError);
  EXPECT_THROW(Money::FromInteger(900000000000000) * 2, platform::db::DbError);
  EXPECT_EQ(Money::FromInteger(-3) * int64_t(4), Money::FromInteger(-12));
  // A text past the fixed point by its last digit is no money either.
  Money m;
  EXPECT_FALSE(Money::Parse("922337203685477.5808", &m));
  EXPECT_TRUE(Money::Parse("922337203685477.5807", &m));
  EXPECT_FALSE(Money::Parse("25.12345", &m, Money::Decimals::Refuse));
  EXPECT_TRUE(Money::Parse("25.12340", &m, Money::Decimals::Refuse));
  EXPECT_EQ(m.Units(), 251234);
}
