// A server connection whose session the server ended (restarted, crashed, or an administrator's
// terminate): the failure reads in the system's words, the next statement runs on a new session,
// nothing that may have been cut off is sent again (neither a write nor the rest of a
// transaction), and a COMMIT whose reply never came is decided by its own receipt.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include <functional>
#include <thread>

#include "platform/db/Connection.h"
#include "platform/db/Failure.h"
#include "platform/db/PgDriver.h"
#include "support/CrashAtCommit.h"
#include "support/LateCommit.h"
#include "support/NetworkCut.h"
#include "support/Peers.h"
#include "support/PgServer.h"
#include "support/ServerDatabase.h"
#include "support/Rows.h"

using platform::db::Connection;
using platform::db::DbError;

namespace {

class LostConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& server = testing_support::PgServer::Shared();
    REQUIRE_PEER(server.ok(), server.error());
    settings = test_support::NewServerDatabase(server);
    ASSERT_FALSE(settings.database.isEmpty()) << server.error().toStdString();
    ASSERT_TRUE(db.Open(settings)) << db.LastError().toStdString();
    ASSERT_TRUE(admin.Open(settings)) << admin.LastError().toStdString();
    db.Execute("create table [行] ([序号] integer)");
    platform::db::EnsureCommitReceipts(db);
  }

  // Ends the session of `db` from the other connection, and waits until it is gone.
  void EndSession() {
    const QString pid = test_support::Rows(db, "select pg_backend_pid()").value(0);
    ASSERT_EQ(test_support::Rows(admin, "select 1 where pg_terminate_backend(?, 60000)", {pid.toInt()}), QStringList{"1"});
  }
  QStringList Numbers() { return test_support::Rows(admin, "select [序号] from [行] order by [序号]"); }
  // What the statement throws: the system's sentence for a lost connection, or a note of what came instead.
  static QString Failure(const std::function<void()>& statement) {
    try {
      statement();
    } catch (const DbError& e) {
      return platform::db::IsConnectionLost(e) ? e.Message() : "other failure: " + e.Message();
    }
    return "no failure";
  }

  platform::db::ConnectionSettings settings;
  Connection db, admin;
};

const QString kLost = QStringLiteral("与数据库服务器的连接已断开。");
const QString kUnknown = platform::db::OutcomeUnknownText();

}  // namespace

TEST_F(LostConnection, AReadRunsOnANewSessionAWriteIsNotSentAgain) {
  EndSession();
  EXPECT_EQ(test_support::Rows(db, "select count(*) from [行]"), QStringList{"0"});

  EndSession();
  EXPECT_EQ(Failure([&] { db.Execute("insert into [行] values (1)"); }), kLost);
  EXPECT_EQ(Numbers(), QStringList());
  db.Execute("insert into [行] values (2)");
  EXPECT_EQ(Numbers(), QStringList{"2"});
}

TEST_F(LostConnection, ATransactionCutOffIsOverAndItsRestNeverRunsAlone) {
  db.BeginTrans();
  db.Execute("insert into [行] values (1)");
  EndSession();
  EXPECT_EQ(Failure([&] { db.Execute("insert into [行] values (2)"); }), kLost);
  EXPECT_EQ(Failure([&] { db.Execute("insert into [行] values (3)"); }), kLost);
  EXPECT_EQ(Failure([&] { db.CommitTrans(); }), kLost);
  EXPECT_FALSE(db.InTransaction());  // the failed commit ended it
  EXPECT_EQ(Numbers(), QStringList());

  // The next transaction starts on a new session and commits.
  db.BeginTrans();
  db.Execute("insert into [行] values (4)");
  db.CommitTrans();
  EXPECT_EQ(Numbers(), QStringList{"4"});
  // As does one begun after the server ended an idle session.
  EndSession();
  db.BeginTrans();
  db.Execute("insert into [行] values (5)");
  db.CommitTrans();
  EXPECT_EQ(Numbers(), (QStringList{"4", "5"}));
}

