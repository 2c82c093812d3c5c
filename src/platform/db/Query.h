#pragma once
// A data set over an SQL statement on a Connection. Open fetches every row. Results of a
// single table carry each row's hidden row identity, so Edit/Delete/Post write back by it
// (key-less tables and column subsets too); results of joins, groups and distinct are
// read-only. A long result of one table's own columns keeps the values of a window of rows
// (DataSet::RowWindow) and reads the others again by identity when they are reached.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

#include "platform/db/DataSet.h"

namespace platform::db {

class Connection;
class Cursor;

class Query : public DataSet {
  friend class BulkRow;

 public:
  explicit Query(Connection* connection = nullptr);
  ~Query() override;

  Connection* GetConnection() const { return connection_; }
  void SetConnection(Connection* connection);

  // Statement text; lines added with AddSQL are joined by newlines.
  QString SQL() const { return sql_; }
  void SetSQL(const QString& sql);
  void AddSQL(const QString& line);
  void ClearSQL() { SetSQL(QString()); }
  // Values for "?" placeholders, in order.
  void SetParams(const QVariantList& params) { params_ = params; }
  const QVariantList& Params() const { return params_; }

  // Runs a statement without a result on the connection; returns the changed-row count.
  int64_t ExecSQL();

  // Refuse all writes.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  // A bulk load: an appended row is written as it is, nothing read back, and then let go, so
  // the data set holds no more rows after Post than before the Append. Posted rows wait and go
  // in together, many to a statement: FlushAppends writes them (as do a full batch, turning bulk
  // loading off, Close, and a commit of the connection's transaction). A refused batch is tried
  // again row by row: the rows before the refused one are stored once, that row and those after
  // it are not, and AppendRefused names it. A lost connection refuses no row: its error goes on
  // as it is.
  bool BulkAppend() const { return bulkAppend_; }
  void SetBulkAppend(bool bulk);
  void FlushAppends();
  // The caller's number for the rows appended from now on (a record of a file, say), given back
  // by AppendRefused.
  void SetAppendTag(int64_t tag) { appendTag_ = tag; }
  // Table that writes go to (empty when the result is read-only).
  QString UpdateTable() const { return table_; }
  // The current record's `columns` as the database stores them now, read inside the caller's
  // transaction with the row held (on the server) until it ends, so no other desk changes or
  // deletes it before this one has written. Empty when the row is gone or the record has none.
  QVariantList HoldCurrentRow(const QStringList& columns);

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  void WriteRow(PendingRow& row) override;
  void WriteDelete(int64_t rowId) override;
  bool CanWrite() const override;
  void ReadRows(const std::vector<int64_t>& rowIds, std::vector<RowData>& out) override;
  Connection* TransactionOwner() const override { return connection_; }
  bool KeepsInserts() const override { return !bulkAppend_; }
  void FlushWrites() override { FlushAppends(); }
  void DropWrites() override;

 private:
  Connection& Conn() const;
  void ReadBack(PendingRow& row);
  // Keeps the row a read-back cursor stands on, its columns from `first` on.
  void KeepReadBack(PendingRow& row, const Cursor& cursor, int first);
  // The writable columns of the result, quoted, as a list; empty when there are none.
  QString WritableList();
  // Texts worked out once per open: an import posts thousands of rows through one query.
  const QStringList& QuotedNames();
  const QString& QuotedTable();
  void ForgetTexts();
  // The single-row INSERT of these columns (`count` of them), made again only when they change.
  const QString& InsertSql(const std::vector<bool>& written, int count);
  // Queues a bulk row: the values of the `written` columns, in order, moved out of `params`. On a
  // refusal (AppendRefused, or another DbError) the values are left in `params`.
  void QueueAppend(const std::vector<bool>& written, QVariantList& params);
  // Rows a bulk batch holds at most, and the insert of `rows` rows of the batch's columns.
  int BatchRows();
  const QString& BatchSql(int rows);


  Connection* connection_;
  QString sql_;
  QVariantList params_;
  bool readOnly_ = false;
  bool bulkAppend_ = false;
  QString table_;  // base table of a single-table result
  QStringList quotedNames_;      // per column: its base-table name quoted, empty when not writable
  QString quotedTable_;
  QString readBackSql_;
  QString rereadSql_;            // reads rows again by identity, with rereadMarks_ placeholders
  int rereadMarks_ = 0;
  QString insertSql_;            // the last INSERT text and the columns it names
  std::vector<bool> insertColumns_;
  QString insertReturningSql_;   // insertSql_ returning the row identity and the row
  // Bulk rows not yet written: their values, one run of `batchWidth_` per row.
  QVariantList batch_;
  std::vector<int64_t> batchTags_;
  std::vector<bool> batchColumns_;  // the columns they name
  int batchWidth_ = 0;
  int64_t appended_ = 0;            // bulk rows posted before the batch
  int64_t appendTag_ = 0;
  QString batchSql_;                // the insert of a full batch, and its row count
  int batchSqlRows_ = 0;
  std::vector<bool> batchSqlColumns_;
};

// A bulk row the database refused: its place among the rows posted since bulk loading was turned
// on (from 1) and the tag it was posted under.
class AppendRefused : public DbError {
 public:
  AppendRefused(const DbError& refused, int64_t row, int64_t tag)
      : DbError(refused.Message(), refused.EngineSaid()), row_(row), tag_(tag) {}
  int64_t Row() const { return row_; }
  int64_t Tag() const { return tag_; }

 private:
  int64_t row_;
  int64_t tag_;
};

// Closes the query and opens it again on a statement with bound values.
void OpenSql(Query& q, const QString& sql, const QVariantList& params = {});

// The column names of a table as the database holds it now (a database not yet upgraded lacks
// the later columns), in table order.
QStringList ColumnNames(Connection& db, const QString& table);
bool HasColumn(Connection& db, const QString& table, const QString& column);

}  // namespace platform::db
