#include "circulation/desks/Charges.h"

#include <cmath>

#include "circulation/desks/DeskHelpers.h"

namespace circulation::desks {

namespace {

// The decimal a single-precision rate stands for: its shortest text of float precision.
double Decimal(float rate) { return QString::number(rate, 'g', 7).toDouble(); }

// An amount on the money column's four decimal places.
double Money4(double amount) { return std::round(amount * 10000.0) / 10000.0; }

}  // namespace

LoanCharge ChargeOf(const QDate& lent, const QDate& due, const QDate& today, float rentRate,
                    float fineRate) {
  LoanCharge c;
  const double rent = Decimal(rentRate);
  const double fine = Decimal(fineRate);
  if (due >= today) {
    // Not overdue: rent for the days out, at least one.
    const qint64 n = lent.daysTo(today);
    c.days = n <= 0 ? QStringLiteral("1") : QString::number(n);
    c.rentAmount = Money4(n <= 0 ? rent : rent * static_cast<double>(n));
    c.overdue = QStringLiteral("未超期");
  } else {
    // Overdue: rent for the loan period, the fine for the days past it.
    const qint64 period = lent.daysTo(due);
    const qint64 late = due.daysTo(today);
    c.days = QString::number(period);
    c.rentAmount = Money4(rent * static_cast<double>(period));
    c.overdue = QString::number(late);
    c.fineAmount = Money4(fine * static_cast<double>(late));
  }
  c.rent = FloatText(c.rentAmount);
  c.fine = FloatText(c.fineAmount);
  return c;
}

QString SumAmounts(const QStringList& amounts) {
  long double sum = 0;
  for (const QString& text : amounts) sum += static_cast<long double>(text.trimmed().toDouble());
  return FloatText(Money4(static_cast<double>(sum)));
}

}  // namespace circulation::desks
