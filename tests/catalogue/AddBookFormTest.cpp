// The book form as a cataloguer drives it: a prepared record taken over by its ISBN, another
// book copied, and the keyboard flow between the fields.
#include <QClipboard>
#include <QScopeGuard>
#include <QTest>

#include "AddBookFixture.h"
#include "catalogue/AddBook.h"
#include "catalogue/Book.h"
#include "catalogue/FieldFlow.h"
#include "catalogue/Numbering.h"
#include "catalogue/Transaction.h"
#include "shell/Login.h"
#include "shell/lists/BookPicker.h"
#include "support/Engines.h"
#include "support/PasteRoads.h"
#include "support/Rows.h"
#include "support/Drive.h"

using namespace platform::ui;
using namespace catalogue;

namespace {

// Types text as key presses (Chinese characters too, which the test library's key clicks refuse).

class AddBookFormTest : public AddBookFixture {
 protected:
  // The form over a new row, shown and active, as 添加新书 leaves it.
  TfrmAddBook* OpenNew() {
    ShowNew();
    frmAddBook->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frmAddBook));
    return frmAddBook;
  }
  QString Field(const char* name) { return frmbook->ADOQuery1.FieldByName(QString::fromUtf8(name))->AsString(); }
  static QWidget* Focused() { return QApplication::focusWidget(); }
  // The copy button's picker chooses the book `number`.
  void ExpectPicked(const QString& number) {
    boxes.ExpectModal("TfrmSelBookLd", [number](TForm& f) {
      auto& picker = static_cast<shell::lists::TfrmSelBookLd&>(f);
      picker.SelectedNumber = number;
      picker.Confirmed = true;
      return mrOk;
    });
  }
};

TEST_P(AddBookFormTest, IsbnTypedInTheFormTakesOverThePreparedRecord) {
  Exec("insert into [书籍预编] ([标准ISBN],[书籍名称],[作者信息],[书籍价格],[中图分类],[分类名称],[出版社名],[内容简介],[选中]) "
       "values ('9787111123453','数据库系统概论','王珊',39.5,'TP311','数据库','高等教育出版社','教材',false)");
  TfrmAddBook* form = OpenNew();
  form->DBEdit3->SetFocus();
  QTest::keyClicks(form->DBEdit3, "9787111123453");
  QTest::keyClick(form->DBEdit3, Qt::Key_Return);
  EXPECT_EQ(Field("书籍名称"), "数据库系统概论");
  EXPECT_EQ(Field("作者信息"), "王珊");
  EXPECT_EQ(Field("出版社名"), "高等教育出版社");
  EXPECT_EQ(Field("内容简介"), "教材");
  EXPECT_EQ(Field("拼音"), "SJKXTGL");
  EXPECT_EQ(Field("索书号"), "TP311/1");
  EXPECT_EQ(Focused(), form->DBEdit2);

  // A number and a save make it a book.
  form->DBEdit1->SetFocus();
  QTest::keyClicks(form->DBEdit1, "T0001");
  boxes.Expect(RequestKind::Message, "保存成功！是否继续添加？（Y/N）", Answer::Button(idNo));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(test_support::Rows(db(), "select [书籍编号],[书籍名称],[书籍价格] from [书籍资料]"),
            QStringList{"T0001|数据库系统概论|39.5"});
}

TEST_P(AddBookFormTest, OwnBookWinsOverThePreparedRecordAndNoMatchChangesNothing) {
  Exec("insert into [书籍预编] ([标准ISBN],[书籍名称]) values ('9787000000002','预编书名')");
  AddBook("A1", "馆藏书名", {}, "9787000000002");
  TfrmAddBook* form = OpenNew();
  form->DBEdit3->SetFocus();
  QTest::keyClicks(form->DBEdit3, "9787000000002");
  boxes.Expect(RequestKind::Message, "检测到系统中已经存在相同的ISBN", Answer::Button(idYes));
  QTest::keyClick(form->DBEdit3, Qt::Key_Return);
  EXPECT_EQ(Field("书籍名称"), "馆藏书名");

  form->DBEdit3->SetFocus();
  form->DBEdit3->selectAll();
  QTest::keyClicks(form->DBEdit3, "9780000000000");
  QTest::keyClick(form->DBEdit3, Qt::Key_Return);
  EXPECT_EQ(Field("书籍名称"), "馆藏书名");
}