// A COMMIT whose session ends before its reply: the connection asks a new session what became of
// the transaction, and says saved (no failure) or not saved as it is; in a database without
// receipts it cannot tell, and says so.
TEST_F(LostConnection, ACommitCutOffSaysWhetherItLanded) {
  using platform::db::CommitCut;
  const struct {
    CommitCut cut;
    bool receipts;
    QString failure;
    QStringList numbers;
  } cases[] = {
      {CommitCut::AfterCommit, true, "no failure", {"1"}},
      {CommitCut::BeforeCommit, true, kLost, {"1"}},
      {CommitCut::AfterCommit, false, kUnknown, {"1", "1"}},
      {CommitCut::BeforeCommit, false, kUnknown, {"1", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure.toStdString());
    if (!c.receipts) {
      admin.Execute("drop table if exists commit_receipt");
      db.Close();
      ASSERT_TRUE(db.Open(settings)) << db.LastError().toStdString();
    }
    db.BeginTrans();
    db.Execute("insert into [行] values (1)");
    platform::db::CutNextCommit(c.cut);
    EXPECT_EQ(Failure([&] { db.CommitTrans(); }), c.failure);
    if (db.InTransaction()) db.RollbackTrans();
    EXPECT_EQ(Numbers(), c.numbers);
    // The connection goes on, on its new session.
    EXPECT_EQ(test_support::Rows(db, "select count(*) from [行]"), QStringList{QString::number(c.numbers.size())});
  }
}

// The network fails under a COMMIT while the server keeps the session: the COMMIT is lost, or
// held back and delivered late. The connection ends its old session from a new one before it
// decides, and says not saved, as it is; the same write entered again at once is booked once,
// whatever the held COMMIT does meanwhile. Only a server out of reach leaves it unable to tell,
// and then the server ends the stranded session by itself, so its locks do not outlive the desk.
TEST_F(LostConnection, ACommitCutOffWhileItsSessionLivesOnIsDecided) {
  auto& server = testing_support::PgServer::Shared();
  // The shared server acknowledges commits before their log is written; what this session sets up
  // must outlive the crash.
  admin.Execute("set synchronous_commit to on");
  admin.Execute("create table [账] ([额] integer)");
  admin.Execute("insert into [账] values (0)");
  const QString stillOpen =
      "select count(*) from pg_stat_activity where datname = current_database() and state like 'idle in transaction%'";
  const struct {
    const char* road;
    bool late;
    bool reachable;
    QString failure;
  } cases[] = {
      {"the COMMIT lost", false, true, kLost},
      {"the COMMIT delivered late", true, true, kLost},
      {"the server out of reach", false, false, kUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    admin.Execute("set synchronous_commit to on");
    admin.Execute("update [账] set [额] = 0");
    test_support::NetworkCut network(server.host(), server.port());
    ASSERT_NE(network.port(), 0);
    platform::db::ConnectionSettings through = network.Through(settings);
    // Out of reach, the stranded session is the server's to end; within reach the desk ends it,
    // long before the server would.
    if (!c.reachable) through.idleInTransactionMs = 1000;
    Connection desk;
    ASSERT_TRUE(desk.Open(through)) << desk.LastError().toStdString();
    desk.BeginTrans();
    desk.Execute("update [账] set [额] = [额] + 1");
    if (c.late) {
      network.HoldAtNextCommit();
    } else {
      network.CutAtNextCommit();
    }
    network.SetReachable(c.reachable);
    EXPECT_EQ(Failure([&] { desk.CommitTrans(); }), c.failure);
    ASSERT_TRUE(network.Cut());
    if (desk.InTransaction()) desk.RollbackTrans();
    if (c.reachable) {
      EXPECT_EQ(test_support::Rows(admin, stillOpen), QStringList{"0"}) << "decided while the old session lived";
    } else {
      network.SetReachable(true);
      QDeadlineTimer until(20000);
      while (test_support::Rows(admin, stillOpen) != QStringList{"0"} && !until.hasExpired())
        admin.Execute("select pg_sleep(0.05)");
      EXPECT_EQ(test_support::Rows(admin, stillOpen), QStringList{"0"}) << "the stranded session held on";
    }
    EXPECT_EQ(test_support::Rows(admin, "select [额] from [账]"), QStringList{"0"});

    // The desk enters it again; a held COMMIT goes through as soon as anything waits on it.
    test_support::LateCommit delivery(network, settings);
    desk.BeginTrans();
    desk.Execute("update [账] set [额] = [额] + 1");
    desk.CommitTrans();
    EXPECT_FALSE(delivery.Deliver()) << "the entry made again waited on the old session";
    EXPECT_EQ(test_support::Rows(admin, "select [额] from [账]"), QStringList{"1"});
  }
}

// The network fails inside a transaction, or under its COMMIT while the server is out of reach (the
// COMMIT held back, the desk told it cannot tell), and the server keeps the old session with the
// rows it wrote. The desk's next session ends it first: the same write entered again neither
// waits on those rows nor is joined by the held COMMIT landing late. The desk signs in as a user
// of its own, with no more rights than a desk has.
TEST_F(LostConnection, TheNextSessionEndsTheOneCutOffBeforeItWrites) {
  auto& server = testing_support::PgServer::Shared();
  // The shared server acknowledges commits before their log is written; what this session sets up
  // must outlive the crash.
  admin.Execute("set synchronous_commit to on");
  admin.Execute("create table [账] ([额] integer)");
  admin.Execute("insert into [账] values (0)");
  platform::db::ConnectionSettings own = settings;
  own.user = "desk_" + settings.database;
  admin.Execute("create role " + own.user + " login");
  admin.Execute("grant select, update on [账] to " + own.user);
  admin.Execute("grant select, insert on commit_receipt to " + own.user);
  const struct {
    const char* road;
    bool atCommit;
    QString failure;
  } cases[] = {
      {"cut inside the transaction", false, kLost},
      {"the COMMIT held while the server was out of reach", true, kUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    admin.Execute("set synchronous_commit to on");
    admin.Execute("update [账] set [额] = 0");
    test_support::NetworkCut network(server.host(), server.port());
    ASSERT_NE(network.port(), 0);
    Connection desk;
    ASSERT_TRUE(desk.Open(network.Through(own))) << desk.LastError().toStdString();
    desk.BeginTrans();
    desk.Execute("update [账] set [额] = [额] + 1");
    if (c.atCommit) {
      network.HoldAtNextCommit();
      network.SetReachable(false);
    } else {
      network.CutAtNext("cut here");
    }
    EXPECT_EQ(Failure([&] {
                if (!c.atCommit) desk.Execute("select 'cut here'");
                desk.CommitTrans();
              }),
              c.failure);
    ASSERT_TRUE(network.Cut());
    if (desk.InTransaction()) desk.RollbackTrans();
    network.SetReachable(true);

    test_support::LateCommit delivery(network, settings);
    desk.BeginTrans();
    desk.Execute("update [账] set [额] = [额] + 1");
    desk.CommitTrans();
    EXPECT_FALSE(delivery.Deliver()) << "the entry made again waited on the old session";
    EXPECT_EQ(test_support::Rows(admin, "select [额] from [账]"), QStringList{"1"});
  }
}

// The network fails inside a transaction, and again while the next session ends the one cut off:
// that one stays the one to end, and the session after ends it before the write entered again.
TEST_F(LostConnection, ASecondCutWhileTheOldSessionIsEndedLeavesItTheOneToEnd) {
  auto& server = testing_support::PgServer::Shared();
  admin.Execute("create table [账] ([额] integer)");
  admin.Execute("insert into [账] values (0)");
  test_support::NetworkCut network(server.host(), server.port());
  ASSERT_NE(network.port(), 0);
  platform::db::ConnectionSettings through = network.Through(settings);
  // Left alone, the server ends the stranded session itself after this, and the write goes on.
  through.idleInTransactionMs = 10000;
  Connection desk;
  ASSERT_TRUE(desk.Open(through)) << desk.LastError().toStdString();
  desk.BeginTrans();
  desk.Execute("update [账] set [额] = [额] + 1");
  const int first = test_support::Rows(desk, "select pg_backend_pid()").value(0).toInt();
  network.CutAtNext("cut here");
  EXPECT_EQ(Failure([&] { desk.Execute("select 'cut here'"); }), kLost);
  desk.RollbackTrans();

  network.CutAtNext("pg_terminate_backend");
  EXPECT_EQ(Failure([&] { desk.Execute("select 1"); }), kLost);

  EXPECT_EQ(test_support::Rows(desk, "select 1"), QStringList{"1"});
  EXPECT_EQ(test_support::Rows(admin, "select count(*) from pg_stat_activity where pid = ?", {first}), QStringList{"0"})
      << "the session cut off first still holds its rows";
  desk.Execute("update [账] set [额] = [额] + 1");
  EXPECT_EQ(test_support::Rows(admin, "select [额] from [账]"), QStringList{"1"});
}

// The network fails under a COMMIT and the server crashes while the desk, cut off from it, waits
// to decide: a COMMIT still held in the network died with the server and is said not saved, one
// delivered before the crash stood and is said saved.
TEST_F(LostConnection, ACrashWhileTheDeskDecidesLeavesADefiniteAnswer) {
  auto& server = testing_support::PgServer::Shared();
  // The shared server acknowledges commits before their log is written; what this session sets up
  // must outlive the crash.
  admin.Execute("set synchronous_commit to on");
  admin.Execute("create table [账] ([额] integer)");
  admin.Execute("insert into [账] values (0)");
  const struct {
    const char* road;
    bool delivered;
    QString failure;
    QString stored;
  } cases[] = {
      {"held through the crash", false, kLost, "0"},
      {"delivered before the crash", true, "no failure", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    admin.Execute("set synchronous_commit to on");
    admin.Execute("update [账] set [额] = 0");
    test_support::NetworkCut network(server.host(), server.port());
    ASSERT_NE(network.port(), 0);
    platform::db::ConnectionSettings through = network.Through(settings);
    through.commitOutcomeWaitMs = 30000;  // the desk waits out the restart
    Connection desk;
    ASSERT_TRUE(desk.Open(through)) << desk.LastError().toStdString();
    desk.Execute("set synchronous_commit to on");  // a commit delivered before the crash outlives it
    desk.BeginTrans();
    desk.Execute("update [账] set [额] = [额] + 1");
    network.HoldAtNextCommit();
    network.SetReachable(false);
    bool restarted = false;
    std::thread crash([&] {
      QDeadlineTimer until(30000);
      while (!network.Cut() && !until.hasExpired()) QThread::msleep(5);
      if (c.delivered) {
        network.DeliverHeld();
        // Committed once nothing of the held session waits on a lock any more.
        while (test_support::Rows(admin, "select [额] from [账]") != QStringList{"1"} && !until.hasExpired())
          QThread::msleep(5);
      }
      restarted = server.RestartAfterCrash();
      network.SetReachable(true);
    });
    const QString said = Failure([&] { desk.CommitTrans(); });
    crash.join();
    ASSERT_TRUE(restarted) << server.error().toStdString();
    if (desk.InTransaction()) desk.RollbackTrans();
    EXPECT_EQ(said, c.failure);
    admin.Close();
    ASSERT_TRUE(admin.Open(settings)) << admin.LastError().toStdString();
    EXPECT_EQ(test_support::Rows(admin, "select [额] from [账]"), QStringList{c.stored});
  }
}

// The server crashes between the writes and the COMMIT, and after the restart another session is
// handed the lost transaction's id and commits: the connection says not saved, never saved. When
// the crash came after the writes reached the server's log, no id is handed out again and the
// scenario runs once more.
TEST_F(LostConnection, ACommitLostInACrashIsNeverTakenForAnotherSessionsCommit) {
  test_support::CrashAtCommit crash(settings);
  ASSERT_EQ(crash.error(), "");
  for (int attempt = 0; attempt < 5 && !crash.IdTakenAgain(); ++attempt) {
    crash.Arm();
    db.BeginTrans();
    db.Execute("insert into [行] values (1)");
    const QString said = Failure([&] { db.CommitTrans(); });
    ASSERT_EQ(crash.error(), "");
    if (db.InTransaction()) db.RollbackTrans();
    EXPECT_EQ(said, kLost);
    EXPECT_EQ(Numbers(), QStringList());
  }
  EXPECT_TRUE(crash.IdTakenAgain()) << "every crash came after the writes reached the log";
  // The connection goes on, on its new session.
  db.Execute("insert into [行] values (2)");
  EXPECT_EQ(Numbers(), QStringList{"2"});
}

// Receipts are kept for the seconds a lost reply takes to decide: a connection's first commit that
// leaves one takes those older than a day away, and keeps its own and the day's.
TEST_F(LostConnection, OldReceiptsGoAndTodaysStay) {
  admin.Execute("insert into commit_receipt (token, made) values "
                "('00000000-0000-0000-0000-000000000001', now() - interval '25 hours'), "
                "('00000000-0000-0000-0000-000000000002', now() - interval '23 hours')");
  Connection desk;
  ASSERT_TRUE(desk.Open(settings)) << desk.LastError().toStdString();
  desk.BeginTrans();
  desk.Execute("insert into [行] values (1)");
  desk.CommitTrans();
  EXPECT_EQ(test_support::Rows(admin, "select count(*), min(token::text) from commit_receipt"),
            QStringList{"2|00000000-0000-0000-0000-000000000002"});
}

const QString kUndone = QStringLiteral("本次操作没有保存：事务中有一步没有完成，数据库已撤销本次的全部修改。");

// The receipt is a passenger of a transaction that wrote: it never fails a commit that would stand
// without it. A session that may only read, or a user the receipts are not open to, commits as
// before (a lost reply is then said unknown), and a transaction that a failed statement ended is
// said not saved whether the database keeps receipts or not.
TEST_F(LostConnection, TheReceiptNeverFailsACommitThatWouldStand) {
  const QString role = "desk_" + settings.database;
  admin.Execute("create role " + role + " login");
  admin.Execute("grant select, insert on [行] to " + role);
  platform::db::ConnectionSettings desk = settings;
  desk.user = role;

  const struct {
    const char* road;
    QString user;
    const char* setUp;  // run on the session before the transaction
    const char* write;  // the transaction's statement
    bool breaks;        // a statement that fails follows it
    bool receipts;
    QString failure;
    QStringList numbers;
  } cases[] = {
      {"a session that may only read", settings.user, "set default_transaction_read_only = on",
       "select count(*) from [行]", false, true, "no failure", {}},
      {"a user the receipts are not open to", role, "", "insert into [行] values (1)", false, true,
       "no failure", {"1"}},
      {"a transaction a failed statement ended", settings.user, "", "insert into [行] values (2)", true, true,
       kUndone, {"1"}},
      {"the same without receipts", settings.user, "", "insert into [行] values (3)", true, false, kUndone, {"1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    if (!c.receipts) admin.Execute("drop table if exists commit_receipt");
    platform::db::ConnectionSettings opened = settings;
    opened.user = c.user;
    Connection session;
    ASSERT_TRUE(session.Open(opened)) << session.LastError().toStdString();
    if (*c.setUp) session.Execute(c.setUp);
    session.BeginTrans();
    session.Execute(c.write);
    if (c.breaks) {
      EXPECT_THROW(session.Execute("insert into [行] values ('不是数字')"), DbError);
    }
    QString said = "no failure";
    try {
      session.CommitTrans();
    } catch (const DbError& e) {
      said = platform::db::UnsavedText(e);
      EXPECT_FALSE(session.InTransaction());
    }
    EXPECT_EQ(said, c.failure);
    EXPECT_EQ(Numbers(), c.numbers);
  }
}
