#pragma once
// A deposit deduction that pays charges, and its undoing. The deduction and what it paid name
// each other (读者充押金.扣款对象; 押金序号 on the return rows and the loss fines), so whatever
// takes one side back finds the other.
#include <QString>

#include "platform/db/Money.h"

namespace platform::db {
class Connection;
}

namespace circulation::readers {

// What a deduction paid, as 扣款对象 says it.
QString PaidByReturn();    // the rent and fines of a return at the desk
QString PaidOwed();        // charges owed after a withdrawal or a loss
QString PaidLossFine();    // a loss fine

// Why `amount` may not be deducted from the reader's deposit now (the 充扣押金 right, the
// balance as stored), or empty: said before any question is asked.
QString DeductionRefusal(platform::db::Connection& db, const QString& reader, platform::db::Money amount);

// Ties the deduction `serial` to the rows of a return history it paid (their 序号), inside the
// caller's transaction. Nothing on a database without the column.
void TieChargesToDeduction(platform::db::Connection& db, const QString& returns, const QList<qint64>& rows,
                           qint64 serial);

// Why the deposit movement `serial` may not be reversed, or empty: read before the question.
QString ReversalRefusal(platform::db::Connection& db, qint64 serial);

// Reverses the deposit movement `serial` inside the caller's transaction: a movement of the
// opposite amount marked "冲销第n号记录", the balance moved back with it, and the owed charges it
// paid owed again. Refuses, saying why (empty when done): a reversal, a movement reversed
// already, and a deduction whose charge cannot be owed again here: a return's rent and fine,
// a loss fine (deleted with its deduction in 丢失罚款管理: `forLossFine`), or a payment from
// before deductions named what they paid.
QString ReverseDepositMovement(platform::db::Connection& db, qint64 serial, bool forLossFine = false);

}  // namespace circulation::readers
