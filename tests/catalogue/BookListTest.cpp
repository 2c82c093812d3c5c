// The books list, its book form and its small dialogs.
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "CatalogueFixture.h"
#include "catalogue/AddBook.h"
#include "catalogue/Book.h"
#include "catalogue/Publishers.h"
#include "catalogue/BatchEdit.h"
#include "catalogue/SpineLabelRange.h"
#include "platform/base/ProgramDir.h"
#include "shell/Income.h"
#include "shell/Login.h"
#include "shell/schema/Database.h"
#include "shell/lists/ListServices.h"
#include "support/Engines.h"
#include "support/Drive.h"

using namespace platform::ui;
using namespace catalogue;

namespace {
// Types text as key presses (Chinese characters too, which the test library's key clicks refuse).
}  // namespace

// Each test drives the shared forms frmbook and frmAddBook, which SetUp creates over the test's
// own connection, and then checks both what the form shows and what the tables hold. Message boxes
// and modal forms are answered from a queue, so every boxes.Expect or ExpectModal has to stand
// before the click that raises the box: the click does not return until the box has been answered.
// Rows are usually added before Show, so that the list finds them when it opens.
class BookListTest : public test_support::OnEngines<CatalogueTest> {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    // Counts, page numbers and sums below are exact, so the table must hold nothing but the rows a
    // test adds.
    Exec("delete from [书籍资料]");
    // Ten rows to a page is what the paging numbers below rest on: 23 books make 3 pages, 13 make
    // 2.
    Exec("update [参数设置] set [分页记录]=10");
    CreateLongLivedForms(&db());
  }
  // Adds n books numbered B001, B002 and so on, in one transaction. The zero padding to three
  // digits makes text order equal to counting order up to 999, which the tests that compare
  // numbers as text depend on.
  void AddBooks(int n) {
    db().BeginTrans();
    for (int i = 1; i <= n; ++i) AddBook(QString("B%1").arg(i, 3, 10, QChar('0')), QString("书%1").arg(i), "TP3");
    db().CommitTrans();
  }
  // Walks the list's own dataset, so it returns the rows of the page now loaded, not of the whole
  // table. It leaves the dataset at its end: a test that needs a current row must set it again
  // afterwards.
  QStringList Numbers() {
    QStringList out;
    for (frmbook->ADOQuery1.First(); !frmbook->ADOQuery1.Eof(); frmbook->ADOQuery1.Next())
      out << frmbook->ADOQuery1.FieldByName("书籍编号")->AsString();
    return out;
  }
};

TEST_P(BookListTest, PagesCutInIdOrderWithTheirButtons) {
  // 23 rows at ten to a page give pages of 10, 10 and 3, so the last page starts at B021.
  AddBooks(23);
  frmbook->Show();
  EXPECT_EQ(frmbook->ListPageCount, 3);
  EXPECT_EQ(frmbook->Label15->Caption(), "1/3");
  EXPECT_EQ(Numbers().size(), 10);
  test_support::Click(frmbook->Button4);
  EXPECT_EQ(Numbers().front(), "B011");
  test_support::Click(frmbook->Button4);
  EXPECT_EQ(Numbers(), (QStringList{"B021", "B022", "B023"}));
  test_support::Click(frmbook->Button4);  // stays on the last page
  EXPECT_EQ(frmbook->Label15->Caption(), "3/3");
  test_support::Click(frmbook->Button3);
  test_support::Click(frmbook->Button3);
  EXPECT_EQ(frmbook->ListPage, 1);
  EXPECT_EQ(Numbers().front(), "B001");
}

// A builder condition with "or": the page and total statements must not bind their own
// "and" into its second half.
TEST_P(BookListTest, AnOrConditionPagesAndCountsAsAWhole) {
  AddBooks(23);
  // The lent book lies outside the first half of the condition below, so it enters the totals only
  // through the "or".
  Exec("update [书籍资料] set [在馆状态]='借出',[馆内剩余]=0 where [书籍编号]='B020'");
  frmbook->Show();
  // Matches B001 to B012 and B020, 13 rows on two pages. Twelve of them have a copy left and B020
  // has none, hence 12 remaining and 1 lent.
  frmbook->ListFilter = " where [书籍编号]<='B012' or [书籍编号]='B020'";
  frmbook->elseFind(frmbook->ListFilter, "f");
  EXPECT_EQ(frmbook->ListPageCount, 2);
  EXPECT_EQ(frmbook->Label12->Caption(), "剩余数量：12");
  EXPECT_EQ(frmbook->Label9->Caption(), "借出数量：1");
  test_support::Click(frmbook->Button4);
  EXPECT_EQ(Numbers(), (QStringList{"B011", "B012", "B020"}));
}

