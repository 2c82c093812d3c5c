// The periodical contents list and its add/edit dialog, reached from the periodicals list.
#include <QKeyEvent>

#include "../CatalogueFixture.h"
#include "catalogue/periodicals/Periodicals.h"
#include "catalogue/periodicals/PeriodicalList.h"
#include "catalogue/periodicals/IssueContents.h"
#include "support/Engines.h"
#include "support/Drive.h"

using namespace platform::ui;
using namespace catalogue::periodicals;

// Drives the contents list through the periodicals list's menu and directly, with dialogs answered
// by scripts queued beforehand. Rows reach the table either through the add dialog or by plain
// inserts; the results are then read from the table or from the list's own dataset. Both sets of
// long-lived forms must exist before a test starts, since the tests use the global form pointers.
class ContentsListTest : public test_support::OnEngines<CatalogueTest> {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    Exec("delete from [期刊资料]");
    catalogue::CreateLongLivedForms(&db());
    CreateLongLivedForms(&db());
  }
  // The values are bound, so a title such as 读者's goes in without doubling its quote.
  void AddArticle(const QString& title, const QString& issue, const QString& heading, const QString& author) {
    Exec("insert into [期刊目录] ([期刊名称],[期刊刊次],[标题],[作者]) values (?,?,?,?)", {title, issue, heading, author});
  }
  QStringList Headings() {
    QStringList out;
    platform::db::Query& q = frmqikanMulu->ADOQuery1;
    // Walks the list's live dataset, so it returns what the window currently holds, in its order,
    // and leaves the cursor past the last row.
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName("标题")->AsString();
    return out;
  }
};

TEST_P(ContentsListTest, AddingFromTheGridMenuChainsRowsOfTheIssue) {
  frmqiKan->Show();
  test_support::Choose(frmqiKan->N3);  // empty list: nothing happens
  Exec("insert into [期刊资料] ([期刊编号],[期刊名称],[期刊刊次],[在馆状态]) values ('P1','读者''s','2024-05','在馆')");
  // The issue was inserted behind the window's back, so the list is reloaded before its menu can
  // act on the row.
  test_support::Click(frmqiKan->SpeedButton20);
  boxes.ExpectModal("TfrmAddQikanMulu", [this](TForm& f) {
    auto& d = static_cast<TfrmAddQikanMulu&>(f);
    EXPECT_EQ(d.Caption(), "添加期刊目录");
    boxes.Expect(RequestKind::Message, "请输入期刊标题！", Answer::Button(idOK));
    test_support::Click(d.SpeedButton6);
    test_support::SendChars(d.DBEdit1, "第一篇");
    test_support::SendChars(d.DBEdit4, "张三");
    // Yes saves the article and starts another for the same issue: name and number are carried
    // over, the author is blank. The second one is then cancelled, which is why the table ends
    // with one row.
    boxes.Expect(RequestKind::Message, "期刊目录添加成功！是否继续添加？", Answer::Button(idYes));
    test_support::Click(d.SpeedButton6);
    EXPECT_EQ(d.DBEdit2->Text(), "读者's");
    EXPECT_EQ(d.DBEdit10->Text(), "2024-05");
    EXPECT_EQ(d.DBEdit4->Text(), "");
    test_support::Click(d.SpeedButton8);
    return mrCancel;
  });
  test_support::Choose(frmqiKan->N3);
  EXPECT_EQ(Values("select [期刊名称]||'|'||[期刊刊次]||'|'||[标题]||'|'||[作者] from [期刊目录]"),
            QStringList{"读者's|2024-05|第一篇|张三"});

  // 目录管理 lists the issue's rows, even with a quote in the title.
  AddArticle("读者's", "2024-04", "旧文", "张三");
  // Two issues of the same periodical now have articles, so seeing 第一篇 alone proves the filter
  // uses the issue as well as the name.
  boxes.ExpectModal("TfrmqikanMulu", [this](TForm&) {
    EXPECT_EQ(Headings(), QStringList{"第一篇"});
    return mrOk;
  });
  test_support::Choose(frmqiKan->N4);
}

TEST_P(ContentsListTest, SearchBindsTheTextAndCoversEveryIssue) {
  AddArticle("甲", "1", "论O'Neil", "李四");
  AddArticle("乙", "2", "杂谈", "李四");
  AddArticle("乙", "3", "随笔", "王五");
  // Starts narrowed to 甲. The author search below also finds a row of 乙, so it must replace this
  // filter and not add to it.
  frmqikanMulu->Load("select * from [期刊目录] where [期刊名称]='甲'");
  frmqikanMulu->Show();
  test_support::Click(frmqikanMulu->RadioButton3);
  test_support::Fill(frmqikanMulu->Edit1, "李四");
  frmqikanMulu->CheckBox1->SetChecked(false);
  test_support::Click(frmqikanMulu->SpeedButton3);
  EXPECT_EQ(Headings(), (QStringList{"论O'Neil", "杂谈"}));
  test_support::Click(frmqikanMulu->RadioButton1);
  frmqikanMulu->CheckBox1->SetChecked(true);
  // Part of the heading is enough with the box ticked, and the quote in it must not end the SQL
  // text.
  test_support::Fill(frmqikanMulu->Edit1, "O'N");
  test_support::Click(frmqikanMulu->SpeedButton3);
  EXPECT_EQ(Headings(), QStringList{"论O'Neil"});
  boxes.Expect(RequestKind::Message, "是否确定删除当前目录？", Answer::Button(idYes));
  test_support::Click(frmqikanMulu->SpeedButton16);
  EXPECT_EQ(Value("select count(*) from [期刊目录]"), "2");
  test_support::Click(frmqikanMulu->SpeedButton16);  // empty list: no question
}

BOTH_ENGINES(ContentsListTest);
