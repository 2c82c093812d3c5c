// Where windows open: over the window they were opened from, not in the screen's corner. A
// maximised list is placed so too, for when it is restored or nothing maximises it. Under X the
// places are read from the X server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <algorithm>

#include "app/Program.h"
#include "catalogue/AddBook.h"
#include "circulation/desks/BookLendDesk.h"
#include "circulation/desks/BookReturnDesk.h"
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
#include "support/XInput.h"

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

  // Where a shown window stands: under X as the X server shows it (no window manager there
  // maximises anything: a maximised window stands at its normal place), else as Qt keeps it.
  static QRect Placed(const QWidget& window) {
    if (!testing_support::xinput::Available())
      return window.isMaximized() ? window.normalGeometry() : window.geometry();
    QRect shown;
    EXPECT_TRUE(QTest::qWaitFor([&] {
      shown = testing_support::xinput::ServerGeometry(window.winId());
      return !shown.isEmpty();
    })) << test_support::ClassName(&window).toStdString() << " never appeared on the X server";
    return shown;
  }

  // Expects `form` (shown) to stand, when not maximised, centred over `over`, moved onto the
  // screen as far as it is larger than the room there.
  static void ExpectCentredOver(const TForm& form, const QWidget& over) {
    const QRect place = Placed(form);
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint centre = testing_support::xinput::Available() ? Placed(over).center() : over.frameGeometry().center();
    const auto axis = [](int centre, int size, int low, int high) {
      return std::clamp(centre - size / 2, low, std::max(low, high + 1 - size)) + size / 2;
    };
    const QPoint expected(axis(centre.x(), place.width(), free.left(), free.right()),
                          axis(centre.y(), place.height(), free.top(), free.bottom()));
    EXPECT_LE((place.center() - expected).manhattanLength(), 32)
        << test_support::ClassName(&form).toStdString() << " at " << place.x() << "," << place.y() << " "
        << place.width() << "x" << place.height() << ", centre expected at " << expected.x() << "," << expected.y();
  }

  // The main window maximised, away from the screen's corner where nothing maximises it.
  static void MaximiseMainWindowAwayFromTheCorner() {
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect left(free.x() + free.width() / 5, free.y() + free.height() / 6, free.width() * 3 / 4,
                     free.height() * 3 / 4);
    shell::frmmain->SetBounds(left.x(), left.y(), left.width(), left.height());
    shell::frmmain->setWindowState(shell::frmmain->windowState() | Qt::WindowMaximized);
    if (testing_support::xinput::Available())
      EXPECT_TRUE(QTest::qWaitFor([&] { return Placed(*shell::frmmain).topLeft() == left.topLeft(); }));
  }

  testing_support::ProgramFolder folder;
  ScriptedResponder boxes;
};

// The lists of the main menu open maximised, placed over the maximised main window.
TEST_F(WindowPlaceTest, ListsOfTheMainMenuOpenOverTheMainWindow) {
  MaximiseMainWindowAwayFromTheCorner();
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

// The label lists and the desks are positioned windows: at every opening their corner stands at
// the background picture's, wherever the main window and they were moved.
TEST_F(WindowPlaceTest, LabelListsAndDesksOpenAtTheBackgroundPicturesCorner) {
  MaximiseMainWindowAwayFromTheCorner();
  const auto expectAtPicture = [](const TForm& f) {
    const QPoint corner = shell::frmmain->Image1->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(QPoint(f.Left(), f.Top()), corner)
        << test_support::ClassName(&f).toStdString();
  };
  for (const char* entry : {"N104", "N106"}) {
    SCOPED_TRACE(entry);
    boxes.ExpectModal(QString(), [&](TForm& f) {
      expectAtPicture(f);
      return int(mrCancel);
    });
    test_support::Choose(shell::frmmain->MenuItem(QString::fromUtf8(entry)));
  }
  using namespace circulation::desks;
  const struct {
    const char* name;
    Qt::Key key;
    TForm* (*desk)();
  } desks[] = {{"F1", Qt::Key_F1, []() -> TForm* { return frmbookLend; }},
               {"F3", Qt::Key_F3, []() -> TForm* { return frmbookreturn; }}};
  for (const auto& d : desks) {
    SCOPED_TRACE(d.name);
    for (int opening = 0; opening < 2; ++opening) {
      test_support::Activate(shell::frmmain);
      QWidget* to = QApplication::focusWidget();
      QTest::keyClick(to ? to : shell::frmmain, d.key);
      TForm* desk = d.desk();
      ASSERT_TRUE(desk && desk->isVisible()) << "the F-key opened no desk";
      expectAtPicture(*desk);
      // Moved aside and closed, it comes back to the picture's corner.
      desk->move(desk->pos() + QPoint(150, 90));
      desk->Close();
    }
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