// A long table's first page is on screen before the table is counted; the totals and the page
// buttons follow from the event loop, for the search asked last.
TEST_P(BookListTest, ALongListShowsItsFirstPageBeforeItsTotals) {
  // The numbers are not padded here, so the prefix L1 used below matches L1, L10 to L19, L100 to
  // L199 and L1000 to L1999: 1 + 10 + 100 + 1000 = 1111 rows.
  Exec("with recursive n(i) as (select 1 union all select i+1 from n where i<6000) "
       "insert into [书籍资料] ([书籍编号],[书籍名称],[藏书总量],[馆内剩余],[在馆状态]) "
       "select 'L'||i, '书'||i, 1, 1, '在馆' from n");
  frmbook->Show();
  EXPECT_EQ(Numbers().size(), 10);
  // The caption still lacks its number and the next-page button is off, which shows that the rows
  // came before the count.
  EXPECT_EQ(frmbook->Label4->Caption(), "总行数：");
  EXPECT_FALSE(frmbook->Button4->Enabled());
  frmbook->ListFilter = " where [书籍编号] like 'L1%'";
  // This search is asked while the totals of the full list are still due. Waiting for 1111 proves
  // that the count shown belongs to this search and not to the 6000 rows before it.
  frmbook->elseFind(frmbook->ListFilter, "f");
  EXPECT_EQ(Numbers().front(), "L1");
  EXPECT_TRUE(QTest::qWaitFor([&] { return frmbook->Label4->Caption() == QStringLiteral("总行数：1111"); })) << frmbook->Label4->Caption().toStdString();
  EXPECT_EQ(frmbook->Label12->Caption(), "剩余数量：1111");
  EXPECT_EQ(frmbook->Label15->Caption(), "1/112");
  // 1111 rows make 111 full pages and one more, so the last page, 112, holds a single row.
  test_support::Click(frmbook->Button5);
  EXPECT_EQ(Numbers().size(), 1);
}

TEST_P(BookListTest, NothingMatchingDisablesThePagesAndShowsZeroValue) {
  frmbook->Show();
  // An empty list stays on page 1 of 0 pages; the page number itself does not fall to zero.
  EXPECT_EQ(frmbook->Label15->Caption(), "1/0");
  EXPECT_FALSE(frmbook->Button4->Enabled());
  EXPECT_EQ(frmbook->Label7->Caption(), "￥ 0.00");
}

// 修改资料 saving a new price changes the value under the list at once; the list keeps its row.
TEST_P(BookListTest, AnEditedPriceChangesTheValueUnderTheList) {
  AddBook("A1", "甲");
  AddBook("A2", "乙");
  frmbook->Show();
  // AddBook gives each book a price of 10, so two make 20.00; after the edit the sum is 10 + 35.5
  // = 45.50.
  EXPECT_EQ(frmbook->Label7->Caption(), "￥ 20.00");
  // The second row is chosen on purpose: a list that jumped back to its first row after the save
  // would fail the last check.
  ASSERT_TRUE(frmbook->ADOQuery1.Locate("书籍编号", "A2"));
  // This body runs while the edit form is open, inside the click on SpeedButton15 further down.
  // The inner message is queued here because it is raised by the save within that form.
  boxes.ExpectModal("TfrmAddBook", [this](TForm& f) {
    auto& d = static_cast<TfrmAddBook&>(f);
    test_support::Fill(d.DBEdit5, "35.5");
    boxes.Expect(RequestKind::Message, "保存成功！", Answer::Button(idOK));
    test_support::Click(d.BitBtn1);
    return mrOk;
  });
  test_support::Click(frmbook->SpeedButton15);
  EXPECT_EQ(Value("select [书籍价格] from [书籍资料] where [书籍编号]='A2'"), "35.5");
  EXPECT_EQ(frmbook->Label7->Caption(), "￥ 45.50");
  EXPECT_EQ(frmbook->ADOQuery1.FieldByName("书籍编号")->AsString(), "A2");
}

// 修改资料 of a book: its class typed over without Enter is saved with the new class's name and
// numbers, as a new book's is.
TEST_P(BookListTest, AnEditedBooksClassTypedOverIsSavedWithItsOwnNameAndNumbers) {
  Exec("insert into [图书类型] ([父号],[分类号],[分类名称]) values (0,'I247','小说')");
  Exec("insert into [图书类型] ([父号],[分类号],[分类名称]) values (0,'O13','数学')");
  AddBook("A1", "围城");
  // The book starts with a complete set of I247 values, so a name or number left over from the old
  // class would show in the result.
  Exec("update [书籍资料] set [中图分类]='I247',[分类名称]='小说',[种次号]='1',[索书号]='I247/1'");
  frmbook->Show();
  ASSERT_TRUE(frmbook->ADOQuery1.Locate("书籍编号", "A1"));
  boxes.ExpectModal("TfrmAddBook", [this](TForm& f) {
    auto& d = static_cast<TfrmAddBook&>(f);
    test_support::Fill(d.DBEdit6, "O13");
    // Clicking another field takes the focus out of the class box without Enter. No other book has
    // class O13, so the species number is 1 and the call number O13/1.
    test_support::Click(d.DBEdit4);
    boxes.Expect(RequestKind::Message, "保存成功！", Answer::Button(idOK));
    test_support::Click(d.BitBtn1);
    return mrOk;
  });
  test_support::Click(frmbook->SpeedButton15);
  EXPECT_EQ(Value("select [中图分类]||'|'||[分类名称]||'|'||[种次号]||'|'||[索书号] from [书籍资料]"), "O13|数学|1|O13/1");
}

