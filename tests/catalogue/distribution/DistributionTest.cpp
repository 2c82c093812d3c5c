// The distribution desk and its ledger: a committed list is recorded and taken from the stock
// as a whole, or not at all.
#include <QClipboard>

#include "../CatalogueFixture.h"
#include "catalogue/distribution/HandOutDesk.h"
#include "platform/ui/Guard.h"
#include "support/GridTyping.h"
#include "support/RowKeys.h"
#include "support/Engines.h"
#include "support/Rows.h"
#include "support/Drive.h"

using namespace platform::ui;
using namespace catalogue::distribution;

class DistributionTest : public test_support::OnEngines<CatalogueTest> {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    Application::Instance().CreateForm<shell::Tfrmlogin>();
    shell::frmlogin->OperatorName = QStringLiteral("张老师");
    Exec("delete from [书籍资料]");
    Exec("delete from [读者资料]");
    Application::Instance().CreateForm<TfrmBookFF>(&db());
    frmBookFF->Show();
  }
  void Stock(const QString& number, int left, const QString& price = QStringLiteral("12.5")) {
    AddBook(number, QStringLiteral("书") + number);
    Exec("update [书籍资料] set [馆内剩余]=?,[藏书总量]=?,[书籍价格]=? where [书籍编号]=?", {left, left, price, number});
  }
  void AddLine(const QString& number, const QString& quantity) {
    test_support::Fill(frmBookFF->Edit3, quantity);
    test_support::Fill(frmBookFF->Edit7, number);
    test_support::Click(frmBookFF->SpeedButton3);
  }
  // Confirms the commit and answers the message that follows it.
  void Commit(const QString& outcome) {
    boxes.Expect(RequestKind::Message, "是否确定书籍发放？", Answer::Button(idYes));
    boxes.Expect(RequestKind::Message, outcome, Answer::Button(idOK));
    test_support::Click(frmBookFF->BitBtn1);
  }
};

TEST_P(DistributionTest, ReaderLookUpFillsTheRecipientOrRefusesIt) {
  Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者类型],[读者状态],[无限制],[截止日期]) values "
       "('R1','王五','教师','正常','否','2025-01-01'),('R2','赵六','学生','挂失','是',null),"
       "('R3','钱七','学生','正常','否','2024-05-19')");
  TfrmBookFF& d = *frmBookFF;
  test_support::Enter(d.Edit1, "R1");
  EXPECT_EQ(d.Edit2->Text(), "王五");
  EXPECT_EQ(d.Edit4->Text(), "教师");
  for (const auto& [number, message] : {std::pair{"R2", "该读者已经挂失！"}, std::pair{"R3", "该读者已经过期！"}}) {
    test_support::Fill(d.Edit1, number);
    boxes.Expect(RequestKind::Message, message, Answer::Button(idOK));
    test_support::Enter(d.Edit1, d.Edit1->Text());
    EXPECT_EQ(d.Edit2->Text(), "王五");  // left as it was
  }
  d.Edit1->SetText("'; drop table x; --");  // not registered: no message, typed by hand
  test_support::Enter(d.Edit1, d.Edit1->Text());
}

TEST_P(DistributionTest, LinesAreCheckedOneAtATime) {
  Stock("B1", 3);
  struct Case {
    const char* quantity;
    const char* message;
  } refused[] = {{" ", "请输入发放数量！"}, {"abc", "发放数量输入错误！"}, {"1.5", "发放数量输入错误！"},
                 {"0", "发放数量输入错误！"},   {"-2", "发放数量输入错误！"}, {"4", "此书馆内剩余数量小于发放数量！"}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.quantity);
    boxes.Expect(RequestKind::Message, c.message, Answer::Button(idOK));
    AddLine("B1", c.quantity);
  }
  boxes.Expect(RequestKind::Message, "没有找到该书籍编号！", Answer::Button(idOK));
  AddLine("NOPE", "1");
  AddLine("B1", "2");
  AddLine("B1", "2");  // each line alone fits the stock
  ASSERT_EQ(frmBookFF->ListView1->Count(), 2);
  EXPECT_EQ(frmBookFF->ListView1->Items(0)->SubItems(), (QStringList{"书B1", "2", "", "12.5", "", Value("select [ID] from [书籍资料]")}));
}

