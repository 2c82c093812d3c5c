// Both engines keep every value as it was given, whether bound to a statement or posted through
// a dataset's fields, and a second connection reads back the same: doubles of 15 significant
// digits, money to the ten-thousandth, dates, date-times, long texts, characters only GBK has
// beyond the basic set, and NULLs.
#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "support/Peers.h"
#include "support/PgServer.h"
#include "support/ServerDatabase.h"

#include <QTemporaryDir>
#include <limits>

using platform::db::Connection;
using platform::db::ConnectionSettings;
using platform::db::Money;
using platform::db::Query;

namespace {

struct Row {
  const char* name;
  QVariant real, money, date, stamp, text;
};

Money M(const char* text) {
  Money m;
  Money::Parse(QString::fromLatin1(text), &m);
  return m;
}

QList<Row> Rows() {
  const QString gbk = QStringLiteral("朱镕基 喆 堃 圖書館 瑠璃 ﹫ 〇");
  QString longText;
  for (int i = 0; i < 400; ++i) longText += QStringLiteral("第%1行：%2\n").arg(i).arg(gbk);
  return {
      {"fifteen digits", 12345.6789012345, QVariant::fromValue(M("12345.67")), QDate(2024, 2, 29),
       QDateTime(QDate(2024, 5, 20), QTime(13, 45, 7)), QStringLiteral("红楼梦")},
      {"small and negative", -0.000123456789012345, QVariant::fromValue(M("-0.0001")), QDate(1900, 1, 1),
       QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), gbk},
      {"large", 987654321098765.0, QVariant::fromValue(M("12345678901.2345")), QDate(2099, 12, 31),
       QDateTime(QDate(2024, 1, 1), QTime(0, 0)), longText},
      {"one third", 1.0 / 3.0, QVariant::fromValue(M("0.3333")), QDate(2000, 1, 1),
       QDateTime(QDate(2000, 2, 29), QTime(12, 0, 1)), QString(QStringLiteral("  前后有空格  "))},
      {"nulls", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
  };
}

class RoundTrip : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      auto& server = testing_support::PgServer::Shared();
      REQUIRE_PEER(server.ok(), server.error());
      settings = test_support::NewServerDatabase(server);
    } else {
      ASSERT_TRUE(dir.isValid());
      settings.file = dir.filePath("database.db");
    }
    ASSERT_TRUE(writer.Open(settings)) << writer.LastError().toStdString();
    writer.Execute(GetParam()
                       ? R"(create table "值" ("row_id" bigint GENERATED ALWAYS AS IDENTITY UNIQUE, "序号" integer primary key, "实数" double precision,
                            "金额" numeric(19,4), "日期" date, "时间" timestamp, "文本" text))"
                       : "create table [值] (序号 INTEGER primary key, 实数 REAL, 金额 MONEY, 日期 DATE, "
                         "时间 DATETIME, 文本 MEMO)");
  }

  // Reads every row through a new connection and compares it with the table.
  void CheckFromAnotherConnection(int firstNumber) {
    Connection reader;
    ASSERT_TRUE(reader.Open(settings)) << reader.LastError().toStdString();
    Query q(&reader);
    q.SetSQL(QStringLiteral("select * from [值] where 序号>=%1 order by 序号").arg(firstNumber));
    q.Open();
    const QList<Row> rows = Rows();
    ASSERT_EQ(q.RecordCount(), rows.size());
    for (const Row& r : rows) {
      SCOPED_TRACE(r.name);
      const auto* real = q.FieldByName("实数");
      const auto* money = q.FieldByName("金额");
      const auto* date = q.FieldByName("日期");
      const auto* stamp = q.FieldByName("时间");
      const auto* text = q.FieldByName("文本");
      if (r.real.isNull()) {
        for (const auto* f : {real, money, date, stamp, text}) EXPECT_TRUE(f->IsNull()) << f->FieldName().toStdString();
      } else {
        EXPECT_EQ(real->AsFloat(), r.real.toDouble());
        EXPECT_EQ(QString::number(real->AsFloat(), 'g', 15), QString::number(r.real.toDouble(), 'g', 15));
        EXPECT_EQ(money->AsMoney(), r.money.value<Money>()) << money->AsMoney().ToString().toStdString();
        EXPECT_EQ(date->AsDate(), r.date.toDate());
        EXPECT_EQ(stamp->AsDateTime(), r.stamp.toDateTime());
        EXPECT_EQ(text->AsString(), r.text.toString());
      }
      q.Next();
    }
  }

  QTemporaryDir dir;
  ConnectionSettings settings;
  Connection writer;
};

