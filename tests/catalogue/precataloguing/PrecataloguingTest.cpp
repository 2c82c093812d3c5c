// Pre-cataloguing: the editable list of prepared records, its marks, searches and batch commands.
#include "../CatalogueFixture.h"
#include "catalogue/AddBook.h"
#include "catalogue/Book.h"
#include "catalogue/precataloguing/Precataloguing.h"
#include "catalogue/precataloguing/PrecataloguedBooks.h"
#include "platform/base/ProgramDir.h"

#include <QFile>
#include <QTest>

#include "support/GridTyping.h"
#include "support/RowKeys.h"
#include "support/Engines.h"
#include "support/Drive.h"
#include "support/GridTyping.h"

using namespace platform::ui;
using namespace catalogue::precataloguing;

// Works the pre-cataloguing window against a database and checks what is shown and what is stored.
// SetUp empties [书籍预编] and creates the forms; a test that needs rows plants them with Prepare
// before Window() shows the list. Message boxes and modal dialogs are announced to boxes before
// the action that opens them. Results are read in two ways: Titles() walks the window's query and
// so follows its filter, while Value and Values ask the table itself, where an unsaved edit does
// not count.
class PrecataloguingTest : public test_support::OnEngines<CatalogueTest> {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    Exec("delete from [书籍预编]");
    CreateLongLivedForms(&db());
  }
  // The values are bound as parameters, so a title such as O'Neil戏剧集 needs no escaping. The row
  // starts unmarked, which the batch delete test relies on.
  void Prepare(const QString& isbn, const QString& title, const QString& code = {}) {
    Exec("insert into [书籍预编] ([标准ISBN],[书籍名称],[中图分类],[选中]) values (?,?,?,false)",
         {isbn, title, code});
  }
  TfrmbookYb& Window() {
    frmbookYb->Show();
    return *frmbookYb;
  }
  // The walk moves the window's own cursor to the end of the set, so a test that needs a certain
  // record must Locate it afterwards.
  QStringList Titles() {
    QStringList out;
    platform::db::Query& q = frmbookYb->ADOQuery1;
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName("书籍名称")->AsString();
    return out;
  }
};

TEST_P(PrecataloguingTest, SearchesAndTheClassFilterBindWhatWasTyped) {
  Prepare("9787020002207", "红楼梦", "I242");
  Prepare("9787101003048", "O'Neil戏剧集", "I712");
  Prepare("9787300000000", "红楼梦研究", "I207");
  TfrmbookYb& w = Window();
  EXPECT_EQ(Titles(), (QStringList{"红楼梦", "O'Neil戏剧集", "红楼梦研究"}));  // by ISBN
  test_support::Click(w.RadioButton3);
  // The blanks around the word must not spoil the match, and the quote must not end an SQL
  // literal. The box is still as the window opened it, and part of a title is enough.
  test_support::Fill(w.Edit1, " O'Neil ");
  test_support::Click(w.SpeedButton1);
  EXPECT_EQ(Titles(), QStringList{"O'Neil戏剧集"});
  // With the box cleared the whole title must match: 红楼梦 no longer finds 红楼梦研究.
  w.CheckBox1->SetChecked(false);
  test_support::Fill(w.Edit1, "红楼梦");
  test_support::Click(w.SpeedButton1);
  EXPECT_EQ(Titles(), QStringList{"红楼梦"});
  boxes.Expect(RequestKind::Message, "请输入查询内容！", Answer::Button(idOK));
  test_support::Fill(w.Edit1, "  ");
  test_support::Click(w.SpeedButton1);

  Exec("insert into [图书类型] ([分类号],[分类名称],[父号]) values ('I2','中国文学',0)");
  // The class was added after the window was first shown. The tree file is removed and the window
  // shown again so that the tree takes in the new class.
  QFile::remove(platform::ProgramPath("excel/tree.txt"));
  w.Hide();
  w.Show();
  TTreeNode* node = nullptr;
  for (TTreeNode* n : w.TreeView1->AllNodes())
    if (n->Text() == QStringLiteral("I2*中国文学")) node = n;
  ASSERT_TRUE(node);
  w.TreeView1->SetSelected(node);
  w.TreeView1Click();
  // A class takes in the codes that begin with it: I242 and I207 fall under I2, I712 does not.
  EXPECT_EQ(Titles(), (QStringList{"红楼梦", "红楼梦研究"}));
}

TEST_P(PrecataloguingTest, EnterOnTheLastColumnAddsARowThatSaveKeeps) {
  TfrmbookYb& w = Window();
  test_support::Click(w.SpeedButton14);
  EXPECT_EQ(w.DBGridGx1->SelectedColumnIndex(), 2);
  w.ADOQuery1.FieldByName("书籍名称")->SetAsString("新书");
  test_support::Click(w.SpeedButton15);
  w.DBGridGx1->SetSelectedColumnIndex(w.DBGridGx1->Columns()->Count() - 1);
  char16_t enter = u'\r';
  // Enter on the last column must open a new unmarked record and go back to column 2, where
  // SpeedButton14 also starts.
  w.DBGridGx1KeyPress(enter);
  EXPECT_EQ(w.ADOQuery1.State(), platform::db::DataSetState::Insert);
  EXPECT_FALSE(w.ADOQuery1.FieldByName("选中")->AsBoolean());
  EXPECT_EQ(w.DBGridGx1->SelectedColumnIndex(), 2);
  w.ADOQuery1.FieldByName("书籍名称")->SetAsString("未存");
  w.Close();  // the row being typed is dropped
  EXPECT_EQ(Values("select [书籍名称] from [书籍预编]"), QStringList{"新书"});
}