TEST_P(DistributionTest, CommitRecordsEveryLineAndTakesTheStock) {
  Stock("B1", 5);
  Stock("B2", 2, QStringLiteral("0"));
  TfrmBookFF& d = *frmBookFF;
  test_support::Fill(d.Edit1, "X9");  // a recipient typed by hand
  test_support::Fill(d.Edit2, "外单位");
  AddLine("B1", "3");
  AddLine("B2", "2");
  Commit("书籍发放成功！");
  EXPECT_EQ(d.ListView1->Count(), 0);
  EXPECT_EQ(test_support::Rows(db(), "select [书籍编号],[发放数量],[价值金额],[读者编号],[读者姓名],[操作员] "
                                    "from [书籍发放] order by [书籍编号]"),
            (QStringList{"B1|3|37.5|X9|外单位|张老师", "B2|2|0|X9|外单位|张老师"}));
  EXPECT_EQ(Value("select [发放日期] from [书籍发放]").left(10), "2024-05-20");
  EXPECT_EQ(Values("select [馆内剩余] from [书籍资料] order by [书籍编号]"), (QStringList{"2", "0"}));
}

TEST_P(DistributionTest, ACommitThatRunsOutOfStockRecordsNothing) {
  Stock("B1", 3);
  Stock("B2", 5);
  AddLine("B2", "1");
  AddLine("B1", "2");
  AddLine("B1", "2");  // together more than the three on the shelf
  Commit("此书馆内剩余数量小于发放数量！B1");
  EXPECT_EQ(Value("select count(*) from [书籍发放]"), "0");
  EXPECT_EQ(Values("select [馆内剩余] from [书籍资料] order by [书籍编号]"), (QStringList{"3", "5"}));
  EXPECT_EQ(frmBookFF->ListView1->Count(), 3);  // kept for the operator to mend
}

TEST_P(DistributionTest, LedgerSearchesAndModes) {
  Exec("insert into [书籍发放] ([书籍编号],[书籍名称],[读者编号],[读者姓名],[发放数量]) values "
       "('B1','O''Neil集','R1','王五',1),('B2','其他','R2','赵六',2)");
  Application::Instance().CreateForm<TfrmBookFFman>(&db());
  TfrmBookFFman& l = *frmBookFFman;
  l.SetManagement(false);
  l.Show();
  EXPECT_EQ(l.ADOQuery1.RecordCount(), 2);
  EXPECT_FALSE(l.ToolButton2->isVisible());
  EXPECT_FALSE(l.ToolButton3->isVisible());
  EXPECT_TRUE(l.DBGridGx1->ReadOnly());
  test_support::Fill(l.Edit1, "O'Neil");
  test_support::Click(l.SpeedButton1);
  EXPECT_EQ(l.ADOQuery1.RecordCount(), 1);
  test_support::Fill(l.Edit2, "赵");
  test_support::Click(l.SpeedButton2);
  ASSERT_EQ(l.ADOQuery1.RecordCount(), 1);
  EXPECT_EQ(l.ADOQuery1.FieldByName("书籍编号")->AsString(), "B2");
  boxes.Expect(RequestKind::Message, "请输入读者编号或读者名称！", Answer::Button(idOK));
  test_support::Fill(l.Edit2, " ");
  test_support::Click(l.SpeedButton2);

  l.SetManagement(true);
  EXPECT_TRUE(l.ToolButton3->isVisible());
  EXPECT_FALSE(l.ToolButton12->isVisible());
  boxes.Expect(RequestKind::Message, "是否确定删除当前记录？", Answer::Button(idYes));
  test_support::Click(l.ToolButton3);
  EXPECT_EQ(Value("select count(*) from [书籍发放]"), "1");
}

TEST_P(DistributionTest, TheLedgerIsCorrectedByTypingIntoItsGridInManagementOnly) {
  using namespace test_support;
  Exec("insert into [书籍发放] ([书籍编号],[书籍名称],[读者编号],[读者姓名],[发放数量]) values "
       "('B1','甲','R1','王五',1),('B2','乙','R2','赵六',2)");
  Application::Instance().CreateForm<TfrmBookFFman>(&db());
  TfrmBookFFman& l = *frmBookFFman;
  l.SetManagement(false);
  l.Show();
  grid::TDBGridGx* g = l.DBGridGx1;
  g->SetSelectedColumnIndex(4);  // 发放数量
  GridKey(g, Qt::Key_F2);
  GridType(g, "9");
  EXPECT_FALSE(g->InplaceEditor() && g->InplaceEditor()->isVisible());  // query mode: read only
  l.SetManagement(true);
  GridKey(g, Qt::Key_F2);
  GridKey(g, Qt::Key_Backspace);
  GridType(g, "3");
  GridClick(g, 2, 2);  // another row: the corrected one is saved
  EXPECT_EQ(Value("select [发放数量] from [书籍发放] where [书籍编号]='B1'"), "3");
  EXPECT_EQ(Value("select [发放数量] from [书籍发放] where [书籍编号]='B2'"), "2");
}

