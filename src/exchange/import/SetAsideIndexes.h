#pragma once
// A table's non-unique indexes set aside while a large import fills the embedded database, and
// built again in bulk at its end: one sort per index costs less than keeping every index up to
// date row by row. Unique indexes stay, so a duplicate is refused as before. Used inside the
// import's transaction only: when the import fails, the rollback brings the indexes back.
#include <QString>
#include <QStringList>

namespace platform::db {
class Connection;
}

namespace exchange_import {

class SetAsideIndexes {
 public:
  // Drops the table's non-unique indexes when `adding` rows are many beside the rows it holds;
  // on the server engine it leaves them.
  SetAsideIndexes(platform::db::Connection& db, const QString& table, qsizetype adding);
  SetAsideIndexes(const SetAsideIndexes&) = delete;
  SetAsideIndexes& operator=(const SetAsideIndexes&) = delete;
  // Creates the dropped indexes again; call before the transaction commits.
  void Restore();
  // Names of the indexes set aside and not yet restored.
  const QStringList& Names() const { return names_; }

 private:
  platform::db::Connection& db_;
  QStringList names_;
  QStringList definitions_;
};

}  // namespace exchange_import
