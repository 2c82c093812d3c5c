#pragma once
// How a loan ends, whatever road ends it: the return desk, a withdrawal or deletion of the item,
// the loss of the item. Each writes one row of the return history with the rent, the overdue
// days and the fine reckoned from the reader's type, and says how the loan ended. Also the
// renewal's rule for a new due date.
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "shell/LibraryRules.h"

namespace platform::db {
class Connection;
}

namespace shell {

// Rent and overdue fine of one loan, from the daily rates of the reader's type. The rates are
// kept single precision; a rate is taken as the decimal it was typed as (0.1, not
// 0.100000001490116) and each amount is rounded to the money column's four places.
struct LoanCharge {
  QString days;     // 借出天数
  QString rent;     // 租金金额
  QString overdue;  // 超期天数: a number or "未超期"
  QString fine;     // 罚款金额
  double rentAmount = 0;  // the same amounts as numbers
  double fineAmount = 0;
};

LoanCharge ChargeOf(const QDate& lent, const QDate& due, const QDate& today, float rentRate,
                    float fineRate);

// How a loan ended. The return history keeps it in 归还方式: empty for an ordinary return,
// "注销" when the item left the collection, "丢失" when the reader lost it.
enum class LoanEnd { Return, Withdrawal, Loss };
QString LoanEndText(LoanEnd how);

// One loan as a road saw it: its 序号, and what must still hold for it to be the same loan
// (another desk may have closed it and lent the copy again meanwhile). An empty reader, an item
// of 0 or a null lend date checks nothing.
struct LoanKey {
  qint64 serial = 0;
  QString reader;
  qint64 item = 0;
  QVariant lent;
};

struct ClosedLoan {
  QString reader;
  qint64 item = 0;
  LoanCharge charge;
};

// What ending the loan `serial` today would charge, as CloseLoan would close it; none when it
// is gone. For a question that names what it agrees to.
std::optional<ClosedLoan> ChargeToday(platform::db::Connection& db, ItemKind kind, qint64 serial);

// Ends the loan: it leaves the loans table and the return history gets its row, returned today
// by the operator, with the charges and how it ended. The item's status follows: a return puts
// the copy back, a loss takes it out of circulation (per copy "不可借"; in count mode one copy
// fewer, "不可借" when none is left), a withdrawal leaves the item to its caller, which removes
// it. Nothing when the loan no longer exists as the key describes it.
std::optional<ClosedLoan> CloseLoan(platform::db::Connection& db, ItemKind kind, const LoanKey& key,
                                    LoanEnd how);

// Ends every loan of the item (withdrawn or deleted from the catalogue) as CloseLoan does, in
// the order they were made.
std::vector<ClosedLoan> EndLoansOfItem(platform::db::Connection& db, ItemKind kind, qint64 id, LoanEnd how);

// The due date a renewal today gives: today plus the renewal days; none when that would not
// move the loan's due date later, so that a renewal is never spent for nothing.
std::optional<QDate> RenewedDue(const QDate& due, const QDate& today, int renewalDays);

}  // namespace shell
