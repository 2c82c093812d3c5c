#include <gtest/gtest.h>

#include <stdexcept>

#include "stringgrid/ProUtil.h"

using namespace stringgrid;

TEST(GridUtil, CellTextKinds) {
  struct Case { const char* text; bool html; int kind; };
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
  EXPECT_EQ(NormalizeNumberText("(1.234,50)", european), "-1234.50");
  EXPECT_EQ(NormalizeNumberText("abc"), "");
  EXPECT_EQ(NormalizeNumberText("EUR 5"), "E");
  EXPECT_EQ(NormalizeNumberText("-1,234.5"), "-1234.5");
  struct Kind { const char* text; int kind; };
  for (const Kind& k : {Kind{"-12", 0}, Kind{"1,234.5", 1}, Kind{"-1.5e-3", 5}, Kind{"1-2", 2},
                        Kind{"-", 0}, Kind{"", 2}, Kind{"1.2.3", 2}}) {
    EXPECT_EQ(NumberTextKind(k.text), k.kind) << k.text;
  }
  EXPECT_EQ(ClampToLimits(5, 3, 3), 5);
  EXPECT_EQ(ClampToLimits(1, 0, 10), 1);
  EXPECT_EQ(ClampToLimits(20, 0, 10), 10);
}

TEST(GridUtil, NamesAndQuotes) {
  EXPECT_EQ(NameCase("mcdonald"), "McDonald");
  EXPECT_EQ(NameCase("anne o'neil-smith"), "Anne O'Neil-Smith");
  EXPECT_EQ(NameCase("henry iii"), "Henry III");
  EXPECT_EQ(UnquoteText('"', "a\"\"b\"c"), "a\"bc");
  EXPECT_EQ(CountQuoteTerminators('"', "\"word\""), 2);
  EXPECT_EQ(CountQuoteTerminators('"', "\"word"), 1);
  QString multi = "a\r\nb";
  QuoteMultilineCell(multi);
  EXPECT_EQ(multi, QString("\"a") + QChar(11) + "b\"");
}

TEST(GridUtil, WideTextAndReferences) {
  const QString wide = QString::fromUtf8("图书ab");
  EXPECT_EQ(CellTextToWide(WideToCellText(wide)), wide);
  QPoint p;
  ASSERT_TRUE(ParseCellReference("r12c3", p));
  EXPECT_EQ(p, QPoint(3, 12));
  EXPECT_FALSE(ParseCellReference("R1", p));
  EXPECT_FALSE(ParseCellReference("R1Cx", p));
}

TEST(GridUtil, DatesAsTyped) {
  EXPECT_EQ(ParseDayMonthYear("31.12.99"), QDate(1999, 12, 31));
  EXPECT_EQ(ParseDayMonthYear("1-2-03"), QDate(2003, 2, 1));
  EXPECT_FALSE(ParseDayMonthYear("311299").isValid());
  EXPECT_THROW(ParseMonthDayYear("13/1/99"), std::invalid_argument);
  const QDate d(2024, 12, 15);
  EXPECT_EQ(NextSeriesDate(0, 0, -1, 0, d), QDate(2024, 12, 14));
  EXPECT_EQ(NextSeriesDate(0, 1, 0, 0, d), QDate(2025, 1, 15));
  EXPECT_EQ(NextSeriesDate(0, -1, 0, 0, QDate(2024, 1, 5)), QDate(2023, 12, 5));
}
