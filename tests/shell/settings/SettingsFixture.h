#pragma once
// The main window after an admin login, with the settings commands registered; a dialog is
// opened from its menu item and driven while it is shown.
#include <QTest>

#include "../ShellFixture.h"
#include "platform/text/IniFile.h"
#include "shell/settings/SettingsCommands.h"
#include "support/Drive.h"
#include "support/Engines.h"

class SettingsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    shell::settings::RegisterCommands();
    test_support::ChooseEngine(engine(), folder);
    Start();
    Login("admin", "admin");
  }

  virtual test_support::Engine engine() const { return test_support::Engine::Embedded; }

  // Opens the dialog of a menu item; `act` runs while it is shown. `shown`: the boxes it
  // shows, as (part of the text, button answered).
  template <class T, class Act>
  void Open(const char* item, const char* form, std::vector<std::pair<QString, int>> shown, Act act) {
    boxes.ExpectModal(form, [act](platform::ui::TForm& f) {
      act(static_cast<T&>(f));
      return platform::ui::mrCancel;
    });
    for (const auto& [text, answer] : shown)
      boxes.Expect(platform::ui::RequestKind::Message, text, platform::ui::Answer::Button(answer));
    test_support::Choose(shell::frmmain->MenuItem(item));
  }

  platform::text::TIniFile Ini() { return platform::text::TIniFile(folder.file("set_ini/init_ini.ini")); }
};
