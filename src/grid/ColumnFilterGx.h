#pragma once
// A column's filter condition as the user types it into the grid's filter row, and the grid's
// switch that shows the filter row.
#include <QString>
#include <QVariant>

#include <memory>

#include "grid/DataHelpersGx.h"
#include "grid/FilterExprGx.h"

namespace grid {

class TColumnGx;
class TCustomDBGridGx;

class TSTColumnFilterGx {
 public:
  explicit TSTColumnFilterGx(TColumnGx* column);

  ~TSTColumnFilterGx();

  // The field(s) the condition applies to; empty means the column's field (a lookup field's
  // KeyFields).
  QString DataField;
  // The data set whose ListField values the filter row offers (the column's field name when
  // ListField is empty); with it the filter cell has a drop-down button.
  platform::db::DataSource* ListSource() const;
  // When the list data set opens with ListField and KeyField set, its display texts and keys
  // are appended to ValueStrings and KeyStrings.
  void SetListSource(platform::db::DataSource* source);
  QString ListField;
  // With a list source, or in a grid over a memory table (which gives the values itself).
  bool ShowsDropDownButton() const;

  // Lookup mode: the key field(s) of the list data set; empty means a lookup field's
  // LookupKeyFields. A typed display text then stands for the key(s) of its list record.
  QString KeyField;
  bool LookupMode() const;
  QStringList KeyStrings;
  QStringList ValueStrings;
  QVariant KeyValuesOfText = NullVariant();
  // The distinct values offered: the list data set's, or the grid's memory table's; empty
  // without either.
  QStringList ValueList();
  // The size of the filter row's drop-down list for this column, kept by the filter row.
  int ListDropWidth = 0;
  int ListDropRows = 0;

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  const QString& ExpressionText() const { return expressionText_; }
  // Parses the text by the value kind of the column's field; a text the parser rejects raises
  // its error and the previous text stays.
  void SetExpressionText(const QString& text);
  void ClearFilter() {
    KeyValuesOfText = NullVariant();
    SetExpressionText(QString());
  }
  TSTFilterExpressionGx Condition() const { return condition_; }
  // The condition written back as text: "<>Null", ">= 10 AND < 20", "In ('1','2')".
  QString RenderExpression() const;
  QString ConditionFieldName() const;
  QVariant FirstOperand() const { return LookupMode() ? KeyValuesOfText : condition_.Operand1; }
  QVariant SecondOperand() const { return condition_.Operand2; }
  void Assign(const TSTColumnFilterGx& source);

 private:
  class ListLink;
  platform::db::Field* LookupField() const;
  QString LookupKeyField() const;
  QString LookupListField() const;
  platform::db::DataSet* ListDataSet() const;
  QVariant KeysOfText(const QString& text) const;
  void FillListStrings();

  TColumnGx* column_;
  std::unique_ptr<ListLink> listLink_;
  bool visible_ = true;
  QString expressionText_;
  TSTFilterExpressionGx condition_;
  std::unique_ptr<TDatasetFieldValueListGx> values_;
};

class TSTDBGridGxFilter {
 public:
  explicit TSTDBGridGxFilter(TCustomDBGridGx* grid) : grid_(grid) {}
  bool Local = false;
  bool Visible() const { return visible_; }
  // Showing or hiding adds or removes the filter row under the titles.
  void SetVisible(bool visible);
  // While updating, the filter editor is neither placed nor ended.
  void BeginUpdate() { ++updating_; }
  void EndUpdate() { updating_ = std::max(0, updating_ - 1); }
  bool Updating() const { return updating_ > 0; }
  void Assign(const TSTDBGridGxFilter& source);

 private:
  TCustomDBGridGx* grid_;
  bool visible_ = false;
  int updating_ = 0;
};

}  // namespace grid
