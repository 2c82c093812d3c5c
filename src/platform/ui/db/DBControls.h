#pragma once
// Data-aware controls: bound to a data source and a field name. They show the field's display
// text (its edit text while focused); the first change puts the data set into Edit; pending
// input goes to the field when the control loses the focus, when code moves the focus, and
// before every Post (the data set asks every link through UpdateRecord).
#include <QImage>
#include <functional>

#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/ui/Controls.h"

namespace platform::ui {

// The link between one control and one field.
class TFieldDataLink : public platform::db::DataLink {
 public:
  QString FieldName() const { return fieldName_; }
  void SetFieldName(const QString& name);
  platform::db::Field* Field() const { return field_; }
  // The control may change the field now (the data set can be edited).
  bool CanModify() const;
  bool IsModified() const { return modified_; }
  void Modified() { modified_ = true; }
  // Drops pending input and shows the field again.
  void Reset();

  std::function<void()> OnDataChange;    // show the field
  std::function<void()> OnUpdateData;    // write the pending input to the field
  std::function<void()> OnEditingChange;
  std::function<void()> OnFocus;         // the field asks for its control

 protected:
  void ActiveChanged() override;
  void LayoutChanged() override;
  void RecordChanged(platform::db::Field* field) override;
  void EditingChanged() override;
  void UpdateData() override;
  void FocusControl(platform::db::Field** field) override;

 private:
  void Bind();
  QString fieldName_;
  platform::db::Field* field_ = nullptr;
  bool modified_ = false;
};

// Common binding properties.
class TDBControl {
 public:
  platform::db::DataSource* DataSource() const { return link_.GetDataSource(); }
  void SetDataSource(platform::db::DataSource* source) { link_.SetDataSource(source); }
  QString DataField() const { return link_.FieldName(); }
  void SetDataField(const QString& name) { link_.SetFieldName(name); }
  platform::db::Field* Field() const { return link_.Field(); }
  bool ReadOnly() const { return link_.ReadOnly(); }
  void SetReadOnly(bool on) { link_.SetReadOnly(on); }
  TFieldDataLink& DataLink() { return link_; }

 protected:
  TFieldDataLink link_;
};

// What the text controls share: pending input goes to the field on a commit and on leaving;
// Load shows the field with loading_ set, so the control's own change is not taken for typing.
template <class Base>
class TDBTextControl : public Base, public TDBControl {
 public:
  using Base::Base;
  void CommitPending() override { link_.UpdateRecord(); }

 protected:
  void DoExit() override { link_.UpdateRecord(); }
  virtual void Load() = 0;
  bool loading_ = false;
};

class TDBEdit : public TDBTextControl<TEdit> {
  Q_OBJECT
 public:
  explicit TDBEdit(QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void DoExit() override;

 private:
  void Load() override;
};

class TDBMemo : public TDBTextControl<TMemo> {
  Q_OBJECT
 public:
  explicit TDBMemo(QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Load() override;
};

class TDBComboBox : public TDBTextControl<TComboBox> {
  Q_OBJECT
 public:
  explicit TDBComboBox(QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Load() override;
  void Changed();
};

// Boolean fields take true/false; other fields the texts ValueChecked/ValueUnchecked.
class TDBCheckBox : public TCheckBox, public TDBControl {
  Q_OBJECT
 public:
  explicit TDBCheckBox(QWidget* parent, const QString& caption = {});
  QString ValueChecked() const { return valueChecked_; }
  void SetValueChecked(const QString& v) { valueChecked_ = v; }
  QString ValueUnchecked() const { return valueUnchecked_; }
  void SetValueUnchecked(const QString& v) { valueUnchecked_ = v; }
  void CommitPending() override { link_.UpdateRecord(); }

 protected:
  void nextCheckState() override;
  void DoExit() override;

 private:
  void Load();
  QString valueChecked_ = QStringLiteral("True");
  QString valueUnchecked_ = QStringLiteral("False");
};

// A picture kept in a blob field as JPEG bytes.
class TDBImage : public TImage, public TDBControl {
  Q_OBJECT
 public:
  explicit TDBImage(QWidget* parent);
  // Puts a new picture into the record (the data set goes into Edit).
  bool SetPictureForField(const QImage& picture);

 private:
  void Load();
};

}  // namespace platform::ui
