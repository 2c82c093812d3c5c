#pragma once
// List filters: empty, or " where " + a condition. Every filter that gains one more condition
// goes through AndWhere, which wraps both sides: "a or b" joined bare to "and c" would bind as
// "a or (b and c)" and give wrong pages and totals.
#include <QString>

namespace platform::db {

// " where (filter's condition) and (condition)"; " where condition" for an empty filter.
QString AndWhere(const QString& filter, const QString& condition);

}  // namespace platform::db
