// The deposit dialog and the loss-fine dialog.
#include <QTest>

#include "circulation/readers/LossFineDialog.h"
#include "circulation/readers/DepositDialog.h"
#include "circulation/readers/DepositMovements.h"
#include "platform/clock/Clock.h"
#include "shell/Login.h"
#include "ReadersFixture.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/Pictures.h"
#include "support/Rows.h"

using namespace platform::ui;
using namespace circulation::readers;

class MoneyDialogsTest : public test_support::OnEngines<ReadersOnTheDay> {
 protected:
  QString Balance(const QString& number) {
    return Value("select [押金金额] from [读者资料] where [读者编号]='" + number + "'");
  }
  QStringList Movements() {
    // The fixture's opening balances left out: the movements the walk made.
    return seen.Rows("select [读者编号],[充押金额],[读者姓名] from [读者充押金] "
                     "where coalesce([备注],'')<>'办证押金' order by [序号]", {}, ":");
  }
};

TEST_P(MoneyDialogsTest, DepositsAndDeductionsMoveTheBalanceAndRecordAMovement) {
  TfrmReaderCz* cz = ReaderCzDialog();
  struct Case {
    bool deduct;
    QString amount;
    QString balance;
    QString shown;
    QString asked;
  } cases[] = {{true, "8", "2", "￥2.00", "是否确定扣押金？\n充扣金额：￥8.00"},
               {false, "1.5", "3.5", "￥3.50", "是否确定充押金？\n充扣金额：￥1.50"},
               {false, "0.0", "3.5", "￥3.50", "是否确定充押金？\n充扣金额：￥0.00"}};
  for (const Case& c : cases) {
    boxes.ExpectModal("TfrmReaderCz", [&](TForm&) {
      test_support::Enter(cz->Edit1, "R1");
      EXPECT_EQ(cz->Edit2->Text(), "张三");
      test_support::Click(c.deduct ? cz->RadioButton2 : cz->RadioButton1);
      test_support::Fill(cz->Edit4, c.amount);
      test_support::Click(cz->BitBtn1);
      return cz->ModalResult();
    });
    boxes.Expect(RequestKind::Message, c.asked, Answer::Button(idYes));
    // The confirmation is shown over the balance as it now stands.
    boxes.Expect(RequestKind::Message, [&](const Request& r) {
      EXPECT_EQ(r.text, "操作成功！");
      EXPECT_EQ(cz->Edit5->Text(), c.shown);
      return Answer::Button(idOK);
    });
    cz->ShowModal();
    EXPECT_EQ(Balance("R1").toDouble(), c.balance.toDouble()) << c.amount.toStdString();
    EXPECT_TRUE(cz->Edit1->Text().isEmpty());
    EXPECT_EQ(cz->Edit5->Text(), "￥0.00");
  }
  EXPECT_EQ(Movements(), (QStringList{"R1:-8:张三", "R1:1.5:张三", "R1:0:张三"}));
  // Typed without a memo, each row still says what it was.
  EXPECT_EQ(seen.Rows("select [备注] from [读者充押金] where [读者编号]='R1' and [备注]<>'办证押金' order by [序号]"),
            (QStringList{"扣押金", "充押金", "充押金"}));
  // The deduction choice stays for the next use.
  EXPECT_TRUE(cz->RadioButton1->Checked());
}

TEST_P(MoneyDialogsTest, DepositRefusesBadEntriesAndKeepsThem) {
  boxes.Allow(RequestKind::Message, Answer::Button(idYes));
  TfrmReaderCz* cz = ReaderCzDialog();
  cz->Show();
  test_support::Activate(cz);
  test_support::Click(cz->BitBtn1);  // no reader looked up
  EXPECT_EQ(test_support::FocusName(), "Edit1");
  test_support::Enter(cz->Edit1, "R2");
  EXPECT_EQ(cz->Edit2->Text(), "李四");
  // A signed amount is refused before the question: the kind says the direction.
  for (const char* amount : {"", "0", " 0 ", "12abc", "1e3", "-5"}) {
    test_support::Fill(cz->Edit4, amount);
    cz->Edit1->SetFocus();
    test_support::Click(cz->BitBtn1);
    EXPECT_EQ(test_support::FocusName(), "Edit4") << "back to the amount after " << amount;
  }
  // A number changed after the look-up to one no reader has: nothing is recorded.
  test_support::Fill(cz->Edit4, "8");
  test_support::Fill(cz->Edit1, "nobody' or '1'='1");
  test_support::Click(cz->BitBtn1);
  EXPECT_EQ(boxes.Messages(),
            (QStringList{"请先输入读者编号！", "请输入充扣金额！", "请输入充扣金额！",
                         "请输入充扣金额！", "金额输入错误！", "金额输入错误！", "充扣金额不能小于0！",
                         "读者编号已改变，请先按回车键查询该读者！"}));
  EXPECT_TRUE(Movements().isEmpty());
  EXPECT_EQ(Balance("R2").toDouble(), 50.0);
  EXPECT_EQ(cz->Edit4->Text(), "8");
  cz->Hide();
}

