#pragma once
// Rows of a bulk load set by column and queued straight into a Query's batches, without a
// record of the data set: no editing state, no field events, nothing kept. Each value is
// converted and checked as a field's setter does (the same errors), required columns as Post
// checks them, and the row joins the query's bulk batches as a posted one would (FlushAppends,
// the row-by-row retry of a refused batch, AppendRefused with the query's append tag).
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "platform/db/Types.h"

namespace platform::db {

class Field;
class Query;

// A text longer than its column's declared size, refused by the field setter and by bulk rows;
// the column and its size are kept for a caller that tells the user in its own words.
class ValueTooLong : public DbError {
 public:
  ValueTooLong(const QString& column, int size);
  const QString& Column() const { return column_; }
  int Size() const { return size_; }

 private:
  QString column_;
  int size_;
};

class BulkRow {
 public:
  // The query must be open on a writable result with bulk appending on.
  explicit BulkRow(Query& query);

  // The place of a result column, for the setters; throws as FieldByName does, and when the
  // field cannot be modified.
  int Column(const QString& name);
  // As Field::SetAsString and Field::SetValue on the record being appended; an over-long text
  // throws ValueTooLong. A bulk load brings values from outside: a text read as
  // Field::OutsideValue reads it.
  void SetText(int column, const QString& text);
  void SetValue(int column, QVariant value);
  // SetText of a text given as UTF-8 bytes, not null. Into a text column the bytes themselves
  // are queued (Utf8Cell): they must stay unchanged until the query's batches are written.
  void SetUtf8(int column, QByteArrayView text);
  // The value as it will be written (NULL when not set), a text as a string.
  QVariant Value(int column) const;
  // The value as the field's AsString reads it once written; none for NULL.
  std::optional<QString> Text(int column) const;
  // Queues the row and starts an empty one. On an error the row keeps its values.
  void Post();
  // Drops the values set, as Cancel drops a record being appended.
  void Clear();

 private:
  struct Place {
    Field* field;
    int store;  // the storage column of the query
  };
  Query& query_;
  std::vector<Place> places_;
  std::vector<QVariant> values_;  // by place
  std::vector<bool> assigned_;
  // The required fields, `store` their place here (-1: none); a last entry holds the number
  // of places they were found for.
  std::vector<Place> required_;
  std::vector<bool> written_;     // by storage column
  std::vector<int> order_;        // by storage column: the place written there, or -1
  QVariantList params_;
};

}  // namespace platform::db
