#pragma once
// Footer cells of a column: a total, average, record count, field value or fixed text below
// the data rows. Aggregate footers own one definition in the grid's sum list.
#include <QColor>
#include <QString>
#include <memory>
#include <vector>

#include "grid/GridTypesGx.h"

namespace grid {

class TColumnGx;
class TDBSum;

enum TFooterValueType : unsigned char {
  fvtNon = 0,
  fvtSum = 1,
  fvtAvg = 2,
  fvtCount = 3,
  fvtFieldValue = 4,
  fvtStaticText = 5,
};

class TColumnFooterGx {
 public:
  explicit TColumnFooterGx(TColumnGx* column);
  ~TColumnFooterGx();
  TColumnFooterGx(const TColumnFooterGx&) = delete;
  TColumnFooterGx& operator=(const TColumnFooterGx&) = delete;

  TColumnGx* Column() const { return column_; }

  TAlignment Alignment() const;
  void SetAlignment(TAlignment value);
  QColor Color() const;
  void SetColor(const QColor& value);
  CellFont Font() const;
  void SetFont(const CellFont& value);
  bool ToolTips() const;
  void SetToolTips(bool value);
  QString DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const QString& value);
  bool EndEllipsis() const { return endEllipsis_; }
  void SetEndEllipsis(bool value);
  QString FieldName() const { return fieldName_; }
  void SetFieldName(const QString& value);
  QString Value() const { return value_; }
  void SetValue(const QString& value);
  TFooterValueType ValueType() const { return valueType_; }
  void SetValueType(TFooterValueType value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);

  bool AlignmentAssigned() const { return assigned_ & kAlignment; }
  bool ColorAssigned() const { return assigned_ & kColor; }
  bool FontAssigned() const { return assigned_ & kFont; }
  bool ToolTipsAssigned() const { return assigned_ & kToolTips; }

  void Assign(const TColumnFooterGx& source);
  void ResetToDefaults();

  // The footer's definition in the grid's sum list (null for other value types).
  TDBSum* SumDefinition() const { return sum_; }
  // Creates, updates or frees the definition to match the value type and field.
  void UpdateSumDefinition();
  // Frees the definition (the column is leaving its grid).
  void DropSumDefinition();

 private:
  enum : unsigned { kAlignment = 1, kFont = 2, kColor = 4, kToolTips = 8 };
  void Changed(bool allColumns = false);

  TColumnGx* column_;
  unsigned assigned_ = 0;
  TAlignment alignment_ = taLeftJustify;
  QColor color_;
  CellFont font_;
  bool toolTips_ = false;
  QString displayFormat_;
  bool endEllipsis_ = false;
  QString fieldName_;
  QString value_;
  TFooterValueType valueType_ = fvtNon;
  bool wordWrap_ = false;
  TDBSum* sum_ = nullptr;
};

// The column's extra footers (one per footer row; the single Footer serves rows beyond them).
class TColumnFootersGx {
 public:
  explicit TColumnFootersGx(TColumnGx* column) : column_(column) {}
  TColumnFooterGx* Add();
  void Delete(int index);
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }
  TColumnFooterGx* Items(int index) const { return items_[static_cast<std::size_t>(index)].get(); }

 private:
  TColumnGx* column_;
  std::vector<std::unique_ptr<TColumnFooterGx>> items_;
};

}  // namespace grid
