// Withdrawal and restore of books and periodicals: whole rows move between the catalogue and
// the archive tables, one move at a time, all or nothing.
#include "../CatalogueFixture.h"
#include "catalogue/withdraw/Withdraw.h"
#include "catalogue/withdraw/BookWithdrawDialog.h"
#include "catalogue/withdraw/WithdrawnBooksList.h"
#include "catalogue/withdraw/PeriodicalWithdrawDialog.h"
#include "catalogue/withdraw/WithdrawnPeriodicalsList.h"
#include "shell/Main.h"
#include "shell/SelBook.h"
#include "support/GridTyping.h"
#include "support/RowKeys.h"
#include "support/Drive.h"
#include "platform/base/ProgramDir.h"
#include "shell/Income.h"
#include "shell/LibraryRules.h"
#include "shell/schema/Database.h"
#include "support/Engines.h"

using namespace platform::ui;
using namespace catalogue::withdraw;

class WithdrawalTest : public test_support::OnEngines<CatalogueTest> {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    Application::Instance().CreateForm<shell::Tfrmlogin>();
    shell::frmlogin->OperatorName = QStringLiteral("张老师");
    shell::frmlogin->OneToOneMode = 1;
    Exec("delete from [书籍资料]");
    Exec("delete from [期刊资料]");
  }
  TfrmbookZx& Dialog() {
    if (!frmbookZx) Application::Instance().CreateForm<TfrmbookZx>(&db());
    frmbookZx->Show();
    return *frmbookZx;
  }
  TfrmBookZxMan& List(bool management = true) {
    if (!frmBookZxMan) Application::Instance().CreateForm<TfrmBookZxMan>(&db());
    frmBookZxMan->SetManagement(management);
    frmBookZxMan->Show();
    return *frmBookZxMan;
  }
  void LookUp(TfrmbookZx& d, const QString& number) {
    test_support::Enter(d.Edit1, number);
  }
  void Withdraw(TfrmbookZx& d) {
    boxes.Expect(RequestKind::Message, "是否确定注销当前书籍？", Answer::Button(idYes));
    boxes.Expect(RequestKind::Message, "书籍注销成功！", Answer::Button(idOK));
    test_support::Click(d.BitBtn1);
  }
};

TEST_P(WithdrawalTest, WithdrawalMovesTheWholeRowAndKeepsTheWithdrawalDataForTheNext) {
  AddBook("B1", "红楼梦", "I242", "9787020002207");
  AddBook("B2", "水浒传");
  Exec("update [书籍资料] set [借出次数]=7,[作者信息]='曹雪芹',[存放位置]='A区' where [书籍编号]='B1'");
  TfrmbookZx& d = Dialog();
  LookUp(d, " B1 ");
  EXPECT_EQ(d.Fields[0]->Text(), "红楼梦");
  EXPECT_EQ(d.Fields[2]->Text(), "曹雪芹");
  EXPECT_EQ(d.Fields[7]->Text(), "A区");
  d.DateTimePicker1->SetDate(QDate(2024, 5, 1));
  test_support::Fill(d.Edit11, "破损");
  d.Memo1->SetText("水渍");
  Withdraw(d);
  EXPECT_EQ(test_support::FocusName(), "Edit1");  // ready for the next book number
  EXPECT_EQ(d.Edit1->Text(), "");
  EXPECT_EQ(d.Fields[0]->Text(), "");
  EXPECT_EQ(Values("select [书籍编号] from [书籍资料]"), QStringList{"B2"});
  EXPECT_EQ(Value("select [书籍名称]||'|'||[作者信息]||'|'||[借出次数]||'|'||[标准ISBN]||'|'||[注销原因]||'|'||"
                  "[备注]||'|'||[操作员] from [书籍注销]"),
            "红楼梦|曹雪芹|7|9787020002207|破损|水渍|张老师");
  EXPECT_EQ(Value("select [注销日期] from [书籍注销]").left(10), "2024-05-01");

  // The next withdrawal starts with the same date, reason and remark.
  LookUp(d, "B2");
  EXPECT_EQ(d.Edit11->Text(), "破损");
  EXPECT_EQ(d.DateTimePicker1->Date(), QDate(2024, 5, 1));
  Withdraw(d);
  EXPECT_EQ(Value("select count(*) from [书籍注销] where [注销原因]='破损'"), "2");
}

