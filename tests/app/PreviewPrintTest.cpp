// A desk with the system's print service (a service of the test's own whose queue writes each job
// to a file): 打印 in 打印预览, every window running its own loop as in the program, brings up the
// print dialog, and 确认 sends the pages to the queue while the preview stays open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "app/Program.h"
#include "catalogue/Book.h"
#include "platform/clock/Clock.h"
#include "platform/print/PrinterCatalogue.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "report/Printer.h"
#include "report/preview/PrintForm.h"
#include "shell/Commands.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "shell/Main.h"
#include "shell/report/ReportPreview.h"
#include "support/CupsPeer.h"
#include "support/Drive.h"
#include "support/PdfText.h"
#include "support/Peers.h"
#include "support/ProgramFolder.h"

using namespace platform::ui;
using test_support::CupsService;

namespace {

// Runs `act` on the print dialog once it is up.
void WhenPrintDialog(std::function<void(report::TrpPrintForm&)> act, QDeadlineTimer deadline = QDeadlineTimer(30000)) {
  // Polls rather than waits: each call arms one 25 ms timer, which re-arms itself while the active
  // modal widget is missing or is another window, such as the preview. The deadline is passed on
  // by value, so every retry shares the same 30-second end instead of starting a new one. Once it
  // has expired, the assertion leaves only this lambda, and `act` is not run.
  QTimer::singleShot(25, [act, deadline] {
    auto* dialog = dynamic_cast<report::TrpPrintForm*>(QApplication::activeModalWidget());
    if (!dialog && !deadline.hasExpired()) return WhenPrintDialog(act, deadline);
    ASSERT_NE(dialog, nullptr) << "no print dialog";
    act(*dialog);
  });
}

// Signs in through the real login window, so each test starts with a visible main window and
// reaches the printer by clicks alone.
class PreviewPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_PEER(CupsService::Shared().ok(), CupsService::Shared().error());
    Application::Reset();
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // The tests find this queue again by its name, in the dialog's list and when waiting for jobs,
    // and its output by the file name given here.
    ASSERT_TRUE(CupsService::Shared().AddFileQueue("desk", "desk.pdf", true));
    platform::print::SetCatalogue(nullptr);
    report::ResetEnginePrinter();
    // The remote catalogue is pointed at the local machine before the program starts.
    shell::RemoteCatalogueServer nowhere;
    nowhere.host = QStringLiteral("127.0.0.1");
    nowhere.port = 9;
    shell::SetRemoteServer(nowhere);
    // Fixing the day gives the report a known date, which the first test looks for in the printed
    // text.
    platform::clock::SetToday(QDate(2024, 5, 20));
    app::StartApplication();
    // The data module comes first because the commands and the long-lived forms are both given the
    // address of its connection.
    auto* module = Application::Instance().CreateDataModule<shell::Tdm>();
    ASSERT_TRUE(module->DatabaseOpen());
    app::RegisterCommands(&module->ADOConnection1);
    app::CreateLongLivedForms(&module->ADOConnection1);
    shell::frmlogin->Show();
    shell::frmlogin->ComboBox1->SetText("admin");
    shell::frmlogin->Edit1->SetText("admin");
    QTest::mouseClick(shell::frmlogin->BitBtn1, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(shell::frmmain && shell::frmmain->isVisible());
  }
  void TearDown() override {
    // A scripted window or message that never appeared fails the test here, even if the test body
    // passed.
    EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
    Application::Reset();
    shell::ClearCommands();
    shell::SetRemoteServer({});
    platform::clock::ResetClock();
    report::ResetEnginePrinter();
    QApplication::processEvents();
  }

  // Declared before the responder, so the folder is created first and removed last.
  testing_support::ProgramFolder folder;
  ScriptedResponder boxes;
};

