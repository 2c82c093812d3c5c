/*
 * Binds three menu command names to the settings forms, each obtained through Kept on its global
 * pointer and shown modally.
 */
#include "shell/settings/SettingsCommands.h"

#include "platform/ui/Application.h"
#include "shell/Commands.h"
#include "shell/Main.h"
#include "shell/SkinEngine.h"
#include "shell/settings/GeneratedNumbers.h"
#include "shell/settings/DictionaryEditor.h"
#include "shell/settings/SystemParameters.h"

namespace shell::settings {

using platform::ui::Application;
using Show = Tfrmmain::ShowMode;

// Uses the same global form as command N67, so both routes work on one instance. It calls SkinForm
// and ShowModal itself because there is no main window here to show it.
void ShowNumberFormats() {
  TfrmSetNumLength* form = platform::ui::Kept(frmSetNumLength);
  SkinForm(form);
  form->ShowModal();
}

void RegisterCommands() {
  RegisterCommand("N20", [](Tfrmmain& main) {
    main.ShowWindow(platform::ui::Kept(frmsysSet), Show::Modal, false);
  });
  RegisterCommand("N67", [](Tfrmmain& main) {
    main.ShowWindow(platform::ui::Kept(frmSetNumLength), Show::Modal, false);
  });
  RegisterCommand("N134", [](Tfrmmain& main) {
    main.ShowWindow(platform::ui::Kept(frmSetZd), Show::Modal, true);
  });
}

}  // namespace shell::settings
