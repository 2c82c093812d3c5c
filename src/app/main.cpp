// The program block: the data module, the login window (the main form), the main window and
// the windows that live for the whole run, then the message loop.
#include "app/Program.h"
#include "platform/base/HeapPolicy.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "shell/DataModule.h"
#include "shell/LayoutFiles.h"

int main(int argc, char** argv) {
  platform::KeepFreedMemory();
  platform::ui::GuardedApplication qtApp(argc, argv);
  using platform::ui::Application;
  Application& app = Application::Instance();
  app::StartApplication();

  shell::Tdm* module = app.CreateDataModule<shell::Tdm>();
  if (!module->DatabaseOpen()) {
    // Every window works on the library database: without it the run ends here.
    if (!module->DatabaseErrorShown)
      platform::ui::MessageDlg(QStringLiteral("数据库连接错误！"), platform::ui::mtError,
                               platform::ui::mbOK);
    Application::Reset();
    return 1;
  }
  platform::db::Connection* library = &module->ADOConnection1;
  // Layouts left with their "ls" names by a run that ended abnormally come back first.
  shell::RestoreLayoutNames();

  // Commands of the windows other subsystems build are registered before the main window
  // makes its menus (shell/Commands.h).
  app::RegisterCommands(library);
  app::CreateLongLivedForms(library);
  return app.Run();
}
