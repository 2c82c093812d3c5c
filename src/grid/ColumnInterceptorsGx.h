#pragma once
// Stand-ins for a grid column and a column collection when their stored properties are read
// back: a stored width becomes the fitting base of an auto-fitting grid, and a stored column
// order is applied by field name.
#include <QString>

#include "grid/common/PropFilerGx.h"

namespace grid {

class TColumnGx;
class TDBGridColumnsGx;

class TColumnGxPropertyInterceptor : public TStoragePropertyInterceptor {
 public:
  explicit TColumnGxPropertyInterceptor(TColumnGx* column)
      : TStoragePropertyInterceptor(nullptr), column_(column) {}
  void SetWidth(int width);

 private:
  TColumnGx* column_;
};

class TColumnsGxPropertyInterceptor : public TStoragePropertyInterceptor {
 public:
  explicit TColumnsGxPropertyInterceptor(TDBGridColumnsGx* columns)
      : TStoragePropertyInterceptor(nullptr), columns_(columns) {}
  // The field names in column order, each in double quotes, comma-separated.
  QString ColumnsIndex() const;
  // Moves, for each stored name at position i, the first column bound to exactly that field to
  // index i; names no column has are skipped.
  void SetColumnsIndex(const QString& text);
  void AfterRead() override {}

 private:
  TDBGridColumnsGx* columns_;
  QString written_;
};

}  // namespace grid
