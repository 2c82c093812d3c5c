#pragma once
// Copies of the library database: the embedded file through SQLite's online backup (a
// consistent copy even while the program has it open), the server database through pg_dump.
#include <QString>

#include "platform/db/Driver.h"

namespace shell {

// Writes a copy of the embedded database `source` to `target`, making its folder. An existing
// target is replaced only once the new copy is complete. False with *error on failure.
bool BackupEmbedded(const QString& source, const QString& target, QString* error);

// Dumps the server database of `settings` to `target` with pg_dump (custom format).
bool BackupServer(const platform::db::ConnectionSettings& settings, const QString& target,
                  QString* error);

// The commands that put a server dump back by hand, one a line as typed at a shell: an empty
// database made first, the dump restored into it, both on the server of `settings` (host[:port]
// and user) and each value quoted where the shell needs it.
QString RestoreCommands(const platform::db::ConnectionSettings& settings, const QString& database,
                        const QString& file);

// The library database of the data module to `target`: the engine's method.
bool BackupLibrary(const QString& target, QString* error);

}  // namespace shell
