// Every server database the program opens keeps the commit receipts, a new one and one from
// before the upgrade command alike: a COMMIT whose reply never came is then decided, saved or not
// saved, instead of being left unknown.
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "platform/db/Connection.h"
#include "platform/db/Failure.h"
#include "platform/db/PgDriver.h"
#include "platform/db/Query.h"
#include "shell/schema/Database.h"
#include "support/Peers.h"
#include "support/PgServer.h"
#include "support/Rows.h"
#include "support/ServerDatabase.h"

namespace {

using platform::db::CommitCut;
using platform::db::Connection;

TEST(CommitReceipts, ALostReplyIsDecidedInNewAndOlderDatabases) {
  auto& server = testing_support::PgServer::Shared();
  REQUIRE_PEER(server.ok(), server.error());
  for (const bool older : {false, true}) {
    SCOPED_TRACE(older ? "older database" : "new database");
    const platform::db::ConnectionSettings settings = test_support::NewServerDatabase(server);
    ASSERT_FALSE(settings.database.isEmpty()) << server.error().toStdString();
    if (older) {
      Connection made;
      ASSERT_TRUE(made.Open(settings)) << made.LastError().toStdString();
      shell::schema::CreateBaseTables(made);
    }
    QString error;
    ASSERT_TRUE(shell::schema::EnsureDatabase(settings, &error)) << error.toStdString();

    Connection db;
    ASSERT_TRUE(db.Open(settings)) << db.LastError().toStdString();
    const struct {
      CommitCut cut;
      const char* type;
      QString said;
    } cases[] = {
        {CommitCut::AfterCommit, "甲", QString()},
        {CommitCut::BeforeCommit, "乙", platform::db::ConnectionLostText() + QStringLiteral("。")},
    };
    for (const auto& c : cases) {
      db.BeginTrans();
      db.Execute("insert into [读者类型] ([类型名称]) values (?)", {QString::fromUtf8(c.type)});
      platform::db::CutNextCommit(c.cut);
      QString said;
      try {
        db.CommitTrans();
      } catch (const platform::db::DbError& e) {
        said = e.Message();
        EXPECT_FALSE(db.InTransaction());
      }
      EXPECT_EQ(said, c.said) << c.type;
    }
    EXPECT_EQ(test_support::Rows(db, "select [类型名称] from [读者类型] where [类型名称] in ('甲','乙')"), QStringList{"甲"});
  }
}

}  // namespace
