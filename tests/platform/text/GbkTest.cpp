#include <gtest/gtest.h>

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
  EXPECT_EQ(GbkLength(QStringLiteral("a\U0001F600b")), 4);
  EXPECT_FALSE(IsGbkEncodable(QChar(0xD83D)));
  EXPECT_TRUE(IsGbkEncodable(QChar(0x4E2D)));

  // A lead byte without its trail byte at the end of the data.
  QString d = FromGbk(QByteArray("ab\xCD"), &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(d, QStringLiteral("ab\uFFFD"));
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
