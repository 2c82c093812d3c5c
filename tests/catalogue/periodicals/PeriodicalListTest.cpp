// The periodicals list and its add/edit form.
#include <QScopeGuard>
#include <QTest>

#include "../CatalogueFixture.h"
#include "catalogue/periodicals/AddPeriodical.h"
#include "catalogue/periodicals/Periodicals.h"
#include "catalogue/periodicals/PeriodicalList.h"
#include "catalogue/FieldFlow.h"
#include "shell/Login.h"
#include "shell/lists/PeriodicalPicker.h"
#include "support/Engines.h"
#include "support/Drive.h"
#include "support/RowKeys.h"

using namespace platform::ui;
using namespace catalogue::periodicals;

// Drives the periodicals list and its add/edit form against a table emptied before each test. The
// form edits the list's own dataset, so the tests look at that dataset while the dialog is open
// and at the table once it has closed. Answers to messages, file choosers and modal dialogs are
// queued before the click that raises them, and a dialog's script runs inside that click. Rows
// changed by direct SQL while the window is open show up after a reload with SpeedButton20. The
// page size is fixed at ten, which the paging tests count on.
class PeriodicalListTest : public test_support::OnEngines<CatalogueTest> {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    Exec("delete from [期刊资料]");
    Exec("update [参数设置] set [分页记录]=10");
    catalogue::CreateLongLivedForms(&db());
    CreateLongLivedForms(&db());
  }
  // Adds an issue of one copy. The copy counts as on the shelf unless the status is 借出, so the
  // remaining count agrees with the status the totals are checked against.
  void AddIssue(const QString& number, const QString& title, const QString& status = QStringLiteral("在馆"),
                const QString& pinyin = {}, double price = 10) {
    Exec("insert into [期刊资料] ([期刊编号],[期刊名称],[在馆状态],[馆藏总量],[馆内剩余],[期刊价格],[拼音]) "
         "values (?,?,?,1,?,?,?)",
         {number, title, status, status == QStringLiteral("借出") ? 0 : 1, price, pinyin});
  }
  QStringList Numbers() {
    QStringList out;
    Query& q = frmqiKan->ADOQuery1;
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName("期刊编号")->AsString();
    return out;
  }
  using Query = platform::db::Query;
};

TEST_P(PeriodicalListTest, PagesTotalsAndButtons) {
  // One transaction around the 23 inserts saves a commit per row.
  db().BeginTrans();
  // Numbers are padded to three digits, Q001 to Q023, so their text order is also their numeric
  // order.
  for (int i = 1; i <= 23; ++i) AddIssue(QString("Q%1").arg(i, 3, 10, QChar('0')), QString("刊%1").arg(i));
  db().CommitTrans();
  Exec("update [期刊资料] set [在馆状态]='借出',[馆内剩余]=0 where [期刊编号]='Q001'");
  frmqiKan->Show();
  // 23 rows at ten a page make two full pages and one of three.
  EXPECT_EQ(frmqiKan->ListPageCount, 3);
  EXPECT_EQ(frmqiKan->Label15->Caption(), "1/3");
  EXPECT_EQ(frmqiKan->Label4->Caption(), "总行数：23");
  EXPECT_EQ(frmqiKan->Label9->Caption(), "借出数量：1");
  EXPECT_EQ(frmqiKan->Label12->Caption(), "剩余数量：22");
  // The totals cover the whole table and not the page shown: 23 issues at 10 each are 230, while
  // the first page alone would give 100.
  EXPECT_EQ(frmqiKan->Label7->Caption(), "￥ 230.00");
  test_support::Click(frmqiKan->Button4);
  test_support::Click(frmqiKan->Button4);
  EXPECT_EQ(Numbers(), (QStringList{"Q021", "Q022", "Q023"}));
  test_support::Click(frmqiKan->Button4);  // stays on the last page
  EXPECT_EQ(frmqiKan->Label15->Caption(), "3/3");

  // Keeps the ten lowest ids, exactly one full page, so a page count that rounds up wrongly would
  // show 2. The window was on page 3, which no longer exists, and has to fall back to page 1.
  Exec("delete from [期刊资料] where id>(select min(id)+9 from [期刊资料])");
  test_support::Click(frmqiKan->SpeedButton20);
  EXPECT_EQ(frmqiKan->Label15->Caption(), "1/1");
  EXPECT_FALSE(frmqiKan->Button4->Enabled());
  Exec("delete from [期刊资料]");
  test_support::Click(frmqiKan->SpeedButton20);
  // With no rows the page count is 0 while the current page still reads 1.
  EXPECT_EQ(frmqiKan->Label15->Caption(), "1/0");
  EXPECT_EQ(frmqiKan->Label7->Caption(), "￥ 0.00");
}

