/*
 * Searches a live yaz-ztest server through TQueryThread and checks what reaches the handlers.
 * RunSearch starts a search, pumps the Qt event loop until the done handler fires or 20 seconds
 * pass, and returns the collected statuses and records. LocalServer points it at the shared
 * ZtestPeer, so each test checks that peer first. The last test skips RunSearch, because it
 * destroys the thread object while the search may still be running.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>

#include "exchange/lookup/Z3950Search.h"
#include "exchange/lookup/WebRecordRow.h"
#include "exchange/marc/UMarc.h"
#include "ZtestPeer.h"
#include "support/Peers.h"

using lookup_testing::ZtestPeer;

using namespace exchange::lookup;

namespace {

// What the handlers of one search collected; noHits and done stay false unless their handler ran.
struct SearchOutcome {
  QStringList statuses;
  QList<QByteArray> records;
  bool noHits = false;
  bool done = false;
};

SearchOutcome RunSearch(const TZ3950Server& server, const QString& query, int maxRecords) {
  SearchOutcome out;
  // Declared after `out`, which the handlers hold by reference, so the thread object is destroyed
  // first.
  TQueryThread thread;
  TQueryThread::Handlers h;
  h.status = [&](const QString& s) { out.statuses << s; };
  h.addRecordRow = [&](const QByteArray& r) { out.records << r; };
  h.noHits = [&] { out.noHits = true; };
  h.done = [&] { out.done = true; };
  thread.Start(server, query, QStringLiteral("正在搜索:"), maxRecords, h);
  // A search that hangs leaves done false after 20 seconds, which the callers check, instead of
  // blocking the test program.
  const QDeadlineTimer deadline(20000);
  while (!out.done && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  QCoreApplication::processEvents();  // statuses posted before the end
  return out;
}

// The first call of Shared() starts the server. If that failed the port would be "0", hence the
// check of ok() before each use.
TZ3950Server LocalServer() {
  return {"127.0.0.1", ZtestPeer::Shared().port(), "Default", "", ""};
}

}  // namespace

// The number ending the query sets the hit count of yaz-ztest: 40 hits with a limit of 3 give
// three records and the last status "3 / 40".
TEST(Z3950Search, FetchesAtMostMaxRecordsAndReportsTheFullHitCount) {
  REQUIRE_PEER(ZtestPeer::Shared().ok(), "yaz-ztest");
  const SearchOutcome out = RunSearch(LocalServer(), "@attr 1=4 40", 3);
  ASSERT_TRUE(out.done);
  ASSERT_EQ(out.records.size(), 3) << out.statuses.join('|').toStdString();
  EXPECT_EQ(out.statuses.first(), QStringLiteral("正在搜索: :正在连接..."));
  EXPECT_TRUE(out.statuses.contains(QStringLiteral("正在搜索: 连接成功")));
  EXPECT_EQ(out.statuses.last(), QStringLiteral("正在搜索:3 / 40"));
  for (const QByteArray& record : out.records) {
    exchange::marc::TMarc marc;
    marc.SetMarcBytes(record);
    EXPECT_TRUE(marc.Faults().empty());
    EXPECT_GT(marc.FieldCount(), 0);
  }
}

// Both searches end with done and no records, but the first reports noHits and the second a failed
// connection as its last status.
TEST(Z3950Search, ZeroHitsAndUnreachableServerGiveNoRecords) {
  REQUIRE_PEER(ZtestPeer::Shared().ok(), "yaz-ztest");
  const SearchOutcome none = RunSearch(LocalServer(), "@attr 1=4 0", 3);
  EXPECT_TRUE(none.done);
  EXPECT_TRUE(none.noHits);
  EXPECT_TRUE(none.records.isEmpty());

  QTcpServer probe;  // a port nobody listens on
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const QString closed = QString::number(probe.serverPort());
  probe.close();
  const SearchOutcome down = RunSearch({"127.0.0.1", closed, "Default", "", ""}, "@attr 1=4 5", 3);
  EXPECT_TRUE(down.done);
  EXPECT_TRUE(down.records.isEmpty());
  EXPECT_EQ(down.statuses.last(), QStringLiteral("正在搜索: 连接失败"));
}

TEST(Z3950Search, BadQueryEndsAsConnectionFailure) {
  REQUIRE_PEER(ZtestPeer::Shared().ok(), "yaz-ztest");
  // The query stops after "@attr", with no attribute and no term. It ends with the same status as
  // an unreachable server, although this one is up.
  const SearchOutcome out = RunSearch(LocalServer(), "@attr", 3);
  EXPECT_TRUE(out.done);
  EXPECT_TRUE(out.records.isEmpty());
  EXPECT_EQ(out.statuses.last(), QStringLiteral("正在搜索: 连接失败"));
}

TEST(Z3950Search, DestroyingARunningSearchJoinsIt) {
  REQUIRE_PEER(ZtestPeer::Shared().ok(), "yaz-ztest");
  // Outlives the inner block, because the handler holds it by reference.
  bool done = false;
  {
    TQueryThread thread;
    TQueryThread::Handlers h;
    h.done = [&] { done = true; };
    thread.Start(LocalServer(), "@attr 1=4 100", QStringLiteral("p"), 100, h);
  }
  // Delivers what was posted before the thread object went away; without this a late call of done
  // would go unnoticed.
  QCoreApplication::processEvents();
  EXPECT_FALSE(done);  // the window is gone: its handler must not run
}
