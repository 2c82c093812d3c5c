// What the desks keep true when other desks work at the same time or readers change: a loan is
// committed only to a reader who may borrow now, a renewal keeps the rent of every day out, and
// any card, lost or cancelled, brings its items back.
#include "DeskFixture.h"
#include "support/Drive.h"

using namespace platform::ui;
using circulation::desks::Tfrmbookreturn;
using circulation::desks::TfrmbookLend;
using circulation::desks::Tfrmbookxulend;

class DeskIntegrityTest : public DeskTest {
 protected:
  void SetUp() override {
    DeskTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The fixture's lent copy without a loan, its number shared by two rows and its reader of
    // a deleted type are left out, so the consistency check speaks of what the desks did.
    Exec("delete from [书籍资料] where [书籍编号] in ('B4','B6')");
    Exec("delete from [读者资料] where [读者编号]='R6'");
  }
  // A statement run by another workstation on its own connection.
  void ElsewhereExec(const QString& sql) {
    platform::db::Connection other;
    ASSERT_TRUE(test_support::OpenSecond(other, shell::dm->ADOConnection1));
    other.Execute(sql);
  }
};

TEST_P(DeskIntegrityTest, ALoanIsCommittedOnlyToAReaderWhoMayStillBorrow) {
  struct Case {
    const char* elsewhere;
    const char* refusal;
  } cases[] = {{"delete from [读者资料] where [读者编号]='R1'", "没有找到该读者编号！"},
               {"update [读者资料] set [读者状态]='注销' where [读者编号]='R1'", "该读者已经注销！"},
               {"update [读者资料] set [读者状态]='挂失' where [读者编号]='R1'", "该读者已经挂失！"}};
  auto* desk = Application::Instance().CreateForm<TfrmbookLend>();
  desk->Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    Exec("delete from [读者资料] where [读者编号]='R1'");
    Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者类型],[读者状态],[无限制],[截止日期],[借阅次数]) "
         "values ('R1','张三','学生','正常','否','2024-12-31',0)");
    test_support::Click(desk->BitBtn3);
    test_support::Activate(desk);
    test_support::Scan("R1");
    test_support::Scan("B1");
    ASSERT_EQ(desk->ListView1->Count(), 1);
    ElsewhereExec(QString::fromUtf8(c.elsewhere));
    ExpectBox(QString::fromUtf8(c.refusal));
    test_support::Click(desk->BitBtn1);
    EXPECT_EQ(desk->ListView1->Count(), 1);  // nothing lent, the list kept
    EXPECT_EQ(Rows("select count(*) from [书籍借阅清单]"), QStringList{"0"});
    EXPECT_EQ(Rows("select [在馆状态] from [书籍资料] where [书籍编号]='B1'"), QStringList{"在馆"});
  }
}

TEST_P(DeskIntegrityTest, ARenewedLoanPaysRentForEveryDayItWasOut) {
  Exec("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期],[应还日期],[允许续借],[已经续借]) "
       "values ('R1',?,'2024-05-01','2024-05-31',1,0)",
       {BookId("B1")});
  Exec("update [书籍资料] set [在馆状态]='借出' where [书籍编号]='B1'");
  auto* renew = Application::Instance().CreateForm<Tfrmbookxulend>();
  renew->Show();
  test_support::Activate(renew);
  test_support::Scan("R1");
  test_support::Click(renew->BitBtn2);
  ExpectBox("书籍续借成功！");
  test_support::Click(renew->BitBtn1);
  EXPECT_EQ(Rows("select [借阅日期],[应还日期],[已经续借] from [书籍借阅清单]"),
            QStringList{"2024-05-01|2024-06-04|1"});
  renew->Close();

  platform::clock::SetToday(QDate(2024, 6, 1));  // 31 days out, before the renewed due date
  auto* back = Application::Instance().CreateForm<Tfrmbookreturn>();
  back->Show();
  test_support::Activate(back);
  shell::frmlogin->ReturnMode = 1;
  test_support::Scan("R1");
  ExpectBox("书籍归还成功！");
  test_support::Click(back->BitBtn1);
  EXPECT_EQ(Rows("select [借阅日期],[归还日期],[借出天数],[租金金额] from [书籍归还清单]"),
            QStringList{"2024-05-01|2024-06-01|31|15.5"});
  EXPECT_EQ(test_support::ConsistencyProblems(shell::dm->ADOConnection1), QStringList());
}

TEST_P(DeskIntegrityTest, LostAndCancelledCardsBringTheirItemsBack) {
  // R3 reported his card lost, R4 cancelled his; each still holds a book.
  for (const auto& [reader, book] : {std::pair{"R3", "B2"}, std::pair{"R4", "B3"}}) {
    Exec("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期],[应还日期]) values (?,?,'2024-05-10','2024-06-09')",
         {reader, BookId(book)});
    Exec("update [书籍资料] set [在馆状态]='借出' where [书籍编号]=?", {book});
  }
  shell::frmlogin->ReturnMode = 1;
  auto* back = Application::Instance().CreateForm<Tfrmbookreturn>();
  back->Show();
  test_support::Activate(back);
  for (const char* reader : {"R3", "R4"}) {
    SCOPED_TRACE(reader);
    test_support::Fill(back->Edit1, reader);
    test_support::Key(Qt::Key_Return);
    ASSERT_EQ(back->ListView1->Count(), 1);
    ExpectBox("书籍归还成功！");
    test_support::Click(back->BitBtn1);
  }
  EXPECT_EQ(Rows("select [读者索引] from [书籍归还清单] order by [读者索引]"), (QStringList{"R3", "R4"}));
  EXPECT_EQ(Rows("select count(*) from [书籍借阅清单]"), QStringList{"0"});
  EXPECT_EQ(test_support::ConsistencyProblems(shell::dm->ADOConnection1), QStringList());
}

BOTH_ENGINES(DeskIntegrityTest);
