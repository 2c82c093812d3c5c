// Rent and fine of one loan at the return desks.
#include <gtest/gtest.h>

#include "circulation/desks/Charges.h"

using circulation::desks::ChargeOf;
using circulation::desks::SumAmounts;

TEST(ChargesTest, RentAndFineByDueDate) {
  const QDate today(2024, 5, 20);
  const struct {
    QDate lent, due;
    float rent, fine;
    const char* expected;  // 借出天数|租金金额|超期天数|罚款金额
  } cases[] = {
      {today.addDays(-30), today, 0.5f, 1, "30|15|未超期|0"},          // due today
      {today, today.addDays(30), 0.5f, 1, "1|0.5|未超期|0"},           // lent and back today
      {today.addDays(-2), today.addDays(28), 0.5f, 1, "2|1|未超期|0"},
      {today.addDays(-33), today.addDays(-3), 0.5f, 1, "30|15|3|3"},   // the loan period's rent
      {today.addDays(-33), today.addDays(-3), 0, 0, "30|0|3|0"},       // type not found
      // A rate of 0.1 charges 0.1 a day, not its single-precision value.
      {today.addDays(-3), today.addDays(5), 0.1f, 0, "3|0.3|未超期|0"},
      {today, today.addDays(5), 0.1f, 0, "1|0.1|未超期|0"},
      {today.addDays(-120), today.addDays(-80), 0, 0.1f, "40|0|80|8"},
      {today.addDays(-7), today.addDays(-4), 0.15f, 0.35f, "3|0.45|4|1.4"},
      {today.addDays(-10), today.addDays(-9), 0.25f, 1.5f, "1|0.25|9|13.5"},
  };
  for (const auto& c : cases) {
    const auto charge = ChargeOf(c.lent, c.due, today, c.rent, c.fine);
    EXPECT_EQ((QStringList{charge.days, charge.rent, charge.overdue, charge.fine}.join('|')),
              QString::fromUtf8(c.expected))
        << c.expected;
  }
}

TEST(ChargesTest, TotalsAddTheTexts) {
  EXPECT_EQ(SumAmounts({}), "0");
  EXPECT_EQ(SumAmounts({"15", "3"}), "18");
  EXPECT_EQ(SumAmounts({"0.5", "0.25", "1"}), "1.75");
  EXPECT_EQ(SumAmounts({"0.1", "0.2"}), "0.3");
}
