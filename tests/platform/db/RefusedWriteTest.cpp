// A write outside a transaction is a transaction of its own, committed where its statement ends:
// what the engine refuses there (the embedded file's disk full when the statement's commit is
// written, a server's check deferred to it) is never shown as saved, is said in the system's
// words, and leaves the record as it was typed, so the same record saves once the fault is gone
// and no other row changes. Both engines, every way a write leaves a data set or a connection.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "support/FileSizeLimit.h"
#include "support/Peers.h"
#include "support/PgServer.h"
#include "support/Rows.h"
#include "support/ServerDatabase.h"

using platform::db::Connection;
using platform::db::DataSetState;
using platform::db::DbError;
using platform::db::Query;

namespace refused_write {

const char kRows[] = "select [名称] from [开本] order by [名称]";

// The look of `q` as the window shows it.
QStringList Shown(Query& q) {
  QStringList out;
  for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName("名称")->AsString();
  return out;
}

TEST(RefusedWrite, OutsideATransactionIsSaidAndTheRecordKeptForAnotherTry) {
  const struct Road {
    const char* what;
    std::function<void(Connection&, Query&)> act;   // the user's action
    std::function<void(Connection&, Query&)> again;  // the same save once more, nothing typed again
    QStringList stored;                              // the table once it saved
    const char* kept = nullptr;                      // the value the record keeps in edit after the refusal
  } roads[] = {
      {"a new row posted",
       [](Connection&, Query& q) {
         q.Append();
         q.FieldByName("名称")->SetAsString("小64开");
         q.Post();
       },
       [](Connection&, Query& q) { q.Post(); }, {"16开", "32开", "小64开"}, "小64开"},
      {"a row edited",
       [](Connection&, Query& q) {
         ASSERT_TRUE(q.Locate("名称", "32开", {}));
         q.Edit();
         q.FieldByName("名称")->SetAsString("大32开");
         q.Post();
       },
       [](Connection&, Query& q) { q.Post(); }, {"16开", "大32开"}, "大32开"},
      {"a row deleted",
       [](Connection&, Query& q) {
         ASSERT_TRUE(q.Locate("名称", "16开", {}));
         q.Delete();
       },
       [](Connection&, Query& q) {
         ASSERT_TRUE(q.Locate("名称", "16开", {}));
         q.Delete();
       },
       {"32开"}},
      {"a statement run",
       [](Connection& db, Query&) { db.Execute("update [开本] set [名称]='小16开' where [名称]='16开'"); },
       [](Connection& db, Query&) { db.Execute("update [开本] set [名称]='小16开' where [名称]='16开'"); },
       {"32开", "小16开"}},
  };
  static const QRegularExpression english(QStringLiteral("[A-Za-z]{4,}"));
  for (const bool server : {false, true}) {
    for (const Road& road : roads) {
      SCOPED_TRACE(std::string(server ? "server, " : "embedded, ") + road.what);
      QTemporaryDir dir;
      platform::db::ConnectionSettings settings;
      if (server) {
        auto& pg = testing_support::PgServer::Shared();
        REQUIRE_PEER(pg.ok(), pg.error());
        settings = test_support::NewServerDatabase(pg);
        ASSERT_FALSE(settings.database.isEmpty()) << pg.error().toStdString();
      } else {
        settings.file = dir.filePath("database.db");
      }
      Connection other, db;
      ASSERT_TRUE(other.Open(settings)) << other.LastError().toStdString();
      other.Execute(server ? "create table \"开本\" (\"row_id\" bigint generated always as identity unique, "
                             "\"名称\" varchar(20))"
                           : "create table [开本] ([名称] varchar(20))");
      other.Execute("insert into [开本] ([名称]) values ('16开'),('32开')");
      if (server) {
        // A check of the library's deferred to the end of the transaction: the statement's own.
        other.Execute("create table refuse_writes (on_ integer)");
        other.Execute("create function refuse_writes() returns trigger language plpgsql as $$ begin "
                      "if exists (select 1 from refuse_writes) then raise exception 'deferred check failed'; end if; "
                      "return null; end $$");
        other.Execute("create constraint trigger refuse_writes after insert or update or delete on \"开本\" "
                      "deferrable initially deferred for each row execute function refuse_writes()");
      }
      ASSERT_TRUE(db.Open(settings)) << db.LastError().toStdString();
      Query q(&db);
      platform::db::OpenSql(q, kRows);
      const QStringList before = test_support::Rows(other, kRows);

      QString shown, said;
      {
        // The embedded file may not grow by a byte: the engine meets a full disk when it writes
        // the statement's commit.
        std::optional<test_support::FileSizeLimit> full;
        if (server) other.Execute("insert into refuse_writes values (1)");
        else full.emplace(1);
        try {
          road.act(db, q);
        } catch (const DbError& e) {
          shown = QString::fromUtf8(e.what());  // what a road that does not catch it shows
          said = platform::db::UnsavedText(e);
        }
      }
      if (server) other.Execute("delete from refuse_writes");
      EXPECT_FALSE(shown.isEmpty()) << "the refused write was not said";
      EXPECT_EQ(shown, said);
      EXPECT_FALSE(shown.contains(english)) << shown.toStdString();
      if (!server) EXPECT_TRUE(shown.contains("磁盘空间已满")) << shown.toStdString();
      EXPECT_EQ(test_support::Rows(other, kRows), before);
      EXPECT_EQ(test_support::Rows(db, kRows), before);
      if (road.kept) {
        EXPECT_NE(q.State(), DataSetState::Browse);
        EXPECT_EQ(q.FieldByName("名称")->AsString(), QString::fromUtf8(road.kept));
      }

      try {
        road.again(db, q);
      } catch (const DbError& e) {
        ADD_FAILURE() << "once the fault was gone: " << e.what();
      }
      EXPECT_EQ(q.State(), DataSetState::Browse);
      EXPECT_EQ(test_support::Rows(other, kRows), road.stored);
      if (road.kept) EXPECT_EQ(Shown(q), road.stored);
    }
  }
}

// A row a full disk refuses inside a transaction (a new record with a picture past what the
// embedded engine keeps in memory, so it writes it out before the COMMIT) ends that transaction
// in the engine: the work's next statement is refused with the same words, never committed on its
// own as a partial save; the rollback keeps the record typed, and the same save, the disk freed,
// stores the record and the rest of the work together.
TEST(RefusedWrite, InsideATransactionTheWorksNextStatementNeverCommitsOnItsOwn) {
  QTemporaryDir dir;
  platform::db::ConnectionSettings settings;
  settings.file = dir.filePath("database.db");
  Connection other, db;
  ASSERT_TRUE(other.Open(settings)) << other.LastError().toStdString();
  other.Execute("create table [书] ([编号] varchar(20), [图片] BLOB)");
  other.Execute("create table [计数] ([编号值] integer)");
  other.Execute("insert into [计数] values (7)");
  ASSERT_TRUE(db.Open(settings)) << db.LastError().toStdString();
  Query q(&db);
  platform::db::OpenSql(q, "select * from [书]");
  q.Append();
  q.FieldByName("编号")->SetAsString("B8");
  q.FieldByName("图片")->SetValue(QByteArray(8 << 20, 'p'));
  const QString counter = "update [计数] set [编号值]=[编号值]+1";
  const QString rows = "select (select count(*) from [书]) || '|' || (select [编号值] from [计数])";

  db.BeginTrans();
  QString refused;
  {
    test_support::FileSizeLimit full(1);
    try {
      q.Post();
    } catch (const DbError& e) {
      refused = platform::db::UnsavedText(e);
    }
  }
  EXPECT_TRUE(refused.contains("磁盘空间已满")) << refused.toStdString();
  QString next;
  try {
    db.Execute(counter);
  } catch (const DbError& e) {
    next = platform::db::UnsavedText(e);
  }
  EXPECT_EQ(next, refused) << "the work's next statement ran on its own";
  db.RollbackTrans();
  EXPECT_EQ(test_support::Rows(other, rows), QStringList{"0|7"});
  EXPECT_EQ(q.State(), DataSetState::Insert);
  EXPECT_EQ(q.FieldByName("编号")->AsString(), "B8");

  db.BeginTrans();
  q.Post();
  db.Execute(counter);
  db.CommitTrans();
  EXPECT_EQ(test_support::Rows(other, rows), QStringList{"1|8"});
}

}  // namespace refused_write
