// The reservations view: purging, deleting reservations and requests, and which books go back
// on the shelf.
#include <gtest/gtest.h>

#include <QApplication>

#include "circulation/reservations/ReservationList.h"
#include "grid/output/PrvFrmGx.h"
#include "platform/clock/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "shell/Commands.h"
#include "shell/DataModule.h"
#include "support/Engines.h"
#include "support/ProgramFolder.h"
#include "support/Drive.h"

using namespace platform::ui;
using namespace circulation::reservations;

// Drives the reservations window against a real database, once per engine. Tests plant books and
// reservations separately, so a book's status and the rows that should explain it can be made to
// disagree on purpose.
class ShowYdTest : public ::testing::TestWithParam<test_support::Engine> {
 protected:
  void SetUp() override {
    Application::Reset();
    // Turns a complaint of the scripted responder into a test failure with its text.
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // All end dates in the tests are measured against this day: 2024-05-19 is over, 2024-05-20
    // still runs.
    platform::clock::SetToday(QDate(2024, 5, 20));
    // The engine has to be chosen before the data module is created, since the module's database
    // is opened right after.
    test_support::ChooseEngine(GetParam(), folder);
    Application::Instance().CreateDataModule<shell::Tdm>();
    ASSERT_TRUE(shell::dm->DatabaseOpen());
    Exec("delete from [书籍资料]");
    Exec("delete from [读者预定]");
  }
  void TearDown() override {
    // A box that was scripted but never shown is a failure too, so a skipped question can't pass
    // unnoticed.
    EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
    Application::Reset();
    // Commands are registered globally; clearing them keeps one test's registration out of the
    // next.
    shell::ClearCommands();
    platform::clock::ResetClock();
    QApplication::processEvents();
  }
  platform::db::Connection& db() { return shell::dm->ADOConnection1; }
  int64_t Exec(const QString& sql, const QVariantList& params = {}) { return db().Execute(sql, params); }
  QString Value(const QString& sql, const QVariantList& params = {}) {
    platform::db::Query q(&db());
    q.SetSQL(sql);
    q.SetParams(params);
    q.Open();
    return q.IsEmpty() ? QStringLiteral("<none>") : q.Fields().front()->AsString();
  }
  // Copies and remaining copies are 1 whatever the status, even for a lent book, so only the
  // status and the loan rows tell its state. Returns the ID, because reservations and loans refer
  // to a book by ID and not by number.
  qint64 AddBook(const QString& number, const QString& status) {
    Exec("insert into [书籍资料] ([书籍编号],[书籍名称],[在馆状态],[藏书总量],[馆内剩余]) values (?,'书',?,1,1)",
         {number, status});
    return Value("select [ID] from [书籍资料] where [书籍编号]=?", {number}).toLongLong();
  }
  // Leaves the book's status alone; a test that wants a held book has to add it as 已被预定.
  void Reserve(qint64 book, const QString& reader, const QString& booked, const QString& ends) {
    Exec("insert into [读者预定] ([书籍索引],[读者编号],[读者姓名],[预定日期],[终止日期]) values (?,?,'某',?,?)",
         {book, reader, booked, ends});
  }
  QString Status(qint64 book) { return Value("select [在馆状态] from [书籍资料] where [ID]=?", {book}); }
  TfrmShowYd& View() {
    if (!frmShowYd) Application::Instance().CreateForm<TfrmShowYd>(&db());
    // Hiding first makes Show a real showing even if the window is already open, and it is on
    // showing that expired reservations are purged.
    frmShowYd->Hide();
    frmShowYd->Show();
    return *frmShowYd;
  }
  // Makes the reservation of `reader` the current row.
  void Select(TfrmShowYd& v, const QString& reader) {
    ASSERT_TRUE(v.ADOQuery1.Locate(QStringLiteral("读者编号"), reader));
  }
  void DeleteCurrent(TfrmShowYd& v) {
    // Both boxes are scripted before the click, because they come up while the click is being
    // handled.
    boxes.Expect(RequestKind::Message, "是否删除当前预定记录？", Answer::Button(idYes));
    boxes.Expect(RequestKind::Message, "删除成功！", Answer::Button(idOK));
    test_support::Click(v.BitBtn1);
  }

  // Declared before `boxes`, so it is destroyed after it.
  testing_support::ProgramFolder folder;
  ScriptedResponder boxes;
};

