#pragma once
// What must hold in a library database after any walk through the desks and the catalogue:
// every loan names an existing item and reader; an item's status and copy count match its
// loans; each reader's deposit movements add up to the balance, which is never below 0; a
// deduction and the charges it paid stand together; a charge owed has its reader; an income
// correction has its counterpart; no accession number twice; every reader's type exists.
// Read through its own connection, so a desk that never committed is caught.
#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <functional>
#include <utility>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/clock/Clock.h"
#include "shell/LibraryRules.h"
#include "shell/schema/Migrator.h"
#include "support/Rows.h"

namespace test_support {

// A new connection to the database `other` is open on: what another desk sees.
inline bool OpenSecond(platform::db::Connection& second, const platform::db::Connection& other) {
  return second.Open(other.Settings());
}

// Reads through a connection of its own to the database a window writes with, opened at the
// first read: a window whose work was never committed shows nothing here.
class SecondLook {
 public:
  explicit SecondLook(std::function<const platform::db::Connection&()> writer) : writer_(std::move(writer)) {}
  // Rows of a statement, each as its columns joined by `separator`.
  QStringList Rows(const QString& sql, const QVariantList& params = {}, const QString& separator = QStringLiteral("|")) {
    if (!db_.Connected() && !OpenSecond(db_, writer_())) return {QStringLiteral("second connection: ") + db_.LastError()};
    return test_support::Rows(db_, sql, params, separator);
  }
  // Column 0 of every row, as text.
  QStringList Column(const QString& sql, const QVariantList& params = {}) {
    if (!db_.Connected() && !OpenSecond(db_, writer_())) return {QStringLiteral("second connection: ") + db_.LastError()};
    platform::db::Query q(&db_);
    q.SetSQL(sql);
    q.SetParams(params);
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.Fields().front()->AsString();
    return out;
  }
  void Reset() { db_.Close(); }

