#pragma once
// Another program on the same server database, on a thread of its own: it acts in a transaction
// and holds what it wrote until a session of the database waits on it, then commits. Two desks
// at once, the second one driven through the window meanwhile.
#include <QTest>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "platform/db/Connection.h"
#include "support/ServerLocks.h"

namespace test_support {

class OtherDesk {
 public:
  // `act` returns why it could not act, or "".
  OtherDesk(const platform::db::ConnectionSettings& settings, std::function<QString(platform::db::Connection&)> act)
      : thread_([this, settings, act] {
          platform::db::Connection db;
          try {
            if (!db.Open(settings)) throw platform::db::DbError(db.LastError());
            db.BeginTrans();
            if (const QString refusal = act(db); !refusal.isEmpty()) throw platform::db::DbError(refusal);
            holding_ = true;
            if (!WaitUntilAnotherSessionWaitsOnALock(db))
              throw platform::db::DbError(QStringLiteral("nobody waited on the other desk"));
            db.CommitTrans();
          } catch (const platform::db::DbError& e) {
            error_ = e.Message().toStdString();
            if (db.InTransaction()) db.RollbackTrans();
          }
          done_ = true;
        }) {}
  ~OtherDesk() {
    if (thread_.joinable()) thread_.join();
  }
  // True once it holds its rows.
  bool Holding() {
    return QTest::qWaitFor([this] { return holding_ || done_; }, 30000) && holding_;
  }
  // "" when it acted, saw another session wait on it, and committed.
  std::string Finish() {
    if (thread_.joinable()) thread_.join();
    return error_;
  }

 private:
  std::atomic<bool> holding_{false}, done_{false};
  std::string error_;
  std::thread thread_;
};

}  // namespace test_support
