#include "catalogue/withdraw/Withdraw.h"

#include "catalogue/withdraw/BookFF.h"
#include "catalogue/withdraw/bookybDlg.h"
#include "catalogue/withdraw/bookzxDlg.h"
#include "catalogue/withdraw/bookzxmandDlg.h"
#include "catalogue/withdraw/qikanzxDlg.h"
#include "catalogue/withdraw/qikanzxManDlg.h"
#include "platform/ui/Application.h"
#include "shell/Commands.h"
#include "shell/Session.h"
#include "shell/Dm.h"
#include "shell/Main.h"

namespace catalogue::withdraw {

using platform::ui::Application;
using Show = shell::Tfrmmain::ShowMode;

namespace {

template <class T>
void RegisterList(const char* key, T*& shared, bool management) {
  shell::RegisterCommand(QString::fromLatin1(key), [&shared, management](shell::Tfrmmain& main) {
    T* list = platform::ui::Kept(shared, &shell::Library());
    list->SetManagement(management);
    main.ShowWindow(list, Show::Modal, false);
  });
}

template <class T>
void RegisterDialog(const char* key, T*& shared) {
  shell::RegisterCommand(QString::fromLatin1(key),
                         [&shared](shell::Tfrmmain& main) { main.ShowWindow(platform::ui::Kept(shared, &shell::Library()), Show::Modal, true); });
}

}  // namespace

void RegisterCommands() {
  RegisterDialog("N94", frmbookZx);
  RegisterList("N159", frmBookZxMan, true);
  RegisterList("N161", frmBookZxMan, false);
  RegisterDialog("N163", frmQikanZx);
  RegisterList("N162", frmQikanZxMan, true);
  RegisterList("N164", frmQikanZxMan, false);
  RegisterDialog("N69", frmBookFF);
  RegisterList("N71", frmBookFFman, true);
  RegisterList("N133", frmBookFFman, false);
}

void CreateLongLivedForms(platform::db::Connection* library) {
  Application::Instance().CreateForm<TfrmbookYb>(library);
}

void RegisterPrecataloguingCommand(const QString& menuItem) {
  shell::RegisterCommand(menuItem, [](shell::Tfrmmain& main) {
    if (frmbookYb) main.ShowWindow(frmbookYb, Show::Modal, false, false);
  });
}

}  // namespace catalogue::withdraw
