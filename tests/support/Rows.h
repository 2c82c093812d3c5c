#pragma once
// Rows of a statement as text, the columns joined by a separator: each value as the field
// gives it, so a money column reads the same on both engines ("37.5", not "37.5000").
#include <QStringList>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace test_support {

inline QStringList Rows(platform::db::Connection& db, const QString& sql, const QVariantList& params = {},
                        const QString& separator = QStringLiteral("|")) {
  platform::db::Query q(&db);
  q.SetSQL(sql);
  q.SetParams(params);
  q.Open();
  QStringList out;
  for (q.First(); !q.Eof(); q.Next()) {
    QStringList row;
    for (const auto& field : q.Fields()) row << field->AsString();
    out << row.join(separator);
  }
  return out;
}

}  // namespace test_support