TEST_P(PrecataloguingTest, ARecordTypedIntoTheGridIsSavedAndAnUntouchedOneIsNot) {
  using namespace test_support;
  Prepare("9787101003048", "水浒传");
  TfrmbookYb& w = Window();
  grid::TDBGridGx* g = w.DBGridGx1;
  test_support::Click(w.SpeedButton14);  // 添加预编
  EXPECT_EQ(g->SelectedColumnIndex(), 2);                // 标准ISBN
  GridType(g, "9787020002207");
  GridKey(g, Qt::Key_Return);  // on to 书籍名称
  EXPECT_EQ(g->SelectedColumnIndex(), 3);
  GridType(g, "红楼梦");
  test_support::Click(w.SpeedButton15);  // 保存资料
  // Order by ID gives the order of entry. By ISBN the typed record would come first.
  EXPECT_EQ(Values("select [标准ISBN]||'/'||[书籍名称] from [书籍预编] order by ID"),
            (QStringList{"9787101003048/水浒传", "9787020002207/红楼梦"}));

  // Added and left without a typed value: saving or moving away keeps no blank row.
  test_support::Click(w.SpeedButton14);
  test_support::Click(w.SpeedButton15);
  test_support::Click(w.SpeedButton14);
  GridClick(g, 3, 1);
  EXPECT_EQ(Value("select count(*) from [书籍预编]"), "2");

  // Correcting a value in place: Esc restores it, a typed one is saved on leaving the row.
  ASSERT_TRUE(w.ADOQuery1.Locate(QStringLiteral("书籍名称"), QStringLiteral("水浒传")));
  g->SetSelectedColumnIndex(3);
  GridKey(g, Qt::Key_F2);
  // F2 keeps the old text and typing goes on at its end, so this makes 水浒传全传 until Esc drops it.
  // The second round then ends as 水浒传新编, with no trace of 全传.
  GridType(g, "全传");
  GridKey(g, Qt::Key_Escape);
  GridKey(g, Qt::Key_F2);
  GridType(g, "新编");
  GridKey(g, Qt::Key_Down);
  EXPECT_EQ(Value("select [书籍名称] from [书籍预编] where [标准ISBN]='9787101003048'"), "水浒传新编");
}

