// A desk on the server outlives a server restart: the next action connects afresh; a lend the
// restart cut off says whether it was saved, as the server tells it, and what was not saved the
// librarian's second press lends.
#include <QTest>
#include <atomic>
#include <thread>

#include "DeskFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/Failure.h"
#include "platform/db/PgDriver.h"
#include "platform/db/Types.h"
#include "support/CrashAtCommit.h"
#include "support/PgServer.h"
#include "support/Rows.h"
#include "support/ServerLocks.h"

namespace server_restart {

class DeskRestart : public DeskTest {
 protected:
  circulation::desks::TfrmbookLend* OpenLendDesk() {
    auto* desk = platform::ui::Application::Instance().CreateForm<circulation::desks::TfrmbookLend>();
    desk->Show();
    test_support::Activate(desk);
    return desk;
  }
  QStringList Loans() {
    return Rows("select l.[读者索引],b.[书籍编号] from [书籍借阅清单] l join [书籍资料] b on b.[ID]=l.[书籍索引]");
  }
};

TEST_P(DeskRestart, TheNextActionAfterARestartGoesThrough) {
  auto* desk = OpenLendDesk();
  auto& server = testing_support::PgServer::Shared();
  ASSERT_TRUE(server.Restart()) << server.error().toStdString();

  // A look-up and a lend, with no box but the desk's own success.
  test_support::Scan("R1");
  EXPECT_EQ(desk->AcceptedReader, "R1");
  test_support::Scan("B1");
  ASSERT_EQ(desk->ListView1->Count(), 1);
  ExpectBox("书籍借阅成功！");
  test_support::Click(desk->BitBtn1);
  EXPECT_EQ(Loans(), QStringList{"R1|B1"});
}

// A restart while the desk's lend waits on a copy another program holds: the restart may end the
// desk's session before its commit (not saved) or, when the holder's session ends first, after
// it (saved). Either way the desk says what the rows show, and the next press does the rest.
TEST_P(DeskRestart, ALendCutOffByARestartSaysWhatTheRowsShow) {
  auto* desk = OpenLendDesk();
  test_support::Scan("R1");
  test_support::Scan("B1");
  ASSERT_EQ(desk->ListView1->Count(), 1);

  // Another program holds the copy; the server restarts while the desk's lend waits for it.
  const platform::db::ConnectionSettings library = shell::dm->ADOConnection1.Settings();
  std::atomic<int> stage{0};  // 1: the copy is held; 2: the server has restarted
  std::string otherError;
  std::thread other([&] {
    platform::db::Connection db;
    try {
      if (!db.Open(library)) throw platform::db::DbError(db.LastError());
      db.BeginTrans();
      db.Execute("select [ID] from [书籍资料] where [书籍编号]='B1' for update");
      stage = 1;
      if (!test_support::WaitUntilAnotherSessionWaitsOnALock(db))
        throw platform::db::DbError(QStringLiteral("the desk never waited on the copy"));
      auto& server = testing_support::PgServer::Shared();
      if (!server.Restart()) otherError = server.error().toStdString();
    } catch (const platform::db::DbError& e) {
      otherError = e.what();
    }
    stage = 2;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return stage != 0; }, 30000));
  ASSERT_EQ(stage, 1) << otherError;

  QString said;
  boxes.Expect(platform::ui::RequestKind::Message, [&](const platform::ui::Request& r) {
    said = r.text;
    return platform::ui::Answer::Button(platform::ui::idOK);
  });
  test_support::Click(desk->BitBtn1);
  other.join();
  ASSERT_EQ(otherError, "");
  if (said == "书籍借阅成功！") {
    EXPECT_EQ(Loans(), QStringList{"R1|B1"});
    EXPECT_EQ(Rows("select [在馆状态],[借出次数] from [书籍资料] where [书籍编号]='B1'"), QStringList{"借出|1"});
    return;
  }
  ASSERT_EQ(said, "本次操作没有保存：与数据库服务器的连接已断开。");
  EXPECT_EQ(Loans(), QStringList());
  EXPECT_EQ(Rows("select [在馆状态],[借出次数] from [书籍资料] where [书籍编号]='B1'"), QStringList{"在馆|0"});
  EXPECT_EQ(Rows("select [借阅次数] from [读者资料] where [读者编号]='R1'"), QStringList{"0"});

  // The list stayed on the desk: pressing again lends.
  ASSERT_EQ(desk->ListView1->Count(), 1);
  ExpectBox("书籍借阅成功！");
  test_support::Click(desk->BitBtn1);
  EXPECT_EQ(Loans(), QStringList{"R1|B1"});
  EXPECT_EQ(Rows("select [在馆状态] from [书籍资料] where [书籍编号]='B1'"), QStringList{"借出"});
}

