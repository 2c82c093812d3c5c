#pragma once
// Rent and overdue fine of one loan at the return desks (shell/LoanRules.h), and their sums.
#include <QString>
#include <QStringList>

#include "shell/LoanRules.h"

namespace circulation::desks {

// Reckoned once for every road that ends a loan.
using shell::ChargeOf;
using shell::LoanCharge;

// The sum of amount texts, added in extended precision and written like the amounts (the
// texts of the loan rows the return writes).
QString SumAmounts(const QStringList& amounts);

}  // namespace circulation::desks
