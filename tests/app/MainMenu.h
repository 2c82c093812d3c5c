#pragma once
// The program as the program block starts it, up to the main window, and the main menu's items:
// for the tests that run every window the menu reaches, and the fixture they start from. Also the walk that opens each of them
// and the responder that backs out of what they ask, whose message boxes each walk answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <functional>
#include <span>

#include "app/Program.h"
#include "platform/clock/Clock.h"
#include "platform/db/Connection.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "shell/Commands.h"
#include "shell/DataModule.h"
#include "shell/ExitDialog.h"
#include "shell/Login.h"
#include "shell/Main.h"
#include "shell/Session.h"
#include "support/Engines.h"
#include "support/ProgramFolder.h"

namespace main_menu {

// Where a test of the whole program starts and what it leaves: no remote catalogue server to
// wait for (nothing listens on the port, the login's look-up fails at once), a fixed day, and
// nothing of the program left at the end.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::Application::Reset();
    shell::RemoteCatalogueServer nowhere;
    nowhere.host = QStringLiteral("127.0.0.1");
    nowhere.port = 9;
    shell::SetRemoteServer(nowhere);
    platform::clock::SetToday(QDate(2024, 5, 20));
  }
  void TearDown() override {
    platform::ui::Application::Reset();
    shell::ClearCommands();
    shell::SetRemoteServer({});
    platform::clock::ResetClock();
    QApplication::processEvents();
  }
};

// What the program block does, up to the login; `seed` is written once the database is open,
// before the long-lived forms read it, and `other` (when given) is opened on the same database as
// a second desk's connection.
inline void StartProgram(std::span<const char* const> seed = {}, platform::db::Connection* other = nullptr) {
  app::StartApplication();
  auto* module = platform::ui::Application::Instance().CreateDataModule<shell::Tdm>();
  ASSERT_TRUE(module->DatabaseOpen());
  for (const char* sql : seed) module->ADOConnection1.Execute(QString::fromUtf8(sql));
  if (other) ASSERT_TRUE(other->Open(module->ADOConnection1.Settings())) << other->LastError().toStdString();
  app::RegisterCommands(&module->ADOConnection1);
  app::CreateLongLivedForms(&module->ADOConnection1);
  shell::frmlogin->Show();
}

inline void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

inline void Login() {
  shell::frmlogin->ComboBox1->SetText("admin");
  shell::frmlogin->Edit1->SetText("admin");
  shell::frmlogin->BitBtn1->Click();
  Settle();
  ASSERT_TRUE(shell::frmmain && shell::frmmain->isVisible()) << "no main window after login";
}

// The program started on the engine of the test's parameter with `seed`, logged in on a fixed day;
// `look` reads the database as another desk does.
class ProgramOnEngine : public ::testing::TestWithParam<test_support::Engine> {
 protected:
  explicit ProgramOnEngine(std::span<const char* const> seed) : seed_(seed) {}
  void SetUp() override {
    platform::ui::Application::Reset();
    shell::SetLibrary(nullptr);
    platform::clock::SetToday(QDate(2024, 5, 20));
    USE_ENGINE(GetParam(), folder);
    ASSERT_NO_FATAL_FAILURE(StartProgram(seed_, &look));
    Login();
  }
  void TearDown() override {
    look.Close();
    platform::ui::Application::Reset();
    shell::SetLibrary(nullptr);
    shell::ClearCommands();
    platform::clock::ResetClock();
  }

  testing_support::ProgramFolder folder;
  platform::db::Connection look;

 private:
  std::span<const char* const> seed_;
};

// Every enabled leaf of the main menu, in menu order, by name.
inline void Leaves(platform::ui::TMenuItem* item, QStringList& out) {
  for (int i = 0; i < item->Count(); ++i) {
    platform::ui::TMenuItem* child = item->Items(i);
    if (child->IsLine()) continue;
    if (child->Count() > 0)
      Leaves(child, out);
    else
      out << child->Name();
  }
}

inline QStringList Leaves() {
  QStringList out;
  Leaves(shell::frmmain->MainMenu1->Items(), out);
  return out;
}

// Clicks every enabled leaf of the main menu in menu order, the skins' left out (a skin changes
// every window after it), and hands each window the click left open, the main and login windows
// aside, to `visit` before it is closed. Windows shown modally meet the responder instead.
inline void OpenEveryWindow(const std::function<void(platform::ui::TForm&)>& visit) {
  for (const QString& name : Leaves()) {
    platform::ui::TMenuItem* item = shell::frmmain->MenuItem(name);
    if (!item->Enabled()) continue;
    if (item->Caption().contains("皮肤") || (item->Parent() && item->Parent()->Caption().contains("皮肤"))) continue;
    item->Click();
    Settle();
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* form = qobject_cast<platform::ui::TForm*>(w);
      if (!form || !form->isVisible() || form == shell::frmmain || form == shell::frmlogin) continue;
      visit(*form);
      form->Close();
    }
    Settle();
  }
}

// Backs out of what the windows a walk opens ask: 取消退出 at the exit dialog, any other window
// shown modally handed to `Shown` (by default `onWindow`) and then cancelled, an input box left
// with its preset. A message box is answered by `Message`, what each walk decides.
class Responder : public platform::ui::Responder {
 public:
  Responder() { previous_ = platform::ui::SetResponder(this); }
  ~Responder() override { platform::ui::SetResponder(previous_); }

  std::function<void(platform::ui::TForm&)> onWindow;  // a window shown modally, before it is closed

  platform::ui::Answer Respond(const platform::ui::Request& r) override {
    using namespace platform::ui;
    switch (r.kind) {
      case RequestKind::Message:
      case RequestKind::ErrorBox:
        return Message(r);
      case RequestKind::ShowModal: {
        if (auto* exit = qobject_cast<shell::TfrmExit*>(r.form)) {
          exit->BitBtn4->Click();  // 取消退出
          return Answer::Button(exit->ModalResult());
        }
        if (r.form) Shown(*r.form);
        Answer a = Answer::Cancel();
        a.result = mrCancel;
        return a;
      }
      case RequestKind::InputBox: {
        Answer a = Answer::Cancel();
        a.text = r.value;
        return a;
      }
      default:
        return Answer::Cancel();
    }
  }

 protected:
  virtual platform::ui::Answer Message(const platform::ui::Request& r) = 0;
  virtual void Shown(platform::ui::TForm& form) {
    if (onWindow) onWindow(form);
  }

 private:
  platform::ui::Responder* previous_ = nullptr;
};

// Agrees to every question (the walk's road is meant to write) and keeps what was said.
class Agree : public Responder {
 public:
  QStringList said;

 protected:
  platform::ui::Answer Message(const platform::ui::Request& r) override {
    said << r.text;
    const QList<int> buttons = platform::ui::ButtonResults(r.buttons);
    return platform::ui::Answer::Button(buttons.contains(platform::ui::idYes) ? platform::ui::idYes
                                                                              : platform::ui::DefaultResult(r));
  }
};

}  // namespace main_menu