TEST_P(BookListTest, QuickSearchQuotesTheTypedTextExactlyOrFuzzy) {
  // The quote in this title would end an SQL string early if the typed text were put into the
  // statement unescaped.
  AddBook("A1", "O'Reilly 手册", "", "9787111000001");
  AddBook("A2", "其他", "", "9787111000002");
  AddBook("A3", "C:\\temp 手册");
  // Contains "temp" without a backslash. If the search dropped the backslash or read it as an
  // escape, this book would be found together with A3.
  AddBook("A4", "temp 指南");
  frmbook->Show();
  test_support::Click(frmbook->RadioButton3);
  test_support::Fill(frmbook->Edit1, "O'Reilly");
  test_support::Click(frmbook->SpeedButton1);
  EXPECT_EQ(Numbers(), QStringList{"A1"});
  // A backslash is a character like any other: both engines find the same rows.
  test_support::Fill(frmbook->Edit1, "\\temp");
  test_support::Click(frmbook->SpeedButton1);
  EXPECT_EQ(Numbers(), QStringList{"A3"});
  test_support::Click(frmbook->RadioButton4);
  frmbook->CheckBox1->SetChecked(false);
  // These twelve digits begin both ISBNs above, so a fuzzy search would find A1 and A2; with
  // CheckBox1 cleared the whole value has to match.
  test_support::Fill(frmbook->Edit1, "978711100000");
  test_support::Click(frmbook->SpeedButton1);
  EXPECT_TRUE(Numbers().isEmpty());  // exact match only
  // Blanks alone count as no input and are refused before a search is made.
  test_support::Fill(frmbook->Edit1, "  ");
  boxes.Expect(RequestKind::Message, "请输入查询内容！", Answer::Button(idOK));
  test_support::Click(frmbook->SpeedButton1);

  // A control character pasted into the search is refused in Chinese, not sent to the engine.
  frmbook->CheckBox1->SetChecked(true);
  test_support::Fill(frmbook->Edit1, "");
  // The text is pasted because a null character cannot be typed as an ordinary key.
  QApplication::clipboard()->setText(QStringLiteral("O'R") + QChar(0) + QStringLiteral("eilly"));
  test_support::Key(Qt::Key_V, Qt::ControlModifier);
  // 3 characters, the null and 5 more make 9. Had the paste dropped or cut at the null, the
  // refusal below would not be tested at all.
  ASSERT_EQ(frmbook->Edit1->Text().size(), 9);
  boxes.Expect(RequestKind::Message, "查询内容中有不能查询的控制字符，请删除后重新输入！", Answer::Button(idOK));
  test_support::Click(frmbook->SpeedButton1);
  // Still the empty result of the exact search: a refused search leaves the list as it was.
  EXPECT_TRUE(Numbers().isEmpty());
}

// A fuzzy search as long as a pasted book: the embedded engine takes no pattern that long and the
// list says so in the system's words, keeping its rows; the server searches it and finds nothing.
TEST_P(BookListTest, AVeryLongFuzzySearchIsAnsweredInTheSystemsWords) {
  AddBook("A1", "围城");
  frmbook->Show();
  test_support::Click(frmbook->RadioButton3);
  // Set in one go instead of by key presses, since the point is the length of 100,000 characters
  // and not the typing.
  frmbook->Edit1->SetText(QString(100000, u'长'));
  if (db().IsAccess())
    boxes.Expect(RequestKind::ErrorBox, "查询内容太长，数据库无法按它查找，请缩短查询内容后再试！", Answer::Button(idOK));
  test_support::Click(frmbook->SpeedButton1);
  EXPECT_EQ(Numbers(), db().IsAccess() ? QStringList{"A1"} : QStringList{});
}