// The list's grid edits the 选中 column only: its own keys neither delete an issue (which would
// skip the loan question and the withdrawal record of 删除) nor add a blank one.
TEST_P(PeriodicalListTest, GridKeysNeitherDeleteNorAddIssues) {
  AddIssue("Q1", "甲刊");
  AddIssue("Q2", "乙刊", QStringLiteral("借出"));
  frmqiKan->Show();
  // The checks run for each key tried. They look at the table, at the list's dataset and at the
  // withdrawal table, so a row lost or added in one of them shows even if the others agree.
  test_support::EachRowKey(frmqiKan->DBGridGx1, [&](const test_support::RowKey&) {
    EXPECT_EQ(Values("select [期刊编号] from [期刊资料] order by [ID]"), (QStringList{"Q1", "Q2"}));
    EXPECT_EQ(Numbers(), (QStringList{"Q1", "Q2"}));
    EXPECT_EQ(Value("select count(*) from [期刊注销]"), "0");
  });
}

TEST_P(PeriodicalListTest, QuickSearchQuotesTheTypedTextExactlyOrFuzzy) {
  AddIssue("A1", "O'Brien 评论", "在馆", "OB");
  AddIssue("A2", "读者", "在馆", "DZ");
  AddIssue("A3", "读者文摘", "在馆", "DZWZ");
  frmqiKan->Show();
  test_support::Click(frmqiKan->RadioButton3);
  // The quote would end the SQL text if it were pasted in as typed. The search starts out fuzzy,
  // so this part of the title is enough to find A1.
  test_support::Fill(frmqiKan->Edit1, "O'Brien");
  test_support::Click(frmqiKan->SpeedButton1);
  EXPECT_EQ(Numbers(), QStringList{"A1"});
  test_support::Click(frmqiKan->RadioButton2);
  test_support::Fill(frmqiKan->Edit1, "DZ");
  test_support::Click(frmqiKan->SpeedButton1);
  EXPECT_EQ(Numbers(), (QStringList{"A2", "A3"}));
  // Unticked, the pinyin must match as a whole: DZ still finds A2 but no longer A3, whose pinyin
  // is DZWZ.
  frmqiKan->CheckBox1->SetChecked(false);
  test_support::Click(frmqiKan->SpeedButton1);
  EXPECT_EQ(Numbers(), QStringList{"A2"});
  // Blanks alone count as no search text and are answered with the message.
  test_support::Fill(frmqiKan->Edit1, "  ");
  boxes.Expect(RequestKind::Message, "请输入查询内容！", Answer::Button(idOK));
  test_support::Click(frmqiKan->SpeedButton1);
}

