// A top-up whose COMMIT the network held while the server kept its session, and the desk could
// not tell what became of it (or waited on it until killed): the librarian closes the program,
// starts it again, looks the reader up as the box advises, and enters the top-up again only when
// the look-up shows nothing. Each run of the program is a process of its own (this test program,
// asked for its one child test) on one program folder, through a stretch of network the test cuts;
// the money is booked once, whatever the held COMMIT does.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>
#include <QtTest/QTest>

#include <iostream>
#include <optional>
#include <string>

#include "circulation/readers/DepositDialog.h"
#include "platform/db/Failure.h"
#include "platform/text/IniFile.h"
#include "platform/text/NumberFormat.h"
#include "ReadersFixture.h"
#include "shell/DataModule.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/LateCommit.h"
#include "support/NetworkCut.h"

using namespace platform::ui;
using namespace circulation::readers;

namespace {

// A line the test that started the run reads: what the run saw or was told.
void TellTheTest(const char* what, QString text) {
  std::cout << '\n' << '@' << what << '\t' << text.replace(u'\n', QStringLiteral("\\n")).toStdString() << std::endl;
}

// The texts of the lines told as `what`.
QStringList ToldByTheRun(const QString& output, const QString& what) {
  QStringList found;
  for (const QString& line : output.split(u'\n'))
    if (line.startsWith('@' + what + '\t')) found << line.section(u'\t', 1);
  return found;
}

}  // namespace

// One run of the program, in a process of its own, on the folder LIBRARY_HOME names: the data
// module's start, then R2 in the deposit dialog, then "go" on its input from the test. The first
// run tops up ¥1 (the test has cut the network meanwhile); a later run only when the balance it
// looked up showed nothing of it.
TEST(StartedAgain, DISABLED_ProgramRun) {
  const bool first = qEnvironmentVariable("LIBRARY_RUN") == QStringLiteral("first");
  platform::clock::SetToday(QDate(2024, 5, 20));
  ScriptedResponder boxes;
  boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  boxes.Allow(RequestKind::Message, Answer::Button(idYes));
  shell::Tdm* dm = Application::Instance().CreateDataModule<shell::Tdm>();
  ASSERT_TRUE(dm->DatabaseOpen()) << boxes.Messages().join(u'\n').toStdString();
  TfrmReaderCz* cz = ReaderCzDialog();
  boxes.ExpectModal("TfrmReaderCz", [&](TForm&) {
    test_support::Enter(cz->Edit1, "R2");
    TellTheTest("balance", cz->Edit5->Text());
    TellTheTest("ready", "");
    std::string go;
    std::getline(std::cin, go);
    if (!first && cz->Edit5->Text() != platform::text::MoneyText(50)) return mrCancel;
    test_support::Fill(cz->Edit4, "1");
    test_support::Click(cz->BitBtn1);
    return mrCancel;
  });
  cz->ShowModal();
  for (const QString& said : boxes.Messages())
    if (!said.startsWith(QStringLiteral("是否确定充押金？"))) TellTheTest("said", said);
  Application::Reset();
}