 private:
  std::function<const platform::db::Connection&()> writer_;
  platform::db::Connection db_;
};

// Charges owed after a withdrawal or a loss that the income figures count although no desk took
// them (counted by the income rule, with no 现金 or 押金 saying how they were taken).
inline QStringList OwedChargesCountedAsIncome(platform::db::Connection& db) {
  QStringList problems;
  for (const char* table : {"书籍归还清单", "期刊归还清单"}) {
    const QString returns = QString::fromUtf8(table);
    const shell::PeriodCondition counted =
        shell::TakenInPeriod(db, returns, QStringLiteral("0001-01-01"), QStringLiteral("9999-12-31"));
    for (const QString& row :
         Rows(db,
              QStringLiteral("select [序号],[读者索引],[罚款金额],[租金金额] from [%1] where %2 and "
                             "coalesce([归还方式],'')<>'' and coalesce([罚款金额],0)+coalesce([租金金额],0)>0 and "
                             "coalesce([收款方式],'') not in ('现金','押金')")
                  .arg(returns, counted.sql),
              counted.params))
      problems << QStringLiteral("owed charge of %1 counted as income: ").arg(returns) + row;
  }
  return problems;
}

// A deposit deduction and the charges it paid (tied by 扣款对象 and 押金序号) stand or fall
// together: a deduction not taken back pays exactly the charges still marked taken by it; a
// charge is not marked taken by a deduction that was taken back; and no balance is below 0.
inline QStringList DeductionsAndTheirCharges(platform::db::Connection& db) {
  QStringList problems;
  const auto report = [&](const QString& rule, const QString& sql) {
    for (const QString& row : Rows(db, sql)) problems << rule + ": " + row;
  };
  report("deposit ledger: negative balance",
         "select [读者编号],[押金金额] from [读者资料] where coalesce([押金金额],0)<-0.00005");
  if (!platform::db::HasColumn(db, QStringLiteral("读者充押金"), QStringLiteral("扣款对象"))) return problems;
  const QString reversed = QStringLiteral(
      "exists (select 1 from [读者充押金] r where r.[备注]='冲销第'||cast(m.[序号] as varchar(20))||'号记录')");
  const QString stillTaken = QStringLiteral(
      "coalesce((select sum(coalesce(h.[罚款金额],0)+coalesce(h.[租金金额],0)) from [%1] h where h.[押金序号]=m.[序号] "
      "and h.[收款方式]='押金' and h.[收款日期] is not null),0)");
  // Return history cleaned away takes the tie with it: a deduction for returns or owed charges is
  // held to those of its rows still there; a loss fine leaves only with its deduction reversed.
  const QString tied = QStringLiteral(
      "(m.[扣款对象]='丢失罚款' or exists (select 1 from [书籍归还清单] h where h.[押金序号]=m.[序号]) or "
      "exists (select 1 from [期刊归还清单] h where h.[押金序号]=m.[序号]))");
  report("deposit ledger: deduction whose charge is no longer taken",
         QStringLiteral("select m.[序号],m.[读者编号],m.[充押金额],m.[扣款对象] from [读者充押金] m where "
                        "coalesce(m.[扣款对象],'')<>'' and not %1 and %4 and abs(m.[充押金额]+%2+%3+"
                        "coalesce((select sum(f.[罚款金额]) from [丢失罚款] f where f.[押金序号]=m.[序号]),0))>0.0001")
             .arg(reversed, stillTaken.arg(QStringLiteral("书籍归还清单")), stillTaken.arg(QStringLiteral("期刊归还清单")),
                  tied));
  for (const auto& [table, reader] : {std::pair{"书籍归还清单", "读者索引"}, std::pair{"期刊归还清单", "读者索引"},
                                      std::pair{"丢失罚款", "读者编号"}})
    report("deposit ledger: charge taken by a deduction taken back",
           QStringLiteral("select c.[%1],c.[押金序号] from [%2] c where c.[押金序号] is not null and not exists "
                          "(select 1 from [读者充押金] m where m.[序号]=c.[押金序号] and not %3)")
               .arg(QString::fromUtf8(reader), QString::fromUtf8(table), reversed));
  return problems;
}

// A charge owed stays with a reader who is there to pay it: no owed row of a return history names
// a number no reader has (the card returned, the reader deleted).
inline QStringList OwedChargesOfReadersGone(platform::db::Connection& db) {
  QStringList problems;
  for (const char* table : {"书籍归还清单", "期刊归还清单"}) {
    const QString returns = QString::fromUtf8(table);
    if (!platform::db::HasColumn(db, returns, QStringLiteral("收款日期"))) continue;
    for (const QString& row :
         Rows(db, QStringLiteral("select [序号],[读者索引] from [%1] where %2 and [读者索引] not in "
                                 "(select [读者编号] from [读者资料])")
                      .arg(returns, shell::OwedCondition())))
      problems << QStringLiteral("owed charge of a reader who is gone: %1|").arg(returns) + row;
  }
  return problems;
}

// A day that is over keeps its income: an undo writes what it keeps on the day the money was
// taken and gives it back on the day of the undo, so the corrections of each reader other than
// the clean-up's daily totals add up to nothing; and no correction is dated after today.
inline QStringList IncomeCorrectionsUnpaired(platform::db::Connection& db) {
  if (!shell::schema::Migrator(db).HasTable(QStringLiteral("收入更正"))) return {};
  QStringList problems;
  for (const QString& row : Rows(db, QStringLiteral("select [读者编号],sum([金额]) from [收入更正] where [说明]<>'旧数据清理' "
                                                    "group by [读者编号] having abs(sum([金额]))>0.0001")))
    problems << QStringLiteral("income correction without its counterpart: ") + row;
  for (const QString& row : Rows(db, QStringLiteral("select [序号],[计入日期] from [收入更正] where [计入日期]>?"),
                                 {platform::clock::Today().toString(QStringLiteral("yyyy-MM-dd"))}))
    problems << QStringLiteral("income correction dated after today: ") + row;
  return problems;
}

// Each broken rule as a line naming the rows, read through `db`; empty when consistent.
inline QStringList ConsistencyProblemsOn(platform::db::Connection& db) {
  QStringList problems;
  const auto report = [&](const QString& rule, const QString& sql) {
    for (const QString& row : Rows(db, sql)) problems << rule + ": " + row;
  };
  const bool perCopy = Rows(db, "select [一对一] from [参数设置]").value(0, "1") != "0";
  struct Kind {
    const char *items, *loans, *index, *number, *total, *left;
  };
  for (const Kind& k : {Kind{"书籍资料", "书籍借阅清单", "书籍索引", "书籍编号", "藏书总量", "馆内剩余"},
                        Kind{"期刊资料", "期刊借阅清单", "期刊索引", "期刊编号", "馆藏总量", "馆内剩余"},
                        Kind{"音像制品", "音像借阅清单", "音像索引", "编号", "总数量", "剩余数量"}}) {
    const QString items = QString::fromUtf8(k.items), loans = QString::fromUtf8(k.loans),
                  index = QString::fromUtf8(k.index), number = QString::fromUtf8(k.number),
                  total = QString::fromUtf8(k.total), left = QString::fromUtf8(k.left);
    report(loans + " without its item",
           QString("select [序号],[%2] from [%1] where [%2] not in (select [ID] from [%3])")
               .arg(loans, index, items));
    report(loans + " without its reader",
           QString("select [序号],[读者索引] from [%1] where [读者索引] not in (select [读者编号] from [读者资料])")
               .arg(loans));
    const QString lent = QString("(select count(*) from [%1] where [%1].[%2]=[%3].[ID])").arg(loans, index, items);
    if (perCopy) {
      // A copy is out exactly while it has a loan; a lost copy is out of circulation.
      report(items + " lent without a loan",
             QString("select [%1] from [%2] where [在馆状态]='借出' and %3=0").arg(number, items, lent));
      report(items + " loaned but not lent",
             QString("select [%1],[在馆状态] from [%2] where coalesce([在馆状态],'') not in ('借出','不可借') and %3>0")
                 .arg(number, items, lent));
    } else {
      report(items + " copies left and loans disagree",
             QString("select [%1],[%2],[%3],%4 from [%5] where coalesce([%2],0)-coalesce([%3],0)<>%4")
                 .arg(number, total, left, lent, items));
    }
    report(items + " number twice",
           QString("select [%1],count(*) from [%2] where coalesce([%1],'')<>'' group by [%1] having count(*)>1")
               .arg(number, items));
  }
  report("deposit ledger and balance disagree",
         "select [读者编号],[押金金额],(select sum([充押金额]) from [读者充押金] m where m.[读者编号]=r.[读者编号]) "
         "from [读者资料] r where abs(coalesce([押金金额],0)-coalesce((select sum([充押金额]) from [读者充押金] m "
         "where m.[读者编号]=r.[读者编号]),0))>0.0001");
  report("reader of an unknown type",
         "select [读者编号],[读者类型] from [读者资料] r where not exists (select 1 from [读者类型] t "
         "where t.[类型名称]=r.[读者类型])");
  report("deposit ledger of a reader who left with money",
         "select [读者编号],sum([充押金额]) from [读者充押金] where [读者编号] not in (select [读者编号] from "
         "[读者资料]) group by [读者编号] having abs(sum([充押金额]))>0.0001");
  problems << OwedChargesCountedAsIncome(db);
  problems << OwedChargesOfReadersGone(db);
  problems << DeductionsAndTheirCharges(db);
  problems << IncomeCorrectionsUnpaired(db);
  return problems;
}

// Each broken rule as a line naming the rows; empty when the database is consistent.
inline QStringList ConsistencyProblems(const platform::db::Connection& writer) {
  platform::db::Connection db;
  if (!OpenSecond(db, writer)) return {QStringLiteral("second connection: ") + db.LastError()};
  return ConsistencyProblemsOn(db);
}

// The consistency check a fixture runs after each test: the rows it laid out (with the odd ones
// some tests need on purpose: a copy lent without its loan, a reader of a deleted type) are
// taken as they stand once the plants are done; TearDown's Broken() then names every problem
// the test's walk added. Planted() only marks the plants: the check is taken before the next
// event reaches any object (a window made, shown, keyed or clicked: what makes windows act) or
// at Broken(), so a test planting thirty rows runs it once, not thirty times.
class ConsistencyWatch {
 public:
  explicit ConsistencyWatch(std::function<const platform::db::Connection&()> writer) : writer_(std::move(writer)) {
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(&beforeEvents_);
  }
  void Planted() {
    pending_ = true;
    taken_ = true;
  }
  QStringList Broken() {
    if (!taken_) return {};
    TakePlanted();
    QStringList planted;
    for (const QString& p : planted_)
      if (!MoneyRule(p)) planted << RowOf(p);
    QStringList added;
    for (const QString& p : Problems())
      if (!planted.contains(RowOf(p))) added << p;
    db_.Close();
    return added;
  }

