// Two desks' transactions caught in a real deadlock on the server: another desk (a transaction
// on a thread of its own, as a second program would run it) holds the reader's row and then
// reaches for the copy this desk has locked while this desk waits for the reader. The server aborts this desk's transaction; the desk runs it again and both commit,
// with no box but the desk's own success.
#include <QTest>
#include <atomic>
#include <thread>

#include "DeskFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/Types.h"
#include "support/Rows.h"
#include "support/ServerLocks.h"

namespace desk_deadlock {

class DeskDeadlock : public DeskTest {};

// Deadlocks the server has found in the test's database so far.
int Deadlocks(platform::db::Connection& db) {
  return test_support::Rows(db, "select deadlocks from pg_stat_database where datname=current_database()")
      .value(0)
      .toInt();
}

TEST_P(DeskDeadlock, TheDeskAbortedByTheServerCommitsOnItsRetry) {
  const platform::db::ConnectionSettings library = shell::dm->ADOConnection1.Settings();
  const int before = Deadlocks(shell::dm->ADOConnection1);
  std::atomic<int> stage{0};  // 1: the other desk holds the reader; 2: it is done
  std::string otherError;
  std::thread other([&] {
    platform::db::Connection db;
    try {
      if (!db.Open(library)) throw platform::db::DbError(db.LastError());
      // The desk's server process, waiting first, is the one that finds the deadlock and
      // gives way.
      db.Execute("set deadlock_timeout = '10min'");
      db.BeginTrans();
      db.Execute("update [读者资料] set [身份证号]='110102' where [读者编号]='R1'");
      stage = 1;
      test_support::WaitUntilAnotherSessionWaitsOnALock(db);
      db.Execute("select [ID] from [书籍资料] where [书籍编号]='B1' for update");
      db.CommitTrans();
    } catch (const platform::db::DbError& e) {
      otherError = e.what();
      if (db.InTransaction()) db.RollbackTrans();
    }
    stage = 2;
  });
  QTest::qWaitFor([&] { return stage != 0; }, 30000);
  ASSERT_EQ(stage, 1) << otherError;
  // The server looks for a deadlock once, when a wait has lasted this long: long enough on a busy
  // machine for the other desk to be waiting too when the desk's process looks (five seconds
  // were not, with every core taken four times over).
  shell::dm->ADOConnection1.Execute("set deadlock_timeout = '15s'");

  auto* desk = platform::ui::Application::Instance().CreateForm<circulation::desks::TfrmbookLend>();
  desk->Show();
  test_support::Activate(desk);
  test_support::Scan("R1");
  test_support::Scan("B1");
  ExpectBox("书籍借阅成功！");
  test_support::Click(desk->BitBtn1);
  other.join();

  EXPECT_EQ(otherError, "");
  EXPECT_EQ(Rows("select [身份证号] from [读者资料] where [读者编号]='R1'"), QStringList{"110102"});
  EXPECT_EQ(Rows("select l.[读者索引],b.[书籍编号] from [书籍借阅清单] l join [书籍资料] b on b.[ID]=l.[书籍索引]"),
            QStringList{"R1|B1"});
  // The server's statistics reach the count a moment after the transaction ends.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Deadlocks(shell::dm->ADOConnection1) > before; }, 10000))
      << "no deadlock happened: the test proves nothing";
  EXPECT_EQ(Rows("select [在馆状态] from [书籍资料] where [书籍编号]='B1'"), QStringList{"借出"});
  shell::dm->ADOConnection1.Execute("reset deadlock_timeout");
}

INSTANTIATE_TEST_SUITE_P(Server, DeskDeadlock, ::testing::Values(test_support::Engine::Server),
                         test_support::EngineName);

}  // namespace desk_deadlock
