// The book return desk.
#include "DeskFixture.h"
#include "circulation/desks/BookReturnDesk.h"
#include "circulation/readers/DepositMovements.h"
#include "platform/ui/Keys.h"
#include "support/Drive.h"

#include <QTest>

using namespace platform::ui;
using circulation::desks::Tfrmbookreturn;

class BookReturnTest : public DeskTest {
 protected:
  void SetUp() override {
    DeskTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    desk = Application::Instance().CreateForm<Tfrmbookreturn>();
    desk->Show();
  }
  // A loan of R1 (type 学生: rent 0.5, fine 1 a day).
  void Lend(const QString& book, const QDate& lent, const QDate& due, const QString& reader = "R1") {
    Exec("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期],[应还日期],[操作员],"
         "[允许续借],[已经续借]) values (?,?,?,?,'x',1,0)",
         {reader, BookId(book), QDateTime(lent, QTime(0, 0)), QDateTime(due, QTime(0, 0))});
  }
  void Scan(const QString& number) {
    desk->Edit7->SetText(number);
    test_support::Click(desk->SpeedButton3);
  }
  QString Totals() {
    return desk->Label9->Caption() + "|" + desk->Label6->Caption() + "|" + desk->Label15->Caption();
  }
  QStringList Listed() {
    QStringList out;
    for (int i = 0; i < desk->ListView1->Count(); ++i) {
      const QStringList sub = desk->ListView1->Items(i)->SubItems();
      out << sub.mid(0, 1).join("") + "|" + sub.mid(5, 6).join('|');
    }
    return out;
  }
  Tfrmbookreturn* desk = nullptr;
  const QDate today{2024, 5, 20};
};

TEST_P(BookReturnTest, BookNumberFindsTheBorrowerAndTicksEveryLoan) {
  shell::frmlogin->ReturnMode = 1;
  Lend("B1", today.addDays(-33), today.addDays(-3));
  Lend("B2", today.addDays(-2), today.addDays(28));
  Scan("B2");
  EXPECT_EQ(desk->Edit1->Text(), "R1");
  EXPECT_EQ(desk->Edit2->Text() + desk->Edit10->Text(), "张三2");
  EXPECT_EQ(Listed(), (QStringList{"B1|2024-04-17|2024-05-17|30|￥15.00|3|￥3.00",
                                   "B2|2024-05-18|2024-06-17|2|￥1.00|未超期|￥0.00"}));
  EXPECT_EQ(Totals(), "￥16.00|￥3.00|￥19.00");
  desk->ListView1->Items(1)->SetChecked(false);
  EXPECT_EQ(Totals(), "￥15.00|￥3.00|￥18.00");

  ExpectBox("书籍归还成功！");
  test_support::Activate(desk);
  desk->ListView1->setFocus();  // where the ticks were just changed
  test_support::Key(Qt::Key_F5);
  EXPECT_EQ(Rows("select [读者索引],[借阅日期],[归还日期],[借出天数],[租金金额],[超期天数],"
                 "[罚款金额],[操作员] from [书籍归还清单]"),
            QStringList{"R1|2024-04-17|2024-05-20|30|15|3|3|张老师"});
  EXPECT_EQ(Rows("select [书籍索引] from [书籍借阅清单]"), QStringList{QString::number(BookId("B2"))});
  EXPECT_EQ(Rows("select [在馆状态] from [书籍资料] where [书籍编号]='B1'"), QStringList{"在馆"});
  EXPECT_EQ(desk->ListView1->Count(), 0);
  EXPECT_EQ(Totals(), "￥0.00|￥0.00|￥0.00");

  ExpectBox("此书还没有借出！");
  Scan("B1");
  ExpectBox("没有找到该书籍编号！");
  Scan("B9");
}