TEST_P(BookListTest, DeletingABookLeavesOneWithdrawalRowInTheSameStep) {
  AddBook("A1", "甲", "", "", "借出");
  // Loans refer to a book by its [ID], not by its 书籍编号, so the row is built from the stored book.
  Exec("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期]) select 'R1',[ID],'2024-05-01' from [书籍资料]");
  frmbook->Show();
  // Two questions come in this order for a lent book: first about the loan, then the final one
  // with the title. Both need a yes.
  boxes.Expect(RequestKind::Message, "此书已经被借出！是否继续删除？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "是否确定继续删除图书：《甲》？", Answer::Button(idYes));
  test_support::Click(frmbook->SpeedButton16);
  EXPECT_EQ(Value("select count(*) from [书籍资料]"), "0");
  // Its loan went with it into the return history: no loan names a missing book.
  EXPECT_EQ(Value("select count(*) from [书籍借阅清单]"), "0");
  EXPECT_EQ(Values("select [读者索引]||'|'||[归还日期] from [书籍归还清单]"), QStringList{"R1|2024-05-20"});
  EXPECT_EQ(Values("select [书籍编号]||'|'||[注销原因]||'|'||[注销日期] from [书籍注销]"),
            QStringList{"A1|书库中删除|2024-05-20"});
}

// Another desk lends the book after the list was read: 删除 still asks about the loan before it
// withdraws the book and ends the loan.
TEST_P(BookListTest, DeletingABookLentAtAnotherDeskSinceTheListWasReadAsksFirst) {
  AddBook("A1", "甲");
  frmbook->Show();
  // Written behind the list's back: the row loaded in frmbook still says the book is in. The
  // question can therefore come only from a fresh look at the database.
  Exec("update [书籍资料] set [在馆状态]='借出',[馆内剩余]=0");
  Exec("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期]) select 'R1',[ID],'2024-05-20' from [书籍资料]");
  boxes.Expect(RequestKind::Message, "此书已经被借出！是否继续删除？", Answer::Button(idNo));
  // The answer was no, so both the book and its loan must still be there.
  test_support::Click(frmbook->SpeedButton16);
  EXPECT_EQ(Value("select count(*) from [书籍资料]"), "1");
  EXPECT_EQ(Value("select count(*) from [书籍借阅清单]"), "1");
}

// A lent book deleted alone or marked: the librarian is told what its loan left owed, rent and
// fine together, as the withdrawal dialog tells it.
TEST_P(BookListTest, DeletingALentBookSaysWhatIsOwed) {
  // Rent is 0.1 a day and the fine 0.2 a day. The loan made below runs 39 days to its due date,
  // 3.90, and is 10 days late on 2024-05-20, 2.00, together the 5.90 in the message.
  Exec("insert into [读者类型] ([类型名称],[书籍每日租金],[书籍超期罚款]) values ('书读者',0.1,0.2)");
  Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者类型],[读者状态]) values ('R1','张三','书读者','正常')");
  frmbook->Show();
  for (const bool marked : {false, true}) {
    SCOPED_TRACE(marked ? "删除选中" : "删除书籍");
    // The first pass withdraws A1, so the second needs a book of its own.
    const QString number = marked ? QStringLiteral("A2") : QStringLiteral("A1");
    AddBook(number, "甲", "", "", "借出");
    Exec("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期],[应还日期]) "
         "select 'R1',[ID],'2024-04-01','2024-05-10' from [书籍资料] where [书籍编号]=?",
         {number});
    if (marked) Exec("update [书籍资料] set [选中]=1 where [书籍编号]=?", {number});
    // Read before the delete: afterwards the book's row is gone, and the withdrawal and return
    // rows can be found only by this ID.
    const QString id = Value("select [ID] from [书籍资料] where [书籍编号]=?", {number});
    // The book was added after the list was shown, so the list has to be read again before Locate
    // can find it.
    test_support::Click(frmbook->SpeedButton20);
    ASSERT_TRUE(frmbook->ADOQuery1.Locate("书籍编号", number));
    if (marked) {
      boxes.Expect(RequestKind::Message, "您已经选中【1】记录！是否确定批量删除", Answer::Button(idYes));
      boxes.Expect(RequestKind::Message, "请再次确认", Answer::Button(idYes));
    } else {
      boxes.Expect(RequestKind::Message, "此书已经被借出！是否继续删除？", Answer::Button(idYes));
      boxes.Expect(RequestKind::Message, "是否确定继续删除图书：《甲》？", Answer::Button(idYes));
    }
    boxes.Expect(RequestKind::Message, [](const Request& r) {
      EXPECT_EQ(r.text, "删除成功！\n读者【R1】超期10天，应交￥5.90，已记为读者欠款，读者到借还台时收取。");
      EXPECT_EQ(r.icon, mtInformation);
      return Answer::Button(idOK);
    });
    test_support::Click(marked ? frmbook->SpeedButton17 : frmbook->SpeedButton16);
    // The join succeeds only if the withdrawal record and the closed loan carry the same book ID,
    // and one row means that each was written once.
    EXPECT_EQ(seen.Rows("select z.[书籍编号],z.[注销原因],h.[归还方式] from [书籍注销] z,[书籍归还清单] h "
                        "where z.[原ID]=h.[书籍索引] and z.[原ID]=?",
                        {id.toLongLong()}),
              QStringList{number + "|书库中删除|注销"});
  }
}

// Another desk lends the book, on a database not yet upgraded, while the librarian reads the
// last question of 删除书籍 or 删除选中: the delete waits for that lend, sees the loan and refuses.
TEST_P(BookListTest, ALendCommittedWhileTheQuestionIsOpenStopsTheDelete) {
  // The test needs one writer waiting for another's open transaction, which the embedded engine
  // does not offer.
  if (GetParam() != test_support::Engine::Server) GTEST_SKIP() << "the embedded engine's writers take turns";
  Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者状态]) values ('R1','张三','正常')");
  AddBook("A1", "甲");
  Exec("update [书籍资料] set [选中]=1");
  // Takes the database back a version and returns the words in which the program refuses such an
  // operation; the expected message is built from them.
  const QString refusal = UseTheVersionBefore();
  ASSERT_FALSE(refusal.isEmpty());
  frmbook->Show();
  for (const bool marked : {false, true}) {
    SCOPED_TRACE(marked ? "删除选中" : "删除书籍");
    // Clears the loan and the status left by the first pass, so that the book is on the shelf
    // again when the second one starts.
    db().Execute("delete from [书籍借阅清单]");
    db().Execute("update [书籍资料] set [在馆状态]='在馆'");
    test_support::Click(frmbook->SpeedButton20);
    ASSERT_TRUE(frmbook->ADOQuery1.Locate("书籍编号", "A1"));
    if (marked) boxes.Expect(RequestKind::Message, "您已经选中【1】记录！是否确定批量删除", Answer::Button(idYes));
    // Declared outside the handler because the other desk's work must live on after the question
    // is answered, until Finish is called below.
    std::unique_ptr<test_support::OtherDesk> other;
    boxes.Expect(RequestKind::Message, [&](const Request& r) {
      EXPECT_TRUE(r.text.contains(marked ? "请再次确认" : "是否确定继续删除图书")) << r.text.toStdString();
      // The lend begins while the question is open, later than any check made before asking. The
      // delete must therefore look at the loans once more after the yes.
      other = LendAtAnotherDesk("A1");
      return Answer::Button(idYes);
    });
    boxes.Expect(RequestKind::Message, "本次操作没有保存：" + refusal, Answer::Button(idOK));
    test_support::Click(marked ? frmbook->SpeedButton17 : frmbook->SpeedButton16);
    ASSERT_TRUE(other);
    // An empty result means that the other desk's lend went through without an error; the rows
    // below then show its loan and no withdrawal.
    EXPECT_EQ(other->Finish(), "");
    EXPECT_EQ(seen.Rows("select [书籍编号],[在馆状态] from [书籍资料]"), QStringList{"A1|借出"});
    EXPECT_EQ(seen.Rows("select [读者索引] from [书籍借阅清单]"), QStringList{"R1"});
    EXPECT_EQ(seen.Rows("select count(*) from [书籍注销]"), QStringList{"0"});
  }
  // Brings the database up again from the earlier version set above.
  ASSERT_TRUE(shell::schema::UpgradeDatabase(db(), platform::ProgramDir()).ok);
}

