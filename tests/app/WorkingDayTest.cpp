// A working day at the desks, driven through the windows on both engines: deposits, loans, a
// renewal, a late return, a loss, a withdrawal of a lent copy, a deduction, a deleted movement
// and a refunded card. Afterwards another connection finds the library consistent.
#include <gtest/gtest.h>

#include <QApplication>

#include "catalogue/withdraw/BookWithdrawDialog.h"
#include "circulation/desks/BookLendDesk.h"
#include "circulation/desks/BookRenewDesk.h"
#include "circulation/desks/BookReturnDesk.h"
#include "circulation/readers/DepositDialog.h"
#include "circulation/readers/DepositMovements.h"
#include "circulation/readers/LossFineDialog.h"
#include "circulation/readers/ReaderStatus.h"
#include "platform/clock/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "queries/finds/Finds.h"
#include "queries/finds/LoanFinds.h"
#include "shell/Commands.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "shell/Session.h"
#include "DeskDay.h"
#include "support/Consistency.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/ProgramFolder.h"

using namespace platform::ui;

namespace {

class WorkingDayTest : public ::testing::TestWithParam<test_support::Engine> {
 protected:
  void SetUp() override {
    Application::Reset();
    // An earlier test's program may have left its own library connection registered.
    shell::SetLibrary(nullptr);
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    platform::clock::SetToday(QDate(2024, 5, 1));
    USE_ENGINE(GetParam(), folder);
    auto& app = Application::Instance();
    app.CreateDataModule<shell::Tdm>();
    ASSERT_TRUE(shell::dm->DatabaseOpen());
    app.CreateForm<shell::Tfrmlogin>();
    shell::frmlogin->OperatorName = QStringLiteral("张老师");
    shell::frmlogin->OneToOneMode = 1;
    shell::frmlogin->ReturnMode = 1;
    Exec("insert into [管理员] ([用户名]) values ('张老师')");  // every right (none refused)
    Exec("insert into [读者类型] ([类型名称],[书籍借出册数],[书籍借出天数],[书籍续借次数],[书籍续借天数],"
         "[书籍每日租金],[书籍超期罚款],[无限制]) values ('学生',5,10,1,15,0.5,1,'否')");
    Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者类型],[读者状态],[无限制],[截止日期],[借阅次数]) values "
         "('R1','张三','学生','正常','否','2025-12-31',0),('R2','李四','学生','正常','否','2025-12-31',0)");
    Exec("insert into [书籍资料] ([书籍编号],[书籍名称],[书籍价格],[藏书总量],[馆内剩余],[在馆状态],[借出次数]) values "
         "('B1','红楼梦',20,1,1,'在馆',0),('B2','西游记',30,1,1,'在馆',0),('B3','水浒传',25,1,1,'在馆',0)");
  }
  void TearDown() override {
    EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
    Application::Reset();
    shell::SetLibrary(nullptr);
    shell::ClearCommands();
    platform::clock::ResetClock();
    QApplication::processEvents();
  }
  int64_t Exec(const QString& sql) { return shell::dm->ADOConnection1.Execute(sql); }
  void Box(const QString& text, int answer = idOK) { boxes.Expect(RequestKind::Message, text, Answer::Button(answer)); }

  // The deposit dialog as the librarian fills it.
  void Money(const QString& reader, bool deduct, const QString& amount) {
    auto* cz = circulation::readers::ReaderCzDialog();
    boxes.ExpectModal("TfrmReaderCz", [=](TForm&) {
      test_support::Enter(cz->Edit1, reader);
      test_support::Click(deduct ? cz->RadioButton2 : cz->RadioButton1);
      test_support::Fill(cz->Edit4, amount);
      test_support::Click(cz->BitBtn1);
      return cz->ModalResult();
    });
    Box(deduct ? "是否确定扣押金？\n充扣金额：￥" : "是否确定充押金？\n充扣金额：￥", idYes);
    Box("操作成功！");
    cz->ShowModal();
  }

  testing_support::ProgramFolder folder;
  ScriptedResponder boxes;
};

