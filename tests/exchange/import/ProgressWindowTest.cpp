#include "exchange/import/ImportProgress.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "support/Script.h"

using exchange_import::ProgressWindow;

// A step over many items repaints a few times a second and always shows the last item; the
// window is the shared progress window while it lives and is freed with its scope.
TEST(ProgressWindowTest, StepsShowThrottledAndTheWindowGoesWithItsScope) {
  test_support::Script boxes;
  {
    // Started before each thing that may repaint, so never later than the window's own clock.
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    ProgressWindow progress(QStringLiteral("系统正在导入......"), 1000);
    ASSERT_NE(shell::frmDaoChu, nullptr);
    QPointer<shell::TfrmDaoChu> window = shell::frmDaoChu;
    EXPECT_EQ(window->Label1->Caption(), QStringLiteral("系统正在导入......"));
    QElapsedTimer sinceStep;
    sinceStep.start();
    progress.Step(QStringLiteral("导入... "), 1);
    if (window->Label1->Caption() == QStringLiteral("导入... 1")) {
      EXPECT_GE(sinceRepaint.elapsed(), ProgressWindow::kRepaintMs);  // a busy machine got there late
      sinceRepaint = sinceStep;
    } else {
      EXPECT_EQ(window->Label1->Caption(), QStringLiteral("系统正在导入......"));
    }
    // Step 2 over and over: it shows once the last repaint is old enough, and not before.
    EXPECT_TRUE(QTest::qWaitFor([&] {
      progress.Step(QStringLiteral("导入... "), 2);
      return window->Label1->Caption() == QStringLiteral("导入... 2");
    }, 10000));
    EXPECT_GE(sinceRepaint.elapsed(), ProgressWindow::kRepaintMs);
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
