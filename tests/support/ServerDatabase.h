#pragma once
// Connection settings for a new database on the test program's own PostgreSQL server.
#include "platform/db/Connection.h"
#include "support/PgServer.h"

namespace test_support {

// A new database on `server` (a copy of `from` when given); its name is empty when it could not
// be made, and server.error() says why.
inline platform::db::ConnectionSettings NewServerDatabase(testing_support::PgServer& server,
                                                          const QString& from = QString()) {
  platform::db::ConnectionSettings made;
  made.server = true;
  made.host = server.serverName();
  made.user = server.user();
  made.database = server.CreateDatabase(from);
  return made;
}

}  // namespace test_support
