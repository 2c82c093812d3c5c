// The periodical renewal and return desks.
#include "PeriodicalFixture.h"
#include "circulation/periodicals/PeriodicalReturnDesk.h"
#include "circulation/periodicals/PeriodicalRenewDesk.h"
#include "support/Drive.h"

using namespace platform::ui;
using circulation::periodicals::Tfrmqikanreturn;
using circulation::periodicals::Tfrmqikanxulend;

namespace {
// Loans are placed relative to this day, and the expected return dates and charges rest on it.
const QDate kToday(2024, 5, 20);
}

TEST_P(PeriodicalDeskTest, RenewalUsesThePeriodicalLimitsAndLoans) {
  auto* desk = Application::Instance().CreateForm<Tfrmqikanxulend>();
  desk->Show();
  Loan("Q4", "R1", kToday.addDays(-5), kToday.addDays(5));
  // A book loan of the same reader, which must appear neither in the count nor in the list of this
  // desk.
  Exec("insert into [书籍借阅清单] ([读者索引],[书籍索引]) values ('R1',?)", {BookId("B1")});
  test_support::Enter(desk->Edit1, "R1");
  // Copies, days, days per renewal and renewals come from the fixture; the last 1 is the single
  // periodical loan, with the book loan left out.
  EXPECT_EQ(desk->Edit5->Text() + "|" + desk->Edit6->Text() + "|" + desk->Edit7->Text() + "|" +
                desk->Edit12->Text() + "|" + desk->Edit10->Text(),
            "2|10|7|1|1");
  EXPECT_EQ(RowsOf(desk->ListView1),
            QStringList{"Q4|青年|文摘|￥6.00|青年出版社|2024-05-25|" +
                        QString::number(PeriodicalId("Q4")) + "|2024-05-15|1|0"});
  ExpectBox("请选中要续借的期刊！达到续借次数的期刊将不能续借！");
  test_support::Click(desk->BitBtn1);
  // The first press was refused because no row was selected; after this button the same press goes
  // through.
  test_support::Click(desk->SpeedButton3);
  ExpectBox("期刊续借成功！");
  test_support::Click(desk->BitBtn1);
  // The new due date runs from the day of renewal, not from the old due date: 2024-05-20 plus 7
  // days is 2024-05-27, where 2024-05-25 plus 7 would be 2024-06-01. The lending date stays.
  EXPECT_EQ(Rows("select [借阅日期],[应还日期],[已经续借] from [期刊借阅清单]"),
            QStringList{"2024-05-15|2024-05-27|1"});

  Exec("delete from [期刊借阅清单]");
  // Entering the reader again makes the desk read the loans afresh after they were deleted behind
  // it.
  test_support::Enter(desk->Edit1, "R1");
  ExpectBox("该读者没有续借期刊信息！");
  test_support::Click(desk->BitBtn1);
}

class PeriodicalReturnTest : public PeriodicalDeskTest {
 protected:
  void SetUp() override {
    PeriodicalDeskTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    desk = Application::Instance().CreateForm<Tfrmqikanreturn>();
    desk->Show();
  }
  void Scan(const QString& number) {
    desk->Edit7->SetText(number);
    test_support::Click(desk->SpeedButton3);
  }
  // Rent, fine and their sum, in that order.
  QString Totals() {
    return desk->Label9->Caption() + "|" + desk->Label6->Caption() + "|" + desk->Label15->Caption();
  }
  Tfrmqikanreturn* desk = nullptr;
};

