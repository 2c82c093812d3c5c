#include "platform/db/PgDriver.h"

namespace platform::db {
namespace {

class UnavailablePgDriver : public Driver {
 public:
  bool Open(const ConnectionSettings&, QString* error) override {
    if (error) *error = QStringLiteral("PostgreSQL driver not available");
    return false;
  }
  void Close() override {}
  bool IsOpen() const override { return false; }
  bool IsEmbedded() const override { return false; }
  QString Rewrite(const QString& sql) const override { return sql; }
  QString RowIdColumn() const override { return QStringLiteral("row_id"); }
  QString QuoteIdentifier(const QString& name) const override {
    return '"' + QString(name).replace('"', QStringLiteral("\"\"")) + '"';
  }
  std::unique_ptr<Cursor> Query(const QString&, const QVariantList&) override { Fail(); }
  int64_t Execute(const QString&, const QVariantList&) override { Fail(); }
  int64_t Insert(const QString&, const QVariantList&) override { Fail(); }
  void Begin() override { Fail(); }
  void Commit() override { Fail(); }
  void Rollback() override { Fail(); }
  void Savepoint(const QString&) override { Fail(); }
  void ReleaseSavepoint(const QString&) override { Fail(); }
  void RollbackToSavepoint(const QString&) override { Fail(); }

 private:
  [[noreturn]] static void Fail() { throw DbError(QStringLiteral("PostgreSQL driver not available")); }
};

}  // namespace

std::unique_ptr<Driver> MakePgDriver() { return std::make_unique<UnavailablePgDriver>(); }

}  // namespace platform::db