// What no whole number is, typed into the ledger's count, is refused in the system's words and
// never stored as 0: a lone sign, a pasted fraction or letters; a character beyond the basic plane
// committed by an input method is refused as its key is. The record keeps its count.
TEST_P(DistributionTest, ALedgerCountTakesOnlyAWholeNumber) {
  using namespace test_support;
  Exec("insert into [书籍发放] ([书籍编号],[书籍名称],[读者编号],[读者姓名],[发放数量]) values "
       "('B1','甲','R1','王五',1),('B2','乙','R2','赵六',2)");
  Application::Instance().CreateForm<TfrmBookFFman>(&db());
  TfrmBookFFman& l = *frmBookFFman;
  l.SetManagement(true);
  l.Show();
  grid::TDBGridGx* g = l.DBGridGx1;
  g->SetSelectedColumnIndex(4);  // 发放数量
  GridKey(g, Qt::Key_F2);
  GridKey(g, Qt::Key_Backspace);
  boxes.Expect(RequestKind::Beep);
  GridCompose(g, QString::fromUtf8("\xF0\xA0\xAE\xB7"));  // 𠮷
  ASSERT_TRUE(g->InplaceEditor() && g->InplaceEditor()->isVisible());
  EXPECT_EQ(g->InplaceEditor()->text(), "");
  // Typed with keys or pasted, a text that is no count stays in the cell as it is and is refused
  // with a word: a key the cell cannot take beeps and never makes another number ("2.5" as 25).
  const QString wrong = QStringLiteral("发放数量必须是整数！");
  const struct {
    const char* typed;
    bool keys;
    int beeps;
    QString refusal;
  } cases[] = {
      {"-", true, 0, wrong},
      {"2.5", false, 0, wrong},
      {"abc", false, 0, wrong},
      {"2.5", true, 1, wrong},
      {"1e3", true, 1, wrong},
      {"x", true, 1, wrong},
      {"-5", true, 0, QStringLiteral("发放数量不能小于0！")},
      {"2147483648", true, 0, QStringLiteral("发放数量不能超过2147483647！")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    GridKey(g, Qt::Key_F2);
    g->InplaceEditor()->selectAll();
    for (int i = 0; i < c.beeps; ++i) boxes.Expect(RequestKind::Beep);
    if (c.keys) {
      GridType(g, c.typed);
    } else {
      QApplication::clipboard()->setText(QString::fromUtf8(c.typed));
      GridKey(g, Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(g->InplaceEditor()->text(), QString::fromUtf8(c.typed));
    boxes.Expect(RequestKind::ErrorBox, c.refusal, Answer::Button(idOK));
    // Another row; what the grid throws is shown as the program's event loop shows it.
    platform::ui::Guard([&] { GridClick(g, 2, 2); });
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(g->InplaceEditor()->text(), QString::fromUtf8(c.typed));
    GridKey(g, Qt::Key_Escape);
    GridKey(g, Qt::Key_Escape);
    EXPECT_EQ(Value("select [发放数量] from [书籍发放] where [书籍编号]='B1'"), "1");
  }
  // The next count typed is stored.
  GridClick(g, 2, 1);
  g->SetSelectedColumnIndex(4);
  GridKey(g, Qt::Key_F2);
  g->InplaceEditor()->selectAll();
  GridType(g, "3");
  GridKey(g, Qt::Key_Return);
  platform::ui::Guard([&] { GridClick(g, 2, 2); });
  EXPECT_EQ(Value("select [发放数量] from [书籍发放] where [书籍编号]='B1'"), "3");
}

// In management the ledger's grid corrects records but neither deletes one unasked nor adds a
// blank one (a distribution with no reader and no book).
TEST_P(DistributionTest, LedgerGridKeysNeitherDeleteNorAddRecords) {
  Exec("insert into [书籍发放] ([书籍编号],[书籍名称],[读者编号],[读者姓名],[发放数量]) values "
       "('B1','甲','R1','王五',1),('B2','乙','R2','赵六',2)");
  Application::Instance().CreateForm<TfrmBookFFman>(&db());
  TfrmBookFFman& l = *frmBookFFman;
  l.SetManagement(true);
  l.Show();
  test_support::EachRowKey(l.DBGridGx1, [&](const test_support::RowKey&) {
    EXPECT_EQ(Values("select [书籍编号]||'|'||[读者编号] from [书籍发放] order by [书籍编号]"),
              (QStringList{"B1|R1", "B2|R2"}));
    EXPECT_EQ(l.ADOQuery1.RecordCount(), 2);
  });
}

BOTH_ENGINES(DistributionTest);
