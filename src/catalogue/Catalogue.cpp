#include "catalogue/Catalogue.h"

#include "catalogue/BookType.h"
#include "platform/ui/Application.h"
#include "shell/Commands.h"
#include "shell/Main.h"

namespace catalogue {

using platform::ui::Application;
using Show = shell::Tfrmmain::ShowMode;

void CreateLongLivedForms(platform::db::Connection* library) {
  Application& app = Application::Instance();
  app.CreateForm<TfrmbookType>(library);
  app.CreateForm<TfrmAddBookType>();
  app.CreateForm<Tfrmbooktypesl>(library);
}

void RegisterCommands() {
  shell::RegisterCommand("N4", [](shell::Tfrmmain& main) {
    if (frmbookType) main.ShowWindow(frmbookType, Show::Modal, true, false);
  });
}

}  // namespace catalogue