class StartedAgainTest : public test_support::OnEngines<ReadersOnTheDay> {
 protected:
  // Starts a run of the program on the test's folder, with `state` as the user's own state
  // folder; on a `readOnly` folder the run may not write the folder's database/: by its
  // permissions, or, for root, whom they do not bind, by a read-only mount of its own.
  void Start(QProcess& run, const char* which, const QString& state, bool readOnly = false) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LIBRARY_HOME"), folder.path());
    env.insert(QStringLiteral("LIBRARY_RUN"), QString::fromLatin1(which));
    env.insert(QStringLiteral("XDG_STATE_HOME"), state);
    // The run is its one test whichever shard of the suite started it.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList test{QStringLiteral("--gtest_also_run_disabled_tests"),
                           QStringLiteral("--gtest_filter=StartedAgain.DISABLED_ProgramRun")};
    const QString database = folder.file("database");
    // database/state as well: the folders' permissions do not pass to the folders inside them.
    const QStringList folders{database, database + "/state"};
    for (const QString& f : folders) QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (readOnly && geteuid() == 0) {
      run.start(QStringLiteral("unshare"),
                QStringList{QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                            QStringLiteral("mount --bind -o ro \"$0\" \"$0\" && exec \"$@\""), database,
                            QCoreApplication::applicationFilePath()} +
                    test);
      return;
    }
    if (readOnly)
      for (const QString& f : folders) QFile::setPermissions(f, QFile::ReadOwner | QFile::ExeOwner);
    run.start(QCoreApplication::applicationFilePath(), test);
  }
  // Reads what the run says until it tells `what` or ends; deadlines for a hung run, not waits.
  bool Await(QProcess& run, QString& output, const QString& what) {
    while (ToldByTheRun(output, what).isEmpty()) {
      if (run.state() == QProcess::NotRunning || !run.waitForReadyRead(120000)) return false;
      output += QString::fromUtf8(run.readAll());
    }
    return true;
  }
  bool Finish(QProcess& run, QString& output) {
    const bool ended = run.waitForFinished(120000);
    output += QString::fromUtf8(run.readAll());
    return ended && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0 &&
           output.contains(QStringLiteral("[  PASSED  ] 1 test"));
  }
};

