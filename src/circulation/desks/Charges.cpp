#include "circulation/desks/Charges.h"

#include <cmath>

#include "circulation/desks/DeskHelpers.h"

namespace circulation::desks {

namespace {

// An amount on the money column's four decimal places.
double Money4(double amount) { return std::round(amount * 10000.0) / 10000.0; }

}  // namespace

QString SumAmounts(const QStringList& amounts) {
  long double sum = 0;
  for (const QString& text : amounts) sum += static_cast<long double>(text.trimmed().toDouble());
  return FloatText(Money4(static_cast<double>(sum)));
}

}  // namespace circulation::desks
