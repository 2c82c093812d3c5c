#pragma once
// Window tests on both database engines: the embedded file of the program folder, or a new
// database on the test program's own PostgreSQL server (the folder's INI says which, as it
// does for the program).
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "platform/text/IniFile.h"
#include "shell/schema/Database.h"
#include "support/Peers.h"
#include "support/PgServer.h"
#include "support/ServerDatabase.h"
#include "support/ProgramFolder.h"

namespace test_support {

enum class Engine { Embedded, Server };

inline void PrintTo(Engine e, std::ostream* os) { *os << (e == Engine::Embedded ? "embedded" : "server"); }

inline std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::Embedded ? "Embedded" : "Server";
}

// Points the folder's INI at a new server database with the library's tables (a copy of one
// made once per test program) and fills `settings` for it when given; the reason it cannot, or "".
inline QString UseServer(const testing_support::ProgramFolder& folder,
                         platform::db::ConnectionSettings* settings = nullptr) {
  auto& server = testing_support::PgServer::Shared();
  if (!server.ok()) return "PostgreSQL: " + server.error();
  static QString source;
  if (source.isEmpty()) {
    const platform::db::ConnectionSettings first = NewServerDatabase(server);
    if (first.database.isEmpty()) return "PostgreSQL: " + server.error();
    QString error;
    if (!shell::schema::EnsureDatabase(first, &error)) return "library tables: " + error;
    source = first.database;
  }
  const platform::db::ConnectionSettings made = NewServerDatabase(server, source);
  if (made.database.isEmpty()) return "PostgreSQL: " + server.error();
  platform::text::TIniFile ini(folder.file("set_ini/init_ini.ini"));
  ini.WriteInteger("setnet", "net", 1);
  ini.WriteString("setnet", "sn", server.serverName());
  ini.WriteString("setnet", "dn", made.database);
  ini.WriteString("setnet", "sa", server.user());
  if (settings) *settings = made;
  return {};
}

// Puts the library file in the folder's database/ (where its INI points the embedded engine): a
// copy of one made once per test program in a folder of its own, as the data module would make
// it. Building the tables is most of a short test's time. The reason it cannot, or "".
inline QString UseEmbeddedCopy(const testing_support::ProgramFolder& folder) {
  static QTemporaryDir made;
  static const QString source = [] {
    platform::db::ConnectionSettings settings;
    settings.file = made.filePath(QStringLiteral("database.db"));
    QString error;
    return made.isValid() && shell::schema::EnsureDatabase(settings, &error) ? settings.file : QString();
  }();
  if (source.isEmpty()) return QStringLiteral("the library file could not be made in ") + made.path();
  const QString target = folder.file(QStringLiteral("database/database.db"));
  QFile::remove(target);
  if (!QFile::copy(source, target)) return QStringLiteral("cannot copy the library file to ") + target;
  QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  return {};
}

// For a base fixture's SetUp that derived fixtures go on from: a missing server fails the test
// under CI or skips it, and the folder then stays on the embedded file so the rest of SetUp
// still has a database. True when the test runs on the server.
inline bool ChooseEngine(Engine engine, const testing_support::ProgramFolder& folder,
                         platform::db::ConnectionSettings* settings = nullptr) {
  if (engine == Engine::Server) {
    const QString reason = UseServer(folder, settings);
    if (reason.isEmpty()) return true;
    [&] { REQUIRE_PEER(false, reason); }();
  }
  const QString reason = UseEmbeddedCopy(folder);
  [&] { ASSERT_TRUE(reason.isEmpty()) << reason.toStdString(); }();
  return false;
}

// A fixture that asks engine() in its SetUp, run on the engine of the test's parameter
// (TEST_P and BOTH_ENGINES of the derived suite).
template <class Fixture>
class OnEngines : public Fixture, public ::testing::WithParamInterface<Engine> {
 protected:
  Engine engine() const override { return this->GetParam(); }
};

}  // namespace test_support

// In SetUp of a fixture parameterised by Engine, before the data module is made.
#define USE_ENGINE(engine, folder)                                                        \
  do {                                                                                    \
    if ((engine) == ::test_support::Engine::Server) {                                     \
      const QString reason_ = ::test_support::UseServer(folder);                          \
      REQUIRE_PEER(reason_.isEmpty(), reason_);                                           \
    } else {                                                                              \
      const QString reason_ = ::test_support::UseEmbeddedCopy(folder);                    \
      ASSERT_TRUE(reason_.isEmpty()) << reason_.toStdString();                            \
    }                                                                                     \
  } while (0)

// Once per suite and test program (every TEST_P of the suite, in any of its files, runs on both).
#define BOTH_ENGINES(suite)                                                               \
  INSTANTIATE_TEST_SUITE_P(Engines, suite,                                                \
                           ::testing::Values(::test_support::Engine::Embedded,            \
                                             ::test_support::Engine::Server),             \
                           ::test_support::EngineName)