// On a database of the version before, a lent book is not deleted until 升级 (its charge would be
// counted as taken in cash by 升级): 删除书籍 and 删除选中 refuse before their questions.
TEST_P(BookListTest, DeletingALentBookWaitsForTheUpgrade) {
  Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者状态]) values ('R1','张三','正常')");
  AddBook("A1", "甲", "", "", "借出");
  Exec("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期],[应还日期]) "
       "select 'R1',[ID],'2024-04-01','2024-05-10' from [书籍资料]");
  Exec("update [书籍资料] set [选中]=1");
  const QString refusal = UseTheVersionBefore();
  ASSERT_FALSE(refusal.isEmpty());
  frmbook->Show();
  test_support::Click(frmbook->SpeedButton20);
  ASSERT_TRUE(frmbook->ADOQuery1.Locate("书籍编号", "A1"));
  // No question is queued, only the refusal: if the program asked before it refused, the first box
  // would not match.
  boxes.Expect(RequestKind::Message, refusal, Answer::Button(idOK));
  test_support::Click(frmbook->SpeedButton16);
  boxes.Expect(RequestKind::Message, refusal, Answer::Button(idOK));
  test_support::Click(frmbook->SpeedButton17);
  EXPECT_EQ(seen.Rows("select [书籍编号] from [书籍资料]"), QStringList{"A1"});
  EXPECT_EQ(seen.Rows("select [读者索引] from [书籍借阅清单]"), QStringList{"R1"});
  EXPECT_EQ(seen.Rows("select count(*) from [书籍归还清单]"), QStringList{"0"});
  EXPECT_EQ(seen.Rows("select count(*) from [书籍注销]"), QStringList{"0"});
  ASSERT_TRUE(shell::schema::UpgradeDatabase(db(), platform::ProgramDir()).ok);
}

// The list's grid edits the 选中 column only: its own keys neither delete a book (which would
// skip the loan question and the withdrawal record of 删除) nor add a blank one.
TEST_P(BookListTest, GridKeysNeitherDeleteNorAddBooks) {
  AddBook("A1", "甲", "", "", "借出");
  Exec("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期]) select 'R1',[ID],'2024-05-01' from [书籍资料]");
  AddBook("A2", "乙");
  frmbook->Show();
  test_support::Activate(frmbook);
  frmbook->DBGridGx1->setFocus();
  // The current row is the lent book, where a delete by key would do the most harm.
  frmbook->ADOQuery1.First();
  test_support::Key(Qt::Key_Delete, Qt::ControlModifier);
  test_support::Key(Qt::Key_Insert);
  frmbook->ADOQuery1.Last();
  // Down on the last row is the key by which a grid commonly appends a blank row.
  test_support::Key(Qt::Key_Down);
  // A blank row not yet posted would be missing from the select below, so the dataset's state is
  // checked as well.
  EXPECT_EQ(frmbook->ADOQuery1.State(), platform::db::DataSetState::Browse);
  EXPECT_EQ(Values("select [书籍编号] from [书籍资料] order by [ID]"), (QStringList{"A1", "A2"}));
  EXPECT_EQ(Value("select count(*) from [书籍借阅清单]"), "1");
  EXPECT_EQ(Value("select count(*) from [书籍注销]"), "0");
}

TEST_P(BookListTest, DeleteMarkedCopiesAndDeletesExactlyTheMarkedBooks) {
  AddBooks(5);
  Exec("update [书籍资料] set [选中]=1 where [书籍编号] in ('B002','B003','B005')");
  frmbook->Show();
  boxes.Expect(RequestKind::Message, "您已经选中【3】记录！是否确定批量删除", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "请再次确认", Answer::Button(idYes));
  test_support::Click(frmbook->SpeedButton17);
  // The marks leave a gap at B004, so deleting a run of rows instead of the marked ones would be
  // noticed.
  EXPECT_EQ(Values("select [书籍编号] from [书籍资料] order by ID"), (QStringList{"B001", "B004"}));
  EXPECT_EQ(Values("select [书籍编号] from [书籍注销] order by [书籍编号]"), (QStringList{"B002", "B003", "B005"}));
}

TEST_P(BookListTest, DeleteMarkedWithoutMarksSaysSo) {
  AddBooks(1);
  frmbook->Show();
  boxes.Expect(RequestKind::Message, "未选中记录！", Answer::Button(idOK));
  test_support::Click(frmbook->SpeedButton17);
}

TEST_P(BookListTest, BatchIsbnConversionTouchesOnlyHyphenatedValues) {
  // The old check digit 6 is dropped, 978 put in front and a new digit worked out: 978711112345
  // has the weighted sum 97, which needs 3 to reach 100. The result is 9787111123453.
  AddBook("A1", "甲", "", "7-111-12345-6");
  AddBook("A2", "乙", "", "9787111000002");
  frmbook->Show();
  boxes.Expect(RequestKind::Message, "批量修改ISBN为13位", Answer::Button(idYes));
  test_support::Choose(frmbook->ISBN131);
  EXPECT_EQ(Values("select [标准ISBN] from [书籍资料] order by ID"),
            (QStringList{"9787111123453", "9787111000002"}));
}

