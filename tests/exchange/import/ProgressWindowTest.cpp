#include "exchange/import/ImportProgress.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include "support/Script.h"

using exchange_import::ProgressWindow;

// A step over many items repaints a few times a second and always shows the last item; the
// window is the shared progress window while it lives and is freed with its scope.
TEST(ProgressWindowTest, StepsShowThrottledAndTheWindowGoesWithItsScope) {
  test_support::Script boxes;
  {
    QElapsedTimer sinceOpening;
    sinceOpening.start();
    ProgressWindow progress(QStringLiteral("系统正在导入......"), 1000);
    ASSERT_NE(shell::frmDaoChu, nullptr);
    QPointer<shell::TfrmDaoChu> window = shell::frmDaoChu;
    EXPECT_EQ(window->Label1->Caption(), QStringLiteral("系统正在导入......"));
    progress.Step(QStringLiteral("导入... "), 1);
    if (sinceOpening.elapsed() < ProgressWindow::kRepaintMs)  // a busy machine may take longer
      EXPECT_EQ(window->Label1->Caption(), QStringLiteral("系统正在导入......"));
    QThread::msleep(ProgressWindow::kRepaintMs + 20);
    progress.Step(QStringLiteral("导入... "), 2);
    EXPECT_EQ(window->Label1->Caption(), QStringLiteral("导入... 2"));
    EXPECT_EQ(window->pb->Position(), 2);
    progress.Step(QStringLiteral("导入... "), 1000);  // the last step shows at once
    EXPECT_EQ(window->Label1->Caption(), QStringLiteral("导入... 1000"));
    progress.Close();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(shell::frmDaoChu, nullptr);
    progress.Step(QStringLiteral("导入... "), 1000);  // nothing left to show: no harm
  }
  {
    ProgressWindow search(QStringLiteral("系统正在搜索，请稍后......"));
    QPointer<shell::TfrmDaoChu> window = shell::frmDaoChu;
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->pb->Position(), 10);
  }
  EXPECT_EQ(shell::frmDaoChu, nullptr);
}
