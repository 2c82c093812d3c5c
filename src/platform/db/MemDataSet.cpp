/*
 * Supplies the storage side of a data set whose rows exist only in memory. Opening turns the
 * defined data fields into store columns. Rows then arrive through AppendRow or WriteRow, which
 * both number auto-increment columns from the shared counter nextAuto_.
 */
#include "platform/db/MemDataSet.h"

#include <algorithm>

namespace platform::db {

MemDataSet::~MemDataSet() {
  try {
    // Closing here lets the base class still reach this class's overrides; an exception leaving a
    // destructor would end the program.
    Close();
  } catch (...) {
  }
}

void MemDataSet::InternalOpen() {
  const std::vector<Field*> fields = PersistentFieldsInOrder();
  if (fields.empty()) throw DbError(QStringLiteral("No fields defined"));
  auto& columns = Store().Columns();
  for (Field* f : fields) {
    if (f->Kind() != FieldKind::Data) continue;
    StoredColumn c;
    c.name = f->FieldName();
    c.type = f->DataType();
    c.size = f->Size();
    c.autoIncrement = f->DataType() == FieldType::AutoInc;
    c.writable = true;
    c.originName = c.name;
    columns.push_back(c);
  }
  nextAuto_ = 1;
}

void MemDataSet::InternalClose() {}

void MemDataSet::AppendRow(const QVariantList& values) {
  if (!Active()) Open();
  RowStore& store = Store();
  std::vector<QVariant> row(static_cast<size_t>(store.ColumnCount()));
  for (int c = 0; c < store.ColumnCount(); ++c) {
    row[c] = store.Coerce(c, c < values.size() ? values[c] : QVariant());
    if (store.Columns()[c].autoIncrement) {
      // A given number moves the counter past itself: after 7 the next is 8, and a later 3 leaves
      // it at 8.
      if (row[c].isNull()) row[c] = static_cast<int>(nextAuto_++);
      else nextAuto_ = std::max<int64_t>(nextAuto_, row[c].toLongLong() + 1);
    }
  }
  AddFetchedRow(0, store.Encode(row));
}

void MemDataSet::WriteRow(PendingRow& row) {
  const auto& columns = Store().Columns();
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    if (!columns[c].autoIncrement) continue;
    if (row.values[c].isNull()) row.values[c] = static_cast<int>(nextAuto_++);
    else nextAuto_ = std::max<int64_t>(nextAuto_, row.values[c].toLongLong() + 1);
  }
}

}  // namespace platform::db
