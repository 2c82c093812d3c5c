#include <gtest/gtest.h>

#include "shell/helpers/CaptionSplitter.h"
#include "shell/helpers/Isbn.h"
#include "shell/helpers/Pinyin.h"

using namespace shell::helpers;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

TEST(PinyinInitials, CharacterByCharacter) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"中国ab", "ZGab"},
      {"图书馆", "TSG"},
      {"图书馆图书", "TSGTS"},       // characters met again
      {"Qt编程 2版", "QtBC 2B"},    // ASCII stays as typed, in place
      {"啊擦座", "ACZ"},             // first and last codes of the table, and a letter boundary
      {"，《》", ""},                // GB2312 symbols
      {"亍丌", ""},                  // second-level characters
      {"丂a", "a"},                  // a GBK extension character: nothing, not half of it
      {"a\U0001F600b", "ab"},        // outside GBK
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PinyinInitials(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(IsbnTo13, Conversions) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"7-111-12345-6", "9787111123453"},
      {"7-111-12345-X", "9787111123453"},  // the old check digit is ignored
      {"7-5366-0001-5", "9787536600010"},  // a check digit of 0
      {"978-7-111-12345-3", "9787111123453"},
      {"7111123456", "7111123456"},
      {"9787111123453", "9787111123453"},
      {"7-111-1234", "7-111-1234"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(IsbnTo13(c.in), c.out) << c.in;
  EXPECT_THROW(IsbnTo13("7-11a-12345-6"), IsbnError);
  EXPECT_THROW(IsbnTo13("71111234561-6"), IsbnError);  // ten digits before the check digit
}

TEST(SplitBySeparator, Parts) {
  const TBast bast;
  EXPECT_EQ(bast.SplitBySeparator(QStringLiteral("TP3*计算机"), u'*'),
            QStringList({"TP3", QStringLiteral("计算机")}));
  EXPECT_EQ(bast.SplitBySeparator("a*b*", u'*'), QStringList({"a", "b", ""}));
  EXPECT_EQ(bast.SplitBySeparator("abc", u'*'), QStringList({"abc"}));
  EXPECT_TRUE(bast.SplitBySeparator("", u'*').isEmpty());
}