TEST_P(MoneyDialogsTest, DepositLookUpAndUnknownReader) {
  TfrmReaderCz* cz = ReaderCzDialog();
  boxes.Expect(RequestKind::Message, "没有找到该读者，请重新输入读者编号！", Answer::Button(idOK));
  test_support::Enter(cz->Edit1, "R9");
  // The number stays, selected, for typing again.
  EXPECT_EQ(test_support::FocusName(), "Edit1");
  EXPECT_EQ(cz->Edit1->selectedText(), "R9");
  test_support::Scan("R2");
  EXPECT_EQ(cz->Edit3->Text(), "教师");
  EXPECT_EQ(cz->Edit5->Text(), "￥50.00");
}

TEST_P(MoneyDialogsTest, FineIsStoredOnlyByConfirm) {
  TfrmAddFk* fk = AddFkDialog();
  fk->ClearEntry();
  EXPECT_EQ(fk->Edit5->Text(), "0");
  // 从押金里扣 stores the fine and takes it from the deposit together; a deduction the balance
  // cannot bear is refused before anything is stored, and a No stores nothing.
  boxes.ExpectModal("TfrmAddFk", [&](TForm&) {
    test_support::Enter(fk->Edit1, " R1 ");
    EXPECT_EQ(fk->Edit3->Text(), "男");
    test_support::Fill(fk->Edit5, "15");
    test_support::Fill(fk->Edit6, "红楼梦");
    test_support::Click(fk->Button1);
    test_support::Fill(fk->Edit5, "5.5");
    test_support::Click(fk->Button1);
    test_support::Click(fk->Button1);
    return fk->ModalResult();
  });
  // The balance is looked at before the question, not after it.
  boxes.Expect(RequestKind::Message, "扣除金额大于押金余额，不能扣除！", Answer::Button(idOK));
  boxes.Expect(RequestKind::Message, "是否确定从读者押金中扣除罚款￥5.50？", Answer::Button(idNo));
  boxes.Expect(RequestKind::Message, "是否确定从读者押金中扣除罚款￥5.50？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "操作成功！", Answer::Button(idOK));
  fk->ShowModal();
  EXPECT_TRUE(fk->Confirmed);
  EXPECT_EQ(Balance("R1").toDouble(), 4.5);
  EXPECT_EQ(seen.Rows("select [读者编号],[罚款金额],[书籍名称] from [丢失罚款]", {}, ":"), QStringList{"R1:5.5:红楼梦"});
  EXPECT_EQ(seen.Rows("select [充押金额],[备注] from [读者充押金] where coalesce([备注],'')<>'办证押金'", {}, ":"),
            QStringList{"-5.5:丢失罚款,书名:红楼梦"});

  // 确定: the fine goes to the reader shown; a retyped number must be looked up first; "0"
  // refused, "0.0" taken.
  boxes.ExpectModal("TfrmAddFk", [&](TForm&) {
    test_support::Fill(fk->Edit5, "0");
    test_support::Click(fk->BitBtn1);
    test_support::Fill(fk->Edit5, "0.0");
    test_support::Fill(fk->Edit1, "R7");
    test_support::Click(fk->BitBtn1);
    test_support::Fill(fk->Edit1, "R1");
    test_support::Click(fk->BitBtn1);
    return fk->ModalResult();
  });
  boxes.Expect(RequestKind::Message, "请输入罚款金额！", Answer::Button(idOK));
  boxes.Expect(RequestKind::Message, "读者编号已改变，请先按回车键查询该读者！", Answer::Button(idOK));
  boxes.Expect(RequestKind::Message, "操作成功！", Answer::Button(idOK));
  fk->ShowModal();
  EXPECT_TRUE(fk->Confirmed);
  // (The fine paid from the deposit stays with its deduction.)
  EXPECT_EQ(seen.Rows("select [读者编号],[读者姓名],[罚款金额],[罚款日期] from [丢失罚款] where [押金序号] is null", {}, ":"),
            QStringList{"R1:张三:0:2024-05-20"});
  EXPECT_EQ(Balance("R1").toDouble(), 4.5);
}

// F12 with a reader who has books out: the librarian picks the lost one; its loan ends with the
// fine, as the loss processing of the overdue list ends it, keeping its overdue days in the
// return history; the other loan stays. A fine for none of them is asked about first.
TEST_P(MoneyDialogsTest, FinePicksTheLostLoanAndClosesIt) {
  connection.Execute("update [读者类型] set [书籍超期罚款]=0.2,[书籍每日租金]=0.1 where [类型名称]='学生'");
  AddBooks({{"B1", "红楼梦"}, {"B2", "水浒传"}});
  connection.Execute("update [书籍资料] set [在馆状态]='借出',[馆内剩余]=0");
  for (const auto& [book, due] : {std::pair{"B1", "2024-05-10"}, std::pair{"B2", "2024-06-10"}})
    connection.Execute("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期],[应还日期],[操作员]) "
                       "select 'R1',[ID],'2024-04-01',?,'李' from [书籍资料] where [书籍编号]=?",
                       {QDate::fromString(due, Qt::ISODate), book});
  TfrmAddFk* fk = AddFkDialog();
  fk->ClearEntry();
  // No loan chosen: the question comes, and No stores nothing.
  boxes.ExpectModal("TfrmAddFk", [&](TForm&) {
    test_support::Enter(fk->Edit1, "R1");
    EXPECT_EQ(fk->ComboBox1->Items(),
              (QStringList{"无", "B1 红楼梦（应还日期2024-05-10）", "B2 水浒传（应还日期2024-06-10）"}));
    test_support::Fill(fk->Edit5, "30");
    test_support::Click(fk->BitBtn1);
    test_support::Pick(fk->ComboBox1, "B1 红楼梦（应还日期2024-05-10）");
    EXPECT_EQ(fk->Edit5->Text().toDouble(), 10.0);
    EXPECT_EQ(fk->Edit6->Text(), "红楼梦");
    EXPECT_EQ(fk->Memo1->Text(), "B1");
    test_support::Picture(fk, "frmAddFk");
    test_support::Click(fk->BitBtn1);
    return fk->ModalResult();
  });
  boxes.Expect(RequestKind::Message, "该读者还有2本书籍未还，本次罚款￥30.00不对应其中任何一本，是否继续？",
               Answer::Button(idNo));
  boxes.Expect(RequestKind::Message, [](const Request& r) {
    // All the loan leaves owed, 39 days of rent and 10 of fine, in a box of information.
    EXPECT_EQ(r.text, "操作成功！\n读者【R1】超期10天，应交￥5.90，已记为读者欠款，读者到借还台时收取。");
    EXPECT_EQ(r.icon, mtInformation);
    return Answer::Button(idOK);
  });
  fk->ShowModal();
  EXPECT_TRUE(fk->Confirmed);
  EXPECT_EQ(seen.Rows("select [读者编号],[罚款金额],[书籍名称],[备注] from [丢失罚款]"), QStringList{"R1|10|红楼梦|B1"});
  EXPECT_EQ(seen.Rows("select b.[书籍编号],l.[读者索引] from [书籍借阅清单] l,[书籍资料] b where b.[ID]=l.[书籍索引]"),
            QStringList{"B2|R1"});
  EXPECT_EQ(seen.Rows("select [读者索引],[借阅日期],[归还日期],[超期天数],[罚款金额],[归还方式] from [书籍归还清单]"),
            QStringList{"R1|2024-04-01|2024-05-20|10|2|丢失"});
  EXPECT_EQ(Values("select [在馆状态] from [书籍资料] order by [书籍编号]"), (QStringList{"不可借", "借出"}));
  EXPECT_EQ(test_support::ConsistencyProblems(connection), QStringList());
}

// The fine of a lost book taken from the deposit: the fine row, the deduction and the loan's end
// are one transaction. A deduction the balance cannot bear leaves the loan open and stores
// nothing; one it can bear closes the loan as lost with the fine and the ledger row.
TEST_P(MoneyDialogsTest, DeductionFineAndLoanCloseStandOrFallTogether) {
  AddBooks({{"B1", "红楼梦"}});
  connection.Execute("update [书籍资料] set [在馆状态]='借出',[馆内剩余]=0,[书籍价格]=30");
  connection.Execute("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期],[应还日期],[操作员]) "
                     "select 'R1',[ID],'2024-05-01','2024-06-01','李' from [书籍资料]");
  TfrmAddFk* fk = AddFkDialog();
  fk->ClearEntry();
  boxes.ExpectModal("TfrmAddFk", [&](TForm&) {
    test_support::Enter(fk->Edit1, "R1");
    test_support::Pick(fk->ComboBox1, "B1 红楼梦（应还日期2024-06-01）");
    EXPECT_EQ(fk->Edit5->Text().toDouble(), 30.0);
    test_support::Click(fk->Button1);
    test_support::Fill(fk->Edit5, "8");
    test_support::Click(fk->Button1);
    return fk->ModalResult();
  });
  boxes.Expect(RequestKind::Message, "扣除金额大于押金余额，不能扣除！", Answer::Button(idOK));
  boxes.Expect(RequestKind::Message, "是否确定从读者押金中扣除罚款￥8.00？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "操作成功！", Answer::Button(idOK));
  fk->ShowModal();
  EXPECT_EQ(seen.Rows("select [读者编号],[罚款金额] from [丢失罚款]"), QStringList{"R1|8"});
  EXPECT_EQ(seen.Rows("select [充押金额] from [读者充押金] where [读者编号]='R1' order by [序号]"), (QStringList{"10", "-8"}));
  EXPECT_EQ(Balance("R1").toDouble(), 2.0);
  EXPECT_EQ(seen.Rows("select count(*) from [书籍借阅清单]"), QStringList{"0"});
  EXPECT_EQ(seen.Rows("select [读者索引],[归还方式] from [书籍归还清单]"), QStringList{"R1|丢失"});
  EXPECT_EQ(seen.Rows("select [在馆状态] from [书籍资料]"), QStringList{"不可借"});
}

// The largest fine a librarian may type, to the fen, reaches the database whole, on either engine.
TEST_P(MoneyDialogsTest, FineKeepsEveryDigit) {
  TfrmAddFk* fk = AddFkDialog();
  boxes.ExpectModal("TfrmAddFk", [&](TForm&) {
    test_support::Enter(fk->Edit1, "R1");
    test_support::Fill(fk->Edit5, "99999.99");
    test_support::Click(fk->BitBtn1);
    return fk->ModalResult();
  });
  boxes.Expect(RequestKind::Message, "操作成功！", Answer::Button(idOK));
  fk->ShowModal();
  EXPECT_EQ(seen.Rows("select [读者编号],[罚款金额] from [丢失罚款]"), QStringList{"R1|99999.99"});
  EXPECT_EQ(Value("select count(*) from [丢失罚款] where [罚款金额]=99999.99"), "1");
}

TEST_P(MoneyDialogsTest, FineLookUpMessages) {
  boxes.Allow(RequestKind::Message, Answer::Button(idOK));
  TfrmAddFk* fk = AddFkDialog();
  test_support::Enter(fk->Edit1, "  ");
  test_support::Enter(fk->Edit1, "R9");
  test_support::Fill(fk->Edit5, "abc");
  test_support::Enter(fk->Edit1, "R2");
  test_support::Click(fk->BitBtn1);
  EXPECT_EQ(boxes.Messages(),
            (QStringList{"请输入读者编号！", "没有找到该读者编号！", "罚款金额输入错误！"}));
}

// 张三 shown, another number retyped: the deposit is refused until that number is looked up,
// then goes to the reader now shown, under that reader's name.
TEST_P(MoneyDialogsTest, DepositGoesToTheReaderShownNotTheNumberRetyped) {
  TfrmReaderCz* cz = ReaderCzDialog();
  cz->Show();
  QTest::keyClicks(cz->Edit1, "R1");
  QTest::keyClick(cz->Edit1, Qt::Key_Return);
  ASSERT_EQ(cz->Edit2->Text(), "张三");
  cz->Edit1->SelectAll();
  QTest::keyClicks(cz->Edit1, "R2");
  QTest::keyClicks(cz->Edit4, "50");
  boxes.Expect(RequestKind::Message, "读者编号已改变，请先按回车键查询该读者！", Answer::Button(idOK));
  test_support::Click(cz->BitBtn1);
  EXPECT_TRUE(Movements().isEmpty());
  EXPECT_EQ(Balance("R2").toDouble(), 50.0);

  QTest::keyClick(cz->Edit1, Qt::Key_Return);
  ASSERT_EQ(cz->Edit3->Text(), "教师");
  boxes.Expect(RequestKind::Message, "是否确定充押金？\n充扣金额：￥50.00", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "操作成功！", Answer::Button(idOK));
  test_support::Click(cz->BitBtn1);
  EXPECT_EQ(Balance("R2").toDouble(), 100.0);
  EXPECT_EQ(Movements().size(), 1);
  EXPECT_TRUE(Movements().front().startsWith("R2:50:")) << Movements().front().toStdString();
  EXPECT_NE(Balance("R1").toDouble(), 50.0);
}

// The ledger always adds up to the balances: a deduction larger than the balance is refused,
// and a movement deleted from the list is undone by a reversing movement, never erased.
TEST_P(MoneyDialogsTest, TheLedgerKeepsAddingUpToTheBalance) {
  TfrmReaderCz* cz = ReaderCzDialog();
  boxes.ExpectModal("TfrmReaderCz", [&](TForm&) {
    test_support::Enter(cz->Edit1, "R1");
    test_support::Click(cz->RadioButton2);
    test_support::Fill(cz->Edit4, "10.01");
    test_support::Click(cz->BitBtn1);
    EXPECT_EQ(test_support::FocusName(), "Edit4");
    return mrCancel;
  });
  // Refused before the question, not after it.
  boxes.Expect(RequestKind::Message, "扣除金额大于押金余额，不能扣除！", Answer::Button(idOK));
  cz->ShowModal();
  EXPECT_EQ(Balance("R1"), "10");

  Application::Instance().CreateForm<TfrmReaderCzMan>(&connection);
  frmReaderCzMan->SetManagement(true);
  frmReaderCzMan->Show();
  const QString serial = Value("select [序号] from [读者充押金] where [读者编号]='R2'");
  ASSERT_TRUE(frmReaderCzMan->ADOQuery1.Locate("读者编号", "R2"));
  // The question says what the reversal books.
  boxes.Expect(RequestKind::Message,
               "此记录不会被删除，而是以今天的日期记入一笔冲销记录：\n从读者【李四】的押金中扣回￥50.00。\n是否确定冲销第" +
                   serial + "号记录？",
               Answer::Button(idYes));
  // ... and once booked, that it is done.
  boxes.Expect(RequestKind::Message, "冲销成功！从读者【李四】的押金中扣回￥50.00。", Answer::Button(idOK));
  test_support::Click(frmReaderCzMan->ToolButton3);
  EXPECT_EQ(boxes.Pending(), 0);
  EXPECT_EQ(Balance("R2"), "0");
  EXPECT_EQ(seen.Rows("select [读者编号],[充押金额],[备注],[操作员] from [读者充押金] where [读者编号]='R2' "
                      "order by [序号]"),
            (QStringList{"R2|50|办证押金|", "R2|-50|冲销第" + serial + "号记录|" + shell::OperatorName()}));
  // A movement is reversed once, and that is said before the question.
  ASSERT_TRUE(frmReaderCzMan->ADOQuery1.Locate("序号", serial.toInt()));
  boxes.Expect(RequestKind::Message, "此记录已经冲销！", Answer::Button(idOK));
  test_support::Click(frmReaderCzMan->ToolButton3);
  EXPECT_EQ(test_support::ConsistencyProblems(connection), QStringList());
}

// Money moves only for an operator with the 充扣押金 right, whichever road reaches the row: the
// deposit dialog (the menu's, and the one the return desks and the loss-fine dialog open) and
// the reversal in the deposits list.
TEST_P(MoneyDialogsTest, WithoutTheDepositRightNoRoadMovesMoney) {
  connection.Execute("insert into [管理员] ([用户名],[读者管理],[读者续费]) values ('小王',true,false)");
  Application::Instance().CreateForm<shell::Tfrmlogin>();
  shell::frmlogin->OperatorName = "小王";
  TfrmReaderCz* cz = ReaderCzDialog();
  // Opened as the return desk opens it: a deduction of the fines.
  cz->Edit1->SetText("R1");
  cz->SpeedButton1Click();
  cz->RadioButton2->SetChecked(true);
  cz->Edit4->SetText("3");
  cz->memo1->SetText("书籍租金罚款");
  boxes.ExpectModal("TfrmReaderCz", [&](TForm&) {
    EXPECT_FALSE(cz->BitBtn1->isEnabled());
    // The grey 确定 says why on the dialog itself.
    EXPECT_TRUE(cz->RightNote->isVisible());
    EXPECT_EQ(cz->RightNote->Caption(), "您没有充扣押金的权限，不能修改读者押金！");
    // Fully on the dialog, clear of the buttons.
    EXPECT_TRUE(cz->rect().contains(cz->RightNote->geometry()));
    EXPECT_LE(cz->RightNote->geometry().right(), cz->BitBtn1->geometry().left());
    test_support::Picture(cz, "frmReaderCzWithoutRight");
    test_support::Click(cz->RadioButton1);
    test_support::Click(cz->BitBtn1);
    return mrCancel;
  });
  cz->ShowModal();
  EXPECT_EQ(Balance("R1"), "10");

  Application::Instance().CreateForm<TfrmReaderCzMan>(&connection);
  frmReaderCzMan->SetManagement(true);
  frmReaderCzMan->Show();
  EXPECT_FALSE(frmReaderCzMan->ToolButton2->isEnabled());
  EXPECT_FALSE(frmReaderCzMan->ToolButton3->isEnabled());
  // The rule stands under the buttons: the reversal itself refuses, before its question.
  ASSERT_TRUE(frmReaderCzMan->ADOQuery1.Locate("读者编号", "R1"));
  boxes.Expect(RequestKind::Message, "您没有充扣押金的权限，不能修改读者押金！", Answer::Button(idOK));
  frmReaderCzMan->ToolButton3Click();
  EXPECT_EQ(Balance("R1"), "10");
  EXPECT_TRUE(Movements().isEmpty());
  frmReaderCzMan->Hide();

  // With the right, the same dialog books.
  connection.Execute("update [管理员] set [读者续费]=true where [用户名]='小王'");
  boxes.ExpectModal("TfrmReaderCz", [&](TForm&) {
    EXPECT_TRUE(cz->BitBtn1->isEnabled());
    EXPECT_FALSE(cz->RightNote->isVisible());
    test_support::Enter(cz->Edit1, "R1");
    test_support::Fill(cz->Edit4, "5");
    test_support::Click(cz->BitBtn1);
    return cz->ModalResult();
  });
  boxes.Expect(RequestKind::Message, "是否确定充押金？\n充扣金额：￥5.00", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "操作成功！", Answer::Button(idOK));
  cz->ShowModal();
  EXPECT_EQ(Balance("R1").toDouble(), 15.0);
}

// The memo belongs to the kind it was written for: a deduction opened with the fines' memo and
// switched to 充押金 books a top-up without it, named as what it is; switched back, the memo returns.
TEST_P(MoneyDialogsTest, TheMemoFollowsTheChosenKind) {
  TfrmReaderCz* cz = ReaderCzDialog();
  cz->Edit1->SetText("R2");
  cz->SpeedButton1Click();
  cz->RadioButton2->SetChecked(true);
  cz->Edit4->SetText("3");
  cz->memo1->SetText("书籍租金罚款");
  boxes.ExpectModal("TfrmReaderCz", [&](TForm&) {
    test_support::Click(cz->RadioButton1);
    EXPECT_EQ(cz->memo1->Text(), "");
    test_support::Click(cz->RadioButton2);
    EXPECT_EQ(cz->memo1->Text(), "书籍租金罚款");
    test_support::Click(cz->RadioButton1);
    test_support::Click(cz->BitBtn1);
    return cz->ModalResult();
  });
  boxes.Expect(RequestKind::Message, "是否确定充押金？\n充扣金额：￥3.00", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "操作成功！", Answer::Button(idOK));
  cz->ShowModal();
  EXPECT_EQ(seen.Rows("select [读者编号],[充押金额],[备注] from [读者充押金] where [序号]>2"), QStringList{"R2|3|充押金"});
}

BOTH_ENGINES(MoneyDialogsTest);
