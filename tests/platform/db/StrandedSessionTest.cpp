// Sessions a program left cut off under a COMMIT, noted in its folder: the next connection opened
// on that folder ends each of them before anything else runs, and only them. A note names one
// session exactly (its process and when that started), so a note whose session is gone never
// ends the session that took its process id since.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <thread>
#include <QtTest/QTest>

#include "platform/db/Connection.h"
#include "platform/db/Failure.h"
#include "platform/db/PgDriver.h"
#include "platform/db/StrandedSessions.h"
#include "support/LateCommit.h"
#include "support/NetworkCut.h"
#include "support/Peers.h"
#include "support/PgServer.h"
#include "support/Rows.h"
#include "support/ServerDatabase.h"

using platform::db::Connection;
using platform::db::StrandedSession;
using platform::db::StrandedSessionFile;

TEST(StrandedSessions, TheNextConnectionEndsExactlyTheSessionsNotedForIt) {
  auto& server = testing_support::PgServer::Shared();
  REQUIRE_PEER(server.ok(), server.error());
  const platform::db::ConnectionSettings settings = test_support::NewServerDatabase(server);
  ASSERT_FALSE(settings.database.isEmpty()) << server.error().toStdString();
  Connection admin;
  ASSERT_TRUE(admin.Open(settings)) << admin.LastError().toStdString();
  admin.Execute("create table [账] ([额] integer)");
  admin.Execute("insert into [账] values (0)");
  // The desk signs in as a user of its own, who may end its own sessions and no one else's, and
  // sees every session as it is.
  platform::db::ConnectionSettings desk = settings;
  desk.user = "desk_" + settings.database;
  admin.Execute("create role " + desk.user + " login");
  admin.Execute("grant select, update on [账] to " + desk.user);
  admin.Execute("grant pg_read_all_stats to " + desk.user);
  QTemporaryDir folder;
  desk.strandedSessionsFile = folder.filePath("stranded_sessions");
  const StrandedSessionFile file(desk.strandedSessionsFile);

  enum class Named { Exactly, StartedOtherwise, OnAnotherDatabase };
  const struct {
    const char* road;
    bool desksOwn;  // the session is the desk user's, else the administrator's
    Named named;
    bool opens;
    bool lives;  // the noted session after the opening
    bool kept;   // the note after the opening
  } cases[] = {
      {"the session cut off", true, Named::Exactly, true, false, false},
      {"a session that took its process id since", true, Named::StartedOtherwise, true, true, false},
      {"a session of another database", true, Named::OnAnotherDatabase, true, true, true},
      {"a session not the desk's to end", false, Named::Exactly, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    // The noted session is in a transaction that wrote, as a COMMIT cut off leaves it.
    Connection held;
    ASSERT_TRUE(held.Open(c.desksOwn ? desk : settings)) << held.LastError().toStdString();
    const QStringList self = test_support::Rows(
        held, "select pid, (extract(epoch from backend_start) * 1000000)::bigint from pg_stat_activity "
              "where pid = pg_backend_pid()");
    ASSERT_EQ(self.size(), 1);
    held.BeginTrans();
    held.Execute("update [账] set [额] = [额] + 1");
    StrandedSession noted{server.serverName(), settings.database, self[0].section('|', 0, 0).toInt(),
                          self[0].section('|', 1).toLongLong()};
    if (c.named == Named::StartedOtherwise) noted.started -= 1;
    if (c.named == Named::OnAnotherDatabase) noted.database += "_other";
    ASSERT_TRUE(file.Note(noted));

    Connection next;
    EXPECT_EQ(next.Open(desk), c.opens);
    EXPECT_EQ(next.LastError(), c.opens ? QString() : platform::db::StrandedSessionText());
    EXPECT_EQ(test_support::Rows(admin, "select count(*) from pg_stat_activity where pid = ?", {noted.pid}),
              QStringList{c.lives ? "1" : "0"});
    EXPECT_EQ(file.On(noted.server, noted.database).size(), c.kept ? 1u : 0u);
    held.Close();
    file.Forget(noted);
    EXPECT_EQ(test_support::Rows(admin, "select [额] from [账]"), QStringList{"0"});
  }
}

// A COMMIT that was answered, committed or refused, leaves its session unnoted: the session goes
// on serving its program, and a program started next must not end it.
TEST(StrandedSessions, ACommitAnsweredLeavesNoNote) {
  auto& server = testing_support::PgServer::Shared();
  REQUIRE_PEER(server.ok(), server.error());
  platform::db::ConnectionSettings settings = test_support::NewServerDatabase(server);
  ASSERT_FALSE(settings.database.isEmpty()) << server.error().toStdString();
  QTemporaryDir folder;
  settings.strandedSessionsFile = folder.filePath("stranded_sessions");
  Connection desk;
  ASSERT_TRUE(desk.Open(settings)) << desk.LastError().toStdString();
  desk.Execute("create table [号] ([值] integer unique deferrable initially deferred)");
  platform::db::EnsureCommitReceipts(desk);
  const struct {
    const char* road;
    int first, second;
    bool commits;
  } cases[] = {{"committed", 1, 2, true}, {"refused at its COMMIT", 3, 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    desk.BeginTrans();
    desk.Execute("insert into [号] values (?), (?)", {c.first, c.second});
    bool committed = true;
    try {
      desk.CommitTrans();
    } catch (const platform::db::DbError&) {
      committed = false;
      EXPECT_FALSE(desk.InTransaction());
    }
    EXPECT_EQ(committed, c.commits);
    EXPECT_TRUE(StrandedSessionFile(settings.strandedSessionsFile).On(server.serverName(), settings.database).empty());
  }
}

// A desk cut off under its COMMIT, told the outcome is unknown, while another desk already running
// (another folder, which holds no note of it) is about to enter the same movement again: that desk
// ends the session before its transaction begins, so it never waits on the rows the session holds
// and the held COMMIT, delivered as soon as anything waits on them, lands nowhere. A session it may
// not end is said and nothing begins; a desk's live transaction is left alone.
TEST(StrandedSessions, ADeskRunningEndsASessionOfAnotherDeskCutOffUnderItsCommit) {
  auto& server = testing_support::PgServer::Shared();
  REQUIRE_PEER(server.ok(), server.error());
  const platform::db::ConnectionSettings settings = test_support::NewServerDatabase(server);
  ASSERT_FALSE(settings.database.isEmpty()) << server.error().toStdString();
  Connection admin;
  ASSERT_TRUE(admin.Open(settings)) << admin.LastError().toStdString();
  admin.Execute("create table [账] ([号] integer, [额] integer)");
  admin.Execute("insert into [账] values (1, 0), (2, 0)");
  platform::db::EnsureCommitReceipts(admin);
  platform::db::ConnectionSettings desk = settings;
  desk.user = "desk_" + settings.database;
  admin.Execute("create role " + desk.user + " login");
  admin.Execute("grant select, update on [账] to " + desk.user);
  admin.Execute("grant select, insert on commit_receipt to " + desk.user);
  admin.Execute("grant pg_read_all_stats to " + desk.user);

  const struct {
    const char* road;
    bool desksOwn;  // the session cut off is the desk user's, else the administrator's
    bool begins;
    QString sum;  // of row 1 once the held COMMIT was delivered
  } cases[] = {
      {"a session of the desk's own user", true, true, "10"},
      {"a session not the desk's to end", false, false, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    admin.Execute("update [账] set [额] = 0");
    test_support::NetworkCut network(server.host(), server.port());
    ASSERT_NE(network.port(), 0);
    // Another desk in the middle of its own transaction, on another row, all along.
    Connection live;
    ASSERT_TRUE(live.Open(desk)) << live.LastError().toStdString();
    live.BeginTrans();
    live.Execute("update [账] set [额] = [额] + 5 where [号] = 2");
    Connection cut;
    ASSERT_TRUE(cut.Open(network.Through(c.desksOwn ? desk : settings))) << cut.LastError().toStdString();
    cut.BeginTrans();
    cut.Execute("update [账] set [额] = [额] + 1 where [号] = 1");
    network.HoldAtNextCommit();
    network.SetReachable(false);
    try {
      cut.CommitTrans();
      ADD_FAILURE() << "the COMMIT held was said answered";
    } catch (const platform::db::DbError& e) {
      EXPECT_EQ(e.Message(), platform::db::OutcomeUnknownText());
    }
    ASSERT_TRUE(network.Cut());

    test_support::LateCommit delivery(network, settings);
    Connection running;
    ASSERT_TRUE(running.Open(desk)) << running.LastError().toStdString();
    QString refused;
    try {
      running.BeginTrans();
      running.Execute("update [账] set [额] = [额] + 10 where [号] = 1");
      running.CommitTrans();
    } catch (const platform::db::DbError& e) {
      refused = e.Message();
    }
    EXPECT_EQ(refused, c.begins ? QString() : platform::db::StrandedOnServerText());
    EXPECT_FALSE(running.InTransaction());
    EXPECT_FALSE(delivery.Deliver()) << "the entry made again waited on the session cut off";
    live.CommitTrans();
    // A session left alone commits what it holds once its COMMIT is delivered.
    const QStringList sums{c.sum, "5"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return test_support::Rows(admin, "select [额] from [账] order by [号]") == sums; }, 20000))
        << test_support::Rows(admin, "select [额] from [账] order by [号]").join(u' ').toStdString();
  }
}

// A desk whose COMMIT is merely slow on the way (held a few seconds, then delivered) while another
// desk begins: whatever became of it, the slow desk says it truly, the other desk's own movement
// lands, and the slow desk's next movement lands once. A desk's session cut off under a COMMIT of
// another database of the server is never touched.
TEST(StrandedSessions, ACommitMerelySlowIsToldTrulyWhileAnotherDeskBegins) {
  auto& server = testing_support::PgServer::Shared();
  REQUIRE_PEER(server.ok(), server.error());
  const platform::db::ConnectionSettings settings = test_support::NewServerDatabase(server);
  const platform::db::ConnectionSettings elsewhere = test_support::NewServerDatabase(server);
  ASSERT_FALSE(settings.database.isEmpty()) << server.error().toStdString();
  ASSERT_FALSE(elsewhere.database.isEmpty()) << server.error().toStdString();
  Connection admin, otherAdmin;
  ASSERT_TRUE(admin.Open(settings)) << admin.LastError().toStdString();
  ASSERT_TRUE(otherAdmin.Open(elsewhere)) << otherAdmin.LastError().toStdString();
  for (Connection* db : {&admin, &otherAdmin}) {
    db->Execute("create table [账] ([号] integer, [额] integer)");
    db->Execute("insert into [账] values (1, 0), (2, 0)");
    platform::db::EnsureCommitReceipts(*db);
  }
  const QString sums = "select [额] from [账] order by [号]";

  // Another database's desk, cut off under its COMMIT and held there all along.
  test_support::NetworkCut otherNetwork(server.host(), server.port());
  ASSERT_NE(otherNetwork.port(), 0);
  Connection otherCut;
  ASSERT_TRUE(otherCut.Open(otherNetwork.Through(elsewhere))) << otherCut.LastError().toStdString();
  otherCut.BeginTrans();
  otherCut.Execute("update [账] set [额] = [额] + 7 where [号] = 1");
  otherNetwork.HoldAtNextCommit();
  otherNetwork.SetReachable(false);
  EXPECT_THROW(otherCut.CommitTrans(), platform::db::DbError);
  ASSERT_TRUE(otherNetwork.Cut());

  test_support::NetworkCut network(server.host(), server.port());
  ASSERT_NE(network.port(), 0);
  Connection slow;
  ASSERT_TRUE(slow.Open(network.Through(settings))) << slow.LastError().toStdString();
  slow.BeginTrans();
  slow.Execute("update [账] set [额] = [额] + 1 where [号] = 1");
  network.DelayNextCommit();
  std::atomic<bool> over{false};
  QString said;
  std::thread committing([&] {
    try {
      slow.CommitTrans();
    } catch (const platform::db::DbError& e) {
      said = e.Message();
      // As the desks do after a failed commit.
      if (slow.InTransaction()) slow.RollbackTrans();
    }
    over = true;
  });
  // Held long enough to look cut off.
  const QString quiet = "select count(*) from pg_stat_activity where datname = current_database() and "
                        "state = 'idle in transaction' and state_change < clock_timestamp() - interval '3 seconds'";
  EXPECT_TRUE(QTest::qWaitFor([&] { return test_support::Rows(admin, quiet) == QStringList{"1"}; }, 20000));

  Connection other;
  ASSERT_TRUE(other.Open(settings)) << other.LastError().toStdString();
  other.BeginTrans();
  other.Execute("update [账] set [额] = [额] + 10 where [号] = 2");
  other.CommitTrans();
  network.DeliverHeld();
  committing.join();
  ASSERT_TRUE(over);

  const QStringList stored = test_support::Rows(admin, sums);
  if (said.isEmpty()) {
    EXPECT_EQ(stored, (QStringList{"1", "10"})) << "said saved";
  } else if (said != platform::db::OutcomeUnknownText()) {
    EXPECT_EQ(stored, (QStringList{"0", "10"})) << "said " << said.toStdString();
  }
  // The slow desk's next movement lands once.
  const int before = stored[0].toInt();
  ASSERT_NO_THROW({
    slow.BeginTrans();
    slow.Execute("update [账] set [额] = [额] + 1 where [号] = 1");
    slow.CommitTrans();
  });
  EXPECT_EQ(test_support::Rows(admin, sums).value(0), QString::number(before + 1));
  // The other database's session still holds its movement: no one of this database ended it.
  EXPECT_EQ(test_support::Rows(otherAdmin, "select count(*) from pg_stat_activity where datname = current_database() "
                                           "and state = 'idle in transaction'"),
            QStringList{"1"});
  otherNetwork.Heal();
}

// Two desks that meet the same session cut off under its COMMIT at once both end it (one finds it
// gone, or going): each begins, and each movement lands once.
TEST(StrandedSessions, TwoDesksMeetingTheSameCutOffSessionAtOnceBothBegin) {
  auto& server = testing_support::PgServer::Shared();
  REQUIRE_PEER(server.ok(), server.error());
  const platform::db::ConnectionSettings settings = test_support::NewServerDatabase(server);
  ASSERT_FALSE(settings.database.isEmpty()) << server.error().toStdString();
  Connection admin;
  ASSERT_TRUE(admin.Open(settings)) << admin.LastError().toStdString();
  admin.Execute("create table [账] ([号] integer, [额] integer)");
  admin.Execute("insert into [账] values (1, 0), (2, 0), (3, 0)");
  platform::db::EnsureCommitReceipts(admin);
  {
    test_support::NetworkCut network(server.host(), server.port());
    ASSERT_NE(network.port(), 0);
    Connection cut;
    ASSERT_TRUE(cut.Open(network.Through(settings))) << cut.LastError().toStdString();
    cut.BeginTrans();
    cut.Execute("update [账] set [额] = [额] + 1 where [号] = 1");
    network.HoldAtNextCommit();
    network.SetReachable(false);
    EXPECT_THROW(cut.CommitTrans(), platform::db::DbError);
    ASSERT_TRUE(network.Cut());
    test_support::LateCommit delivery(network, settings);

    Connection one, two;
    ASSERT_TRUE(one.Open(settings)) << one.LastError().toStdString();
    ASSERT_TRUE(two.Open(settings)) << two.LastError().toStdString();
    std::atomic<int> ready{0};
    QString said[2];
    auto desk = [&](Connection& db, int row, QString& error) {
      ++ready;
      while (ready < 2) std::this_thread::yield();
      try {
        db.BeginTrans();
        db.Execute(QStringLiteral("update [账] set [额] = [额] + 10 where [号] = %1").arg(row));
        db.CommitTrans();
      } catch (const platform::db::DbError& e) {
        error = e.Message();
        if (db.InTransaction()) db.RollbackTrans();
      }
    };
    std::thread first(desk, std::ref(one), 2, std::ref(said[0])), second(desk, std::ref(two), 3, std::ref(said[1]));
    first.join();
    second.join();
    EXPECT_EQ(said[0], QString());
    EXPECT_EQ(said[1], QString());
    EXPECT_EQ(test_support::Rows(admin, "select count(*) from pg_stat_activity where datname = current_database() "
                                        "and state = 'idle in transaction'"),
              QStringList{"0"})
        << "the session cut off lives on";
    delivery.Deliver();
    EXPECT_EQ(test_support::Rows(admin, "select [额] from [账] order by [号]"), (QStringList{"0", "10", "10"}));
  }
}
