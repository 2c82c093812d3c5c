#pragma once
// The data grid as a lookup list: the records of a list data set, one of which holds the
// selected key; choosing a row sets the key value (and writes it into the bound fields of
// another data set when the grid is bound to one).
#include <QElapsedTimer>

#include "grid/DBGridGx.h"
#include "grid/LookupExtraRowGx.h"

namespace grid {

// A column of the lookup grid, with its cell in the special row.
class TDBLookupGridColumnGx : public TColumnGx {
 public:
  explicit TDBLookupGridColumnGx(TDBGridColumnsGx* columns);
  TGridColumnSpecialCellGx& SpecCell() { return specCell_; }
  const TGridColumnSpecialCellGx& SpecCell() const { return specCell_; }

 private:
  TGridColumnSpecialCellGx specCell_;
};

class TDBLookupGridGx : public TCustomDBGridGx {
  Q_OBJECT
 public:
  explicit TDBLookupGridGx(QWidget* parent = nullptr);

  // The records offered: the grid's own data source.
  void AssignListSource(DataSource* source) { SetDataSource(source); }
  DataSource* ListSource() const { return GetDataSource(); }
  // ";"-separated names of the key fields and of the shown fields of the list data set.
  QString KeyFieldNames() const { return keyFieldNames_; }
  void SetKeyFieldNames(const QString& names);
  QString ListFieldNames() const { return listFieldNames_; }
  // Without `makeColumns` the grid keeps the columns it was given.
  void SetListFieldNames(const QString& names, bool makeColumns = true);
  int ListFieldIndex = 0;
  // The bound data set's fields that receive the chosen key (optional).
  void SetDataBinding(DataSource* source, const QString& fieldNames);

  QVariant KeyValue() const { return keyValue_; }
  // A value different by VariantsEqual moves the list to its record.
  void AssignKeyValue(const QVariant& value);
  // The list field's text of the selected record, or the special row's cell when it is selected.
  QString SelectedText() const { return selectedText_; }

  // The row above the records that stands for a value not in the list (shown when Visible).
  TSpecRowGx& SpecRow() { return specRow_; }
  void AssignSpecRow(const TSpecRowGx& row) { specRow_.Assign(row); }
  bool SpecRowSelected() const { return specRowSelected_; }
  int SpecRowCount() const override { return specRow_.Visible() ? 1 : 0; }
  std::unique_ptr<TColumnGx> CreateColumn(TDBGridColumnsGx* columns) override {
    return std::make_unique<TDBLookupGridColumnGx>(columns);
  }
  // The special cell of a column (its own or, for a column of another class, none).
  static TGridColumnSpecialCellGx* SpecCellOf(TColumnGx* column);

  // Makes the height show n whole rows (1..100).
  void SizeToRows(int n);
  // The whole rows the height shows.
  int RowsShown() const;
  // Incremental search on the list field: characters within 2000 ms search together.
  void SearchByTyping(QChar ch);
  QString SearchText() const { return search_; }

  std::function<void(QObject* Sender)> OnClick;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void DrawSpecRowCell(QPainter& p, TColumnGx* column, const QRect& rect) override;
  // The list's current record is not marked while the special row is selected.
  bool DataCellHighlight(int gridCol, CellFont& font, QColor& background, bool marked, TGridDrawState state,
                         int dataCol, int dataRow) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // After KeyValue changed.
  virtual void KeyValueChanged() {}
  bool KeyMayChange() const;
  // Chooses the list's current record.
  void SelectCurrent();
  bool OnSpecRow(const QPoint& pos) const;
  // Makes the data row (or the special row) under a viewport point current and chooses it;
  // false off the rows.
  bool SelectRowAt(const QPoint& pos);

 private:
  int DataRowHeight() const;
  int ChromeHeight() const;
  void ApplyKeyValue();
  bool FindKeyInList();
  void SelectSpecRow();
  void ChooseKey(const QVariant& value);
  QString ListFieldName() const;

  QString keyFieldNames_;
  QString listFieldNames_;
  bool columnsGiven_ = false;
  DataSource* boundSource_ = nullptr;
  QString boundFields_;
  QVariant keyValue_;
  QString selectedText_;
  QString search_;
  QElapsedTimer lastSearchKey_;
  TSpecRowGx specRow_{this};
  bool specRowSelected_ = false;
};

}  // namespace grid