TEST_P(WorkingDayTest, EndsWithAConsistentLibrary) {
  auto& app = Application::Instance();
  Money("R1", false, "100");
  Money("R2", false, "50");

  // Morning: R1 borrows two books, R2 one.
  auto* lend = app.CreateForm<circulation::desks::TfrmbookLend>();
  lend->Show();
  test_support::Activate(lend);
  desk_day::LendMorning(lend, boxes);
  lend->Close();

  // Ten days later R1 renews both.
  platform::clock::SetToday(QDate(2024, 5, 10));
  auto* renew = app.CreateForm<circulation::desks::Tfrmbookxulend>();
  renew->Show();
  test_support::Activate(renew);
  desk_day::RenewAll(renew, boxes, "R1");
  renew->Close();

  // He brings 红楼梦 back a week late.
  platform::clock::SetToday(QDate(2024, 6, 1));
  auto* back = app.CreateForm<circulation::desks::Tfrmbookreturn>();
  back->Show();
  test_support::Activate(back);
  desk_day::ReturnOne(back, boxes, "R1", "B1", 2);
  ASSERT_FALSE(HasFatalFailure());
  back->Close();

  // 西游记 is lost: a fine, and its loan ends.
  auto* find = queries::finds::BookLendFind();
  find->Show();
  test_support::Enter(find->Edit2, "R1");
  ASSERT_TRUE(find->ADOQuery1.Locate("书籍编号", "B2"));
  Box("是否确定处理当前图书【西游记】进行丢失罚款？", idYes);
  boxes.ExpectModal("TfrmAddFk", [](TForm& form) {
    test_support::Click(static_cast<circulation::readers::TfrmAddFk&>(form).BitBtn1);
    return int(mrOk);
  });
  Box("操作成功！");  // once, from the list
  test_support::Click(find->SpeedButton4);
  find->Close();

  // 水浒传 is withdrawn while R2 still has it.
  auto* withdraw = app.CreateForm<catalogue::withdraw::TfrmbookZx>(&shell::dm->ADOConnection1);
  withdraw->Show();
  Box("此书已经被借出！是否继续注销？", idYes);
  test_support::Enter(withdraw->Edit1, "B3");
  Box("是否确定注销当前书籍？", idYes);
  Box("书籍注销成功！");
  test_support::Click(withdraw->BitBtn1);
  withdraw->Close();

  // R1 pays his fines from the deposit; one movement entered by mistake is deleted.
  Money("R1", true, "30");
  Money("R1", true, "7");
  auto* ledger = app.CreateForm<circulation::readers::TfrmReaderCzMan>(&shell::dm->ADOConnection1);
  ledger->SetManagement(true);
  ledger->Show();
  ASSERT_TRUE(ledger->ADOQuery1.Locate("充押金额", -7.0));
  Box("此记录不会被删除，而是以今天的日期记入一笔冲销记录：\n￥7.00退回读者【张三】的押金。\n是否确定冲销第" +
          test_support::Rows(shell::dm->ADOConnection1, "select [序号] from [读者充押金] where [充押金额]=-7").value(0) + "号记录？",
      idYes);
  Box("冲销成功！￥7.00退回读者【张三】的押金。");
  test_support::Click(ledger->ToolButton3);
  ledger->Close();

  // R2 comes to a desk: what the withdrawal left owed is taken from his deposit there.
  lend->Show();
  test_support::Activate(lend);
  Box("读者【李四】尚有欠款￥26.00未交", idNo);
  Box("欠款￥26.00已收取！");
  test_support::Enter(lend->Edit1, "R2");
  lend->Close();

  // R2 hands his card back and takes what is left of his deposit.
  auto* card = app.CreateForm<circulation::readers::TfrmReaderTk>(&shell::dm->ADOConnection1);
  card->Show();
  test_support::Enter(card->Edit1, "R2");
  Box("退卡后将删除此读者资料", idYes);
  Box("读者退卡成功！");
  test_support::Click(card->BitBtn1);

  test_support::SecondLook seen([]() -> const platform::db::Connection& { return shell::dm->ADOConnection1; });
  EXPECT_EQ(seen.Rows("select [读者编号],[押金金额] from [读者资料]"), QStringList{"R1|70"});
  // The lost book and the one withdrawn while out end with their overdue days and fines owed,
  // each marked with how it ended.
  EXPECT_EQ(seen.Rows("select [读者索引],[租金金额],[超期天数],[罚款金额],coalesce([归还方式],'') from [书籍归还清单] "
                      "order by [序号]"),
            (QStringList{"R1|12|7|7|", "R1|12|7|7|丢失", "R2|5|21|21|注销"}));
  EXPECT_EQ(seen.Rows("select count(*) from [书籍借阅清单]"), QStringList{"0"});
  EXPECT_EQ(test_support::ConsistencyProblems(shell::dm->ADOConnection1), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Engines, WorkingDayTest,
                         ::testing::Values(test_support::Engine::Embedded, test_support::Engine::Server),
                         test_support::EngineName);

}  // namespace
