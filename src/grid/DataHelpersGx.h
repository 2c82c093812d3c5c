#pragma once
// Data-side helpers of the grid and its editors: the distinct values of a field (a column
// filter's drop-down), a data link that reports every event, field-name lists, assigning one
// value to several fields, and comparing key values that may be single values or arrays.
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/DataSource.h"

namespace platform::db {
class DataSet;
class Field;
}  // namespace platform::db

namespace grid {

using platform::db::DataEventKind;

// A data link that calls back after every data event it gets.
class TDataLinkGx : public platform::db::DataLink {
 public:
  std::function<void(DataEventKind kind, intptr_t info)> OnDataEvent;

 protected:
  void DataEvent(DataEventKind kind, intptr_t info) override;
};

// The distinct values of one field of a data set, sorted, letter case ignored.
class TDatasetFieldValueListGx {
 public:
  TDatasetFieldValueListGx();
  ~TDatasetFieldValueListGx();
  void AssignFieldName(const QString& name);
  void AssignDataSet(platform::db::DataSet* dataSet);
  platform::db::DataSet* DataSet() const { return source_.GetDataSet(); }
  // Read again when obsolete; owned by the list.
  const QStringList& Values();
  bool Obsolete() const { return obsolete_; }

 private:
  void Refresh();
  QStringList values_;
  QString fieldName_;
  platform::db::DataSource source_;
  TDataLinkGx link_;
  bool obsolete_ = true;
  bool wasActive_ = false;
};

using TFieldsArrGx = std::vector<platform::db::Field*>;

// Resolves a ";"-separated list of names; a missing name raises "Field '<name>' not found".
void CollectFieldsList(std::vector<platform::db::Field*>* list, platform::db::DataSet* dataSet, const QString& names);
void CollectFieldsArray(platform::db::DataSet* dataSet, const QString& names, TFieldsArrGx& fields);
// Null clears every named field; otherwise one value, or a list in name order.
void SetDataSetFieldValues(platform::db::DataSet* dataSet, const QString& names, const QVariant& value);
// Key values: an invalid QVariant is Unassigned; a QVariantList is an array.
bool VariantsEqual(const QVariant& a, const QVariant& b);

}  // namespace grid
