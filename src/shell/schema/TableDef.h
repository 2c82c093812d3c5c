#pragma once
// Engine-neutral description of the library tables; SchemaSql turns it into each engine's DDL.
#include <QString>
#include <optional>
#include <vector>

namespace shell::schema {

enum class ColumnType { AutoInc, Integer, Real, Money, Text, Memo, Date, DateTime, Boolean, Blob };

struct ColumnDef {
  QString name;
  ColumnType type = ColumnType::Text;
  int size = 0;                       // characters of a Text column
  std::optional<int> defaultValue;    // 0/1; Boolean columns read it as false/true
};

struct TableDef {
  QString name;
  std::vector<ColumnDef> columns;
};

// Shorthands used by the table lists. Text without a size is a short text of 255 characters.
inline ColumnDef AutoIncCol(const QString& n) { return {n, ColumnType::AutoInc, 0, std::nullopt}; }
inline ColumnDef IntCol(const QString& n) { return {n, ColumnType::Integer, 0, std::nullopt}; }
inline ColumnDef CounterCol(const QString& n) { return {n, ColumnType::Integer, 0, 0}; }
inline ColumnDef MoneyCol(const QString& n) { return {n, ColumnType::Money, 0, std::nullopt}; }
inline ColumnDef TextCol(const QString& n, int size = 255) { return {n, ColumnType::Text, size, std::nullopt}; }
inline ColumnDef MemoCol(const QString& n) { return {n, ColumnType::Memo, 0, std::nullopt}; }
inline ColumnDef DateCol(const QString& n) { return {n, ColumnType::Date, 0, std::nullopt}; }
inline ColumnDef DateTimeCol(const QString& n) { return {n, ColumnType::DateTime, 0, std::nullopt}; }
inline ColumnDef BoolCol(const QString& n) { return {n, ColumnType::Boolean, 0, std::nullopt}; }
inline ColumnDef MarkCol(const QString& n) { return {n, ColumnType::Boolean, 0, 0}; }
inline ColumnDef BlobCol(const QString& n) { return {n, ColumnType::Blob, 0, std::nullopt}; }

}  // namespace shell::schema
