#include <gtest/gtest.h>

#include <iconv.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "platform/text/Gbk.h"

using namespace platform::text;

TEST(Gbk, RoundTripsChineseAndAscii) {
  const QString s = QStringLiteral("图书馆ab12");
  bool ok = false;
  QByteArray g = ToGbk(s, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(g.size(), 10);
  EXPECT_EQ(g.left(2), QByteArray("\xCD\xBC"));
  EXPECT_EQ(FromGbk(g, &ok), s);
  EXPECT_TRUE(ok);
}

TEST(Gbk, ReportsWhatItCannotConvert) {
  bool ok = true;
  QByteArray g = ToGbk(QStringLiteral("a\U0001F600b"), &ok);  // emoji is outside GBK
  EXPECT_FALSE(ok);
  EXPECT_EQ(g, QByteArray("a?b"));
  // Double-byte characters on both sides of ones that cannot be written, and a lone surrogate.
  EXPECT_EQ(ToGbk(QStringLiteral("中\U0001F600文字\U0001F600")), QByteArray("\xD6\xD0?\xCE\xC4\xD7\xD6?"));
  EXPECT_EQ(ToGbk(QStringLiteral("中") + QChar(0xD83D)), QByteArray("\xD6\xD0?"));
  EXPECT_EQ(GbkLength(QStringLiteral("a\U0001F600b")), 4);
  EXPECT_FALSE(IsGbkEncodable(QChar(0xD83D)));
  EXPECT_TRUE(IsGbkEncodable(QChar(0x4E2D)));

  // A lead byte without its trail byte at the end of the data.
  QString d = FromGbk(QByteArray("ab\xCD"), &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(d, QStringLiteral("ab\uFFFD"));
}

TEST(Gbk, DecodesTheCasesThatMatter) {
  struct Case {
    QByteArray bytes;
    QString text;
    bool ok;
  };
  const Case cases[] = {
      {QByteArray(), QString(), true},
      {QByteArray("ISBN 7-5322"), QStringLiteral("ISBN 7-5322"), true},
      {QByteArray("ISBN 7-532\xCD\xBC" "abcdefghi\xB9\xDD" "12345678"), QStringLiteral("ISBN 7-532图abcdefghi馆12345678"),
       true},  // ASCII runs longer than eight bytes around two-byte characters
      {QByteArray("\xCD\xBC\xCA\xE9" "a\xB9\xDD"), QStringLiteral("图书a馆"), true},
      {QByteArray("\xA1\xA1"), QStringLiteral("\u3000"), true},           // ideographic space
      {QByteArray("\x80"), QStringLiteral("\u20AC"), true},                // the euro sign stands alone
      {QByteArray("\xFF"), QStringLiteral("\uFFFD"), false},               // never a GBK byte
      {QByteArray("\xCD\x7F\xBC"), QStringLiteral("\uFFFD\x7F\uFFFD"), false},  // bad trail: lead lost only
      {QByteArray("\x81\x30x"), QStringLiteral("\uFFFD0x"), false},       // four-byte forms are not GBK
      {QByteArray("\xCD\xBC\xCD"), QStringLiteral("图\uFFFD"), false},    // lead cut off at the end
      {QByteArray("a\0b", 3), QString(QStringLiteral("a")) + QChar(0) + u'b', true},
  };
  // Decoded into one reused text as well: a longer text before must leave nothing behind, and
  // a text that shares the room must keep its own value.
  QString reused = QStringLiteral("a longer text left by the record before");
  for (const Case& c : cases) {
    bool ok = !c.ok;
    EXPECT_EQ(FromGbk(c.bytes, &ok), c.text) << c.bytes.toHex().constData();
    EXPECT_EQ(ok, c.ok) << c.bytes.toHex().constData();
    const QString before = reused;  // shares the room
    const QString beforeCopy(reused.constData(), reused.size());
    ok = !c.ok;
    FromGbkInto(c.bytes.constData(), c.bytes.size(), reused, &ok);
    EXPECT_EQ(reused, c.text) << c.bytes.toHex().constData();
    EXPECT_EQ(ok, c.ok) << c.bytes.toHex().constData();
    ok = !c.ok;
    FromGbkInto(c.bytes.constData(), c.bytes.size(), reused, &ok);  // now alone in its room
    EXPECT_EQ(reused, c.text) << c.bytes.toHex().constData();
    EXPECT_EQ(ok, c.ok) << c.bytes.toHex().constData();
    EXPECT_EQ(before, beforeCopy);
    reused.append(QStringLiteral(" and more"));
  }
}

// Straight through iconv: a bad byte becomes U+FFFD and decoding resumes after it.
QString IconvDecode(const QByteArray& bytes, bool* ok) {
  *ok = true;
  iconv_t cd = iconv_open("UTF-16LE", "GBK");
  QString out;
  char* in = const_cast<char*>(bytes.constData());
  size_t inleft = static_cast<size_t>(bytes.size());
  while (inleft > 0) {
    char16_t buf[64];
    char* o = reinterpret_cast<char*>(buf);
    size_t oleft = sizeof buf;
    const size_t r = iconv(cd, &in, &inleft, &o, &oleft);
    out += QStringView(buf, (sizeof buf - oleft) / 2).toString();
    if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
    out += QChar(0xFFFD);
    *ok = false;
    ++in;
    --inleft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

TEST(Gbk, DecodesEveryBytePairAsIconvDoes) {
  int differences = 0;
  for (int lead = 0x80; lead <= 0xFF; ++lead)
    for (int trail = 0; trail <= 0xFF; ++trail) {
      const QByteArray bytes = QByteArray("a") + char(lead) + char(trail) + "b";
      bool ok = true, iconvOk = true;
      const QString text = FromGbk(bytes, &ok);
      if ((text != IconvDecode(bytes, &iconvOk) || ok != iconvOk) && ++differences <= 5)
        ADD_FAILURE() << "differs from iconv on " << bytes.toHex().constData();
    }
  EXPECT_EQ(differences, 0);
}

// Every character of the basic plane written as iconv writes it from UTF-8, by the encoder and by
// the one that writes into a record's room; a text with a character GBK lacks or one beyond the
// plane gets no bytes from the latter.
TEST(Gbk, EncodesEveryCharacterOfTheBasicPlaneAsIconvDoes) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int differences = 0;
  for (int cp = 0x80; cp <= 0xFFFF; ++cp) {
    if (QChar::isSurrogate(char32_t(cp))) continue;
    const QString text{QChar(char16_t(cp))};
    QByteArray utf8 = text.toUtf8();
    char* in = utf8.data();
    size_t inleft = static_cast<size_t>(utf8.size());
    char buf[8];
    char* o = buf;
    size_t oleft = sizeof buf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool iconvOk = iconv(cd, &in, &inleft, &o, &oleft) != static_cast<size_t>(-1) && inleft == 0;
    const QByteArray expected = iconvOk ? QByteArray(buf, o - buf) : QByteArray("?");
    bool ok = false;
    const QByteArray encoded = ToGbk(text, &ok);
    char room[2];
    const char* end = ToGbkInto(text, room);
    const QByteArray into = end ? QByteArray(room, end - room) : QByteArray();
    if ((encoded != expected || ok != iconvOk || into != (iconvOk ? expected : QByteArray()) ||
         (end == nullptr) == iconvOk) &&
        ++differences <= 5)
      ADD_FAILURE() << "differs from iconv on U+" << QByteArray::number(cp, 16).constData();
  }
  iconv_close(cd);
  EXPECT_EQ(differences, 0);
  char room[16];
  EXPECT_EQ(ToGbkInto(QStringLiteral("中\U00020BB7"), room), nullptr);
  EXPECT_EQ(ToGbkInto(QStringLiteral("中") + QChar(0xD83D), room), nullptr);
  const char* end = ToGbkInto(QStringLiteral("a中"), room);
  EXPECT_EQ(QByteArray(room, end - room), QByteArray("a\xD6\xD0"));
}

TEST(Gbk, ConvertsOnSeveralThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 2000; ++i) {
        QString s = QStringLiteral("中国%1书").arg(i);
        if (FromGbk(ToGbk(s)) != s) ++failures[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int f : failures) EXPECT_EQ(f, 0);
}
