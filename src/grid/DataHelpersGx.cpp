/*
 * Reads and compares field values for the grid: a cached list of a field's distinct values, name
 * lists resolved to fields, and equality of key values. The value list watches its data set
 * through its own source and link; events merely mark it obsolete, and the scan waits until Values
 * is called. VariantsEqual compares arrays item by item and keeps unassigned and Null values
 * apart.
 */
#include "grid/DataHelpersGx.h"

#include "grid/FilterExprGx.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

namespace grid {

void TDataLinkGx::DataEvent(DataEventKind kind, intptr_t info) {
  DataLink::DataEvent(kind, info);
  if (OnDataEvent) OnDataEvent(kind, info);
}

TDatasetFieldValueListGx::TDatasetFieldValueListGx() {
  link_.SetVisualControl(false);
  link_.SetDataSource(&source_);
  link_.OnDataEvent = [this](DataEventKind kind, intptr_t) {
    // Opening and closing the data set count as a change of the whole set.
    if (link_.Active() != wasActive_) {
      wasActive_ = link_.Active();
      obsolete_ = true;
    }
    if (kind == DataEventKind::DataSetChange || kind == DataEventKind::PropertyChange ||
        kind == DataEventKind::FieldListChange || kind == DataEventKind::LayoutChange) {
      obsolete_ = true;
    }
  };
}

// Detaches while the members are still alive, because the link's callback writes obsolete_ and
// wasActive_.
TDatasetFieldValueListGx::~TDatasetFieldValueListGx() { link_.SetDataSource(nullptr); }

void TDatasetFieldValueListGx::AssignFieldName(const QString& name) {
  if (name == fieldName_) return;
  fieldName_ = name;
  obsolete_ = true;
}

void TDatasetFieldValueListGx::AssignDataSet(platform::db::DataSet* dataSet) {
  if (dataSet == source_.GetDataSet()) return;
  source_.SetDataSet(dataSet);
  obsolete_ = true;
}

const QStringList& TDatasetFieldValueListGx::Values() {
  if (obsolete_) Refresh();
  return values_;
}

void TDatasetFieldValueListGx::Refresh() {
  values_.clear();
  platform::db::DataSet* ds = source_.GetDataSet();
  // Without an open data set or the field, the list stays empty and obsolete, so the next call of
  // Values tries again.
  if (!ds || !ds->Active()) return;
  platform::db::Field* field = ds->FindField(fieldName_);
  if (!field) return;
  ds->DisableControls();
  try {
    for (ds->First(); !ds->Eof(); ds->Next()) {
      const QString v = field->AsString();
      // Sorted, the first form of a value met kept.
      auto at = std::lower_bound(values_.begin(), values_.end(), v, [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
      });
      // "Oslo", "bergen", "OSLO" give "bergen", "Oslo": the third value finds its equal and is
      // dropped.
      if (at == values_.end() || at->compare(v, Qt::CaseInsensitive) != 0) values_.insert(at, v);
    }
  } catch (...) {
    ds->EnableControls();
    throw;
  }
  ds->EnableControls();
  // Cleared after EnableControls, so that a change event raised there does not leave the fresh
  // list marked obsolete.
  obsolete_ = false;
}

// Blank parts are skipped, so "A;;B;" names two fields. With a null list the call just checks that
// the names exist.
void CollectFieldsList(std::vector<platform::db::Field*>* list, platform::db::DataSet* dataSet, const QString& names) {
  for (const QString& raw : names.split(u';')) {
    const QString name = raw.trimmed();
    if (name.isEmpty()) continue;
    platform::db::Field* f = dataSet->FieldByName(name);  // raises "Field '<name>' not found"
    if (list) list->push_back(f);
  }
}

void CollectFieldsArray(platform::db::DataSet* dataSet, const QString& names, TFieldsArrGx& fields) {
  fields.clear();
  CollectFieldsList(&fields, dataSet, names);
}

void SetDataSetFieldValues(platform::db::DataSet* dataSet, const QString& names, const QVariant& value) {
  if (!value.isValid() || IsNullVariant(value)) {
    TFieldsArrGx fields;
    // The names are resolved before the first field is cleared, so a missing one raises with no
    // field changed.
    CollectFieldsArray(dataSet, names, fields);
    for (platform::db::Field* f : fields) f->SetValue(QVariant());
    return;
  }
  dataSet->SetFieldValues(names, value);
}

bool VariantsEqual(const QVariant& a, const QVariant& b) {
  const bool arrayA = a.typeId() == QMetaType::QVariantList;
  const bool arrayB = b.typeId() == QMetaType::QVariantList;
  if (arrayA != arrayB) return false;
  if (arrayA) {
    const QVariantList la = a.toList(), lb = b.toList();
    // Arrays of different lengths are unequal, and so are two empty ones. Items follow the same
    // rules by recursion, so a Null matches a Null in the same place.
    if (la.size() == lb.size() && !la.isEmpty()) {
      for (int i = 0; i < la.size(); ++i) {
        if (!VariantsEqual(la[i], lb[i])) return false;
      }
      return true;
    }
    return false;
  }
  if (a.isValid() != b.isValid()) return false;  // exactly one Unassigned
  if (!a.isValid()) return true;
  const bool nullA = IsNullVariant(a), nullB = IsNullVariant(b);
  if (nullA || nullB) return nullA && nullB;
  return a == b;
}

}  // namespace grid
