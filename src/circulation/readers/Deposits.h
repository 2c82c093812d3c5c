#pragma once
// The deposit ledger: every change of a reader's 押金金额 has its row in 读者充押金, so the
// deposit reports add up to the balances.
#include <QDate>
#include <QString>

#include <vector>

#include "platform/db/Money.h"
#include "shell/LibraryRules.h"

namespace platform::db {
class Connection;
}

namespace circulation::readers {

struct DepositMovement {
  QString readerNumber;
  QString readerName;
  QString readerType;
  platform::db::Money amount;  // negative for a deduction
  QString memo;                // empty: 充押金 or 扣押金, by the amount's sign
  QDate date;                  // invalid: today
  QString operatorName;        // empty: the logged-in operator
  QString paid;                // a deduction that pays charges: what it paid (扣款对象)
};

// Writes the movement; the caller's transaction holds it together with the balance change.
// The movement's 序号.
qint64 RecordDepositMovement(platform::db::Connection& db, const DepositMovement& movement);

// Moves the reader's balance by the movement and writes the movement, inside the caller's
// transaction. Writes nothing and says why when the operator lacks the 充扣押金 right, the
// reader is gone or a deduction is larger than the balance; empty when booked, and `serial`
// (when given) then holds the movement's 序号.
QString BookDepositChange(platform::db::Connection& db, const DepositMovement& movement, qint64* serial = nullptr);

// Takes what the reader owes (shell::OwedCharges), in cash or from the deposit, in its own
// transaction: the charges marked taken and, from the deposit, the deduction booked (the
// 充扣押金 right, the balance) together, or nothing. Empty when taken; otherwise why not.
QString TakeOwedCharges(platform::db::Connection& db, const DepositMovement& reader,
                        const std::vector<shell::OwedCharge>& owed, bool fromDeposit);

}  // namespace circulation::readers
