/*
 * Keeps a reader's balance in 读者资料 and the ledger 读者充押金 in step. BookDepositChange changes the
 * balance and then has RecordDepositMovement write the row; both rely on a transaction the caller
 * has opened. TakeOwedCharges is such a caller: it opens its own transaction, marks the charges
 * taken and, when the deposit pays, books the deduction and ties the charges to it, so it must not
 * be called inside another transaction's work.
 */
#include "circulation/readers/Deposits.h"

#include "circulation/readers/Deductions.h"
#include "circulation/readers/ReaderCommon.h"
#include "platform/clock/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/db/Types.h"
#include "shell/Income.h"
#include "shell/LibraryRules.h"

namespace circulation::readers {

qint64 RecordDepositMovement(platform::db::Connection& db, const DepositMovement& m) {
  platform::db::Query row(&db);
  // Opened for its columns, so that a row can be appended without loading the ledger.
  row.SetSQL(QStringLiteral("select * from [读者充押金] where [序号]=0"));
  row.Open();
  row.Append();
  row.FieldByName(QStringLiteral("读者编号"))->SetAsString(m.readerNumber);
  row.FieldByName(QStringLiteral("读者姓名"))->SetAsString(m.readerName);
  row.FieldByName(QStringLiteral("读者类型"))->SetAsString(m.readerType);
  row.FieldByName(QStringLiteral("充押金额"))->SetAsMoney(m.amount);
  row.FieldByName(QStringLiteral("充值日期"))->SetValue(m.date.isValid() ? m.date : platform::clock::Today());
  row.FieldByName(QStringLiteral("操作员"))->SetAsString(m.operatorName.isEmpty() ? OperatorName() : m.operatorName);
  // Every row says what it was: one booked without a note is named by its direction.
  const QString memo = !m.memo.trimmed().isEmpty()            ? m.memo
                       : m.amount < platform::db::Money() ? QStringLiteral("扣押金")
                                                          : QStringLiteral("充押金");
  row.FieldByName(QStringLiteral("备注"))->SetAsString(memo);
  // A database not yet upgraded keeps no tie between a deduction and what it paid.
  if (platform::db::Field* paid = row.FindField(QStringLiteral("扣款对象")); paid && !m.paid.isEmpty())
    paid->SetAsString(m.paid);
  row.Post();
  // The number is read back after Post, once the row has been stored.
  return row.FieldByName(QStringLiteral("序号"))->AsLargeInt();
}

QString BookDepositChange(platform::db::Connection& db, const DepositMovement& m, qint64* serial) {
  if (!shell::OperatorMayMoveDeposits(db)) return shell::DepositRightRefusal();
  if (QString refusal = shell::MoneyUpgradeRefusal(db); !refusal.isEmpty()) return refusal;
  // The update tests and changes the balance in one statement, so no other desk can spend it in
  // between. With 50.00 on deposit, -50.00 leaves 0 and passes, while -50.01 leaves -0.01 and
  // changes no row. A null balance counts as 0.
  const double amount = m.amount.ToDouble();
  // Half a unit of the ledger's last decimal absorbs the engine's binary rounding.
  const int64_t changed = db.Execute(
      QStringLiteral("update [读者资料] set [押金金额]=coalesce([押金金额],0)+? where [读者编号]=? and "
                     "coalesce([押金金额],0)+?>=-0.00005"),
      {amount, m.readerNumber, amount});
  // No row changed means either an unknown reader or too small a balance; looking the reader up
  // tells which message fits.
  if (changed != 1) {
    platform::db::Query q(&db);
    if (!OpenReader(q, m.readerNumber)) return QStringLiteral("没有找到该读者，请重新输入读者编号！");
    return QStringLiteral("扣除金额大于押金余额，不能扣除！");
  }
  const qint64 booked = RecordDepositMovement(db, m);
  if (serial) *serial = booked;
  return {};
}

QString TakeOwedCharges(platform::db::Connection& db, const DepositMovement& reader,
                        const std::vector<shell::OwedCharge>& owed, bool fromDeposit) {
  QStringList titles;
  if (QString refusal = shell::MoneyUpgradeRefusal(db); !refusal.isEmpty()) return refusal;
  for (const shell::OwedCharge& c : owed) titles << QStringLiteral("《%1》%2").arg(c.title, c.end);
  db.BeginTrans();
  try {
    // Fewer charges marked than were passed in means another desk took some of them first.
    // Everything is rolled back, since the total shown to the reader no longer holds.
    if (shell::MarkChargesTaken(db, owed, fromDeposit ? QStringLiteral("押金") : QStringLiteral("现金")) !=
        static_cast<int>(owed.size())) {
      db.RollbackTrans();
      return QStringLiteral("欠款已经收取过了，请重新查询读者！");
    }
    if (fromDeposit) {
      DepositMovement paid = reader;
      // Charges of 3.50 and 2.00 become one movement of -5.50, with each title listed in the memo.
      paid.amount = -shell::OwedTotal(owed);
      paid.memo = QStringLiteral("欠款：") + titles.join(QStringLiteral("，"));
      paid.paid = PaidOwed();
      qint64 serial = 0;
      if (const QString refusal = BookDepositChange(db, paid, &serial); !refusal.isEmpty()) {
        db.RollbackTrans();
        return refusal;
      }
      // Books and periodicals keep their returns in different tables, so the charges are split by
      // kind and each group is tied to the same deduction.
      for (const shell::ItemKind kind : {shell::ItemKind::Book, shell::ItemKind::Periodical}) {
        QList<qint64> rows;
        for (const shell::OwedCharge& c : owed)
          if (c.kind == kind) rows << c.serial;
        TieChargesToDeduction(db, shell::TablesOf(kind).returns, rows, serial);
      }
    }
    db.CommitTrans();
  } catch (const platform::db::DbError& e) {
    // Undoes the marks and the deduction together, unless the failure has already ended the
    // transaction.
    if (db.InTransaction()) db.RollbackTrans();
    return platform::db::UnsavedText(e);
  }
  return {};
}

}  // namespace circulation::readers
