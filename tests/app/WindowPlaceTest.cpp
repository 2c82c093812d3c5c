// Where windows open: over the window they were opened from, not in the screen's corner. A
// maximised list is placed so too, for when it is restored or nothing maximises it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <algorithm>

#include "app/Program.h"
#include "catalogue/AddBook.h"
#include "circulation/readers/Reader.h"
#include "platform/clock/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ScriptedResponder.h"
#include "shell/Commands.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "shell/Main.h"
#include "support/Drive.h"
#include "support/ProgramFolder.h"

using namespace platform::ui;

namespace {

class WindowPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::Reset();
    shell::RemoteCatalogueServer nowhere;
    nowhere.host = QStringLiteral("127.0.0.1");
    nowhere.port = 9;  // nothing listens
    shell::SetRemoteServer(nowhere);
    platform::clock::SetToday(QDate(2024, 5, 20));
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    app::StartApplication();
    auto* module = Application::Instance().CreateDataModule<shell::Tdm>();
    ASSERT_TRUE(module->DatabaseOpen());
    module->ADOConnection1.Execute(
        "insert into [读者资料] ([读者编号],[读者姓名],[读者类型],[读者状态]) values ('R1','张三','学生','正常')");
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
    EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
    Application::Reset();
    shell::ClearCommands();
    shell::SetRemoteServer({});
    platform::clock::ResetClock();
    QApplication::processEvents();
  }

  // Expects `form` (shown) to stand, when not maximised, centred over `over`, moved onto the
  // screen as far as it is larger than the room there.
  static void ExpectCentredOver(const TForm& form, const QWidget& over) {
    const QRect place = form.isMaximized() ? form.normalGeometry() : form.geometry();
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint centre = over.frameGeometry().center();
    const auto axis = [](int centre, int size, int low, int high) {
      return std::clamp(centre - size / 2, low, std::max(low, high + 1 - size)) + size / 2;
    };
    const QPoint expected(axis(centre.x(), place.width(), free.left(), free.right()),
                          axis(centre.y(), place.height(), free.top(), free.bottom()));
    EXPECT_LE((place.center() - expected).manhattanLength(), 32)
        << test_support::ClassName(&form).toStdString() << " at " << place.x() << "," << place.y() << " "
        << place.width() << "x" << place.height() << ", centre expected at " << expected.x() << "," << expected.y();
  }

  testing_support::ProgramFolder folder;
  ScriptedResponder boxes;
};

// The lists of the main menu open over the main window, maximised.
TEST_F(WindowPlaceTest, ListsOfTheMainMenuOpenOverTheMainWindow) {
  // The main window where the librarian left it, not centred on the screen.
  shell::frmmain->SetBounds(0, 0, shell::frmmain->Width() * 3 / 4, shell::frmmain->Height() * 3 / 4);
  for (const char* entry : {"N167", "N66", "N42"}) {
    SCOPED_TRACE(entry);
    bool maximised = false;
    boxes.ExpectModal(QString(), [&](TForm& f) {
      maximised = f.isMaximized();
      ExpectCentredOver(f, *shell::frmmain);
      return int(mrCancel);
    });
    shell::frmmain->MenuItem(QString::fromUtf8(entry))->Click();
    EXPECT_TRUE(maximised);
  }
}

// The print preview opens over the list it prints; the book picker over the form it fills.
TEST_F(WindowPlaceTest, APreviewAndAPickerOpenOverTheirWindows) {
  boxes.ExpectModal("Tfrmreader", [&](TForm& list) {
    boxes.ExpectModal("TfrmYulan", [&](TForm& preview) {
      ExpectCentredOver(preview, list);
      return int(mrCancel);
    });
    test_support::Choose(circulation::readers::frmreader->PopupMenu2->Items()->Items(0));
    return int(mrCancel);
  });
  shell::frmmain->MenuItem(QStringLiteral("N15"))->Click();

  boxes.ExpectModal("TfrmAddBook", [&](TForm& form) {
    boxes.ExpectModal("frmSelBookLd", [&](TForm& picker) {
      ExpectCentredOver(picker, form);
      return int(mrCancel);
    });
    test_support::Click(catalogue::frmAddBook->SpeedButton11);  // 复制书籍
    return int(mrCancel);
  });
  int key = VK_F7;
  shell::frmmain->FormKeyDown(key, 0);
}

}  // namespace