TEST_P(PeriodicalReturnTest, NumberFindsTheFirstBorrowerAndChargesPeriodicalRates) {
  // In this mode a periodical's number is enough to find its borrower, and entering a reader lists
  // all of that reader's loans at once.
  shell::frmlogin->ReturnMode = 1;
  ExpectBox("此期刊还没有借出！");
  Scan("Q1");  // not lent
  ExpectBox("此期刊还没有借出！");
  Scan("Q9");  // no such periodical
  // Q1 and Q2 share a title but not a number; give Q2 the number Q1 as well, lent to R2 first.
  Exec("update [期刊资料] set [期刊编号]='Q1' where [期刊编号]='Q2'");
  // The second record by ID is the former Q2, so two records now answer to the number Q1.
  const int second = Rows("select [ID] from [期刊资料] where [期刊编号]='Q1' order by [ID]").value(1).toInt();
  Exec("insert into [期刊借阅清单] ([读者索引],[期刊索引],[借阅日期],[应还日期]) values "
       "('R2',?,'2024-05-01','2024-05-11')", {second});
  Loan("Q1", "R1", kToday.addDays(-20), kToday.addDays(-10));
  Scan("Q1");
  // R2 is found because that loan row was written first; R1's loan has the earlier lending date,
  // 2024-04-30 against 2024-05-01, so the date does not decide.
  EXPECT_EQ(desk->Edit1->Text(), "R2");

  Loan("Q4", "R1", kToday.addDays(-5), kToday.addDays(5));
  test_support::Enter(desk->Edit1, "R1");
  // Rent covers only the days up to the due date and the fine the days after it. Q1 was out 20
  // days: 10 at 0.2 make ￥2.00 and 10 overdue at 0.5 make ￥5.00. Q4 was out 5 days, 5 at 0.2 make
  // ￥1.00, with no fine.
  EXPECT_EQ(RowsOf(desk->ListView1),
            (QStringList{"Q1|读者|文摘|￥5.00|读者出版社|2024-04-30|2024-05-10|10|￥2.00|10|￥5.00|" +
                             QString::number(PeriodicalId("Q1")),
                         "Q4|青年|文摘|￥6.00|青年出版社|2024-05-15|2024-05-25|5|￥1.00|未超期|￥0.00|" +
                             QString::number(PeriodicalId("Q4"))}));
  EXPECT_EQ(Totals(), "￥3.00|￥5.00|￥8.00");

  ExpectBox("期刊归还成功！");
  test_support::Click(desk->BitBtn1);
  // The return rows keep the figures the list showed, and a loan in time stores the words 未超期
  // where an overdue one stores its number of days.
  EXPECT_EQ(Rows("select [读者索引],[期刊索引],[借阅日期],[归还日期],[借出天数],[租金金额],"
                 "[超期天数],[罚款金额],[操作员] from [期刊归还清单] order by [序号]"),
            (QStringList{"R1|" + QString::number(PeriodicalId("Q1")) +
                             "|2024-04-30|2024-05-20|10|2|10|5|张老师",
                         "R1|" + QString::number(PeriodicalId("Q4")) +
                             "|2024-05-15|2024-05-20|5|1|未超期|0|张老师"}));
  // R2's loan of the other record stays.
  EXPECT_EQ(Rows("select [读者索引] from [期刊借阅清单]"), QStringList{"R2"});
  EXPECT_EQ(Rows("select [在馆状态] from [期刊资料] where [ID]=?", {PeriodicalId("Q4")}),
            QStringList{"在馆"});
}