TEST_P(BookListTest, ClassNodeFiltersByCodePrefix) {
  AddBook("A1", "甲", "TP311");
  AddBook("A2", "乙", "TP2");
  frmbook->Show();
  // The node's text holds the code before the star and the name after it. TP311 begins with TP3,
  // TP2 does not.
  TTreeNode* node = frmbook->TreeView1->AddChild(nullptr, "TP3*计算技术");
  test_support::ClickItem(frmbook->TreeView1, node);
  EXPECT_EQ(Numbers(), QStringList{"A1"});
}

TEST_P(BookListTest, AddingSavesTheRowAndAdvancesTheCounterTogether) {
  Exec("update [系统信息] set [编号宽度]=6,[前置字符]='',[后置字符]='',[编号值]=7");
  Exec("delete from 出版社 where ISBN='7-111'");
  Exec("insert into 出版社 (ISBN,出版社名称,出版地) values ('7-111','机械工业出版社','北京')");
  frmbook->Show();
  boxes.ExpectModal("TfrmAddBook", [this](TForm& f) {
    auto& d = static_cast<TfrmAddBook&>(f);
    // The key handlers take the character by reference and may change it, so it is a variable and
    // is set again before the second call.
    char16_t enter = u'\r';
    d.DBEdit1KeyPress(enter);  // empty: the next number, counter unchanged
    EXPECT_EQ(d.DBEdit1->Text(), "000007");
    // Showing a number does not use it up; the counter moves to 8 only with the save, so an
    // abandoned form leaves no gap.
    EXPECT_EQ(Value("select [编号值] from [系统信息]"), "7");
    test_support::SendChars(d.DBEdit3, "9787111123453");
    enter = u'\r';
    d.DBEdit3KeyPress(enter);
    // After 978 the ISBN goes on with 7111, which matches the publisher key 7-111 once its hyphen
    // is ignored. The place of publication comes from the same row.
    EXPECT_EQ(frmbook->ADOQuery1.FieldByName("出版社名")->AsString(), "机械工业出版社");
    test_support::SendChars(d.DBEdit2, "新书");
    boxes.Expect(RequestKind::Message, "保存成功！是否继续添加？（Y/N）", Answer::Button(idNo));
    test_support::Click(d.BitBtn1);
    return mrOk;
  });
  test_support::Click(frmbook->SpeedButton14);
  EXPECT_EQ(Values("select [书籍编号]||'|'||[书籍名称]||'|'||[出版地点]||'|'||[拼音] from [书籍资料]"),
            QStringList{"000007|新书|北京|XS"});
  EXPECT_EQ(Value("select [编号值] from [系统信息]"), "8");
}

// Each option writes what it promises: copies under consecutive numbers with one species number
// (or one row holding them all in count mode), or one row per volume.
TEST_P(BookListTest, CopyAndVolumeOptionsWriteEveryPromisedRow) {
  // One option of the form and the rows it must write. perCopy goes into OneToOneMode: 1 gives
  // each copy a row and number of its own, 0 keeps the copies of a title as a count in one row. An
  // empty count means that the option has no number box to fill.
  struct Case {
    const char* name;
    int perCopy;
    const char* count;
    QStringList rows;  // 书籍编号|当前本数|藏书总量|馆内剩余|种次号
  } cases[] = {
      {"CheckBox4", 1, "3", {"000007||1|1|5", "000008||1|1|5", "000009||1|1|5"}},
      {"CheckBox4", 0, "3", {"000007||3|3|5"}},
      {"CheckBox7", 1, "3", {"000007|第1卷|1|1|5", "000008|第2卷|1|1|5", "000009|第3卷|1|1|5"}},
      {"CheckBox6", 1, "", {"000007|上册|1|1|5", "000008|下册|1|1|5"}},
      {"CheckBox5", 0, "", {"000007|上册|1|1|5", "000008|中册|1|1|5", "000009|下册|1|1|5"}},
  };
  if (!shell::frmlogin) Application::Instance().CreateForm<shell::Tfrmlogin>();
  frmbook->Show();
  for (const Case& c : cases) {
    Exec("delete from [书籍资料]");
    Exec("update [系统信息] set [编号宽度]=6,[前置字符]='',[后置字符]='',[编号值]=7");
    shell::frmlogin->OneToOneMode = c.perCopy;
    boxes.ExpectModal("TfrmAddBook", [&](TForm& f) {
      auto& d = static_cast<TfrmAddBook&>(f);
      auto* option = static_cast<TCheckBox*>(d.FindComponent(c.name));
      // A click on a box already ticked would clear it, so it is clicked only when needed.
      if (!option->Checked()) test_support::Click(option);
      EXPECT_TRUE(option->Checked()) << c.name;
      EXPECT_TRUE(d.RadioButton2->Checked() && !d.RadioButton1->Checked()) << c.name;
      if (*c.count) {
        // Copies and volumes have separate number boxes: Edit1 for copies, Edit10 for volumes.
        TEdit* count = QString(c.name) == "CheckBox4" ? d.Edit1 : d.Edit10;
        // The box opens with a default in it; without the selection the typed 3 would be added to
        // that text instead of replacing it.
        count->SelectAll();
        QTest::keyClicks(count, c.count);
      }
      d.DBEdit1->SetFocus();
      QTest::keyClick(d.DBEdit1, Qt::Key_Return);  // the next number
      test_support::SendChars(d.DBEdit2, "红楼梦");
      test_support::SendChars(d.DBEdit23, "5");
      boxes.Expect(RequestKind::Message, "保存成功！是否继续添加？（Y/N）", Answer::Button(idNo));
      test_support::Click(d.BitBtn1);
      return mrOk;
    });
    test_support::Click(frmbook->SpeedButton14);
    EXPECT_EQ(Values("select [书籍编号]||'|'||coalesce([当前本数],'')||'|'||[藏书总量]||'|'||[馆内剩余]||'|'||"
                     "[种次号] from [书籍资料] order by [书籍编号]"),
              c.rows)
        << c.name << " per copy " << c.perCopy;
    // The counter moves once for each row written: three rows take it from 7 to 10, the single row
    // of count mode to 8.
    EXPECT_EQ(Value("select [编号值] from [系统信息]"), QString::number(7 + c.rows.size())) << c.name;
  }
}

