// Whole runs of the program as main() has them: the program block, its message loop, the login,
// a working day at the desks reached through the main window's keys and buttons, and the end of
// the run through the exit dialog, which frees every window. What outlives the message loop
// (the application object, static storage) is freed only at the test program's end: the
// process's own end is ProgramEndTest's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/Program.h"
#include "circulation/desks/BookLendDesk.h"
#include "circulation/desks/BookRenewDesk.h"
#include "circulation/desks/BookReturnDesk.h"
#include "circulation/readers/DepositDialog.h"
#include "platform/clock/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "shell/Commands.h"
#include "shell/DataModule.h"
#include "shell/ExitDialog.h"
#include "shell/Login.h"
#include "shell/Main.h"
#include "shell/Session.h"
#include "DeskDay.h"
#include "support/Consistency.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/ProgramFolder.h"

using namespace platform::ui;

namespace {

class ProgramRunTest : public ::testing::TestWithParam<test_support::Engine> {
 protected:
  void SetUp() override {
    Application::Reset();
    shell::SetLibrary(nullptr);
    shell::RemoteCatalogueServer nowhere;
    nowhere.host = QStringLiteral("127.0.0.1");
    nowhere.port = 9;  // nothing listens: the look-up at the login fails at once
    shell::SetRemoteServer(nowhere);
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    USE_ENGINE(GetParam(), folder);
  }
  void TearDown() override {
    EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
    Application::Reset();
    shell::SetLibrary(nullptr);
    shell::ClearCommands();
    shell::SetRemoteServer({});
    platform::clock::ResetClock();
    QApplication::processEvents();
  }

  // The program block on the test's folder; `seed` runs once the database is open, `day` inside
  // the message loop. Returns when the loop ends, every window freed as at the program's end.
  void RunProgram(const std::function<void()>& seed, const std::function<void()>& day) {
    Application& app = Application::Instance();
    app::StartApplication();
    auto* module = app.CreateDataModule<shell::Tdm>();
    ASSERT_TRUE(module->DatabaseOpen());
    library = module->ADOConnection1.Settings();
    if (seed) seed();
    app::RegisterCommands(&module->ADOConnection1);
    app::CreateLongLivedForms(&module->ADOConnection1);
    QTimer::singleShot(0, [&] {
      day();
      // A day that stopped half way still ends the loop, or the test would hang.
      if (!Application::Instance().Terminated()) {
        ADD_FAILURE() << "the program was still running at the end of the day";
        Application::Instance().Terminate();
      }
    });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(Screen::Instance().FormCount(), 0) << "windows left after the run";
    Application::Reset();
    shell::ClearCommands();
    shell::SetLibrary(nullptr);
  }

  void Login() {
    ASSERT_TRUE(shell::frmlogin && shell::frmlogin->isVisible());
    test_support::Activate(shell::frmlogin);
    shell::frmlogin->ComboBox1->SetText(QStringLiteral("admin"));
    test_support::Fill(shell::frmlogin->Edit1, QStringLiteral("admin"));
    test_support::Click(shell::frmlogin->BitBtn1);
    ASSERT_TRUE(shell::frmmain && shell::frmmain->isVisible()) << "no main window after login";
  }
  // An F-key pressed on the main window opens its desk.
  template <class Desk>
  Desk* OpenDesk(int fkey, Desk*& desk) {
    test_support::Activate(shell::frmmain);
    // The main window has no control that keeps the focus: the key goes to the window then.
    QWidget* to = QApplication::focusWidget();
    QTest::keyClick(to ? to : shell::frmmain, Qt::Key(fkey));
    EXPECT_TRUE(desk && desk->isVisible()) << "F-key " << fkey - Qt::Key_F1 + 1 << " opened no desk";
    if (desk) test_support::Activate(desk);
    return desk;
  }
  void Box(const QString& text, int answer = idOK) {
    boxes.Expect(RequestKind::Message, text, Answer::Button(answer));
  }
  // The deposit dialog from the tool bar's 充扣押金 button.
  void Deposit(const QString& reader, const QString& amount) {
    boxes.ExpectModal("TfrmReaderCz", [=](TForm& form) {
      auto& cz = static_cast<circulation::readers::TfrmReaderCz&>(form);
      test_support::Enter(cz.Edit1, reader);
      test_support::Click(cz.RadioButton1);
      test_support::Fill(cz.Edit4, amount);
      test_support::Click(cz.BitBtn1);
      return cz.ModalResult();
    });
    Box("是否确定充押金？\n充扣金额：￥", idYes);
    Box("操作成功！");
    test_support::Click(shell::frmmain->SpeedButtons.value(20));
  }
  // Leaves through the tool bar's 退出软件 and the exit dialog's button of that caption.
  void Leave(const QString& choice) {
    boxes.ExpectModal("TfrmExit", [choice](TForm& form) {
      auto& exit = static_cast<shell::TfrmExit&>(form);
      for (TBitBtn* b : {exit.BitBtn1, exit.BitBtn2, exit.BitBtn4})
        if (b->Caption() == choice) test_support::Click(b);
      return exit.ModalResult();
    });
    test_support::Click(shell::frmmain->SpeedButtons.value(27));
  }
  int64_t Exec(const QString& sql) { return shell::dm->ADOConnection1.Execute(sql); }
  QString Backup(const QDate& day) const {
    const QString extension = GetParam() == test_support::Engine::Embedded ? ".db" : ".bak";
    return folder.file("backup/" + day.toString("yyyy-MM-dd") + extension);
  }