TEST_P(PrecataloguingTest, DeletionsAskAndFollowTheMarks) {
  Prepare("1", "甲");
  Prepare("2", "乙");
  Prepare("3", "丙");
  TfrmbookYb& w = Window();
  boxes.Expect(RequestKind::Message, "是否确定删除？", Answer::Button(idCancel));
  test_support::Click(w.SpeedButton16);
  EXPECT_EQ(Value("select count(*) from [书籍预编]"), "3");

  // Nothing marked: the batch delete removes nothing.
  boxes.Expect(RequestKind::Message, "是否确定批量删除所选中的记录？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "请再次确认是否批量删除所选中的记录？删除后将不能恢复！", Answer::Button(idYes));
  test_support::Click(w.SpeedButton17);
  EXPECT_EQ(w.ADOQuery1.RecordCount(), 3);

  // N10 marks all three records and N12 clears the marks again, so 乙 is the one marked record
  // further down.
  test_support::Choose(w.N10);
  EXPECT_EQ(Value("select count(*) from [书籍预编] where [选中]=" + db().BoolLiteral(true)), "3");
  test_support::Choose(w.N12);
  ASSERT_TRUE(w.ADOQuery1.Locate(QStringLiteral("书籍名称"), QStringLiteral("乙")));
  // The mark is left unposted here, so N8 would miss 乙 if it filtered the stored rows without
  // saving first.
  w.ADOQuery1.Edit();
  w.ADOQuery1.FieldByName("选中")->SetAsBoolean(true);
  test_support::Choose(w.N8);  // the unsaved mark is saved first
  EXPECT_EQ(Titles(), QStringList{"乙"});
  // The full list is brought back before the delete: 甲 and 丙 are on show and must survive because
  // they are unmarked, not because a filter hides them.
  test_support::Click(w.SpeedButton20);
  boxes.Expect(RequestKind::Message, "是否确定批量删除所选中的记录？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "请再次确认是否批量删除所选中的记录？删除后将不能恢复！", Answer::Button(idYes));
  test_support::Click(w.SpeedButton17);
  EXPECT_EQ(Titles(), (QStringList{"甲", "丙"}));
}

// Records are added by 添加预编 and deleted by 删除书籍 with its question: the grid's own keys
// neither delete a record unasked nor add a blank one.
TEST_P(PrecataloguingTest, GridKeysNeitherDeleteNorAddRecords) {
  Prepare("1", "甲");
  Prepare("2", "乙");
  TfrmbookYb& w = Window();
  // Both sides are checked for each key: the table for a delete or insert that was stored, the
  // window's count for a row that exists only in the list.
  test_support::EachRowKey(w.DBGridGx1, [&](const test_support::RowKey&) {
    EXPECT_EQ(Values("select [书籍名称] from [书籍预编] order by [ID]"), (QStringList{"甲", "乙"}));
    EXPECT_EQ(w.ADOQuery1.RecordCount(), 2);
  });
}

TEST_P(PrecataloguingTest, BatchIsbn13ConvertsOnlyHyphenatedValues) {
  Prepare("0-306-40615-2", "十位");
  Prepare("978-7-02-000220-7", "十三位");
  Prepare("9787101003048", "无连字符");
  Prepare("", "空");
  TfrmbookYb& w = Window();
  boxes.Expect(RequestKind::Message, "是否确定执行【批量修改ISBN为13位】？", Answer::Button(idYes));
  test_support::Choose(w.ISBN131);
  // The ten-digit number loses its check digit 2 and gains 978: 978030640615 has the weighted sum
  // 93 (weights 1 and 3 in turn), so the new check digit is 7. The thirteen-digit one only loses
  // its hyphens. coalesce keeps a null ISBN from turning the whole joined text null.
  EXPECT_EQ(Values("select [书籍名称]||'='||coalesce([标准ISBN],'') from [书籍预编] order by ID"),
            (QStringList{"十位=9780306406157", "十三位=9787020002207", "无连字符=9787101003048", "空="}));
}

TEST_P(PrecataloguingTest, APreparedRecordBecomesABookByItsIsbn) {
  // This is the catalogue's own function, which makes frmbook; SetUp called the one of the
  // precataloguing namespace.
  catalogue::CreateLongLivedForms(&db());
  // Prepared in the pre-cataloguing window.
  TfrmbookYb& w = Window();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  test_support::Click(w.SpeedButton14);
  w.ADOQuery1.FieldByName("标准ISBN")->SetAsString("9787040195835");
  w.ADOQuery1.FieldByName("书籍名称")->SetAsString("数据库系统概论");
  test_support::Click(w.SpeedButton15);
  ASSERT_EQ(Values("select [标准ISBN]||'|'||[书籍名称] from [书籍预编]"),
            QStringList{"9787040195835|数据库系统概论"});
  w.Close();

  // The book arrives: its ISBN typed in the add-book form brings the description along.
  catalogue::frmbook->Show();
  // Only registered here: the steps run when SpeedButton14 opens the dialog below. The dialog must
  // be active before keys are sent, or the focus may not be in its fields.
  boxes.ExpectModal("TfrmAddBook", [this](TForm& f) {
    auto& d = static_cast<catalogue::TfrmAddBook&>(f);
    d.Show();
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    d.DBEdit1->SetFocus();
    QTest::keyClicks(d.DBEdit1, "T0001");
    QTest::keyClick(d.DBEdit1, Qt::Key_Return);
    QTest::keyClicks(d.DBEdit3, "9787040195835");
    // Enter in the ISBN field sets off the look-up, so the title is expected without being typed.
    QTest::keyClick(d.DBEdit3, Qt::Key_Return);
    EXPECT_EQ(d.DBEdit2->Text(), "数据库系统概论");
    boxes.Expect(RequestKind::Message, "保存成功！是否继续添加？（Y/N）", Answer::Button(idNo));
    test_support::Click(d.BitBtn1);
    return mrOk;
  });
  test_support::Click(catalogue::frmbook->SpeedButton14);
  EXPECT_EQ(Values("select [书籍编号]||'|'||[书籍名称]||'|'||[标准ISBN] from [书籍资料] where [书籍编号]='T0001'"),
            QStringList{"T0001|数据库系统概论|9787040195835"});
}

// GoogleTest expands parameterized cases when the program starts, so the case below runs on the
// engines too.
BOTH_ENGINES(PrecataloguingTest);

// A box ticked in the grid is kept when the list is reopened by 显示全部.
TEST_P(PrecataloguingTest, ATickIsKeptWhenTheListReopens) {
  Prepare("9787020002207", "红楼梦");
  Prepare("9787101003048", "水浒传");
  TfrmbookYb& w = Window();
  // Titles() supplies the row number: by ISBN 水浒传 comes second, index 1. Nothing here saves the
  // tick explicitly, so it must reach the table by the time the list has reopened.
  test_support::GridClickField(w.DBGridGx1, "选中", int(Titles().indexOf("水浒传")));
  test_support::Click(w.SpeedButton20);
  EXPECT_EQ(Values("select [书籍名称] from [书籍预编] where [选中]=" + db().BoolLiteral(true)), QStringList{"水浒传"});
}
