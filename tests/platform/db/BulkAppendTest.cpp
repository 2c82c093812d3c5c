// A bulk load's rows go in by batches on both engines: a refused row is named exactly, the rows
// before it are stored once and none after it, and the transaction decides whether rows still
// held back are written.
#include "platform/db/Failure.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/db/BulkRow.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "support/Engines.h"
#include "support/Peers.h"
#include "support/PgServer.h"

using platform::db::AppendRefused;
using platform::db::BulkRow;
using platform::db::Connection;
using platform::db::ConnectionSettings;
using platform::db::DataSetState;
using platform::db::Query;
using test_support::Engine;

namespace {

class BulkAppend : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Server) {
      auto& server = testing_support::PgServer::Shared();
      REQUIRE_PEER(server.ok(), server.error());
      settings_.server = true;
      settings_.host = server.serverName();
      settings_.user = server.user();
      settings_.database = server.CreateDatabase();
    } else {
      ASSERT_TRUE(dir_.isValid());
      settings_.file = dir_.filePath("database.db");
    }
    ASSERT_TRUE(writer_.Open(settings_)) << writer_.LastError().toStdString();
    writer_.Execute(GetParam() == Engine::Server
                        ? R"(create table "书" ("row_id" bigint GENERATED ALWAYS AS IDENTITY UNIQUE,
                             "编号" varchar(20) unique not null, "书名" text, "册数" integer))"
                        : "create table [书] (编号 varchar(20) unique not null, 书名 TEXT, 册数 INTEGER)");
    writer_.Execute("insert into [书] (编号,书名,册数) values ('N200','已有',0)");
  }

  // Appends rows numbered first..last (the number is also the row's tag) until one Post throws;
  // the number whose Post threw, or 0.
  int Append(Query& q, int first, int last) {
    for (int i = first; i <= last; ++i) {
      q.SetAppendTag(i * 10);
      q.Append();
      q.FieldByName("编号")->SetAsString(QStringLiteral("N%1").arg(i));
      q.FieldByName("书名")->SetAsString(QStringLiteral("书%1").arg(i));
      q.FieldByName("册数")->SetAsInteger(i);
      try {
        q.Post();
      } catch (const AppendRefused&) {
        return i;
      }
    }
    return 0;
  }

  // "number:title:copies" of every row, in number order, as another connection reads them.
  QStringList Stored() {
    Connection reader;
    EXPECT_TRUE(reader.Open(settings_)) << reader.LastError().toStdString();
    Query q(&reader);
    q.SetSQL("select 编号, 书名, 册数 from [书] order by 册数, 编号");
    q.Open();
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next())
      rows << q.Fields()[0]->AsString() + ":" + q.Fields()[1]->AsString() + ":" + q.Fields()[2]->AsString();
    return rows;
  }

  static QStringList Numbered(int first, int last) {
    QStringList rows;
    for (int i = first; i <= last; ++i) rows << QStringLiteral("N%1:书%1:%1").arg(i);
    return rows;
  }

  QTemporaryDir dir_;
  ConnectionSettings settings_;
  Connection writer_;
};

TEST_P(BulkAppend, RefusedRowIsNamedAndTheRowsBeforeItStoredOnce) {
  writer_.BeginTrans();
  Query q(&writer_);
  q.SetSQL("select * from [书] where 1=0");
  q.Open();
  q.SetBulkAppend(true);
  // Row 200 repeats a stored number. Its batch goes in when a later row finds it full: that
  // row's Post reports the refusal and keeps the record being posted.
  const int threw = Append(q, 1, 600);
  ASSERT_GT(threw, 200);
  EXPECT_EQ(q.State(), DataSetState::Insert);
  EXPECT_EQ(q.FieldByName("编号")->AsString(), QStringLiteral("N%1").arg(threw));
  q.Cancel();
  try {
    q.FlushAppends();  // the rows after the refused one are gone with it
  } catch (const AppendRefused&) {
    ADD_FAILURE() << "rows after the refused one were tried again";
  }
  writer_.CommitTrans();
  EXPECT_EQ(Stored(), QStringList{"N200:已有:0"} << Numbered(1, 199));

  // The refusal itself, as FlushAppends reports it.
  writer_.Execute("delete from [书] where 册数>0");
  q.SetBulkAppend(false);
  q.SetBulkAppend(true);
  ASSERT_EQ(Append(q, 190, 205), 0);
  try {
    q.FlushAppends();
    ADD_FAILURE() << "no row refused";
  } catch (const AppendRefused& e) {
    EXPECT_EQ(e.Row(), 11);  // counted from the bulk load's start
    EXPECT_EQ(e.Tag(), 2000);
    EXPECT_FALSE(e.Message().isEmpty());
    // Still the engine's words: told by their meaning, not shown.
    EXPECT_EQ(platform::db::FailureText(QStringLiteral("导入失败"), e), QStringLiteral("导入失败：与已有的记录重复。"));
  }
  EXPECT_EQ(Stored(), QStringList{"N200:已有:0"} << Numbered(190, 199));
}

