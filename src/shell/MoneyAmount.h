#pragma once
// A sum of money a user types (a fine, a rate, rent, a deposit, a top-up or deduction, a changed
// amount): the one rule every window that writes money keeps. It is a plain decimal, never below
// zero, never below the fen and never above kMaxMoneyAmount (a key held or zeros typed twice), and
// it is refused before any question, so that what a question shows is what is stored.
#include <QString>

#include "platform/db/Money.h"

namespace platform::db {
class DataSet;
}

namespace shell {

// The most one typed amount may be: far above any fine, rate or deposit a library takes.
inline constexpr platform::db::Money kMaxMoneyAmount = platform::db::Money::FromUnits(99999'99 * (platform::db::Money::kScale / 100));

// Why `amount` may not be stored as the `what` ("罚款金额", "押金金额") a user typed, or empty.
QString MoneyAmountRefusal(const platform::db::Money& amount, const QString& what);

// Reads the typed `text` into *amount and says why it is refused, or empty. `notANumber` is the
// window's own text for something that is no number; by default `what` + "输入错误！".
QString ReadMoneyAmount(const QString& text, const QString& what, platform::db::Money* amount,
                        const QString& notANumber = {});

// Makes the data set's money `column` take typed text (a form's edit, a grid cell) only by this
// rule, refused at once with its word when the box is left, so the box never shows an amount
// other than the one stored (12.345 is not shown as 12.35 and refused later). An empty text
// leaves the amount empty. Holds at every open, as the fields are made anew.
void TakeMoneyAmounts(platform::db::DataSet& set, const QString& column, const QString& what);

// Money as the figure windows show it beside their unit: to the fen, "3.50".
QString FenText(const platform::db::Money& amount);

}  // namespace shell
