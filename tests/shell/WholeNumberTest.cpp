// The rule for a whole number a user types: digits only, within what its record holds.
#include <gtest/gtest.h>

#include "shell/WholeNumber.h"

namespace {

TEST(WholeNumber, TypedTextIsTakenOnlyAsDigitsWithinTheRange) {
  const QString wrong = "发放数量必须是整数！", negative = "发放数量不能小于0！",
                past = "发放数量不能超过2147483647！";
  const struct {
    const char* typed;
    QString refusal;
    qint64 value;  // what is taken, when taken
  } cases[] = {
      {"12", "", 12},          {" 3 ", "", 3},        {"+4", "", 4},          {"0", "", 0},
      {"-0", "", 0},           {"2147483647", "", 2147483647},               {"", wrong, 0},
      {"a", wrong, 0},         {"2.5", wrong, 0},     {"1e3", wrong, 0},      {"1,000", wrong, 0},
      {"1 000", wrong, 0},     {"３", wrong, 0},      {"0x10", wrong, 0},     {"-5", negative, 0},
      {"-99999999999999999999", negative, 0},       {"2147483648", past, 0},
      {"99999999999999999999", past, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    qint64 value = -7;
    EXPECT_EQ(shell::ReadWholeNumber(QString::fromUtf8(c.typed), "发放数量", &value), c.refusal);
    EXPECT_EQ(value, c.refusal.isEmpty() ? c.value : -7);
  }
  // A window keeps its own words for text that is no number, and its own range.
  qint64 value = 0;
  EXPECT_EQ(shell::ReadWholeNumber("x", "条码宽度", &value, {0, 255}, "条码宽度输入错误！"), "条码宽度输入错误！");
  EXPECT_EQ(shell::ReadWholeNumber("256", "条码宽度", &value, {0, 255}), "条码宽度不能超过255！");
  EXPECT_EQ(shell::ReadWholeNumber("0", "条码产生数量", &value, {1, 10000}), "条码产生数量不能小于1！");
}

}  // namespace
