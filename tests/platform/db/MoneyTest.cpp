#include <gtest/gtest.h>

#include "Printers.h"

#include <QVariant>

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