TEST_P(PeriodicalListTest, DeletingALentIssueAsksFirstAndRefreshesWhateverTheAnswer) {
  AddIssue("A1", "甲", "借出");
  AddIssue("A2", "乙");
  frmqiKan->Show();
  boxes.Expect(RequestKind::Message, "此期刊已经被借出！是否继续删除？", Answer::Button(idYes));
  // The first question is answered yes and this one no, so nothing may be deleted and the dataset
  // must be back in Browse. The same two questions are then both answered yes.
  boxes.Expect(RequestKind::Message, "是否确定删除期刊：《甲》？", Answer::Button(mrNo));
  test_support::Click(frmqiKan->SpeedButton16);
  EXPECT_EQ(Value("select count(*) from [期刊资料]"), "2");
  EXPECT_EQ(frmqiKan->ADOQuery1.State(), platform::db::DataSetState::Browse);
  boxes.Expect(RequestKind::Message, "此期刊已经被借出！是否继续删除？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "是否确定删除期刊：《甲》？", Answer::Button(mrYes));
  // The loan refers to the issue by its ID, not by its number, so the ID is looked up in the same
  // statement. Deleting the issue must move this row from the loans to the returns.
  Exec("insert into [期刊借阅清单] ([读者索引],[期刊索引],[借阅日期]) select 'R1',[ID],'2024-05-01' from [期刊资料] "
       "where [期刊编号]='A1'");
  test_support::Click(frmqiKan->SpeedButton16);
  EXPECT_EQ(Values("select [期刊编号] from [期刊资料]"), QStringList{"A2"});
  EXPECT_EQ(Value("select count(*) from [期刊借阅清单]"), "0");
  EXPECT_EQ(Values("select [读者索引] from [期刊归还清单]"), QStringList{"R1"});
  EXPECT_EQ(frmqiKan->Label4->Caption(), "总行数：1");
}

// A lent issue deleted from the list, alone or marked, is archived under the ID it had, as the
// books list archives a book: the desk and 期刊归还查询 find its title through the archive, and
// the librarian is told what the loan left owed (rent and fine of the reader's type).
TEST_P(PeriodicalListTest, DeletingALentIssueArchivesItAndSaysWhatIsOwed) {
  Exec("insert into [读者类型] ([类型名称],[期刊每日租金],[期刊超期罚款]) values ('刊读者',0.1,0.2)");
  Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者类型],[读者状态]) values ('R1','张三','刊读者','正常')");
  frmqiKan->Show();
  struct Case {
    const char* number;
    const char* title;
    bool marked;  // 删除选中 rather than 删除期刊
  };
  // The second pass deletes through the marked-rows button, so both ways of deleting have to leave
  // the same archive row and the same debt.
  for (const Case& c : {Case{"A1", "甲刊", false}, Case{"A2", "乙刊", true}}) {
    SCOPED_TRACE(c.number);
    AddIssue(c.number, c.title, "借出");
    // The fixture's today is ten days after the due date, and the loan period itself is 39 days.
    // At the type's rates that is 39 × 0.10 = 3.90 of rent and 10 × 0.20 = 2.00 of fine, together
    // 5.90.
    Exec("insert into [期刊借阅清单] ([读者索引],[期刊索引],[借阅日期],[应还日期]) "
         "select 'R1',[ID],'2024-04-01','2024-05-10' from [期刊资料] where [期刊编号]=?",
         {c.number});
    if (c.marked) Exec("update [期刊资料] set [选中]=1 where [期刊编号]=?", {c.number});
    // Read before the deletion, as the row that holds it will be gone when the archive is checked.
    const QString id = Value("select [ID] from [期刊资料] where [期刊编号]=?", {c.number});
    test_support::Click(frmqiKan->SpeedButton20);
    // 删除期刊 acts on the current row, so the cursor is put on the issue after the reload.
    ASSERT_TRUE(frmqiKan->ADOQuery1.Locate("期刊编号", c.number));
    if (c.marked) {
      boxes.Expect(RequestKind::Message, "是否确定批量删除所选中的记录？", Answer::Button(idYes));
      boxes.Expect(RequestKind::Message, "请再次确认是否批量删除", Answer::Button(idYes));
    } else {
      boxes.Expect(RequestKind::Message, "此期刊已经被借出！是否继续删除？", Answer::Button(idYes));
      // The question names what the loan will leave owed.
      boxes.Expect(RequestKind::Message,
                   QStringLiteral("是否确定删除期刊：《%1》？\n读者【R1】超期10天，应交￥5.90，将记为读者欠款。").arg(c.title),
                   Answer::Button(mrYes));
    }
    // 39 days of rent at 0.10 and 10 days late at 0.20.
    boxes.Expect(RequestKind::Message, [](const Request& r) {
      EXPECT_EQ(r.text, "删除成功！\n读者【R1】超期10天，应交￥5.90，已记为读者欠款，读者到借还台时收取。");
      EXPECT_EQ(r.icon, mtInformation);
      return Answer::Button(idOK);
    });
    test_support::Click(c.marked ? frmqiKan->SpeedButton17 : frmqiKan->SpeedButton16);
    EXPECT_EQ(Value("select count(*) from [期刊资料] where [期刊编号]=?", {c.number}), "0");
    // The join succeeds only if the archive row kept the issue's old ID, the one the returned loan
    // still points to.
    EXPECT_EQ(seen.Rows("select z.[期刊名称],z.[注销原因],z.[注销日期],h.[归还方式] from [期刊注销] z,[期刊归还清单] h "
                        "where z.[原ID]=h.[期刊索引] and z.[原ID]=?",
                        {id.toLongLong()}),
              QStringList{QStringLiteral("%1|书库中删除|2024-05-20|注销").arg(c.title)});
  }
}

