// The periodical lend desk.
#include "PeriodicalFixture.h"
#include "circulation/periodicals/PeriodicalLendDesk.h"
#include "support/Drive.h"

using namespace platform::ui;
using circulation::periodicals::Tfrmqikanlend;

class PeriodicalLendTest : public PeriodicalDeskTest {
 protected:
  void SetUp() override {
    PeriodicalDeskTest::SetUp();
    // Without this check a skipped or failed set-up would go on to create a desk.
    if (IsSkipped() || HasFatalFailure()) return;
    desk = Application::Instance().CreateForm<Tfrmqikanlend>();
    desk->Show();
  }
  void Reader(const QString& number) {
    test_support::Enter(desk->Edit1, number);
  }
  Tfrmqikanlend* desk = nullptr;
};

TEST_P(PeriodicalLendTest, PeriodicalLimitsAndEveryLoanRowCounts) {
  // Two loans of a periodical record that no longer exists still count.
  Exec("insert into [期刊借阅清单] ([读者索引],[期刊索引]) values ('R1',9999),('R1',9999)");
  Reader("R1");
  // The student limits of 2 copies, 10 days and 1 renewal come first; the closing 2 is the number
  // of loans, counted from the loan rows themselves, since no periodical has the index 9999.
  EXPECT_EQ(desk->Edit5->Text() + "|" + desk->Edit6->Text() + "|" + desk->Edit12->Text() + "|" +
                desk->Edit10->Text(),
            "2|10|1|2");
  ExpectBox(UnknownTypeRefusal());
  Reader("R6");  // type not in 读者类型: no limits to lend by
  // The refused reader must not be left accepted, or items could be listed with no limits to hold
  // them to.
  EXPECT_TRUE(desk->AcceptedReader.isEmpty());
  EXPECT_EQ(desk->Caption(), "期刊借阅");
  EXPECT_EQ(desk->ListView1->ColumnCount(), 7);
}

