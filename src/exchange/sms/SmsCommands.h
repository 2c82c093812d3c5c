#pragma once
// Main-menu commands of the SMS windows (短信发送, 短信帐号设置, 短信密码修改, 短信充值).
#include "platform/db/Connection.h"

namespace exchange::sms {

// The windows are made on first use, on the given library connection, and kept.
void RegisterCommands(platform::db::Connection* library);

}  // namespace exchange::sms
