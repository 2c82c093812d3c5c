// A price as a catalogue record or a sheet gives it: its first number, read as the same amount typed.
#include <gtest/gtest.h>

#include "shell/PriceText.h"

using platform::db::Money;

namespace {

// A comma joins the number only as a thousands mark, with one to three digits before it and
// exactly three after. So "1,234,56" gives 1234 and leaves 56, "1,2345" stops at 1, and "1234,567"
// stops at 1234.
TEST(PriceText, TheFirstNumberIsThePriceNeverGluedToTheDigitsAfterIt) {
  const QString none = "书籍价格中没有数字！", negative = "书籍价格不能小于0！",
                pastFen = "书籍价格只能精确到分（最多两位小数），请重新输入！", tooLarge = "书籍价格不能超过￥99,999.99！",
                unread = "书籍价格中有无法识别的字节！";
  // A row with fen -1 and an empty refusal is blank text, which is no price but no error either; 0
  // is a real price. U+FFFD refuses the text only where it touches the number: after "5.00" and a
  // space it does no harm.
  const struct {
    const char* text;
    int64_t fen;  // the price read, or -1 for none
    bool more;    // digits after the first number are left
    QString refusal;
  } cases[] = {
      {"CNY58(全2册)", 5800, true, ""},
      {"128元(全2册)", 12800, true, ""},
      {"CNY1,280.00", 128000, false, ""},
      {"CNY45.00 (2006年第2版)", 4500, true, ""},
      {"CNY76.00(全2册)", 7600, true, ""},
      {"CNY３８.００", 3800, false, ""},
      {"ＣＮＹ１，２３４．５０", 123450, false, ""},
      {"CNY25.00", 2500, false, ""},
      {"¥12.50", 1250, false, ""},
      {"￥12.5元", 1250, false, ""},
      {" 25 ", 2500, false, ""},
      {"定价:30元;赠光盘", 3000, false, ""},
      {"38.00元,2册", 3800, true, ""},
      {"38.00元，2册", 3800, true, ""},
      {"12,50", 1200, true, ""},
      {"CNY25.00,CNY30.00", 2500, true, ""},
      {"1,234,56", 123400, true, ""},
      {"1,2345", 100, true, ""},
      {"12,345.6", 1234560, false, ""},
      {"1234,567", 123400, true, ""},
      {".5元", 50, false, ""},
      {"25.元", 2500, false, ""},
      {"1.2.3", 120, true, ""},
      {"7.5000", 750, false, ""},
      {"HK$1e3", -1, false, "书籍价格“1e3”不是有效的金额！"},
      {"1.5E+400元", -1, false, "书籍价格“1.5E+400”不是有效的金额！"},
      {"CNY25 Each", 2500, false, ""},
      {"CNY0.00", 0, false, ""},
      {"", -1, false, ""},
      {"   ", -1, false, ""},
      {"n/a", -1, false, none},
      {"定价待定", -1, false, none},
      {"CNY-1", -1, false, negative},
      {"－５元", -1, false, negative},
      {"CNY25.125", -1, false, pastFen},
      {"CNY25.12345", -1, false, pastFen},
      {"CNY100000", -1, false, tooLarge},
      {"CNY99999999999999999999.00", -1, false, tooLarge},
      {"CNY99,999.99", 9999999, false, ""},
      {"CNY\xEF\xBF\xBD" "5", -1, false, unread},
      {"CNY5\xEF\xBF\xBD" "1", -1, false, unread},
      {"CNY5.00 \xEF\xBF\xBD", 500, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const shell::PriceReading r = shell::ReadPriceText(QString::fromUtf8(c.text), "书籍价格");
    // Money counts 10,000 units to the yuan, so a fen is 100 units: 5800 fen becomes 580000 units,
    // or 58.00.
    EXPECT_EQ(r.price, c.fen < 0 ? std::nullopt : std::optional(Money::FromUnits(c.fen * 100)));
    EXPECT_EQ(r.more, c.more);
    EXPECT_EQ(r.refusal, c.refusal);
    // Blank tells an empty price from an unreadable one: "n/a" has no price either, yet is not
    // blank.
    EXPECT_EQ(r.Blank(), QString::fromUtf8(c.text).trimmed().isEmpty());
  }
  // The number is kept as plain ASCII text, without thousands commas or full-width digits.
  EXPECT_EQ(shell::ReadPriceText("CNY1,280.00", "书籍价格").number, "1280.00");
  EXPECT_EQ(shell::ReadPriceText("ＣＮＹ３８．００", "书籍价格").number, "38.00");
}

TEST(PriceText, ALookUpSaysWhatItLeftAndWhyABoxStaysEmpty) {
  // The same label goes to both calls, because the reading's refusal is quoted inside the
  // look-up's message.
  auto word = [](const char* text) {
    const QString t = QString::fromUtf8(text);
    return shell::FoundPriceWord(t, shell::ReadPriceText(t, "期刊价格"), "期刊价格");
  };
  // The message shows the price with two decimals, 58.00, though the text says 58.
  EXPECT_EQ(word("CNY58(全2册)"), "找到的价格“CNY58(全2册)”中第一个数之后还有数字，期刊价格只取了第一个数58.00，请核对。");
  EXPECT_EQ(word("定价待定"), "找到的价格“定价待定”：期刊价格中没有数字！\n期刊价格已留空，请输入。");
  // Nothing is said when the whole number was taken, or when there was no text to read.
  EXPECT_EQ(word("CNY1,280.00"), "");
  EXPECT_EQ(word(""), "");
}

}  // namespace