TEST_P(BookReturnTest, CardFirstThenEachBookReturnsExactlyTheListedLoans) {
  shell::frmlogin->OneToOneMode = 0;
  ExpectBox("请先输入读者编号！");
  Scan("B3");
  // Two loans of one book record (count mode) and one of another.
  Lend("B3", today.addDays(-5), today.addDays(25));
  Lend("B3", today.addDays(-1), today.addDays(29));
  Lend("B1", today, today.addDays(30));
  // A number typed without Enter is looked up by the scan.
  desk->Edit1->SetText("R1");
  Scan("B3");
  Scan("B3");  // a repeated scan lists nothing twice
  EXPECT_EQ(Listed(), (QStringList{"B3|2024-05-15|2024-06-14|5|￥2.50|未超期|￥0.00",
                                   "B3|2024-05-19|2024-06-18|1|￥0.50|未超期|￥0.00"}));
  EXPECT_EQ(Totals(), "￥3.00|￥0.00|￥3.00");
  desk->ListView1->Items(0)->SetChecked(false);
  ExpectBox("书籍归还成功！");
  test_support::Click(desk->BitBtn1);
  EXPECT_EQ(Rows("select [借阅日期] from [书籍借阅清单] where [书籍索引]=? ", {BookId("B3")}),
            QStringList{"2024-05-15"});
  EXPECT_EQ(Rows("select [馆内剩余] from [书籍资料] where [书籍编号]='B3'"), QStringList{"2"});
}

TEST_P(BookReturnTest, RefusalsAndCommitChecks) {
  // A lost card still brings books back, and so does an expired one.
  ExpectBox("该读者还未借阅书籍！");
  test_support::Enter(desk->Edit1, "R3");
  EXPECT_EQ(desk->Edit2->Text(), "王五");
  ExpectBox("该读者还未借阅书籍！");
  test_support::Enter(desk->Edit1, "R5");
  EXPECT_EQ(desk->Edit2->Text(), "钱七");

  ExpectBox("该读者没有借阅图书！");
  test_support::Click(desk->BitBtn1);
  desk->Edit1->Clear();
  ExpectBox("请先输入读者编号或书籍编号！");
  test_support::Click(desk->BitBtn1);

  Lend("B1", today.addDays(-1), today.addDays(29));
  test_support::Enter(desk->Edit1, "R1");
  Scan("B1");
  test_support::Click(desk->BitBtn5);
  EXPECT_EQ(Totals(), "￥0.00|￥0.00|￥0.00");
  ExpectBox("请选中要归还的书籍！");
  test_support::Click(desk->BitBtn1);
  test_support::Click(desk->BitBtn2);
  EXPECT_EQ(Totals(), "￥0.50|￥0.00|￥0.50");
  // The listed loans go back only for the reader they were listed for.
  desk->Edit1->SetText("R2");
  ExpectBox("读者编号已经改变，请重新查询读者！");
  test_support::Click(desk->BitBtn1);
  EXPECT_EQ(Rows("select count(*) from [书籍借阅清单]"), QStringList{"1"});
}

TEST_P(BookReturnTest, ALoanReturnedElsewhereMeanwhileReturnsNothing) {
  shell::frmlogin->ReturnMode = 1;
  Lend("B1", today.addDays(-1), today.addDays(29));
  Lend("B2", today.addDays(-1), today.addDays(29));
  Exec("update [书籍资料] set [在馆状态]='借出' where [书籍编号] in ('B1','B2')");
  Scan("B1");
  ASSERT_EQ(desk->ListView1->Count(), 2);
  Exec("delete from [书籍借阅清单] where [书籍索引]=?", {BookId("B2")});
  ExpectBox("B2：此书还没有借出！");
  test_support::Click(desk->BitBtn1);
  EXPECT_TRUE(Rows("select * from [书籍归还清单]").isEmpty());
  EXPECT_EQ(Rows("select count(*) from [书籍借阅清单]"), QStringList{"1"});
  EXPECT_EQ(Rows("select [在馆状态] from [书籍资料] where [书籍编号]='B1'"), QStringList{"借出"});
  EXPECT_EQ(desk->ListView1->Count(), 2);
}

