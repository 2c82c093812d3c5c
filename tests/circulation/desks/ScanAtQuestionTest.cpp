// A scanner at the lend desk while the reader it scanned owes: the reader's number and Enter,
// then the book's number and Enter at once, each key reaching whatever has the focus when it
// arrives, and the real question on screen (no scripted answers). The book's keys come while
// the owed-charges question is open: its Enter takes the question's default, 以后再收, so no
// yuan is taken, and the book scan reaches the book's box once the question is gone. The book
// number holds the letters of 是 and 否 (Y, N): a letter answers nothing.
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include "DeskFixture.h"
#include "circulation/desks/BookLendDesk.h"
#include "support/Scanner.h"

using namespace platform::ui;
using circulation::desks::TfrmbookLend;

class ScanAtQuestionTest : public DeskTest {};

TEST_P(ScanAtQuestionTest, ABookScannedIntoTheOwedQuestionTakesNothingAndIsListed) {
  Exec("insert into [书籍资料] ([书籍编号],[书籍名称],[藏书总量],[馆内剩余],[在馆状态],[借出次数]) "
       "values ('NY7','骆驼祥子',1,1,'在馆',0)");
  Exec("update [读者资料] set [押金金额]=10 where [读者编号]='R1'");
  Exec("insert into [读者充押金] ([读者编号],[读者姓名],[充押金额],[备注]) values ('R1','张三',10,'押金')");
  Exec("insert into [书籍归还清单] ([读者索引],[书籍索引],[借阅日期],[归还日期],[借出天数],[租金金额],[超期天数],"
       "[罚款金额],[操作员],[归还方式]) values ('R1',?,'2024-03-01','2024-05-10','30',0,'3',3,'李','注销')",
       {BookId("B3")});
  const QStringList moneyBefore = Rows("select [序号],[充押金额] from [读者充押金] order by [序号]") +
                                  Rows("select [收款方式],[收款日期],[押金序号] from [书籍归还清单]") +
                                  Rows("select [押金金额] from [读者资料] where [读者编号]='R1'");
  auto* desk = Application::Instance().CreateForm<TfrmbookLend>();
  test_support::Activate(desk);
  desk->Edit1->SetFocus();

  // The boxes on screen, as a librarian sees them; one left open is closed after a while so a
  // fault fails the test instead of hanging it.
  Responder* scripted = SetResponder(nullptr);
  const auto restore = qScopeGuard([scripted] { SetResponder(scripted); });
  QStringList asked;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      asked << QStringLiteral("left open: ") + modal->windowTitle();
      modal->close();
    }
  });
  watch.start(10000);
  test_support::Scanner scanner(QStringLiteral("R1\rNY7\r"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return scanner.Done() && desk->ListView1->Count() > 0; }, 20000))
      << "listed: " << desk->ListView1->Count() << ", reader box: " << desk->Edit1->Text().toStdString()
      << ", book box: " << desk->Edit7->Text().toStdString() << " " << asked.join(", ").toStdString();
  watch.stop();
  EXPECT_EQ(asked, QStringList());
  EXPECT_EQ(scanner.Lost(), 0);
  EXPECT_EQ(desk->AcceptedReader, "R1");
  ASSERT_EQ(desk->ListView1->Count(), 1);
  EXPECT_EQ(desk->ListView1->Items(0)->Caption(), "NY7");
  EXPECT_EQ(desk->Edit7->Text(), "");
  EXPECT_EQ(QApplication::focusWidget(), desk->Edit7) << test_support::FocusName();
  // Nothing taken: no deduction, the charge still owed, the balance as it was.
  EXPECT_EQ(Rows("select [序号],[充押金额] from [读者充押金] order by [序号]") +
                Rows("select [收款方式],[收款日期],[押金序号] from [书籍归还清单]") +
                Rows("select [押金金额] from [读者资料] where [读者编号]='R1'"),
            moneyBefore);
  desk->Close();
}

BOTH_ENGINES(ScanAtQuestionTest);
