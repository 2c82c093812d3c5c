/*
 * Creates the four periodical windows on the library connection and ties the menu commands to
 * them. The forms must exist before a command does anything, since each handler tests the global
 * pointers first.
 */
#include "catalogue/periodicals/Periodicals.h"

#include "catalogue/periodicals/AddPeriodical.h"
#include "catalogue/periodicals/PeriodicalList.h"
#include "catalogue/periodicals/IssueContents.h"
#include "platform/ui/Application.h"
#include "shell/Commands.h"
#include "shell/Main.h"

namespace catalogue::periodicals {

using platform::ui::Application;
using Show = shell::Tfrmmain::ShowMode;

void CreateLongLivedForms(platform::db::Connection* library) {
  Application& app = Application::Instance();
  app.CreateForm<TfrmqiKan>(library);
  app.CreateForm<TfrmAddqikan>(library);
  app.CreateForm<TfrmqikanMulu>(library);
  app.CreateForm<TfrmAddQikanMulu>();
}

void RegisterCommands() {
  shell::RegisterCommand("N6", [](shell::Tfrmmain& main) {
    if (frmqiKan) main.ShowWindow(frmqiKan, Show::Modal, false, false);
  });
  shell::RegisterCommand("N32", [](shell::Tfrmmain& main) {
    if (!frmqiKan || !frmAddqikan) return;
    // The row must be appended before the dialog opens, because PrepareNewPeriodical fills it with
    // the defaults the user starts from.
    PrepareNewPeriodical(*frmqiKan);
    frmAddqikan->SetCaption(QStringLiteral("添加新期刊资料"));
    main.ShowWindow(frmAddqikan, Show::Modal, false, false);
  });
}

}  // namespace catalogue::periodicals
