/*
 * Keeps one control tied to a field by looking the field up again whenever the source, name,
 * activity or layout changes, then recomputing the editing state and having the control reload.
 * Without a source and a name, the same calls work on UnboundValue, and the editing flag is
 * managed here alone. Input is pending from MarkModified until UpdateData, a reload or a change of
 * editing state drops the mark.
 */
#include "grid/FieldDataLinkGx.h"

#include <QWidget>

#include "platform/db/DataSet.h"
#include "platform/ui/Guard.h"

namespace grid {

using platform::db::FieldType;
using platform::ui::Guard;

void TFieldDataLinkGx::SetFieldName(const QString& name) {
  if (fieldName_ == name) return;
  fieldName_ = name;
  // Must come before ResolveFields, because SetEditingState ignores calls while unbound_ is still
  // set.
  UpdateUnbound();
  ResolveFields();
  // Checked last, so the new name stays set when this throws; on an inactive link a wrong name
  // raises nothing yet.
  if (!fieldName_.isEmpty() && Active() && GetDataSet() && !field_)
    throw platform::ui::Exception(QStringLiteral("%1: Field '%2' not found")
                                      .arg(control_->objectName(), fieldName_));
}

void TFieldDataLinkGx::SetSource(platform::db::DataSource* source) {
  if (GetDataSource() == source) return;
  SetDataSource(source);
  UpdateUnbound();
  ResolveFields();
}

bool TFieldDataLinkGx::IsActive() const { return unbound_ || (Active() && field_); }

bool TFieldDataLinkGx::CanModify() const {
  if (field_) return !ReadOnly() && field_->CanModify();
  return unbound_;
}

bool TFieldDataLinkGx::StartEdit() {
  if (unbound_) {
    if (!editingState_ && !ReadOnly()) {
      editingState_ = true;
      modified_ = false;
      if (EditingChangeHook) EditingChangeHook();
    }
  } else if (CanModify() && !editingState_) {
    Guard([&] { Edit(); });
  }
  // Bound, the flag is set through EditingChanged and not here, so this reports whether the edit
  // really began.
  return editingState_;
}

void TFieldDataLinkGx::WriteText(const QString& text) {
  if (unbound_) {
    UnboundValue = text;
    RecordChanged(nullptr);
  } else if (field_) {
    if (field_->DataType() == FieldType::Memo) field_->SetAsString(text);
    else field_->SetText(text);
  }
}

void TFieldDataLinkGx::WriteValue(const QVariant& value) {
  if (unbound_) {
    UnboundValue = value;
    RecordChanged(nullptr);
  } else if (field_) {
    field_->SetValue(value);
  }
}

void TFieldDataLinkGx::ActiveChanged() {
  ResolveFields();
  if (ActiveChangeHook) ActiveChangeHook();
}

void TFieldDataLinkGx::RecordChanged(platform::db::Field* field) {
  if (field && field != field_) return;
  if (DataChangeHook) DataChangeHook();
  // Cleared after the hook, so a MarkModified raised while the control takes the new value does
  // not count as input.
  modified_ = false;
}

void TFieldDataLinkGx::UpdateData() {
  if (unbound_) {
    if (modified_ && UpdateDataHook) UpdateDataHook();
    editingState_ = false;
  } else if (modified_ && field_ && UpdateDataHook) {
    UpdateDataHook();
  }
  modified_ = false;
}

void TFieldDataLinkGx::FocusControl(platform::db::Field** field) {
  if (field && *field && *field == field_ && control_->isVisible() && control_->isEnabled()) {
    *field = nullptr;
    control_->setFocus(Qt::OtherFocusReason);
  }
}

void TFieldDataLinkGx::ResolveFields() {
  field_ = nullptr;
  if (Active() && !fieldName_.isEmpty() && GetDataSet()) field_ = GetDataSet()->FindField(fieldName_);
  SetEditingState(Editing() && CanModify());
  RecordChanged(nullptr);
}

void TFieldDataLinkGx::SetEditingState(bool on) {
  if (unbound_ || editingState_ == on) return;
  editingState_ = on;
  modified_ = false;
  if (EditingChangeHook) EditingChangeHook();
}

void TFieldDataLinkGx::UpdateUnbound() {
  const bool now = !GetDataSource() && fieldName_.isEmpty();
  if (now == unbound_) return;
  unbound_ = now;
  // Reset directly, so EditingChangeHook does not run for this switch.
  editingState_ = false;
  UnboundValue = QVariant();
}

}  // namespace grid