TEST_P(AddBookFormTest, CopyButtonTakesEverythingButTheNumberFromThePickedBook) {
  Exec("insert into [书籍资料] ([书籍编号],[书籍名称],[标准ISBN],[作者信息],[索书号],[种次号],[藏书总量],[馆内剩余],"
       "[在馆状态],[入库时间]) values ('A1','原书','9787','某人','I247/3','3',1,0,'借出','2020-01-01')");
  TfrmAddBook* form = OpenNew();
  form->DBEdit1->SetFocus();
  QTest::keyClicks(form->DBEdit1, "A2");
  EXPECT_TRUE(form->SpeedButton11->isEnabled());
  ExpectPicked("A1");
  test_support::Click(form->SpeedButton11);
  frmbook->ADOQuery1.UpdateRecord();
  EXPECT_EQ(Field("书籍编号"), "A2");
  EXPECT_EQ(Field("书籍名称"), "原书");
  EXPECT_EQ(Field("索书号"), "I247/3");
  EXPECT_EQ(Field("在馆状态"), "在馆");
  EXPECT_EQ(Field("入库时间"), "2024-05-20");

  // A cancelled pick copies nothing.
  boxes.ExpectModal("TfrmSelBookLd", [](TForm& f) {
    static_cast<shell::lists::TfrmSelBookLd&>(f).Confirmed = false;
    return mrCancel;
  });
  frmbook->ADOQuery1.FieldByName("书籍名称")->SetAsString("改过");
  test_support::Click(form->SpeedButton11);
  EXPECT_EQ(Field("书籍名称"), "改过");
}

TEST_P(AddBookFormTest, KeyboardFlowWalksTheFieldsAndLightsTheFocusedOne) {
  TAddBookHooks hooks;
  hooks.isbnSearch = [](TfrmAddBook&) {};
  SetAddBookHooks(hooks);
  TfrmAddBook* form = OpenNew();
  // Enter from 分卷册号 down to the size list, each field taking the typed text.
  form->DBEdit19->SetFocus();
  const std::vector<std::pair<QWidget*, const char*>> chain = {
      {form->DBEdit19, "上"}, {form->DBEdit8, "出版社"}, {form->DBEdit4, "作者"},  {form->DBEdit9, "北京"},
      {form->DBEdit5, "12"},  {form->DBEdit11, "300"},   {form->DBEdit10, "2020"}};
  for (const auto& [field, text] : chain) {
    ASSERT_EQ(Focused(), field) << text;
    test_support::SendChars(field, QString::fromUtf8(text));
    QTest::keyClick(field, Qt::Key_Return);
  }
  EXPECT_EQ(Focused(), form->DBComboBox4);
  EXPECT_EQ(Field("作者信息"), "作者");
  EXPECT_EQ(Field("出版日期"), "2020");

  // Up and Down along the arrow chain; the number box answers only Down.
  form->DBEdit3->SetFocus();
  QTest::keyClick(Focused(), Qt::Key_Down);
  EXPECT_EQ(Focused(), form->DBEdit2);
  QTest::keyClick(Focused(), Qt::Key_Up);
  QTest::keyClick(Focused(), Qt::Key_Up);
  EXPECT_EQ(Focused(), form->DBEdit1);
  QTest::keyClick(Focused(), Qt::Key_Up);
  EXPECT_EQ(Focused(), form->DBEdit1);

  // The focused field is lit, and loses the colour when the focus moves on.
  form->DBEdit4->SetFocus();
  EXPECT_EQ(form->DBEdit4->palette().color(QPalette::Base), kFocusColour);
  QTest::keyClick(Focused(), Qt::Key_Down);
  EXPECT_EQ(form->DBEdit4->palette().color(QPalette::Base), QColor(Qt::white));

  // F2 jumps to the ISBN look-up box wherever the focus is.
  QTest::keyClick(Focused(), Qt::Key_F2);
  EXPECT_EQ(Focused(), form->Edit2);
  SetAddBookHooks({});
}

}  // namespace