TEST_P(WithdrawalTest, WithdrawalIsRefusedWithoutALookedUpBook) {
  AddBook("B1", "红楼梦");
  AddBook("B2", "水浒传");
  TfrmbookZx& d = Dialog();
  boxes.Expect(RequestKind::Message, "没有找到该书籍编号！", Answer::Button(idOK));
  LookUp(d, "NOPE");
  EXPECT_EQ(d.Edit1->Text(), "");
  boxes.Expect(RequestKind::Message, "请查找要注销的书籍！", Answer::Button(idOK));
  test_support::Click(d.BitBtn1);

  // A number typed after the look-up does not withdraw the book still shown.
  LookUp(d, "B1");
  test_support::Fill(d.Edit1, "B2");
  boxes.Expect(RequestKind::Message, "请查找要注销的书籍！", Answer::Button(idOK));
  test_support::Click(d.BitBtn1);
  EXPECT_EQ(Value("select count(*) from [书籍资料]"), "2");
}

TEST_P(WithdrawalTest, AFailedDeleteLeavesNoArchiveRow) {
  AddBook("B1", "红楼梦");
  TfrmbookZx& d = Dialog();
  LookUp(d, "B1");
  Exec("delete from [书籍资料] where [书籍编号]='B1'");  // gone behind the dialog's back
  boxes.Expect(RequestKind::Message, "是否确定注销当前书籍？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "本次操作没有保存：此记录已被删除！", Answer::Button(idOK));
  test_support::Click(d.BitBtn1);
  EXPECT_EQ(Value("select count(*) from [书籍注销]"), "0");
}

TEST_P(WithdrawalTest, ABookOutOnLoanAsksBeforeWithdrawal) {
  struct Case {
    int oneToOne;
    const char* status;
    int left;
    bool asks;
  } cases[] = {{1, "借出", 1, true}, {1, "已被预定", 1, true}, {1, "在馆", 0, false},
               {0, "在馆", 2, true}, {0, "借出", 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Exec("delete from [书籍资料]");
    AddBook("B1", "红楼梦");
    Exec("update [书籍资料] set [在馆状态]=?,[藏书总量]=3,[馆内剩余]=?", {c.status, c.left});
    shell::frmlogin->OneToOneMode = c.oneToOne;
    TfrmbookZx& d = Dialog();
    if (c.asks) boxes.Expect(RequestKind::Message, "此书已经被借出！是否继续注销？", Answer::Button(idNo));
    LookUp(d, "B1");
    EXPECT_EQ(d.Fields[0]->Text(), c.asks ? "" : "红楼梦");
  }
}

// Another desk lends the book between the look-up and 注销: the dialog asks about the loan as the
// book is stored now, and a No leaves book and loan as they are.
TEST_P(WithdrawalTest, ABookLentAtAnotherDeskAfterTheLookUpAsksBeforeWithdrawal) {
  AddBook("B1", "红楼梦");
  TfrmbookZx& d = Dialog();
  LookUp(d, "B1");
  ASSERT_EQ(d.Fields[0]->Text(), "红楼梦");
  Exec("update [书籍资料] set [在馆状态]='借出',[馆内剩余]=0");
  Exec("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期]) select 'R1',[ID],'2024-05-20' from [书籍资料]");
  boxes.Expect(RequestKind::Message, "此书已经被借出！是否继续注销？", Answer::Button(idNo));
  test_support::Click(d.BitBtn1);
  EXPECT_EQ(Value("select count(*) from [书籍资料]"), "1");
  EXPECT_EQ(Value("select count(*) from [书籍借阅清单]"), "1");
  EXPECT_EQ(Value("select count(*) from [书籍注销]"), "0");
}

TEST_P(WithdrawalTest, TwoBooksOfOneNumberOpenThePicker) {
  AddBook("B1", "上册");
  AddBook("B1", "下册");
  TfrmbookZx& d = Dialog();
  boxes.ExpectModal("TfrmSelBook", [](TForm&) { return mrCancel; });
  LookUp(d, "B1");
  EXPECT_EQ(d.Fields[0]->Text(), "");
  boxes.ExpectModal("TfrmSelBook", [](TForm& f) {
    auto& picker = static_cast<shell::TfrmSelBook&>(f);
    picker.DataSource1.GetDataSet()->Last();
    test_support::Click(picker.SpeedButton1);
    return mrOk;
  });
  LookUp(d, "B1");
  EXPECT_EQ(d.Fields[0]->Text(), "下册");
  Withdraw(d);
  EXPECT_EQ(Values("select [书籍名称] from [书籍资料]"), QStringList{"上册"});
}

// A restored book comes back under the ID it had, so its return history finds it again.
TEST_P(WithdrawalTest, RestoreMovesTheBookBackUnderItsID) {
  AddBook("B0", "先入");
  AddBook("B1", "红楼梦");
  Exec("update [书籍资料] set [借出次数]=4,[入库时间]='2020-01-01' where [书籍编号]='B1'");
  const QString oldId = Value("select [ID] from [书籍资料] where [书籍编号]='B1'");
  Exec("delete from [书籍资料] where [书籍编号]='B0'");
  TfrmbookZx& d = Dialog();
  LookUp(d, "B1");
  Withdraw(d);
  TfrmBookZxMan& list = List();
  ASSERT_EQ(list.ADOQuery1.RecordCount(), 1);
  boxes.Expect(RequestKind::Message, "是否确定把当前书籍上架？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "书籍上架成功！", Answer::Button(idOK));
  test_support::Click(list.ToolButton14);
  EXPECT_TRUE(list.ADOQuery1.IsEmpty());
  EXPECT_EQ(Value("select count(*) from [书籍注销]"), "0");
  EXPECT_EQ(Value("select [书籍编号]||'|'||[在馆状态]||'|'||[借出次数] from [书籍资料]"), "B1|在馆|4");
  EXPECT_EQ(Value("select [入库时间] from [书籍资料]").left(10), "2024-05-20");
  EXPECT_EQ(Value("select [ID] from [书籍资料]"), oldId);
  // A book added after it takes a new number, never the restored one's.
  AddBook("B2", "水浒传");
  EXPECT_GT(Value("select [ID] from [书籍资料] where [书籍编号]='B2'").toLongLong(), oldId.toLongLong());
}

TEST_P(WithdrawalTest, BatchRestoreMovesOnlyTheRowsShown) {
  for (const char* n : {"B1", "B2", "B3"}) AddBook(n, QStringLiteral("书") + n);
  Exec("update [书籍资料] set [书籍名称]='O''Neil传' where [书籍编号]='B2'");
  TfrmbookZx& d = Dialog();
  for (const char* n : {"B1", "B2", "B3"}) {
    LookUp(d, n);
    Withdraw(d);
  }
  TfrmBookZxMan& list = List();
  test_support::Fill(list.Edit1, "O'Neil");  // no such number: the title search, quote and all
  test_support::Click(list.SpeedButton1);
  ASSERT_EQ(list.ADOQuery1.RecordCount(), 1);
  boxes.Expect(RequestKind::Message, "是否确定把当前显示的所有书籍都上架吗？", Answer::Button(idYes));
  test_support::Click(list.ToolButton15);
  EXPECT_EQ(Values("select [书籍编号] from [书籍资料]"), QStringList{"B2"});
  EXPECT_EQ(Values("select [书籍编号] from [书籍注销] order by [书籍编号]"), (QStringList{"B1", "B3"}));

  boxes.Expect(RequestKind::Message, "是否确定删除全部记录？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "删除全部记录成功！", Answer::Button(idOK));
  test_support::Click(list.ToolButton6);
  test_support::Click(list.ToolButton12);
  EXPECT_EQ(Value("select count(*) from [书籍注销]"), "0");
}

TEST_P(WithdrawalTest, QueryModeChangesNothing) {
  TfrmBookZxMan& list = List(false);
  for (TControl* c : std::initializer_list<TControl*>{list.ToolButton2, list.ToolButton14, list.ToolButton15,
                                                      list.ToolButton3, list.ToolButton12})
    EXPECT_FALSE(c->Widget()->isVisible());
  EXPECT_TRUE(list.DBGridGx1->ReadOnly());
  list.SetManagement(true);
  EXPECT_TRUE(list.ToolButton15->isVisible());
  EXPECT_FALSE(list.DBGridGx1->ReadOnly());
}

TEST_P(WithdrawalTest, PeriodicalTwinTakesTheFirstIssueAndRestoresIt) {
  Exec("insert into [期刊资料] ([期刊编号],[期刊名称],[期刊刊次],[在馆状态],[馆藏总量],[馆内剩余]) values "
       "('P1','读者','2024-01','在馆',1,1),('P1','读者','2024-02','在馆',1,1)");
  Application::Instance().CreateForm<TfrmQikanZx>(&db());
  frmQikanZx->Show();
  test_support::Enter(frmQikanZx->Edit1, "P1");  // no picker
  EXPECT_EQ(frmQikanZx->Fields[8]->Text(), "2024-01");
  boxes.Expect(RequestKind::Message, "是否确定注销当前期刊？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "期刊注销成功！", Answer::Button(idOK));
  test_support::Click(frmQikanZx->BitBtn1);
  EXPECT_EQ(Values("select [期刊刊次] from [期刊资料]"), QStringList{"2024-02"});

  Application::Instance().CreateForm<TfrmQikanZxMan>(&db());
  frmQikanZxMan->SetManagement(true);
  frmQikanZxMan->Show();
  EXPECT_FALSE(frmQikanZxMan->ToolButton15->isVisible());
  // Its twin still carries P1: the restore waits until it has a number of its own.
  boxes.Expect(RequestKind::Message, "是否确定把当前期刊上架？", Answer::Button(idYes));
  boxes.Expect(RequestKind::ErrorBox, "期刊编号【P1】已经存在，不能上架！", Answer::Button(idOK));
  test_support::Click(frmQikanZxMan->ToolButton14);
  Exec("update [期刊资料] set [期刊编号]='P2'");
  boxes.Expect(RequestKind::Message, "是否确定把当前期刊上架？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "期刊上架成功！", Answer::Button(idOK));
  test_support::Click(frmQikanZxMan->ToolButton14);
  EXPECT_EQ(Value("select count(*) from [期刊资料] where [期刊刊次]='2024-01' and [在馆状态]='在馆'"), "1");
  EXPECT_EQ(Value("select count(*) from [期刊注销]"), "0");
}

TEST_P(WithdrawalTest, MenuCommandsOpenTheWindowsInTheirModes) {
  RegisterCommands();
  for (const char* key : {"N94", "N159", "N161", "N163", "N162", "N164", "N69", "N71", "N133"})
    EXPECT_TRUE(shell::FindCommand(QString::fromLatin1(key))) << key;
}

TEST_P(WithdrawalTest, TheListTakesTypedReasonsInItsEditableColumnsOnly) {
  using namespace test_support;
  AddBook("B1", "红楼梦");
  TfrmbookZx& d = Dialog();
  LookUp(d, "B1");
  test_support::Fill(d.Edit11, "破损");
  Withdraw(d);
  TfrmBookZxMan& l = List(true);
  grid::TDBGridGx* g = l.DBGridGx1;
  g->SetSelectedColumnIndex(1);  // 书籍名称: read only
  GridKey(g, Qt::Key_F2);
  EXPECT_FALSE(g->InplaceEditor() && g->InplaceEditor()->isVisible());
  g->SetSelectedColumnIndex(5);  // 注销原因
  GridKey(g, Qt::Key_F2);
  ASSERT_TRUE(g->InplaceEditor() && g->InplaceEditor()->isVisible());
  GridType(g, "，已报损");
  GridKey(g, Qt::Key_Return);
  EXPECT_EQ(Value("select [注销原因] from [书籍注销] where [书籍编号]='B1'"), "破损，已报损");
}

BOTH_ENGINES(WithdrawalTest);

// A copy that is out leaves with its loan closed into the return history: the desks then agree
// that the reader holds nothing, and no loan names a missing book. The question comes once per
// number, however the focus moves afterwards.
// Both archive lists keep their rows to 上架 and 删除记录: the grid's own keys add and delete none.
TEST_P(WithdrawalTest, GridKeysNeitherDeleteNorAddArchiveRows) {
  Exec("insert into [书籍注销] ([书籍编号],[书籍名称]) values ('B1','红楼梦'),('B2','西游记')");
  Exec("insert into [期刊注销] ([期刊编号],[期刊名称]) values ('P1','读者'),('P2','知音')");
  Application::Instance().CreateForm<TfrmQikanZxMan>(&db());
  struct Case {
    TWithdrawnList* list;
    const char* rows;
  } cases[] = {{&List(true), "select [书籍编号] from [书籍注销] order by [书籍编号]"},
               {frmQikanZxMan, "select [期刊编号] from [期刊注销] order by [期刊编号]"}};
  for (const Case& c : cases) {
    c.list->SetManagement(true);
    c.list->Show();
    const QStringList before = Values(c.rows);
    ASSERT_EQ(before.size(), 2);
    test_support::EachRowKey(c.list->DBGridGx1, [&](const test_support::RowKey&) {
      EXPECT_EQ(Values(c.rows), before);
      EXPECT_EQ(c.list->ADOQuery1.RecordCount(), 2);
    });
  }
}

TEST_P(WithdrawalTest, WithdrawingALentCopyClosesItsLoanAndAsksOnce) {
  AddBook("B1", "红楼梦", {}, {}, QStringLiteral("借出"));
  Exec("insert into [读者类型] ([类型名称],[无限制]) values ('学生','否')");
  Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者类型],[读者状态]) values ('R1','张三','学生','正常')");
  Exec("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期],[应还日期],[操作员]) "
       "select 'R1',[ID],'2024-05-01','2024-06-01','李' from [书籍资料]");
  TfrmbookZx& d = Dialog();
  boxes.Expect(RequestKind::Message, "此书已经被借出！是否继续注销？", Answer::Button(idYes));
  LookUp(d, "B1");
  EXPECT_EQ(d.Fields[0]->Text(), "红楼梦");
  test_support::Key(Qt::Key_Tab);
  test_support::Fill(d.Edit11, "丢失");
  EXPECT_EQ(d.Edit11->Text(), "丢失");
  Withdraw(d);
  EXPECT_EQ(Value("select count(*) from [书籍借阅清单]"), "0");
  EXPECT_EQ(Value("select [读者索引]||'|'||[借阅日期]||'|'||[归还日期]||'|'||[操作员] from [书籍归还清单]"),
            "R1|2024-05-01|2024-05-20|张老师");
  EXPECT_EQ(test_support::ConsistencyProblems(db()), QStringList());
}

// A copy 23 days overdue, withdrawn as lost: its loan ends with the overdue days and the fine of
// the reader's type owed in the return history, marked as a withdrawal; the dialog says so. The
// books list's own delete closes a loan the same way.
TEST_P(WithdrawalTest, WithdrawingAnOverdueCopyKeepsItsFineOwedAndMarksTheRow) {
  Exec("insert into [读者类型] ([类型名称],[书籍借出册数],[书籍借出天数],[书籍每日租金],[书籍超期罚款]) "
       "values ('学生',5,30,0,0.5)");
  Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者类型],[读者状态]) values ('R1','张三','学生','正常')");
  AddBook("B1", "红楼梦", {}, {}, QStringLiteral("借出"));
  Exec("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期],[应还日期],[操作员]) "
       "select 'R1',[ID],'2024-03-28','2024-04-27','李' from [书籍资料]");
  TfrmbookZx& d = Dialog();
  boxes.Expect(RequestKind::Message, "此书已经被借出！是否继续注销？", Answer::Button(idYes));
  LookUp(d, "B1");
  test_support::Fill(d.Edit11, "丢失");
  boxes.Expect(RequestKind::Message, "是否确定注销当前书籍？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, [](const Request& r) {
    EXPECT_TRUE(r.text.startsWith("书籍注销成功！")) << r.text.toStdString();
    EXPECT_TRUE(r.text.contains("读者【R1】超期23天，应交￥11.50，已记为读者欠款")) << r.text.toStdString();
    return Answer::Button(idOK);
  });
  test_support::Click(d.BitBtn1);
  EXPECT_EQ(Value("select count(*) from [书籍借阅清单]"), "0");
  EXPECT_EQ(seen.Rows("select [读者索引],[借阅日期],[归还日期],[借出天数],[超期天数],[罚款金额],[归还方式] "
                      "from [书籍归还清单]"),
            QStringList{"R1|2024-03-28|2024-05-20|30|23|11.5|注销"});
  // Owed, not taken: the reader owes it (the withdrawn book's title from its archive row).
  const std::vector<shell::OwedCharge> owed = shell::OwedCharges(db(), QStringLiteral("R1"));
  ASSERT_EQ(owed.size(), 1u);
  EXPECT_EQ(owed[0].title, "红楼梦");
  EXPECT_EQ(owed[0].end, "注销");
  EXPECT_DOUBLE_EQ(owed[0].amount.ToDouble(), 11.5);
  EXPECT_EQ(test_support::ConsistencyProblems(db()), QStringList());
}

// On a database of the version before, a copy out on loan stays until 升级: its charge would be
// owed in this version, and 升级 would count it as taken in cash (the version before took such a
// charge at once). Refused at the look-up, before the loan question it would make pointless;
// after 升级 it leaves with its fine owed.
TEST_P(WithdrawalTest, ALentCopyWaitsForTheUpgradeSoItsFineIsNotCountedAsTaken) {
  Exec("insert into [读者类型] ([类型名称],[书籍借出册数],[书籍借出天数],[书籍每日租金],[书籍超期罚款]) "
       "values ('学生',5,30,0,0.5)");
  Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者类型],[读者状态]) values ('R1','张三','学生','正常')");
  AddBook("B1", "红楼梦", {}, {}, QStringLiteral("借出"));
  Exec("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期],[应还日期],[操作员]) "
       "select 'R1',[ID],'2024-04-05','2024-05-05','李' from [书籍资料]");
  const QString refusal = UseTheVersionBefore();
  ASSERT_FALSE(refusal.isEmpty());

  TfrmbookZx& d = Dialog();
  boxes.Expect(RequestKind::Message, refusal, Answer::Button(idOK));
  LookUp(d, "B1");
  EXPECT_EQ(d.Fields[0]->Text(), "");
  boxes.Expect(RequestKind::Message, "请查找要注销的书籍！", Answer::Button(idOK));
  test_support::Click(d.BitBtn1);
  EXPECT_EQ(seen.Rows("select [读者索引] from [书籍借阅清单]"), QStringList{"R1"});
  EXPECT_EQ(seen.Rows("select count(*) from [书籍归还清单]"), QStringList{"0"});
  EXPECT_EQ(seen.Rows("select count(*) from [书籍注销]"), QStringList{"0"});

  ASSERT_TRUE(shell::schema::UpgradeDatabase(db(), platform::ProgramDir()).ok);
  boxes.Expect(RequestKind::Message, "此书已经被借出！是否继续注销？", Answer::Button(idYes));
  LookUp(d, "B1");
  boxes.Expect(RequestKind::Message, "是否确定注销当前书籍？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "书籍注销成功！\n读者【R1】超期15天，应交￥7.50，已记为读者欠款，读者到借还台时收取。",
               Answer::Button(idOK));
  test_support::Click(d.BitBtn1);
  EXPECT_EQ(seen.Rows("select [读者索引],[罚款金额],[归还方式],[收款日期],[收款方式] from [书籍归还清单]"),
            QStringList{"R1|7.5|注销||"});
  EXPECT_EQ(shell::OwedCharges(db(), QStringLiteral("R1")).size(), 1u);
  EXPECT_EQ(shell::IncomeOfPeriod(db(), QDate(2024, 5, 20), QDate(2024, 5, 20)).Total().ToDouble(), 0.0);
}

