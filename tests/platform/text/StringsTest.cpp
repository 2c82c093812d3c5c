/*
 * Checks trimming and GBK-width cutting and padding on literal strings. Widths are in GBK bytes,
 * two for 中 and one for a, so "中国ab" measures six.
 */
#include <gtest/gtest.h>

#include "QStringPrinter.h"

#include "platform/text/Strings.h"

using namespace platform::text;

TEST(Strings, TrimTakesControlsAndBlanksOnly) {
  EXPECT_EQ(Trim(QStringLiteral(" \t a b \r\n")), "a b");
  // The ideographic space U+3000 is text here, not a blank, and survives.
  EXPECT_EQ(Trim(QStringLiteral("\u3000中\u3000")), QStringLiteral("\u3000中\u3000"));
  EXPECT_EQ(TrimLeft(" a "), "a ");
  EXPECT_EQ(TrimRight(" a "), " a");
}

TEST(Strings, CutAndPadByGbkBytes) {
  const QString s = QStringLiteral("中国ab");
  EXPECT_EQ(GbkLeft(s, 3), QStringLiteral("中"));  // never half a character
  EXPECT_EQ(GbkLeft(s, 4), QStringLiteral("中国"));
  EXPECT_EQ(GbkLeft(s, 99), s);
  EXPECT_EQ(GbkLeft(s, 0), "");
  // A character outside GBK counts two bytes and its surrogate pair stays whole.
  EXPECT_EQ(GbkLeft(QStringLiteral("a\U0001F600b"), 2), "a");
  EXPECT_EQ(GbkLeft(QStringLiteral("a\U0001F600b"), 3), QStringLiteral("a\U0001F600"));

  // 中 fills two of five bytes, leaving three blanks.
  EXPECT_EQ(GbkPadLeft(QStringLiteral("中"), 5), QStringLiteral("   中"));
  EXPECT_EQ(GbkPadRight(QStringLiteral("中1"), 6, u'0'), QStringLiteral("中1000"));
  // Text already wider than the width comes back uncut.
  EXPECT_EQ(GbkPadLeft(s, 3), s);
}