TEST_P(BookListTest, SaveRefusesAMissingTitleAndCancelDropsTheRow) {
  frmbook->Show();
  boxes.ExpectModal("TfrmAddBook", [this](TForm& f) {
    auto& d = static_cast<TfrmAddBook&>(f);
    test_support::SendChars(d.DBEdit1, "X1");
    boxes.Expect(RequestKind::Message, "请输入书籍名称！", Answer::Button(idOK));
    test_support::Click(d.BitBtn1);
    // The refused save leaves the form open with its new row still pending, and BitBtn2 has to
    // discard that row. The counter stays at 1 as well.
    test_support::Click(d.BitBtn2);
    return mrCancel;
  });
  test_support::Click(frmbook->SpeedButton14);
  EXPECT_EQ(Value("select count(*) from [书籍资料]"), "0");
  EXPECT_EQ(Value("select [编号值] from [系统信息]"), "1");
}

TEST_P(BookListTest, ClassCodeFromTheReferenceListSetsTheCallNumber) {
  Exec("insert into ztfl (ztcode,ztname) values ('I247.5','新体长篇小说')");
  AddBook("A1", "甲");
  // This book already holds a place in class I247.5, so the next one classed there, A1, gets
  // species number 2.
  AddBook("A0", "乙", "I247.5");
  frmbook->Show();
  frmbook->ADOQuery1.First();
  frmbook->ADOQuery1.Edit();
  frmAddBook->SetCaption("修改书籍资料");
  test_support::SendChars(frmAddBook->DBEdit6, "I247.5");
  QTest::keyClick(frmAddBook->DBEdit6, Qt::Key_Return);
  EXPECT_EQ(frmbook->ADOQuery1.FieldByName("索书号")->AsString(), "I247.5/2");
  EXPECT_EQ(frmbook->ADOQuery1.FieldByName("分类名称")->AsString(), "新体长篇小说");
  // Selected first so that 7 replaces the 2 just filled in; otherwise the field would hold both
  // digits.
  frmAddBook->DBEdit23->SelectAll();
  test_support::SendChars(frmAddBook->DBEdit23, "7");
  QTest::keyClick(frmAddBook->DBEdit23, Qt::Key_Return);
  EXPECT_EQ(frmbook->ADOQuery1.FieldByName("索书号")->AsString(), "I247.5/7");
  // The edit was checked in the dataset alone and is dropped here without being written.
  frmbook->ADOQuery1.Cancel();
}

// A code below a node of the class tree (or of the reference list) takes the nearest node
// above it; a code of its own keeps its own name.
TEST_P(BookListTest, ClassCodeBelowANodeTakesTheNearestNodeAbove) {
  // Both sources of class names are emptied, so that the nearest node can be one of the four added
  // here and nothing else.
  Exec("delete from [图书类型]");
  Exec("delete from ztfl");
  for (const char* node : {"TP|自动化技术", "TP311|程序设计"})
    Exec("insert into [图书类型] ([父号],[分类号],[分类名称]) values (0,?,?)",
         {QString::fromUtf8(node).section(u'|', 0, 0), QString::fromUtf8(node).section(u'|', 1)});
  for (const char* node : {"I247|小说", "TP311.5|软件工程"})
    Exec("insert into ztfl (ztcode,ztname) values (?,?)",
         {QString::fromUtf8(node).section(u'|', 0, 0), QString::fromUtf8(node).section(u'|', 1)});
  AddBook("A1", "甲");
  frmbook->Show();
  struct Case {
    const char* code;
    const char* name;
  };
  // The longest code that begins the typed one wins, whichever table holds it: TP311.56 takes
  // TP311.5 from ztfl over TP311 from the tree, while TP312 matches neither and falls back to TP.
  for (const Case& c : {Case{"TP311.1", "程序设计"}, Case{"TP311.56", "软件工程"}, Case{"TP312", "自动化技术"},
                        Case{"I247.57", "小说"}, Case{"TP311", "程序设计"}}) {
    SCOPED_TRACE(c.code);
    frmbook->ADOQuery1.First();
    frmbook->ADOQuery1.Edit();
    frmAddBook->SetCaption("修改书籍资料");
    frmAddBook->DBEdit6->SelectAll();
    test_support::SendChars(frmAddBook->DBEdit6, c.code);
    QTest::keyClick(frmAddBook->DBEdit6, Qt::Key_Return);
    frmbook->ADOQuery1.Post();
    EXPECT_EQ(Value("select [中图分类]||'|'||[分类名称] from [书籍资料]"), QStringLiteral("%1|%2").arg(c.code, c.name));
  }
}