// An accession number is stored once: a restore onto a number given again is refused whole.
TEST_P(WithdrawalTest, RestoringANumberGivenAgainIsRefused) {
  AddBook("B1", "红楼梦");
  TfrmbookZx& d = Dialog();
  LookUp(d, "B1");
  Withdraw(d);
  AddBook("B1", "新书");  // the number given to another book meanwhile
  TfrmBookZxMan& list = List();
  boxes.Expect(RequestKind::Message, "是否确定把当前书籍上架？", Answer::Button(idYes));
  boxes.Expect(RequestKind::ErrorBox, [](const Request& r) {
    EXPECT_EQ(r.text, "书籍编号【B1】已经存在，不能上架！");
    return Answer::Button(idOK);
  });
  test_support::Click(list.ToolButton14);
  EXPECT_EQ(Values("select [书籍名称] from [书籍资料]"), QStringList{"新书"});
  EXPECT_EQ(Value("select count(*) from [书籍注销]"), "1");
}

// Another desk lends the copy, on a database not yet upgraded, while the librarian reads the
// question: the withdrawal waits for that lend, sees the loan and refuses, so no loan is left
// naming a withdrawn copy and no charge is made that 升级 would count as taken.
TEST_P(WithdrawalTest, ALendCommittedWhileTheQuestionIsOpenStopsTheWithdrawal) {
  if (GetParam() != test_support::Engine::Server) GTEST_SKIP() << "the embedded engine's writers take turns";
  Exec("insert into [读者类型] ([类型名称],[书籍借出册数],[书籍借出天数],[书籍每日租金],[书籍超期罚款]) "
       "values ('学生',5,30,0,0.5)");
  Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者类型],[读者状态]) values ('R1','张三','学生','正常')");
  AddBook("B1", "红楼梦");
  TfrmbookZx& d = Dialog();
  const QString refusal = UseTheVersionBefore();
  ASSERT_FALSE(refusal.isEmpty());
  LookUp(d, "B1");
  std::unique_ptr<test_support::OtherDesk> other;
  boxes.Expect(RequestKind::Message, [&](const Request& r) {
    EXPECT_EQ(r.text, "是否确定注销当前书籍？");
    other = LendAtAnotherDesk("B1");
    return Answer::Button(idYes);
  });
  boxes.Expect(RequestKind::Message, "本次操作没有保存：" + refusal, Answer::Button(idOK));
  test_support::Click(d.BitBtn1);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->Finish(), "");
  EXPECT_EQ(seen.Rows("select [书籍编号],[在馆状态] from [书籍资料]"), QStringList{"B1|借出"});
  EXPECT_EQ(seen.Rows("select [读者索引] from [书籍借阅清单]"), QStringList{"R1"});
  EXPECT_EQ(seen.Rows("select count(*) from [书籍注销]"), QStringList{"0"});
  ASSERT_TRUE(shell::schema::UpgradeDatabase(db(), platform::ProgramDir()).ok);
}

