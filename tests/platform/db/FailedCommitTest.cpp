// A COMMIT that fails ends the transaction on the connection, whoever called it: the engine's
// transaction is rolled back where it kept it open, the embedded engine's guard over a transaction
// it ended itself is cleared, and the next transaction of the same connection is a transaction of
// its own that another connection sees committed.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/Failure.h"
#include "platform/db/PgDriver.h"
#include "platform/db/SqliteDriver.h"
#include "support/NetworkCut.h"
#include "support/Peers.h"
#include "support/PgServer.h"
#include "support/Rows.h"
#include "support/ServerDatabase.h"

using platform::db::CommitCut;
using platform::db::Connection;
using platform::db::DbError;
using platform::db::EmbeddedCommitFault;

TEST(FailedCommit, EndsTheTransactionAndTheNextOneCommits) {
  enum class Where { Embedded, Server, ThroughRelay };
  const struct {
    const char* road;
    Where where;
    std::function<void(test_support::NetworkCut*, Connection&)> arm;
    bool landed;  // the failed transaction's row is there all the same
  } cases[] = {
      {"embedded, a full disk", Where::Embedded,
       [](auto*, auto&) { platform::db::FailNextEmbeddedCommit(EmbeddedCommitFault::Full); }, false},
      {"embedded, a deferred check keeps the transaction open", Where::Embedded,
       [](auto*, auto&) { platform::db::FailNextEmbeddedCommit(EmbeddedCommitFault::Deferred); }, false},
      {"server, the session lost before the COMMIT", Where::Server,
       [](auto*, auto&) { platform::db::CutNextCommit(CommitCut::BeforeCommit); }, false},
      {"server, the reply lost and nobody can tell", Where::Server,
       [](auto*, auto&) { platform::db::CutNextCommit(CommitCut::AfterCommitUnanswered); }, true},
      {"server, the network drops the COMMIT", Where::ThroughRelay,
       [](test_support::NetworkCut* network, auto&) { network->CutAtNextCommit(); }, false},
      // The session lives on after the refusal: the next action runs on it.
      {"server, a deferred check refuses the COMMIT", Where::Server,
       [](auto*, Connection& db) { db.Execute("insert into [行] values (1)"); }, false},
      {"server, a step failed and the COMMIT is refused", Where::Server,
       [](auto*, Connection& db) {
         try {
           db.Execute("insert into [行] values ('一')");
         } catch (const DbError&) {
         }
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    QTemporaryDir dir;
    platform::db::ConnectionSettings settings;
    std::unique_ptr<test_support::NetworkCut> network;
    if (c.where == Where::Embedded) {
      settings.file = dir.filePath("database.db");
    } else {
      auto& server = testing_support::PgServer::Shared();
      REQUIRE_PEER(server.ok(), server.error());
      settings = test_support::NewServerDatabase(server);
      ASSERT_FALSE(settings.database.isEmpty()) << server.error().toStdString();
    }
    Connection other;
    ASSERT_TRUE(other.Open(settings)) << other.LastError().toStdString();
    other.Execute(c.where == Where::Embedded ? "create table [行] ([序号] integer)"
                                             : "create table [行] ([序号] integer unique deferrable initially deferred)");
    if (c.where != Where::Embedded) platform::db::EnsureCommitReceipts(other);
    if (c.where == Where::ThroughRelay) {
      auto& server = testing_support::PgServer::Shared();
      network = std::make_unique<test_support::NetworkCut>(server.host(), server.port());
      ASSERT_NE(network->port(), 0);
      settings = network->Through(settings);
    }
    Connection db;
    ASSERT_TRUE(db.Open(settings)) << db.LastError().toStdString();

    db.BeginTrans();
    db.Execute("insert into [行] values (1)");
    c.arm(network.get(), db);
    QString said, shown;
    try {
      db.CommitTrans();
    } catch (const DbError& e) {
      said = platform::db::UnsavedText(e);
      shown = QString::fromUtf8(e.what());  // what a road that does not catch it shows
    }
    EXPECT_FALSE(said.isEmpty());
    EXPECT_EQ(shown, said);
    EXPECT_FALSE(said.contains(QRegularExpression("[A-Za-z]{4,}"))) << said.toStdString();
    EXPECT_FALSE(db.InTransaction());
    if (network) network->Heal();

    // The next action, in the same program: a transaction of its own, committed.
    try {
      db.BeginTrans();
      db.Execute("insert into [行] values (2)");
      db.CommitTrans();
    } catch (const DbError& e) {
      ADD_FAILURE() << "next: " << e.Message().toStdString();
      if (db.InTransaction()) db.RollbackTrans();
    }
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(test_support::Rows(other, "select [序号] from [行] order by [序号]"),
              c.landed ? QStringList({"1", "2"}) : QStringList{"2"});
  }
}

// A commit that fails under a nested level (a savepoint a called rule began inside its caller's
// transaction) ends the whole transaction, and the next one of the connection commits.
TEST(FailedCommit, UnderANestedLevelEndsEveryLevel) {
  QTemporaryDir dir;
  platform::db::ConnectionSettings settings;
  settings.file = dir.filePath("database.db");
  Connection other, db;
  ASSERT_TRUE(other.Open(settings)) << other.LastError().toStdString();
  other.Execute("create table [行] ([序号] integer)");
  ASSERT_TRUE(db.Open(settings)) << db.LastError().toStdString();
  db.BeginTrans();
  db.Execute("insert into [行] values (1)");
  db.BeginTrans();
  db.Execute("insert into [行] values (2)");
  db.CommitTrans();
  platform::db::FailNextEmbeddedCommit(EmbeddedCommitFault::Deferred);
  EXPECT_THROW(db.CommitTrans(), DbError);
  EXPECT_FALSE(db.InTransaction());
  db.BeginTrans();
  db.Execute("insert into [行] values (3)");
  db.BeginTrans();
  db.Execute("insert into [行] values (4)");
  db.CommitTrans();
  db.CommitTrans();
  EXPECT_FALSE(db.InTransaction());
  EXPECT_EQ(test_support::Rows(other, "select [序号] from [行] order by [序号]"), QStringList({"3", "4"}));
}

// A record a window was adding or editing when its save's transaction began is, after the COMMIT
// failed, still new or still in edit with the values it had then (not those the save itself set,
// such as a number taken inside it); the other rows are as they were, and the next save stores
// that record and changes no other row. Both engines: the embedded file's full disk or deferred
// check, the server's check deferred to its COMMIT.
TEST(FailedCommit, LeavesTheRecordBeingSavedAsTheUserLeftIt) {
  enum class Fault { EmbeddedFull, EmbeddedDeferred, ServerDeferred };
  const struct {
    const char* road;
    Fault fault;
  } cases[] = {{"embedded, a full disk", Fault::EmbeddedFull},
               {"embedded, a deferred check", Fault::EmbeddedDeferred},
               {"server, a check deferred to the COMMIT", Fault::ServerDeferred}};
  using platform::db::DataSetState;
  using platform::db::Query;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    QTemporaryDir dir;
    platform::db::ConnectionSettings settings;
    if (c.fault == Fault::ServerDeferred) {
      auto& server = testing_support::PgServer::Shared();
      REQUIRE_PEER(server.ok(), server.error());
      settings = test_support::NewServerDatabase(server);
      ASSERT_FALSE(settings.database.isEmpty()) << server.error().toStdString();
    } else {
      settings.file = dir.filePath("database.db");
    }
    Connection other, db;
    ASSERT_TRUE(other.Open(settings)) << other.LastError().toStdString();
    // The server's tables carry the row identity the data sets write back by, as the library's do.
    other.Execute(QStringLiteral("create table [书] (%1[ID] %2 primary key, [编号] varchar(20), [名称] varchar(40))")
                      .arg(c.fault == Fault::ServerDeferred ? "[row_id] bigint generated always as identity unique, " : "",
                           c.fault == Fault::ServerDeferred ? "serial" : "integer"));
    other.Execute("insert into [书] ([编号],[名称]) values ('B1','红楼梦'),('B2','围城'),('B3','家')");
    if (c.fault == Fault::ServerDeferred) {
      other.Execute("create table [拒绝] ([x] integer)");
      other.Execute("create function refuse_book() returns trigger language plpgsql as $$ begin "
                    "if exists (select 1 from \"拒绝\") then raise exception 'deferred check failed on 书'; end if; "
                    "return null; end $$");
      other.Execute("create constraint trigger refuse_book after insert or update on \"书\" "
                    "deferrable initially deferred for each row execute function refuse_book()");
    }
    const auto arm = [&](bool on) {
      switch (c.fault) {
        case Fault::EmbeddedFull:
        case Fault::EmbeddedDeferred:
          platform::db::FailNextEmbeddedCommit(!on ? EmbeddedCommitFault::None
                                               : c.fault == Fault::EmbeddedFull ? EmbeddedCommitFault::Full
                                                                                 : EmbeddedCommitFault::Deferred);
          break;
        case Fault::ServerDeferred:
          other.Execute(on ? "insert into [拒绝] values (1)" : "delete from [拒绝]");
          break;
      }
    };
    ASSERT_TRUE(db.Open(settings)) << db.LastError().toStdString();
    const QString all = "select [编号],[名称] from [书] order by [ID]";
    const QStringList stored = {"B1|红楼梦", "B2|围城", "B3|家"};

    // A window's save: inside the transaction it sets a value of its own (a number taken), posts,
    // moves to the first row and writes elsewhere; the COMMIT fails when `fail`.
    const auto save = [&](Query& q, bool fail) {
      arm(fail);
      QString said;
      try {
        db.BeginTrans();
        try {
          q.FieldByName("编号")->SetAsString(q.FieldByName("编号")->AsString() + "-取号");
          q.Post();
          q.First();
          db.Execute("update [书] set [名称]=[名称] where [编号]='B1'");
        } catch (...) {
          db.RollbackTrans();
          throw;
        }
        db.CommitTrans();
      } catch (const DbError& e) {
        said = platform::db::UnsavedText(e);
      }
      arm(false);
      EXPECT_FALSE(db.InTransaction());
      return said;
    };

    // A new record, posted at the end of a list on its last row.
    Query list(&db);
    list.SetSQL(all);
    list.Open();
    list.Last();
    list.Append();
    list.FieldByName("编号")->SetAsString("N1");
    list.FieldByName("名称")->SetAsString("新书");
    EXPECT_TRUE(save(list, true).startsWith("本次操作没有保存："));
    EXPECT_EQ(list.State(), DataSetState::Insert);
    EXPECT_EQ(list.FieldByName("编号")->AsString(), "N1");
    EXPECT_EQ(list.FieldByName("名称")->AsString(), "新书");
    EXPECT_EQ(list.RecordCount(), 4);
    EXPECT_EQ(test_support::Rows(other, all), stored);
    list.FieldByName("名称")->SetAsString("新书二");  // the user goes on typing
    EXPECT_EQ(save(list, false), "");
    EXPECT_EQ(list.State(), DataSetState::Browse);
    EXPECT_EQ(test_support::Rows(other, all), stored + QStringList{"N1-取号|新书二"});
    EXPECT_EQ(list.RecordCount(), 4);
    list.Last();
    EXPECT_EQ(list.FieldByName("编号")->AsString(), "N1-取号");

    // A stored record in edit.
    list.First();
    list.Next();
    list.Edit();
    list.FieldByName("名称")->SetAsString("围城新版");
    EXPECT_FALSE(save(list, true).isEmpty());
    EXPECT_EQ(list.State(), DataSetState::Edit);
    EXPECT_EQ(list.RecNo(), 2);
    EXPECT_EQ(list.FieldByName("编号")->AsString(), "B2");
    EXPECT_EQ(list.FieldByName("名称")->AsString(), "围城新版");
    EXPECT_EQ(list.FieldByName("名称")->OldValue().toString(), "围城");
    EXPECT_EQ(test_support::Rows(other, all), stored + QStringList{"N1-取号|新书二"});
    EXPECT_EQ(save(list, false), "");
    EXPECT_EQ(test_support::Rows(other, all),
              QStringList({"B1|红楼梦", "B2-取号|围城新版", "B3|家", "N1-取号|新书二"}));

    // A record in browse when the save began is in browse after it: a failed run of posts leaves
    // no record of it behind to be saved by the next action.
    Query run(&db);
    run.SetSQL(all);
    run.Open();
    arm(true);
    try {
      db.BeginTrans();
      run.Append();
      run.FieldByName("编号")->SetAsString("N9");
      run.Post();
      db.CommitTrans();
    } catch (const DbError&) {
    }
    arm(false);
    EXPECT_EQ(run.State(), DataSetState::Browse);
    EXPECT_EQ(run.RecordCount(), 4);
  }
}

// A save that calls a rule whose level (a savepoint) commits inside it, its own COMMIT then
// failing: the record is put back as the save found it, never as the rule's level found it (the
// number the save took before the rule ran); a data set the rule let go while its level was open,
// with a record in edit, is left alone by the rollback. The next save stores the record as typed.
// Both engines.
TEST(FailedCommit, PutsBackTheRecordAsTheOuterLevelFoundIt) {
  using platform::db::DataSetState;
  using platform::db::Query;
  for (const bool server : {false, true}) {
    SCOPED_TRACE(server ? "server" : "embedded");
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
    other.Execute(server ? "create table [书] ([row_id] bigint generated always as identity unique, "
                           "[ID] serial primary key, [编号] varchar(20), [名称] varchar(40))"
                         : "create table [书] ([ID] integer primary key, [编号] varchar(20), [名称] varchar(40))");
    other.Execute("insert into [书] ([编号],[名称]) values ('B1','红楼梦'),('B2','围城')");
    if (server) {
      other.Execute("create table [拒绝] ([x] integer)");
      other.Execute("create function refuse_book() returns trigger language plpgsql as $$ begin "
                    "if exists (select 1 from \"拒绝\") then raise exception 'deferred check failed on 书'; end if; "
                    "return null; end $$");
      other.Execute("create constraint trigger refuse_book after insert or update on \"书\" "
                    "deferrable initially deferred for each row execute function refuse_book()");
    }
    const auto arm = [&](bool on) {
      if (server) other.Execute(on ? "insert into [拒绝] values (1)" : "delete from [拒绝]");
      else platform::db::FailNextEmbeddedCommit(on ? EmbeddedCommitFault::Full : EmbeddedCommitFault::None);
    };
    ASSERT_TRUE(db.Open(settings)) << db.LastError().toStdString();
    const QString all = "select [编号],[名称] from [书] order by [ID]";

    Query list(&db);
    list.SetSQL(all);
    list.Open();
    list.Next();
    list.Edit();
    list.FieldByName("名称")->SetAsString("围城新版");  // what the user typed
    // A look-up of the rule's, in edit when the save begins; the rule lets it go inside its level.
    auto lookup = std::make_unique<Query>(&db);
    lookup->SetSQL(all);
    lookup->Open();
    lookup->Edit();
    lookup->FieldByName("名称")->SetAsString("红楼梦（查）");

    arm(true);
    QString said;
    try {
      db.BeginTrans();
      list.FieldByName("编号")->SetAsString("B2-取号");  // the save's own number
      db.BeginTrans();  // the rule's level
      lookup.reset();
      db.Execute("update [书] set [名称]=[名称] where [编号]='B1'");
      db.CommitTrans();
      list.Post();
      db.CommitTrans();
    } catch (const DbError& e) {
      said = platform::db::UnsavedText(e);
    }
    arm(false);
    EXPECT_TRUE(said.startsWith("本次操作没有保存：")) << said.toStdString();
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(list.State(), DataSetState::Edit);
    EXPECT_EQ(list.FieldByName("编号")->AsString(), "B2");
    EXPECT_EQ(list.FieldByName("名称")->AsString(), "围城新版");
    EXPECT_EQ(test_support::Rows(other, all), QStringList({"B1|红楼梦", "B2|围城"}));

    db.BeginTrans();
    list.Post();
    db.CommitTrans();
    EXPECT_EQ(test_support::Rows(other, all), QStringList({"B1|红楼梦", "B2|围城新版"}));
  }
}
