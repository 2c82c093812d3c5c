// The book lend desk.
#include <QInputMethodEvent>
#include <QTest>

#include "DeskFixture.h"
#include "circulation/desks/ReaderLoansPopup.h"
#include "circulation/desks/BookLendDesk.h"
#include "grid/DBGridGx.h"
#include "platform/ui/Keys.h"
#include "shell/SelBook.h"
#include "support/Drive.h"

using namespace platform::ui;
using circulation::desks::TfrmbookLend;

class BookLendTest : public DeskTest {
 protected:
  void SetUp() override {
    DeskTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    desk = Application::Instance().CreateForm<TfrmbookLend>();
    desk->Show();
  }
  void Reader(const QString& number) {
    test_support::Enter(desk->Edit1, number);
  }
  void Scan(const QString& number) {
    test_support::Enter(desk->Edit7, number);
  }
  QStringList Pending() {
    QStringList out;
    for (int i = 0; i < desk->ListView1->Count(); ++i)
      out << desk->ListView1->Items(i)->Caption() + "|" +
                 desk->ListView1->Items(i)->SubItems().join('|');
    return out;
  }
  TfrmbookLend* desk = nullptr;
};

TEST_P(BookLendTest, ReaderChecksAndLimits) {
  const struct {
    const char* number;
    const char* message;  // "" when the reader is accepted
    const char* limits;   // 可借数量|可借天数|允许续借 of an accepted reader
  } cases[] = {
      {"", "请输入读者编号！", ""},
      {"R9", "没有找到该读者编号！", ""},
      {"R3", "该读者已经挂失！", ""},
      {"R4", "该读者已经注销！", ""},
      {"R5", "该读者已经过期！", ""},
      {" R1 ", "", "2|30|1"},
      {"R2", "", "1000|1000|1000"},  // unlimited type; a card without limit never expires
      {"R6", "unknown type", ""},  // type not in 读者类型: no limits to lend by
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    test_support::Click(desk->BitBtn3);
    if (*c.message)
      ExpectBox(QString::fromUtf8(c.message) == "unknown type" ? UnknownTypeRefusal() : QString::fromUtf8(c.message));
    Reader(QString::fromUtf8(c.number));
    if (*c.message) {
      EXPECT_TRUE(desk->AcceptedReader.isEmpty());
      EXPECT_TRUE(desk->Edit4->Text().isEmpty());
    } else {
      EXPECT_EQ(desk->Edit5->Text() + "|" + desk->Edit6->Text() + "|" + desk->Edit12->Text(),
                QString::fromUtf8(c.limits));
    }
  }
}

TEST_P(BookLendTest, ShowsTheReaderAndCountsOnlyLoansOfExistingBooks) {
  Exec("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期],[应还日期]) values "
       "('R1',?,'2024-05-01','2024-05-31'),('R1',9999,'2024-05-01','2024-05-31')",
       {BookId("B4")});
  Reader("R1");
  EXPECT_EQ(desk->ComboBox1->Text(), "张三");
  EXPECT_EQ(desk->Edit3->Text() + desk->Edit4->Text() + desk->Edit11->Text(), "男学生110101");
  EXPECT_EQ(desk->Edit10->Text(), "1");
  EXPECT_TRUE(desk->Image1->Picture().isNull());
  // 可借数量 2 with one loan: one book more, then the limit.
  Scan("B1");
  ExpectBox("借阅数量已经到达可借数量！");
  Scan("B2");
  EXPECT_EQ(Pending(), (QStringList{"B1|红楼梦 上册|小说|￥20.00|人民文学|2024-06-19|" +
                                    QString::number(BookId("B1")) + "|"}));
  EXPECT_TRUE(desk->Edit7->Text().isEmpty());
}

