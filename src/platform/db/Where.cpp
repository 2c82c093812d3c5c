/*
 * Joins one more condition to a list filter, dropping the filter's own leading keyword first: "
 * WHERE a or b" plus "c" gives " where (a or b) and (c)".
 */
#include "platform/db/Where.h"

namespace platform::db {

QString AndWhere(const QString& filter, const QString& condition) {
  QString inner = filter.trimmed();
  if (inner.startsWith(QLatin1String("where"), Qt::CaseInsensitive)) inner = inner.mid(5).trimmed();
  if (inner.isEmpty()) return QStringLiteral(" where ") + condition;
  return QStringLiteral(" where (") + inner + QStringLiteral(") and (") + condition + u')';
}

}  // namespace platform::db
