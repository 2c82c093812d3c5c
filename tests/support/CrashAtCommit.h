#pragma once
// The server crashes between a transaction's writes and its COMMIT, and after the restart another
// session is handed the lost transaction's id and commits under it: what a power cut does to a
// busy library. An id whose work never reached the server's log is handed out again, so asking
// the server about that id answers for the other session.
#include <QString>
#include <QStringList>

#include "platform/db/Connection.h"
#include "platform/db/Failure.h"
#include "platform/db/PgDriver.h"
#include "support/PgServer.h"
#include "support/Rows.h"

namespace test_support {

class CrashAtCommit {
 public:
  explicit CrashAtCommit(const platform::db::ConnectionSettings& database) {
    if (!other_.Open(database)) error_ = "cannot open the other session: " + other_.LastError();
  }

  // Arms the next COMMIT of this process that follows a write. Call it just before the action:
  // what was committed so far reaches the log first, so the crash takes the action's work alone.
  void Arm() {
    taken_ = false;
    try {
      // A commit that waits for the log and wrote to it itself: the server writes the log out
      // up to it, everything committed before included.
      other_.Execute(QStringLiteral("set synchronous_commit = on"));
      Rows(other_, QStringLiteral("select pg_logical_emit_message(true, 'crash', 'log written')"));
    } catch (const platform::db::DbError& e) {
      error_ = "the log was not written: " + e.Message();
      return;
    }
    platform::db::BeforeNextReceiptCommit([this] { Crash(); });
  }

  // Whether another session committed under the lost transaction's id. False when the
  // transaction's work had reached the log before the crash: the server then hands out newer ids.
  bool IdTakenAgain() const { return taken_; }
  // What went wrong in the arranging, or "".
  const QString& error() const { return error_; }

 private:
  void Crash() {
    try {
      const QStringList ids = Rows(other_, QStringLiteral(
          "select backend_xid::text from pg_stat_activity where datname=current_database() "
          "and backend_xid is not null and pid<>pg_backend_pid()"));
      if (ids.size() != 1) {
        error_ = "not one session writing: " + ids.join(u',');
        return;
      }
      const qint64 lost = ids.front().toLongLong();
      auto& server = testing_support::PgServer::Shared();
      if (!server.RestartAfterCrash()) {
        error_ = server.error();
        return;
      }
      // Each id is taken by a transaction of its own that commits.
      qint64 id = 0;
      while (id < lost) id = Rows(other_, QStringLiteral("select txid_current()")).value(0).toLongLong();
      taken_ = id == lost;
    } catch (const platform::db::DbError& e) {
      error_ = "the crash was not arranged: " + e.Message();
    }
  }

  platform::db::Connection other_;
  QString error_;
  bool taken_ = false;
};

}  // namespace test_support