TEST_P(BookLendTest, CommitLendsTheWholeListOnce) {
  const int b5 = BookId("B5");
  Exec("insert into [读者预定] ([书籍索引],[读者编号]) values (?,'R2'),(?,'R1')", {b5, b5});
  Reader("R2");
  EXPECT_EQ(test_support::FocusName(), "Edit7");  // ready for the first book
  for (const char* number : {"B1", "B2", "B5"}) Scan(number);
  ASSERT_EQ(desk->ListView1->Count(), 3);
  ExpectBox("书籍借阅成功！");
  test_support::Key(Qt::Key_F5);
  EXPECT_EQ(desk->ListView1->Count(), 0);
  EXPECT_TRUE(desk->Edit1->Text().isEmpty());
  EXPECT_EQ(test_support::FocusName(), "Edit1");  // ready for the next reader
  EXPECT_EQ(Rows("select [读者索引],[借阅日期],[应还日期],[操作员],[允许续借],[已经续借] from "
                 "[书籍借阅清单] order by [书籍索引]"),
            QStringList(3, "R2|2024-05-20|2027-02-14|张老师|1000|0"));
  EXPECT_EQ(Rows("select [书籍编号],[在馆状态],[借出次数] from [书籍资料] where [书籍编号] in "
                 "('B1','B2','B5') order by [ID]"),
            (QStringList{"B1|借出|1", "B2|借出|1", "B5|借出|1"}));
  EXPECT_TRUE(Rows("select * from [读者预定]").isEmpty());  // every reservation of the book
  EXPECT_EQ(Rows("select [借阅次数] from [读者资料] where [读者编号]='R2'"), QStringList{"1"});
}

TEST_P(BookLendTest, PerCopyAvailability) {
  const int b5 = BookId("B5");
  Reader("R2");
  ExpectBox("此书不在馆内或者不允许借出！");
  Scan("B4");
  Exec("insert into [读者预定] ([书籍索引],[读者编号]) values (?,'R1'),(?,'R2')", {b5, b5});
  ExpectBox("此书已经被R1号读者预定！");
  Scan("B5");
  // The same copy is never listed twice.
  Scan("B1");
  ExpectBox("此书已经在借阅列表中！");
  Scan("B1");
  EXPECT_EQ(desk->ListView1->Count(), 1);
  // A reserved book without any reservation row is lendable.
  Exec("delete from [读者预定]");
  Scan("B5");
  EXPECT_EQ(desk->ListView1->Count(), 2);
}

TEST_P(BookLendTest, CountModeLooksOnlyAtCopiesLeft) {
  shell::frmlogin->OneToOneMode = 0;
  Exec("update [书籍资料] set [在馆状态]='不可借' where [书籍编号]='B1'");
  Reader("R2");
  Scan("B1");
  ExpectBox("此书馆内剩余不足！");
  Scan("B1");  // its one copy is already on the list
  ExpectBox("此书馆内剩余不足！");
  Scan("B4");
  ExpectBox("书籍借阅成功！");
  test_support::Click(desk->BitBtn1);
  EXPECT_EQ(Rows("select [馆内剩余],[在馆状态] from [书籍资料] where [书籍编号]='B1'"),
            QStringList{"0|不可借"});
}

TEST_P(BookLendTest, ACopyLentElsewhereMeanwhileLendsNothing) {
  Reader("R2");
  Scan("B1");
  Scan("B2");
  // Another desk lends B2 between the scan and the commit.
  Exec("update [书籍资料] set [在馆状态]='借出' where [书籍编号]='B2'");
  ExpectBox("B2：此书不在馆内或者不允许借出！");
  test_support::Click(desk->BitBtn1);
  EXPECT_TRUE(Rows("select * from [书籍借阅清单]").isEmpty());
  EXPECT_EQ(Rows("select [在馆状态],[借出次数] from [书籍资料] where [书籍编号]='B1'"),
            QStringList{"在馆|0"});
  EXPECT_EQ(Rows("select [借阅次数] from [读者资料] where [读者编号]='R2'"), QStringList{"0"});
  EXPECT_EQ(desk->ListView1->Count(), 2);
  EXPECT_EQ(desk->ListView1->ItemIndex(), 1);

  // Count mode: the last copy taken elsewhere.
  shell::frmlogin->OneToOneMode = 0;
  desk->ListView1->DeleteItem(1);
  Exec("update [书籍资料] set [馆内剩余]=0 where [书籍编号]='B1'");
  ExpectBox("B1：此书馆内剩余不足！");
  test_support::Click(desk->BitBtn1);
  EXPECT_TRUE(Rows("select * from [书籍借阅清单]").isEmpty());
}

