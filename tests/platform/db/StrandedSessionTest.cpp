// Sessions a program left cut off under a COMMIT, noted in its folder: the next connection opened
// on that folder ends each of them before anything else runs, and only them. A note names one
// session exactly (its process and when that started), so a note whose session is gone never
// ends the session that took its process id since.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <iostream>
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
// (another folder, which holds no note of it) is about to enter the same movement again: by then
// the server has ended the session, so that desk never waits on the rows it held and the held
// COMMIT, delivered as soon as anything waits on them, lands nowhere. So too where the desks sign
// in as two server users, neither allowed to see or end the other's sessions. A desk's live
// transaction is left alone.
TEST(StrandedSessions, ASessionCutOffUnderItsCommitIsGoneBeforeAnotherDeskBegins) {
  auto& server = testing_support::PgServer::Shared();
  REQUIRE_PEER(server.ok(), server.error());
  const platform::db::ConnectionSettings settings = test_support::NewServerDatabase(server);
  ASSERT_FALSE(settings.database.isEmpty()) << server.error().toStdString();
  Connection admin;
  ASSERT_TRUE(admin.Open(settings)) << admin.LastError().toStdString();
  admin.Execute("create table [账] ([号] integer, [额] integer)");
  admin.Execute("insert into [账] values (1, 0), (2, 0)");
  platform::db::EnsureCommitReceipts(admin);
  // Desk users with the rights a desk needs on the library's tables and nothing more.
  platform::db::ConnectionSettings desk1 = settings, desk2 = settings;
  desk1.user = "desk1_" + settings.database;
  desk2.user = "desk2_" + settings.database;
  for (const QString& user : {desk1.user, desk2.user}) {
    admin.Execute("create role " + user + " login");
    admin.Execute("grant select, update on [账] to " + user);
    admin.Execute("grant select, insert on commit_receipt to " + user);
  }

  const struct {
    const char* road;
    const platform::db::ConnectionSettings& cutUser;
  } cases[] = {
      {"one server user", desk1},
      {"two server users without rights on each other's sessions", desk2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    admin.Execute("update [账] set [额] = 0");
    test_support::NetworkCut network(server.host(), server.port());
    ASSERT_NE(network.port(), 0);
    // Another desk in the middle of its own transaction, on another row, all along.
    Connection live;
    ASSERT_TRUE(live.Open(desk1)) << live.LastError().toStdString();
    live.BeginTrans();
    live.Execute("update [账] set [额] = [额] + 5 where [号] = 2");
    Connection cut;
    ASSERT_TRUE(cut.Open(network.Through(c.cutUser))) << cut.LastError().toStdString();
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
    ASSERT_TRUE(running.Open(desk1)) << running.LastError().toStdString();
    QString refused;
    try {
      running.BeginTrans();
      running.Execute("update [账] set [额] = [额] + 10 where [号] = 1");
      running.CommitTrans();
    } catch (const platform::db::DbError& e) {
      refused = e.Message();
    }
    EXPECT_EQ(refused, QString());
    EXPECT_FALSE(running.InTransaction());
    EXPECT_FALSE(delivery.Deliver()) << "the entry made again waited on the session cut off";
    live.CommitTrans();
    EXPECT_EQ(test_support::Rows(admin, "select [额] from [账] order by [号]"), (QStringList{"10", "5"}));
  }
}

// A desk whose COMMIT is merely slow on the way while another desk begins: held a second, it lands
// and the desk says saved; held past the time the server gives a session after its receipt, the
// server has ended the session, and the desk says not saved. Either way the other desk's own
// movement lands, and the slow desk's next movement lands once.
TEST(StrandedSessions, ACommitOnItsWayLandsUnlessTheServerEndedItsSessionFirst) {
  auto& server = testing_support::PgServer::Shared();
  REQUIRE_PEER(server.ok(), server.error());
  const platform::db::ConnectionSettings settings = test_support::NewServerDatabase(server);
  ASSERT_FALSE(settings.database.isEmpty()) << server.error().toStdString();
  Connection admin;
  ASSERT_TRUE(admin.Open(settings)) << admin.LastError().toStdString();
  admin.Execute("create table [账] ([号] integer, [额] integer)");
  admin.Execute("insert into [账] values (1, 0), (2, 0)");
  platform::db::EnsureCommitReceipts(admin);
  const QString sums = "select [额] from [账] order by [号]";

  const struct {
    const char* road;
    bool ended;  // held until the server ended the session, else for a second
    QString said;
    QStringList stored;
  } cases[] = {
      {"held a second", false, "", {"1", "10"}},
      {"held until the server ended the session", true, "本次操作没有保存：与数据库服务器的连接已断开。", {"0", "10"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    admin.Execute("update [账] set [额] = 0");
    test_support::NetworkCut network(server.host(), server.port());
    ASSERT_NE(network.port(), 0);
    Connection slow, other;
    ASSERT_TRUE(slow.Open(network.Through(settings))) << slow.LastError().toStdString();
    ASSERT_TRUE(other.Open(settings)) << other.LastError().toStdString();
    const QStringList pid = test_support::Rows(slow, "select pg_backend_pid()");
    slow.BeginTrans();
    slow.Execute("update [账] set [额] = [额] + 1 where [号] = 1");
    network.DelayNextCommit();
    std::atomic<bool> over{false};
    QString said;
    std::thread committing([&] {
      try {
        slow.CommitTrans();
      } catch (const platform::db::DbError& e) {
        said = platform::db::UnsavedText(e);
      }
      over = true;
    });
    const QString held = c.ended ? "select count(*) from pg_stat_activity where pid = ?"
                                 : "select count(*) from pg_stat_activity where pid = ? and state = 'idle in transaction' "
                                   "and state_change < clock_timestamp() - interval '1 second'";
    const QStringList until{c.ended ? "0" : "1"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return test_support::Rows(admin, held, {pid.value(0)}) == until; }, 20000));

    other.BeginTrans();
    other.Execute("update [账] set [额] = [额] + 10 where [号] = 2");
    other.CommitTrans();
    network.DeliverHeld();
    committing.join();
    ASSERT_TRUE(over);
    EXPECT_EQ(said, c.said);
    EXPECT_EQ(test_support::Rows(admin, sums), c.stored);
    // The slow desk's next movement lands once.
    const int before = test_support::Rows(admin, sums).value(0).toInt();
    ASSERT_NO_THROW({
      slow.BeginTrans();
      slow.Execute("update [账] set [额] = [额] + 1 where [号] = 1");
      slow.CommitTrans();
    });
    EXPECT_EQ(test_support::Rows(admin, sums).value(0), QString::number(before + 1));
  }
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

// One desk process of the test below: commits rows of its own on the server through the driver,
// one after another, for the time it is given, and tells the test what it was told.
TEST(StrandedSessions, DISABLED_DeskRun) {
  platform::db::ConnectionSettings settings;
  settings.server = true;
  settings.host = qEnvironmentVariable("LIBRARY_DESK_SERVER");
  settings.user = qEnvironmentVariable("LIBRARY_DESK_USER");
  settings.database = qEnvironmentVariable("LIBRARY_DESK_DATABASE");
  settings.strandedSessionsFile = qEnvironmentVariable("LIBRARY_DESK_NOTES");
  const int desk = qEnvironmentVariableIntValue("LIBRARY_DESK");
  Connection db;
  ASSERT_TRUE(db.Open(settings)) << db.LastError().toStdString();
  QElapsedTimer running;
  running.start();
  int saved = 0;
  for (int entry = 1; running.elapsed() < qEnvironmentVariableIntValue("LIBRARY_DESK_MS"); ++entry) {
    try {
      db.BeginTrans();
      db.Execute("insert into [行] values (?, ?)", {desk, entry});
      db.CommitTrans();
      ++saved;
    } catch (const platform::db::DbError& e) {
      std::cout << "\n@said\t" << platform::db::UnsavedText(e).toStdString() << std::endl;
      if (db.InTransaction()) db.RollbackTrans();
    }
  }
  std::cout << "\n@saved\t" << saved << std::endl;
}

// Desk processes committing on the server as fast as they can while the machine is busy, six on
// one program folder and six each on its own: no desk's session is ended under it (the server's
// log says none was), every entry is said saved and is stored. LIBRARY_DESKS_SECONDS runs them
// longer than the few seconds of the suite.
TEST(StrandedSessions, DesksOnOneFolderAndOnTheirOwnEndNoSessionOfEachOther) {
  auto& server = testing_support::PgServer::Shared();
  REQUIRE_PEER(server.ok(), server.error());
  const platform::db::ConnectionSettings settings = test_support::NewServerDatabase(server);
  ASSERT_FALSE(settings.database.isEmpty()) << server.error().toStdString();
  Connection admin;
  ASSERT_TRUE(admin.Open(settings)) << admin.LastError().toStdString();
  admin.Execute("create table [行] ([台] integer, [次] integer)");
  platform::db::EnsureCommitReceipts(admin);
  const int seconds = qEnvironmentVariableIsSet("LIBRARY_DESKS_SECONDS")
                          ? qEnvironmentVariableIntValue("LIBRARY_DESKS_SECONDS") : 4;
  QTemporaryDir folders;
  const qint64 mark = server.LogEnd();

  // The machine busy beside the desks.
  std::atomic<bool> done{false};
  std::vector<std::thread> busy;
  for (int i = 0; i < 2; ++i)
    busy.emplace_back([&] {
      volatile unsigned spin = 0;
      while (!done) ++spin;
    });
  constexpr int kDesks = 12, kOnOneFolder = 6;
  std::vector<std::unique_ptr<QProcess>> desks;
  for (int desk = 0; desk < kDesks; ++desk) {
    const QString folder = folders.filePath(desk < kOnOneFolder ? "shared" : QString::number(desk));
    QDir().mkpath(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LIBRARY_DESK_SERVER", settings.host);
    env.insert("LIBRARY_DESK_USER", settings.user);
    env.insert("LIBRARY_DESK_DATABASE", settings.database);
    env.insert("LIBRARY_DESK_NOTES", folder + "/stranded_sessions");
    env.insert("LIBRARY_DESK", QString::number(desk));
    env.insert("LIBRARY_DESK_MS", QString::number(seconds * 1000));
    env.remove("GTEST_TOTAL_SHARDS");
    env.remove("GTEST_SHARD_INDEX");
    auto& run = desks.emplace_back(std::make_unique<QProcess>());
    run->setProcessEnvironment(env);
    run->setProcessChannelMode(QProcess::MergedChannels);
    run->start(QCoreApplication::applicationFilePath(),
               {"--gtest_also_run_disabled_tests", "--gtest_filter=StrandedSessions.DISABLED_DeskRun"});
  }
  QStringList said;
  for (int desk = 0; desk < kDesks; ++desk) {
    SCOPED_TRACE(desk);
    QProcess& run = *desks[desk];
    ASSERT_TRUE(run.waitForFinished(seconds * 1000 + 120000));
    const QString output = QString::fromUtf8(run.readAll());
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    QString saved;
    for (const QString& line : output.split(u'\n')) {
      if (line.startsWith("@said\t")) said << line.section(u'\t', 1);
      if (line.startsWith("@saved\t")) saved = line.section(u'\t', 1);
    }
    EXPECT_NE(saved.toInt(), 0);
    EXPECT_EQ(test_support::Rows(admin, "select count(*) from [行] where [台] = ?", {desk}), QStringList{saved});
  }
  done = true;
  for (std::thread& t : busy) t.join();
  EXPECT_EQ(said, QStringList());
  EXPECT_EQ(server.LogSince(mark, "FATAL"), QStringList()) << "a desk's session was ended";
  EXPECT_FALSE(QFile::exists(folders.filePath("shared/stranded_sessions")));
}
