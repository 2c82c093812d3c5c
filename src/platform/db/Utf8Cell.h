#pragma once
// A text value held as UTF-8 bytes that stay where they are until the statement binding them has
// run: a bulk load hands its cells to the engine without a string or a conversion each. Drivers
// bind it as the text it spells; its owner keeps the bytes alive until the rows are written.
#include <QMetaType>
#include <QString>
#include <QtGlobal>

namespace platform::db {

struct Utf8Cell {
  const char* data;
  qsizetype size;
  QString Text() const { return QString::fromUtf8(data, size); }
};

}  // namespace platform::db

Q_DECLARE_TYPEINFO(platform::db::Utf8Cell, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(platform::db::Utf8Cell)

namespace platform::db {

// The type's identity, looked up once.
inline int Utf8CellType() {
  static const int id = qMetaTypeId<Utf8Cell>();
  return id;
}

}  // namespace platform::db