// 从押金里扣 returns the ticked loans and takes their rent and fines from the deposit in one
// commit, each return row tied to the deduction: 清空 or a No before it takes nothing, a second
// press finds nothing to pay, and what would be refused (the balance, the 充扣押金 right) is
// said before the question.
TEST_P(BookReturnTest, DeductionPaysTheReturnInItsOwnCommit) {
  shell::frmlogin->ReturnMode = 1;
  Exec("update [读者资料] set [押金金额]=19 where [读者编号]='R1'");
  Exec("insert into [读者充押金] ([读者编号],[读者姓名],[充押金额],[备注]) values ('R1','张三',19,'押金')");
  const auto ledger = [this] { return Rows("select [充押金额],[扣款对象] from [读者充押金] order by [序号]"); };
  test_support::Click(desk->SpeedButton2);  // empty list: nothing
  Lend("B1", today.addDays(-33), today.addDays(-3));  // rent ￥15.00, fine ￥3.00
  Lend("B2", today.addDays(-3), today.addDays(27));   // rent ￥1.50
  const auto untickSecond = [this] {
    desk->ListView1->setFocus();
    desk->ListView1->setCurrentItem(desk->ListView1->topLevelItem(1));
    QTest::keyClick(desk->ListView1, Qt::Key_Space);
  };
  Scan("B1");
  Scan("B2");
  ASSERT_EQ(Totals(), "￥16.50|￥3.00|￥19.50");
  ExpectBox("扣除金额大于押金余额，不能扣除！");
  test_support::Click(desk->SpeedButton2);
  untickSecond();
  const QString asked = "是否确定从读者押金中扣除租金罚款￥18.00，并归还选中的书籍？";
  ExpectBox(asked, idNo);
  test_support::Click(desk->SpeedButton2);
  test_support::Click(desk->BitBtn3);  // 清空
  test_support::Click(desk->SpeedButton2);
  EXPECT_EQ(ledger(), QStringList{"19|"});
  EXPECT_EQ(Rows("select count(*) from [书籍借阅清单]"), QStringList{"2"});

  Scan("B1");
  Scan("B2");
  untickSecond();
  ExpectBox(asked, idYes);
  ExpectBox("书籍归还成功！已从押金中扣除租金罚款￥18.00。");
  test_support::Click(desk->SpeedButton2);
  test_support::Click(desk->SpeedButton2);  // again: nothing listed, nothing taken
  EXPECT_EQ(ledger(), (QStringList{"19|", "-18|归还"}));
  EXPECT_EQ(Rows("select [押金金额] from [读者资料] where [读者编号]='R1'"), QStringList{"1"});
  const QString deduction = Rows("select [序号] from [读者充押金] where [充押金额]<0").value(0);
  EXPECT_EQ(Rows("select [书籍索引],[租金金额],[罚款金额],[收款方式],[收款日期],[押金序号] from [书籍归还清单]"),
            QStringList{QString::number(BookId("B1")) + "|15|3|押金|2024-05-20|" + deduction});
  EXPECT_EQ(Rows("select [书籍索引] from [书籍借阅清单]"), QStringList{QString::number(BookId("B2"))});

  // Without the right, refused before the question; the loan stays.
  Exec("update [管理员] set [读者续费]=false where [用户名]='张老师'");
  Scan("B2");
  ExpectBox("您没有充扣押金的权限，不能修改读者押金！");
  test_support::Click(desk->SpeedButton2);
  EXPECT_EQ(Rows("select count(*) from [书籍借阅清单]"), QStringList{"1"});
  EXPECT_EQ(ledger().size(), 2);
}

