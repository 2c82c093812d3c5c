#pragma once
// A second desk on the same server database, acting at the same moment as the window: its work
// runs on a thread and a connection of its own, through the same functions the windows call,
// in a transaction it holds open until the window's session waits on one of its rows (or the
// window's step is over), and then commits. So the window's checks read before the other desk's
// work is committed, and its writes meet the rows the other desk holds.
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <atomic>
#include <functional>
#include <thread>

#include "platform/db/Connection.h"
#include "platform/db/Types.h"
#include "support/Rows.h"
#include "support/ServerLocks.h"

namespace money_walk {

class OtherDesk {
 public:
  ~OtherDesk() { Finish(); }
  // Runs `act` (it returns why it could not, or "") and leaves its transaction open; false when
  // it failed (Error() says why).
  bool Start(const platform::db::ConnectionSettings& settings,
             std::function<QString(platform::db::Connection&)> act) {
    stage_ = 0;
    release_ = false;
    error_.clear();
    thread_ = std::thread([this, settings, act] {
      platform::db::Connection db;
      try {
        if (!db.Open(settings)) throw platform::db::DbError(db.LastError());
        db.BeginTrans();
        error_ = act(db);
        if (!error_.isEmpty()) {
          db.RollbackTrans();
          stage_ = 2;
          return;
        }
        stage_ = 1;
        // Committed when the window's session waits on its rows, or when the window's step is over.
        test_support::WaitUntilAnotherSessionWaitsOnALock(db, 60000, &release_);
        db.CommitTrans();
      } catch (const platform::db::DbError& e) {
        error_ = QString::fromUtf8(e.what());
        if (db.InTransaction()) db.RollbackTrans();
      }
      stage_ = 2;
    });
    (void)QTest::qWaitFor([this] { return stage_ != 0; }, 60000);
    return stage_ == 1;
  }
  // Lets it commit now if it still waits, and waits for its end; what went wrong, or "".
  QString Finish() {
    release_ = true;
    if (thread_.joinable()) thread_.join();
    return error_;
  }
  QString Error() const { return error_; }

 private:
  std::thread thread_;
  std::atomic<int> stage_{0};
  std::atomic<bool> release_{false};
  QString error_;
};

}  // namespace money_walk
