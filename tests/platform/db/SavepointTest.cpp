// Opening a select inside a transaction: the first attempt with the row identity runs under a
// savepoint (a failed statement aborts a server transaction); a statement known to work needs
// none, and its failures are reported as they are.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace {

using namespace platform::db;

// Counts savepoints and can fail the next query, around the embedded driver.
class CountingDriver final : public Driver {
 public:
  explicit CountingDriver(std::unique_ptr<Driver> inner) : inner_(std::move(inner)) {}
  int savepoints = 0;
  bool failNextQuery = false;

  bool Open(const ConnectionSettings& s, QString* error) override { return inner_->Open(s, error); }
  void Close() override { inner_->Close(); }
  bool IsOpen() const override { return inner_->IsOpen(); }
  bool IsEmbedded() const override { return inner_->IsEmbedded(); }
  QString Rewrite(const QString& sql) const override { return inner_->Rewrite(sql); }
  QString RowIdColumn() const override { return inner_->RowIdColumn(); }
  QString QuoteIdentifier(const QString& name) const override { return inner_->QuoteIdentifier(name); }
  std::unique_ptr<Cursor> Query(const QString& sql, const QVariantList& params) override {
    if (failNextQuery) {
      failNextQuery = false;
      throw DbError(QStringLiteral("服务器拒绝了查询"));
    }
    return inner_->Query(sql, params);
  }
  int64_t Execute(const QString& sql, const QVariantList& params) override { return inner_->Execute(sql, params); }
  int64_t Insert(const QString& sql, const QVariantList& params) override { return inner_->Insert(sql, params); }
  void Begin() override { inner_->Begin(); }
  void Commit() override { inner_->Commit(); }
  void Rollback() override { inner_->Rollback(); }
  void Savepoint(const QString& name) override {
    ++savepoints;
    inner_->Savepoint(name);
  }
  void ReleaseSavepoint(const QString& name) override { inner_->ReleaseSavepoint(name); }
  void RollbackToSavepoint(const QString& name) override { inner_->RollbackToSavepoint(name); }

 private:
  std::unique_ptr<Driver> inner_;
};

TEST(SavepointTest, AKnownSelectOpensWithoutASavepointAndReportsItsOwnFailure) {
  QTemporaryDir dir;
  auto owned = std::make_unique<CountingDriver>(MakeSqliteDriver());
  CountingDriver& driver = *owned;
  Connection conn(std::move(owned));
  ConnectionSettings s;
  s.file = dir.filePath("db.sqlite");
  ASSERT_TRUE(conn.Open(s)) << conn.LastError().toStdString();
  conn.Execute("create table [读者资料] (读者编号 varchar(20), 押金金额 MONEY)");
  conn.Execute("insert into [读者资料] values ('R001', 100)");

  conn.BeginTrans();
  auto openAndPay = [&](double amount) {
    Query q(&conn);
    q.SetSQL("select * from [读者资料] where [读者编号]=?");
    q.SetParams({QStringLiteral("R001")});
    q.Open();
    q.Edit();
    q.FieldByName(QStringLiteral("押金金额"))->SetAsFloat(amount);
    q.Post();
  };
  openAndPay(120);
  EXPECT_EQ(driver.savepoints, 1);
  openAndPay(150);  // the same statement again: writable, no savepoint
  EXPECT_EQ(driver.savepoints, 1);

  // A known statement that fails now is reported, not reopened read-only; the next open tries
  // again under a savepoint.
  driver.failNextQuery = true;
  EXPECT_THROW(openAndPay(180), DbError);
  openAndPay(200);
  EXPECT_EQ(driver.savepoints, 2);
  conn.CommitTrans();

  Query check(&conn);
  check.SetSQL("select [押金金额] from [读者资料]");
  check.Open();
  EXPECT_DOUBLE_EQ(check.Fields().front()->AsFloat(), 200);
}

}  // namespace
