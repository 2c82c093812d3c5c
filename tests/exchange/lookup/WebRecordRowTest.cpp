#include <gtest/gtest.h>

#include "exchange/lookup/WebRecordRow.h"
#include "exchange/marc/UMarc.h"
#include "support/ProgramFolder.h"

#include <QFile>

using namespace exchange::lookup;
using exchange::marc::TMarc;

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

  const TWebRecordRow row = MakeWebRecordRow(m);
  ASSERT_EQ(row.subItems.size(), wcCount);
  EXPECT_EQ(row.caption, QStringLiteral("红楼梦  "));  // no 200$d, no 200$e
  EXPECT_EQ(row.Sub(wcAuthor), QStringLiteral("曹雪芹 高鹗"));
  EXPECT_EQ(row.Sub(wcPublisher), QStringLiteral("人民文学出版社"));
  EXPECT_EQ(row.Sub(wcPlace), QStringLiteral("北京"));
  EXPECT_EQ(row.Sub(wcYear), QStringLiteral("1996"));
  EXPECT_EQ(row.Sub(wcPrice), QStringLiteral("25.00"));
  EXPECT_EQ(row.bookPrice, QStringLiteral("CNY25.00"));  // as the record gives it, for the copy
  EXPECT_EQ(row.Sub(wcIssnPrice), QStringLiteral("0"));  // no 011$d
  EXPECT_EQ(row.Sub(wcBinding), QStringLiteral("精装"));
  EXPECT_EQ(row.Sub(wcIsbn), QStringLiteral("978-7-02-000220-7"));
  EXPECT_EQ(row.Sub(wcIssn), QStringLiteral("1002-8439"));
  EXPECT_EQ(row.Sub(wcClass), QStringLiteral("I242.4"));
  EXPECT_EQ(row.Sub(wcSummary), QString());
  EXPECT_EQ(WebRecordTitles().size(), wcCount + 1);
}

namespace {

QByteArray FixtureRecord() {
  QFile f(testing_support::FixturePath("marc/cnmarc-gbk.mrc"));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bytes with the first byte of `at` replaced by 0xFF, a byte neither GBK nor UTF-8 has.
QByteArray Damaged(QByteArray record, const QByteArray& at) {
  const qsizetype i = record.indexOf(at);
  if (i >= 0) record[i] = char(0xFF);
  return record;
}

}  // namespace

// A record from a Z39.50 server with one bad byte in an early field, on the way every fetched
// record takes (bytes decoded, then the picker's row): only the damaged field changes, and it
// shows where the byte was; all other fields and columns are the sound record's.
TEST(WebRecordRow, OneBadByteHurtsOnlyItsOwnField) {
  const QByteArray gbk = FixtureRecord();
  ASSERT_FALSE(gbk.isEmpty());
  TMarc asUtf8;
  asUtf8.SetMarcBytes(gbk);
  asUtf8.SetMarcCode(exchange::marc::TMarcCode::TcUtf8);
  const QByteArray utf8 = asUtf8.EncodeRecord().toUtf8();
  ASSERT_FALSE(utf8.isEmpty());
  const struct {
    const char* name;
    QByteArray sound;
    QByteArray at;  // the bytes whose first is damaged
    QString tag;
  } cases[] = {
      {"GBK, ASCII field", gbk, "NY28", "010"},
      {"GBK, Chinese field", gbk, QByteArray("\xBA\xEC"), "200"},
      {"UTF-8, Chinese field", utf8, QStringLiteral("红楼梦").toUtf8(), "200"},
      {"UTF-8, ASCII field", utf8, "NY28", "010"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bad = Damaged(c.sound, c.at);
    ASSERT_NE(bad, c.sound);
    TMarc good, hurt;
    good.SetMarcBytes(c.sound);
    hurt.SetMarcBytes(bad);
    EXPECT_TRUE(good.Faults().empty());
    EXPECT_EQ(hurt.MarcCode(), good.MarcCode());
    EXPECT_EQ(hurt.Faults(), std::vector<exchange::marc::MarcFault>{exchange::marc::MarcFault::BadCharacter});
    EXPECT_EQ(hurt.DamagedTags(), QStringList{c.tag});
    ASSERT_EQ(good.FieldCount(), 5);
    ASSERT_EQ(hurt.FieldCount(), good.FieldCount());
    for (int i = 0; i < good.FieldCount(); ++i) {
      const auto* g = good.Fields().FieldAt(i);
      const auto* h = hurt.Fields().FieldAt(i);
      ASSERT_EQ(h->Tag(), g->Tag());
      if (g->Tag() == c.tag) {
        EXPECT_TRUE(h->Text().contains(QChar(0xFFFD))) << h->Text().toStdString();
        continue;
      }
      EXPECT_EQ(h->Text(), g->Text()) << g->Tag().toStdString();
      EXPECT_EQ(h->Ind1(), g->Ind1());
      EXPECT_EQ(h->Ind2(), g->Ind2());
    }
    const TWebRecordRow g = MakeWebRecordRow(good), h = MakeWebRecordRow(hurt);
    EXPECT_EQ(g.Sub(wcPublisher), QStringLiteral("人民文学出版社"));
    for (int column : {wcPublisher, wcPlace, wcYear, wcClass}) EXPECT_EQ(h.Sub(column), g.Sub(column)) << column;
    if (c.tag == "010") EXPECT_EQ(h.caption, g.caption);
    else EXPECT_EQ(h.Sub(wcIsbn), g.Sub(wcIsbn));
  }
}
