#pragma once
// One database connection: the embedded SQLite file or a PostgreSQL server, behind a Driver.
// Statements use the shared dialect (see Driver::Rewrite); values a user typed go in as bound
// parameters or through QuoteText, never raw.
#include <QHash>
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

#include "platform/db/Driver.h"

namespace platform::db {

class DataSet;

class Connection {
 public:
  Connection();
  // For tests and tools: a connection over a given driver.
  explicit Connection(std::unique_ptr<Driver> driver);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Embedded (settings.server false) or server mode. False, with LastError, on failure.
  bool Open(const ConnectionSettings& settings);
  void Close();
  bool Connected() const;
  const ConnectionSettings& Settings() const { return settings_; }

  // Runs a statement without a result; returns the changed-row count. Throws DbError (the
  // message is also kept in LastError).
  int64_t Execute(const QString& sql, const QVariantList& params = {});
  // Runs a statement whose failure the caller ignores, under a savepoint inside a transaction
  // so the transaction survives. Returns false on failure (LastError says why).
  bool TryExecute(const QString& sql, const QVariantList& params = {}, int64_t* rows = nullptr);
  QString LastError() const { return lastError_; }

  // Transactions nest (inner levels are savepoints). After a rollback, data sets that posted
  // or deleted inside it put their cached rows back, and a record being edited or inserted when
  // the level began is edited or inserted again, with the values it had then.
  void BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction() const { return !levels_.empty(); }
  // A write of the transaction failed where it could not be told (a data set let go with rows
  // held back): the commit then refuses with `why`, and only a rollback ends the transaction.
  void FailTransaction(const DbError& why);

  // True on the embedded engine (selects the Boolean literals and the backup method).
  bool IsAccess() const;
  // Delimiter of date literals in SQL text: "'" on both engines.
  QString DateDelimiter() const { return QStringLiteral("'"); }
  // A text value as an SQL literal: 'O''Reilly'.
  static QString QuoteText(const QString& value);
  // The Boolean literal of 选中 for this engine: true/false embedded, 1/0 on the server.
  QString BoolLiteral(bool value) const;

  Driver& GetDriver();

  // What a select with the row identity added (see Query) did when it last ran: trying one that
  // ran again needs no savepoint, which on a server costs two round trips per open inside a
  // transaction; one the engine refused is sent plain, so the server logs no error for it.
  enum class RowIdentity { Untried, Runs, Refused };
  RowIdentity RowIdentityOf(const QString& sql) const;
  void SetRowIdentity(const QString& sql, RowIdentity outcome);

 private:
  friend class DataSet;
  friend class SavepointScope;
  void RecordUndo(DataSet* dataSet, std::shared_ptr<void> undo);
  void AttachDataSet(DataSet* dataSet);
  void ForgetDataSet(DataSet* dataSet);
  void UndoTo(size_t mark);
  // The records of the level just rolled back, edited or inserted again.
  void RestoreEditing();
  QString NextSavepointName();
  // Open data sets write the rows they hold back.
  void FlushUsers();

  ConnectionSettings settings_;
  std::unique_ptr<Driver> driver_;
  QString lastError_;
  std::vector<size_t> levels_;  // journal size at each open transaction level
  std::vector<std::pair<DataSet*, std::shared_ptr<void>>> journal_;
  // Per open level: the records data sets were editing or inserting when it began.
  std::vector<std::vector<std::pair<DataSet*, std::shared_ptr<void>>>> editing_;
  std::vector<DataSet*> users_;  // open data sets that write through this connection
  int savepointSerial_ = 0;
  QHash<QString, RowIdentity> rowIdentities_;
  QString failedWrite_;
  bool failedWriteEngine_ = false;
};

// Rolls back to a savepoint on destruction unless Release() was called. Outside a transaction
// it does nothing (each statement is then its own transaction).
class SavepointScope {
 public:
  explicit SavepointScope(Connection& connection);
  ~SavepointScope();
  SavepointScope(const SavepointScope&) = delete;
  SavepointScope& operator=(const SavepointScope&) = delete;
  void Release();

 private:
  Connection& connection_;
  QString name_;
  size_t journalMark_ = 0;
  bool active_ = false;
};

}  // namespace platform::db