TEST_P(RoundTrip, BoundValuesArriveWhole) {
  int n = 0;
  for (const Row& r : Rows())
    writer.Execute("insert into [值] (序号,实数,金额,日期,时间,文本) values (?,?,?,?,?,?)",
                   {++n, r.real, r.money, r.date, r.stamp, r.text});
  CheckFromAnotherConnection(1);
}

TEST_P(RoundTrip, PostedFieldsArriveWhole) {
  Query q(&writer);
  q.SetSQL("select * from [值]");
  q.Open();
  int n = 100;
  for (const Row& r : Rows()) {
    q.Append();
    q.FieldByName("序号")->SetAsInteger(++n);
    if (!r.real.isNull()) {
      q.FieldByName("实数")->SetAsFloat(r.real.toDouble());
      q.FieldByName("金额")->SetAsMoney(r.money.value<Money>());
      q.FieldByName("日期")->SetAsDateTime(r.date.toDate().startOfDay());
      q.FieldByName("时间")->SetAsDateTime(r.stamp.toDateTime());
      q.FieldByName("文本")->SetAsString(r.text.toString());
    }
    q.Post();
  }
  CheckFromAnotherConnection(101);
}

// A number a column cannot hold, set on a field as a grid, a form or a script sets it (a number
// or a text), is refused with the system's words on both engines: past the range either way, not
// a number, more decimals than the column keeps. The field keeps what it held, and what is
// posted afterwards is stored as given, never wrapped.
TEST_P(RoundTrip, NumbersTheColumnCannotHoldAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* column;
    QVariant value;
    const char* kind;
  } refused[] = {
      {"金额", 1e20, "金额"},
      {"金额", -1e20, "金额"},
      {"金额", nan, "金额"},
      {"金额", inf, "金额"},
      {"金额", 25.12345, "金额"},
      {"金额", QStringLiteral("99999999999999999999"), "金额"},
      {"金额", QStringLiteral("-922337203685477.5809"), "金额"},
      {"金额", QStringLiteral("25.12345"), "金额"},
      {"序号", 3e9, "整数"},
      {"序号", -3e9, "整数"},
      {"序号", 2.5, "整数"},
      {"序号", nan, "整数"},
      {"序号", QStringLiteral("3000000000"), "整数"},
      {"序号", QStringLiteral("99999999999999999999"), "整数"},
      {"序号", QVariant::fromValue(M("1.5")), "整数"},
      {"实数", nan, "数值"},
      {"实数", -inf, "数值"},
  };
  Query q(&writer);
  q.SetSQL("select * from [值]");
  q.Open();
  q.Append();
  q.FieldByName("序号")->SetValue(7);
  q.FieldByName("金额")->SetValue(QStringLiteral("12.5"));
  q.FieldByName("实数")->SetValue(0.5);
  for (const auto& c : refused) {
    SCOPED_TRACE(std::string(c.column) + " " + c.value.toString().toStdString());
    auto* field = q.FieldByName(QString::fromUtf8(c.column));
    const QString before = field->AsString();
    try {
      if (c.value.typeId() == QMetaType::QString) field->SetAsString(c.value.toString());
      else field->SetValue(c.value);
      ADD_FAILURE() << "taken as " << field->AsString().toStdString();
    } catch (const platform::db::DbError& e) {
      EXPECT_TRUE(e.Message().endsWith(QStringLiteral("”不是有效的%1！").arg(QString::fromUtf8(c.kind))))
          << e.Message().toStdString();
    }
    EXPECT_EQ(field->AsString(), before);
  }
  q.Post();
  Connection reader;
  ASSERT_TRUE(reader.Open(settings)) << reader.LastError().toStdString();
  Query back(&reader);
  back.SetSQL("select 序号, 金额, 实数 from [值]");
  back.Open();
  ASSERT_EQ(back.RecordCount(), 1);
  EXPECT_EQ(back.Fields()[0]->AsInteger(), 7);
  EXPECT_EQ(back.Fields()[1]->AsMoney(), M("12.5"));
  EXPECT_EQ(back.Fields()[2]->AsFloat(), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Engines, RoundTrip, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Server" : "Embedded"; });

}  // namespace