TEST_F(PreviewPrintTest, PrintInThePreviewOfTodaysFiguresReachesThePrintService) {
  CupsService& cups = CupsService::Shared();
  bool dialogShown = false, openAfterPrint = false;
  // The script is nested like the windows: the handler for the preview is registered while the
  // handler for its parent runs, before the click that opens it.
  boxes.ExpectModal("frmToday", [&](TForm& today) {
    boxes.ExpectModal("frmYulan", [&](TForm& f) {
      auto& preview = static_cast<shell::report::TfrmYulan&>(f);
      // Queued now, run once the loop below starts. The handler's frame stays alive until that
      // loop ends, so the captured references remain valid.
      QTimer::singleShot(0, &preview, [&] {
        // Armed before the click on 打印, because the dialog runs its own loop inside that click and
        // nothing after it could answer the dialog.
        WhenPrintDialog([&](report::TrpPrintForm& dialog) {
          dialogShown = true;
          EXPECT_EQ(dialog.CB1->currentText(), "desk");
          QTest::mouseClick(dialog.Button1, Qt::LeftButton);  // 确认
        });
        test_support::Click(preview.SpeedButton11);  // 打印
        // Read after the dialog has been answered and before the test itself closes the preview.
        openAfterPrint = preview.isVisible();
        test_support::Click(preview.SpeedButton12);  // 关闭
      });
      return preview.RunModalLoop();  // the window's own loop, as without a script
    });
    QTimer::singleShot(0, &today, [&] {
      // The preview opens and closes within this click; closing the parent afterwards ends its
      // loop too.
      test_support::Click(today.findChild<QWidget*>(QStringLiteral("BitBtn1")));  // 打印
      today.Close();
    });
    return today.RunModalLoop();
  });
  test_support::Click(shell::frmmain->SpeedButtons.value(23));  // 今日数据
  EXPECT_TRUE(dialogShown) << "the print dialog came up";
  EXPECT_TRUE(openAfterPrint) << "the preview stays open after printing";
  // The queue writes the job on its own time, so the file is looked at only after the wait.
  ASSERT_TRUE(cups.WaitForJobs("desk"));
  const QString pdf = cups.OutputFile("desk.pdf");
  ASSERT_TRUE(QFile::exists(pdf)) << "a job reached the queue";
  EXPECT_TRUE(testing_support::PdfText(pdf).contains(QStringLiteral("2024-05-20")));
  EXPECT_EQ(cups.Title("desk.pdf"), QStringLiteral("今日数据"));
}

// The labels' road: 打印书标 drops its menu, 打印书籍条形码 is picked in it with the pointer,
// 开始打印 in the range window, then 打印 in the preview; each window in its own loop.
TEST_F(PreviewPrintTest, PrintInThePreviewOfTheBookBarcodesReachesThePrintService) {
  CupsService& cups = CupsService::Shared();
  // The title inserted here is what the last check looks for in the printed labels.
  shell::dm->ADOConnection1.Execute(
      "insert into [书籍资料] ([书籍编号],[书籍名称],[中图分类],[书籍价格],[藏书总量],[馆内剩余],[在馆状态]) values "
      "('TS0001','红楼梦','I242',20,1,1,'在馆')");
  bool dialogShown = false, openAfterPrint = false;
  boxes.ExpectModal("Tfrmbook", [&](TForm& f) {
    auto& books = static_cast<catalogue::Tfrmbook&>(f);
    // Both handlers are registered up front, in the order the windows appear: the range window,
    // then the preview.
    boxes.ExpectModal("TfrmSelShubiao", [&](TForm& range) {
      QTimer::singleShot(0, &range, [&] { test_support::Click(range.findChild<QWidget*>(QStringLiteral("Button1"))); });
      return range.RunModalLoop();
    });
    boxes.ExpectModal("frmYulan", [&](TForm& p) {
      auto& preview = static_cast<shell::report::TfrmYulan&>(p);
      QTimer::singleShot(0, &preview, [&] {
        WhenPrintDialog([&](report::TrpPrintForm& dialog) {
          dialogShown = true;
          QTest::mouseClick(dialog.Button1, Qt::LeftButton);  // 确认
        });
        test_support::Click(preview.SpeedButton11);  // 打印
        openAfterPrint = preview.isVisible();
        test_support::Click(preview.SpeedButton12);  // 关闭
      });
      return preview.RunModalLoop();
    });
    QTimer::singleShot(0, &books, [&] {
      test_support::Click(books.SpeedButton21);  // 打印书标: its menu drops down
      // The drop-down does not hold up the click, so the open menu can be fetched as the active
      // popup straight away.
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_TRUE(menu) << "no menu under 打印书标";
      QAction* item = nullptr;
      for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("打印书籍条形码")) item = a;
      ASSERT_TRUE(item);
      // The item is hit at the centre of its own rectangle, in the menu's coordinates, so the pick
      // goes through the menu's mouse handling rather than a direct trigger.
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
      // Posted instead of called, so the window closes from the event loop after this handler has
      // returned.
      QTimer::singleShot(0, &books, [&] { books.Close(); });
    });
    return books.RunModalLoop();
  });
  test_support::Click(shell::frmmain->SpeedButtons.value(13));  // 书籍管理
  EXPECT_TRUE(dialogShown) << "the print dialog came up";
  EXPECT_TRUE(openAfterPrint) << "the preview stays open after printing";
  ASSERT_TRUE(cups.WaitForJobs("desk"));
  const QString pdf = cups.OutputFile("desk.pdf");
  ASSERT_TRUE(QFile::exists(pdf)) << "a job reached the queue";
  EXPECT_TRUE(testing_support::PdfText(pdf).contains(QStringLiteral("红楼梦")));
}

}  // namespace
