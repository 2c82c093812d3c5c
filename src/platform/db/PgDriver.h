#pragma once
// The server engine (PostgreSQL through libpq).
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

#include "platform/db/Driver.h"

namespace platform::db {

std::unique_ptr<Driver> MakePgDriver();

// For tests: the next COMMIT of any server connection in this process loses its session, the
// server ending it just before the COMMIT is sent (nothing lands) or just after the COMMIT landed
// and before its reply is read. Once. The Unanswered twins also leave the new session unable to
// say what became of it (the outcome is unknown).
enum class CommitCut { None, BeforeCommit, AfterCommit, BeforeCommitUnanswered, AfterCommitUnanswered };
void CutNextCommit(CommitCut cut);
// For tests: runs `hook` once, just before the next COMMIT that carries a receipt is sent (the
// transaction wrote; its receipt is in).
void BeforeNextReceiptCommit(std::function<void()> hook);

class Connection;
// Makes the table where each server transaction that writes leaves a receipt: a token of its own
// that a new session looks up when the COMMIT's reply never came. Without it such a COMMIT is
// said unknown. Nothing on the embedded engine. Throws DbError.
void EnsureCommitReceipts(Connection& connection);

// What the dialect rewrite needs to know of the server's tables.
struct PgNames {
  QHash<QString, QString> spelling;  // ASCII-lower-cased name -> the name as created
  QSet<QString> booleanColumns;      // ASCII-lower-cased names of boolean columns
};

// The shared dialect in PostgreSQL's terms: [name] and names whose spelling needs it become
// quoted identifiers in the schema's spelling (so [id], [ID] and id are one column); "top N"
// becomes "LIMIT N" of the same select, also in sub-selects; year/month/day() become EXTRACT;
// like becomes a case-insensitive ILIKE on the column's text; 1/0 compared with or assigned to
// a Boolean column become true/false. String literals and quoted names are left alone.
QString RewritePgDialect(const QString& sql, const PgNames& names);

}  // namespace platform::db