namespace {

TEST_P(AddBookFormTest, AnAutomaticNumberIsTakenOnlyWhenTheBookIsSaved) {
  Exec("update [系统信息] set [编号宽度]=6,[前置字符]='',[后置字符]='',[编号值]=7");
  TfrmAddBook* form = OpenNew();
  form->DBEdit1->SetFocus();
  QTest::keyClick(form->DBEdit1, Qt::Key_Return);  // empty: 自动编号
  EXPECT_EQ(form->DBEdit1->Text(), "000007");
  // Another workstation saves a book with that number first.
  RunInTransaction(db(), [&] {
    const QString taken = Numbering(&db(), NumberKind::Book).takeNum();
    Exec("insert into [书籍资料] ([书籍编号],[书籍名称]) values (?,'别处的书')", {taken});
  });
  form->DBEdit2->SetFocus();
  test_support::SendChars(form->DBEdit2, "新书");
  boxes.Expect(RequestKind::Message, "保存成功！是否继续添加？（Y/N）", Answer::Button(idNo));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Values("select [书籍编号]||'|'||[书籍名称] from [书籍资料] order by [书籍编号]"),
            (QStringList{"000007|别处的书", "000008|新书"}));
  EXPECT_EQ(Value("select [编号值] from [系统信息]"), "9");
}

// 自动编号 shows the number the save stores: one already given to a book is stepped over.
TEST_P(AddBookFormTest, AnAutomaticNumberShownIsTheNumberStored) {
  Exec("update [系统信息] set [编号宽度]=8,[前置字符]='',[后置字符]='',[编号值]=4");
  Exec("insert into [书籍资料] ([书籍编号],[书籍名称]) values ('00000004','已有的书')");
  TfrmAddBook* form = OpenNew();
  test_support::Click(form->SpeedButton3);  // 自动编号
  EXPECT_EQ(form->DBEdit1->Text(), "00000005");
  form->DBEdit2->SetFocus();
  test_support::SendChars(form->DBEdit2, "新书");
  boxes.Expect(RequestKind::Message, "保存成功！是否继续添加？（Y/N）", Answer::Button(idNo));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Values("select [书籍编号]||'|'||[书籍名称] from [书籍资料] order by [书籍编号]"),
            (QStringList{"00000004|已有的书", "00000005|新书"}));
  EXPECT_EQ(Value("select [编号值] from [系统信息]"), "6");
}

