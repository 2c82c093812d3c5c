// The loan and return finds and the overdue lists: joined views, searches, the overdue cut at
// today, the builder condition kept inside the join, loss processing and SMS reminders.
#include "FindsFixture.h"
#include "circulation/readers/LossFineDialog.h"
#include "platform/devices/SimulatedIcCardReader.h"
#include "queries/QueryBuilder.h"
#include "queries/finds/Finds.h"
#include "queries/finds/LoanFinds.h"
#include "queries/finds/OverdueList.h"
#include "queries/finds/PeriodicalOverdueList.h"
#include "shell/Income.h"

#include <QTest>
#include "support/Engines.h"
#include "support/Drive.h"

using namespace platform::ui;
using namespace queries::finds;

class LoanFindsTest : public test_support::OnEngines<FindsTest> {
 protected:
  void SetUp() override {
    FindsTest::SetUp();
    Lend("B1", "R1", "2024-04-01", "2024-05-19");   // overdue since yesterday
    Lend("B12", "R1", "2024-04-20", "2024-05-20");  // due today
    Lend("C1", "R2", "2024-05-20", "2024-06-19");
  }
};

TEST_P(LoanFindsTest, OverdueListsLoansDueBeforeTodayOnly) {
  TfrmbooklendFind* find = BookLendFind();
  find->Show();
  test_support::Click(find->SpeedButton3);
  EXPECT_EQ(Values(find->ADOQuery1, "书籍编号"), QStringList{"B1"});
  TfrmShowCq* list = BookOverdueList();
  list->Show();
  EXPECT_EQ(Values(list->ADOQuery1, "书籍编号"), QStringList{"B1"});
  // The next day the loan due today is overdue too.
  test_support::Click(list->SpeedButton25);
  platform::clock::SetToday(QDate(2024, 5, 21));
  list->Show();
  EXPECT_EQ(Values(list->ADOQuery1, "书籍编号"), (QStringList{"B1", "B12"}));
  EXPECT_EQ(list->DBGridGx1->Columns()->ColumnAt(1)->Footer()->Value(), "合计");
}

TEST_P(LoanFindsTest, SearchesBindTheTypedNumberAndRefuseAnEmptyBox) {
  TfrmbooklendFind* find = BookLendFind();
  find->Show();
  test_support::Enter(find->Edit1, "B1");
  EXPECT_EQ(Values(find->ADOQuery1, "读者编号"), QStringList{"R1"});
  EXPECT_EQ(test_support::FocusName(), "Edit1");
  test_support::Fill(find->Edit2, "R1");
  test_support::Click(find->SpeedButton2);
  EXPECT_EQ(Values(find->ADOQuery1, "书籍编号"), (QStringList{"B1", "B12"}));
  // A quote is part of the number, not of the statement.
  test_support::Enter(find->Edit1, "B1' or '1'='1");
  EXPECT_TRUE(find->ADOQuery1.Active());
  EXPECT_TRUE(find->ADOQuery1.IsEmpty());
  // An empty box: the message, and the focus back in the box to type the number.
  test_support::Enter(find->Edit2, "R2");
  boxes.Expect(RequestKind::Message, "请输入书籍编号！", Answer::Button(idOK));
  test_support::Fill(find->Edit1, "  ");
  test_support::Click(find->SpeedButton1);
  EXPECT_EQ(test_support::FocusName(), "Edit1");
  EXPECT_EQ(Values(find->ADOQuery1, "书籍编号"), QStringList{"C1"});
  test_support::Click(find->SpeedButton20);
  EXPECT_EQ(Values(find->ADOQuery1, "读者编号"), (QStringList{"R1", "R1", "R2"}));
}

TEST_P(LoanFindsTest, BuilderConditionWithOrStaysInsideTheJoin) {
  TfrmbooklendFind* find = BookLendFind();
  find->Show();
  boxes.ExpectModal("TfrmFindTy", [](TForm& form) {
    auto& builder = static_cast<queries::TfrmFindTy&>(form);
    EXPECT_EQ(builder.TableList, "书籍资料,读者资料,书籍借阅清单");
    builder.WhereText = QStringLiteral("[书籍编号]='B1' or [读者姓名]='李四'");
    builder.Confirmed = true;
    return int(mrOk);
  });
  test_support::Click(find->SpeedButton19);
  // Without the brackets every book would pair with 李四.
  EXPECT_EQ(Values(find->ADOQuery1, "书籍编号"), (QStringList{"B1", "C1"}));
  EXPECT_EQ(Values(find->ADOQuery1, "读者编号"), (QStringList{"R1", "R2"}));
}

