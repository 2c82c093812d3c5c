#pragma once
// Rent and overdue fine of one loan at the return desks, from the daily rates of the reader's
// type. The rates are single precision, as the desks keep them, so a rate of 0.1 charges its
// single-precision value.
#include <QDate>
#include <QString>
#include <QStringList>

namespace circulation::desks {

struct LoanCharge {
  QString days;     // 借出天数
  QString rent;     // 租金金额
  QString overdue;  // 超期天数: a number or "未超期"
  QString fine;     // 罚款金额
};

LoanCharge ChargeOf(const QDate& lent, const QDate& due, const QDate& today, float rentRate,
                    float fineRate);

// The sum of amount texts, added in extended precision and written like the amounts.
QString SumAmounts(const QStringList& amounts);

}  // namespace circulation::desks
