#include <gtest/gtest.h>

#include "shell/helpers/CaptionSplitter.h"
#include "shell/helpers/Isbn.h"
#include "shell/helpers/Pinyin.h"

#include <QCollator>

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

// The first and last character of every initial's range in GB2312 order: each must give its
// initial, and the pinyin collation must file it under the same letter, so a range that ends one
// character early or late fails on one side or the other.
TEST(PinyinInitials, RangeBoundariesFollowTheCollation) {
  // Where each letter starts in the collation: a character from there to the next start takes
  // that letter; before 八 is A.
  const struct {
    char letter;
    const char* first;
  } index[] = {{'B', "八"}, {'C', "嚓"}, {'D', "咑"}, {'E', "妸"}, {'F', "发"}, {'G', "旮"},
               {'H', "哈"}, {'J', "讥"}, {'K', "咔"}, {'L', "垃"}, {'M', "呣"}, {'N', "拏"},
               {'O', "噢"}, {'P', "妑"}, {'Q', "七"}, {'R', "呥"}, {'S', "仨"}, {'T', "他"},
               {'W', "屲"}, {'X', "夕"}, {'Y', "丫"}, {'Z', "帀"}};
  QCollator pinyin(QLocale(QLocale::Chinese, QLocale::China));
  const auto collated = [&](const QString& character) {
    char letter = 'A';
    for (const auto& i : index)
      if (pinyin.compare(QString::fromUtf8(i.first), character) <= 0) letter = i.letter;
    return letter;
  };
  const struct {
    char letter;
    const char* first;
    const char* last;
  } ranges[] = {{'A', "啊", "澳"}, {'B', "芭", "怖"}, {'C', "擦", "错"}, {'D', "搭", "堕"},
                {'E', "蛾", "贰"}, {'F', "发", "咐"}, {'G', "噶", "过"}, {'H', "哈", "祸"},
                {'J', "击", "骏"}, {'K', "喀", "阔"}, {'L', "垃", "络"}, {'M', "妈", "穆"},
                {'N', "拿", "诺"}, {'O', "哦", "沤"}, {'P', "啪", "瀑"}, {'Q', "期", "群"},
                {'R', "然", "弱"}, {'S', "撒", "所"}, {'T', "塌", "唾"}, {'W', "挖", "误"},
                {'X', "昔", "迅"}, {'Y', "压", "孕"}, {'Z', "匝", "座"}};
  for (const auto& r : ranges)
    for (const char* c : {r.first, r.last}) {
      const QString character = QString::fromUtf8(c);
      EXPECT_EQ(collated(character), r.letter) << c << " is filed elsewhere by the collation";
      EXPECT_EQ(PinyinInitials(character), QString(QLatin1Char(r.letter))) << c;
    }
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
