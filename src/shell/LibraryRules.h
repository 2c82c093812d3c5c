#pragma once
// Rules every road that writes library data keeps, whatever window or import takes it: a
// reader's type exists, an accession number is stored once, and no loan outlives its item.
#include <QDate>
#include <QSet>
#include <QString>
#include <cstdint>
#include <QVariantList>

#include "platform/db/Money.h"
#include <vector>

namespace platform::db {
class Connection;
}

namespace shell {

enum class ItemKind { Book, Periodical, AudioVisual };

// The tables and columns of one kind of item.
struct ItemTables {
  QString items, number, title, loans, returns, index;
  bool charges;  // the return history has rent and fine columns
  QString price;
};
const ItemTables& TablesOf(ItemKind kind);

// True when `type` names a row of 读者类型.
bool ReaderTypeExists(platform::db::Connection& db, const QString& type);

// True when an item of this kind other than `exceptId` already carries `number`.
bool AccessionNumberTaken(platform::db::Connection& db, ItemKind kind, const QString& number,
                          qint64 exceptId = 0);
// Every accession number the items of this kind carry: read once by an import that checks many.
QSet<QString> StoredAccessionNumbers(platform::db::Connection& db, ItemKind kind);

// Moves every open loan of the item into the return history as withdrawn (shell/LoanRules.h),
// so that a deleted or withdrawn item leaves no loan behind. The number of loans closed.
int CloseLoansOfItem(platform::db::Connection& db, ItemKind kind, qint64 id);

}  // namespace shell

// ---- Reader types and the deposit right ----

namespace shell {

// How many readers carry `type` in 读者资料.
int ReadersOfType(platform::db::Connection& db, const QString& type);
// Why `type` may not be deleted (readers still carry it, counted), or empty when it may.
QString ReaderTypeDeleteRefusal(platform::db::Connection& db, const QString& type);
// Why a reader type may not be saved under `name` (another type carries it already: the readers
// of the two would be one), or empty. `self` is the type's stored name when it is changed, empty
// for a new type.
QString ReaderTypeNameRefusal(platform::db::Connection& db, const QString& name, const QString& self);
// True for the reader type's money columns (rent and fines per day); the others are counts of
// items, days and renewals.
bool ReaderTypeMoneyColumn(const QString& column);
// Why the typed `text` may not be stored as a reader type's count, days or renewals named `what`
// (a whole number from 0 to what the column holds, or nothing), or empty.
QString ReaderTypeCountRefusal(const QString& text, const QString& what);
// Gives the readers of `oldName` the type's new name; the caller's transaction holds it together
// with the type's own row. The number of readers moved.
int CarryReaderTypeRename(platform::db::Connection& db, const QString& oldName, const QString& newName);
// Why no desk may lend to or renew for a reader of `type` (no such type: its limits are
// unknown), or empty.
QString LendingTypeRefusal(platform::db::Connection& db, const QString& type);

// True when the logged-in operator holds the 充扣押金 right (column 读者续费 of 管理员), which
// every change of a deposit balance needs. Before any login (tools, tests of a single window)
// there is no operator to ask and the answer is yes; an operator without a row has no rights.
bool OperatorMayMoveDeposits(platform::db::Connection& db);
// The refusal an operator without that right gets.
QString DepositRightRefusal();

}  // namespace shell

// ---- The reader number and what is kept under it ----

namespace shell {

// A table that names a reader by his number, and the column that holds it.
struct ReaderKeyedTable {
  const char* table;
  const char* column;
};
// Every table keyed by the reader number: loans and return histories of the three kinds, the
// deposit ledger, loss fines, reservations, return requests, hand-outs, the trace of fine changes and the web front end's
// own rows.
const std::vector<ReaderKeyedTable>& ReaderNumberTables();
// Moves every row of those tables from `oldNumber` to `newNumber`, so that the loans, the money
// and the history go with the reader. The caller's transaction holds it together with the
// reader's own row. The number of rows moved.
int64_t CarryReaderNumber(platform::db::Connection& db, const QString& oldNumber, const QString& newNumber);

// The kind of item the reader still holds: "书籍", "期刊" or "音像制品" for the first kind found,
// or empty when he holds none.
QString OpenLoanKind(platform::db::Connection& db, const QString& number);
// Why the reader may not be deleted (items out, charges owed, or a deposit balance that only 退卡
// refunds), or empty when he may.
QString ReaderDeleteRefusal(platform::db::Connection& db, const QString& number);
// The condition on [读者资料] that a reader deleted in bulk must meet: no loan, no balance, nothing
// owed.
QString ReaderRemovableCondition(platform::db::Connection& db);
// Why the card may not be taken back (items out, charges owed), or empty when it may.
QString CardReturnRefusal(platform::db::Connection& db, const QString& number);

}  // namespace shell

// ---- Loss fines and charges owed ----

namespace shell {

// True when the logged-in operator holds the 丢失罚款 right, which every road that fines a loss
// needs (F12, the fine list, the loss processing of the loan lists). Asked as the deposit right is.
bool OperatorMayFineLosses(platform::db::Connection& db);
QString LossFineRightRefusal();

// A charge owed: the rent and fine of a loan that ended without the reader at the desk (the
// item withdrawn, or lost), kept on its return row until a desk takes it. Taking it writes the
// day (收款日期), how (收款方式: 现金 or 押金) and who (收款操作员) on that row.
struct OwedCharge {
  ItemKind kind = ItemKind::Book;
  qint64 serial = 0;  // the return row's 序号
  QString title;      // the item's name, from the catalogue or its withdrawal record
  QString end;        // 注销 or 丢失
  platform::db::Money amount;  // rent + fine
};
// What the reader owes, oldest first; empty on a database without the columns.
std::vector<OwedCharge> OwedCharges(platform::db::Connection& db, const QString& reader);
// The sum of those charges.
platform::db::Money OwedTotal(const std::vector<OwedCharge>& owed);
// Why a reader who still owes charges may not `act` (删除, 退卡), or empty when he owes nothing.
QString OwedRefusal(platform::db::Connection& db, const QString& reader, const QString& act);
// The condition (for `where`) under which a row of a charged return history is owed.
QString OwedCondition();
// Marks the owed charges taken today by `how` inside the caller's transaction; the number of
// rows that were still owed (another desk may have taken some meanwhile).
int MarkChargesTaken(platform::db::Connection& db, const std::vector<OwedCharge>& charges, const QString& how);

// Deletes the return history of `kind` returned from `from` to `to` (whole days; one reader's
// only when `reader` is not empty), except the rows whose charge is still owed: cleaning up old
// history never wipes out a debt. The charges kept in the range, each with its reader.
struct KeptCharge {
  QString reader;
  OwedCharge charge;
};
std::vector<KeptCharge> CleanReturnHistory(platform::db::Connection& db, ItemKind kind, const QDate& from,
                                           const QDate& to, const QString& reader);

// The rows of a charged return history that count as money taken from `from` to `to`
// (yyyy-mm-dd, both days included): returns at the desk by their return day, owed charges only
// from the day a desk took them. A condition for `where` and the values of its "?".
struct PeriodCondition {
  QString sql;
  QVariantList params;
};
PeriodCondition TakenInPeriod(platform::db::Connection& db, const QString& returns, const QString& from,
                              const QString& to);

}  // namespace shell