// A lend whose COMMIT lost its session before the reply: saved when it landed, and then the desk
// is done with it; not saved when it did not, and the next press lends.
TEST_P(DeskRestart, ALendWhoseReplyWasLostSaysWhetherItLanded) {
  using platform::db::CommitCut;
  const struct {
    CommitCut cut;
    const char* said;
    QStringList loans;
  } cases[] = {
      {CommitCut::AfterCommit, "书籍借阅成功！", {"R1|B1"}},
      {CommitCut::BeforeCommit, "本次操作没有保存：与数据库服务器的连接已断开。", {}},
  };
  auto* desk = OpenLendDesk();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    Exec("delete from [书籍借阅清单]");
    Exec("update [书籍资料] set [在馆状态]='在馆',[借出次数]=0,[馆内剩余]=1 where [书籍编号]='B1'");
    Exec("update [读者资料] set [借阅次数]=0 where [读者编号]='R1'");
    test_support::Scan("R1");
    test_support::Scan("B1");
    ASSERT_EQ(desk->ListView1->Count(), 1);
    ExpectBox(QString::fromUtf8(c.said));
    platform::db::CutNextCommit(c.cut);
    test_support::Click(desk->BitBtn1);
    EXPECT_EQ(Loans(), c.loans);
    EXPECT_EQ(desk->ListView1->Count(), c.loans.isEmpty() ? 1 : 0);
    if (c.loans.isEmpty()) {
      ExpectBox("书籍借阅成功！");
      test_support::Click(desk->BitBtn1);
      EXPECT_EQ(Loans(), QStringList{"R1|B1"});
    }
  }
}

// The server crashes between the lend's writes and its COMMIT, and after the restart another session
// commits under the id the lost lend had: the desk never says lent for a loan that is not there,
// and the list stays for the next press. A crash that came after the lend reached the server's
// log hands out no old id; the librarian then presses again.
TEST_P(DeskRestart, ALendLostInACrashIsNeverSaidLent) {
  auto* desk = OpenLendDesk();
  test_support::CrashAtCommit crash(shell::dm->ADOConnection1.Settings());
  ASSERT_EQ(crash.error(), "");
  test_support::Scan("R1");
  test_support::Scan("B1");
  ASSERT_EQ(desk->ListView1->Count(), 1);
  for (int press = 0; press < 5 && !crash.IdTakenAgain(); ++press) {
    crash.Arm();
    ExpectBox("本次操作没有保存：与数据库服务器的连接已断开。");
    test_support::Click(desk->BitBtn1);
    ASSERT_EQ(crash.error(), "");
    EXPECT_EQ(Loans(), QStringList());
    EXPECT_EQ(Rows("select [在馆状态],[借出次数] from [书籍资料] where [书籍编号]='B1'"), QStringList{"在馆|0"});
    ASSERT_EQ(desk->ListView1->Count(), 1);
  }
  EXPECT_TRUE(crash.IdTakenAgain()) << "every crash came after the lend reached the log";
  ExpectBox("书籍借阅成功！");
  test_support::Click(desk->BitBtn1);
  EXPECT_EQ(Loans(), QStringList{"R1|B1"});
}

// A commit whose landing the server cannot confirm leaves nothing on the desk that a second press
// could act on again: the reader and the list go, whether the rows show it saved or not.
TEST_P(DeskRestart, AnActionThatMayHaveBeenSavedLeavesNothingOnTheDesk) {
  using platform::db::CommitCut;
  using namespace circulation::desks;
  auto& app = platform::ui::Application::Instance();
  const struct {
    const char* desk;
    TDeskForm* form;
    QString state;  // the statement that shows whether the action landed
    QString before, after;
  } desks[] = {
      {"借阅", app.CreateForm<TfrmbookLend>(), "select count(*) from [书籍借阅清单]", "0", "1"},
      {"续借", app.CreateForm<Tfrmbookxulend>(), "select [已经续借] from [书籍借阅清单]", "0", "1"},
      {"归还", app.CreateForm<Tfrmbookreturn>(), "select count(*) from [书籍归还清单]", "0", "1"},
  };
  for (const auto& d : desks) {
    for (const CommitCut cut : {CommitCut::AfterCommitUnanswered, CommitCut::BeforeCommitUnanswered}) {
      const bool landed = cut == CommitCut::AfterCommitUnanswered;
      SCOPED_TRACE(std::string(d.desk) + (landed ? " landed" : " not landed"));
      Exec("delete from [书籍借阅清单]");
      Exec("delete from [书籍归还清单]");
      Exec("update [书籍资料] set [在馆状态]='在馆',[借出次数]=0,[馆内剩余]=1 where [书籍编号]='B1'");
      const bool lend = QString::fromUtf8(d.desk) == "借阅";
      if (!lend) {
        // Lent before today, due after it: renewable, and back with rent only.
        Exec("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期],[应还日期],[允许续借],[已经续借],[操作员]) "
             "values ('R1',?,'2024-04-25','2024-05-25',1,0,'李')",
             {BookId("B1")});
        Exec("update [书籍资料] set [在馆状态]='借出',[馆内剩余]=0 where [书籍编号]='B1'");
      }
      d.form->Show();
      test_support::Activate(d.form);
      test_support::Scan("R1");
      if (QString::fromUtf8(d.desk) != "续借") test_support::Scan("B1");
      else test_support::Click(static_cast<TRenewDesk*>(d.form)->BitBtn2);
      ASSERT_EQ(d.form->ListView1->Count(), 1);
      ASSERT_EQ(Rows(d.state), QStringList{d.before});
      ExpectBox(platform::db::OutcomeUnknownText());
      platform::db::CutNextCommit(cut);
      test_support::Key(Qt::Key_F5);
      EXPECT_EQ(Rows(d.state), QStringList{landed ? d.after : d.before});
      EXPECT_EQ(d.form->ListView1->Count(), 0);
      EXPECT_EQ(d.form->AcceptedReader, "");
      EXPECT_EQ(d.form->Edit1->Text(), "");
      d.form->Close();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Server, DeskRestart, ::testing::Values(test_support::Engine::Server),
                         test_support::EngineName);

}  // namespace server_restart
