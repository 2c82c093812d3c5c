// The audio-visual lend and return desks.
#include "../desks/DeskFixture.h"
#include "catalogue/LayoutCheck.h"
#include "circulation/av/AvDeskCommands.h"
#include "circulation/av/AvLendDesk.h"
#include "circulation/av/AvReturnDesk.h"
#include "platform/ui/Keys.h"
#include "shell/Main.h"
#include "support/Pictures.h"
#include "support/Drive.h"

using namespace platform::ui;
using circulation::av::TfrmYinXiangLend;
using circulation::av::TfrmYinXiangReturn;

// Tests the audio-visual lend and return desks from the scan to the rows they write. The base
// fixture adds five items; the lend and return fixtures build on it, each with its own desk shown.
// A message is announced with ExpectBox before the step that raises it, since the box opens inside
// that step. Results are then read back with Rows from the loan list, the return list and the item
// table. The stock and return modes are set on the login form by the tests that need another one.
class AvDeskTest : public DeskTest {
 protected:
  void SetUp() override {
    DeskTest::SetUp();
    // A return or fatal failure in the base SetUp ends only that function, so the derived one has
    // to look before it uses the database.
    if (IsSkipped() || HasFatalFailure()) return;
    // V1 and V2 on the shelf, V3 lent, V4 not lendable; V5 has no copies left in count mode.
    Exec("insert into [音像制品] ([编号],[名称],[分类名称],[价格],[出版社名],[在馆状态],[总数量],"
         "[剩余数量],[借出次数]) values "
         "('V1','英语听力','教育',15,'外语社','在馆',2,2,0),"
         "('V2','古典音乐',null,null,null,'在馆',1,1,0),"
         "('V3','纪录片','影视',30,'电视社','借出',1,0,4),"
         "('V4','光盘','其他',5,'电子社','不可借',1,1,0),"
         "('V5','地图','其他',8,'地图社','在馆',1,0,0)");
  }
  // Loans refer to an item by [ID], not by its number. An unknown number gives 0, as the empty
  // text converts to that.
  int ItemId(const QString& number) {
    return Rows("select [ID] from [音像制品] where [编号]=?", {number}).value(0).toInt();
  }
  // A function key pressed wherever the desk's focus is.
  void Key(TForm* desk, int key) {
    test_support::Activate(desk);
    // Both sets of key codes run on without gaps, so the distance from F1 carries over: VK_F5 is 4
    // above VK_F1 and becomes Qt::Key_F5.
    test_support::Key(Qt::Key_F1 + (key - VK_F1));
  }
};

// Adds a shown lend desk. Reader and Scan enter a number in its box as a user would, which
// triggers the look-up; setting the text alone does not.
class AvLendTest : public AvDeskTest {
 protected:
  void SetUp() override {
    AvDeskTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    desk = Application::Instance().CreateForm<TfrmYinXiangLend>();
    desk->Show();
  }
  void Reader(const QString& number) {
    test_support::Enter(desk->Edit1, number);
  }
  void Scan(const QString& number) {
    test_support::Enter(desk->Edit7, number);
  }
  // One line per listed item: the caption and the first five sub-items. Later sub-items are left
  // out of the comparison.
  QStringList Pending() {
    QStringList out;
    for (int i = 0; i < desk->ListView1->Count(); ++i)
      out << desk->ListView1->Items(i)->Caption() + "|" +
                 desk->ListView1->Items(i)->SubItems().mid(0, 5).join('|');
    return out;
  }
  TfrmYinXiangLend* desk = nullptr;
};

TEST_P(AvLendTest, AnyReaderGetsTheFixedLimitsAndAThousandDayLoan) {
  EXPECT_EQ(desk->FormStyle(), fsNormal);
  Reader("R1");
  // Name and first limit are joined without a bar, hence 张三1000.
  EXPECT_EQ(desk->ComboBox1->Text() + desk->Edit5->Text() + "|" + desk->Edit6->Text() + "|" +
                desk->Edit10->Text(),
            "张三1000|1000|0");
  Scan("V1");
  Scan("V2");
  // 1000 days after 2024-05-20 is 2027-02-14. V2's missing category, price and publisher stay
  // blank; a null price is not shown as ￥0.00.
  EXPECT_EQ(Pending(), (QStringList{"V1|英语听力|教育|￥15.00|外语社|2027-02-14",
                                    "V2|古典音乐||||2027-02-14"}));

  ExpectBox("借阅成功！");
  Key(desk, VK_F5);
  EXPECT_EQ(Rows("select [读者索引],[音像索引],[借阅日期],[应还日期],[操作员] from [音像借阅清单] "
                 "order by [序号]"),
            (QStringList{QString("R1|%1|2024-05-20|2027-02-14|张老师").arg(ItemId("V1")),
                         QString("R1|%1|2024-05-20|2027-02-14|张老师").arg(ItemId("V2"))}));
  // Per-copy mode changes the state and the lent count but leaves [剩余数量] alone: V1 still has 2, V2
  // still 1.
  EXPECT_EQ(Rows("select [编号],[在馆状态],[剩余数量],[借出次数] from [音像制品] where [编号] in "
                 "('V1','V2') order by [编号]"),
            (QStringList{"V1|借出|2|1", "V2|借出|1|1"}));
  // Two items went out in one commit, yet the reader's count rises by one: it counts commits, not
  // items.
  EXPECT_EQ(Rows("select [借阅次数] from [读者资料] where [读者编号]='R1'"), QStringList{"1"});
  EXPECT_EQ(desk->ListView1->Count(), 0);
  EXPECT_EQ(desk->Edit1->Text(), "");
}

