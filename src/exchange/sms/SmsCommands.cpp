#include "exchange/sms/SmsCommands.h"

#include "exchange/sms/DuanXinAccount.h"
#include "exchange/sms/DuanXinMain.h"
#include "platform/ui/Application.h"
#include "shell/Commands.h"
#include "shell/Main.h"

namespace exchange::sms {

namespace {

template <class T>
void Register(const char* key, T*& window, platform::db::Connection* library) {
  shell::RegisterCommand(QString::fromLatin1(key), [&window, library](shell::Tfrmmain& main) {
    main.ShowWindow(platform::ui::Kept(window, library), shell::Tfrmmain::ShowMode::Modal, false);
  });
}

}  // namespace

void RegisterCommands(platform::db::Connection* library) {
  Register("N185", frmDuanXinMain, library);
  Register("N187", frmDuanXinServer, library);
  Register("N189", frmDuanxinEditpass, library);
  Register("N191", frmDuanxinCz, library);
}

}  // namespace exchange::sms