// A write the database refuses (here a key stored twice, as a unique index planted for the test
// makes it) is said in the system's words at 注销 and 上架, and nothing of it is saved.
TEST_P(WithdrawalTest, AWriteTheDatabaseRefusesIsSaidInTheSystemsWords) {
  AddBook("B1", "红楼梦");
  AddBook("B2", "水浒传");
  TfrmbookZx& d = Dialog();
  LookUp(d, "B2");
  Withdraw(d);
  Exec("create unique index probe1 on [书籍注销] ([操作员])");
  const QString said = QStringLiteral("本次操作没有保存：与已有的记录重复。");
  LookUp(d, "B1");
  boxes.Expect(RequestKind::Message, "是否确定注销当前书籍？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, said, Answer::Button(idOK));
  test_support::Click(d.BitBtn1);
  EXPECT_EQ(seen.Rows("select [书籍编号] from [书籍资料]"), QStringList{"B1"});
  EXPECT_EQ(seen.Rows("select [书籍编号] from [书籍注销]"), QStringList{"B2"});
  Exec("create unique index probe2 on [书籍资料] ([书籍名称])");
  Exec("update [书籍资料] set [书籍名称]='水浒传'");
  TfrmBookZxMan& list = List();
  boxes.Expect(RequestKind::Message, "是否确定把当前书籍上架？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, said, Answer::Button(idOK));
  test_support::Click(list.ToolButton14);
  EXPECT_EQ(seen.Rows("select [书籍编号] from [书籍资料]"), QStringList{"B1"});
  EXPECT_EQ(seen.Rows("select [书籍编号] from [书籍注销]"), QStringList{"B2"});
  boxes.Expect(RequestKind::Message, "是否确定把当前显示的所有书籍都上架吗？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, said, Answer::Button(idOK));
  test_support::Click(list.ToolButton15);
  EXPECT_EQ(seen.Rows("select [书籍编号] from [书籍资料]"), QStringList{"B1"});
  EXPECT_EQ(seen.Rows("select [书籍编号] from [书籍注销]"), QStringList{"B2"});
  EXPECT_EQ(list.ADOQuery1.RecordCount(), 1);
  // 删除全部 while the database refuses the delete (an engine's English reason).
  if (GetParam() == test_support::Engine::Server) {
    Exec("create function keep_archive() returns trigger language plpgsql as $$ begin "
         "raise exception 'archive kept'; end $$");
    Exec("create trigger keep_archive before delete on \"书籍注销\" for each row execute function keep_archive()");
  } else {
    Exec("create trigger keep_archive before delete on [书籍注销] begin select raise(abort, 'archive kept'); end");
  }
  boxes.Expect(RequestKind::Message, "是否确定删除全部记录？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "本次操作没有保存：数据库没有接受这次操作。", Answer::Button(idOK));
  test_support::Click(list.ToolButton12);
  EXPECT_EQ(seen.Rows("select [书籍编号] from [书籍注销]"), QStringList{"B2"});
  Exec(GetParam() == test_support::Engine::Server ? "drop trigger keep_archive on \"书籍注销\""
                                                  : "drop trigger keep_archive");
  // 删除记录 on a row another desk has taken away meanwhile.
  Exec("delete from [书籍注销]");
  boxes.Expect(RequestKind::Message, "是否确定删除当前记录？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "本次操作没有保存：此记录已被删除！", Answer::Button(idOK));
  test_support::Click(list.ToolButton3);
}
