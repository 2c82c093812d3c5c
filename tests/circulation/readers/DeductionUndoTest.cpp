// Undoing a deposit deduction takes both sides back together: a loss fine paid from the deposit
// leaves with its deduction, and the deposits list refuses, before its question, a reversal
// that would leave a charge paid by money given back.
#include "ReadersFixture.h"
#include "circulation/readers/DepositMovements.h"
#include "circulation/readers/LossFineDialog.h"
#include "circulation/readers/LossFineList.h"
#include "platform/clock/Clock.h"
#include "platform/ui/Application.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/GridTyping.h"

using namespace circulation::readers;
using namespace platform::ui;

class DeductionUndoTest : public test_support::OnEngines<ReadersOnTheDay> {
 protected:
  TfrmReaderCzMan* Movements() {
    if (!frmReaderCzMan) Application::Instance().CreateForm<TfrmReaderCzMan>(&connection);
    frmReaderCzMan->SetManagement(true);
    frmReaderCzMan->Show();
    return frmReaderCzMan;
  }
};

// F12 takes a fine from the deposit; the deposits list sends the librarian to the fine, and
// 丢失罚款管理's 删除(F6) deletes the fine and reverses its deduction in one commit.
TEST_P(DeductionUndoTest, ALossFinePaidFromTheDepositLeavesWithItsDeduction) {
  TfrmAddFk* fk = AddFkDialog();
  fk->ClearEntry();
  boxes.ExpectModal("TfrmAddFk", [&](TForm&) {
    test_support::Enter(fk->Edit1, "R1");
    test_support::Fill(fk->Edit5, "4");
    test_support::Fill(fk->Edit6, "红楼梦");
    test_support::Click(fk->Button1);
    return fk->ModalResult();
  });
  boxes.Expect(RequestKind::Message, "是否确定从读者押金中扣除罚款￥4.00？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "操作成功！", Answer::Button(idOK));
  fk->ShowModal();
  const QString deduction = Value("select [序号] from [读者充押金] where [充押金额]<0");
  EXPECT_EQ(seen.Rows("select [罚款金额],[押金序号] from [丢失罚款]"), QStringList{"4|" + deduction});
  EXPECT_EQ(Balance("R1"), "6");

  TfrmReaderCzMan* list = Movements();
  ASSERT_TRUE(list->ADOQuery1.Locate("序号", deduction.toInt()));
  boxes.Expect(RequestKind::Message,
               "此记录是丢失罚款的押金扣款，不能在这里冲销！\n请在丢失罚款管理中删除该罚款，扣款随之退回押金。",
               Answer::Button(idOK));
  test_support::Click(list->ToolButton3);
  EXPECT_EQ(Balance("R1"), "6");
  list->Hide();

  auto* fines = Application::Instance().CreateForm<Tfrmfk>(&connection);
  fines->Show();
  ASSERT_EQ(fines->ADOQuery1.RecordCount(), 1);
  // Its amount is what the deduction took: typed over, it is refused and stays.
  fines->DBGridGx1->SetSelectedColumnIndex(4);  // 罚款金额
  test_support::GridType(fines->DBGridGx1, "9");
  boxes.Expect(RequestKind::Message,
               "此罚款已从读者押金中扣除，不能修改金额！\n如需更正，请删除该罚款（扣款随之退回押金）后重新录入。",
               Answer::Button(idOK));
  test_support::GridKey(fines->DBGridGx1, Qt::Key_Return);
  EXPECT_EQ(seen.Rows("select [罚款金额] from [丢失罚款]"), QStringList{"4"});
  EXPECT_EQ(seen.Rows("select count(*) from [罚款修改记录]"), QStringList{"0"});
  boxes.Expect(RequestKind::Message, "此罚款是从读者押金中扣除的，删除后扣款￥4.00将退回押金。\n是否确定删除？",
               Answer::Button(idNo));
  test_support::Click(fines->ToolButton2);
  EXPECT_EQ(seen.Rows("select count(*) from [丢失罚款]"), QStringList{"1"});
  boxes.Expect(RequestKind::Message, "此罚款是从读者押金中扣除的，删除后扣款￥4.00将退回押金。\n是否确定删除？",
               Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "删除成功！扣款￥4.00已退回读者【张三】的押金。", Answer::Button(idOK));
  test_support::Click(fines->ToolButton2);
  EXPECT_EQ(seen.Rows("select count(*) from [丢失罚款]"), QStringList{"0"});
  EXPECT_EQ(seen.Rows("select [充押金额],[备注] from [读者充押金] where [读者编号]='R1' order by [序号]"),
            (QStringList{"10|办证押金", "-4|丢失罚款,书名:红楼梦", "4|冲销第" + deduction + "号记录"}));
  EXPECT_EQ(Balance("R1"), "10");
  // A fine paid in cash leaves alone, asked for and traced.
  connection.Execute("insert into [丢失罚款] ([读者编号],[读者姓名],[罚款金额],[书籍名称],[罚款日期]) values "
                     "('R2','李四',7,'西游记','2024-05-20')");
  fines->ToolButton3Click();
  boxes.Expect(RequestKind::Message,
               "是否确定删除读者【李四】的罚款￥7.00？\n删除将记入罚款修改记录，这笔收入在今天的资金汇总中退回。",
               Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "删除成功！", Answer::Button(idOK));
  test_support::Click(fines->ToolButton2);
  EXPECT_EQ(seen.Rows("select count(*) from [丢失罚款]"), QStringList{"0"});
  EXPECT_EQ(Balance("R2"), "50");
}

// Deductions whose charge cannot be owed again from the deposits list are refused with the
// reason, before the question, and nothing moves: a return's rent and fine (the loan is
// closed), also one of the version before that named no charge, payments from before a
// deduction named what it paid, and a payment of owed charges whose return rows the old-data
// clean-up has since taken away, wholly or in part (a refund of what nobody owes again).
TEST_P(DeductionUndoTest, ADeductionThatPaidWhatCannotBeOwedAgainIsNotReversedAlone) {
  const struct {
    const char* memo;
    const char* paid;   // 扣款对象
    double tied;        // what its return row still there charged; 0: no row
    const char* refusal;
  } cases[] = {
      {"书籍租金罚款", "归还", 3, "此记录是归还时从押金里扣的租金罚款，不能冲销！"},
      {"期刊租金罚款", "", 0, "此记录是归还时从押金里扣的租金罚款，不能冲销！"},
      {"欠款：《西游记》注销", "", 0, "此记录是缴纳欠款或罚款的押金扣款，无法确定所缴的款项，不能冲销！"},
      {"丢失罚款,书名:红楼梦", "", 0, "此记录是缴纳欠款或罚款的押金扣款，无法确定所缴的款项，不能冲销！"},
      {"欠款：《红楼梦》注销", "欠款", 0, "此记录所缴的欠款记录已被清理，不能冲销！"},
      {"欠款：《呐喊》注销，《少年文艺》注销", "欠款", 1,
       "此记录所缴的欠款记录有一部分已被清理（￥3.00中只有￥1.00仍可重新欠款），不能冲销！"},
  };
  AddBooks({{"B1", "红楼梦"}});
  QStringList tied;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.memo);
    connection.Execute("update [读者资料] set [押金金额]=[押金金额]-3 where [读者编号]='R2'");
    connection.Execute("insert into [读者充押金] ([读者编号],[读者姓名],[读者类型],[充押金额],[充值日期],[备注],[扣款对象]) "
                       "values ('R2','李四','教师',-3,'2024-05-20',?,?)",
                       {QString::fromUtf8(c.memo), *c.paid ? QVariant(QString::fromUtf8(c.paid)) : QVariant()});
    const QString serial = Value("select max([序号]) from [读者充押金]");
    if (c.tied > 0) {
      connection.Execute("insert into [书籍归还清单] ([读者索引],[书籍索引],[借阅日期],[归还日期],[罚款金额],[租金金额],"
                         "[收款日期],[收款方式],[押金序号]) select 'R2',[ID],'2024-04-01','2024-05-20',?,0,'2024-05-20',"
                         "'押金',? from [书籍资料]",
                         {c.tied, serial.toInt()});
      tied << "押金|" + serial;
    }
    consistency.Planted();
    TfrmReaderCzMan* list = Movements();
    list->ToolButton1Click();
    ASSERT_TRUE(list->ADOQuery1.Locate("序号", serial.toInt()));
    boxes.Expect(RequestKind::Message, QString::fromUtf8(c.refusal), Answer::Button(idOK));
    test_support::Click(list->ToolButton3);
    EXPECT_EQ(seen.Rows("select count(*) from [读者充押金] where [备注] like '冲销%'"), QStringList{"0"});
  }
  EXPECT_EQ(Balance("R2"), "32");
  EXPECT_EQ(seen.Rows("select [收款方式],[押金序号] from [书籍归还清单] order by [序号]"), tied);
  // The half-cleaned payment is what an older clean-up left, which the library's check rightly
  // reports: taken away again before the check of the test's end.
  const QString partial = tied.back().section(u'|', 1);
  connection.Execute("delete from [书籍归还清单] where [押金序号]=?", {partial.toInt()});
  connection.Execute("delete from [读者充押金] where [序号]=?", {partial.toInt()});
  connection.Execute("update [读者资料] set [押金金额]=[押金金额]+3 where [读者编号]='R2'");
}

BOTH_ENGINES(DeductionUndoTest);
