// The rule for money a user types: a plain decimal, never below zero, never below the fen.
#include <gtest/gtest.h>

#include "shell/MoneyAmount.h"

using platform::db::Money;

namespace {

TEST(MoneyAmount, TypedTextIsTakenOnlyAsAPlainAmountToTheFen) {
  const QString negative = "罚款金额不能小于0！", pastFen = "罚款金额只能精确到分（最多两位小数），请重新输入！",
                wrong = "罚款金额输入错误！", tooLarge = "罚款金额不能超过￥99,999.99！";
  const struct {
    const char* typed;
    QString refusal;
    int64_t fen;  // what is stored, when taken
  } cases[] = {
      {"12", "", 1200},        {" 3.5 ", "", 350},     {"0.01", "", 1},      {".5", "", 50},
      {"2.500", "", 250},      {"7.0000000", "", 700}, {"+4", "", 400},      {"-0", "", 0},
      {"-3.5", negative, 0},   {"-0.01", negative, 0}, {"1.005", pastFen, 0}, {"10.125", pastFen, 0},
      {"0.00001", pastFen, 0}, {"-1.005", negative, 0}, {"", wrong, 0},       {"1e3", wrong, 0},
      {"1,000", wrong, 0},     {"1 000", wrong, 0},    {"abc", wrong, 0},    {"99999999999999999999", tooLarge, 0},
      {"99999999999", tooLarge, 0}, {"100000", tooLarge, 0}, {"99999.99", "", 9999999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Money amount = Money::FromInteger(-7);
    EXPECT_EQ(shell::ReadMoneyAmount(QString::fromUtf8(c.typed), "罚款金额", &amount), c.refusal);
    EXPECT_EQ(amount, c.refusal.isEmpty() ? Money::FromUnits(c.fen * 100) : Money::FromInteger(-7));
  }
  // A window keeps its own words for text that is no number.
  Money amount;
  EXPECT_EQ(shell::ReadMoneyAmount("x", "充扣金额", &amount, "金额输入错误！"), "金额输入错误！");
}

TEST(MoneyAmount, FiguresShowTheFenRoundedHalfAwayFromZero) {
  const struct {
    int64_t units;
    const char* text;
  } cases[] = {{1500, "0.15"}, {0, "0.00"}, {65000, "6.50"}, {1250, "0.13"}, {-1250, "-0.13"}, {288850, "28.89"}};
  for (const auto& c : cases) EXPECT_EQ(shell::FenText(Money::FromUnits(c.units)), c.text) << c.units;
}

}  // namespace
