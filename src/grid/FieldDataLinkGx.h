#pragma once
// The link between one data-aware control and one field of a data set, or, with neither a data
// source nor a field name, the control's own value (unbound). It starts edits, writes the
// control's text or value to the field, and calls the control back when the record changes, the
// editing state changes or the data set asks for the pending value.
#include <QVariant>

#include <functional>

#include "platform/db/DataSource.h"
#include "platform/db/Field.h"

class QWidget;

namespace grid {

class TFieldDataLinkGx : public platform::db::DataLink {
 public:
  explicit TFieldDataLinkGx(QWidget* control) : control_(control) { SetVisualControl(true); }

  platform::db::Field* Field() const { return field_; }
  QString FieldName() const { return fieldName_; }
  void SetFieldName(const QString& name);
  void SetSource(platform::db::DataSource* source);
  bool Unbound() const { return unbound_; }
  bool EditingState() const { return editingState_; }
  bool Modified() const { return modified_; }
  QVariant UnboundValue;

  // Unbound, or active with a bound field.
  bool IsActive() const;
  bool CanModify() const;
  // Starts an edit (bound: the data set goes into Edit); answers whether one is running.
  bool StartEdit();
  void MarkModified() { modified_ = true; }
  void WriteText(const QString& text);
  void WriteValue(const QVariant& value);
  // Shows the field's value again, dropping pending input.
  void Reload() { RecordChanged(nullptr); }

  std::function<void()> DataChangeHook, EditingChangeHook, UpdateDataHook, ActiveChangeHook;

 protected:
  void ActiveChanged() override;
  void LayoutChanged() override { ResolveFields(); }
  void RecordChanged(platform::db::Field* field) override;
  void EditingChanged() override { SetEditingState(Editing() && CanModify()); }
  void UpdateData() override;
  void FocusControl(platform::db::Field** field) override;

 private:
  void ResolveFields();
  void SetEditingState(bool on);
  void UpdateUnbound();
  QWidget* control_;
  platform::db::Field* field_ = nullptr;
  QString fieldName_;
  bool unbound_ = true;
  bool editingState_ = false;
  bool modified_ = false;
};

}  // namespace grid
