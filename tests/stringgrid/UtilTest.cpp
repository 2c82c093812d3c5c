/*
 * Checks the grid's free helper functions for cell text, numbers, names, dates, searches and line
 * breaks, mostly by comparing one call with a literal result. The tests share no state and can run
 * in any order. Some helpers return their result, while others change the string passed to them,
 * so those tests keep a named variable and look at it after the call. Text positions count from 1,
 * with 0 for not found.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "stringgrid/paint/ProDraw.h"
#include "stringgrid/ProUtil.h"

using namespace stringgrid;

TEST(GridUtil, CellTextKinds) {
  struct Case { const char* text; bool html; int kind; };
  // Markup counts as kind 1 only when HTML is allowed and the tag is closed; otherwise the text
  // falls back to kind 0, like an empty cell.
  const Case cases[] = {{"", true, 0},          {"=A1", true, 3},      {"{\\rtf1 x}", true, 2},
                        {"<b>x</b>", true, 1},  {"<b>x</b>", false, 0}, {"<b>x", true, 0},
                        {"|\\ab", true, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(DetectCellTextKind(QString::fromUtf8(c.text), c.html), c.kind) << c.text;
  }
}

TEST(GridUtil, NumbersAsTyped) {
  TextLocale european;
  european.decimal = ',';
  european.thousand = '.';
  // The brackets become a minus sign, the thousand dots are dropped and the decimal comma turns
  // into a point, whatever the locale.
  EXPECT_EQ(NormalizeNumberText("(1.234,50)", european), "-1234.50");
  EXPECT_EQ(NormalizeNumberText("abc"), "");
  // E is let through because it can mark an exponent, so the result isn't necessarily a number.
  EXPECT_EQ(NormalizeNumberText("EUR 5"), "E");
  EXPECT_EQ(NormalizeNumberText("-1,234.5"), "-1234.5");
  struct Kind { const char* text; int kind; };
  // Kind 0 is a whole number, 1 one with a decimal part, 5 one with an exponent and 2 is no
  // number. A lone minus still counts as 0, while empty text gives 2.
  for (const Kind& k : {Kind{"-12", 0}, Kind{"1,234.5", 1}, Kind{"-1.5e-3", 5}, Kind{"1-2", 2},
                        Kind{"-", 0}, Kind{"", 2}, Kind{"1.2.3", 2}}) {
    EXPECT_EQ(NumberTextKind(k.text), k.kind) << k.text;
  }
  // Equal limits mean no limit at all, so 5 passes unchanged through 3 and 3.
  EXPECT_EQ(ClampToLimits(5, 3, 3), 5);
  EXPECT_EQ(ClampToLimits(1, 0, 10), 1);
  EXPECT_EQ(ClampToLimits(20, 0, 10), 10);
}

TEST(GridUtil, NamesAndQuotes) {
  EXPECT_EQ(NameCase("mcdonald"), "McDonald");
  EXPECT_EQ(NameCase("anne o'neil-smith"), "Anne O'Neil-Smith");
  EXPECT_EQ(NameCase("henry iii"), "Henry III");
  // The doubled quote becomes one, and the single quote after b ends the text, so c is dropped.
  EXPECT_EQ(UnquoteText('"', "a\"\"b\"c"), "a\"bc");
  EXPECT_EQ(CountQuoteTerminators('"', "\"word\""), 2);
  EXPECT_EQ(CountQuoteTerminators('"', "\"word"), 1);
  QString multi = "a\r\nb";
  QuoteMultilineCell(multi);
  // The line break inside the quotes shrinks from CR LF to the single character 11, which keeps
  // the cell on one line.
  EXPECT_EQ(multi, QString("\"a") + QChar(11) + "b\"");
}

TEST(GridUtil, WideTextAndReferences) {
  const QString wide = QString::fromUtf8("图书ab");
  EXPECT_EQ(CellTextToWide(WideToCellText(wide)), wide);
  QPoint p;
  ASSERT_TRUE(ParseCellReference("r12c3", p));
  // The point holds the column in x and the row in y, the reverse of the order in the text.
  EXPECT_EQ(p, QPoint(3, 12));
  EXPECT_FALSE(ParseCellReference("R1", p));
  EXPECT_FALSE(ParseCellReference("R1Cx", p));
}

TEST(GridUtil, DatesAsTyped) {
  // Two-digit years fall in either century: 99 is read as 1999 and 03 as 2003.
  EXPECT_EQ(ParseDayMonthYear("31.12.99"), QDate(1999, 12, 31));
  EXPECT_EQ(ParseDayMonthYear("1-2-03"), QDate(2003, 2, 1));
  EXPECT_FALSE(ParseDayMonthYear("311299").isValid());
  // An impossible month throws here, whereas text without separators, as above, just gives an
  // invalid date.
  EXPECT_THROW(ParseMonthDayYear("13/1/99"), std::invalid_argument);
  const QDate d(2024, 12, 15);
  // The third argument steps days and the second months; a month step carries into the year both
  // ways.
  EXPECT_EQ(NextSeriesDate(0, 0, -1, 0, d), QDate(2024, 12, 14));
  EXPECT_EQ(NextSeriesDate(0, 1, 0, 0, d), QDate(2025, 1, 15));
  EXPECT_EQ(NextSeriesDate(0, -1, 0, 0, QDate(2024, 1, 5)), QDate(2023, 12, 5));
}

// The small searches and counts, each against a case that tells a wrong rule apart.
TEST(GridUtil, SearchesAndCounts) {
  EXPECT_EQ(LargerOf(-3, 2), 2);
  EXPECT_EQ(SmallerOf(-3, 2), -3);
  // Each channel is halved by itself and rounded down: 80, FF, 41 become 40, 7F, 20. Shifting the
  // whole number would let the low bit of FF spill over and make the last byte A0.
  EXPECT_EQ(HalfBrightColor(0x80FF41), 0x407F20u);
  // Both corners belong to the rectangle: columns 1 to 3 and rows 2 to 4.
  EXPECT_TRUE(GridRectContains(QRect(QPoint(1, 2), QPoint(3, 4)), 3, 2));
  EXPECT_FALSE(GridRectContains(QRect(QPoint(1, 2), QPoint(3, 4)), 4, 2));
  EXPECT_EQ(IndexOfChar('b', "abcb"), 2);
  EXPECT_EQ(IndexOfChar('z', "abc"), 0);
  EXPECT_EQ(FindSubstring("cd", "abcdcd"), 3);
  EXPECT_EQ(FindSubstring("CD", "abcd"), 0);
  EXPECT_EQ(PosInUpperCase("CD", "abcd"), 3);
  QString text = "key=value";
  EXPECT_EQ(TakeToken(text, "="), "key");
  EXPECT_EQ(text, "value");
  // When the separator is missing the token is empty and the text stays whole, so a loop that
  // takes tokens must handle the last piece itself.
  EXPECT_EQ(TakeToken(text, ";"), "");
  EXPECT_EQ(text, "value");
  EXPECT_EQ(CountChar('a', "banana"), 3);
  EXPECT_TRUE(ContainsUrlScheme("see http://x"));
  EXPECT_TRUE(ContainsUrlScheme("mailto:a@b"));
  EXPECT_FALSE(ContainsUrlScheme("www.x.cn"));
  QString url = "see http://x.cn";
  // Whatever stands before the scheme goes too, here "see ".
  RemoveUrlScheme(url);
  EXPECT_EQ(url, "x.cn");
  QString mail = "mailto:a@b";
  RemoveUrlScheme(mail);
  EXPECT_EQ(mail, "a@b");
  struct CharCase {
    QChar c;
    bool digit, integer, numeric, floating, signedNumeric;
  };
  for (const CharCase& c : {CharCase{'5', true, true, true, true, true}, CharCase{'-', false, true, false, true, true},
                            CharCase{'e', false, false, true, true, true}, CharCase{',', false, false, true, false, true},
                            CharCase{'+', false, false, false, true, true}, CharCase{'x', false, false, false, false, false}}) {
    EXPECT_EQ(IsDigitChar(c.c), c.digit) << c.c.toLatin1();
    EXPECT_EQ(IsIntegerChar(c.c), c.integer) << c.c.toLatin1();
    EXPECT_EQ(IsNumericChar(c.c), c.numeric) << c.c.toLatin1();
    EXPECT_EQ(IsFloatChar(c.c), c.floating) << c.c.toLatin1();
    EXPECT_EQ(IsSignedNumericChar(c.c), c.signedNumeric) << c.c.toLatin1();
  }
  EXPECT_TRUE(LooksLikeDate("1-2-3"));
  // A dash in front or two in a row rules a date out, so a negative number isn't taken for one.
  EXPECT_FALSE(LooksLikeDate("-1-2"));
  EXPECT_FALSE(LooksLikeDate("1--2"));
}

// The line-break and quote conventions of the text formats.
TEST(GridUtil, LineBreaksMasksAndQuotes) {
  // The two characters backslash and n become a lone CR, without LF.
  EXPECT_EQ(ExpandNewlineEscapes("a\\nb"), "a\rb");
  QString secret = "abc";
  MaskText(secret, '*');
  EXPECT_EQ(secret, "***");
  const QString twoLines = QString("a\r\nb") + QChar(0);
  const QString encoded = EncodeLineBreaks(twoLines);
  // CR, LF and the zero character are stored as 9, 8 and 1, while a lone LF, as below, stays as it
  // is.
  EXPECT_EQ(encoded, QString("a") + QChar(9) + QChar(8) + "b" + QChar(1));
  EXPECT_EQ(EncodeLineBreaks("no break\n"), "no break\n");
  EXPECT_EQ(DecodeLineBreaks(encoded, true), twoLines);
  // Without the flag decoding stops at the first break and gives only the first line.
  EXPECT_EQ(DecodeLineBreaks(encoded, false), "a");
  QString lines = "one\r\ntwo\r\nthree";
  EXPECT_EQ(ExtractFirstLine(lines, true), "one");
  EXPECT_EQ(lines, "two\r\nthree");
  // The flag says whether the rest is kept; without it the remaining text is thrown away.
  EXPECT_EQ(ExtractFirstLine(lines, false), "two");
  EXPECT_EQ(lines, "");
  QString single = "only";
  EXPECT_EQ(ExtractFirstLine(single, true), "only");
  EXPECT_EQ(single, "");
  EXPECT_EQ(CountTextLines("a\rb\rc", true), 3);
  EXPECT_EQ(CountTextLines("a\rb\rc", false), 1);
  EXPECT_EQ(RemoveCarriageReturns("a\r\nb\r"), "a\nb");
  QString tabs = QString("a") + QChar(11) + "b";
  VerticalTabsToLineBreaks(tabs);
  EXPECT_EQ(tabs, "a\r\nb");
  QString tildes = "a~b";
  TildesToLineBreaks(tildes);
  EXPECT_EQ(tildes, "a\r\nb");
  QString caret = "^";
  TildesToLineBreaks(caret);
  EXPECT_EQ(caret, "");
  // The pair at 3 and 4 is skipped, and the single quote at 6 ends the text.
  EXPECT_EQ(FindQuoteTerminator('"', "ab\"\"c\" x"), 6);  // the doubled quote is no end
  EXPECT_EQ(FindQuoteTerminator('"', "ab\"\""), 4);  // a quote at the end ends it whatever the run
  EXPECT_EQ(FindQuoteTerminator('"', "\"\"ab"), 0);
  QString oem = QString::fromUtf8("图书");
  ConvertOemText(oem);
  EXPECT_EQ(oem, QString::fromUtf8("图书"));
}