TEST_P(LoanFindsTest, CardReadSearchesTheReaderOrReportsTheFailure) {
  TfrmbooklendFind* find = BookLendFind();
  find->Show();
  test_support::Fill(find->Edit2, "R2");
  boxes.Expect(RequestKind::Message, "初始化失败！", Answer::Button(idOK));
  test_support::Click(find->BitBtn6);
  EXPECT_EQ(find->Edit2->Text(), "R2");
  platform::devices::SimulatedIcCardReader::PresentCard("R1");
  platform::devices::IcCard().Open(1);
  test_support::Click(find->BitBtn6);
  EXPECT_EQ(find->Edit2->Text(), "R1");
  EXPECT_EQ(Values(find->ADOQuery1, "书籍编号"), (QStringList{"B1", "B12"}));
}

// On a database not yet upgraded 丢失处理 says so before its question, as F12 does.
TEST_P(LoanFindsTest, LossRefusesBeforeItsQuestionUntilTheUpgrade) {
  Lend("B1", "R1", "2024-04-02", "2024-05-10");
  Exec("drop table [收入更正]");
  const QStringList loans = Column("select [序号] from [书籍借阅清单] order by [序号]");
  TfrmbooklendFind* find = BookLendFind();
  find->Show();
  test_support::Enter(find->Edit2, "R1");
  ASSERT_TRUE(find->ADOQuery1.Locate("书籍编号", "B1"));
  boxes.Expect(RequestKind::Message, shell::MoneyUpgradeRefusal(shell::dm->ADOConnection1), Answer::Button(idOK));
  test_support::Click(find->SpeedButton4);
  EXPECT_EQ(Column("select [序号] from [书籍借阅清单] order by [序号]"), loans);
}

TEST_P(LoanFindsTest, LossEndsTheLoanShownAndMarksTheCopyNotLendable) {
  shell::frmlogin->OneToOneMode = 1;
  Exec("delete from [读者类型] where [类型名称]='学生'");
  Exec("insert into [读者类型] ([类型名称],[书籍超期罚款]) values ('学生',0.1)");
  Lend("B1", "R1", "2024-04-02", "2024-05-10");  // the same book twice to one reader
  Lend("B1", "R2", "2024-04-02", "2024-05-10");
  TfrmbooklendFind* find = BookLendFind();
  find->Show();
  test_support::Enter(find->Edit2, "R1");
  ASSERT_TRUE(find->ADOQuery1.Locate("书籍编号", "B1"));
  // Answered No: nothing changes.
  boxes.Expect(RequestKind::Message, "是否确定处理当前图书【红楼梦】进行丢失罚款？", Answer::Button(idNo));
  test_support::Click(find->SpeedButton4);
  // The fine dialog closed without a fine: nothing changes either.
  boxes.Expect(RequestKind::Message, "红楼梦", Answer::Button(idYes));
  boxes.ExpectModal("TfrmAddFk", [](TForm&) { return int(mrCancel); });
  test_support::Click(find->SpeedButton4);
  EXPECT_EQ(Column("select count(*) from [书籍借阅清单]").value(0), "5");

  find->ADOQuery1.Locate("书籍编号", "B1");
  boxes.Expect(RequestKind::Message, "红楼梦", Answer::Button(idYes));
  boxes.ExpectModal("TfrmAddFk", [](TForm& form) {
    auto& fine = static_cast<circulation::readers::TfrmAddFk&>(form);
    EXPECT_EQ(fine.Edit1->Text(), "R1");
    EXPECT_EQ(fine.Edit2->Text(), "张三");
    EXPECT_EQ(fine.Edit11->Text(), "110101");
    EXPECT_EQ(fine.Edit5->Text().toDouble(), 20.0);
    EXPECT_EQ(fine.Memo1->Text(), "B1");
    test_support::Click(fine.BitBtn1);
    return int(mrOk);
  });
  // One success, from the list, as information; the overdue fine the loan had is owed.
  boxes.Expect(RequestKind::Message, [](const Request& r) {
    EXPECT_TRUE(r.text.startsWith("操作成功！\n读者【R1】超期")) << r.text.toStdString();
    EXPECT_TRUE(r.text.endsWith("已记为读者欠款，读者到借还台时收取。")) << r.text.toStdString();
    EXPECT_EQ(r.icon, mtInformation);
    return Answer::Button(idOK);
  });
  test_support::Click(find->SpeedButton4);
  EXPECT_EQ(Column("select [读者编号]||'|'||[备注] from [丢失罚款]"), QStringList{"R1|B1"});
  // Only the loan the list showed ended: the reader's other loan of the book stays.
  EXPECT_EQ(Column("select [读者索引] from [书籍借阅清单] where [书籍索引]=? order by [读者索引]", {BookId("B1")}),
            (QStringList{"R1", "R2"}));
  EXPECT_EQ(Column("select [在馆状态] from [书籍资料] where [书籍编号]='B1'").value(0), "不可借");
  // The lost loan keeps its overdue days in the return history, marked as lost.
  EXPECT_EQ(Column("select [读者索引]||'|'||[超期天数]||'|'||[归还方式] from [书籍归还清单]"),
            QStringList{"R1|1|丢失"});
  QStringList shown = Values(find->ADOQuery1, "书籍编号");
  shown.sort();
  EXPECT_EQ(shown, (QStringList{"B1", "B1", "B12", "C1"}));  // 显示全部 after the loss
}

