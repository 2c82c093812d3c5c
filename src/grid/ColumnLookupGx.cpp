// A grid column's lookup side: the field an edit writes, the list a lookup column offers, the
// special row above it and the drop-down list that shows them.
#include "grid/DBGridColumnsGx.h"
#include "grid/DBGridGx.h"
#include "grid/PopupDataGridGx.h"
#include "grid/LookupExtraRowGx.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

namespace grid {

// A plain field is edited directly. For a lookup field the edit goes to its key fields, and the
// first one stands for them all. If FieldCanBeModified refuses one of several keys, the result is
// null, because a key written only in part would point to the wrong record.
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

// The box's own source wins over the field's lookup data set, even when that source has no data
// set and the result is null.
platform::db::DataSet* TColumnGx::LookupListDataSet() const {
  const Field* f = BoundField();
  if (!f || f->Kind() != platform::db::FieldKind::Lookup) return nullptr;
  if (const platform::db::DataSource* source = dropDownBox_.ListSource()) return source->GetDataSet();
  return f->LookupDataSet;
}

// Moves the cursor of the field's lookup data set to the record matching the current key values,
// and returns false when there is none. Letter case is ignored, so the key ab1 finds AB1.
bool TColumnGx::LocateLookupKey() const {
  const Field* f = BoundField();
  platform::db::DataSet* list = LookupListDataSet();
  if (!f || !list || !list->Active() || f->KeyFields.isEmpty() || !f->GetDataSet()) return false;
  platform::db::LocateOptions options;
  options.caseInsensitive = true;
  return f->LookupDataSet && f->LookupDataSet->Active() &&
         f->LookupDataSet->Locate(f->LookupKeyFields, f->GetDataSet()->FieldValues(f->KeyFields), options);
}

bool LookupValueFound(const Field* field) {
  // The data sets keep no looked-up values of their own: a text for the key counts as found.
  return field && field->LookupDataSet && field->LookupDataSet->Active() &&
         (!field->IsNull() || !field->Text().isEmpty());
}

// The box's link lets go of a destroyed source by itself: nothing more to watch here.
void TColumnGx::ListSourceAssigned(platform::db::DataSource*) { Changed(false); }

// The list keeps these options in two separate sets, so both are combined here and both are
// written in SetDropDownGridOptions. Merely asking for them creates the list.
TDBLookupGridGxOptions TColumnGx::DropDownGridOptions() {
  TPopupDataGridGx* list = DropDownList();
  return GridOptionsToLookupOptions(list->Options(), list->OptionsGx());
}

void TColumnGx::SetDropDownGridOptions(TDBLookupGridGxOptions options) {
  TPopupDataGridGx* list = DropDownList();
  list->SetOptions(LookupOptionsToGridOptions(options, list->Options()));
  list->SetOptionsGx(LookupOptionsToGridOptionsGx(options, list->OptionsGx()));
}

// This and the next four accessors return the list's own handler by reference, so assigning to it
// takes effect in the list directly. The first call creates the list, and the reference is good
// only as long as that list exists.
std::function<void(QObject*, int, TColumnGx*, bool&)>& TColumnGx::OnDropDownBoxCheckButton() {
  return DropDownList()->OnCheckButton;
}

std::function<void(QObject*, const QRect&, int, TColumnGx*, TGridDrawState)>& TColumnGx::OnDropDownBoxDrawColumnCell() {
  return DropDownList()->OnDrawColumnCell;
}

std::function<void(QObject*, TColumnGx*, CellFont&, QColor&, TGridDrawState)>& TColumnGx::OnDropDownBoxGetCellParams() {
  return DropDownList()->OnGetCellParams;
}

std::function<void(QObject*)>& TColumnGx::OnDropDownBoxSortMarkingChanged() {
  return DropDownList()->OnSortMarkingChanged;
}

std::function<void(QObject*, int, TColumnGx*)>& TColumnGx::OnDropDownBoxTitleBtnClick() {
  return DropDownList()->OnTitleBtnClick;
}

TSpecRowGx& TColumnGx::DropDownSpecRow() {
  if (!dropDownSpecRow_) {
    dropDownSpecRow_ = std::make_unique<TSpecRowGx>(OwnerGrid());
    // The handler captures this column, which also owns the row, so a change to the row refreshes
    // the drop-down.
    dropDownSpecRow_->OnChange = [this](TSpecRowGx*) { RefreshDropDown(); };
  }
  return *dropDownSpecRow_;
}

// Creates the list on first use and keeps it, so handlers and options set before it is first shown
// are not lost.
TPopupDataGridGx* TColumnGx::DropDownList() {
  if (!dropDownList_) {
    dropDownList_ = std::make_unique<TPopupDataGridGx>();
    // A new list starts with column lines as its only lookup option; SetDropDownGridOptions can
    // replace that later.
    dropDownList_->SetOptions(LookupOptionsToGridOptions(dlgColLinesGx, dropDownList_->Options()));
  }
  return dropDownList_.get();
}

}  // namespace grid
