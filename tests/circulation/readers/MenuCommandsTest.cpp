// The reader commands of the main menu, chosen by their captions and driven by keys and clicks.
#include <QTest>

#include "ReadersFixture.h"
#include "circulation/readers/ReaderCommands.h"
#include "circulation/readers/ReaderStatus.h"
#include "platform/ui/Application.h"
#include "shell/Main.h"
#include "support/Drive.h"
#include "support/Engines.h"

using namespace platform::ui;
using namespace circulation::readers;

// Drives two reader commands from the main menu through to the stored status. Each step queues the
// dialog and message answers in boxes, chooses the item by caption under N9, and then reads 读者状态
// back from the database.
class MenuCommandsTest : public test_support::OnEngines<ReadersTest> {
 protected:
  void SetUp() override {
    ReadersTest::SetUp();
    RegisterCommands(&connection);
    Application::Instance().CreateForm<shell::Tfrmmain>();
  }
  // Types a reader number into the dialog's number field, Enter, then clicks its OK button.
  template <class Dialog>
  static int ApplyTo(Dialog& d, const QString& reader) {
    // Scan is given no target, so the number field must hold the focus before it runs.
    test_support::Activate(&d);
    d.Edit1->SetFocus();
    test_support::Scan(reader);
    test_support::Click(d.BitBtn1);
    return d.ModalResult();
  }
  QString Status(const QString& number) {
    return Value("select [读者状态] from [读者资料] where [读者编号]='" + number + "'");
  }
};

TEST_P(MenuCommandsTest, LossAndCancelOfACardEachByItsOwnItem) {
  // Queued before Choose, since the dialog and both messages come up while the menu command runs.
  // The cast relies on the form name expected here.
  boxes.ExpectModal("TfrmReaderGs", [](TForm& f) { return ApplyTo(static_cast<TfrmReaderGs&>(f), "R1"); });
  boxes.Expect(RequestKind::Message, "您选择的操作为：[挂失],当前读者：卡号为R1,姓名为张三,是否确定操作？[Y/N]",
               Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "挂失操作成功！", Answer::Button(idOK));
  test_support::Choose(shell::frmmain->MenuItem("N9"), "读者挂失");
  EXPECT_EQ(Status("R1"), "挂失");

  boxes.ExpectModal("TfrmReaderZx", [](TForm& f) { return ApplyTo(static_cast<TfrmReaderZx&>(f), "R2"); });
  boxes.Expect(RequestKind::Message, "是否确定注销当前读者：卡号为R2,姓名为李四？[Y/N]", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "读者注销成功！", Answer::Button(idOK));
  test_support::Choose(shell::frmmain->MenuItem("N9"), "读者注销");
  EXPECT_EQ(Status("R2"), "注销");
  // Cancelling R2 must leave the loss recorded for R1 as it was.
  EXPECT_EQ(Status("R1"), "挂失");
}

BOTH_ENGINES(MenuCommandsTest);