TEST_P(PeriodicalListTest, MarkedRowsListedUnpagedThenDeletedAfterTwoYes) {
  for (int i = 1; i <= 12; ++i) AddIssue(QString("M%1").arg(i, 2, 10, QChar('0')), "刊");
  // M01 is on the first page and the other two are on the second, so listing the marked rows has
  // to ignore paging.
  Exec("update [期刊资料] set [选中]=1 where [期刊编号] in ('M01','M11','M12')");
  frmqiKan->Show();
  test_support::Click(frmqiKan->Button4);
  test_support::Choose(frmqiKan->N8);
  EXPECT_EQ(Numbers(), (QStringList{"M01", "M11", "M12"}));
  // The page label stays at 2/2, the page that was open before, although the rows listed are no
  // longer a page.
  EXPECT_EQ(frmqiKan->Label15->Caption(), "2/2");
  boxes.Expect(RequestKind::Message, "是否确定批量删除所选中的记录？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "请再次确认是否批量删除所选中的记录？删除后将不能恢复！", Answer::Button(idYes));
  test_support::Click(frmqiKan->SpeedButton17);
  // Three marked rows go from the twelve, and the other nine stay.
  EXPECT_EQ(Value("select count(*) from [期刊资料]"), "9");
}

TEST_P(PeriodicalListTest, AddingNumbersSavesAndAdvancesTheCounterTogether) {
  // The width counts the whole number with its prefix: 6 less the two letters of QK leaves four
  // digits, so 7 becomes QK0007.
  Exec("update [系统信息] set [期刊编号宽度]=6,[期刊前置字符]='QK',[期刊后置字符]='',[期刊编号值]=7");
  frmqiKan->Show();
  boxes.ExpectModal("TfrmAddqikan", [this](TForm& f) {
    auto& d = static_cast<TfrmAddqikan&>(f);
    EXPECT_EQ(frmqiKan->ADOQuery1.FieldByName("在馆状态")->AsString(), "在馆");
    test_support::Click(d.SpeedButton5);
    EXPECT_EQ(d.DBEdit1->Text(), "QK0007");
    // Showing a number does not use it up. The counter moves to 8 with the save, so a cancelled
    // record wastes none.
    EXPECT_EQ(Value("select [期刊编号值] from [系统信息]"), "7");
    test_support::SendChars(d.DBEdit2, "读者");
    boxes.Expect(RequestKind::Message, "保存成功！是否继续添加？（Y/N）", Answer::Button(idYes));
    test_support::Click(d.BitBtn1);
    // The second record is dropped by the cancel; the first stays.
    EXPECT_EQ(frmqiKan->ADOQuery1.State(), platform::db::DataSetState::Insert);
    test_support::SendChars(d.DBEdit1, "X");
    test_support::Click(d.BitBtn2);
    return mrCancel;
  });
  test_support::Click(frmqiKan->SpeedButton14);
  // The pinyin, the single copy and the entry date were not typed; they are filled in by the form
  // or its save.
  EXPECT_EQ(Values("select [期刊编号]||'|'||[期刊名称]||'|'||[拼音]||'|'||[馆藏总量]||'|'||[入库时间] from [期刊资料]"),
            QStringList{"QK0007|读者|DZ|1|2024-05-20"});
  EXPECT_EQ(Value("select [期刊编号值] from [系统信息]"), "8");
  EXPECT_EQ(frmqiKan->Label4->Caption(), "总行数：1");
}

TEST_P(PeriodicalListTest, CopyingTheLastIssueStartsTheNextWithItsColumnsAndNoMessage) {
  frmqiKan->Show();
  boxes.ExpectModal("TfrmAddqikan", [this](TForm& f) {
    auto& d = static_cast<TfrmAddqikan&>(f);
    test_support::SendChars(d.DBEdit1, "P1");
    test_support::SendChars(d.DBEdit2, "科学");
    test_support::SendChars(d.DBEdit10, "2024-05");
    test_support::SendChars(d.DBEdit15, "光盘");
    // Ticked before saving, so that the save goes straight on to a new record holding the saved
    // one's columns. No message is queued because none is due.
    d.CheckBox2->SetChecked(true);
    test_support::Click(d.BitBtn1);
    Query& q = frmqiKan->ADOQuery1;
    EXPECT_EQ(q.State(), platform::db::DataSetState::Insert);
    // The number is left blank, since two issues must not share it, and so is 配送物品. Name and issue
    // are carried over.
    EXPECT_EQ(q.FieldByName("期刊编号")->AsString(), "");
    EXPECT_EQ(q.FieldByName("期刊名称")->AsString(), "科学");
    EXPECT_EQ(q.FieldByName("期刊刊次")->AsString(), "2024-05");
    EXPECT_EQ(q.FieldByName("配送物品")->AsString(), "");
    // The copied record still lacks a number, so saving it is refused; the cancel after that drops
    // it and P1 remains alone.
    boxes.Expect(RequestKind::Message, "请输入期刊编号！", Answer::Button(idOK));
    test_support::Click(d.BitBtn1);
    test_support::Click(d.BitBtn2);
    return mrCancel;
  });
  test_support::Click(frmqiKan->SpeedButton14);
  EXPECT_EQ(Values("select [期刊编号] from [期刊资料]"), QStringList{"P1"});
}

TEST_P(PeriodicalListTest, EditingSavesTheRowAndCopyFromInBrowseChangesNothing) {
  AddIssue("E1", "旧名");
  frmqiKan->Show();
  boxes.ExpectModal("TfrmAddqikan", [this](TForm& f) {
    auto& d = static_cast<TfrmAddqikan&>(f);
    EXPECT_TRUE(d.DBEdit12->TDBControl::ReadOnly());  // per-copy mode
    // Selected first so that the typed characters replace the old name instead of joining it.
    d.DBEdit2->SelectAll();
    test_support::SendChars(d.DBEdit2, "新名");
    boxes.Expect(RequestKind::Message, "保存成功！", Answer::Button(idOK));
    test_support::Click(d.BitBtn1);
    return mrOk;
  });
  test_support::Click(frmqiKan->SpeedButton15);
  // The pinyin follows the new name without being typed.
  EXPECT_EQ(Value("select [期刊名称]||'|'||[拼音] from [期刊资料]"), "新名|XM");
  Application::Instance().CreateForm<shell::lists::TfrmSelQikanLd>(&db());
  boxes.ExpectModal("TfrmSelQikanLd", [](TForm& f) {
    auto& p = static_cast<shell::lists::TfrmSelQikanLd&>(f);
    p.Confirmed = true;
    p.SelectedNumber = "E1";
    return mrOk;
  });
  // Opened directly, with no add or edit under way, so the dataset is in Browse. Copying from the
  // picked issue must not put it into an editing state.
  frmAddqikan->Show();
  test_support::Click(frmAddqikan->SpeedButton11);
  EXPECT_EQ(frmqiKan->ADOQuery1.State(), platform::db::DataSetState::Browse);
  frmAddqikan->Hide();
}

// A class code typed over without Enter or the picker is saved with its own class name; a
// name typed by hand stays.
TEST_P(PeriodicalListTest, AClassTypedOverIsSavedWithItsOwnName) {
  Exec("insert into [图书类型] ([父号],[分类号],[分类名称]) values (0,'O13','数学')");
  frmqiKan->Show();
  // The empty string stands for a name box left untouched; the other pass types a name by hand.
  for (const char* typedName : {"", "自编类"}) {
    SCOPED_TRACE(typedName);
    Exec("delete from [期刊资料]");
    AddIssue("E1", "旧名");
    Exec("update [期刊资料] set [中图分类]='I247',[分类名称]='小说'");
    test_support::Click(frmqiKan->SpeedButton20);
    boxes.ExpectModal("TfrmAddqikan", [&](TForm& f) {
      auto& d = static_cast<TfrmAddqikan&>(f);
      if (*typedName) test_support::Fill(d.DBEdit7, QString::fromUtf8(typedName));
      test_support::Fill(d.DBEdit6, "O13");
      // Clicking another box takes the focus from the code without Enter or the picker, which is
      // the case under test.
      test_support::Click(d.DBEdit2);
      boxes.Expect(RequestKind::Message, "保存成功！", Answer::Button(idOK));
      test_support::Click(d.BitBtn1);
      return mrOk;
    });
    test_support::Click(frmqiKan->SpeedButton15);
    EXPECT_EQ(seen.Rows("select [中图分类],[分类名称] from [期刊资料]"),
              QStringList{*typedName ? "O13|自编类" : "O13|数学"});
  }
}

// A number changed with blanks around it is stored without them, as the desks look it up.
TEST_P(PeriodicalListTest, ATypedNumberIsStoredWithoutItsBlanks) {
  AddIssue("E1", "旧名");
  frmqiKan->Show();
  boxes.ExpectModal("TfrmAddqikan", [this](TForm& f) {
    auto& d = static_cast<TfrmAddqikan&>(f);
    test_support::Fill(d.DBEdit1, " E2  ");
    boxes.Expect(RequestKind::Message, "保存成功！", Answer::Button(idOK));
    test_support::Click(d.BitBtn1);
    return mrOk;
  });
  test_support::Click(frmqiKan->SpeedButton15);
  // Looks the row up by the bare number; finding the old name there also shows that the same issue
  // was renumbered.
  EXPECT_EQ(Values("select [期刊名称] from [期刊资料] where [期刊编号]='E2'"), QStringList{"旧名"});
}

TEST_P(PeriodicalListTest, LabelButtonsHandTheListToTheLabelHook) {
  AddIssue("A1", "读者");
  SetPeriodicalLabelHook({});
  frmqiKan->Show();
  EXPECT_FALSE(frmqiKan->SpeedButton21->Enabled());
  // The hook is changed while the window is closed, and the buttons are read again after the next
  // Show.
  frmqiKan->Close();

  QList<bool> calls;
  SetPeriodicalLabelHook([&](Query& list, bool design) {
    // Addresses are compared because the hook must get the list's own dataset, not a second query
    // with the same rows.
    EXPECT_EQ(&list, &frmqiKan->ADOQuery1);
    EXPECT_EQ(list.RecordCount(), 1);
    calls << design;
  });
  frmqiKan->Show();
  EXPECT_TRUE(frmqiKan->SpeedButton21->Enabled());
  EXPECT_FALSE(frmqiKan->SpeedButton22->Enabled());  // no designer in this program
  test_support::Click(frmqiKan->SpeedButton21);
  test_support::Click(frmqiKan->SpeedButton22);  // disabled: nothing
  EXPECT_EQ(calls, QList<bool>{false});
  // The hook holds a reference to the local calls, so it has to be taken out before the test
  // returns.
  SetPeriodicalLabelHook({});
}

TEST_P(PeriodicalListTest, CoverIsChosenIntoBookpicAndRemovedAgain) {
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const QString source = folder.file("scan.png");
  ASSERT_TRUE(picture.save(source));
  frmqiKan->Show();
  boxes.ExpectModal("TfrmAddqikan", [&](TForm& f) {
    auto& d = static_cast<TfrmAddqikan&>(f);
    boxes.Expect(RequestKind::OpenFile, Answer::File(source));
    test_support::Click(d.SpeedButton2);
    // The field holds the bare file name, while the picture itself is copied into bookpic.
    EXPECT_EQ(frmqiKan->ADOQuery1.FieldByName("图片")->AsString(), "scan.png");
    EXPECT_TRUE(QFile::exists(folder.file("bookpic/scan.png")));
    // Asked relative to the dialog, so the answer does not depend on the dialog itself being on
    // the screen.
    EXPECT_TRUE(d.Image1->isVisibleTo(&d));
    test_support::Click(d.SpeedButton7);
    EXPECT_EQ(frmqiKan->ADOQuery1.FieldByName("图片")->AsString(), "");
    EXPECT_FALSE(d.Image1->isVisibleTo(&d));
    boxes.Expect(RequestKind::OpenFile, Answer::File(source));
    test_support::Click(d.SpeedButton2);
    // Up and Down walk the fields; the focused one is lit.
    d.Show();
    // Focus moves only within an active window, so the test waits for that before sending keys.
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    d.DBEdit3->SetFocus();
    QTest::keyClick(d.DBEdit3, Qt::Key_Down);
    // The walk follows the form's own order, 3, then 2, then 4, and not the numbers in the box
    // names.
    EXPECT_EQ(QApplication::focusWidget(), d.DBEdit2);
    QTest::keyClick(d.DBEdit2, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), d.DBEdit4);
    EXPECT_EQ(d.DBEdit4->palette().color(QPalette::Base), catalogue::kFocusColour);
    test_support::SendChars(d.DBEdit1, "Q1");
    test_support::SendChars(d.DBEdit2, "读者");
    boxes.Expect(RequestKind::Message, "保存成功！是否继续添加？（Y/N）", Answer::Button(idNo));
    test_support::Click(d.BitBtn1);
    return mrOk;
  });
  test_support::Click(frmqiKan->SpeedButton14);
  EXPECT_EQ(Value("select [图片] from [期刊资料]"), "scan.png");
}