// An owed charge taken from the deposit at the desk is owed again when the deposits list takes
// the deduction back: both in one commit, and the desk asks for it once more.
TEST_P(BookReturnTest, AnOwedChargeIsOwedAgainWhenItsDeductionIsReversed) {
  shell::frmlogin->ReturnMode = 0;
  Lend("B1", today.addDays(-3), today.addDays(27));
  Exec("update [读者资料] set [押金金额]=10 where [读者编号]='R1'");
  Exec("insert into [读者充押金] ([读者编号],[读者姓名],[充押金额],[备注]) values ('R1','张三',10,'押金')");
  Exec("insert into [书籍归还清单] ([读者索引],[书籍索引],[借阅日期],[归还日期],[借出天数],[租金金额],[超期天数],"
       "[罚款金额],[操作员],[归还方式]) values ('R1',?,'2024-03-01','2024-05-10','30',0,'3',3,'李','注销')",
       {BookId("B3")});
  const QString said =
      "读者【张三】尚有欠款￥3.00未交：\n《水浒传》注销：￥3.00\n\n是否现在收取？\n是：收取现金　否：从押金里扣　取消：以后再收";
  ExpectBox(said, idNo);
  ExpectBox("欠款￥3.00已收取！");
  test_support::Enter(desk->Edit1, "R1");
  const QString deduction = Rows("select [序号] from [读者充押金] where [充押金额]<0").value(0);
  EXPECT_EQ(Rows("select [收款方式],[押金序号] from [书籍归还清单]"), QStringList{"押金|" + deduction});

  auto* list = Application::Instance().CreateForm<circulation::readers::TfrmReaderCzMan>(&shell::dm->ADOConnection1);
  list->SetManagement(true);
  list->Show();
  ASSERT_TRUE(list->ADOQuery1.Locate("序号", deduction.toInt()));
  ExpectBox("此记录不会被删除，而是以今天的日期记入一笔冲销记录：\n￥3.00退回读者【" +
                Rows("select [读者姓名] from [读者资料] where [读者编号]='R1'").value(0) +
                "】的押金。\n所缴的欠款重新成为欠款，借还台查到此读者时将再次收取。\n是否确定冲销第" + deduction + "号记录？",
            idYes);
  ExpectBox("冲销成功！￥3.00已退回押金，以下欠款重新待收：\n《水浒传》注销");
  test_support::Click(list->ToolButton3);
  EXPECT_EQ(Rows("select [收款方式],[收款日期],[押金序号] from [书籍归还清单]"), QStringList{"||"});
  EXPECT_EQ(Rows("select [充押金额],[备注] from [读者充押金] order by [序号]"),
            (QStringList{"10|押金", "-3|欠款：《水浒传》注销", "3|冲销第" + deduction + "号记录"}));
  EXPECT_EQ(Rows("select [押金金额] from [读者资料] where [读者编号]='R1'"), QStringList{"10"});
  list->Hide();
  test_support::Click(desk->BitBtn3);
  ExpectBox(said, idCancel);
  test_support::Enter(desk->Edit1, "R1");
}

// A desk left showing a reader while another desk returns one of his books or takes his owed
// charge: its 从押金里扣 and its offer take nothing, in either stock mode.
TEST_P(BookReturnTest, AStaleDeskTakesNothingAnotherDeskAlreadySettled) {
  shell::frmlogin->ReturnMode = 1;
  for (const int perCopy : {1, 0}) {
    SCOPED_TRACE(perCopy);
    shell::frmlogin->OneToOneMode = perCopy;
    Exec("delete from [书籍借阅清单]");
    Exec("delete from [书籍归还清单]");
    Exec("delete from [读者充押金]");
    Exec("update [读者资料] set [押金金额]=20 where [读者编号]='R1'");
    Exec("insert into [读者充押金] ([读者编号],[读者姓名],[充押金额],[备注]) values ('R1','张三',20,'押金')");
    Exec("update [书籍资料] set [馆内剩余]=0,[在馆状态]='借出' where [书籍编号] in ('B1','B2')");
    Lend("B1", today.addDays(-4), today.addDays(26));  // rent ￥2.00
    Lend("B2", today.addDays(-2), today.addDays(28));  // rent ￥1.00
    const auto money = [this] {
      return Rows("select [押金金额] from [读者资料] where [读者编号]='R1'") +
             Rows("select [充押金额] from [读者充押金] order by [序号]");
    };
    Scan("B1");
    ASSERT_EQ(desk->ListView1->Count(), 2);
    // Another desk returns B2 and is paid its rent in cash.
    Exec("delete from [书籍借阅清单] where [书籍索引]=?", {BookId("B2")});
    Exec("insert into [书籍归还清单] ([读者索引],[书籍索引],[借阅日期],[归还日期],[借出天数],[租金金额],[超期天数],"
         "[罚款金额],[操作员],[归还方式],[收款日期],[收款方式]) values "
         "('R1',?,'2024-05-18','2024-05-20','2',1,'0',0,'李','归还','2024-05-20','现金')",
         {BookId("B2")});
    Exec(perCopy ? "update [书籍资料] set [在馆状态]='在馆' where [书籍编号]='B2'"
                 : "update [书籍资料] set [馆内剩余]=1 where [书籍编号]='B2'");
    ExpectBox("是否确定从读者押金中扣除租金罚款￥3.00，并归还选中的书籍？", idYes);
    ExpectBox("B2：此书还没有借出！");
    test_support::Click(desk->SpeedButton2);
    EXPECT_EQ(money(), (QStringList{"20", "20"}));
    EXPECT_EQ(Rows("select [书籍索引] from [书籍借阅清单]"), QStringList{QString::number(BookId("B1"))});
    EXPECT_EQ(Rows("select count(*) from [书籍归还清单]"), QStringList{"1"});
    EXPECT_EQ(Rows("select [馆内剩余],[在馆状态] from [书籍资料] where [书籍编号] in ('B1','B2') order by [书籍编号]"),
              (perCopy ? QStringList{"0|借出", "0|在馆"} : QStringList{"0|借出", "1|借出"}));

    // His charge is owed; while the offer is open another desk takes it in cash.
    test_support::Click(desk->BitBtn3);
    Exec("update [书籍归还清单] set [收款日期]=null,[收款方式]=null");
    boxes.Expect(RequestKind::Message, [this](const Request& r) {
      EXPECT_TRUE(r.text.startsWith("读者【张三】尚有欠款￥1.00未交：")) << r.text.toStdString();
      Exec("update [书籍归还清单] set [收款日期]='2024-05-20',[收款方式]='现金'");
      return Answer::Button(idNo);
    });
    ExpectBox("欠款已经收取过了，请重新查询读者！");
    test_support::Enter(desk->Edit1, "R1");
    EXPECT_EQ(money(), (QStringList{"20", "20"}));
    EXPECT_EQ(Rows("select [收款方式],[押金序号] from [书籍归还清单]"), QStringList{"现金|"});
    test_support::Click(desk->BitBtn3);
  }
}