TEST_P(LoanFindsTest, LossOfALoanAnotherDeskClosedStoresNothing) {
  Lend("B1", "R1", "2024-04-02", "2024-05-10");
  TfrmShowCq* list = BookOverdueList();
  list->Show();
  ASSERT_TRUE(list->ADOQuery1.Locate("书籍编号", "B1"));
  // Another desk takes the book back while the fine is being entered.
  boxes.Expect(RequestKind::Message, "红楼梦", Answer::Button(idYes));
  boxes.ExpectModal("TfrmAddFk", [this](TForm& form) {
    Exec("delete from [书籍借阅清单]");
    Exec("update [书籍资料] set [在馆状态]='在馆' where [书籍编号]='B1'");
    test_support::Click(static_cast<circulation::readers::TfrmAddFk&>(form).BitBtn1);
    return int(mrOk);
  });
  boxes.Expect(RequestKind::Message, "借阅记录已经不存在", Answer::Button(idOK));
  test_support::Click(list->SpeedButton1);
  EXPECT_EQ(Column("select count(*) from [丢失罚款]").value(0), "0");
  EXPECT_EQ(Column("select [在馆状态] from [书籍资料] where [书籍编号]='B1'").value(0), "在馆");
  EXPECT_TRUE(list->ADOQuery1.IsEmpty());
}

// In count mode a loss ends one loan and takes one copy out of the stock; a list opened before
// the loan was returned and the copy lent again acts on nothing.
TEST_P(LoanFindsTest, LossEndsOneLoanInCountModeAndNoneFromAStaleList) {
  shell::frmlogin->OneToOneMode = 0;
  Exec("update [书籍资料] set [藏书总量]=3,[馆内剩余]=1,[在馆状态]='在馆' where [书籍编号]='B12'");
  Lend("B12", "R1", "2024-04-21", "2024-05-21");  // a second copy to the same reader
  TfrmbooklendFind* find = BookLendFind();
  find->Show();
  test_support::Enter(find->Edit2, "R1");
  ASSERT_TRUE(find->ADOQuery1.Locate("借阅日期", QDate(2024, 4, 21)));
  boxes.Expect(RequestKind::Message, "西游记", Answer::Button(idYes));
  boxes.ExpectModal("TfrmAddFk", [](TForm& form) {
    test_support::Click(static_cast<circulation::readers::TfrmAddFk&>(form).BitBtn1);
    return int(mrOk);
  });
  boxes.Expect(RequestKind::Message, [](const Request& r) {
    EXPECT_EQ(r.text, "操作成功！");
    EXPECT_EQ(r.icon, mtInformation);
    return Answer::Button(idOK);
  });
  test_support::Click(find->SpeedButton4);
  EXPECT_EQ(Column("select [借阅日期] from [书籍借阅清单] where [书籍索引]=?", {BookId("B12")}),
            QStringList{"2024-04-20"});
  EXPECT_EQ(Column("select [藏书总量]||'|'||[馆内剩余]||'|'||[在馆状态] from [书籍资料] where [书籍编号]='B12'"),
            QStringList{"2|1|在馆"});

  // The list still shows R1's loan of B1; meanwhile it was returned and lent to him again.
  ASSERT_TRUE(find->ADOQuery1.Locate("书籍编号", "B1"));
  Exec("delete from [书籍借阅清单] where [书籍索引]=?", {BookId("B1").toLongLong()});
  Lend("B1", "R1", "2024-05-20", "2024-06-19");
  boxes.Expect(RequestKind::Message, "红楼梦", Answer::Button(idYes));
  boxes.ExpectModal("TfrmAddFk", [](TForm& form) {
    test_support::Click(static_cast<circulation::readers::TfrmAddFk&>(form).BitBtn1);
    return int(mrOk);
  });
  boxes.Expect(RequestKind::Message, "借阅记录已经不存在", Answer::Button(idOK));
  test_support::Click(find->SpeedButton4);
  EXPECT_EQ(Column("select [借阅日期] from [书籍借阅清单] where [书籍索引]=?", {BookId("B1")}),
            QStringList{"2024-05-20"});
  EXPECT_EQ(Column("select count(*) from [丢失罚款] where [书籍名称]='红楼梦'").value(0), "0");
}