TEST_P(AvLendTest, RefusalsOfReaderAndItems) {
  // An item scanned before any reader is refused with a request for the reader.
  ExpectBox("请先输入读者编号！");
  Scan("V1");
  const struct {
    const char* reader;
    const char* message;
  } readers[] = {{"", "请输入读者编号！"},     {"R9", "没有找到该读者编号！"},
                 {"R3", "该读者已经挂失！"},   {"R4", "该读者已经注销！"},
                 {"R5", "该读者已经过期！"}};
  for (const auto& r : readers) {
    ExpectBox(QString::fromUtf8(r.message));
    Reader(QString::fromUtf8(r.reader));
  }
  ExpectBox(UnknownTypeRefusal());
  Reader("R6");  // no desk lends on a type 读者类型 does not hold
  // With the type now present the same card passes, so no box is announced for the second look-up.
  Exec("insert into [读者类型] ([类型名称],[无限制]) values ('研究生','否')");
  Reader("R6");  // the card's last day still counts
  const struct {
    const char* item;
    const char* message;
  } items[] = {{"", "请输入编号！"}, {"V9", "没有找到该编号！"}, {"V3", "不在馆内！"},
               {"V4", "不在馆内！"}};
  for (const auto& i : items) {
    ExpectBox(QString::fromUtf8(i.message));
    Scan(QString::fromUtf8(i.item));
  }
  // One row is one copy: the same copy is not listed twice.
  Scan("V1");
  // A copy already on the list gets the same message as one that is out, though its row in the
  // table still says 在馆.
  ExpectBox("不在馆内！");
  Scan("V1");
  EXPECT_EQ(desk->ListView1->Count(), 1);

  // V1 is still listed at this point, so the request for items can come only after BitBtn3 has
  // emptied the list. One box is due over both clicks.
  ExpectBox("请输入音像资料物品信息！");
  test_support::Click(desk->BitBtn3);
  desk->Edit1->SetText("R6");
  test_support::Click(desk->BitBtn1);
}

TEST_P(AvLendTest, CountModeLooksOnlyAtCopiesLeftAndTakesThemAtCommit) {
  Exec("update [参数设置] set [一对一]=0");  // the stock mode the login read, for the consistency check
  shell::frmlogin->OneToOneMode = 0;
  Reader("R2");
  Scan("V4");  // 不可借 but a copy left
  ExpectBox("剩余数量不足！");
  Scan("V5");
  Scan("V1");
  Scan("V1");
  // V1 has 2 copies and 2 are listed, which leaves none for a third scan. The scans themselves
  // have not changed the table.
  ExpectBox("剩余数量不足！");
  Scan("V1");  // both copies already listed
  EXPECT_EQ(desk->ListView1->Count(), 3);

  // Another desk takes the last copy of V4 meanwhile: nothing is lent.
  Exec("update [音像制品] set [剩余数量]=0 where [编号]='V4'");
  // The message at commit starts with the item's number, since several items are on the list.
  ExpectBox("V4：剩余数量不足！");
  test_support::Click(desk->BitBtn1);
  EXPECT_TRUE(Rows("select * from [音像借阅清单]").isEmpty());
  // The commit is all or nothing: V1 could have been lent, but V4's refusal leaves its count at 2
  // and the list as it was.
  EXPECT_EQ(Rows("select [剩余数量] from [音像制品] where [编号]='V1'"), QStringList{"2"});
  EXPECT_EQ(desk->ListView1->Count(), 3);

  // V4 was scanned first and so is row 0; F6 removes it and leaves the two copies of V1.
  desk->ListView1->SetItemIndex(0);
  Key(desk, VK_F6);
  ExpectBox("借阅成功！");
  test_support::Click(desk->BitBtn1);
  // Two copies lent: 2 - 2 = 0 left and a lent count of 0 + 2. The state stays 在馆, as count mode
  // does not use it.
  EXPECT_EQ(Rows("select [剩余数量],[在馆状态],[借出次数] from [音像制品] where [编号]='V1'"),
            QStringList{"0|在馆|2"});
  EXPECT_EQ(Rows("select count(*) from [音像借阅清单] where [读者索引]='R2'"), QStringList{"2"});
}

