// The book renewal desk.
#include <QTest>

#include "DeskFixture.h"
#include "circulation/desks/BookRenewDesk.h"
#include "support/Drive.h"

using namespace platform::ui;
using circulation::desks::Tfrmbookxulend;

class BookRenewTest : public DeskTest {
 protected:
  void SetUp() override {
    DeskTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    desk = Application::Instance().CreateForm<Tfrmbookxulend>();
    desk->Show();
  }
  void Lend(const QString& book, const QString& reader, int allowed, int done,
            const QString& due = QStringLiteral("2024-05-25")) {
    Exec("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期],[应还日期],[允许续借],"
         "[已经续借]) values (?,?,'2024-04-25',?,?,?)",
         {reader, BookId(book), due, allowed, done});
  }
  void Reader(const QString& number) {
    test_support::Enter(desk->Edit1, number);
  }
  Tfrmbookxulend* desk = nullptr;
};

TEST_P(BookRenewTest, RenewsTheTickedLoansBelowTheirLimit) {
  Lend("B1", "R1", 1, 0);
  Lend("B2", "R1", 2, 2);
  Lend("B3", "R2", 1, 0);
  Reader("R1");
  EXPECT_EQ(desk->Edit5->Text() + "|" + desk->Edit6->Text() + "|" + desk->Edit7->Text() + "|" +
                desk->Edit12->Text() + "|" + desk->Edit10->Text(),
            "2|30|15|1|2");
  ASSERT_EQ(desk->ListView1->Count(), 2);
  EXPECT_EQ(desk->ListView1->Items(0)->Caption() + "|" +
                desk->ListView1->Items(0)->SubItems().join('|'),
            "B1|红楼梦 上册|小说|￥20.00|人民文学|2024-05-25|" + QString::number(BookId("B1")) +
                "|2024-04-25|1|0");
  EXPECT_FALSE(desk->ListView1->Items(0)->Checked());

  // Only the loan at its limit ticked: nothing to renew.
  desk->ListView1->Items(1)->SetChecked(true);
  ExpectBox("请选中要续借的书籍！达到续借次数的书籍将不能续借！");
  test_support::Click(desk->BitBtn1);
  EXPECT_FALSE(desk->ListView1->Items(1)->Checked());

  test_support::Click(desk->BitBtn2);
  ExpectBox("书籍续借成功！");
  test_support::Click(desk->BitBtn1);
  EXPECT_EQ(Rows("select [读者索引],[借阅日期],[应还日期],[已经续借] from [书籍借阅清单] "
                 "order by [序号]"),
            (QStringList{"R1|2024-04-25|2024-06-04|1", "R1|2024-04-25|2024-05-25|2",
                         "R2|2024-04-25|2024-05-25|0"}));
  // Stored as plain date text like a new loan, so text comparisons of due dates still hold.
  EXPECT_EQ(Rows("select [借阅日期]||' '||[应还日期] from [书籍借阅清单] where [序号]=1"),
            QStringList{"2024-04-25 2024-06-04"});
  EXPECT_EQ(desk->ListView1->Count(), 0);
}

TEST_P(BookRenewTest, TypeLimitsAndRefusals) {
  Lend("B1", "R6", 1, 0);
  ExpectBox(UnknownTypeRefusal());
  Reader("R6");  // type missing: refused, no loan listed to renew
  EXPECT_TRUE(desk->AcceptedReader.isEmpty());
  EXPECT_EQ(desk->ListView1->Count(), 0);
  ExpectBox("该读者已经过期！");
  Reader("R5");
  desk->Edit1->Clear();
  ExpectBox("请先输入读者编号！");
  test_support::Click(desk->BitBtn1);

  // An unlimited type renews for 1000 days.
  Lend("B2", "R2", 1, 0, "2024-06-01");
  Reader("R2");
  test_support::Click(desk->BitBtn2);
  ExpectBox("书籍续借成功！");
  test_support::Click(desk->BitBtn1);
  EXPECT_EQ(Rows("select [应还日期] from [书籍借阅清单] where [读者索引]='R2'"),
            QStringList{"2027-02-14"});
}

TEST_P(BookRenewTest, ALoanChangedElsewhereMeanwhileRenewsNothing) {
  Lend("B1", "R1", 1, 0);
  Lend("B2", "R1", 1, 0);
  Reader("R1");
  test_support::Click(desk->BitBtn2);
  // Another desk renews B2 up to its limit after the list was made.
  Exec("update [书籍借阅清单] set [已经续借]=1 where [书籍索引]=?", {BookId("B2")});
  ExpectBox("B2：借阅信息已经改变，请重新查询读者！");
  test_support::Click(desk->BitBtn1);
  EXPECT_EQ(Rows("select [借阅日期],[已经续借] from [书籍借阅清单] order by [序号]"),
            (QStringList{"2024-04-25|0", "2024-04-25|1"}));
}

// A renewal never spends itself for nothing: one that would not move the due date later (a
// loan renewed on its lending day, or renewed early) is refused with the date it keeps. An
// overdue loan keeps its fine: it is refused, the librarian is told to take it back first. A
// refusal renews nothing.
TEST_P(BookRenewTest, RenewalsThatWouldNotMoveTheDueDateAndOverdueLoansAreRefused) {
  Lend("B1", "R1", 2, 0, "2024-06-30");
  Lend("B2", "R1", 2, 0, "2024-05-19");
  Lend("B3", "R1", 2, 0, "2024-06-04");  // lent today for as long as a renewal gives
  desk->Edit1->SetFocus();
  QTest::keyClicks(desk->Edit1, "R1");
  QTest::keyClick(desk->Edit1, Qt::Key_Return);
  ASSERT_EQ(desk->ListView1->Count(), 3);

  test_support::Click(desk->BitBtn2);  // 全选
  ExpectBox("此书已超期，请先归还并缴纳罚款！");
  QTest::keyClick(desk, Qt::Key_F5);
  EXPECT_EQ(desk->ListView1->ItemIndex(), 1);

  desk->ListView1->Items(1)->SetChecked(false);
  ExpectBox("B1：续借不会推迟应还日期（2024-06-30），没有续借！");
  QTest::mouseClick(desk->BitBtn1, Qt::LeftButton);
  EXPECT_EQ(desk->ListView1->ItemIndex(), 0);
  desk->ListView1->Items(0)->SetChecked(false);
  ExpectBox("B3：续借不会推迟应还日期（2024-06-04），没有续借！");
  QTest::keyClick(desk, Qt::Key_F5);
  EXPECT_EQ(Rows("select [应还日期],[已经续借] from [书籍借阅清单] order by [序号]"),
            (QStringList{"2024-06-30|0", "2024-05-19|0", "2024-06-04|0"}));

  // A day later the same renewal moves the date by one day, and is counted.
  platform::clock::SetToday(QDate(2024, 5, 21));
  Exec("delete from [书籍借阅清单] where [应还日期]<>'2024-06-04'");
  test_support::Enter(desk->Edit1, "R1");
  test_support::Click(desk->BitBtn2);
  ExpectBox("书籍续借成功！");
  QTest::keyClick(desk, Qt::Key_F5);
  EXPECT_EQ(Rows("select [借阅日期],[应还日期],[已经续借] from [书籍借阅清单]"),
            QStringList{"2024-04-25|2024-06-05|1"});
}

BOTH_ENGINES(BookRenewTest);