TEST_P(BookLendTest, TheListGoesOnlyToTheReaderLookedUp) {
  Reader("R1");
  Scan("B1");
  // A number typed over the reader, then refused, lends nothing to anyone.
  desk->Edit1->SetText("R5");
  ExpectBox("读者编号已经改变，请重新查询读者！");
  test_support::Click(desk->BitBtn1);
  ExpectBox("该读者已经过期！");
  Reader("R5");
  desk->Edit1->SetText("R1");
  ExpectBox("读者编号已经改变，请重新查询读者！");
  test_support::Click(desk->BitBtn1);
  EXPECT_TRUE(Rows("select * from [书籍借阅清单]").isEmpty());
  // A book scanned after typing a number looks that reader up first.
  desk->Edit1->SetText("R2");
  Scan("B2");
  EXPECT_EQ(desk->AcceptedReader, "R2");
  EXPECT_EQ(desk->ListView1->Count(), 2);
}

TEST_P(BookLendTest, TitleLookUpPickerAndReLendReminder) {
  shell::dm->RemindRelend = 1;
  Application::Instance().CreateForm<shell::TfrmSelBook>();
  Reader("R2");
  // Two copies of 呐喊: the picker; cancelled, nothing is added.
  boxes.ExpectModal("TfrmSelBook", [](TForm& f) {
    EXPECT_EQ(static_cast<shell::TfrmSelBook&>(f).DataSource1.GetDataSet()->RecordCount(), 2);
    test_support::Click(static_cast<shell::TfrmSelBook&>(f).SpeedButton2);
    return f.ModalResult();
  });
  test_support::Enter(desk->Edit8, "呐");
  EXPECT_EQ(desk->ListView1->Count(), 0);
  // The second copy chosen.
  boxes.ExpectModal("TfrmSelBook", [](TForm& f) {
    static_cast<shell::TfrmSelBook&>(f).DataSource1.GetDataSet()->Last();
    test_support::Click(static_cast<shell::TfrmSelBook&>(f).SpeedButton1);
    return f.ModalResult();
  });
  test_support::Enter(desk->Edit8, "呐");
  ASSERT_EQ(desk->ListView1->Count(), 1);
  EXPECT_EQ(desk->ListView1->Items(0)->SubItems().value(5).toInt(), BookId("B6") + 1);
  EXPECT_EQ(desk->Edit8->Text(), "呐");
  // A title found once is added without the picker, by ISBN likewise.
  test_support::Enter(desk->Edit9, "020008735");
  EXPECT_EQ(desk->ListView1->Count(), 2);

  // The reminder asks about a book this reader returned before; No keeps the list.
  Exec("insert into [书籍归还清单] ([读者索引],[书籍索引]) values ('R2',?)", {BookId("B1")});
  ExpectBox("此书已经借阅过了，是否继续借阅？", idNo);
  Scan("B1");
  EXPECT_EQ(desk->ListView1->Count(), 2);
  ExpectBox("此书已经借阅过了，是否继续借阅？", idYes);
  Scan("B1");
  EXPECT_EQ(desk->ListView1->Count(), 3);
}

TEST_P(BookLendTest, ReaderRoadsByNameAndIdNumber) {
  desk->FormShow();
  EXPECT_TRUE(desk->ComboBox1->Items().contains("张三"));
  test_support::Enter(desk->ComboBox1, "张三");  // the name typed
  EXPECT_EQ(desk->Edit1->Text(), "R1");
  test_support::Enter(desk->Edit11, " 220202 ");
  EXPECT_EQ(desk->AcceptedReader, "R2");
  EXPECT_EQ(test_support::FocusName(), "Edit7");
  ExpectBox("号码错误！");
  test_support::Enter(desk->Edit11, "999");
  EXPECT_TRUE(desk->Edit11->Text().isEmpty());
  // F6 removes the selected row, nothing without a selection.
  Scan("B1");
  test_support::Key(Qt::Key_F6);
  EXPECT_EQ(desk->ListView1->Count(), 1);
  desk->ListView1->SetItemIndex(0);
  test_support::Key(Qt::Key_F6);
  EXPECT_EQ(desk->ListView1->Count(), 0);
}