TEST_P(ShowYdTest, ShowPurgesExpiredReservationsAndFreesOnlyTheBooksTheyHeld) {
  const qint64 expired = AddBook("B1", "已被预定");
  const qint64 today = AddBook("B2", "已被预定");
  const qint64 lent = AddBook("B3", "借出");
  const qint64 stillHeld = AddBook("B4", "已被预定");
  Reserve(expired, "R1", "2024-05-01", "2024-05-19");
  Reserve(today, "R2", "2024-05-01", "2024-05-20");
  Reserve(lent, "R3", "2024-05-01", "2024-05-19");
  Reserve(stillHeld, "R4", "2024-05-01", "2024-05-19");
  Reserve(stillHeld, "R5", "2024-05-02", "2024-05-25");
  TfrmShowYd& v = View();
  // R2 ends today and R5 later, so these two stay; R1, R3 and R4 ended the day before.
  EXPECT_EQ(v.ADOQuery1.RecordCount(), 2);
  EXPECT_EQ(Status(expired), "在馆");
  EXPECT_EQ(Status(today), "已被预定");
  EXPECT_EQ(Status(lent), "借出");
  // R4's reservation is purged but R5 still waits for the same book, so it must not go back on the
  // shelf.
  EXPECT_EQ(Status(stillHeld), "已被预定");
}

TEST_P(ShowYdTest, DeletingAReservationFreesItsBookOnlyWhenNothingElseHoldsIt) {
  const qint64 shared = AddBook("B1", "已被预定");
  const qint64 lent = AddBook("B2", "已被预定");
  // The status says 已被预定 while a loan row is open, so a check of the status alone would wrongly
  // free this book.
  Exec("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期],[应还日期]) values ('R9',?,'2024-05-01','2024-06-01')",
       {lent});
  Reserve(shared, "R1", "2024-05-10", "2024-05-30");
  Reserve(shared, "R2", "2024-05-11", "2024-05-30");
  Reserve(lent, "R3", "2024-05-12", "2024-05-30");
  TfrmShowYd& v = View();

  Select(v, "R1");
  DeleteCurrent(v);
  EXPECT_EQ(Status(shared), "已被预定");  // R2 still holds it
  Select(v, "R2");
  DeleteCurrent(v);
  EXPECT_EQ(Status(shared), "在馆");
  Select(v, "R3");
  DeleteCurrent(v);
  EXPECT_EQ(Status(lent), "已被预定");  // out on loan: never put on the shelf
  EXPECT_EQ(Value("select count(*) from [读者预定]"), "0");
}

TEST_P(ShowYdTest, DeleteAllFreesHeldBooksButNotLentOnes) {
  const qint64 held = AddBook("B1", "已被预定");
  // Here only the status says the book is out; the test adds no loan row for it.
  const qint64 lent = AddBook("B2", "借出");
  Reserve(held, "R1", "2024-05-10", "2024-05-30");
  Reserve(lent, "R2", "2024-05-10", "2024-05-30");
  TfrmShowYd& v = View();
  // Deleting all asks one question and, unlike deleting a single row, shows no closing notice.
  boxes.Expect(RequestKind::Message, "是否确定删除全部预定？", Answer::Button(idYes));
  test_support::Click(v.BitBtn2);
  EXPECT_TRUE(v.ADOQuery1.IsEmpty());
  EXPECT_EQ(Status(held), "在馆");
  EXPECT_EQ(Status(lent), "借出");
}

TEST_P(ShowYdTest, ReturnRequestsAreDeletedWithoutTouchingBooks) {
  const qint64 book = AddBook("B1", "借出");
  Exec("insert into [申请归还] ([读者编号],[书籍编号],[书籍索引],[申请日期]) values ('R1','B1',?,'2024-05-19 10:00:00'),"
       "('R2','B1',?,'2024-05-18 09:00:00')",
       {book, book});
  TfrmShowYd& v = View();
  ASSERT_EQ(v.ADOQuery2.RecordCount(), 2);
  EXPECT_EQ(v.ADOQuery2.FieldByName("读者编号")->AsString(), "R1");  // newest first
  boxes.Expect(RequestKind::Message, "是否删除当前申请归还记录？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "删除成功！", Answer::Button(idOK));
  test_support::Click(v.BitBtn5);
  // The current row was the newest request, R1's, so R2's is the one left.
  EXPECT_EQ(Value("select [读者编号] from [申请归还]"), "R2");
  EXPECT_EQ(Status(book), "借出");
  boxes.Expect(RequestKind::Message, "是否确定删除全部申请记录？", Answer::Button(idYes));
  test_support::Click(v.BitBtn6);
  EXPECT_TRUE(v.ADOQuery2.IsEmpty());
}

// Both 打印报表 buttons open the grid printer's own preview (not a modal preview window).
TEST_P(ShowYdTest, PrintReportShowsTheGridPrintersOwnPreview) {
  TfrmShowYd& v = View();
  for (TBitBtn* print : {v.BitBtn4, v.BitBtn8}) {
    test_support::Click(print);
    grid::TPreviewFormGx* preview = grid::SharedPreviewForm();
    ASSERT_TRUE(preview->isVisible());
    EXPECT_GE(preview->PreviewGx1->PageCount(), 1);
    // The form is shared by both buttons; closing it makes the second pass prove that its own
    // button opens it.
    preview->Close();
  }
}

TEST_P(ShowYdTest, TheMenuItemHasItsCommand) {
  RegisterCommands();
  EXPECT_TRUE(shell::FindCommand(QStringLiteral("N38")));
}

BOTH_ENGINES(ShowYdTest);
