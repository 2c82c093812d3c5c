#include "platform/db/BulkRow.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Utf8Cell.h"

namespace platform::db {

ValueTooLong::ValueTooLong(const QString& column, int size)
    : DbError(QStringLiteral("【%1】的内容超过%2个字符").arg(column).arg(size)),
      column_(column),
      size_(size) {}

BulkRow::BulkRow(Query& query) : query_(query) {
  if (!query.Active()) throw DbError(QStringLiteral("Cannot perform this operation on a closed dataset"));
  if (!query.CanWrite()) throw DbError(QStringLiteral("Cannot modify a read-only dataset"));
  if (!query.BulkAppend()) throw DbError(QStringLiteral("Bulk rows need bulk appending"));
}

int BulkRow::Column(const QString& name) {
  Field* f = query_.FieldByName(name);
  if (!f->CanModify()) throw DbError(QStringLiteral("Field '%1' cannot be modified").arg(f->FieldName()));
  for (size_t i = 0; i < places_.size(); ++i)
    if (places_[i].field == f) return static_cast<int>(i);
  places_.push_back({f, Query::StoreColumn(*f)});
  values_.emplace_back();
  assigned_.push_back(false);
  return static_cast<int>(places_.size()) - 1;
}

void BulkRow::SetText(int column, const QString& text) {
  const auto at = static_cast<size_t>(column);
  const Field& f = *places_[at].field;
  if (IsStringType(f.DataType()) && f.Size() > 0 && text.size() > f.Size()) throw ValueTooLong(f.FieldName(), f.Size());
  // A text column takes a text as it stands, as the field and the data set would hand it on.
  if (IsTextType(f.DataType()) && IsTextType(query_.Store().Columns()[static_cast<size_t>(places_[at].store)].type)) {
    values_[at] = text;
    assigned_[at] = true;
    return;
  }
  SetValue(column, f.OutsideValue(text));
}

void BulkRow::SetValue(int column, QVariant value) {
  const auto at = static_cast<size_t>(column);
  values_[at] = query_.CellValue(*places_[at].field, std::move(value));
  assigned_[at] = true;
}

namespace {

// Characters (UTF-16 units, as a string counts them) of well-formed UTF-8: one for each byte
// that starts a character, two for one of four bytes.
qsizetype Utf16Length(QByteArrayView utf8) {
  qsizetype n = 0;
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    n += (b & 0xC0) != 0x80;
    n += b >= 0xF0;
  }
  return n;
}

}  // namespace

void BulkRow::SetUtf8(int column, QByteArrayView text) {
  const auto at = static_cast<size_t>(column);
  const Field& f = *places_[at].field;
  // Only a text column takes a text as it stands (otherwise the data set converts it).
  if (!IsTextType(f.DataType()) || !IsTextType(query_.Store().Columns()[static_cast<size_t>(places_[at].store)].type))
    return SetText(column, QString::fromUtf8(text));
  // No text has more characters than bytes: counted only when it might be too long.
  if (IsStringType(f.DataType()) && f.Size() > 0 && text.size() > f.Size() && Utf16Length(text) > f.Size())
    throw ValueTooLong(f.FieldName(), f.Size());
  values_[at] = QVariant::fromValue(Utf8Cell{text.data(), text.size()});
  assigned_[at] = true;
}

QVariant BulkRow::Value(int column) const {
  const QVariant& v = values_[static_cast<size_t>(column)];
  if (v.typeId() == Utf8CellType()) return static_cast<const Utf8Cell*>(v.constData())->Text();
  return v;
}

std::optional<QString> BulkRow::Text(int column) const {
  const QVariant& v = values_[static_cast<size_t>(column)];
  // Only a text column holds bytes, and a text field reads its value as the text itself.
  if (v.typeId() == Utf8CellType()) return static_cast<const Utf8Cell*>(v.constData())->Text();
  if (v.isNull()) return std::nullopt;
  return places_[static_cast<size_t>(column)].field->TextOf(v);
}

void BulkRow::Post() {
  if (required_.empty() || required_.back().store != static_cast<int>(places_.size())) {
    // The required fields and where the row sets them (-1: never, so NULL), found once per
    // set of columns.
    required_.clear();
    for (Field* f : query_.Fields()) {
      const int store = Query::StoreColumn(*f);
      if (store < 0 || !f->Required()) continue;
      int at = -1;
      for (size_t i = 0; i < places_.size(); ++i)
        if (places_[i].store == store) at = static_cast<int>(i);
      required_.push_back({f, at});
    }
    required_.push_back({nullptr, static_cast<int>(places_.size())});  // marks the count it was made for
  }
  static const QVariant null;
  for (size_t r = 0; r + 1 < required_.size(); ++r) {
    const int at = required_[r].store;
    Query::CheckRequired(*required_[r].field,
                         at >= 0 && assigned_[static_cast<size_t>(at)] ? values_[static_cast<size_t>(at)] : null);
  }
  const auto& columns = query_.Store().Columns();
  written_.assign(columns.size(), false);
  order_.assign(columns.size(), -1);  // the place of each written storage column
  for (size_t i = 0; i < places_.size(); ++i) {
    const int store = places_[i].store;
    if (!assigned_[i] || !columns[static_cast<size_t>(store)].writable) continue;
    written_[static_cast<size_t>(store)] = true;
    order_[static_cast<size_t>(store)] = static_cast<int>(i);
  }
  params_.clear();
  // In the storage order, as the data set's rows are written: one batch takes both kinds of row.
  for (const int i : order_)
    if (i >= 0) params_ << std::move(values_[static_cast<size_t>(i)]);
  try {
    query_.QueueAppend(written_, params_);
  } catch (...) {
    qsizetype k = 0;
    for (const int i : order_)
      if (i >= 0) values_[static_cast<size_t>(i)] = std::move(params_[k++]);
    throw;
  }
  // The values written were moved out; only those of columns not written are let go here.
  for (size_t i = 0; i < places_.size(); ++i) {
    if (assigned_[i] && order_[static_cast<size_t>(places_[i].store)] != static_cast<int>(i)) values_[i] = QVariant();
    assigned_[i] = false;
  }
}

void BulkRow::Clear() {
  for (size_t i = 0; i < places_.size(); ++i) {
    values_[i] = QVariant();
    assigned_[i] = false;
  }
}

}  // namespace platform::db