TEST_P(AvLendTest, ACommitGoesOnlyToTheReaderWhoseLookUpPassed) {
  Reader("R1");
  Scan("V1");
  // SetText changes the box without a look-up, so the box says R2 while the accepted reader is
  // still R1.
  desk->Edit1->SetText("R2");
  ExpectBox("读者编号已经改变，请重新查询读者！");
  test_support::Click(desk->BitBtn1);
  EXPECT_TRUE(Rows("select * from [音像借阅清单]").isEmpty());
}

// Adds a shown return desk. Loans are put straight into the table by Lend, so they can start in
// the past and need no lend desk.
class AvReturnTest : public AvDeskTest {
 protected:
  void SetUp() override {
    AvDeskTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    desk = Application::Instance().CreateForm<TfrmYinXiangReturn>();
    desk->Show();
  }
  // Writes only the loan row. The item's state and remaining count stay as they were, so a test
  // that depends on them has to set them itself.
  void Lend(const QString& item, const QDate& lent, const QDate& due, const QString& reader = "R1") {
    Exec("insert into [音像借阅清单] ([读者索引],[音像索引],[借阅日期],[应还日期],[操作员]) "
         "values (?,?,?,?,'x')",
         {reader, ItemId(item), QDateTime(lent, QTime(0, 0)), QDateTime(due, QTime(0, 0))});
  }
  // Uses the button beside the number box instead of Enter.
  void Scan(const QString& number) {
    desk->Edit7->SetText(number);
    test_support::Click(desk->SpeedButton3);
  }
  // The caption and sub-items 4 to 9: lent, due, days, rent, overdue and fine. The first four
  // sub-items are skipped.
  QStringList Listed() {
    QStringList out;
    for (int i = 0; i < desk->ListView1->Count(); ++i)
      out << desk->ListView1->Items(i)->Caption() + "|" +
                 desk->ListView1->Items(i)->SubItems().mid(4, 6).join('|');
    return out;
  }
  TfrmYinXiangReturn* desk = nullptr;
  // The same day the lend tests find as [借阅日期]; the expected day counts hold only while the desk
  // takes this as the current date.
  const QDate today{2024, 5, 20};
};

TEST_P(AvReturnTest, ItemFindsItsBorrowerAndNothingIsCharged) {
  // In this mode the item number is enough: no reader is entered, and the desk finds the borrower
  // from the loan.
  shell::frmlogin->ReturnMode = 1;
  Lend("V3", today.addDays(-33), today.addDays(-3));
  Lend("V1", today, today.addDays(1000));
  ExpectBox("还没有借出！");
  Scan("V2");
  Scan("V1");
  // Scanning V1 fills in R1, the name and 2, the number of R1's loans, and brings the V3 loan onto
  // the list too.
  EXPECT_EQ(desk->Edit1->Text() + desk->Edit2->Text() + desk->Edit10->Text(), "R1张三2");
  // The overdue days are shown; rent and fine stay nothing.
  EXPECT_EQ(Listed(), (QStringList{"V3|2024-04-17|2024-05-17|30|￥0.00|3|￥0.00",
                                   "V1|2024-05-20|2027-02-14|1|￥0.00|未超期|￥0.00"}));
  // Rows come onto the list ticked. Unticking V1 leaves only V3 to be returned.
  desk->ListView1->Items(1)->SetChecked(false);
  ExpectBox("归还成功！");
  Key(desk, VK_F5);
  // [借出天数] takes the 30 days within the term; the 3 overdue days are not added.
  EXPECT_EQ(Rows("select [读者索引],[音像索引],[借阅日期],[归还日期],[借出天数],[操作员] from "
                 "[音像归还清单]"),
            QStringList{QString("R1|%1|2024-04-17|2024-05-20|30|张老师").arg(ItemId("V3"))});
  EXPECT_EQ(Rows("select [音像索引] from [音像借阅清单]"), QStringList{QString::number(ItemId("V1"))});
  EXPECT_EQ(Rows("select [在馆状态] from [音像制品] where [编号]='V3'"), QStringList{"在馆"});
  // The list is emptied after the commit, even though V1 was not returned and its loan remains.
  EXPECT_EQ(desk->ListView1->Count(), 0);
}

