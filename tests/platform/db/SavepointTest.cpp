// Opening a select inside a transaction: the first attempt with the row identity runs under a
// savepoint (a failed statement aborts a server transaction); a statement known to work needs
// none, and its failures are reported as they are; one whose text the engine refused with the
// row identity goes plain, and an aggregate never carries it (a server logs each refusal).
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
  QString failure = QStringLiteral("服务器拒绝了查询");
  QStringList sent;  // every query's text, as the engine got it

  bool Open(const ConnectionSettings& s, QString* error) override { return inner_->Open(s, error); }
  void Close() override { inner_->Close(); }
  bool IsOpen() const override { return inner_->IsOpen(); }
  bool IsEmbedded() const override { return inner_->IsEmbedded(); }
  QString Rewrite(const QString& sql) const override { return inner_->Rewrite(sql); }
  QString RowIdColumn() const override { return inner_->RowIdColumn(); }
  QString QuoteIdentifier(const QString& name) const override { return inner_->QuoteIdentifier(name); }
  std::unique_ptr<Cursor> Query(const QString& sql, const QVariantList& params) override {
    sent << sql;
    if (failNextQuery) {
      failNextQuery = false;
      throw DbError(failure);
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

class RowIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ConnectionSettings s;
    s.file = dir.filePath("db.sqlite");
    ASSERT_TRUE(conn.Open(s)) << conn.LastError().toStdString();
    conn.Execute("create table [读者资料] (读者编号 varchar(20), 押金金额 MONEY)");
    conn.Execute("insert into [读者资料] values ('R001', 100)");
    conn.Execute("create table [押金] (读者编号 varchar(20) primary key, 押金金额 MONEY) without rowid");
    conn.BeginTrans();
  }
  void TearDown() override { conn.RollbackTrans(); }
  // Opens the statement: how many texts it sent and whether it opened writable.
  std::pair<int, bool> Open(const QString& sql) {
    const qsizetype before = driver.sent.size();
    Query q(&conn);
    q.SetSQL(sql);
    q.Open();
    return {int(driver.sent.size() - before), q.CanModify()};
  }

  QTemporaryDir dir;
  std::unique_ptr<CountingDriver> owned = std::make_unique<CountingDriver>(MakeSqliteDriver());
  CountingDriver& driver = *owned;
  Connection conn{std::move(owned)};
};

TEST_F(RowIdentityTest, AggregatesGoPlainAndOtherSelectsCarryTheRowIdentity) {
  const struct {
    const char* sql;
    bool rowIdentity;
  } cases[] = {
      {"select count(*) from [读者资料] where [读者编号]='R001'", false},
      {"select coalesce(sum(押金金额),0) as 合计 from [读者资料]", false},
      {"select max(押金金额) from [读者资料]", false},
      {"select Count ( * ) from [读者资料]", false},
      {"select *, (select count(*) from [读者资料] b where b.读者编号=a.读者编号) as n from [读者资料] a", true},
      {"select 读者编号, max(押金金额, 0) as m from [读者资料]", true},
      {"select 读者编号, count(*) over () as n from [读者资料]", true},
      {"select * from [读者资料] where 押金金额 > (select avg(押金金额) from [读者资料])", true},
  };
  for (const auto& c : cases) {
    const int savepoints = driver.savepoints;
    EXPECT_EQ(Open(QString::fromUtf8(c.sql)).first, 1) << c.sql;
    EXPECT_EQ(driver.sent.last().contains(QStringLiteral("rowid")), c.rowIdentity) << c.sql;
    EXPECT_EQ(driver.savepoints - savepoints, c.rowIdentity ? 1 : 0) << c.sql;
  }
}

TEST_F(RowIdentityTest, ATextRefusedWithTheRowIdentityGoesPlainFromThenOn) {
  // A table without a row identity: the first open finds out, the next ones go plain at once.
  EXPECT_EQ(Open("select * from [押金]"), std::make_pair(2, false));
  EXPECT_EQ(driver.savepoints, 1);
  EXPECT_EQ(Open("select * from [押金]"), std::make_pair(1, false));
  EXPECT_EQ(driver.savepoints, 1);

  // A refusal of the moment (a lock) is not the text's: the next open tries again and can write.
  driver.failure = QStringLiteral("database is locked");
  driver.failNextQuery = true;
  EXPECT_EQ(Open("select * from [读者资料]"), std::make_pair(2, false));
  EXPECT_EQ(Open("select * from [读者资料]"), std::make_pair(1, true));
  EXPECT_EQ(driver.savepoints, 3);
}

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
