#include <gtest/gtest.h>

#include "exchange/lookup/WebRecordRow.h"
#include "exchange/marc/UMarc.h"

using namespace exchange::lookup;
using exchange::marc::TMarc;

namespace {

QString DigitsOnly(const QString& text) {
  QString out;
  for (QChar c : text) {
    if (c == ',' || c == ';') break;
    if (c.isDigit() || c == '.') out += c;
  }
  return out;
}

}  // namespace

TEST(WebRecordRow, ReadsTheCnmarcSubfieldsIntoTheirColumns) {
  TMarc m;
  m.NewRecord(exchange::marc::TMarcCategory::mcCNMarc);
  m.AddField("010");
  m.AddSubfield('a', "978-7-02-000220-7");
  m.AddSubfield('b', "精装");
  m.AddSubfield('d', "CNY25.00");
  m.AddField("200", '1');
  m.AddSubfield('a', "红楼梦");
  m.AddSubfield('f', "曹雪芹");
  m.AddSubfield('g', "高鹗");
  m.AddField("210");
  m.AddSubfield('a', "北京");
  m.AddSubfield('c', "人民文学出版社");
  m.AddSubfield('d', "1996");
  m.AddField("690");
  m.AddSubfield('a', "I242.4");
  m.AddField("011");
  m.AddSubfield('a', "1002-8439");

  const TWebRecordRow row = MakeWebRecordRow(m, DigitsOnly);
  ASSERT_EQ(row.subItems.size(), wcCount);
  EXPECT_EQ(row.caption, QStringLiteral("红楼梦  "));  // no 200$d, no 200$e
  EXPECT_EQ(row.Sub(wcAuthor), QStringLiteral("曹雪芹 高鹗"));
  EXPECT_EQ(row.Sub(wcPublisher), QStringLiteral("人民文学出版社"));
  EXPECT_EQ(row.Sub(wcPlace), QStringLiteral("北京"));
  EXPECT_EQ(row.Sub(wcYear), QStringLiteral("1996"));
  EXPECT_EQ(row.Sub(wcPrice), QStringLiteral("25.00"));
  EXPECT_EQ(row.Sub(wcIssnPrice), QStringLiteral("0"));  // no 011$d
  EXPECT_EQ(row.Sub(wcBinding), QStringLiteral("精装"));
  EXPECT_EQ(row.Sub(wcIsbn), QStringLiteral("978-7-02-000220-7"));
  EXPECT_EQ(row.Sub(wcIssn), QStringLiteral("1002-8439"));
  EXPECT_EQ(row.Sub(wcClass), QStringLiteral("I242.4"));
  EXPECT_EQ(row.Sub(wcSummary), QString());
  EXPECT_EQ(WebRecordTitles().size(), wcCount + 1);
}