// 丢失处理 of the loan find and of the overdue list asks for the 丢失罚款 right as F12 does,
// before its question: an operator without it fines no one and closes no loan.
TEST_P(LoanFindsTest, LossNeedsTheLossFineRightOnEveryList) {
  Exec("update [管理员] set [丢失罚款]=false where [用户名]='张老师'");
  Lend("B1", "R1", "2024-04-02", "2024-05-10");
  const QString loans = Column("select count(*) from [书籍借阅清单]").value(0);
  TfrmbooklendFind* find = BookLendFind();
  find->Show();
  test_support::Enter(find->Edit2, "R1");
  TfrmShowCq* overdue = BookOverdueList();
  overdue->Show();
  const struct {
    platform::db::Query* list;
    TSpeedButton* loss;
  } roads[] = {{&find->ADOQuery1, find->SpeedButton4}, {&overdue->ADOQuery1, overdue->SpeedButton1}};
  for (const auto& road : roads) {
    ASSERT_TRUE(road.list->Locate("书籍编号", "B1"));
    boxes.Expect(RequestKind::Message, "您没有丢失罚款的权限，不能记录丢失罚款！", Answer::Button(idOK));
    test_support::Click(road.loss);
  }
  EXPECT_EQ(Column("select count(*) from [丢失罚款]").value(0), "0");
  EXPECT_EQ(Column("select count(*) from [书籍借阅清单]").value(0), loans);
  EXPECT_EQ(Column("select count(*) from [书籍归还清单]").value(0), "0");
}

// 书籍归还查询 lists the history of a copy that was withdrawn, with its data from 书籍注销 and
// how each loan ended; restored, the copy is found again under its own ID.
TEST_P(LoanFindsTest, ReturnHistoryKeepsWithdrawnCopies) {
  const QString id = BookId("C1");
  Exec("insert into [书籍归还清单] ([书籍索引],[读者索引],[借阅日期],[归还日期],[罚款金额],[归还方式]) values "
       "(?,'R1','2024-04-01','2024-05-20',3,'注销')",
       {id.toLongLong()});
  // The copy leaves the collection as the withdrawal moves it: whole, with the ID it had.
  Exec("insert into [书籍注销] ([书籍编号],[书籍名称],[中图分类],[书籍价格],[原ID],[注销日期],[注销原因]) "
       "select [书籍编号],[书籍名称],[中图分类],[书籍价格],[ID],'2024-05-20','破损' from [书籍资料] where [ID]=?",
       {id.toLongLong()});
  Exec("delete from [书籍资料] where [ID]=?", {id.toLongLong()});
  Tfrmbookreturnfind* returns = BookReturnFind();
  returns->Show();
  test_support::Enter(returns->Edit1, "C1");
  EXPECT_EQ(Values(returns->ADOQuery1, "书籍名称"), QStringList{"水浒传"});
  EXPECT_EQ(Values(returns->ADOQuery1, "归还方式"), QStringList{"注销"});
  test_support::Enter(returns->Edit2, "R1");
  EXPECT_EQ(Values(returns->ADOQuery1, "书籍编号"), QStringList{"C1"});
  bool shown = false;
  for (int i = 0; i < returns->DBGridGx1->Columns()->Count(); ++i)
    shown = shown || (*returns->DBGridGx1->Columns())[i]->FieldName() == "归还方式";
  EXPECT_TRUE(shown);
  // A condition of the query builder reads the withdrawn copies as the others.
  EXPECT_TRUE(returns->RunTail(" and ([书籍资料].[中图分类]='I24')"));
  EXPECT_EQ(Values(returns->ADOQuery1, "书籍编号"), QStringList{"C1"});
}