TEST_P(BulkAppend, CommitWritesHeldRowsAndRollbackDropsThem) {
  Query q(&writer_);
  q.SetSQL("select * from [书] where 1=0");
  q.Open();
  q.SetBulkAppend(true);
  writer_.BeginTrans();
  ASSERT_EQ(Append(q, 1, 3), 0);
  writer_.RollbackTrans();
  writer_.BeginTrans();
  ASSERT_EQ(Append(q, 4, 6), 0);
  writer_.CommitTrans();
  EXPECT_EQ(Stored(), QStringList{"N200:已有:0"} << Numbered(4, 6));
  // Nothing of the rolled-back rows comes later either.
  q.Close();
  EXPECT_EQ(Stored(), QStringList{"N200:已有:0"} << Numbered(4, 6));
}

// Rows set by column go into the same batches as posted ones, with the field setters' checks and
// errors, and a refused one is named as a posted one is.
TEST_P(BulkAppend, BulkRowsAreCheckedAndStoredAsPostedRows) {
  writer_.BeginTrans();
  Query q(&writer_);
  q.SetSQL("select * from [书] where 1=0");
  q.Open();
  q.SetBulkAppend(true);
  BulkRow row(q);
  const int number = row.Column("编号"), title = row.Column("书名"), copies = row.Column("册数");
  EXPECT_EQ(row.Column("编号"), number);
  EXPECT_THROW(row.Column("没有"), platform::db::DbError);

  // What a field setter says of a value, said again by the bulk row.
  struct Case {
    const char* column;
    QString text;
  };
  for (const Case& c : {Case{"编号", QString(21, u'号')}, Case{"册数", "三"}, Case{"册数", " "}, Case{"书名", "书"}}) {
    SCOPED_TRACE(c.column);
    q.Append();
    QString fieldSays, fieldValue;
    try {
      q.FieldByName(c.column)->SetAsString(c.text);
      fieldValue = q.FieldByName(c.column)->IsNull() ? "NULL" : q.FieldByName(c.column)->Value().toString();
    } catch (const platform::db::DbError& e) {
      fieldSays = e.Message();
    }
    q.Cancel();
    QString rowSays, rowValue;
    try {
      row.SetText(row.Column(c.column), c.text);
      rowValue = row.Value(row.Column(c.column)).isNull() ? "NULL" : row.Value(row.Column(c.column)).toString();
    } catch (const platform::db::DbError& e) {
      rowSays = e.Message();
    }
    EXPECT_EQ(rowSays.toStdString(), fieldSays.toStdString());
    EXPECT_EQ(rowValue.toStdString(), fieldValue.toStdString());
  }
  q.FieldByName("编号")->SetRequired(true);
  row.SetText(title, "无编号");
  try {
    row.Post();
    ADD_FAILURE() << "a required column left NULL went in";
  } catch (const platform::db::DbError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Field '编号' must have a value"));
  }
  q.FieldByName("编号")->SetRequired(false);

  // Bulk rows and posted rows in turn; row 200 repeats a stored number.
  int threw = 0;
  for (int i = 1; i <= 600 && !threw; ++i) {
    if (i % 7 == 0) {
      threw = Append(q, i, i);
      continue;
    }
    q.SetAppendTag(i * 10);
    row.SetText(number, QStringLiteral("N%1").arg(i));
    row.SetText(title, QStringLiteral("书%1").arg(i));
    row.SetValue(copies, i);
    try {
      row.Post();
    } catch (const AppendRefused&) {
      threw = i;
      // The row keeps its values for another attempt.
      EXPECT_EQ(row.Value(number).toString(), QStringLiteral("N%1").arg(i));
      row.Clear();
    }
  }
  ASSERT_GT(threw, 200);
  if (q.State() == DataSetState::Insert) q.Cancel();
  writer_.CommitTrans();
  EXPECT_EQ(Stored(), QStringList{"N200:已有:0"} << Numbered(1, 199));

  writer_.Execute("delete from [书] where 册数>0");
  q.SetBulkAppend(false);
  q.SetBulkAppend(true);
  for (int i = 195; i <= 201; ++i) {
    q.SetAppendTag(i * 10);
    row.SetText(number, QStringLiteral("N%1").arg(i));
    row.SetValue(copies, i);
    row.Post();
  }
  try {
    q.FlushAppends();
    ADD_FAILURE() << "no row refused";
  } catch (const AppendRefused& e) {
    EXPECT_EQ(e.Row(), 6);
    EXPECT_EQ(e.Tag(), 2000);
  }
  // A row that set no title stores NULL there, not the title of the row before.
  QStringList expected{"N200:已有:0"};
  for (int i = 195; i <= 199; ++i) expected << QStringLiteral("N%1::%1").arg(i);
  EXPECT_EQ(Stored(), expected);
}