// So too on a program folder whose database/ the user running the program may not write: the
// note is kept in the user's own state folder, where this user's program started again on the
// folder finds it, and ends the session before the librarian looks (the held COMMIT, delivered
// between the look and the top-up entered again, lands nowhere). Where the user's folder may not
// be written either, the program says so as it starts, and the box advises no restart.
TEST_P(StartedAgainTest, ATopUpLeftUnconfirmedIsBookedOnceByTheProgramStartedAgain) {
  auto& server = testing_support::PgServer::Shared();
  const QString ledger = "select [充押金额] from [读者充押金] where [读者编号]='R2' order by [序号]";
  const QString before = platform::text::MoneyText(50);
  QDir().mkpath(folder.file("database"));
  // What the network does with the COMMIT: holds it back and closes the program's side, loses it
  // so, or holds it back and leaves the program waiting until it is killed.
  enum class Commit { Held, Lost, Hung };
  // When the held COMMIT is delivered: while no program runs, as soon as anything waits on it, or
  // once the program started again has looked R2 up.
  enum class Delivered { First, OnAWait, AfterTheLook };
  // Where the program may write its note: its folder, only the user's own state folder, nowhere.
  enum class Notes { Folder, User, Nowhere };
  QTemporaryDir userState;
  const QString nowhere = folder.file("database/state");
  QDir().mkpath(nowhere);
  const QString notKept = platform::db::StrandedNotKeptText(folder.file("database/stranded_sessions"),
                                                            nowhere + "/library/stranded_sessions");
  const struct {
    const char* road;
    Commit commit;
    Delivered delivered;
    Notes notes;
    QString seen;     // R2's balance when the program started again looks
    QStringList toldFirst, toldAgain;
  } cases[] = {
      {"the held COMMIT delivered while the program is closed", Commit::Held, Delivered::First, Notes::Folder,
       before, {platform::db::OutcomeUnknownText()}, {"操作成功！"}},
      {"the held COMMIT delivered as soon as anything waits on it", Commit::Held, Delivered::OnAWait, Notes::Folder,
       before, {platform::db::OutcomeUnknownText()}, {"操作成功！"}},
      {"the COMMIT lost", Commit::Lost, Delivered::OnAWait, Notes::Folder, before,
       {platform::db::OutcomeUnknownText()}, {"操作成功！"}},
      {"the program killed while its COMMIT hangs", Commit::Hung, Delivered::OnAWait, Notes::Folder, before, {},
       {"操作成功！"}},
      {"a read-only folder, the held COMMIT delivered once the program started again looked", Commit::Held,
       Delivered::AfterTheLook, Notes::User, before, {platform::db::OutcomeUnknownText()}, {"操作成功！"}},
      {"a read-only folder and user, the held COMMIT delivered as soon as anything waits on it", Commit::Held,
       Delivered::OnAWait, Notes::Nowhere, before, {notKept, platform::db::OutcomeUnknownText(false)},
       {notKept, "操作成功！"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    connection.Execute("update [读者资料] set [押金金额]=50 where [读者编号]='R2'");
    connection.Execute("delete from [读者充押金] where [读者编号]='R2' and [备注]<>'办证押金'");
    consistency.Planted();
    test_support::NetworkCut network(server.host(), server.port());
    ASSERT_NE(network.port(), 0);
    platform::text::TIniFile(folder.file("set_ini/init_ini.ini"))
        .WriteString("setnet", "sn", "127.0.0.1:" + QString::number(network.port()));
    const bool readOnly = c.notes != Notes::Folder;
    const QString state = c.notes == Notes::Nowhere ? nowhere : userState.path();

    QProcess run;
    QString output;
    Start(run, "first", state, readOnly);
    ASSERT_TRUE(Await(run, output, "ready")) << output.toStdString();
    if (c.commit == Commit::Held) network.HoldAtNextCommit();
    if (c.commit == Commit::Lost) network.CutAtNextCommit();
    if (c.commit == Commit::Hung) network.HangAtNextCommit();
    network.SetReachable(false);
    run.write("go\n");
    run.waitForBytesWritten(120000);
    if (c.commit == Commit::Hung) {
      // The librarian gives up on a program that does not answer.
      ASSERT_TRUE(QTest::qWaitFor([&] { return network.Cut(); }, 120000));
      run.kill();
      ASSERT_TRUE(run.waitForFinished(120000));
    } else {
      ASSERT_TRUE(Finish(run, output)) << output.toStdString();
      EXPECT_TRUE(network.Cut());
      EXPECT_EQ(ToldByTheRun(output, "said"), c.toldFirst);
    }
    network.SetReachable(true);

    std::optional<test_support::LateCommit> delivery;
    if (c.delivered == Delivered::First) {
      // Said unknown only once the server has ended the session: the COMMIT finds none to land in.
      network.DeliverHeld();
      network.Heal();
    } else if (c.delivered == Delivered::OnAWait) {
      delivery.emplace(network, settings);
    }
    QProcess again;
    QString told;
    Start(again, "again", state, readOnly);
    ASSERT_TRUE(Await(again, told, "ready")) << told.toStdString();
    if (c.delivered == Delivered::AfterTheLook) {
      network.DeliverHeld();
      // The held COMMIT has landed, or had no session left to land in.
      ASSERT_TRUE(QTest::qWaitFor([&] {
        return seen.Rows("select count(*) from pg_stat_activity where datname=current_database() "
                         "and state='idle in transaction'") == QStringList{"0"};
      }, 20000));
      network.Heal();
    }
    again.write("go\n");
    again.waitForBytesWritten(120000);
    ASSERT_TRUE(Finish(again, told)) << told.toStdString();
    if (delivery) {
      EXPECT_FALSE(delivery->Deliver()) << "the top-up entered again waited on the old session";
    }
    EXPECT_EQ(ToldByTheRun(told, "balance"), QStringList{c.seen});
    EXPECT_EQ(ToldByTheRun(told, "said"), c.toldAgain);
    EXPECT_EQ(seen.Rows(ledger), (QStringList{"50", "1"}));
    EXPECT_EQ(Balance("R2"), "51");
    EXPECT_FALSE(QFile::exists(folder.file("database/stranded_sessions"))) << "a session noted stays noted";
    EXPECT_FALSE(QFile::exists(userState.filePath("library/stranded_sessions"))) << "a session noted stays noted";
  }
  for (const QString& f : {folder.file("database"), folder.file("database/state")})
    QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

INSTANTIATE_TEST_SUITE_P(Server, StartedAgainTest, ::testing::Values(test_support::Engine::Server),
                         test_support::EngineName);
