// A top-up whose COMMIT lost its session before the reply: the deposit dialog says saved, not
// saved or unknown as the server tells it, and a movement that may be saved is never left ready
// for a second press.
#include <optional>

#include <QTemporaryDir>

#include "circulation/readers/DepositDialog.h"
#include "platform/db/PgDriver.h"
#include "platform/text/NumberFormat.h"
#include "ReadersFixture.h"
#include "support/CrashAtCommit.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/LateCommit.h"
#include "support/NetworkCut.h"

using namespace platform::ui;
using namespace circulation::readers;

class LostReplyMoneyTest : public test_support::OnEngines<ReadersOnTheDay> {};

TEST_P(LostReplyMoneyTest, TheDepositDialogSaysWhetherACutOffTopUpWasSaved) {
  using platform::db::CommitCut;
  const struct {
    CommitCut cut;
    const char* said;
    QString balance;  // after the press
    QString left;     // the amount the entry keeps
  } cases[] = {
      {CommitCut::AfterCommit, "操作成功！", "150", ""},
      {CommitCut::BeforeCommit, "本次操作没有保存：与数据库服务器的连接已断开。", "50", "100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    connection.Execute("update [读者资料] set [押金金额]=50 where [读者编号]='R2'");
    connection.Execute("delete from [读者充押金] where [读者编号]='R2' and [备注]<>'办证押金'");
    consistency.Planted();
    TfrmReaderCz* cz = ReaderCzDialog();
    boxes.ExpectModal("TfrmReaderCz", [&](TForm&) {
      test_support::Enter(cz->Edit1, "R2");
      test_support::Fill(cz->Edit4, "100");
      platform::db::CutNextCommit(c.cut);
      test_support::Click(cz->BitBtn1);
      EXPECT_EQ(Value("select [押金金额] from [读者资料] where [读者编号]='R2'").toDouble(), c.balance.toDouble());
      EXPECT_EQ(cz->Edit4->Text(), c.left);
      // Pressed again, what was not saved is booked once; nothing is offered when it was.
      if (!c.left.isEmpty()) test_support::Click(cz->BitBtn1);
      return mrCancel;
    });
    boxes.Expect(RequestKind::Message, "是否确定充押金？\n充扣金额：￥", Answer::Button(idYes));
    boxes.Expect(RequestKind::Message, QString::fromUtf8(c.said), Answer::Button(idOK));
    if (!QString(c.left).isEmpty()) {
      boxes.Expect(RequestKind::Message, "是否确定充押金？\n充扣金额：￥", Answer::Button(idYes));
      boxes.Expect(RequestKind::Message, "操作成功！", Answer::Button(idOK));
    }
    cz->ShowModal();
    EXPECT_EQ(seen.Rows("select [充押金额] from [读者充押金] where [读者编号]='R2' order by [序号]"),
              (QStringList{"50", "100"}));
    EXPECT_EQ(Value("select [押金金额] from [读者资料] where [读者编号]='R2'").toDouble(), 150);
  }
}

// The server crashes between the top-up's writes and its COMMIT, and after the restart another
// session commits under the id the lost top-up had: the dialog never says 操作成功！ for a movement
// that is not there, keeps the amount, and the next press books it once. A crash that came after
// the top-up reached the server's log hands out no old id; the librarian then presses again.
TEST_P(LostReplyMoneyTest, ATopUpLostInACrashIsNeverSaidSaved) {
  test_support::CrashAtCommit crash(connection.Settings());
  ASSERT_EQ(crash.error(), "");
  const QString ledger = "select [充押金额] from [读者充押金] where [读者编号]='R2' order by [序号]";
  TfrmReaderCz* cz = ReaderCzDialog();
  boxes.ExpectModal("TfrmReaderCz", [&](TForm&) {
    test_support::Enter(cz->Edit1, "R2");
    test_support::Fill(cz->Edit4, "100");
    for (int press = 0; press < 5 && !crash.IdTakenAgain(); ++press) {
      crash.Arm();
      boxes.Expect(RequestKind::Message, "是否确定充押金？\n充扣金额：￥", Answer::Button(idYes));
      boxes.Expect(RequestKind::Message, "本次操作没有保存：与数据库服务器的连接已断开。", Answer::Button(idOK));
      test_support::Click(cz->BitBtn1);
      EXPECT_EQ(crash.error(), "");
      EXPECT_EQ(seen.Rows(ledger), QStringList{"50"});
      EXPECT_EQ(Balance("R2"), "50");
      EXPECT_EQ(cz->Edit4->Text(), "100");
    }
    EXPECT_TRUE(crash.IdTakenAgain()) << "every crash came after the top-up reached the log";
    boxes.Expect(RequestKind::Message, "是否确定充押金？\n充扣金额：￥", Answer::Button(idYes));
    boxes.Expect(RequestKind::Message, "操作成功！", Answer::Button(idOK));
    test_support::Click(cz->BitBtn1);
    return mrCancel;
  });
  cz->ShowModal();
  EXPECT_EQ(seen.Rows(ledger), (QStringList{"50", "100"}));
  EXPECT_EQ(Balance("R2"), "150");
}

// A top-up whose COMMIT landed but whose outcome nobody could tell: the dialog says so and is done
// with it. Were it left ready, the librarian's second press would book the money twice.
TEST_P(LostReplyMoneyTest, ATopUpOfUnknownOutcomeIsNotLeftForASecondPress) {
  TfrmReaderCz* cz = ReaderCzDialog();
  boxes.ExpectModal("TfrmReaderCz", [&](TForm&) {
    test_support::Enter(cz->Edit1, "R2");
    test_support::Fill(cz->Edit4, "100");
    platform::db::CutNextCommit(platform::db::CommitCut::AfterCommitUnanswered);
    test_support::Click(cz->BitBtn1);
    // A dialog still standing is pressed again, whatever it asks.
    if (cz->ModalResult() == mrNone) {
      boxes.Allow(RequestKind::Message, Answer::Button(idYes));
      test_support::Click(cz->BitBtn1);
    }
    return mrCancel;
  });
  boxes.Expect(RequestKind::Message, "是否确定充押金？\n充扣金额：￥", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, platform::db::OutcomeUnknownText(), Answer::Button(idOK));
  cz->ShowModal();
  EXPECT_EQ(seen.Rows("select [充押金额] from [读者充押金] where [读者编号]='R2' order by [序号]"),
            (QStringList{"50", "100"}));
  EXPECT_EQ(Balance("R2"), "150");
}

// The network fails under a top-up's COMMIT while the server keeps its session, the COMMIT lost or
// held back and delivered late. The dialog says not saved, as it is, and keeps the amount; the
// librarian's check shows nothing, and the second press books it once, whatever the held COMMIT
// does meanwhile (it goes through as soon as anything waits on it). With the server out of reach
// while the desk would decide, the dialog says it cannot tell and lets the entry go; entered
// again once the server is back, the top-up is booked once too.
TEST_P(LostReplyMoneyTest, ATopUpCutOffWhileTheServerKeepsItIsSaidNotSavedAndBookedOnce) {
  auto& server = testing_support::PgServer::Shared();
  const QString ledger = "select [充押金额] from [读者充押金] where [读者编号]='R2' order by [序号]";
  boxes.Allow(RequestKind::Message, Answer::Button(idYes));
  // The desk's connection goes through the network; the test's own looks do not.
  platform::db::Connection desk;
  circulation::readers::SetLibrary(&desk);
  const struct {
    const char* road;
    bool late;
    bool reachable;
    QString said;
  } cases[] = {
      {"the COMMIT lost", false, true, "本次操作没有保存：与数据库服务器的连接已断开。"},
      {"the COMMIT delivered late", true, true, "本次操作没有保存：与数据库服务器的连接已断开。"},
      {"the COMMIT delivered late, the server out of reach meanwhile", true, false,
       platform::db::OutcomeUnknownText()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    connection.Execute("update [读者资料] set [押金金额]=50 where [读者编号]='R2'");
    connection.Execute("delete from [读者充押金] where [读者编号]='R2' and [备注]<>'办证押金'");
    consistency.Planted();
    test_support::NetworkCut network(server.host(), server.port());
    ASSERT_NE(network.port(), 0);
    ASSERT_TRUE(desk.Open(network.Through(settings))) << desk.LastError().toStdString();
    const qsizetype before = boxes.Requests().size();
    std::optional<test_support::LateCommit> delivery;
    // Enters R2's ¥100 and presses; `cut` arms the network first.
    auto topUp = [&](TfrmReaderCz* cz, bool cut) {
      test_support::Enter(cz->Edit1, "R2");
      test_support::Fill(cz->Edit4, "100");
      if (cut) {
        c.late ? network.HoldAtNextCommit() : network.CutAtNextCommit();
        network.SetReachable(c.reachable);
      }
      test_support::Click(cz->BitBtn1);
      network.SetReachable(true);
    };
    TfrmReaderCz* cz = ReaderCzDialog();
    bool again = false;
    boxes.ExpectModal("TfrmReaderCz", [&](TForm&) {
      topUp(cz, true);
      EXPECT_TRUE(network.Cut());
      EXPECT_EQ(seen.Rows(ledger), QStringList{"50"});
      EXPECT_EQ(Balance("R2"), "50");
      delivery.emplace(network, settings);
      // Pressed again in the dialog that kept the amount.
      if (cz->ModalResult() == mrNone && cz->Edit4->Text() == "100") {
        again = true;
        test_support::Click(cz->BitBtn1);
      }
      return mrCancel;
    });
    cz->ShowModal();
    if (!again) {
      // Entered again in a new dialog when the first one was done with it.
      cz = ReaderCzDialog();
      boxes.ExpectModal("TfrmReaderCz", [&](TForm&) {
        topUp(cz, false);
        return mrCancel;
      });
      cz->ShowModal();
    }
    EXPECT_FALSE(delivery->Deliver()) << "the top-up entered again waited on the old session";
    QStringList said;
    for (qsizetype i = before; i < boxes.Requests().size(); ++i) {
      const Request& r = boxes.Requests()[i];
      if (r.kind == RequestKind::Message && !r.text.startsWith(QStringLiteral("是否确定充押金？"))) said << r.text;
    }
    EXPECT_EQ(said, (QStringList{c.said, "操作成功！"}));
    EXPECT_EQ(seen.Rows(ledger), (QStringList{"50", "100"}));
    EXPECT_EQ(Balance("R2"), "150");
  }
  circulation::readers::SetLibrary(&connection);
}

// A top-up left unknown on one desk (its COMMIT held on the way while the server was out of its
// reach) is entered again on another desk already running, of the same folder or of another
// machine's, signed in as the same server user or as another one without rights on the first
// one's sessions: the librarian's look-up there shows nothing, and the top-up is booked once,
// whatever the held COMMIT does (it goes through as soon as anything waits on it).
TEST_P(LostReplyMoneyTest, ATopUpLeftUnknownOnOneDeskIsBookedOnceOnAnotherDeskRunning) {
  auto& server = testing_support::PgServer::Shared();
  const QString ledger = "select [充押金额] from [读者充押金] where [读者编号]='R2' order by [序号]";
  boxes.Allow(RequestKind::Message, Answer::Button(idYes));
  QTemporaryDir folder;
  const QString notes = folder.filePath("stranded_sessions");
  // Server users with a desk's rights on the library's tables and nothing more.
  platform::db::ConnectionSettings desk1 = settings, desk2 = settings;
  desk1.user = "desk1_" + settings.database;
  desk2.user = "desk2_" + settings.database;
  for (const QString& user : {desk1.user, desk2.user}) {
    connection.Execute("create role " + user + " login");
    connection.Execute("grant select, insert, update, delete on all tables in schema public to " + user);
    connection.Execute("grant usage, select, update on all sequences in schema public to " + user);
  }
  enum class Desks { SameFolder, OtherFolder, OtherUsers };
  for (const Desks desks : {Desks::SameFolder, Desks::OtherFolder, Desks::OtherUsers}) {
    SCOPED_TRACE(desks == Desks::SameFolder    ? "a desk on the same folder"
                 : desks == Desks::OtherFolder ? "a desk on another folder"
                                               : "a desk of another server user");
    const bool sameFolder = desks == Desks::SameFolder;
    connection.Execute("update [读者资料] set [押金金额]=50 where [读者编号]='R2'");
    connection.Execute("delete from [读者充押金] where [读者编号]='R2' and [备注]<>'办证押金'");
    consistency.Planted();
    test_support::NetworkCut network(server.host(), server.port());
    ASSERT_NE(network.port(), 0);
    platform::db::ConnectionSettings first = network.Through(desks == Desks::OtherUsers ? desk1 : settings),
                                     second = desks == Desks::OtherUsers ? desk2 : settings;
    first.strandedSessionsFile = notes;
    if (sameFolder) second.strandedSessionsFile = notes;
    platform::db::Connection one, two;
    ASSERT_TRUE(one.Open(first)) << one.LastError().toStdString();
    ASSERT_TRUE(two.Open(second)) << two.LastError().toStdString();
    const qsizetype before = boxes.Requests().size();
    // Looks R2 up in the deposit dialog of `desk`, and tops ¥1 up when the balance shows nothing of it.
    auto topUp = [&](platform::db::Connection& desk, bool cut) {
      circulation::readers::SetLibrary(&desk);
      TfrmReaderCz* cz = ReaderCzDialog();
      boxes.ExpectModal("TfrmReaderCz", [&](TForm&) {
        test_support::Enter(cz->Edit1, "R2");
        if (cz->Edit5->Text() != platform::text::MoneyText(50)) return mrCancel;
        test_support::Fill(cz->Edit4, "1");
        if (cut) {
          network.HoldAtNextCommit();
          network.SetReachable(false);
        }
        test_support::Click(cz->BitBtn1);
        network.SetReachable(true);
        return mrCancel;
      });
      cz->ShowModal();
      delete cz;  // each desk's dialog its own
    };
    topUp(one, true);
    EXPECT_TRUE(network.Cut());
    test_support::LateCommit delivery(network, settings);
    topUp(two, false);
    EXPECT_FALSE(delivery.Deliver()) << "the top-up entered again waited on the session cut off";
    QStringList said;
    for (qsizetype i = before; i < boxes.Requests().size(); ++i) {
      const Request& r = boxes.Requests()[i];
      if (r.kind == RequestKind::Message && !r.text.startsWith(QStringLiteral("是否确定充押金？"))) said << r.text;
    }
    EXPECT_EQ(said, (QStringList{platform::db::OutcomeUnknownText(), "操作成功！"}));
    EXPECT_EQ(seen.Rows(ledger), (QStringList{"50", "1"}));
    EXPECT_EQ(Balance("R2"), "51");
  }
  circulation::readers::SetLibrary(&connection);
}

INSTANTIATE_TEST_SUITE_P(Server, LostReplyMoneyTest, ::testing::Values(test_support::Engine::Server),
                         test_support::EngineName);