TEST_P(PeriodicalLendTest, ItemRoadsAndRefusals) {
  Reader("R2");
  // The cases run in order on one desk and share its list: the last is refused as a duplicate only
  // because the title road before it has added Q1.
  const struct {
    TEdit* field;
    void (*road)(Tfrmqikanlend&);
    const char* text;
    const char* message;  // "" when a row is added
  } cases[] = {
      {desk->Edit7, [](Tfrmqikanlend& d) { d.SpeedButton2Click(); }, "", "请输入期刊编号！"},
      {desk->Edit8, [](Tfrmqikanlend& d) { d.SpeedButton3Click(); }, "", "请输入期刊名称！"},
      {desk->Edit9, [](Tfrmqikanlend& d) { d.SpeedButton4Click(); }, "", "请输入ISSN！"},
      {desk->Edit7, [](Tfrmqikanlend& d) { d.SpeedButton2Click(); }, "Q9", "没有找到该期刊编号！"},
      {desk->Edit8, [](Tfrmqikanlend& d) { d.SpeedButton3Click(); }, "读", "没有找到该期刊！"},  // exact only
      {desk->Edit9, [](Tfrmqikanlend& d) { d.SpeedButton4Click(); }, "1000", "没有找到该期刊！"},
      {desk->Edit7, [](Tfrmqikanlend& d) { d.SpeedButton2Click(); }, "Q3", "此期刊不在馆内！"},  // reserved
      {desk->Edit7, [](Tfrmqikanlend& d) { d.SpeedButton2Click(); }, "Q4", "此期刊不在馆内！"},
      {desk->Edit8, [](Tfrmqikanlend& d) { d.SpeedButton3Click(); }, "读者", ""},  // the first of two: Q1
      {desk->Edit9, [](Tfrmqikanlend& d) { d.SpeedButton4Click(); }, "1000-1234", "此期刊已经在借阅列表中！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    c.field->SetText(QString::fromUtf8(c.text));
    // A box is announced only for a refusal, and before the road is taken, because the road itself
    // raises it.
    if (*c.message) ExpectBox(QString::fromUtf8(c.message));
    c.road(*desk);
  }
  // The title road keeps its text.
  EXPECT_EQ(desk->Edit8->Text(), "读者");
  // R2 is not held to the students' 10 days: the due date is 1000 days after 2024-05-20. The last
  // column is the record's ID, not its number.
  EXPECT_EQ(RowsOf(desk->ListView1),
            QStringList{"Q1|读者|文摘|￥5.00|读者出版社|2027-02-14|" + QString::number(PeriodicalId("Q1"))});
}

// R1 may have two periodicals, so Q2 and Q1 fill the list exactly and a third entry meets the
// limit before anything is committed.
TEST_P(PeriodicalLendTest, CommitLendsTheListInOneGo) {
  Reader("R1");
  test_support::Enter(desk->Edit7, "Q2");
  EXPECT_EQ(desk->Edit7->Text(), "Q2");  // the number road keeps its text too
  test_support::Enter(desk->Edit7, "Q1");
  ExpectBox("借阅数量已经到达可借数量！");
  // This ISSN belongs to the two periodicals already listed, yet the box is the one about the
  // limit, so the limit is tested before the duplicate.
  test_support::Enter(desk->Edit9, "1000-1234");
  EXPECT_TRUE(desk->Edit7->Text().isEmpty());

  ExpectBox("期刊借阅成功！");
  test_support::Click(desk->BitBtn1);
  const QString q1 = QString::number(PeriodicalId("Q1")), q2 = QString::number(PeriodicalId("Q2"));
  // Loans are written in the order they were listed, Q2 before Q1, and each is due 10 days after
  // the lending day: 2024-05-20 gives 2024-05-30.
  EXPECT_EQ(Rows("select [读者索引],[期刊索引],[借阅日期],[应还日期],[操作员],[允许续借],[已经续借] "
                 "from [期刊借阅清单] order by [序号]"),
            (QStringList{"R1|" + q2 + "|2024-05-20|2024-05-30|张老师|1|0",
                         "R1|" + q1 + "|2024-05-20|2024-05-30|张老师|1|0"}));
  EXPECT_EQ(Rows("select [期刊编号],[在馆状态],[借出次数] from [期刊资料] where [ID] in (?,?) "
                 "order by [期刊编号]", {q1, q2}),
            (QStringList{"Q1|借出|1", "Q2|借出|1"}));
  // The reader's count stands at 1 although two periodicals went out together.
  EXPECT_EQ(Rows("select [借阅次数] from [读者资料] where [读者编号]='R1'"), QStringList{"1"});
  EXPECT_EQ(desk->ListView1->Count(), 0);
}

TEST_P(PeriodicalLendTest, ACopyTakenMeanwhileLendsNothing) {
  // With this mode at 0 the remaining count decides whether a periodical can go out, not its
  // state: Q2 is refused at 0 while still marked 在馆, and Q4 is accepted at 1 while still marked
  // 借出.
  shell::frmlogin->OneToOneMode = 0;
  Exec("update [期刊资料] set [馆内剩余]=0 where [期刊编号]='Q2'");
  Reader("R1");
  ExpectBox("此期刊馆内剩余不足！");
  test_support::Enter(desk->Edit7, "Q2");
  test_support::Enter(desk->Edit7, "Q1");
  Exec("update [期刊资料] set [馆内剩余]=1 where [期刊编号]='Q4'");
  test_support::Enter(desk->Edit7, "Q4");
  ASSERT_EQ(desk->ListView1->Count(), 2);
  // Another desk takes the last Q4 before the commit.
  Exec("update [期刊资料] set [馆内剩余]=0 where [期刊编号]='Q4'");
  ExpectBox("Q4：此期刊馆内剩余不足！");
  test_support::Click(desk->BitBtn1);
  // Q1 could have been lent by itself, but the commit is all or nothing: one item that fails its
  // second check leaves no loan and no changed count for the others.
  EXPECT_TRUE(Rows("select * from [期刊借阅清单]").isEmpty());
  EXPECT_EQ(Rows("select [馆内剩余] from [期刊资料] where [期刊编号]='Q1'"), QStringList{"1"});
  // The list survives the refusal, so the librarian can take Q4 out and commit the rest; only a
  // successful commit empties it.
  EXPECT_EQ(desk->ListView1->Count(), 2);
}

// A parameterised suite runs only once it is instantiated; without this line the tests above would
// not run.
BOTH_ENGINES(PeriodicalLendTest);