TEST_P(BookLendTest, TypedKeysReachTheDesk) {
  desk->activateWindow();
  desk->Edit1->SetFocus();
  QTest::keyClicks(desk->Edit1, "R2");
  QTest::keyClick(desk->Edit1, Qt::Key_Return);
  EXPECT_EQ(desk->AcceptedReader, "R2");
  QTest::keyClicks(desk->Edit7, "B1");
  QTest::keyClick(desk->Edit7, Qt::Key_Return);
  EXPECT_EQ(desk->ListView1->Count(), 1);
  ExpectBox("书籍借阅成功！");
  QTest::keyClick(desk->Edit7, Qt::Key_F5);
  EXPECT_EQ(Rows("select count(*) from [书籍借阅清单]"), QStringList{"1"});
  QTest::keyClick(desk->Edit1, Qt::Key_Escape);
  EXPECT_FALSE(desk->isVisible());
}

// A scanner behind an input method commits the number together with its Enter: the number is in
// the box before Enter looks it up, as with keys, and the Enter moves on to the book's box.
TEST_P(BookLendTest, ACommitEndingInEnterLooksUpWhatItTyped) {
  test_support::Activate(desk);
  desk->Edit1->SetFocus();
  const auto commit = [](const QString& text) {
    QInputMethodEvent scanned;
    scanned.setCommitString(text);
    QApplication::sendEvent(QApplication::focusWidget(), &scanned);
  };
  commit("R2\r");
  EXPECT_EQ(desk->AcceptedReader, "R2");
  ASSERT_EQ(QApplication::focusWidget(), desk->Edit7);
  commit("B1\r");
  EXPECT_EQ(Pending().size(), 1);
}

TEST_P(BookLendTest, LimitsOfTheBorrowingReaderHoldAtCommit) {
  desk->activateWindow();
  auto reader = [this](const char* number) {
    desk->Edit1->SetFocus();
    desk->Edit1->SelectAll();
    QTest::keyClicks(desk->Edit1, number);
    QTest::keyClick(desk->Edit1, Qt::Key_Return);
  };
  // Three books listed for a reader without limits ...
  reader("R2");
  for (const char* book : {"B1", "B2", "B3"}) {
    QTest::keyClicks(desk->Edit7, book);
    QTest::keyClick(desk->Edit7, Qt::Key_Return);
  }
  ASSERT_EQ(desk->ListView1->Count(), 3);
  // ... then a reader limited to two: the list does not go to him, and a number typed meanwhile
  // is emptied as the look-up's refusal empties it.
  reader("R1");
  ASSERT_EQ(desk->AcceptedReader, "R1");
  QTest::keyClicks(desk->Edit7, "B4");
  ExpectBox("借阅数量已经到达可借数量！");
  QTest::keyClick(desk->Edit7, Qt::Key_F5);
  EXPECT_EQ(desk->Edit7->Text(), "");
  EXPECT_EQ(Rows("select count(*) from [书籍借阅清单]"), QStringList{"0"});
  EXPECT_EQ(Rows("select [在馆状态] from [书籍资料] where [书籍编号]='B1'"), QStringList{"在馆"});

  // Two of them may go, due after his own loan period.
  desk->ListView1->SetItemIndex(2);
  QTest::keyClick(desk->Edit7, Qt::Key_F6);
  ASSERT_EQ(desk->ListView1->Count(), 2);
  ExpectBox("书籍借阅成功！");
  QTest::keyClick(desk->Edit7, Qt::Key_F5);
  EXPECT_EQ(Rows("select [读者索引]||'|'||[应还日期] from [书籍借阅清单]"),
            (QStringList{"R1|2024-06-19", "R1|2024-06-19"}));
}

TEST_P(BookLendTest, TheLoansPopupFootersCountTheLoansAndSumTheirPrices) {
  Exec("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期],[应还日期]) values "
       "('R1',?,'2024-05-01','2024-05-31'),('R1',?,'2024-05-02','2024-06-01')",
       {BookId("B1"), BookId("B3")});
  auto* popup = platform::ui::Application::Instance().CreateForm<circulation::desks::TfrmbookLendOk>();
  popup->ReaderNumber = QStringLiteral("R1");
  popup->DBGridGx2->SetVisible(false);
  popup->Show();
  ASSERT_EQ(popup->ADOQuery1.RecordCount(), 2);
  EXPECT_EQ(popup->DBGridGx1->FooterValueText(0, 3), "2");   // 读者姓名: count
  EXPECT_EQ(popup->DBGridGx1->FooterValueText(0, 5), "￥45.00");  // 书籍价格: sum
  popup->Close();
}

BOTH_ENGINES(BookLendTest);
