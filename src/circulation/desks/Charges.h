#pragma once
// Rent and overdue fine of one loan at the return desks, from the daily rates of the reader's
// type. The desks keep the rates single precision; a rate is taken as the decimal it was typed
// as (0.1, not 0.100000001490116) and each amount is rounded to the money column's four places,
// so a reader is never charged binary noise such as 8.00000011920928.
#include <QDate>
#include <QString>
#include <QStringList>

namespace circulation::desks {

struct LoanCharge {
  QString days;     // 借出天数
  QString rent;     // 租金金额
  QString overdue;  // 超期天数: a number or "未超期"
  QString fine;     // 罚款金额
  double rentAmount = 0;  // the same amounts as numbers, for the desk's totals
  double fineAmount = 0;
};

LoanCharge ChargeOf(const QDate& lent, const QDate& due, const QDate& today, float rentRate,
                    float fineRate);

// The sum of amount texts, added in extended precision and written like the amounts (the
// texts of the loan rows the return writes).
QString SumAmounts(const QStringList& amounts);

}  // namespace circulation::desks
