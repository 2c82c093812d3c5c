/*
 * Gives one column of a data set typed reads, typed writes and texts. The field holds no cell
 * value: Value, OldValue and SetValue go to the data set, and the As... methods convert what Value
 * returns for the record the data set is reading. A null cell reads as 0, false, an empty text or
 * an invalid date, so IsNull is what tells it from a real zero. Entered text goes through
 * TextValue on its way in, and TextFor words a value for editing or for display. Setters that
 * affect how the column looks raise a data set event, so the links can follow.
 */
#include "platform/db/Field.h"

#include <algorithm>
#include <cmath>

#include "platform/db/Convert.h"
#include "platform/db/DataSet.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"

namespace platform::db {

Field::Field(DataSet* dataSet, QString name, FieldType type, int size, FieldKind kind)
    : dataSet_(dataSet), name_(std::move(name)), type_(type), size_(size), kind_(kind) {
  currency_ = type == FieldType::Currency;
}

Field::~Field() {
  // Moved out before the calls, so a listener that removes itself changes the emptied member and
  // not the list being walked.
  auto listeners = std::move(destroyListeners_);
  for (auto& [owner, fn] : listeners) fn(this);
}

int Field::Index() const {
  const auto& f = dataSet_->fields_;
  // A field that is not in the list gets the list's size, one past the last valid index.
  return static_cast<int>(std::find(f.begin(), f.end(), this) - f.begin());
}

void Field::SetIndex(int index) {
  auto& f = dataSet_->fields_;
  const int from = Index();
  index = std::clamp(index, 0, static_cast<int>(f.size()) - 1);
  if (from == index) return;
  // Taking the field out first makes `index` its final place: in A B C D, moving B to 3 gives A C
  // D B. The field must be in the data set's list.
  f.erase(f.begin() + from);
  f.insert(f.begin() + index, this);
  dataSet_->FieldReordered();
}

void Field::SetDisplayLabel(const QString& label) {
  displayLabel_ = label;
  dataSet_->DataEvent(DataEventKind::LayoutChange);
}

void Field::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  dataSet_->DataEvent(DataEventKind::LayoutChange);
}

int Field::DisplayWidth() const {
  // A negative width means none was set, and the type decides; SetDisplayWidth with a negative
  // number returns to that.
  if (displayWidth_ >= 0) return displayWidth_;
  switch (type_) {
    case FieldType::String: case FieldType::WideString: case FieldType::FixedChar:
      return size_ > 0 ? size_ : 20;
    case FieldType::Guid: return 38;
    case FieldType::Smallint: return 6;
    case FieldType::Word: return 5;
    case FieldType::Integer: case FieldType::AutoInc: return 11;
    case FieldType::Largeint: return 15;
    case FieldType::Boolean: return 5;
    case FieldType::Date: case FieldType::Time: return 10;
    case FieldType::DateTime: case FieldType::TimeStamp: return 18;
    default: return 10;
  }
}

void Field::SetDisplayWidth(int width) {
  displayWidth_ = width;
  dataSet_->DataEvent(DataEventKind::LayoutChange);
}

Qt::Alignment Field::Alignment() const {
  // Negative means not set: numbers then stand right and everything else left.
  if (alignment_ >= 0) return Qt::Alignment(alignment_);
  return IsNumericType(type_) ? Qt::AlignRight : Qt::AlignLeft;
}

void Field::SetAlignment(Qt::Alignment alignment) {
  alignment_ = static_cast<int>(alignment);
  dataSet_->DataEvent(DataEventKind::LayoutChange);
}

void Field::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  dataSet_->DataEvent(DataEventKind::DataSetChange);
}

void Field::SetDisplayFormat(const QString& format) {
  displayFormat_ = format;
  dataSet_->DataEvent(DataEventKind::DataSetChange);
}

void Field::SetCurrency(bool currency) {
  currency_ = currency;
  dataSet_->DataEvent(DataEventKind::DataSetChange);
}

bool Field::CanModify() const {
  // Four things must agree: the field's own flag, a kind that is stored data, the data set as a
  // whole, and the column behind the field.
  return !readOnly_ && kind_ == FieldKind::Data && dataSet_->CanModify() &&
         dataSet_->ColumnWritable(column_);
}

bool Field::IsNull() const { return Value().isNull(); }
QVariant Field::Value() const { return dataSet_->ReadCell(*this); }
QVariant Field::OldValue() const { return dataSet_->ReadOldCell(*this); }
void Field::SetValue(const QVariant& value) { dataSet_->WriteCell(*this, value); }

namespace {

// Declared noreturn because callers rely on it: after a failed parse their local value is unset,
// and some branches have no return of their own.
[[noreturn]] void CannotRead(const QString& text, const char* what) {
  throw InvalidValue(text, what);
}

}  // namespace

QString Field::AsString() const { return DefaultText(false); }

