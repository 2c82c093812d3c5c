#pragma once
// An item leaving the collection, whatever road takes it out (the withdrawal dialog, a list's
// delete, one row or marked rows): its row kept in the withdrawal archive under the ID it had,
// its loans closed as withdrawn with their charges owed, and what the librarian is told they owe.
#include <QDate>
#include <QString>
#include <set>
#include <vector>

#include "shell/LoanRules.h"

namespace platform::db {
class Connection;
}

namespace shell {

// Why the item may not leave yet, or empty: on a database not yet upgraded an item out on loan
// would leave a charge owed that 升级 counts as taken in cash (the version before took it at once).
// Asked before a window's question; asked again inside the transaction after HoldItemRow.
QString WithdrawalRefusal(platform::db::Connection& db, ItemKind kind, qint64 id);
// The same for the items of the kind marked 选中, before 删除选中 asks.
QString MarkedWithdrawalRefusal(platform::db::Connection& db, ItemKind kind);

// Locks the item's row for the caller's transaction, as a lend does before it writes, so a lend
// at another desk either waits for the withdrawal or is seen by the loans counted after it; false
// when the item is no longer there.
bool HoldItemRow(platform::db::Connection& db, ItemKind kind, qint64 id);

// The loans (序号) of the items a window is about to ask about, read before its question: the
// loans its 是 agrees to end. A loan made at another desk while the question is open is not
// among them, and the withdrawal refuses rather than end it unasked.
using LoansSeen = std::set<qint64>;
LoansSeen LoansOfItem(platform::db::Connection& db, ItemKind kind, qint64 id);
// The same for the items of the kind marked 选中, before 删除选中 asks.
LoansSeen LoansOfMarkedItems(platform::db::Connection& db, ItemKind kind);

// What the archive row says of the withdrawal: a null date is today.
struct WithdrawalNote {
  QString reason;
  QDate date;
  QString remark;
};

// Copies the book or periodical into 书籍注销 / 期刊注销 (every column the two tables share, with
// 原ID, the note and the operator), ends its loans as withdrawn and deletes it, inside the
// caller's transaction. The loans it closed; none when the item is no longer there. An
// audio-visual item has no archive: only its loans are closed and it is deleted. Throws DbError,
// before it writes, with WithdrawalRefusal's text when the item may not leave yet, and with
// NewLoanRefusal's when it has a loan that is not in `seen`.
std::vector<ClosedLoan> WithdrawItem(platform::db::Connection& db, ItemKind kind, qint64 id, const WithdrawalNote& note,
                                     const LoansSeen& seen);

// "此书已经被借出，请重新查询！" and its periodical and audio-visual twins.
QString NewLoanRefusal(ItemKind kind);

// One line per closed loan that left a charge owed ("\n读者【R1】超期3天，应交￥1.50，已记为读者欠款，
// 读者到借还台时收取。"), rent and fine together; empty when nothing is owed.
QString OwedNotes(const std::vector<ClosedLoan>& closed);
// The same, for a question before the loans end: what ending these loans today would leave owed
// ("\n读者【R1】超期3天，应交￥1.50，将记为读者欠款。").
QString OwingNotes(platform::db::Connection& db, ItemKind kind, const LoansSeen& loans);

}  // namespace shell
