/*
 * Binds three menu commands to the import windows; each handler reuses the window its global
 * pointer names, or creates it first, then shows it modally.
 */
#include "exchange/import/Import.h"

#include "exchange/import/ExcelImport.h"
#include "exchange/import/MarcImport.h"
#include "platform/ui/Application.h"
#include "shell/Commands.h"
#include "shell/Main.h"

namespace exchange_import {

using platform::ui::Application;
using Show = shell::Tfrmmain::ShowMode;

// The handlers keep the raw `library` pointer, so the connection must outlive them.
void RegisterCommands(platform::db::Connection* library) {
  shell::RegisterCommand("N119", [library](shell::Tfrmmain& main) {
    // CreateForm's result is dropped because the constructor sets frmDr itself; the destructor
    // nulls it, so a destroyed window is made anew.
    if (!frmDr) Application::Instance().CreateForm<TfrmDr>(library);
    main.ShowWindow(frmDr, Show::Modal, false, false);
  });
  shell::RegisterCommand("Marc1", [library](shell::Tfrmmain& main) {
    if (!frmDrMarc) Application::Instance().CreateForm<TfrmDrMarc>(library);
    main.ShowWindow(frmDrMarc, Show::Modal, false, false);
  });
  shell::RegisterCommand("Marc2", [library](shell::Tfrmmain& main) {
    if (!frmDrMarcQk) Application::Instance().CreateForm<TfrmDrMarcQk>(library);
    main.ShowWindow(frmDrMarcQk, Show::Modal, false, false);
  });
}

}  // namespace exchange_import