// Copies asked for one title never carry over to the next: 继续添加 starts with the options at
// their defaults. A typed accession number already in use is refused; the counter steps over
// numbers typed by hand.
TEST_P(AddBookFormTest, CopiesOfOneTitleDoNotCarryOverAndNumbersAreStoredOnce) {
  if (!shell::frmlogin) Application::Instance().CreateForm<shell::Tfrmlogin>();
  shell::frmlogin->OneToOneMode = 1;
  Exec("update [系统信息] set [编号宽度]=4,[前置字符]='B',[后置字符]='',[编号值]=1");
  Exec("insert into [书籍资料] ([书籍编号],[书籍名称]) values ('B002','手工编号的书')");
  TfrmAddBook* form = OpenNew();
  form->DBEdit1->SetFocus();
  QTest::keyClick(form->DBEdit1, Qt::Key_Return);  // 自动编号: B001
  form->DBEdit2->SetFocus();
  test_support::SendChars(form->DBEdit2, "围城");
  test_support::Click(form->CheckBox4);
  test_support::Fill(form->Edit1, "3");
  boxes.Expect(RequestKind::Message, "保存成功！是否继续添加？（Y/N）", Answer::Button(idYes));
  test_support::Click(form->BitBtn1);
  EXPECT_FALSE(form->CheckBox4->Checked());
  EXPECT_EQ(form->Edit1->Text(), "2");

  // The next title, its number typed: first one in use, then a free one.
  form->DBEdit1->SetFocus();
  QTest::keyClicks(form->DBEdit1, "B002");
  form->DBEdit2->SetFocus();
  test_support::SendChars(form->DBEdit2, "边城");
  boxes.Expect(RequestKind::Message, "书籍编号已经存在！请重新输入！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Focused(), form->DBEdit1);
  test_support::Fill(form->DBEdit1, "X9");
  boxes.Expect(RequestKind::Message, "保存成功！是否继续添加？（Y/N）", Answer::Button(idNo));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Values("select [书籍编号]||'|'||[书籍名称] from [书籍资料] order by [书籍编号]"),
            (QStringList{"B001|围城", "B002|手工编号的书", "B003|围城", "B004|围城", "X9|边城"}));
}

