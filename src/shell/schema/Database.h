#pragma once
// The library database's life cycle: a new database with the full schema and the rows the
// system expects, and the upgrade command that brings an older one up to date.
#include <QString>

#include "platform/db/Connection.h"

namespace shell::schema {

// Called at start-up before the library connection opens. Embedded: when the file is missing
// (or empty) it is built beside its final name and moved into place, so a failed start never
// leaves half a database. Server: a database without our tables gets them. An existing
// database is never changed (on the server it gets the commit receipts the connection needs,
// when it lacks them); an embedded file that is not the library's database (another
// program's SQLite file, or no SQLite file at all) is refused untouched. False, with *error,
// when the database cannot be made or is not the library's. A server database is given the
// tables only when it is empty: one holding another application's tables is refused unchanged.
// On either engine, tables of the library's names whose columns are another program's make the
// database another program's too.
// backupDir is named in the message about a damaged file.
bool EnsureDatabase(const platform::db::ConnectionSettings& settings, QString* error,
                    const QString& backupDir = QString());

// The full schema and the initial rows on an open connection, in one transaction. Throws
// DbError.
void CreateSchema(platform::db::Connection& connection);

// Only the tables as they were before the upgrade command (older databases, tests).
void CreateBaseTables(platform::db::Connection& connection);

struct UpgradeResult {
  bool ok = false;
  QString message;  // "升级成功！", or what failed
};

// The upgrade command of the main menu: runs every migration that is not yet in place, then
// makes the cover folders bookpic/x and bookpic/c under the program folder. Running it again
// changes nothing. The caller shows the message (caption "提示"; information when ok).
UpgradeResult UpgradeDatabase(platform::db::Connection& connection, const QString& programDir);

}  // namespace shell::schema
