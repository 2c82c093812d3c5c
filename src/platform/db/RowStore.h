#pragma once
// Compact storage of a fetched result: one packed run of bytes per row holding every cell, no
// object per cell. Fetched rows are packed into large blocks the store owns (one allocation per
// many rows); rows made by edits have their own allocation. Cells are kept in a storage class
// chosen from the column's field type.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Types.h"

namespace platform::db {

enum class CellClass : uint8_t { Null, Integer, Real, Text, Blob };

// How a column is stored and decoded.
struct StoredColumn {
  QString name;
  FieldType type = FieldType::String;
  int size = 0;
  bool typeFromValue = false;  // expression column: type decided by its first non-null value
  bool wholeSoFar = false;     // typed by its values, whole numbers so far: a real makes it Float
  bool autoIncrement = false;
  bool writable = false;       // comes straight from the base table
  QString originName;          // column name in the base table
};

// Frees a row made by an edit; a row inside one of the store's blocks goes with the store.
struct RowFree {
  bool heap = true;
  void operator()(char* p) const {
    if (heap) delete[] p;
  }
};
using RowData = std::unique_ptr<char[], RowFree>;

class RowStore {
 public:
  std::vector<StoredColumn>& Columns() { return columns_; }
  const std::vector<StoredColumn>& Columns() const { return columns_; }
  int ColumnCount() const { return static_cast<int>(columns_.size()); }

  // Building one row from raw cells (used by the fetch loop).
  void BeginRow();
  void AddNull();
  void AddInteger(int64_t v);
  void AddReal(double v);
  void AddText(std::string_view utf8);
  void AddBlob(std::string_view bytes);
  // Adds a raw driver cell converted to the column's storage class. A column typed by its
  // values holds every value it receives: whole so far, it becomes Float at its first real.
  void AddCell(int column, CellClass cls, int64_t i, double r, std::string_view bytes);
  // The columns that became Float since the last call: rows built before hold them whole.
  std::vector<int> TakeWidened();
  // A row built before `columns` became Float, with their whole numbers made real.
  RowData Widened(const char* row, const std::vector<int>& columns);
  // The columns' types hold from now on.
  void SettleTypes();
  RowData EndRow();
  // The same, packed into the store's blocks: valid until Clear.
  RowData EndFetchedRow();

  // Encodes a row of values (one per column).
  RowData Encode(const std::vector<QVariant>& values);
  QVariant Decode(const char* row, int column) const;
  bool IsNull(const char* row, int column) const;
  std::vector<QVariant> DecodeAll(const char* row) const;
  size_t RowSize(const char* row) const;
  RowData Copy(const char* row) const;
  // Three-way comparison of one column of two rows (NULL first).
  int Compare(const char* a, const char* b, int column) const;

  static CellClass StorageOf(FieldType t);
  // Converts a value to the column's type; throws DbError when it cannot.
  QVariant Coerce(int column, const QVariant& value) const;

  // Forgets the columns and frees the blocks: every fetched row must be gone by then.
  void Clear();

 private:
  std::string_view Cell(const char* row, int column) const;
  size_t PackedSize() const;
  void Pack(char* p) const;
  char* Allocate(size_t size);
  static constexpr size_t kBlockSize = 256 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* block_ = nullptr;  // the block rows are packed into now
  size_t blockUsed_ = kBlockSize;
  std::vector<StoredColumn> columns_;
  std::string buf_;
  std::vector<uint32_t> ends_;
  std::vector<uint8_t> nulls_;
  std::vector<int> widened_;
};

}  // namespace platform::db