// A class typed without Enter still gives the book its call number at 保存信息, as Enter in 分类号
// gives it: the species number counted in the class, or the one typed; a call number typed alone
// is kept.
TEST_P(AddBookFormTest, SavingFillsTheCallNumberOfAClassTypedWithoutEnter) {
  Exec("insert into [书籍资料] ([书籍编号],[书籍名称],[中图分类],[种次号],[索书号]) values ('A1','操作系统','TP311','1','TP311/1')");
  TfrmAddBook* form = OpenNew();
  const struct {
    const char *number, *species, *callNumber;
    const char* stored;
  } cases[] = {
      {"B1", "", "", "B1|TP311|2|TP311/2"},
      {"B2", "7", "", "B2|TP311|7|TP311/7"},
      {"B3", "", "TP311/甲", "B3|TP311||TP311/甲"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    test_support::Fill(form->DBEdit1, c.number);
    test_support::Fill(form->DBEdit2, QStringLiteral("数据库") + c.number);
    test_support::Fill(form->DBEdit6, "TP311");  // no Enter: the next click leaves the box
    if (*c.species) test_support::Fill(form->DBEdit23, c.species);
    if (*c.callNumber) test_support::Fill(form->DBEdit22, QString::fromUtf8(c.callNumber));
    test_support::Fill(form->DBEdit4, "作者");
    EXPECT_EQ(form->DBEdit23->Text(), QString::fromUtf8(c.species));
    boxes.Expect(RequestKind::Message, "保存成功！是否继续添加？（Y/N）", Answer::Button(idYes));
    test_support::Click(form->BitBtn1);
    EXPECT_EQ(seen.Rows("select [书籍编号],[中图分类],[种次号],[索书号] from [书籍资料] where [书籍编号]=?",
                        {QString::fromUtf8(c.number)}),
              QStringList{QString::fromUtf8(c.stored)});
  }
}

// A class given with Enter (I247: 小说, its species and call number) and then typed over without
// Enter (O13, a click elsewhere) is saved with O13's name and numbers; a call number or name typed
// by hand after the Enter stays as typed.
TEST_P(AddBookFormTest, AClassTypedOverWithoutEnterIsSavedWithItsOwnNameAndNumbers) {
  Exec("insert into [图书类型] ([父号],[分类号],[分类名称]) values (0,'I247','小说')");
  Exec("insert into [图书类型] ([父号],[分类号],[分类名称]) values (0,'O13','数学')");
  Exec("insert into [书籍资料] ([书籍编号],[书籍名称],[中图分类],[种次号],[索书号]) values ('A1','围城','I247','1','I247/1')");
  TfrmAddBook* form = OpenNew();
  const struct {
    const char* number;
    const char* typedName;        // typed after the Enter, or ""
    const char* typedCallNumber;  // typed after the Enter, or ""
    const char* stored;
  } cases[] = {
      {"B1", "", "", "B1|O13|数学|1|O13/1"},
      {"B2", "", "I247/甲", "B2|O13|数学|2|I247/甲"},
      {"B3", "自编类", "", "B3|O13|自编类|3|O13/3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    test_support::Fill(form->DBEdit1, c.number);
    test_support::Fill(form->DBEdit2, QStringLiteral("书") + c.number);
    test_support::Enter(form->DBEdit6, "I247");
    EXPECT_EQ(form->DBEdit7->Text(), "小说");
    EXPECT_EQ(form->DBEdit22->Text(), "I247/2");
    if (*c.typedName) test_support::Fill(form->DBEdit7, QString::fromUtf8(c.typedName));
    if (*c.typedCallNumber) test_support::Fill(form->DBEdit22, QString::fromUtf8(c.typedCallNumber));
    test_support::Fill(form->DBEdit6, "O13");
    test_support::Click(form->DBEdit4);
    boxes.Expect(RequestKind::Message, "保存成功！是否继续添加？（Y/N）", Answer::Button(idYes));
    test_support::Click(form->BitBtn1);
    EXPECT_EQ(seen.Rows("select [书籍编号],[中图分类],[分类名称],[种次号],[索书号] from [书籍资料] where [书籍编号]=?",
                        {QString::fromUtf8(c.number)}),
              QStringList{QString::fromUtf8(c.stored)});
  }
}

// A book copied from one an older import left bare (no status, no copies, no class name) is saved
// as any new book: entered today, one copy held and on the shelf, its class named from its code.
TEST_P(AddBookFormTest, ABookCopiedFromABareRecordIsSavedWithTheNewBookValues) {
  Exec("insert into [图书类型] ([父号],[分类号],[分类名称]) values (0,'I24','小说')");
  Exec("insert into [书籍资料] ([书籍编号],[书籍名称],[中图分类]) values ('A1','原书','I247')");
  TfrmAddBook* form = OpenNew();
  test_support::Fill(form->DBEdit1, "A2");
  ExpectPicked("A1");
  test_support::Click(form->SpeedButton11);
  boxes.Expect(RequestKind::Message, "保存成功！是否继续添加？（Y/N）", Answer::Button(idNo));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(seen.Rows("select [在馆状态],[藏书总量],[馆内剩余],[入库时间],[分类名称] from [书籍资料] "
                   "where [书籍编号]='A2'"),
            QStringList{"在馆|1|1|2024-05-20|小说"});
}

// Counted stock: a book copied from a title with copies out holds as many, all on the shelf; the
// other title's loans are not the new one's (they would show as lent and never come back).
TEST_P(AddBookFormTest, ABookCopiedFromATitleWithCopiesOutHasAllItsCopiesOnTheShelf) {
  if (!shell::frmlogin) Application::Instance().CreateForm<shell::Tfrmlogin>();
  const auto restore = qScopeGuard([mode = shell::frmlogin->OneToOneMode] { shell::frmlogin->OneToOneMode = mode; });
  shell::frmlogin->OneToOneMode = 0;
  Exec("insert into [书籍资料] ([书籍编号],[书籍名称],[藏书总量],[馆内剩余],[在馆状态]) "
       "values ('A1','原书',5,3,'在馆')");
  TfrmAddBook* form = OpenNew();
  test_support::Fill(form->DBEdit1, "A2");
  ExpectPicked("A1");
  test_support::Click(form->SpeedButton11);
  EXPECT_EQ(form->DBEdit13->Text(), "5");
  boxes.Expect(RequestKind::Message, "保存成功！是否继续添加？（Y/N）", Answer::Button(idNo));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(seen.Rows("select [书籍编号],[藏书总量],[馆内剩余] from [书籍资料] order by [书籍编号]"),
            (QStringList{"A1|5|3", "A2|5|5"}));
}

// A number and a title typed with blanks (ASCII or full-width) around them are stored without
// them, as the desks look them up, the title's initials with it; blanks alone are no number, and
// blanks around a number in use do not make it another. A remark keeps its full-width indent.
TEST_P(AddBookFormTest, ATypedNumberAndTitleAreStoredWithoutTheirBlanks) {
  AddBook("B002", "已有的书");
  TfrmAddBook* form = OpenNew();
  test_support::Fill(form->DBEdit2, "\u3000围城  ");
  test_support::Fill(form->DBMemo1, "\u3000\u3000初版 ");
  const struct {
    const char* typed;
    const char* message;
  } refused[] = {{"   ", "请输入书籍编号！"}, {" B002 ", "书籍编号已经存在！请重新输入！"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.typed);
    test_support::Fill(form->DBEdit1, c.typed);
    boxes.Expect(RequestKind::Message, c.message, Answer::Button(idOK));
    test_support::Click(form->BitBtn1);
    EXPECT_EQ(Focused(), form->DBEdit1);
  }
  test_support::Fill(form->DBEdit1, "  B7 ");
  boxes.Expect(RequestKind::Message, "保存成功！是否继续添加？（Y/N）", Answer::Button(idNo));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(seen.Rows("select [书籍名称],[拼音],[备注信息] from [书籍资料] where [书籍编号]='B7'"),
            QStringList{"围城|WC|\u3000\u3000初版 "});
  EXPECT_EQ(Value("select count(*) from [书籍资料]"), "2");
}

// A price typed in the form is held to what every typed amount keeps (a loss fine is filled from
// it): below zero, below the fen, above the ceiling and what is no plain amount are refused with
// a word as the price is left, the box still showing what was typed (12.345 never shown as
// ￥12.35), nothing stored; the ceiling itself reaches the database whole.
TEST_P(AddBookFormTest, ATypedPriceIsHeldToTheCeilingOfTypedAmounts) {
  TfrmAddBook* form = OpenNew();
  test_support::Fill(form->DBEdit1, "P1");
  form->DBEdit2->SetFocus();
  test_support::SendChars(form->DBEdit2, "价书");
  const struct {
    const char* typed;
    const char* refusal;
  } refused[] = {
      {"100000", "书籍价格不能超过￥99,999.99！"},
      {"12345678901.23", "书籍价格不能超过￥99,999.99！"},
      {"-1", "书籍价格不能小于0！"},
      {"25.123", "书籍价格只能精确到分（最多两位小数），请重新输入！"},
      {"12.345", "书籍价格只能精确到分（最多两位小数），请重新输入！"},
      {"99999999999999999999", "书籍价格不能超过￥99,999.99！"},
      {"-99999999999999999999", "书籍价格不能小于0！"},
      {"NaN", "书籍价格输入错误！"},
      {"1e3", "书籍价格输入错误！"},
      {"25.12345", "书籍价格只能精确到分（最多两位小数），请重新输入！"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.typed);
    test_support::Fill(form->DBEdit5, c.typed);
    boxes.Expect(RequestKind::ErrorBox, c.refusal, Answer::Button(idOK));
    test_support::Click(form->DBEdit11);
    EXPECT_EQ(Focused(), form->DBEdit5);
    EXPECT_EQ(form->DBEdit5->Text(), c.typed);
    EXPECT_EQ(Value("select count(*) from [书籍资料]"), "0");
  }
  test_support::Fill(form->DBEdit5, "99999.99");
  boxes.Expect(RequestKind::Message, "保存成功！是否继续添加？（Y/N）", Answer::Button(idNo));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Values("select [书籍价格] from [书籍资料] where [书籍编号]='P1'"), QStringList{"99999.99"});
}

// A count of copies below zero (held or on the shelf), or more on the shelf than held (an empty
// count held taken as the one copy the save gives it), is refused at the save with the focus on
// its box, nothing stored: no book can be lent from it and every sum of copies goes wrong.
TEST_P(AddBookFormTest, ACountOfCopiesBelowZeroOrAboveThoseHeldIsRefused) {
  if (!shell::frmlogin) Application::Instance().CreateForm<shell::Tfrmlogin>();
  const auto restore = qScopeGuard([mode = shell::frmlogin->OneToOneMode] { shell::frmlogin->OneToOneMode = mode; });
  shell::frmlogin->OneToOneMode = 0;  // counted stock: the counts are typed
  TfrmAddBook* form = OpenNew();
  test_support::Fill(form->DBEdit1, "C1");
  form->DBEdit2->SetFocus();
  test_support::SendChars(form->DBEdit2, "负书");
  for (auto [box, typed, refusal, focus] :
       {std::tuple{form->DBEdit12, "-3", "藏书总量不能小于0！", form->DBEdit12},
        std::tuple{form->DBEdit13, "-1", "馆内剩余不能小于0！", form->DBEdit13},
        std::tuple{form->DBEdit13, "3", "馆内剩余（3）不能大于藏书总量（2）！", form->DBEdit13},
        std::tuple{form->DBEdit12, "", "馆内剩余（2）不能大于藏书总量（1）！", form->DBEdit13}}) {
    SCOPED_TRACE(refusal);
    test_support::Fill(form->DBEdit12, "2");
    test_support::Fill(form->DBEdit13, "2");
    test_support::Fill(box, typed);
    boxes.Expect(RequestKind::Message, refusal, Answer::Button(idOK));
    test_support::Click(form->BitBtn1);
    EXPECT_EQ(Focused(), focus);
    EXPECT_EQ(Value("select count(*) from [书籍资料]"), "0");
  }
  test_support::Fill(form->DBEdit12, "0");
  test_support::Fill(form->DBEdit13, "0");
  boxes.Expect(RequestKind::Message, "保存成功！是否继续添加？（Y/N）", Answer::Button(idNo));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Value("select [藏书总量] from [书籍资料] where [书籍编号]='C1'"), "0");
  EXPECT_EQ(Value("select [馆内剩余] from [书籍资料] where [书籍编号]='C1'"), "0");
}

