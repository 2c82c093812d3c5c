#pragma once
// The library's income by day, as 资金汇总 and 今日数据 read it: the rent and fines the desks
// took, the loss fines, and the corrections (收入更正) that keep a day that is over as it was.
// An undo (a loss fine deleted or changed, a deduction for owed charges reversed) leaves the day
// the money was taken alone and shows the money going back on the day of the undo; the old-data
// clean-up keeps each cleaned day's takings as one total per item.
#include <QDate>
#include <QString>

#include "platform/db/Money.h"

namespace platform::db {
class Connection;
}

namespace shell {

enum class IncomeItem { BookFine, BookRent, PeriodicalFine, PeriodicalRent, LossFine };
// The item as 收入更正.项目 names it.
QString IncomeItemName(IncomeItem item);

struct PeriodIncome {
  platform::db::Money bookFine, bookRent, periodicalFine, periodicalRent, lossFine;
  platform::db::Money Fines() const { return bookFine + periodicalFine; }
  platform::db::Money Rent() const { return bookRent + periodicalRent; }
  platform::db::Money Total() const { return Fines() + Rent() + lossFine; }
};
// What was taken from `from` to `to`, both days included.
PeriodIncome IncomeOfPeriod(platform::db::Connection& db, const QDate& from, const QDate& to);

// The day a loss fine's money counts: the day it was recorded (收款日期), or, for a fine of the
// version before, its 罚款日期. Null when the row has neither.
QDate LossFineIncomeDay(const QVariant& takenOn, const QVariant& finedOn);

// `amount` of `item`, counted on `counted`, is taken out of the rows that carried it (a row
// deleted, an amount lowered, a charge owed again) today. Inside the caller's transaction,
// writes the corrections that keep `counted` as it read and show the money going back today;
// nothing when `counted` is today (the day is still open) or the amount is nothing.
void KeepIncomeOfUndo(platform::db::Connection& db, IncomeItem item, platform::db::Money amount, const QDate& counted,
                      const QString& reader, const QString& note);

// `amount` of `item` taken on `day` leaves with rows the clean-up deletes: the day keeps it as a
// correction of its own. Inside the caller's transaction.
void KeepIncomeOfCleanedRows(platform::db::Connection& db, IncomeItem item, platform::db::Money amount,
                             const QDate& day, const QString& note);

// Why money may not move on this database yet (it lacks what this version keeps money with: run
// 升级 first), or empty.
QString MoneyUpgradeRefusal(platform::db::Connection& db);

}  // namespace shell