// Without the 充扣押金 right the owed charges are offered in cash only: no choice that would be
// refused after it.
TEST_P(BookReturnTest, WithoutTheDepositRightOwedChargesAreOfferedInCash) {
  shell::frmlogin->ReturnMode = 0;
  Lend("B1", today.addDays(-3), today.addDays(27));
  Exec("update [管理员] set [读者续费]=false where [用户名]='张老师'");
  Exec("insert into [书籍归还清单] ([读者索引],[书籍索引],[借阅日期],[归还日期],[借出天数],[租金金额],[超期天数],"
       "[罚款金额],[操作员],[归还方式]) values ('R1',?,'2024-03-01','2024-05-10','30',0,'3',3,'李','注销')",
       {BookId("B3")});
  const QString said = "读者【张三】尚有欠款￥3.00未交：\n《水浒传》注销：￥3.00\n\n是否现在收取现金？\n是：收取现金　否：以后再收";
  ExpectBox(said, idNo);
  test_support::Enter(desk->Edit1, "R1");
  EXPECT_EQ(Rows("select count(*) from [书籍归还清单] where [收款方式] is null"), QStringList{"1"});
  ExpectBox(said, idYes);
  ExpectBox("欠款￥3.00已收取！");
  test_support::Enter(desk->Edit1, "R1");
  EXPECT_EQ(Rows("select [收款方式] from [书籍归还清单]"), QStringList{"现金"});
  test_support::Click(desk->BitBtn3);
  test_support::Enter(desk->Edit1, "R1");  // taken: nothing asked
}

