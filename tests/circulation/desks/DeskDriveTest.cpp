// The book desks driven by keys and clicks, one after the other on the same loans.
#include "DeskFixture.h"
#include "support/PgServer.h"

using namespace platform::ui;
using namespace circulation::desks;

TEST_P(DeskTest, BooksGoOutAreRenewedAndComeBackByKeysAndClicks) {
  // On the server every statement the desks send must be one it accepts: a library reads its
  // server's log for its own faults, which ours must not bury.
  auto* server = GetParam() == test_support::Engine::Server ? &testing_support::PgServer::Shared() : nullptr;
  const qint64 mark = server ? server->LogEnd() : 0;
  const QStringList items{"B1", "B2", "B3"};
  DriveLend(Application::Instance().CreateForm<TfrmbookLend>(), BookDesk(), items);
  DriveRenew(Application::Instance().CreateForm<Tfrmbookxulend>(), BookDesk(), 20);
  DriveReturn(Application::Instance().CreateForm<Tfrmbookreturn>(), BookDesk(), items);
  if (server) {
    // Those of statements (the server's own, an autovacuum cancelled, say, name none).
    const QStringList errors = server->LogSince(mark, QStringLiteral("ERROR")).filter(QStringLiteral("STATEMENT:"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
  }
}
