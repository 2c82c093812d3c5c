#pragma once
// A reader's money is guarded by his row: a transaction that checks his balance, his ledger or
// what he owes, and then writes, holds that row first, so a second desk acting on him waits and
// then reads what the first one left.
#include <QString>

namespace platform::db {
class Connection;
}

namespace shell {

// Holds the reader's row until the caller's transaction ends. On the embedded engine writers
// already take turns for a whole transaction, and it does nothing there; nothing either outside
// a transaction or for a number no reader has.
void LockReader(platform::db::Connection& db, const QString& number);

}  // namespace shell