TEST_P(AvReturnTest, CardFirstCountModeReturnsExactlyTheTickedLoans) {
  shell::frmlogin->OneToOneMode = 0;
  // Both copies of V1 count as lent, so a returned one must show up as 1.
  Exec("update [音像制品] set [剩余数量]=0 where [编号]='V1'");
  // Two loans of one record and one of another.
  Lend("V1", today.addDays(-5), today.addDays(25));
  Lend("V1", today.addDays(-1), today.addDays(29));
  Lend("V2", today, today.addDays(30));
  desk->Edit1->SetText("R1");
  Scan("V1");
  Scan("V1");  // each loan is listed once
  EXPECT_EQ(desk->ListView1->Count(), 2);
  desk->ListView1->Items(1)->SetChecked(false);
  ExpectBox("归还成功！");
  test_support::Click(desk->SpeedButton6);
  // The ticked loan of 05-15 is gone and the unticked one of 05-19 remains. Both have the same
  // item, so a delete by reader and item would have removed the two of them.
  EXPECT_EQ(Rows("select [借阅日期] from [音像借阅清单] where [音像索引]=? order by [序号]",
                 {ItemId("V1")}),
            QStringList{"2024-05-19"});
  // 0 plus the one returned copy.
  EXPECT_EQ(Rows("select [剩余数量] from [音像制品] where [编号]='V1'"), QStringList{"1"});
}

TEST_P(AvReturnTest, CommitRefusals) {
  const struct {
    const char* reader;
    const char* message;
  } cases[] = {{"", "请先输入读者编号或资料编号！"}, {"R1", "该读者没有借阅音像资料物品！"}};
  for (const auto& c : cases) {
    desk->Edit1->SetText(QString::fromUtf8(c.reader));
    ExpectBox(QString::fromUtf8(c.message));
    test_support::Click(desk->SpeedButton6);
  }
  ExpectBox("该读者还未借阅音像资料物品！");
  test_support::Enter(desk->Edit1, desk->Edit1->Text());  // the same reader again

  // The loan is added after the reader was looked up, so the number is entered again to make the
  // desk see it. This time no box is due.
  Lend("V3", today.addDays(-3), today);
  test_support::Enter(desk->Edit1, desk->Edit1->Text());  // the same reader again
  Scan("V3");
  // After SpeedButton7 no row is ticked and the commit refuses. SpeedButton4 ticks V3 again, so
  // the last commit gets as far as the loan itself.
  test_support::Click(desk->SpeedButton7);
  ExpectBox("请选中要归还的！");
  test_support::Click(desk->SpeedButton6);
  test_support::Click(desk->SpeedButton4);
  // Returned at another desk meanwhile: nothing is written twice.
  Exec("delete from [音像借阅清单]");
  ExpectBox("V3：还没有借出！");
  test_support::Click(desk->SpeedButton6);
  EXPECT_TRUE(Rows("select * from [音像归还清单]").isEmpty());
  // Still 借出 although the loan row is gone: the refused return does not touch the item either.
  EXPECT_EQ(Rows("select [在馆状态] from [音像制品] where [编号]='V3'"), QStringList{"借出"});
}

