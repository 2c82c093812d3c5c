#pragma once
// The data grid as a lookup list: the records of a list data set, one of which holds the
// selected key; choosing a row sets the key value (and writes it into the bound fields of
// another data set when the grid is bound to one).
#include <QElapsedTimer>

#include "grid/DBGridGx.h"

namespace grid {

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
  void SetListFieldNames(const QString& names);
  int ListFieldIndex = 0;
  // The bound data set's fields that receive the chosen key (optional).
  void SetDataBinding(DataSource* source, const QString& fieldNames);

  QVariant KeyValue() const { return keyValue_; }
  // A value different by VariantsEqual moves the list to its record.
  void AssignKeyValue(const QVariant& value);
  // The list field's text of the selected record.
  QString SelectedText() const { return selectedText_; }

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
  void mouseReleaseEvent(QMouseEvent* event) override;
  // After KeyValue changed.
  virtual void KeyValueChanged() {}
  bool KeyMayChange() const;
  // Chooses the list's current record.
  void SelectCurrent();
  // Makes the data row under a viewport point current and chooses it; false off the rows.
  bool SelectRowAt(const QPoint& pos);

 private:
  int DataRowHeight() const;
  int ChromeHeight() const;
  void ApplyKeyValue();
  void ChooseKey(const QVariant& value);
  QString ListFieldName() const;

  QString keyFieldNames_;
  QString listFieldNames_;
  DataSource* boundSource_ = nullptr;
  QString boundFields_;
  QVariant keyValue_;
  QString selectedText_;
  QString search_;
  QElapsedTimer lastSearchKey_;
};

}  // namespace grid
