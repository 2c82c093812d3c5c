#pragma once
// The end of a relay's cut, on a thread of its own: the COMMIT it holds back is delivered late and
// the server sides it stranded are closed, as soon as a session of the database waits on a lock (a
// desk entering the same movement again waits on the rows the stranded transaction wrote), or
// when the test says so.
#include <atomic>
#include <thread>

#include "platform/db/Connection.h"
#include "support/NetworkCut.h"
#include "support/ServerLocks.h"

namespace test_support {

class LateCommit {
 public:
  // `settings` reach the server directly, not through the relay.
  LateCommit(NetworkCut& network, const platform::db::ConnectionSettings& settings)
      : thread_([this, &network, settings] {
          platform::db::Connection db;
          try {
            if (db.Open(settings)) waited_ = WaitUntilAnotherSessionWaitsOnALock(db, 120000, &stop_);
          } catch (const platform::db::DbError&) {
          }
          network.DeliverHeld();
          network.Heal();
        }) {}
  ~LateCommit() { Deliver(); }
  LateCommit(const LateCommit&) = delete;
  LateCommit& operator=(const LateCommit&) = delete;

  // Ends the cut now, unless a wait already did; whether a session waited on it.
  bool Deliver() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return waited_;
  }

 private:
  std::atomic<bool> stop_{false}, waited_{false};
  std::thread thread_;
};

}  // namespace test_support
