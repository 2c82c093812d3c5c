#pragma once
// One column of a data set. Reads and writes go to the data set's active record (the current
// one, or the one a data link selected with ActiveRecord while painting).
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

#include "platform/db/Money.h"
#include "platform/db/Types.h"

namespace platform::db {

class DataSet;

class Field {
 public:
  Field(DataSet* dataSet, QString name, FieldType type, int size = 0,
        FieldKind kind = FieldKind::Data);
  ~Field();
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  DataSet* GetDataSet() const { return dataSet_; }
  const QString& FieldName() const { return name_; }
  FieldType DataType() const { return type_; }
  FieldKind Kind() const { return kind_; }
  // Declared size: characters of a VARCHAR(n), 0 when not sized.
  int Size() const { return size_; }
  // Position in the data set's Fields(); assigning reorders the fields.
  int Index() const;
  void SetIndex(int index);
  bool IsBlob() const { return IsBlobType(type_); }

  QString DisplayLabel() const { return displayLabel_; }
  void SetDisplayLabel(const QString& label);
  QString DisplayName() const { return displayLabel_.isEmpty() ? name_ : displayLabel_; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  int DisplayWidth() const;
  void SetDisplayWidth(int width);
  Qt::Alignment Alignment() const;
  void SetAlignment(Qt::Alignment alignment);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  bool Required() const { return required_; }
  void SetRequired(bool required) { required_ = required; }
  // Writable: not read-only, a data field of a writable data set.
  bool CanModify() const;
  // The value SetAsString hands to the data set for this text, before the data set's checks.
  QVariant TextValue(const QString& text) const;
  // The same of a text from outside (a sheet's cell, a catalogue record's field): a number, an
  // amount or a date written in full-width figures reads as in plain ones; a text column takes
  // the text as it stands.
  QVariant OutsideValue(const QString& text) const;

  // Formatting of DisplayText: a number pattern ("#,##0.00", "0.0", "￥,0.00") or a date pattern.
  QString DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const QString& format);
  QString EditFormat() const { return editFormat_; }
  void SetEditFormat(const QString& format) { editFormat_ = format; }
  bool Currency() const { return currency_; }
  void SetCurrency(bool currency);
  int Precision() const { return precision_; }
  void SetPrecision(int precision) { precision_ = precision; }
  QString EditMask() const { return editMask_; }
  void SetEditMask(const QString& mask) { editMask_ = mask; }

  // Values of the active record.
  bool IsNull() const;
  QVariant Value() const;             // null QVariant for NULL
  void SetValue(const QVariant& value);
  QVariant OldValue() const;          // stored value while the record is being edited
  void Clear() { SetValue(QVariant()); }

  // Typed reads. A value that cannot be converted throws DbError; NULL reads as 0/""/false.
  QString AsString() const;
  int AsInteger() const;
  qint64 AsLargeInt() const;
  double AsFloat() const;
  QDateTime AsDateTime() const;
  QDate AsDate() const;
  bool AsBoolean() const;
  Money AsMoney() const;
  QByteArray AsBytes() const;          // blob content; text fields as UTF-8
  void SetAsString(const QString& v);  // with the same conversion as SetText, no OnSetText
  void SetAsInteger(qint64 v) { SetValue(v); }
  void SetAsFloat(double v) { SetValue(v); }
  void SetAsDateTime(const QDateTime& v) { SetValue(v); }
  void SetAsBoolean(bool v) { SetValue(v); }
  void SetAsMoney(Money v) { SetValue(QVariant::fromValue(v)); }
  void SetAsBytes(const QByteArray& v) { SetValue(v); }

  // Edit text: OnGetText(false) or the value in edit form. Writing goes through OnSetText when
  // set, else converts: empty text is NULL; a text that is not a value of the field's kind (a
  // fraction or letters for a whole number) throws; date text is yyyy-mm-dd (a time may follow).
  QString Text() const;
  void SetText(const QString& text);
  // Shown text: OnGetText(true) or the value in DisplayFormat / Currency form.
  QString DisplayText() const;
  std::function<void(Field& field, QString& text, bool displayText)> OnGetText;
  std::function<void(Field& field, const QString& text)> OnSetText;
  std::function<void(Field& field)> OnChange;

  // Typed-character filter of edit controls.
  bool IsValidChar(QChar ch) const;
  // Asks the links of the data set to focus the control that shows this field.
  void FocusControl();

  // Lookup attributes (kept for components; the data set itself does not resolve lookups).
  QString KeyFields;
  DataSet* LookupDataSet = nullptr;
  QString LookupKeyFields;
  QString LookupResultField;

  // Called once when the field is destroyed (components unbind from it).
  void AddDestroyListener(const void* owner, std::function<void(Field*)> listener);
  void RemoveDestroyListener(const void* owner);
  // The text AsString gives for `value` held by this field (a row about to be written).
  QString TextOf(const QVariant& value) const { return TextFor(value, false); }

 private:
  friend class DataSet;
  QString DefaultText(bool display) const { return TextFor(Value(), display); }
  QString TextFor(const QVariant& v, bool display) const;

  DataSet* dataSet_;
  QString name_;
  FieldType type_;
  int size_;
  FieldKind kind_;
  int column_ = -1;        // storage column of the data set, -1 when unbound
  QString displayLabel_;
  bool visible_ = true;
  int displayWidth_ = -1;  // -1: derived from type and size
  int alignment_ = -1;     // -1: derived from type
  bool readOnly_ = false;
  bool required_ = false;
  QString displayFormat_;
  QString editFormat_;
  bool currency_ = false;
  int precision_ = 15;
  QString editMask_;
  std::vector<std::pair<const void*, std::function<void(Field*)>>> destroyListeners_;
};

}  // namespace platform::db