// A data set let go with a refused row still held back cannot tell its caller: the commit does.
TEST_P(BulkAppend, ALostRefusalMakesTheCommitRefuse) {
  writer_.BeginTrans();
  {
    Query q(&writer_);
    q.SetSQL("select * from [书] where 1=0");
    q.Open();
    q.SetBulkAppend(true);
    ASSERT_EQ(Append(q, 199, 201), 0);
  }
  EXPECT_THROW(writer_.CommitTrans(), platform::db::DbError);
  EXPECT_FALSE(writer_.InTransaction());  // the refused commit rolled back
  writer_.BeginTrans();
  writer_.CommitTrans();  // the next transaction starts afresh
  EXPECT_EQ(Stored(), QStringList{"N200:已有:0"});
}

// Texts handed over as UTF-8 bytes are stored as the same texts set as strings: a text column
// takes the bytes (as text, an empty one as empty), another converts them, and a sized column
// counts characters, not bytes.
TEST_P(BulkAppend, TextsGivenAsUtf8AreStoredAsStrings) {
  writer_.BeginTrans();
  Query q(&writer_);
  q.SetSQL("select * from [书] where 1=0");
  q.Open();
  q.SetBulkAppend(true);
  BulkRow row(q);
  const int number = row.Column("编号"), title = row.Column("书名"), copies = row.Column("册数");
  const QByteArray full = QString(20, u'号').toUtf8(), tooLong = QString(21, u'号').toUtf8();
  // The bytes stay until the rows are written.
  const QByteArray titles[] = {"红楼梦", "", "Title"}, numbers[] = {"1", "2", "3"};
  for (int i = 0; i < 3; ++i) {
    const QByteArray& n = numbers[i];
    row.SetUtf8(number, i == 0 ? QByteArrayView(full) : QByteArrayView(n));
    row.SetUtf8(title, titles[i]);
    row.SetUtf8(copies, n);
    EXPECT_EQ(row.Value(title), QString::fromUtf8(titles[i]));
    EXPECT_EQ(row.Text(title), QString::fromUtf8(titles[i]));
    row.Post();
  }
  try {
    row.SetUtf8(number, tooLong);
    ADD_FAILURE() << "21 characters went into 20";
  } catch (const platform::db::ValueTooLong& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("【编号】的内容超过20个字符"));
    EXPECT_EQ(e.Column(), "编号");
    EXPECT_EQ(e.Size(), 20);
  }
  q.FlushAppends();
  writer_.CommitTrans();
  EXPECT_EQ(Stored(), (QStringList{"N200:已有:0", QString(20, u'号') + ":红楼梦:1", "2::2", "3:Title:3"}));
  Query kinds(&writer_);
  kinds.SetSQL("select count(*) from [书] where 书名='' and 编号='2'");
  kinds.Open();
  EXPECT_EQ(kinds.Fields().front()->AsInteger(), 1);  // empty, not NULL
}

BOTH_ENGINES(BulkAppend);

}  // namespace
