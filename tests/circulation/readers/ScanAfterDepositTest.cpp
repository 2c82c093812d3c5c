// A scan typed into the deposit question, 是 clicked in the middle of it: the dialog closes
// once the deposit is made, and the scan held by the question goes to the window that has the
// focus next, never into the closed dialog, where its Enter would press 确定 unseen; a scan held
// by two questions in a row goes there in the order it was typed. Under X, with the real boxes.
#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ReadersFixture.h"
#include "circulation/readers/DepositDialog.h"
#include "circulation/readers/LossFineDialog.h"
#include "platform/ui/Dialogs.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/XInput.h"

using namespace platform::ui;
namespace xinput = testing_support::xinput;

class ScanAfterDepositTest : public test_support::OnEngines<ReadersOnTheDay> {};

// The window the librarian works in once the dialog is gone: a form with a field.
struct WindowBehind {
  WindowBehind() { window.show(); }
  QString Text() const { return field->text(); }
  QWidget window;
  QLineEdit* field = new QLineEdit(&window);
};

// Answers each box as it becomes the active window, by clicks through the X server: a question
// is handed to `atYes` (which types what the scanner sends before the click) and 是 is clicked,
// followed by the scan's Enter when `atYes` says so; a plain box goes to `atPlain` and its button
// is clicked.
class ClickedBoxes {
 public:
  ClickedBoxes(std::function<bool(QMessageBox*)> atYes, std::function<void(QMessageBox*)> atPlain) {
    QObject::connect(&poll_, &QTimer::timeout, [this, atYes, atPlain] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeWindow());
      if (!box || box == seen_) return;
      seen_ = box;
      for (QAbstractButton* b : box->buttons())
        if (b->text() == QStringLiteral("是")) {
          const bool enter = atYes(box);
          xinput::Click(b->mapToGlobal(b->rect().center()));
          if (enter) xinput::Tap("Return");
          return;
        }
      atPlain(box);
      QAbstractButton* ok = box->buttons().value(0);
      xinput::Click(ok->mapToGlobal(ok->rect().center()));
    });
    poll_.start(20);
  }
  void Stop() { poll_.stop(); }

 private:
  QTimer poll_;
  QPointer<QWidget> seen_;
};

TEST_P(ScanAfterDepositTest, TheScanHeldByTheQuestionStaysOutOfTheClosedDialog) {
  if (!xinput::Available()) GTEST_SKIP() << "needs an X server";
  WindowBehind behind;
  auto* cz = circulation::readers::ReaderCzDialog();
  Responder* scripted = SetResponder(nullptr);
  cz->Show();
  test_support::Activate(cz);
  test_support::Enter(cz->Edit1, "R2");
  ASSERT_EQ(cz->Edit2->Text(), "李四");
  test_support::Click(cz->RadioButton1);
  test_support::Fill(cz->Edit4, "5");
  test_support::Activate(cz);
  QStringList told;
  ClickedBoxes boxes([&](QMessageBox*) {
    xinput::Type(QStringLiteral("R1"));
    return true;
  }, [&](QMessageBox* box) { told << box->text(); });
  QWidget* button = cz->BitBtn1->Widget();
  xinput::Click(button->mapToGlobal(button->rect().center()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !cz->isVisible() && told.size() == 1; }, 10000));
  EXPECT_EQ(Balance("R2"), "55");
  // No window manager runs here to hand the focus on once the dialog is gone.
  test_support::Activate(&behind.window);
  EXPECT_TRUE(QTest::qWaitFor([&] { return behind.Text() == "R1"; }, 5000)) << behind.Text().toStdString();
  boxes.Stop();
  SetResponder(scripted);
  EXPECT_EQ(told, QStringList{QStringLiteral("操作成功！")});
  EXPECT_EQ(cz->Edit1->Text(), "");
  EXPECT_EQ(cz->Edit2->Text(), "");
}


// A fine for none of the reader's loans taken from the deposit: two questions in a row, a scan
// typed across both, 是 clicked at each, and the dialog closes once the fine is stored. The two
// parts reach the window that has the focus next in the order they were typed.
TEST_P(ScanAfterDepositTest, AScanTypedAcrossTwoQuestionsKeepsItsOrder) {
  if (!xinput::Available()) GTEST_SKIP() << "needs an X server";
  connection.Execute("insert into [书籍资料] ([书籍编号],[书籍名称],[藏书总量],[馆内剩余],[在馆状态],[借出次数]) "
                     "values ('B1','红楼梦',1,0,'借出',0)");
  connection.Execute("insert into [书籍借阅清单] ([读者索引],[书籍索引],[借阅日期],[应还日期],[操作员]) "
                     "select 'R1',[ID],'2024-04-01','2024-05-10','李' from [书籍资料]");
  WindowBehind behind;
  auto* fk = circulation::readers::AddFkDialog();
  fk->ClearEntry();
  Responder* scripted = SetResponder(nullptr);
  QStringList told;
  ClickedBoxes boxes([&](QMessageBox* box) {
    told << box->text();
    xinput::Type(told.size() == 1 ? QStringLiteral("NY") : QStringLiteral("7"));
    return false;
  }, [&](QMessageBox* box) { told << box->text(); });
  QTimer::singleShot(0, [&] {
    test_support::Activate(fk);
    test_support::Enter(fk->Edit1, "R1");
    test_support::Fill(fk->Edit5, "8");
    test_support::Click(fk->Button1);  // 从押金里扣
  });
  fk->ShowModal();
  // Both parts wait for a window to take them; then one does (no window manager runs here to
  // hand the focus on once the dialog is gone).
  QCoreApplication::processEvents();
  test_support::Activate(&behind.window);
  EXPECT_TRUE(QTest::qWaitFor([&] { return behind.Text().size() == 3; }, 5000)) << behind.Text().toStdString();
  boxes.Stop();
  SetResponder(scripted);
  EXPECT_EQ(behind.Text(), "NY7");
  EXPECT_EQ(told, (QStringList{QStringLiteral("该读者还有1本书籍未还，本次罚款￥8.00不对应其中任何一本，是否继续？"),
                               QStringLiteral("是否确定从读者押金中扣除罚款￥8.00？"), QStringLiteral("操作成功！")}));
  EXPECT_EQ(Balance("R1"), "2");
}

BOTH_ENGINES(ScanAfterDepositTest);
