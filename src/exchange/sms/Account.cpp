/*
 * Reads and saves the SMS login through one select on the settings table, which both functions use
 * without a where clause, so they work on the row the query opens at.
 */
#include "exchange/sms/Account.h"

#include "platform/db/Query.h"
#include "platform/db/Types.h"

namespace exchange::sms {

namespace {
const QString kSelect = QStringLiteral("select 短信用户名,短信密码 from [系统信息]");
}

std::optional<SmsAccount> ReadAccount(platform::db::Connection* connection) {
  try {
    platform::db::Query q(connection);
    q.SetSQL(kSelect);
    q.Open();
    if (q.IsEmpty()) return std::nullopt;
    return SmsAccount{q.FieldByName(QStringLiteral("短信用户名"))->AsString(),
                      q.FieldByName(QStringLiteral("短信密码"))->AsString()};
  } catch (const std::exception&) {
    // A failed query and a missing row look the same to the caller.
    return std::nullopt;
  }
}

void WriteAccount(platform::db::Connection* connection, const std::optional<QString>& name,
                  const QString& password) {
  platform::db::Query q(connection);
  q.SetSQL(kSelect);
  q.Open();
  // Without its row the save would change nothing yet look done.
  if (q.IsEmpty()) throw platform::db::DbError(QStringLiteral("系统信息表中没有记录，无法保存短信帐号。"));
  q.Edit();
  // No name leaves the stored one as it is, whereas an empty string would overwrite it.
  if (name) q.FieldByName(QStringLiteral("短信用户名"))->SetAsString(*name);
  q.FieldByName(QStringLiteral("短信密码"))->SetAsString(password);
  q.Post();
}

}  // namespace exchange::sms
