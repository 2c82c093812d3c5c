// The end of a run as a librarian's machine has it: the program's own run (app::RunProgram, as
// main calls it) in a process of its own, which then ends, so that what outlives the message
// loop — the application object and every object in static storage — is freed as at the real
// end. A test that ends its run in the test program's process frees those only after every
// other test, or never sees them. The child is this test program itself, asked for one test.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QTimer>

#include "app/Program.h"
#include "catalogue/AddBook.h"
#include "platform/base/HeapPolicy.h"
#include "platform/clock/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "shell/DataModule.h"
#include "shell/ExitDialog.h"
#include "shell/Login.h"
#include "shell/Main.h"
#include "support/Drive.h"
#include "support/ProgramFolder.h"

using namespace platform::ui;

namespace program_end {

// The day in the child: log in, choose the reserve catalogue server (备服务器) in the add-book
// window, as the main window advises when the main server cannot be reached, then 备份退出.
void Day(ScriptedResponder& boxes) {
  test_support::Activate(shell::frmlogin);
  shell::frmlogin->ComboBox1->SetText(QStringLiteral("admin"));
  test_support::Fill(shell::frmlogin->Edit1, QStringLiteral("admin"));
  test_support::Click(shell::frmlogin->BitBtn1);
  if (!shell::frmmain || !shell::frmmain->isVisible()) {
    ADD_FAILURE() << "no main window after login";
    Application::Instance().Terminate();
    return;
  }
  boxes.ExpectModal("TfrmAddBook", [](TForm& form) {
    auto& add = static_cast<catalogue::TfrmAddBook&>(form);
    EXPECT_TRUE(add.RadioButton3->isEnabled());
    test_support::Click(add.RadioButton3);
    return int(mrCancel);
  });
  test_support::Choose(shell::frmmain->MenuItem(QStringLiteral("N31")));
  boxes.ExpectModal("TfrmExit", [](TForm& form) {
    auto& exit = static_cast<shell::TfrmExit&>(form);
    test_support::Click(exit.BitBtn2);
    return exit.ModalResult();
  });
  test_support::Click(shell::frmmain->SpeedButtons.value(27));
  if (!Application::Instance().Terminated()) {
    ADD_FAILURE() << "the program was still running at the end of the day";
    Application::Instance().Terminate();
  }
}

// Run only by the test below, in a process of its own: after it the process ends as main's does.
TEST(ProgramEnd, DISABLED_DayInItsOwnProcess) {
  platform::KeepFreedMemory();  // the heap as main sets it
  testing_support::ProgramFolder folder;
  ScriptedResponder boxes;
  boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  shell::RemoteCatalogueServer nowhere;
  nowhere.host = QStringLiteral("127.0.0.1");
  nowhere.port = 9;
  shell::SetRemoteServer(nowhere);
  platform::clock::SetToday(QDate(2024, 5, 1));
  // The day starts inside the message loop, once the login window is up.
  QObject waiting;
  QObject::connect(&Screen::Instance(), &Screen::MainFormShown, &waiting,
                   [&boxes] { QTimer::singleShot(0, [&boxes] { Day(boxes); }); });
  EXPECT_EQ(app::RunProgram(), 0);
  EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
  EXPECT_GT(QFileInfo(folder.file("backup/2024-05-01.db")).size(), 0) << "no backup";
}

TEST(ProgramEnd, ProcessEndsCleanlyAfterBackupExit) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // Without the allocator's per-thread cache every small block freed twice in a row is caught
  // at once, as on a long day, whose end finds that cache full.
  env.insert(QStringLiteral("GLIBC_TUNABLES"), QStringLiteral("glibc.malloc.tcache_count=0"));
  // The child runs its one test whichever shard of the suite started it.
  env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
  env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_also_run_disabled_tests"),
               QStringLiteral("--gtest_filter=ProgramEnd.DISABLED_DayInItsOwnProcess")});
  ASSERT_TRUE(child.waitForStarted());
  // A deadline for a hung child, not a wait: this returns as soon as the child ends.
  const bool ended = child.waitForFinished(10 * 60 * 1000);
  const std::string output = QString::fromLocal8Bit(child.readAll()).toStdString();
  ASSERT_TRUE(ended) << "the program did not end\n" << output;
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(child.exitCode(), 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

}  // namespace program_end
