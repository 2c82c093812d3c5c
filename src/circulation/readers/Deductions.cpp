#include "circulation/readers/Deductions.h"

#include "circulation/readers/Deposits.h"
#include "circulation/readers/ReaderCommon.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/text/NumberFormat.h"
#include "shell/Income.h"
#include "shell/LibraryRules.h"
#include "shell/ReaderLock.h"

namespace circulation::readers {

namespace {

const char* const kReturnHistories[] = {"书籍归还清单", "期刊归还清单"};

QString ReversalMark(qint64 serial) { return QStringLiteral("冲销第%1号记录").arg(serial); }

}  // namespace

QString PaidByReturn() { return QStringLiteral("归还"); }
QString PaidOwed() { return QStringLiteral("欠款"); }
QString PaidLossFine() { return QStringLiteral("丢失罚款"); }

QString DeductionRefusal(platform::db::Connection& db, const QString& reader, platform::db::Money amount) {
  if (!shell::OperatorMayMoveDeposits(db)) return shell::DepositRightRefusal();
  platform::db::Query q(&db);
  platform::db::OpenSql(q, QStringLiteral("select [押金金额] from [读者资料] where [读者编号]=?"), {reader});
  const platform::db::Money balance =
      q.IsEmpty() || q.Fields().front()->IsNull() ? platform::db::Money() : q.Fields().front()->AsMoney();
  if (amount > balance) return QStringLiteral("扣除金额大于押金余额，不能扣除！");
  return {};
}

void TieChargesToDeduction(platform::db::Connection& db, const QString& returns, const QList<qint64>& rows,
                           qint64 serial) {
  if (rows.isEmpty() || !platform::db::HasColumn(db, returns, QStringLiteral("押金序号"))) return;
  QVariantList params{serial};
  for (qint64 row : rows) params << row;
  db.Execute(QStringLiteral("update [%1] set [押金序号]=? where [序号] in (%2)")
                 .arg(returns, QStringList(rows.size(), QStringLiteral("?")).join(u',')),
             params);
}

namespace {

// The movement `serial` as the reversal reads it.
struct Movement {
  bool found = false;
  QString reader, name, type, memo, paid;
  platform::db::Money amount;
};

Movement ReadMovement(platform::db::Connection& db, qint64 serial) {
  platform::db::Query row(&db);
  platform::db::OpenSql(row, QStringLiteral("select * from [读者充押金] where [序号]=?"), {serial});
  Movement m;
  if (row.IsEmpty()) return m;
  const auto text = [&row](const char* field) { return row.FieldByName(QString::fromUtf8(field))->AsString(); };
  const platform::db::Field* paid = row.FindField(QStringLiteral("扣款对象"));
  m = {true, text("读者编号"), text("读者姓名"), text("读者类型"), text("备注"),
       paid && !paid->IsNull() ? paid->AsString() : QString(), row.FieldByName(QStringLiteral("充押金额"))->AsMoney()};
  return m;
}

bool Reversed(platform::db::Connection& db, qint64 serial) {
  platform::db::Query done(&db);
  platform::db::OpenSql(done, QStringLiteral("select count(*) from [读者充押金] where [备注]=?"), {ReversalMark(serial)});
  return done.Fields().front()->AsInteger() > 0;
}

// The return rows the deduction `serial` paid that are still there, and what they charged.
struct Tied {
  qint64 rows = 0;
  platform::db::Money amount;
};
Tied TiedCharges(platform::db::Connection& db, qint64 serial) {
  Tied tied;
  for (const char* table : kReturnHistories) {
    if (!platform::db::HasColumn(db, QString::fromUtf8(table), QStringLiteral("押金序号"))) continue;
    platform::db::Query q(&db);
    platform::db::OpenSql(q,
                          QStringLiteral("select count(*),sum(coalesce([罚款金额],0)+coalesce([租金金额],0)) from [%1] "
                                         "where [押金序号]=?")
                              .arg(QString::fromUtf8(table)),
                          {serial});
    tied.rows += q.Fields()[0]->AsLargeInt();
    if (!q.Fields()[1]->IsNull()) tied.amount += q.Fields()[1]->AsMoney();
  }
  return tied;
}

// The charges of `returns` the deduction `serial` paid are owed again from today: the days they
// were taken keep them, today shows them going back.
void KeepIncomeOfChargesOwedAgain(platform::db::Connection& db, const QString& returns, qint64 serial) {
  const bool book = returns == QString::fromUtf8(kReturnHistories[0]);
  platform::db::Query q(&db);
  platform::db::OpenSql(q,
                        QStringLiteral("select [读者索引],[收款日期],[罚款金额],[租金金额] from [%1] where [押金序号]=? "
                                       "and [收款日期] is not null")
                            .arg(returns),
                        {serial});
  for (q.First(); !q.Eof(); q.Next()) {
    const QString reader = q.Fields()[0]->AsString();
    const QDate taken = q.Fields()[1]->AsDate();
    const QString note = QStringLiteral("冲销第%1号记录，欠款重新待收").arg(serial);
    const auto money = [&q](int at) { return q.Fields()[at]->IsNull() ? platform::db::Money() : q.Fields()[at]->AsMoney(); };
    shell::KeepIncomeOfUndo(db, book ? shell::IncomeItem::BookFine : shell::IncomeItem::PeriodicalFine, money(2), taken,
                            reader, note);
    shell::KeepIncomeOfUndo(db, book ? shell::IncomeItem::BookRent : shell::IncomeItem::PeriodicalRent, money(3), taken,
                            reader, note);
  }
}

}  // namespace

QString ReversalRefusal(platform::db::Connection& db, qint64 serial) {
  const Movement m = ReadMovement(db, serial);
  if (!m.found) return QStringLiteral("此记录已经不存在，请刷新列表！");
  if (m.memo.startsWith(QStringLiteral("冲销第"))) return QStringLiteral("冲销记录不能删除！");
  if (Reversed(db, serial)) return QStringLiteral("此记录已经冲销！");
  // Nobody is left to hand money to or take it from: a departed reader's balance went with him.
  if (platform::db::Query reader(&db); !OpenReader(reader, m.reader))
    return QStringLiteral("读者【%1】已经退卡或被删除，不能冲销此记录！").arg(m.reader);
  if (m.paid == PaidLossFine())
    return QStringLiteral("此记录是丢失罚款的押金扣款，不能在这里冲销！\n请在丢失罚款管理中删除该罚款，扣款随之退回押金。");
  // A return desk's deduction of the version before named no charge but says so in its note.
  if (m.paid == PaidByReturn() ||
      (m.paid.isEmpty() && m.amount < platform::db::Money() &&
       (m.memo == QStringLiteral("书籍租金罚款") || m.memo == QStringLiteral("期刊租金罚款"))))
    return QStringLiteral("此记录是归还时从押金里扣的租金罚款，不能冲销！");
  // Paid before deductions named what they paid: which charge is not known.
  if (m.paid.isEmpty() && m.amount < platform::db::Money() &&
      (m.memo.startsWith(QStringLiteral("欠款：")) || m.memo.startsWith(QStringLiteral("丢失罚款"))))
    return QStringLiteral("此记录是缴纳欠款或罚款的押金扣款，无法确定所缴的款项，不能冲销！");
  // The charges it paid must still be there to be owed again: history cleaned since then has none.
  if (m.paid == PaidOwed()) {
    const Tied tied = TiedCharges(db, serial);
    if (tied.rows == 0) return QStringLiteral("此记录所缴的欠款记录已被清理，不能冲销！");
    // Part of them cleaned away: giving all back would refund a charge nobody owes any more.
    if (tied.amount < -m.amount)
      return QStringLiteral("此记录所缴的欠款记录有一部分已被清理（%1中只有%2仍可重新欠款），不能冲销！")
          .arg(platform::text::MoneyText((-m.amount).ToDouble()), platform::text::MoneyText(tied.amount.ToDouble()));
  }
  // Taking back a top-up is a deduction: the balance must bear it.
  if (m.amount > platform::db::Money()) return DeductionRefusal(db, m.reader, m.amount);
  return {};
}

QString ReverseDepositMovement(platform::db::Connection& db, qint64 serial, bool forLossFine) {
  // A second desk reversing the same movement waits here, then finds it reversed.
  shell::LockReader(db, ReadMovement(db, serial).reader);
  const Movement m = ReadMovement(db, serial);
  if (forLossFine) {
    // The fine goes; a deduction somebody already took back goes with nothing more.
    if (!m.found || Reversed(db, serial)) return {};
  } else if (QString refusal = ReversalRefusal(db, serial); !refusal.isEmpty()) {
    return refusal;
  }
  if (m.paid == PaidOwed()) {
    // The charges it paid are owed again: the desks ask for them once more.
    for (const char* table : kReturnHistories) {
      const QString returns = QString::fromUtf8(table);
      if (!platform::db::HasColumn(db, returns, QStringLiteral("押金序号"))) continue;
      const bool taker = platform::db::HasColumn(db, returns, QStringLiteral("收款操作员"));
      KeepIncomeOfChargesOwedAgain(db, returns, serial);
      db.Execute(QStringLiteral("update [%1] set [收款日期]=null,[收款方式]=null,[押金序号]=null%2 where [押金序号]=?")
                     .arg(returns, taker ? QStringLiteral(",[收款操作员]=null") : QString()),
                 {serial});
    }
  }
  DepositMovement reversal;
  reversal.readerNumber = m.reader;
  reversal.readerName = m.name;
  reversal.readerType = m.type;
  reversal.amount = -m.amount;
  reversal.memo = ReversalMark(serial);
  return BookDepositChange(db, reversal);
}

}  // namespace circulation::readers
