/*
 * Locks one reader's row by selecting it for update; the selected value itself is not used.
 */
#include "shell/ReaderLock.h"

#include "platform/db/Connection.h"

namespace shell {

void LockReader(platform::db::Connection& db, const QString& number) {
  if (db.IsAccess() || !db.InTransaction() || number.isEmpty()) return;
  db.Execute(QStringLiteral("select [读者编号] from [读者资料] where [读者编号]=? for update"), {number});
}

}  // namespace shell