 private:
  class BeforeEvents : public QObject {
   public:
    explicit BeforeEvents(ConsistencyWatch* watch) : watch_(watch) {}
    bool eventFilter(QObject*, QEvent*) override {
      watch_->TakePlanted();
      return false;
    }

   private:
    ConsistencyWatch* watch_;
  };
  void TakePlanted() {
    if (!pending_) return;
    pending_ = false;
    planted_ = Problems();
  }
  // The deposit ledger is never excused as planted: a fixture lays a balance out through its
  // movements, so a ledger that disagrees is always the walk's (or the fixture's) fault. Nor is a
  // charge owed by nobody.
  static bool MoneyRule(const QString& problem) {
    return problem.startsWith(QStringLiteral("deposit ledger")) || problem.startsWith(QStringLiteral("owed charge of a reader"));
  }
  // A problem by its rule and the first value of its row (the reader, the item, the loan): a
  // planted row the walk goes on changing is still the planted one.
  static QString RowOf(const QString& problem) { return problem.section(u'|', 0, 0); }
  // Through one second connection kept for the test.
  QStringList Problems() {
    if (!db_.Connected() && !OpenSecond(db_, writer_())) return {QStringLiteral("second connection: ") + db_.LastError()};
    return ConsistencyProblemsOn(db_);
  }
  std::function<const platform::db::Connection&()> writer_;
  platform::db::Connection db_;
  QStringList planted_;
  bool taken_ = false;
  bool pending_ = false;
  BeforeEvents beforeEvents_{this};
};

}  // namespace test_support
