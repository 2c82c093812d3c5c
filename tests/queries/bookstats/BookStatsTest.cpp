// Class statistics into the scratch table and the books list's totals dialog, in both counting
// modes, over a fresh database.
#include "catalogue/Book.h"
#include "queries/stats/StatsCommon.h"
#include "queries/bookstats/BookStatsCommands.h"
#include "queries/bookstats/BookClassStats.h"
#include "queries/bookstats/BookTotals.h"
#include "shell/Login.h"
#include "shell/lists/LibraryFixture.h"
#include "support/Drive.h"
#include "support/Pictures.h"

using namespace platform::ui;
using namespace queries::bookstats;

class BookStatsTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    queries::stats::SetLibrary(&connection);
    Application::Instance().CreateForm<shell::Tfrmlogin>();
    shell::frmlogin->OneToOneMode = 1;
    connection.Execute("delete from [图书类型]");
    // A code with a quote must not break (or steer) the statements built from it.
    connection.Execute("insert into [图书类型] ([父号],[分类号],[分类名称]) values "
                       "(0,'I','文学'),(0,'TP','自动化技术'),(0,'O''X','引号类'),(5,'I2','子类')");
  }
  void TearDown() override {
    LibraryTest::TearDown();
    queries::stats::SetLibrary(nullptr);
  }
  // 中图分类, title, price, copies, on shelf, status, accession date.
  void Book(const QString& cls, const QString& title, double price, int copies, int shelf, const QString& status,
            const QVariant& date = {}) {
    connection.Execute(
        "insert into [书籍资料] ([中图分类],[书籍名称],[出版社名],[作者信息],[标准ISBN],[书籍价格],[藏书总量],[馆内剩余],"
        "[在馆状态],[入库时间]) values (?,?,'社','者','isbn',?,?,?,?,?)",
        {cls, title, price, copies, shelf, status, date});
  }
  QStringList ScratchRows() {
    return Values("select [书籍类型] || '|' || [种类] || '|' || [总数量] || '|' || [在馆数量] || '|' || [借出数量] || '|' || "
                  "[比例] || '|' || [总价格] from [书籍分类统计]");
  }
};

TEST_F(BookStatsTest, ClassRowsPerCopyAndByCountsWithEmptyClassesAndShares) {
  Book("I247", "甲", 10, 1, 1, "在馆", "2024-01-10");
  Book("I247", "甲", 10, 1, 0, "借出", "2024-02-10");
  Book("I313", "乙", 20, 3, 1, "在馆", "2024-03-10");
  Book("TP31", "丙", 30, 2, 2, "在馆");
  Book("TP32", "己", 8, 1, 0, "不可借");  // lost: counted and priced like any copy of the class
  Book("Z1", "丁", 5, 1, 1, "注销", "2024-01-01");
  auto* w = Application::Instance().CreateForm<TfrmBookZL>(&connection);
  w->Show();
  test_support::Click(w->BitBtn1);
  // Per copy: counts, totals and shares describe the copies of the classes, and the shares add
  // up to 100%; a book of no listed class is in no row and no share.
  EXPECT_EQ(ScratchRows(), (QStringList{"I-文学|2|3|2|1|60.00|40", "TP-自动化技术|2|2|1|0|40.00|38",
                                        "O'X-引号类|0|0|0|0|0.00|0"}));
  EXPECT_EQ(w->ADOQuery1.RecordCount(), 3);
  // The grid shows the share in its percent format.
  EXPECT_EQ((*w->DBGridGx1->Columns())[3]->CurrentDisplayText(), "60.00%");

  // By counts: copies from 藏书总量/馆内剩余, value = price x copies.
  shell::frmlogin->OneToOneMode = 0;
  test_support::Click(w->BitBtn1);
  EXPECT_EQ(ScratchRows(), (QStringList{"I-文学|2|5|2|3|62.50|80", "TP-自动化技术|2|3|2|1|37.50|68",
                                        "O'X-引号类|0|0|0|0|0.00|0"}));
  // Shares that do not divide evenly still add up to exactly 100%.
  connection.Execute("delete from [书籍资料] where [书籍名称]='己'");
  test_support::Click(w->BitBtn1);
  EXPECT_EQ(ScratchRows(), (QStringList{"I-文学|2|5|2|3|71.43|80", "TP-自动化技术|1|2|2|0|28.57|60",
                                        "O'X-引号类|0|0|0|0|0.00|0"}));

  // A period leaves out books outside it and those without a date, E included.
  test_support::Click(w->RadioButton2);
  w->DateTimePicker1->SetDate(QDate(2024, 1, 10));
  w->DateTimePicker2->SetDate(QDate(2024, 2, 10));
  shell::frmlogin->OneToOneMode = 1;
  test_support::Click(w->BitBtn1);
  EXPECT_EQ(ScratchRows(), (QStringList{"I-文学|1|2|1|1|100.00|20", "TP-自动化技术|0|0|0|0|0.00|0",
                                        "O'X-引号类|0|0|0|0|0.00|0"}));
}

