// A scan typed at the box a handler shows after a money question was answered 是, whichever of
// the message roads shows it: the box holds the scan and stays until it is closed by hand; the
// scan then reaches the control of the window that asked, whole. A box shown once that handler is
// done takes keys as it always did. The keys and clicks go to the boxes' windows through the
// program's own dispatch.
#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "TestForms.h"
#include "UiFixture.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScanHold.h"

using namespace platform::ui;

namespace {

void Send(QWindow* window, const char* keys) {
  for (const char* k = keys; *k; ++k) {
    if (*k == '\r') QTest::keyClick(window, Qt::Key_Return);
    else QTest::keyClick(window, *k);
  }
}

void ClickButton(QMessageBox* box, QAbstractButton* button) {
  QTest::mouseClick(box->windowHandle(), Qt::LeftButton, Qt::NoModifier, button->mapTo(box, button->rect().center()));
}

}  // namespace

TEST_F(UiTest, AScanAtTheNoticeAfterAMoneyAnswerReachesTheAskingWindow) {
  struct Road {
    const char* name;
    std::function<void()> notice;
  };
  const Road roads[] = {
      {"Inform", [] { Inform(QStringLiteral("操作成功！")); }},
      {"Warn", [] { Warn(QStringLiteral("扣除金额大于押金余额，不能扣除！")); }},
      {"MessageBox", [] { MessageBox(QStringLiteral("本次操作没有保存"), QStringLiteral("提示"), MB_ICONERROR); }},
      {"MessageDlg", [] { MessageDlg(QStringLiteral("本次操作没有保存"), mtError, mbOK); }},
      {"ShowMessage", [] { ShowMessage(QStringLiteral("操作成功！")); }},
      {"ShowErrorBox", [] { ShowErrorBox(QStringLiteral("本次操作没有保存")); }},
  };
  Responder* scripted = SetResponder(nullptr);
  auto* desk = new ui_test::TfrmDesk;
  Activate(desk);
  desk->Edit1->SetFocus();
  int enters = 0;
  desk->Edit1->OnKeyPress = [&enters](TObject*, char16_t& key) { enters += key == 13; };

  // Each box as it comes: 是 clicked at the question; at any other box the scan typed, then its
  // button clicked if it is still up.
  QPointer<QWidget> seen;
  bool stayed = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeWindow());
    if (!box || box == seen) return;
    seen = box;
    for (QAbstractButton* b : box->buttons())
      if (b->text() == QStringLiteral("是")) return ClickButton(box, b);
    Send(box->windowHandle(), "NY7\r");
    stayed = box->isVisible();
    if (stayed) ClickButton(box, box->buttons().value(0));
  });
  poll.start(20);

  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    desk->Edit1->SetText({});
    enters = 0;
    stayed = false;
    ASSERT_TRUE(AskMoneyYesNo(QStringLiteral("是否确定充押金？")));
    road.notice();
    EXPECT_TRUE(stayed) << "the scan's Enter closed the box";
    ASSERT_TRUE(QTest::qWaitFor([&] { return enters == 1; }, 5000)) << desk->Edit1->Text().toStdString();
    EXPECT_EQ(desk->Edit1->Text(), "NY7");
  }

  // Once the handler is done, a box is what it was: the Enter closes it, the characters go nowhere.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !TScanHold::AfterAnswer(); }, 5000));
  desk->Edit1->SetText({});
  enters = 0;
  Inform(QStringLiteral("操作成功！"));
  EXPECT_FALSE(stayed);
  QApplication::processEvents();
  EXPECT_EQ(desk->Edit1->Text(), "");
  EXPECT_EQ(enters, 0);
  poll.stop();
  SetResponder(scripted);
  delete desk;
}
