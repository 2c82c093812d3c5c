#include "shell/LoanRules.h"

#include <cmath>
#include <cstdio>

#include "platform/clock/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shell/Session.h"

namespace shell {

using platform::db::Query;

namespace {

// The decimal a single-precision rate stands for: its shortest text of float precision.
double RateDecimal(float rate) { return QString::number(rate, 'g', 7).toDouble(); }

// An amount on the money column's four decimal places.
double OnMoneyPlaces(double amount) { return std::round(amount * 10000.0) / 10000.0; }

// An amount as the return history stores it: up to 15 significant digits.
QString AmountText(double value) {
  if (value == 0) return QStringLiteral("0");
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return QString::fromLatin1(buffer);
}

// The stock columns a loss or a return changes: total copies and copies in the library.
struct StockColumns {
  QString total, left;
};
StockColumns StockOf(ItemKind kind) {
  switch (kind) {
    case ItemKind::Periodical: return {QStringLiteral("馆藏总量"), QStringLiteral("馆内剩余")};
    case ItemKind::AudioVisual: return {QStringLiteral("总数量"), QStringLiteral("剩余数量")};
    case ItemKind::Book: break;
  }
  return {QStringLiteral("藏书总量"), QStringLiteral("馆内剩余")};
}

// The daily rent and fine of the reader's type for this kind; none for a missing type.
std::pair<float, float> RatesOf(platform::db::Connection& db, ItemKind kind, const QString& reader) {
  if (kind == ItemKind::AudioVisual) return {0.0f, 0.0f};
  const QString word = kind == ItemKind::Periodical ? QStringLiteral("期刊") : QStringLiteral("书籍");
  Query q(&db);
  q.SetSQL(QStringLiteral("select t.[%1每日租金],t.[%1超期罚款] from [读者类型] t,[读者资料] r "
                          "where t.[类型名称]=r.[读者类型] and r.[读者编号]=?")
               .arg(word));
  q.SetParams({reader});
  q.Open();
  if (q.IsEmpty()) return {0.0f, 0.0f};
  const auto rate = [&](int i) {
    const platform::db::Field* f = q.Fields()[size_t(i)];
    return f->IsNull() ? 0.0f : static_cast<float>(f->AsFloat());
  };
  return {rate(0), rate(1)};
}

// Whether the return history of this database has the column that says how a loan ended (a
// database not yet upgraded lacks it).
bool KeepsLoanEnd(platform::db::Connection& db, const QString& returns) {
  return platform::db::HasColumn(db, returns, QStringLiteral("归还方式"));
}

}  // namespace

LoanCharge ChargeOf(const QDate& lent, const QDate& due, const QDate& today, float rentRate,
                    float fineRate) {
  LoanCharge c;
  const double rent = RateDecimal(rentRate);
  const double fine = RateDecimal(fineRate);
  if (due >= today) {
    // Not overdue: rent for the days out, at least one.
    const qint64 n = lent.daysTo(today);
    c.days = n <= 0 ? QStringLiteral("1") : QString::number(n);
    c.rentAmount = OnMoneyPlaces(n <= 0 ? rent : rent * static_cast<double>(n));
    c.overdue = QStringLiteral("未超期");
  } else {
    // Overdue: rent for the loan period, the fine for the days past it.
    const qint64 period = lent.daysTo(due);
    const qint64 late = due.daysTo(today);
    c.days = QString::number(period);
    c.rentAmount = OnMoneyPlaces(rent * static_cast<double>(period));
    c.overdue = QString::number(late);
    c.fineAmount = OnMoneyPlaces(fine * static_cast<double>(late));
  }
  c.rent = AmountText(c.rentAmount);
  c.fine = AmountText(c.fineAmount);
  return c;
}

QString LoanEndText(LoanEnd how) {
  switch (how) {
    case LoanEnd::Withdrawal: return QStringLiteral("注销");
    case LoanEnd::Loss: return QStringLiteral("丢失");
    case LoanEnd::Return: break;
  }
  return QString();
}

namespace {

// The loan `serial` as ending it today would close it: its reader, item and charges, and the
// day it was lent (invalid when unknown).
struct LoanToday {
  ClosedLoan closed;
  QDate lent;
};
std::optional<LoanToday> ReadLoanToday(platform::db::Connection& db, ItemKind kind, qint64 serial) {
  const ItemTables& t = TablesOf(kind);
  Query loan(&db);
  loan.SetSQL(QStringLiteral("select [读者索引],[%1],[借阅日期],[应还日期] from [%2] where [序号]=?")
                  .arg(t.index, t.loans));
  loan.SetParams({serial});
  loan.Open();
  if (loan.IsEmpty()) return std::nullopt;
  LoanToday read;
  ClosedLoan& closed = read.closed;
  closed.reader = loan.FieldByName(QStringLiteral("读者索引"))->AsString();
  closed.item = loan.FieldByName(t.index)->AsLargeInt();
  const platform::db::Field* lentField = loan.FieldByName(QStringLiteral("借阅日期"));
  const platform::db::Field* dueField = loan.FieldByName(QStringLiteral("应还日期"));
  read.lent = lentField->IsNull() ? QDate() : lentField->AsDate();
  const QDate today = platform::clock::Today();
  // A loan without a due date is not overdue.
  const QDate due = dueField->IsNull() ? today : dueField->AsDate();
  const auto [rentRate, fineRate] = RatesOf(db, kind, closed.reader);
  closed.charge = read.lent.isValid() ? ChargeOf(read.lent, due, today, rentRate, fineRate) : LoanCharge{};
  if (!read.lent.isValid()) closed.charge.overdue = QStringLiteral("未超期");
  return read;
}

}  // namespace

std::optional<ClosedLoan> ChargeToday(platform::db::Connection& db, ItemKind kind, qint64 serial) {
  std::optional<LoanToday> read = ReadLoanToday(db, kind, serial);
  if (!read) return std::nullopt;
  return read->closed;
}

std::optional<ClosedLoan> CloseLoan(platform::db::Connection& db, ItemKind kind, const LoanKey& key,
                                    LoanEnd how) {
  const ItemTables& t = TablesOf(kind);
  std::optional<LoanToday> read = ReadLoanToday(db, kind, key.serial);
  if (!read) return std::nullopt;
  ClosedLoan closed = read->closed;
  const QDate lent = read->lent;
  if (!key.reader.isEmpty() && key.reader != closed.reader) return std::nullopt;
  if (key.item != 0 && key.item != closed.item) return std::nullopt;
  if (!key.lent.isNull() && key.lent.toDate() != lent) return std::nullopt;
  const QDate today = platform::clock::Today();

  if (db.Execute(QStringLiteral("delete from [%1] where [序号]=?").arg(t.loans), {key.serial}) != 1)
    return std::nullopt;
  QStringList columns{QStringLiteral("读者索引"), t.index, QStringLiteral("借阅日期"), QStringLiteral("归还日期"),
                      QStringLiteral("借出天数")};
  QVariantList values{closed.reader, closed.item, lent.isValid() ? QVariant(lent) : QVariant(), today,
                      lent.isValid() ? QVariant(closed.charge.days) : QVariant()};
  if (t.charges) {
    columns << QStringLiteral("租金金额") << QStringLiteral("超期天数") << QStringLiteral("罚款金额");
    values << closed.charge.rent << closed.charge.overdue << closed.charge.fine;
  } else if (lent.isValid()) {
    // The audio-visual history counts the days out as a number, without rent.
    values.back() = qMax<qint64>(0, lent.daysTo(today));
  }
  columns << QStringLiteral("操作员");
  values << OperatorName();
  if (how != LoanEnd::Return && KeepsLoanEnd(db, t.returns)) {
    columns << QStringLiteral("归还方式");
    values << LoanEndText(how);
  }
  db.Execute(QStringLiteral("insert into [%1] ([%2]) values (%3)")
                 .arg(t.returns, columns.join(QStringLiteral("],[")),
                      QStringList(columns.size(), QStringLiteral("?")).join(u',')),
             values);

  const StockColumns stock = StockOf(kind);
  const bool perCopy = OneToOneMode() == 1;
  if (how == LoanEnd::Return) {
    db.Execute(perCopy ? QStringLiteral("update [%1] set [在馆状态]='在馆' where [ID]=?").arg(t.items)
                       : QStringLiteral("update [%1] set [%2]=[%2]+1 where [ID]=?").arg(t.items, stock.left),
               {closed.item});
  } else if (how == LoanEnd::Loss) {
    if (perCopy) {
      db.Execute(QStringLiteral("update [%1] set [在馆状态]='不可借' where [ID]=?").arg(t.items), {closed.item});
    } else {
      // One copy of the record is gone; the others stay lendable.
      db.Execute(QStringLiteral("update [%1] set [%2]=[%2]-1 where [ID]=? and [%2]>0").arg(t.items, stock.total),
                 {closed.item});
      db.Execute(QStringLiteral("update [%1] set [在馆状态]='不可借' where [ID]=? and coalesce([%2],0)<=0")
                     .arg(t.items, stock.total),
                 {closed.item});
    }
  }
  return closed;
}

std::vector<ClosedLoan> EndLoansOfItem(platform::db::Connection& db, ItemKind kind, qint64 id, LoanEnd how) {
  const ItemTables& t = TablesOf(kind);
  Query loans(&db);
  loans.SetSQL(QStringLiteral("select [序号] from [%1] where [%2]=? order by [序号]").arg(t.loans, t.index));
  loans.SetParams({id});
  loans.Open();
  std::vector<qint64> serials;
  for (loans.First(); !loans.Eof(); loans.Next()) serials.push_back(loans.Fields().front()->AsLargeInt());
  loans.Close();
  std::vector<ClosedLoan> closed;
  for (const qint64 serial : serials)
    if (auto one = CloseLoan(db, kind, LoanKey{serial, {}, id, {}}, how)) closed.push_back(std::move(*one));
  return closed;
}

std::optional<QDate> RenewedDue(const QDate& due, const QDate& today, int renewalDays) {
  const QDate renewed = today.addDays(renewalDays);
  if (due.isValid() && renewed <= due) return std::nullopt;
  return renewed;
}

}  // namespace shell