// A charge left owed by a withdrawal is said where the librarian meets the reader, and taken
// there: in cash, from the deposit (the ledger row and the mark together), or left for later;
// a deposit that cannot bear it takes nothing.
TEST_P(BookReturnTest, OwedChargesAreSaidAtTheLookUpAndTakenThere) {
  shell::frmlogin->ReturnMode = 0;
  Lend("B1", today.addDays(-3), today.addDays(27));
  const QString said =
      "读者【张三】尚有欠款￥3.00未交：\n《水浒传》注销：￥3.00\n\n是否现在收取？\n是：收取现金　否：从押金里扣　取消：以后再收";
  const struct {
    const char* balance;
    int answer;
    const char* then;  // what follows the question; empty: nothing
    const char* taken;  // 收款方式 of the row afterwards
    const char* ledger;
  } cases[] = {{"10", idCancel, "", "", "10"},
               {"2", idNo, "扣除金额大于押金余额，不能扣除！", "", "2"},
               {"10", idNo, "欠款￥3.00已收取！", "押金", "10|-3"},
               {"10", idYes, "欠款￥3.00已收取！", "现金", "10"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.balance) + " " + std::to_string(c.answer));
    Exec("delete from [书籍归还清单]");
    Exec("delete from [读者充押金]");
    Exec("update [读者资料] set [押金金额]=? where [读者编号]='R1'", {QString::fromUtf8(c.balance).toDouble()});
    Exec("insert into [读者充押金] ([读者编号],[读者姓名],[充押金额],[备注]) values ('R1','张三',?,'押金')",
         {QString::fromUtf8(c.balance).toDouble()});
    Exec("insert into [书籍归还清单] ([读者索引],[书籍索引],[借阅日期],[归还日期],[借出天数],[租金金额],[超期天数],"
         "[罚款金额],[操作员],[归还方式]) values ('R1',?,'2024-03-01','2024-05-10','30',0,'3',3,'李','注销')",
         {BookId("B3")});
    ExpectBox(said, c.answer);
    if (*c.then) ExpectBox(QString::fromUtf8(c.then));
    test_support::Enter(desk->Edit1, "R1");
    EXPECT_EQ(desk->AcceptedReader, "R1");
    // Taken in cash or from the deposit, the row names the operator who took it.
    EXPECT_EQ(Rows("select [收款方式],[收款日期],[收款操作员] from [书籍归还清单]"),
              QStringList{*c.taken ? QString::fromUtf8(c.taken) + "|2024-05-20|张老师" : QString("||")});
    QStringList ledger = Rows("select [充押金额] from [读者充押金] order by [序号]");
    EXPECT_EQ(ledger.join('|'), QString::fromUtf8(c.ledger));
  }
  // Taken, it is owed no more: the next look-up, at any desk, says nothing.
  auto* lend = Application::Instance().CreateForm<circulation::desks::TfrmbookLend>();
  lend->Show();
  test_support::Enter(lend->Edit1, "R1");
  EXPECT_EQ(lend->AcceptedReader, "R1");
}

// Scanning a borrower's items one by one asks once for what he owes, left for later; a new
// look-up by his number asks again.
TEST_P(BookReturnTest, ScanningItemsAsksForOwedChargesOnce) {
  shell::frmlogin->ReturnMode = 1;
  Lend("B1", today.addDays(-3), today.addDays(27));
  Lend("B2", today.addDays(-3), today.addDays(27));
  Exec("insert into [书籍归还清单] ([读者索引],[书籍索引],[借阅日期],[归还日期],[借出天数],[租金金额],[超期天数],"
       "[罚款金额],[操作员],[归还方式]) values ('R1',?,'2024-03-01','2024-05-10','30',0,'3',3,'李','注销')",
       {BookId("B3")});
  const QString said = "读者【张三】尚有欠款￥3.00未交：\n《水浒传》注销：￥3.00\n\n是否现在收取？\n是：收取现金　否：从押金里扣　取消：以后再收";
  ExpectBox(said, idCancel);
  Scan("B1");
  Scan("B2");
  EXPECT_EQ(desk->Edit1->Text(), "R1");
  ExpectBox(said, idCancel);
  test_support::Enter(desk->Edit1, "R1");
  EXPECT_EQ(Rows("select count(*) from [书籍归还清单] where [收款日期] is null"), QStringList{"1"});
}

// Money on the desk reads like money in the lists: the librarian types the reader number and
// Enter, then unticks a loan with the space key, and the totals follow as ￥ amounts.
TEST_P(BookReturnTest, TotalsShowMoneyAsTheListsDo) {
  Lend("B1", today.addDays(-33), today.addDays(-3));
  Lend("B2", today.addDays(-3), today.addDays(27));
  QTest::keyClicks(desk->Edit1, "R1");
  QTest::keyClick(desk->Edit1, Qt::Key_Return);
  ASSERT_EQ(desk->ListView1->Count(), 0);  // card first: the loans come with each scanned book
  QTest::keyClicks(desk->Edit7, "B1");
  QTest::keyClick(desk->Edit7, Qt::Key_Return);
  QTest::keyClicks(desk->Edit7, "B2");
  QTest::keyClick(desk->Edit7, Qt::Key_Return);
  ASSERT_EQ(desk->ListView1->Count(), 2);
  EXPECT_EQ(Totals(), "￥16.50|￥3.00|￥19.50");
  desk->ListView1->setFocus();
  desk->ListView1->setCurrentItem(desk->ListView1->topLevelItem(1));
  QTest::keyClick(desk->ListView1, Qt::Key_Space);
  EXPECT_EQ(Totals(), "￥15.00|￥3.00|￥18.00");
}

BOTH_ENGINES(BookReturnTest);
