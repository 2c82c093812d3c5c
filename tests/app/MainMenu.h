#pragma once
// The program as the program block starts it, up to the main window, and the main menu's items:
// for the tests that run every window the menu reaches.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>

#include "app/Program.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "shell/Main.h"

namespace main_menu {

// What the program block does, up to the login.
inline void StartProgram() {
  app::StartApplication();
  auto* module = platform::ui::Application::Instance().CreateDataModule<shell::Tdm>();
  ASSERT_TRUE(module->DatabaseOpen());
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

}  // namespace main_menu
