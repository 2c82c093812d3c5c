#pragma once
// Window tests on both database engines: the embedded file of the program folder, or a new
// database on the test program's own PostgreSQL server (the folder's INI says which, as it
// does for the program).
#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/text/IniFile.h"
#include "shell/schema/Database.h"
#include "support/Peers.h"
#include "support/PgServer.h"
#include "support/ProgramFolder.h"

namespace test_support {

enum class Engine { Embedded, Server };

inline void PrintTo(Engine e, std::ostream* os) { *os << (e == Engine::Embedded ? "embedded" : "server"); }

inline std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::Embedded ? "Embedded" : "Server";
}

// Points the folder's INI at a new server database with the library's tables (a copy of one
// made once per test program); the reason it cannot, or "".
inline QString UseServer(const testing_support::ProgramFolder& folder) {
  auto& server = testing_support::PgServer::Shared();
  if (!server.ok()) return "PostgreSQL: " + server.error();
  static QString made;
  if (made.isEmpty()) {
    const QString name = server.CreateDatabase();
    if (name.isEmpty()) return "PostgreSQL: " + server.error();
    platform::db::ConnectionSettings settings;
    settings.server = true;
    settings.host = server.serverName();
    settings.user = server.user();
    settings.database = name;
    QString error;
    if (!shell::schema::EnsureDatabase(settings, &error)) return "library tables: " + error;
    made = name;
  }
  const QString database = server.CreateDatabase(made);
  if (database.isEmpty()) return "PostgreSQL: " + server.error();
  platform::text::TIniFile ini(folder.file("set_ini/init_ini.ini"));
  ini.WriteInteger("setnet", "net", 1);
  ini.WriteString("setnet", "sn", server.serverName());
  ini.WriteString("setnet", "dn", database);
  ini.WriteString("setnet", "sa", server.user());
  return {};
}

}  // namespace test_support

// In SetUp of a fixture parameterised by Engine, before the data module is made.
#define USE_ENGINE(engine, folder)                                                        \
  do {                                                                                    \
    if ((engine) == ::test_support::Engine::Server) {                                     \
      const QString reason_ = ::test_support::UseServer(folder);                          \
      REQUIRE_PEER(reason_.isEmpty(), reason_);                                           \
    }                                                                                     \
  } while (0)

// Once per suite and test program (every TEST_P of the suite, in any of its files, runs on both).
#define BOTH_ENGINES(suite)                                                               \
  INSTANTIATE_TEST_SUITE_P(Engines, suite,                                                \
                           ::testing::Values(::test_support::Engine::Embedded,            \
                                             ::test_support::Engine::Server),             \
                           ::test_support::EngineName)