// The return finds show who took a charge, when and how, and sum what was taken apart from what
// is still owed: a return at the desk and a charge taken since count as taken, an owed charge
// only as owed.
TEST_P(LoanFindsTest, ReturnFindsSumTakenAndOwedApart) {
  Exec("insert into [期刊资料] ([期刊编号],[期刊名称]) values ('Q1','读者')");
  struct Case {
    TLoanFindForm* (*window)();
    const char* returns;
    const char* key;
    QString id;
  } cases[] = {{[]() -> TLoanFindForm* { return BookReturnFind(); }, "书籍归还清单", "书籍索引", BookId("C1")},
               {[]() -> TLoanFindForm* { return PeriodicalReturnFind(); }, "期刊归还清单", "期刊索引",
                Column("select [ID] from [期刊资料]").value(0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.returns);
    const QString insert = QStringLiteral(
        "insert into [%1] ([%2],[读者索引],[借阅日期],[归还日期],[租金金额],[罚款金额],[归还方式],[收款日期],[收款方式],"
        "[收款操作员]) values (?,'R1','2024-04-01',?,?,?,?,?,?,?)")
                               .arg(QString::fromUtf8(c.returns), QString::fromUtf8(c.key));
    const QVariant none;
    // At the desk; owed since a withdrawal; owed since a loss and taken in cash today.
    Exec(insert, {c.id.toLongLong(), "2024-05-01", 1, 0.5, none, none, none, none});
    Exec(insert, {c.id.toLongLong(), "2024-05-10", 0, 2, "注销", none, none, none});
    Exec(insert, {c.id.toLongLong(), "2024-05-12", 0, 3, "丢失", "2024-05-20", "现金", "李"});
    TLoanFindForm* find = c.window();
    find->Show();
    test_support::Click(find->SpeedButton20);
    QStringList taken = Values(find->ADOQuery1, "收款方式") + Values(find->ADOQuery1, "收款操作员");
    taken.sort();
    EXPECT_EQ(taken, (QStringList{"", "", "", "", "李", "现金"}));
    QMap<QString, QString> footers, cells;
    QStringList shown;
    ASSERT_TRUE(find->ADOQuery1.Locate("归还日期", QDate(2024, 5, 1)));
    for (int i = 0; i < find->DBGridGx1->Columns()->Count(); ++i) {
      const QString field = (*find->DBGridGx1->Columns())[i]->FieldName();
      shown << field;
      footers[field] = find->DBGridGx1->FooterValueText(0, i);
      cells[field] = (*find->DBGridGx1->Columns())[i]->CurrentDisplayText();
    }
    for (const char* column : {"收款日期", "收款方式", "收款操作员"}) EXPECT_TRUE(shown.contains(column)) << column;
    // Taken and owed in the one money format, in the cells and their footers.
    EXPECT_EQ(footers["实收金额"], "￥4.50");
    EXPECT_EQ(footers["欠款金额"], "￥2.00");
    EXPECT_EQ(cells["实收金额"], "￥1.50");
    EXPECT_EQ(cells["欠款金额"], "￥0.00");
    EXPECT_EQ(footers["罚款金额"], "");  // owed and taken are not added together
    EXPECT_EQ(footers["租金金额"], "");
    find->Close();
  }
}

TEST_P(LoanFindsTest, SmsRemindsEveryOverdueLoanAndCountsFailures) {
  Lend("C1", "R1", "2024-04-01", "2024-05-01");
  Lend("B12", "R2", "2024-04-01", "2024-05-01");
  Exec("delete from [系统信息]");
  Exec("insert into [系统信息] ([短信用户名],[短信密码]) values ('lib','pw')");
  QStringList sent;
  SetSmsGateway([&](const QString& account, const QString& password, const QString& phone, const QString& text) {
    sent << account + "/" + password + "/" + phone + "/" + text;
    return phone.isEmpty() ? -1 : 0;
  });
  TfrmShowCq* list = BookOverdueList();
  list->Show();
  EXPECT_TRUE(list->SpeedButton15->Enabled());
  boxes.Expect(RequestKind::Message, "是否确定发送短信通知？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "发送成功：2条，发送失败：1条。", Answer::Button(idOK));
  test_support::Click(list->SpeedButton15);
  ASSERT_EQ(sent.size(), 3);
  EXPECT_EQ(sent[0], "lib/pw/13800000001/尊敬的用户，您所借阅的书籍《红楼梦》已经超期，请尽快归还！");
  EXPECT_EQ(sent[2].section('/', 2, 2), "");

  // A gateway that cannot be reached ends the run with its message.
  SetSmsGateway([](const QString&, const QString&, const QString&, const QString&) -> int {
    throw std::runtime_error("无法连接短信服务器");
  });
  boxes.Expect(RequestKind::Message, "是否确定发送短信通知？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "无法连接短信服务器", Answer::Button(idOK));
  test_support::Click(list->SpeedButton15);
  SetSmsGateway({});
  list->Close();
  list->Show();
  EXPECT_FALSE(list->SpeedButton15->Enabled());
  list->Close();
}

TEST_P(LoanFindsTest, PeriodicalAndReturnWindowsUseTheirOwnTables) {
  Exec("insert into [期刊资料] ([期刊编号],[期刊名称]) values ('Q1','读者')");
  const QString qid = Column("select [ID] from [期刊资料]").value(0);
  Exec("insert into [期刊借阅清单] ([期刊索引],[读者索引],[借阅日期],[应还日期]) values (?,'R2','2024-04-01','2024-05-01')",
       {qid.toLongLong()});
  Exec("insert into [书籍归还清单] ([书籍索引],[读者索引],[借阅日期],[归还日期],[罚款金额]) values (?,'R1','2024-04-01','2024-05-20',1)",
       {BookId("C1").toLongLong()});
  TfrmshowqkCq* overdue = PeriodicalOverdueList();
  overdue->Show();
  EXPECT_EQ(Values(overdue->ADOQuery1, "期刊编号"), QStringList{"Q1"});
  test_support::Click(overdue->SpeedButton25);
  EXPECT_FALSE(overdue->isVisible());
  Tfrmqikanlendfind* lend = PeriodicalLendFind();
  lend->Show();
  boxes.Expect(RequestKind::Message, "请输入期刊编号！", Answer::Button(idOK));
  test_support::Click(lend->SpeedButton1);
  test_support::Enter(lend->Edit2, "R2");
  EXPECT_EQ(Values(lend->ADOQuery1, "期刊名称"), QStringList{"读者"});
  Tfrmbookreturnfind* returns = BookReturnFind();
  returns->ShowToday("归还日期");
  EXPECT_EQ(Values(returns->ADOQuery1, "书籍编号"), QStringList{"C1"});
  EXPECT_FALSE(returns->SpeedButton4->isVisibleTo(returns));
}

// 导出数据 proposes the list's name and the day, as its print to PDF does; every list window's
// export shares the road.
TEST_P(LoanFindsTest, ExportProposesTheListsNameAndTheDay) {
  const struct {
    TLoanFindForm* window;
    const char* caption;  // as the menu command names the window
    const char* proposed;
  } cases[] = {{BookReturnFind(), "书籍归还查询", "书籍归还查询-2024-05-20.xls"},
               {BookLendFind(), "书籍借阅查询", "书籍借阅查询-2024-05-20.xls"},
               {BookReturnFind(), "", "导出数据-2024-05-20.xls"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.proposed);
    c.window->SetCaption(QString::fromUtf8(c.caption));
    c.window->Show();
    boxes.Expect(RequestKind::SaveFile, [&](const Request& r) {
      EXPECT_EQ(r.fileName, QString::fromUtf8(c.proposed));
      return Answer::Cancel();
    });
    test_support::Click(c.window->SpeedButton24);  // 导出数据
    EXPECT_TRUE(boxes.Done());
    c.window->Close();
  }
}

BOTH_ENGINES(LoanFindsTest);