// A paste at 种次号's limit (50) keeps a character beyond the basic plane whole, by every road a
// cataloguer pastes (the menu and the middle click under X only): what does not fit is left out,
// never half of it, and the row holds what the box showed.
TEST_P(AddBookFormTest, APasteAtTheLimitKeepsRareCharactersWhole) {
  using test_support::PasteRoad;
  const QString ji = QString::fromUtf8("\xF0\xA0\xAE\xB7");  // 𠮷
  const QString typed(47, QChar(0x4E09));                       // 三
  TfrmAddBook* form = OpenNew();
  for (const auto road : {PasteRoad::Keys, PasteRoad::Menu, PasteRoad::MiddleButton}) {
    if (!test_support::RoadAvailable(road)) continue;
    SCOPED_TRACE(test_support::RoadName(road));
    const QString number = QStringLiteral("J%1").arg(static_cast<int>(road));
    test_support::Fill(form->DBEdit1, number);
    form->DBEdit2->SetFocus();
    test_support::SendChars(form->DBEdit2, "吉书");
    QTest::mouseClick(form->DBEdit23, Qt::LeftButton, {}, form->DBEdit23->rect().center());
    ASSERT_EQ(Focused(), form->DBEdit23);
    test_support::SendChars(form->DBEdit23, typed);
    form->DBEdit23->end(false);
    ASSERT_TRUE(test_support::PasteBy(road, form->DBEdit23, ji + ji));
    EXPECT_EQ(form->DBEdit23->Text(), typed + ji);
    boxes.Expect(RequestKind::Message, "保存成功！是否继续添加？（Y/N）", Answer::Button(idYes));
    test_support::Click(form->BitBtn1);
    EXPECT_EQ(Values("select [种次号] from [书籍资料] where [书籍编号]=?", {number}), QStringList{typed + ji});
  }
}

BOTH_ENGINES(AddBookFormTest);

}  // namespace
