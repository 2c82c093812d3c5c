#pragma once
// The SMS account in the settings table 系统信息 (短信用户名, 短信密码): read and written by the
// SMS windows.
#include <QString>
#include <optional>

#include "platform/db/Connection.h"

namespace exchange::sms {

struct SmsAccount {
  QString name, password;
};

// Empty when the row or its columns cannot be read.
std::optional<SmsAccount> ReadAccount(platform::db::Connection* connection);
// Writes the given columns into the settings row; throws DbError on failure.
void WriteAccount(platform::db::Connection* connection, const std::optional<QString>& name,
                  const QString& password);

}  // namespace exchange::sms
