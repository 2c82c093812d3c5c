#pragma once
// A failed database step as the operator reads it, and the failures worth running a transaction
// again for.
#include <QString>

#include "platform/db/Driver.h"
#include "platform/db/Types.h"

namespace platform::db {

// A server's error with its five-character SQLSTATE ("40P01"); `engine` false when the driver
// words it itself (a lost connection).
class ServerError : public DbError {
 public:
  ServerError(QString message, QString state, bool engine = true)
      : DbError(std::move(message), engine), state_(std::move(state)) {}
  const QString& State() const { return state_; }

 private:
  QString state_;
};

// The SQLSTATE of a server's error; empty for any other.
QString StateOf(const DbError& error);

// True for a failure that running the whole transaction again can mend: a deadlock, a
// serialization failure, or a lock that could not be had.
bool IsRetryable(const DbError& error);

// A connection the server closed (restarted, stopped, or the network gone): class 08 of the
// SQLSTATEs, which the server driver gives every statement that meets a lost connection.
bool IsConnectionLost(const DbError& error);
inline constexpr char kConnectionLostState[] = "08006";
// The system's sentence for it.
QString ConnectionLostText();
// A COMMIT whose connection was lost before its reply, and the server could not be asked whether
// it landed: maybe saved, maybe not. Also class 08, so IsConnectionLost holds for it.
inline constexpr char kOutcomeUnknownState[] = "08007";
bool IsOutcomeUnknown(const DbError& error);
// The system's sentence for it, whole; it advises closing and starting the program again only
// where the program started next ends the session cut off (see StrandedSessions.h).
QString OutcomeUnknownText(bool restartEndsIt = true);
// Why a server connection is not opened: a session a program on this folder left cut off under
// its COMMIT lives on, and what it may yet commit would make any look-up misleading.
QString StrandedSessionText();
// What a program says at its start when it can note such sessions nowhere (the program folder's
// `noteFile` and the user's own folder `userFile` may not be written).
QString StrandedNotKeptText(const QString& noteFile, const QString& userFile);

// What an action whose transaction failed tells the operator: an unknown outcome says so
// (OutcomeUnknownText); any other failure says the action was not saved, and why, in the
// system's words ("本次操作没有保存：…", FailureText).
QString UnsavedText(const DbError& error);

// A failed write as it goes on to its caller: the same error (its words, its SQLSTATE, whether the
// engine said it) whose what(), all the window layer's general error box reads for a road that
// does not catch it itself, says it as UnsavedText does. A failure that words itself (a value too
// long, a refused append, one already passed here) goes on as it is, and so does a message of our
// own already in the system's words unless `always`. Called while `error` is handled (in its catch).
[[noreturn]] void ThrowUnsaved(const DbError& error, bool always = false);

// A database that cannot keep what it is given: the disk it lives on is full, or it may not be
// written (a read-only file or folder, a server that only reads). Says what is wrong and where
// the database is, in the system's words; empty for any other failure. Nothing a record holds
// causes it, so no record is blamed.
QString StorageProblemText(const DbError& error, const ConnectionSettings& where);

// A failed database step for the operator, in the system's words: `what` ("保存失败") and the
// reason, a message of our own as it is, an engine's answer by what it means ("与已有的记录
// 重复"). The engine's own text (often English) is not shown; it goes to the program's log.
QString FailureText(const QString& what, const DbError& error);
// The reason alone, as FailureText gives it after `what`; empty for a failure without words.
QString FailureReason(const DbError& error);

}  // namespace platform::db