TEST_F(BookStatsTest, EmptyBooksTableGivesZeroSharesAndEachRunReplacesTheScratchRows) {
  auto* w = Application::Instance().CreateForm<TfrmBookZL>(&connection);
  w->Show();
  test_support::Click(w->BitBtn1);
  test_support::Click(w->BitBtn1);
  EXPECT_EQ(ScratchRows(), (QStringList{"I-文学|0|0|0|0|0.00|0", "TP-自动化技术|0|0|0|0|0.00|0",
                                        "O'X-引号类|0|0|0|0|0.00|0"}));
}

TEST_F(BookStatsTest, TotalsDialogCountsTheListFilterOrEverything) {
  Book("I1", "甲", 10, 2, 1, "在馆");
  Book("I1", "甲", 10, 1, 0, "借出");
  Book("TP1", "乙", 1234.5, 2, 2, "在馆");
  auto* d = Application::Instance().CreateForm<TfrmbookTj>(&connection);
  auto figures = [d] {
    return QStringList{d->Label1->Caption(), d->Label2->Caption(), d->Label3->Caption(), d->Label4->Caption(),
                       d->Label5->Caption()};
  };
  struct Case {
    int mode;
    QString condition;
    QStringList expected;  // 馆藏总量, 借出, 剩余, 种类, 总价
  } cases[] = {
      {1, "", {"5", "1", "2", "2", "￥ 2,499.00"}},
      {1, " where left([中图分类],1)='I'", {"3", "1", "1", "1", "￥ 30.00"}},
      {0, "", {"5", "2", "3", "2", "￥ 2,499.00"}},
      {0, " where [书籍名称]='无此书'", {"0", "0", "0", "0", "￥ 0.00"}},
      // "or" in the filter stays inside its own parentheses.
      {1, " where [书籍名称]='甲' or [书籍名称]='乙'", {"5", "1", "2", "2", "￥ 2,499.00"}},
      {1, " where [书籍名称]='无此书' or [中图分类]='TP1'", {"2", "0", "1", "1", "￥ 2,469.00"}},
  };
  for (const Case& c : cases) {
    shell::frmlogin->OneToOneMode = c.mode;
    d->Condition = c.condition;
    d->KindFields = "书籍名称,出版社名";
    d->Show();
    EXPECT_EQ(d->Label1->Caption(), "0");
    test_support::Click(d->Button1);
    EXPECT_EQ(figures(), c.expected) << c.condition.toStdString() << " mode " << c.mode;
    d->Close();
  }
  // Kind columns that are not columns of the table are never put into the statement.
  d->Condition.clear();
  d->KindFields = "书籍名称;drop table [书籍资料]";
  d->Show();
  test_support::Click(d->Button1);
  EXPECT_EQ(d->Label4->Caption(), "0");
  EXPECT_EQ(Values("select count(*) from [书籍资料]"), QStringList{"3"});
}

TEST_F(BookStatsTest, BooksListStatisticsHookOpensTheDialogOnItsFilter) {
  Book("I1", "甲", 10, 1, 1, "在馆");
  Book("TP1", "乙", 10, 1, 1, "在馆");
  RegisterCommands(&connection);
  ASSERT_TRUE(catalogue::GetBookListHooks().statistics);
  boxes.ExpectModal("frmbookTj", [](TForm& form) {
    auto& d = static_cast<TfrmbookTj&>(form);
    EXPECT_EQ(d.Label1->Caption(), "0");
    d.Button1Click();
    EXPECT_EQ(d.Label1->Caption(), "1");
    return mrCancel;
  });
  catalogue::GetBookListHooks().statistics(" where [中图分类]='TP1'", "书籍名称");
}

// Both windows after a run paint their results (kept with LIBRARY_SCREENSHOTS=<folder>).
TEST_F(BookStatsTest, WindowsPaintTheirResults) {
  Book("I247", "甲", 10, 1, 1, "在馆");
  Book("TP31", "丙", 30, 2, 2, "在馆");
  auto* w = Application::Instance().CreateForm<TfrmBookZL>(&connection);
  w->SetWindowState(wsNormal);
  w->resize(1000, 400);
  w->Show();
  test_support::Click(w->BitBtn1);
  QApplication::processEvents();
  EXPECT_GE(test_support::Colours(test_support::Picture(w, "stats-zl")), 16);
  auto* d = Application::Instance().CreateForm<TfrmbookTj>(&connection);
  d->Show();
  test_support::Click(d->Button1);
  QApplication::processEvents();
  EXPECT_GE(test_support::Colours(test_support::Picture(d, "stats-tj")), 16);
}
