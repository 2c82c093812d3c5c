#pragma once
// A connection on either engine for the schema tests: a fresh program folder with the embedded
// file, or a new database on the throwaway server.
#include <gtest/gtest.h>

#include <QDir>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "support/PgServer.h"
#include "support/ServerDatabase.h"
#include "support/ProgramFolder.h"
#include "support/Peers.h"

namespace schema_tests {

enum class Kind { Sqlite, Postgres };

inline std::string KindName(const ::testing::TestParamInfo<Kind>& info) {
  return info.param == Kind::Sqlite ? "Sqlite" : "Postgres";
}

class EngineTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    if (GetParam() == Kind::Sqlite) {
      settings.file = folder.file("database/database.db");
    } else {
      auto& server = testing_support::PgServer::Shared();
      REQUIRE_PEER(server.ok(), server.error());
      settings = test_support::NewServerDatabase(server);
      ASSERT_FALSE(settings.database.isEmpty()) << server.error().toStdString();
    }
  }

  void Connect() {
    ASSERT_TRUE(connection.Open(settings)) << connection.LastError().toStdString();
  }

  // Column 0 of every row of a statement, as text.
  QStringList Values(const QString& sql) {
    platform::db::Query q(&connection);
    q.SetSQL(sql);
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.Fields().front()->AsString();
    return out;
  }

  QString Value(const QString& sql) { return Values(sql).value(0); }

  testing_support::ProgramFolder folder;
  platform::db::ConnectionSettings settings;
  platform::db::Connection connection;
};

}  // namespace schema_tests
