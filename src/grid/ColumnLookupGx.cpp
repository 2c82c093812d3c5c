// A grid column's lookup side: the field an edit writes, the list a lookup column offers, the
// special row above it and the drop-down list that shows them.
#include "grid/DBGridColumnsGx.h"
#include "grid/DBGridGx.h"
#include "grid/PopupDataGridGx.h"
#include "grid/SpecialRowGx.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

namespace grid {

Field* TColumnGx::EditedField() const {
  Field* f = BoundField();
  if (!f || f->Kind() != platform::db::FieldKind::Lookup) return f;
  if (f->KeyFields.isEmpty()) return nullptr;
  Field* first = nullptr;
  for (const QString& name : f->KeyFields.split(';', Qt::SkipEmptyParts)) {
    Field* key = f->GetDataSet()->FindField(name.trimmed());
    if (!FieldCanBeModified(key)) return nullptr;
    if (!first) first = key;
  }
  return first;
}

platform::db::DataSet* TColumnGx::LookupListDataSet() const {
  const Field* f = BoundField();
  return f && f->Kind() == platform::db::FieldKind::Lookup ? f->LookupDataSet : nullptr;
}

TSpecialRowGx& TColumnGx::DropDownSpecRow() {
  if (!dropDownSpecRow_) dropDownSpecRow_ = std::make_unique<TSpecialRowGx>(OwnerGrid());
  return *dropDownSpecRow_;
}

TPopupDataGridGx* TColumnGx::DropDownList() {
  if (!dropDownList_) dropDownList_ = std::make_unique<TPopupDataGridGx>();
  return dropDownList_.get();
}

}  // namespace grid