  testing_support::ProgramFolder folder;
  ScriptedResponder boxes;
  platform::db::ConnectionSettings library;
};

// The first run lends, renews and returns and leaves with 备份退出: the backup holds the day. The
// second run returns the last book and leaves with 直接退出: no new backup, the return kept.
TEST_P(ProgramRunTest, ADayEndsWithABackupAndTheNextWithoutOne) {
  using namespace circulation::desks;
  platform::clock::SetToday(QDate(2024, 5, 1));
  RunProgram(
      [&] {
        Exec("insert into [读者类型] ([类型名称],[书籍借出册数],[书籍借出天数],[书籍续借次数],[书籍续借天数],"
             "[书籍每日租金],[书籍超期罚款],[无限制]) values ('学生',5,10,1,15,0,1,'否')");
        Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者类型],[读者状态],[无限制],[截止日期],[借阅次数]) "
             "values ('R1','张三','学生','正常','否','2025-12-31',0),('R2','李四','学生','正常','否','2025-12-31',0)");
        Exec("insert into [书籍资料] ([书籍编号],[书籍名称],[书籍价格],[藏书总量],[馆内剩余],[在馆状态],[借出次数]) "
             "values ('B1','红楼梦',20,1,1,'在馆',0),('B2','西游记',30,1,1,'在馆',0),('B3','水浒传',25,1,1,'在馆',0)");
      },
      [&] {
        Login();
        if (testing::Test::HasFatalFailure()) return;
        Deposit("R1", "100");

        auto* lend = OpenDesk(Qt::Key_F1, frmbookLend);
        if (!lend) return;
        desk_day::LendMorning(lend, boxes);
        lend->Close();

        platform::clock::SetToday(QDate(2024, 5, 10));
        auto* renew = OpenDesk(Qt::Key_F2, frmbookxulend);
        if (!renew) return;
        desk_day::RenewAll(renew, boxes, "R1");
        renew->Close();

        // 红楼梦 comes back a week after its renewed date.
        platform::clock::SetToday(QDate(2024, 6, 1));
        auto* back = OpenDesk(Qt::Key_F3, frmbookreturn);
        if (!back) return;
        desk_day::ReturnOne(back, boxes, "R1", "B1", 2);
        if (testing::Test::HasFatalFailure()) return;
        back->Close();

        Leave("备份退出");
      });
  ASSERT_FALSE(HasFatalFailure());

  const QString backup = Backup(QDate(2024, 6, 1));
  ASSERT_TRUE(QFileInfo(backup).size() > 0) << "no backup at " << backup.toStdString();
  if (GetParam() == test_support::Engine::Embedded) {
    platform::db::ConnectionSettings saved;
    saved.file = backup;
    platform::db::Connection copy;
    ASSERT_TRUE(copy.Open(saved)) << copy.LastError().toStdString();
    EXPECT_EQ(test_support::Rows(copy, "select r.[读者编号],b.[书籍编号] from [书籍借阅清单] l join [书籍资料] b "
                                       "on b.[ID]=l.[书籍索引] join [读者资料] r on r.[读者编号]=l.[读者索引] "
                                       "order by b.[书籍编号]"),
              (QStringList{"R1|B2", "R2|B3"}));
    EXPECT_EQ(test_support::ConsistencyProblems(copy), QStringList());
  }

  // The next morning.
  platform::clock::SetToday(QDate(2024, 6, 2));
  RunProgram(nullptr, [&] {
    Login();
    if (testing::Test::HasFatalFailure()) return;
    auto* back = OpenDesk(Qt::Key_F3, circulation::desks::frmbookreturn);
    if (!back) return;
    desk_day::ReturnOne(back, boxes, "R2", "B3", 1);
    if (testing::Test::HasFatalFailure()) return;
    back->Close();
    Leave("直接退出");
  });
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(QFileInfo::exists(Backup(QDate(2024, 6, 2)))) << "直接退出 wrote a backup";

  platform::db::Connection after;
  ASSERT_TRUE(after.Open(library)) << after.LastError().toStdString();
  EXPECT_EQ(test_support::Rows(after, "select [读者索引] from [书籍借阅清单]"), QStringList{"R1"});
  EXPECT_EQ(test_support::ConsistencyProblems(after), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Engines, ProgramRunTest,
                         ::testing::Values(test_support::Engine::Embedded, test_support::Engine::Server),
                         test_support::EngineName);

}  // namespace
