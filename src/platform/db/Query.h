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
  // An inserted row is read back (autonumbers, column defaults) unless this is off: a bulk
  // load that reads nothing back then keeps each row as written, with its row identity only.
  bool ReadsBackInserts() const { return readBackInserts_; }
  void SetReadsBackInserts(bool readBack) { readBackInserts_ = readBack; }
  // Table that writes go to (empty when the result is read-only).
  QString UpdateTable() const { return table_; }

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  void WriteRow(PendingRow& row) override;
  void WriteDelete(int64_t rowId) override;
  bool CanWrite() const override;
  void ReadRows(const std::vector<int64_t>& rowIds, std::vector<RowData>& out) override;
  Connection* TransactionOwner() const override { return connection_; }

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


  Connection* connection_;
  QString sql_;
  QVariantList params_;
  bool readOnly_ = false;
  bool readBackInserts_ = true;
  QString table_;  // base table of a single-table result
  QStringList quotedNames_;      // per column: its base-table name quoted, empty when not writable
  QString quotedTable_;
  QString readBackSql_;
  QString rereadSql_;            // reads rows again by identity, with rereadMarks_ placeholders
  int rereadMarks_ = 0;
  QString insertSql_;            // the last INSERT text and the columns it names
  std::vector<bool> insertColumns_;
  QString insertReturningSql_;   // insertSql_ returning the row identity and the row
};

// Closes the query and opens it again on a statement with bound values.
void OpenSql(Query& q, const QString& sql, const QVariantList& params = {});

}  // namespace platform::db