// Counted stock: an issue copied from one with copies out holds as many, all on the shelf.
TEST_P(PeriodicalListTest, AnIssueCopiedFromOneWithCopiesOutHasAllItsCopiesOnTheShelf) {
  if (!shell::frmlogin) Application::Instance().CreateForm<shell::Tfrmlogin>();
  // Runs when the test body ends, even early, so the mode set below does not leak into later
  // tests. The old value is captured by copy before it is changed.
  const auto restore = qScopeGuard([mode = shell::frmlogin->OneToOneMode] { shell::frmlogin->OneToOneMode = mode; });
  shell::frmlogin->OneToOneMode = 0;
  Exec("insert into [期刊资料] ([期刊编号],[期刊名称],[在馆状态],[馆藏总量],[馆内剩余]) values ('E1','读者','在馆',4,1)");
  Application::Instance().CreateForm<shell::lists::TfrmSelQikanLd>(&db());
  frmqiKan->Show();
  boxes.ExpectModal("TfrmAddqikan", [this](TForm& f) {
    auto& d = static_cast<TfrmAddqikan&>(f);
    boxes.ExpectModal("TfrmSelQikanLd", [](TForm& p) {
      static_cast<shell::lists::TfrmSelQikanLd&>(p).SelectedNumber = "E1";
      static_cast<shell::lists::TfrmSelQikanLd&>(p).Confirmed = true;
      return mrOk;
    });
    test_support::Click(d.SpeedButton11);
    // The total is copied as it is. The remaining count must not be: E1 has 1 of 4 left, but E2 is
    // new stock and starts with 4 of 4, while E1 keeps its own counts.
    EXPECT_EQ(d.DBEdit13->Text(), QStringLiteral("4"));
    test_support::Fill(d.DBEdit1, "E2");
    boxes.Expect(RequestKind::Message, "保存成功！是否继续添加？（Y/N）", Answer::Button(idNo));
    test_support::Click(d.BitBtn1);
    return mrOk;
  });
  test_support::Click(frmqiKan->SpeedButton14);
  EXPECT_EQ(seen.Rows("select [期刊编号],[馆藏总量],[馆内剩余] from [期刊资料] order by [期刊编号]"),
            (QStringList{"E1|4|1", "E2|4|4"}));
}

BOTH_ENGINES(PeriodicalListTest);
