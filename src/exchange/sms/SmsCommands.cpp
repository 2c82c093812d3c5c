/*
 * Ties four main-menu items to their SMS windows, passing each registration the window's global
 * pointer and the one library connection that they share.
 */
#include "exchange/sms/SmsCommands.h"

#include "exchange/sms/AccountWindows.h"
#include "exchange/sms/SendWindow.h"
#include "shell/KeptCommands.h"

namespace exchange::sms {

void RegisterCommands(platform::db::Connection* library) {
  // The SMS windows place themselves.
  shell::RegisterKeptDialog("N185", frmDuanXinMain, false, library);
  shell::RegisterKeptDialog("N187", frmDuanXinServer, false, library);
  shell::RegisterKeptDialog("N189", frmDuanxinEditpass, false, library);
  shell::RegisterKeptDialog("N191", frmDuanxinCz, false, library);
}

}  // namespace exchange::sms
