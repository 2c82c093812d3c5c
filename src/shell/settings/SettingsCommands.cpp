#include "shell/settings/SettingsCommands.h"

#include "platform/ui/Application.h"
#include "shell/Commands.h"
#include "shell/Main.h"
#include "shell/SkinEngine.h"
#include "shell/settings/setNumLengthDlg.h"
#include "shell/settings/setzdDlg.h"
#include "shell/settings/sysSetDlg.h"

namespace shell::settings {

using platform::ui::Application;
using Show = Tfrmmain::ShowMode;

namespace {

template <class T>
T* Ensure(T*& window) {
  if (!window) window = Application::Instance().CreateForm<T>();
  return window;
}

}  // namespace

void ShowNumberFormats() {
  TfrmSetNumLength* form = Ensure(frmSetNumLength);
  SkinForm(form);
  form->ShowModal();
}

void RegisterCommands() {
  RegisterCommand("N20", [](Tfrmmain& main) {
    main.ShowWindow(Ensure(frmsysSet), Show::Modal, false);
  });
  RegisterCommand("N67", [](Tfrmmain& main) {
    main.ShowWindow(Ensure(frmSetNumLength), Show::Modal, false);
  });
  RegisterCommand("N134", [](Tfrmmain& main) {
    main.ShowWindow(Ensure(frmSetZd), Show::Modal, true);
  });
}

}  // namespace shell::settings