qint64 Field::AsLargeInt() const {
  const QVariant v = Value();
  if (v.isNull()) return 0;
  switch (v.typeId()) {
    case QMetaType::QString: {
      qint64 n;
      if (!convert::ParseInteger(v.toString(), &n)) CannotRead(v.toString(), "integer value");
      return n;
    }
    // llround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3. Money below is rounded
    // the same way.
    case QMetaType::Double: return std::llround(v.toDouble());
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    default:
      if (v.typeId() == qMetaTypeId<Money>()) return std::llround(v.value<Money>().ToDouble());
      // A date has no whole-number reading here and is refused, while AsFloat does give its serial
      // number.
      if (IsDateType(type_)) CannotRead(AsString(), "integer value");
      return v.toLongLong();
  }
}

int Field::AsInteger() const { return static_cast<int>(AsLargeInt()); }

double Field::AsFloat() const {
  const QVariant v = Value();
  if (v.isNull()) return 0;
  switch (v.typeId()) {
    case QMetaType::QString: {
      double d;
      if (!convert::ParseFloat(v.toString(), &d)) CannotRead(v.toString(), "floating point value");
      return d;
    }
    case QMetaType::QDate: return convert::DateTimeToSerial(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime: return convert::DateTimeToSerial(v.toDateTime());
    // A time is the fraction of a day: 12:00 is 43200000 ms, which gives 0.5.
    case QMetaType::QTime: return v.toTime().msecsSinceStartOfDay() / 86400000.0;
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    case QMetaType::QByteArray: CannotRead(QStringLiteral("(BLOB)"), "floating point value");
    default:
      if (v.typeId() == qMetaTypeId<Money>()) return v.value<Money>().ToDouble();
      return v.toDouble();
  }
}

QDateTime Field::AsDateTime() const {
  const QVariant v = Value();
  if (v.isNull()) return QDateTime();
  switch (v.typeId()) {
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QDateTime: return v.toDateTime();
    // A bare time needs some date to become a QDateTime; TextFor uses the same day when it formats
    // times.
    case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QString: {
      QDateTime dt;
      if (!convert::ParseDateTime(v.toString(), &dt)) CannotRead(v.toString(), "date and time");
      return dt;
    }
    // A floating point value is read as a date serial. Whole numbers and Booleans have no case of
    // their own and are refused by the default.
    case QMetaType::Double: return convert::SerialToDateTime(v.toDouble());
    default: CannotRead(v.toString(), "date and time");
  }
}

QDate Field::AsDate() const { return AsDateTime().date(); }

bool Field::AsBoolean() const {
  const QVariant v = Value();
  if (v.isNull()) return false;
  if (v.typeId() == QMetaType::QString) {
    bool b;
    if (!convert::ParseBoolean(v.toString(), &b)) CannotRead(v.toString(), "boolean value");
    return b;
  }
  // Compared in Money's own units, without a detour through floating point.
  if (v.typeId() == qMetaTypeId<Money>()) return v.value<Money>().Units() != 0;
  if (IsDateType(type_) || v.typeId() == QMetaType::QByteArray) CannotRead(AsString(), "boolean value");
  return v.toDouble() != 0;
}

Money Field::AsMoney() const {
  const QVariant v = Value();
  if (v.isNull()) return Money();
  if (v.typeId() == qMetaTypeId<Money>()) return v.value<Money>();
  if (v.typeId() == QMetaType::QString) {
    Money m;
    QString plain;
    // Text has to pass both steps, and a failure of either refuses it with the words as they stand
    // in the cell.
    if (!convert::WithoutGrouping(v.toString(), &plain) || !Money::Parse(plain, &m)) CannotRead(v.toString(), "currency value");
    return m;
  }
  // Whole numbers go over directly; through AsFloat, values beyond 2^53 could lose their last
  // digits.
  if (IsIntegerType(type_)) return Money::FromInteger(v.toLongLong());
  return Money::FromDouble(AsFloat());
}

QByteArray Field::AsBytes() const {
  const QVariant v = Value();
  if (v.isNull()) return QByteArray();
  if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
  // UTF-8 is also what TextValue stores for text given to a blob field.
  return AsString().toUtf8();
}

void Field::SetAsString(const QString& v) { SetValue(TextValue(v)); }

QVariant Field::TextValue(const QString& v) const {
  // Text fields keep what they are given, even an empty string. For the types past the blob test,
  // blank text means null: "" clears a number or a date rather than storing 0.
  if (IsTextType(type_)) return v;
  if (IsBlobType(type_)) return v.toUtf8();
  if (v.trimmed().isEmpty()) return QVariant();
  if (IsIntegerType(type_)) {
    qint64 n;
    if (convert::ParseInteger(v, &n)) return n;
  }
  // Anything else goes to the data set as text: it converts numbers, money, dates and Booleans
  // or refuses the text with its words ("2.5" is no whole number), never storing 0 for it.
  return v;
}

QVariant Field::OutsideValue(const QString& v) const {
  // Text and blob content is stored as it came; PlainForms is applied just where the text is to be
  // read as a number, date or Boolean.
  if (IsTextType(type_) || IsBlobType(type_)) return TextValue(v);
  return TextValue(platform::text::PlainForms(v));
}

// Words a value in two ways. For display, blobs become a placeholder, in lower case when null and
// in capitals when filled, and displayFormat_ applies. For editing, the content itself is
// returned, so that it can be typed back.
QString Field::TextFor(const QVariant& v, bool display) const {
  if (v.isNull()) {
    if (display && IsBlobType(type_)) {
      if (type_ == FieldType::Memo || type_ == FieldType::FmtMemo) return QStringLiteral("(memo)");
      return type_ == FieldType::Graphic ? QStringLiteral("(graphic)") : QStringLiteral("(blob)");
    }
    return QString();
  }
  switch (type_) {
    case FieldType::Memo: case FieldType::FmtMemo:
      return display ? QStringLiteral("(MEMO)") : v.toString();
    case FieldType::Bytes: case FieldType::VarBytes: case FieldType::Blob: case FieldType::Graphic:
    case FieldType::ParadoxOle: case FieldType::DBaseOle: case FieldType::TypedBinary:
      if (display) return type_ == FieldType::Graphic ? QStringLiteral("(GRAPHIC)") : QStringLiteral("(BLOB)");
      return QString::fromUtf8(v.toByteArray());
    case FieldType::Boolean:
      return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date: case FieldType::DateTime: case FieldType::TimeStamp: case FieldType::Time: {
      // Dates and times have no edit format: editing uses the standard text even when a display
      // format is set.
      const QString format = display ? displayFormat_ : QString();
      if (type_ == FieldType::Time) {
        const QTime t = v.toTime();
        return format.isEmpty() ? convert::TimeText(t) : convert::FormatDateTime(QDateTime(QDate(1899, 12, 30), t), format);
      }
      const QDateTime dt = type_ == FieldType::Date ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
      if (!format.isEmpty()) return convert::FormatDateTime(dt, format);
      return type_ == FieldType::Date ? convert::DateText(dt.date()) : convert::DateTimeText(dt);
    }
    default:
      break;
  }
  if (IsNumericType(type_)) {
    // The first rule that fits wins: an explicit format, then money text for a displayed currency
    // field, then the plain form of the value's type. A currency field without formats is thus
    // shown through MoneyText but edited as Money's own plain text.
    const QString format = display ? displayFormat_ : editFormat_;
    const double d = v.typeId() == qMetaTypeId<Money>() ? v.value<Money>().ToDouble() : v.toDouble();
    if (!format.isEmpty()) return convert::FormatNumber(d, format);
    if (display && currency_) return platform::text::MoneyText(d);
    if (v.typeId() == qMetaTypeId<Money>()) return v.value<Money>().ToString();
    if (IsIntegerType(type_)) return QString::number(v.toLongLong());
    return convert::FloatText(d);
  }
  return v.toString();
}

QString Field::Text() const {
  if (OnGetText) {
    // The handler starts from the default text and may replace it; the last argument tells it
    // whether the text is for display. The casts are needed because the handler takes a field it
    // may change.
    QString text = DefaultText(false);
    const_cast<Field*>(this)->OnGetText(const_cast<Field&>(*this), text, false);
    return text;
  }
  return DefaultText(false);
}

void Field::SetText(const QString& text) {
  // The handler replaces the default entirely: unless it stores a value itself, the cell stays as
  // it was.
  if (OnSetText) return OnSetText(*this, text);
  SetAsString(text);
}

QString Field::DisplayText() const {
  if (OnGetText) {
    QString text = DefaultText(true);
    const_cast<Field*>(this)->OnGetText(const_cast<Field&>(*this), text, true);
    return text;
  }
  return DefaultText(true);
}

bool Field::IsValidChar(QChar ch) const {
  // Judges one character without its place, so "1-2" passes key by key; whether the whole text is
  // a number is decided when it is stored.
  if (IsIntegerType(type_)) return ch.isDigit() || ch == '+' || ch == '-';
  if (IsNumericType(type_))
    return ch.isDigit() || ch == '+' || ch == '-' || ch == '.' || ch == 'e' || ch == 'E';
  return true;
}

void Field::FocusControl() {
  // The event carries the address of this local, which DataLink::DataEvent turns back into a
  // Field**. It is valid during the call alone, so a link must not keep it.
  Field* target = this;
  dataSet_->DataEvent(DataEventKind::FocusControl, reinterpret_cast<intptr_t>(&target));
}

void Field::AddDestroyListener(const void* owner, std::function<void(Field*)> listener) {
  destroyListeners_.emplace_back(owner, std::move(listener));
}

void Field::RemoveDestroyListener(const void* owner) {
  // Takes out every entry of this owner, as AddDestroyListener lets one owner register more than
  // once.
  destroyListeners_.erase(std::remove_if(destroyListeners_.begin(), destroyListeners_.end(),
                                         [&](const auto& p) { return p.first == owner; }),
                          destroyListeners_.end());
}

}  // namespace platform::db
