/*
 * Creates the audio-visual windows once and binds the menu commands to them; the handlers read the
 * global form pointers when a command runs, so a form that does not exist makes its command do
 * nothing.
 */
#include "catalogue/av/CatalogueAv.h"

#include "catalogue/av/AddAvItem.h"
#include "catalogue/av/AvItemList.h"
#include "catalogue/av/AvTypeTree.h"
#include "platform/ui/Application.h"
#include "shell/Commands.h"
#include "shell/Main.h"

namespace catalogue::av {

using platform::ui::Application;
using Show = shell::Tfrmmain::ShowMode;

void CreateLongLivedForms(platform::db::Connection* library) {
  Application& app = Application::Instance();
  // The list first: the dialog binds to its data source.
  app.CreateForm<TfrmYinXiang>(library);
  app.CreateForm<TfrmAddYx>(library);
  app.CreateForm<TfrmYinXiangType>(library);
  app.CreateForm<TfrmAddYxType>();
}

void RegisterCommands() {
  shell::RegisterCommand("N136", [](shell::Tfrmmain& main) {
    if (frmYinXiangType) main.ShowWindow(frmYinXiangType, Show::Modal, true, false);
  });
  const auto list = [](bool management) {
    return [management](shell::Tfrmmain& main) {
      if (!frmYinXiang) return;
      // Both commands share one list window, so the mode is set before each showing; otherwise the
      // mode of the last opening would remain.
      frmYinXiang->SetManagementMode(management);
      main.ShowWindow(frmYinXiang, Show::Modal, false, false);
    };
  };
  shell::RegisterCommand("N137", list(true));
  shell::RegisterCommand("N138", list(false));
}

}  // namespace catalogue::av
