#pragma once
// Waiting, on another thread, until a session of the same server database waits on a lock.
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>
#include <atomic>

#include "support/Rows.h"

namespace test_support {

// Polls through `db` until another session of its database waits on a lock (the desk has reached
// the row `db` holds), for `ms` at most or until `stop` is set; true when one does. For the thread
// that holds the lock: it has no event loop to wait in.
inline bool WaitUntilAnotherSessionWaitsOnALock(platform::db::Connection& db, int ms = 120000,
                                                const std::atomic<bool>* stop = nullptr) {
  for (QDeadlineTimer until(ms); !until.hasExpired() && !(stop && *stop); QThread::msleep(5))
    if (Rows(db, "select count(*) from pg_stat_activity where wait_event_type='Lock' "
                 "and pid<>pg_backend_pid() and datname=current_database()") != QStringList{"0"})
      return true;
  return false;
}

}  // namespace test_support
