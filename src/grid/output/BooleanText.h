#pragma once
// How a yes/no column leaves the screen: a check mark or nothing on paper, 是/否 in exported
// text (the words the staff read), never the field's English words.
#include <QString>

#include "platform/db/Field.h"

namespace grid {

inline bool IsBooleanField(const platform::db::Field* f) {
  return f && f->DataType() == platform::db::FieldType::Boolean;
}
inline QString PrintedBoolean(const platform::db::Field& f) {
  return !f.IsNull() && f.AsBoolean() ? QStringLiteral("✓") : QString();
}
inline QString ExportedBoolean(const platform::db::Field& f) {
  if (f.IsNull()) return {};
  return f.AsBoolean() ? QStringLiteral("是") : QStringLiteral("否");
}

}  // namespace grid