TEST_P(AvDeskTest, MenuItemsOpenTheDesksWithTheirOwnControlsLaidOut) {
  // Must come before FindCommand, which looks the menu items up among the registered commands.
  circulation::av::RegisterCommands();
  // The commands are given *shell::frmmain, so the main form has to exist before they run.
  Application::Instance().CreateForm<shell::Tfrmmain>();
  for (const char* item : {"N180", "N181"}) {
    shell::Command command = shell::FindCommand(item);
    ASSERT_TRUE(command) << item;
    command(*shell::frmmain);
  }
  using circulation::av::frmYinXiangLend;
  using circulation::av::frmYinXiangReturn;
  // The commands leave the desks they open in these pointers. The test stops here if one is null,
  // since they are dereferenced from here on.
  ASSERT_TRUE(frmYinXiangLend && frmYinXiangReturn);
  for (TForm* desk : std::initializer_list<TForm*>{frmYinXiangLend, frmYinXiangReturn}) {
    EXPECT_TRUE(desk->isVisible());
    EXPECT_EQ(desk->FormStyle(), fsNormal);
    const QStringList faults = layout_check::Faults(desk);
    EXPECT_TRUE(faults.isEmpty()) << desk->objectName().toStdString() << ":\n"
                                  << faults.join('\n').toStdString();
    // A window left blank or painted in a few flat colours would not reach 16.
    EXPECT_GE(test_support::Colours(test_support::Picture(desk, desk->Name())), 16);
  }
  EXPECT_EQ((QStringList{frmYinXiangLend->Caption(), frmYinXiangReturn->Caption()}),
            (QStringList{"音像、资料、物品借阅", "音像、资料、物品归还"}));
  // The pickers keep their names; the book desks' extra fields and the money are not there.
  EXPECT_EQ(frmYinXiangLend->SpeedButton8->Name() + frmYinXiangLend->SpeedButton5->Name(),
            "SpeedButton8SpeedButton5");
  EXPECT_EQ(frmYinXiangLend->GroupBox2->Caption(), "音像资料物品信息");
  // The controls are looked up by name at run time, as a member that does not exist could not be
  // named in the test.
  EXPECT_EQ(frmYinXiangLend->findChild<QWidget*>("Edit8"), nullptr);
  EXPECT_EQ(frmYinXiangReturn->findChild<QWidget*>("Label15"), nullptr);
  EXPECT_EQ(frmYinXiangReturn->findChild<QWidget*>("BitBtn1"), nullptr);
  // Beside the item number the button looks the number up; beside the reader number it picks.
  ExpectBox("请先输入读者编号！");
  test_support::Click(frmYinXiangLend->SpeedButton5);
  // Cancelled at once: what matters is that the picker opens, not what it chooses.
  boxes.ExpectModal("TfrmSelReader", [](TForm&) { return mrCancel; });
  test_support::Click(frmYinXiangLend->SpeedButton8);
}

BOTH_ENGINES(AvLendTest);
BOTH_ENGINES(AvReturnTest);
BOTH_ENGINES(AvDeskTest);

// Both desks driven by keys and clicks: R1 borrows V1 by the button and V2 by F5, then brings
// V1 back by the button and V2 by F5; the focus goes back to the reader number after each.
TEST_P(AvDeskTest, ItemsGoOutAndComeBackByKeysAndClicks) {
  using test_support::Focused;
  using test_support::FocusName;
  auto* lend = Application::Instance().CreateForm<TfrmYinXiangLend>();
  // The focus checks and typed keys below need the desk to be the active window.
  test_support::Activate(lend);
  for (const char* item : {"V1", "V2"}) {
    EXPECT_EQ(Focused(), lend->Edit1) << FocusName();
    test_support::Scan("R1");
    EXPECT_EQ(Focused(), lend->Edit7) << FocusName();
    test_support::Scan(item);
    // Still 1 in the second round, so the first commit has emptied the list.
    EXPECT_EQ(lend->ListView1->Count(), 1);
    EXPECT_EQ(Focused(), lend->Edit7) << FocusName();
    ExpectBox("借阅成功！");
    // The first round commits with the button, the second with F5; both must bring the focus back
    // to Edit1.
    if (QString(item) == "V1") test_support::Click(lend->BitBtn1);
    else test_support::Key(Qt::Key_F5);
    EXPECT_EQ(Focused(), lend->Edit1) << FocusName();
  }
  EXPECT_EQ(Rows("select [读者索引],[编号] from [音像借阅清单],[音像制品] where "
                 "[音像制品].[ID]=[音像借阅清单].[音像索引] order by [编号]"),
            (QStringList{"R1|V1", "R1|V2"}));
  lend->Close();

  auto* back = Application::Instance().CreateForm<TfrmYinXiangReturn>();
  test_support::Activate(back);
  for (const char* item : {"V1", "V2"}) {
    EXPECT_EQ(Focused(), back->Edit1) << FocusName();
    test_support::Scan("R1");
    EXPECT_EQ(Focused(), back->Edit7) << FocusName();
    test_support::Scan(item);
    // In the first round R1 has two loans out but only one row appears: with the reader entered
    // first, a scan lists just that item.
    EXPECT_EQ(back->ListView1->Count(), 1);
    ExpectBox("归还成功！");
    if (QString(item) == "V1") test_support::Click(back->SpeedButton6);
    else test_support::Key(Qt::Key_F5);
    EXPECT_EQ(Focused(), back->Edit1) << FocusName();
  }
  EXPECT_EQ(Rows("select [编号] from [音像归还清单],[音像制品] where "
                 "[音像制品].[ID]=[音像归还清单].[音像索引] order by [编号]"),
            (QStringList{"V1", "V2"}));
  // Each return must also remove its loan, or the item would stay lent to R1.
  EXPECT_TRUE(Rows("select * from [音像借阅清单]").isEmpty());
}
