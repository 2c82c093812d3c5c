/*
 * Ties the reader windows to the program: the long-lived ones are built together in dependency
 * order, and each menu command gets a small handler that shows its window. Both entry points
 * record the connection through SetLibrary first, because several handlers fetch it again with
 * Library() only when they run. Handlers for long-lived windows do nothing while the window's
 * global pointer is null; several others go through Kept.
 */
#include "circulation/readers/ReaderCommands.h"

#include "circulation/readers/LossFineDialog.h"
#include "circulation/readers/AddReader.h"
#include "circulation/readers/LossFineList.h"
#include "circulation/readers/Reader.h"
#include "circulation/readers/ReaderCommon.h"
#include "circulation/readers/DepositDialog.h"
#include "circulation/readers/DepositMovements.h"
#include "circulation/readers/ReaderStatus.h"
#include "circulation/readers/ReaderType.h"
#include "platform/ui/Application.h"
#include "shell/Commands.h"
#include "shell/Main.h"

namespace circulation::readers {

using platform::ui::Application;
using platform::ui::Kept;
using Mode = shell::Tfrmmain::ShowMode;

void CreateLongLivedForms(platform::db::Connection* library) {
  SetLibrary(library);
  auto& app = Application::Instance();
  auto* list = app.CreateForm<Tfrmreader>(library);
  // The reader form takes the address of the list's data source, so the list must be created
  // first; the type edit dialog depends on the types window in the same way.
  app.CreateForm<TfrmAddreader>(library, &list->DataSource1);
  auto* types = app.CreateForm<Tfrmreadertype>(library);
  app.CreateForm<TfrmAddRdType>(&types->DataSource1);
}

void RegisterCommands(platform::db::Connection* library) {
  SetLibrary(library);
  using shell::RegisterCommand;
  using shell::Tfrmmain;
  RegisterCommand("N15", [](Tfrmmain& m) {
    if (frmreader) m.ShowWindow(frmreader, Mode::Modal, false, false);
  });
  RegisterCommand("N33", [](Tfrmmain&) {
    if (!frmreader || !frmAddreader) return;
    // AddReader works on the current row of this same query, so the command replaces the list's
    // record set before calling it. Both pointers are tested beforehand.
    platform::db::OpenSql(frmreader->ADOQuery1, QStringLiteral("select * from [读者资料] where [读者编号]='0'"), {});
    frmreader->AddReader();
  });
  RegisterCommand("N7", [](Tfrmmain& m) {
    if (!frmreadertype) return;
    frmreadertype->Button1->SetVisible(false);
    m.ShowWindow(frmreadertype, Mode::Modal, false, false);
  });
  RegisterCommand("N165", [](Tfrmmain& m) { m.ShowWindow(ReaderCzDialog(), Mode::Modal, false); });
  RegisterCommand("N167", [](Tfrmmain& m) {
    // N167 and N168 share one kept window, so each sets its mode before showing it; otherwise the
    // mode of the previous command would remain.
    Kept(frmReaderCzMan, &Library())->SetManagement(true);
    m.ShowWindow(frmReaderCzMan, Mode::Modal, false);
  });
  RegisterCommand("N168", [](Tfrmmain& m) {
    Kept(frmReaderCzMan, &Library())->SetManagement(false);
    m.ShowWindow(frmReaderCzMan, Mode::Modal, false);
  });
  RegisterCommand("N35", [](Tfrmmain& m) { m.ShowWindow(Kept(frmReaderGs, &Library()), Mode::Modal, false); });
  RegisterCommand("N36", [](Tfrmmain& m) { m.ShowWindow(Kept(frmReaderZx, &Library()), Mode::Modal, false); });
  RegisterCommand("N17", [](Tfrmmain& m) { m.ShowWindow(Kept(frmReaderTk, &Library()), Mode::Modal, false); });
  RegisterCommand("N63", [](Tfrmmain& m) {
    TfrmAddFk* fk = AddFkDialog();
    fk->ClearEntry();
    m.ShowWindow(fk, Mode::Modal, true);
  });
  RegisterCommand("N66", [](Tfrmmain& m) { m.ShowWindow(Kept(frmfk, &Library()), Mode::Modal, false); });
}

}  // namespace circulation::readers