TEST_P(PeriodicalReturnTest, CardFirstCountModeAndRefusals) {
  // Card first: entering the reader lists nothing, and each periodical must then be scanned into
  // the list.
  shell::frmlogin->ReturnMode = 0;
  shell::frmlogin->OneToOneMode = 0;
  ExpectBox("请先输入读者编号或期刊编号！");
  test_support::Click(desk->BitBtn1);
  ExpectBox("该读者还未借阅期刊！");
  test_support::Enter(desk->Edit1, "R1");
  ExpectBox("该读者没有借阅期刊！");
  test_support::Click(desk->BitBtn1);

  Loan("Q4", "R1", kToday.addDays(-5), kToday.addDays(5));
  Loan("Q2", "R1", kToday.addDays(-5), kToday.addDays(5));
  // The loans were planted after the reader was entered, so the card is entered again for the desk
  // to notice them.
  test_support::Enter(desk->Edit1, desk->Edit1->Text());  // the same reader again
  EXPECT_EQ(desk->ListView1->Count(), 0);
  Scan("Q4");
  Scan("Q4");  // listed once
  ASSERT_EQ(desk->ListView1->Count(), 1);
  test_support::Click(desk->BitBtn5);
  ExpectBox("请选中要归还的期刊！");
  test_support::Click(desk->BitBtn1);
  // Selects the row again after BitBtn5 had cleared it; otherwise the next press would stop at the
  // selection and never reach the check of the loan.
  test_support::Click(desk->BitBtn2);
  // Returned at another desk meanwhile: nothing is written.
  Exec("delete from [期刊借阅清单] where [期刊索引]=?", {PeriodicalId("Q4")});
  ExpectBox("Q4：此期刊还没有借出！");
  test_support::Click(desk->BitBtn1);
  EXPECT_TRUE(Rows("select * from [期刊归还清单]").isEmpty());

  Scan("Q2");
  // The first row is still Q4, whose loan is gone. Unticked, it is left out of the commit and
  // cannot hold back Q2.
  desk->ListView1->Items(0)->SetChecked(false);
  ExpectBox("期刊归还成功！");
  test_support::Click(desk->BitBtn1);
  // The planted loan never lowered the count, so the return raises it from 1 to 2.
  EXPECT_EQ(Rows("select [馆内剩余] from [期刊资料] where [期刊编号]='Q2'"), QStringList{"2"});
}

BOTH_ENGINES(PeriodicalDeskTest);
// The periodical desk's 从押金里扣 pays its rent and fines in the return's own commit, as the
// book desk's does; the next press finds nothing to pay.
TEST_P(PeriodicalReturnTest, DeductionPaysTheReturnInItsOwnCommit) {
  shell::frmlogin->ReturnMode = 0;
  // The balance on the reader and the deposit movements are kept in two tables, so both are given
  // the same 10.
  Exec("update [读者资料] set [押金金额]=10 where [读者编号]='R1'");
  Exec("insert into [读者充押金] ([读者编号],[读者姓名],[充押金额],[备注]) values ('R1','张三',10,'押金')");
  Loan("Q1", "R1", kToday.addDays(-20), kToday.addDays(-10));  // rent ￥2.00, fine ￥5.00
  test_support::Enter(desk->Edit1, "R1");
  Scan("Q1");
  ASSERT_EQ(Totals(), "￥2.00|￥5.00|￥7.00");
  ExpectBox("是否确定从读者押金中扣除租金罚款￥7.00，并归还选中的期刊？", idYes);
  ExpectBox("期刊归还成功！已从押金中扣除租金罚款￥7.00。");
  test_support::Click(desk->SpeedButton2);
  // No box is announced for this second press, and the movements below must still show a single
  // deduction.
  test_support::Click(desk->SpeedButton2);
  // The serial of the deduction, which the return row must carry so that the two can be traced to
  // each other.
  const QString deduction = Rows("select [序号] from [读者充押金] where [充押金额]<0").value(0);
  // The deduction is a movement of its own with a negative amount, 2 rent plus 5 fine, and the
  // original deposit row is left untouched.
  EXPECT_EQ(Rows("select [充押金额],[备注],[扣款对象] from [读者充押金] order by [序号]"),
            (QStringList{"10|押金|", "-7|期刊租金罚款|归还"}));
  EXPECT_EQ(Rows("select [租金金额],[罚款金额],[收款方式],[押金序号] from [期刊归还清单]"),
            QStringList{"2|5|押金|" + deduction});
  EXPECT_EQ(Rows("select count(*) from [期刊借阅清单] where [读者索引]='R1'"), QStringList{"0"});
}

BOTH_ENGINES(PeriodicalReturnTest);
