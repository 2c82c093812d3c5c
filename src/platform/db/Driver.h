#pragma once
// The seam between the dataset layer and one database engine (SQLite embedded, PostgreSQL
// server). A driver runs statements with bound parameters, hands back result rows as raw
// cells with declared column types, and rewrites the shared SQL dialect for its engine.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/db/RowStore.h"
#include "platform/db/Types.h"

namespace platform::db {

struct ConnectionSettings {
  bool server = false;        // false: embedded file
  QString file;               // embedded: database file path
  QString host;               // server: host name or address
  int port = 0;               // server: 0 = the engine's default
  QString database;
  QString user;
  QString password;
  int busyTimeoutMs = 5000;   // embedded: wait this long for another program's lock
  // server: how long a COMMIT whose reply never came waits for the server to say what became of it
  int commitOutcomeWaitMs = 15000;
  // server: a session left in a transaction this long without a word is ended by the server, so a
  // desk cut off mid-transaction does not hold its rows' locks for hours
  int idleInTransactionMs = 300000;
  // server: where a session is noted while its COMMIT is unanswered, and once cut off under it until
  // it is gone, so that the next program started ends it first (see StrandedSessions.h); empty:
  // not noted
  QString strandedSessionsFile;
};

// One result column as the engine declares it.
struct ColumnInfo {
  QString name;              // result name (alias or column name)
  FieldType type = FieldType::String;
  int size = 0;              // VARCHAR(n) -> n
  bool typeFromValue = false;  // no declared type (expressions): decide from the first value
  bool autoIncrement = false;
  QString table;             // base table, empty for expressions
  QString origin;            // column name in that table
};

// Rows of one executed query. Cells are valid until the next call of Next().
class Cursor {
 public:
  virtual ~Cursor() = default;
  virtual int ColumnCount() const = 0;
  virtual const ColumnInfo& Column(int index) const = 0;
  // Advances to the next row; false at the end. Throws DbError on failure.
  virtual bool Next() = 0;
  virtual CellClass Class(int column) const = 0;
  virtual int64_t Integer(int column) const = 0;
  virtual double Real(int column) const = 0;
  // Text (UTF-8) or blob bytes. Engines that return text for every value may do so: the
  // layer converts text to the column's type (dates yyyy-mm-dd, Booleans t/f/true/1, ...).
  virtual std::string_view Bytes(int column) const = 0;
};

class Driver {
 public:
  virtual ~Driver() = default;

  // False with *error set when the database cannot be opened.
  virtual bool Open(const ConnectionSettings& settings, QString* error) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual bool IsEmbedded() const = 0;

  // The shared dialect turned into the engine's: [name] identifiers, "select top N" (also in
  // sub-selects), left(), year()/month()/day(), case-insensitive like, Boolean literals.
  virtual QString Rewrite(const QString& sql) const = 0;
  // Name of the hidden row-identity column every table has (SQLite: rowid).
  virtual QString RowIdColumn() const = 0;
  // Quotes a name as an identifier of this engine.
  virtual QString QuoteIdentifier(const QString& name) const = 0;

  // Statements take engine SQL (already rewritten) and bind "?" parameters in order.
  // Each throws DbError with the engine's message.
  virtual std::unique_ptr<Cursor> Query(const QString& sql, const QVariantList& params) = 0;
  // Returns the number of rows the statement changed.
  virtual int64_t Execute(const QString& sql, const QVariantList& params) = 0;
  // Runs an INSERT and returns the new row's hidden row identity.
  virtual int64_t Insert(const QString& sql, const QVariantList& params) = 0;
  // True when Query() takes "INSERT ... RETURNING columns": a data set then inserts a row and
  // reads it back (defaults, autonumbers) in one statement instead of two.
  virtual bool InsertsReturnRows() const { return false; }
  // The most "?" parameters one statement may bind.
  virtual int MaxParameters() const { return 999; }

  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual void Savepoint(const QString& name) = 0;
  virtual void ReleaseSavepoint(const QString& name) = 0;
  virtual void RollbackToSavepoint(const QString& name) = 0;
};

// The embedded engine.
std::unique_ptr<Driver> MakeSqliteDriver();

}  // namespace platform::db
