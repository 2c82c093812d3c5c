/*
 * Creates the pre-cataloguing window through the application object and registers a menu command
 * that shows it modally.
 */
#include "catalogue/precataloguing/Precataloguing.h"

#include "catalogue/precataloguing/PrecataloguedBooks.h"
#include "platform/ui/Application.h"
#include "shell/Commands.h"
#include "shell/Main.h"

namespace catalogue::precataloguing {

void CreateLongLivedForms(platform::db::Connection* library) {
  platform::ui::Application::Instance().CreateForm<TfrmbookYb>(library);
}

void RegisterPrecataloguingCommand(const QString& menuItem) {
  shell::RegisterCommand(menuItem, [](shell::Tfrmmain& main) {
    // The pointer is read at click time; while it is null the click does nothing.
    if (frmbookYb) main.ShowWindow(frmbookYb, shell::Tfrmmain::ShowMode::Modal, false, false);
  });
}

}  // namespace catalogue::precataloguing