TEST_P(BookListTest, OptionsExcludeOneAnother) {
  // Ticking one option clears the other. RadioButton2 is on while an option is ticked, and
  // RadioButton1 comes back when the last one is cleared.
  frmAddBook->CheckBox4->SetChecked(true);
  frmAddBook->CheckBox2->SetChecked(true);
  EXPECT_FALSE(frmAddBook->CheckBox4->Checked());
  EXPECT_TRUE(frmAddBook->RadioButton2->Checked());
  frmAddBook->CheckBox2->SetChecked(false);
  EXPECT_TRUE(frmAddBook->RadioButton1->Checked());
}

TEST_P(BookListTest, LabelRangeReplacesTheListRowsByTextOrder) {
  AddBooks(25);
  frmbook->Show();
  frmSelShubiao->Show();
  test_support::Click(frmSelShubiao->RadioButton2);
  // The blanks around the number must be trimmed: a leading blank sorts before B, and the range
  // would then start at B001.
  test_support::Fill(frmSelShubiao->Edit1, " B010 ");
  test_support::Fill(frmSelShubiao->Edit2, "B012");
  test_support::Click(frmSelShubiao->Button1);
  EXPECT_TRUE(frmSelShubiao->Confirmed);
  EXPECT_EQ(Numbers(), (QStringList{"B010", "B011", "B012"}));
  test_support::Fill(frmSelShubiao->Edit2, "");
  boxes.Expect(RequestKind::Message, "请输入编号范围！", Answer::Button(idOK));
  test_support::Click(frmSelShubiao->Button1);
}

TEST_P(BookListTest, BatchEditRenamesALocationEverywhereButRefusesSameValues) {
  Exec("delete from 存放位置");
  Exec("insert into 存放位置 (存放位置) values ('A区')");
  Exec("insert into 存放位置 (存放位置) values ('B区')");
  AddBooks(2);
  Exec("update [书籍资料] set [存放位置]='A区'");
  TfrmEditPiliang dialog(&db());
  dialog.Show();
  dialog.Show();  // a second show repeats no item
  EXPECT_EQ(dialog.ComboBox1->Items(), (QStringList{"A区", "B区"}));
  dialog.CheckBox1->SetChecked(true);
  // Both lists open on their first item, A区, so old and new location are the same until ComboBox2
  // is changed.
  boxes.Expect(RequestKind::Message, "新位置和旧位置一样！", Answer::Button(idOK));
  test_support::Click(dialog.BitBtn1);
  dialog.ComboBox2->SetItemIndex(1);
  boxes.Expect(RequestKind::Message, "是否确定批量修改存放位置？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "存放位置修改成功！", Answer::Button(idOK));
  test_support::Click(dialog.BitBtn1);
  EXPECT_EQ(Values("select distinct [存放位置] from [书籍资料]"), QStringList{"B区"});
}

TEST_P(BookListTest, PublisherSearchBindsTheTypedTextAndTheDialogNeedsKeyAndName) {
  frmchubanshe->Show();
  // A lone quote would break the statement if it were pasted into the SQL; bound as a value it
  // simply matches no publisher.
  test_support::Fill(frmchubanshe->Edit2, "'");
  EXPECT_TRUE(frmchubanshe->ADOQuery1.IsEmpty());
  test_support::Fill(frmchubanshe->Edit2, "");
  boxes.ExpectModal("TfrmAddCbs", [this](TForm& f) {
    auto& d = static_cast<TfrmAddCbs&>(f);
    test_support::SendChars(d.DBEdit2, "新出版社");
    boxes.Expect(RequestKind::Message, "请输入ISBN！", Answer::Button(idOK));
    test_support::Click(d.BitBtn1);
    // The refusal keeps the dialog and the typed name, so adding the key is enough for the second
    // save to go through.
    test_support::SendChars(d.DBEdit1, "7-99999");
    test_support::Click(d.BitBtn1);
    return mrOk;
  });
  test_support::Click(frmchubanshe->Button2);
  EXPECT_EQ(Value("select 出版社名称 from 出版社 where ISBN='7-99999'"), "新出版社");
}

TEST_P(BookListTest, LightModeMarksLentBooksWithoutOddRowColours) {
  shell::dm->ListMode = "0";
  AddBook("B001", "在架", "TP3");
  AddBook("B002", "借走", "TP3", {}, "借出");
  frmbook->Show();
  // Calls the grid's colour handler directly for one cell, with records counted from 1 and columns
  // from 0. The colour starts as white, so white coming back means that the handler left the cell
  // alone.
  auto background = [](int record, int column) {
    frmbook->ADOQuery1.SetRecNo(record);
    QColor colour = Qt::white;
    grid::CellFont font;
    frmbook->DBGridGx1->OnGetCellParams(nullptr, frmbook->DBGridGx1->Columns()->ColumnAt(column), font, colour, {});
    return colour;
  };
  EXPECT_EQ(background(1, 3), QColor(Qt::white));
  EXPECT_EQ(background(2, 3), shell::lists::kUnavailableColor);
  // The first column has a colour of its own, even for a book that is on the shelf.
  EXPECT_EQ(background(1, 0), shell::lists::kFirstColumnColor);
  frmbook->Close();
}

// Bodies written with TEST_P run only when the suite is instantiated with parameters, here the
// engines.
BOTH_ENGINES(BookListTest);
