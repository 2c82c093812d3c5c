// A scan typed into the deposit question, 是 clicked in the middle of it: the dialog closes
// once the deposit is made, and the scan held by the question goes to the window that has the
// focus next, never into the closed dialog, where its Enter would press 确定 unseen. Under X,
// with the real boxes.
#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "ReadersFixture.h"
#include "circulation/readers/DepositDialog.h"
#include "platform/ui/Dialogs.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/XInput.h"

using namespace platform::ui;
namespace xinput = testing_support::xinput;

class ScanAfterDepositTest : public test_support::OnEngines<ReadersOnTheDay> {};

TEST_P(ScanAfterDepositTest, TheScanHeldByTheQuestionStaysOutOfTheClosedDialog) {
  if (!xinput::Available()) GTEST_SKIP() << "needs an X server";
  QLineEdit behind;  // the window the librarian works in once the dialog is gone
  behind.show();
  auto* cz = circulation::readers::ReaderCzDialog();
  Responder* scripted = SetResponder(nullptr);
  cz->Show();
  test_support::Activate(cz);
  test_support::Enter(cz->Edit1, "R2");
  ASSERT_EQ(cz->Edit2->Text(), "李四");
  test_support::Click(cz->RadioButton1);
  test_support::Fill(cz->Edit4, "5");
  ASSERT_TRUE(QTest::qWaitFor([&] {
    if (xinput::FocusedWindow() != cz->winId()) cz->activateWindow();
    return xinput::FocusedWindow() == cz->winId() && QGuiApplication::focusWindow() == cz->windowHandle();
  }, 5000));
  QStringList told;
  QTimer poll;
  QPointer<QWidget> seen;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeWindow());
    if (!box || box == seen) return;
    seen = box;
    for (QAbstractButton* b : box->buttons())
      if (b->text() == QStringLiteral("是")) {
        xinput::Type(QStringLiteral("R1"));
        xinput::Click(b->mapToGlobal(b->rect().center()));
        xinput::Tap("Return");
        return;
      }
    told << box->text();
    QAbstractButton* ok = box->buttons().value(0);
    xinput::Click(ok->mapToGlobal(ok->rect().center()));
  });
  poll.start(20);
  QWidget* button = cz->BitBtn1->Widget();
  xinput::Click(button->mapToGlobal(button->rect().center()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !cz->isVisible() && told.size() == 1; }, 10000));
  EXPECT_EQ(Balance("R2"), "55");
  // No window manager runs here to hand the focus on once the dialog is gone.
  test_support::Activate(&behind);
  EXPECT_TRUE(QTest::qWaitFor([&] { return behind.text() == "R1"; }, 5000)) << behind.text().toStdString();
  poll.stop();
  SetResponder(scripted);
  EXPECT_EQ(told, QStringList{QStringLiteral("操作成功！")});
  EXPECT_EQ(cz->Edit1->Text(), "");
  EXPECT_EQ(cz->Edit2->Text(), "");
}

BOTH_ENGINES(ScanAfterDepositTest);
