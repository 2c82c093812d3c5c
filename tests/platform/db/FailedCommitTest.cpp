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
