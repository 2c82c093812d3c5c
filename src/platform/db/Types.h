#pragma once
// Enums, the error type and small value types shared by the dataset layer.
#include <QByteArray>
#include <QString>
#include <exception>
#include <functional>
#include <string>

namespace platform::db {

// Every failure of the layer (bad SQL, missing field, write refused, ...) is thrown as DbError.
// `engine` marks a message in the database engine's own words, as the engines' drivers give them;
// any other is the system's.
class DbError : public std::exception {
 public:
  explicit DbError(QString message, bool engine = false)
      : message_(std::move(message)), utf8_(message_.toStdString()), engine_(engine) {}
  const QString& Message() const { return message_; }
  bool EngineSaid() const { return engine_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  QString message_;
  std::string utf8_;
  bool engine_ = false;
};

// The error of a value that does not convert, in the words a librarian reads: `kind` is one of
// "integer value", "floating point value", "currency value", "boolean value", "date", "time",
// "date and time".
DbError InvalidValue(const QString& text, const char* kind);

// Ordered: code tests "Insert or later" and "editing, inserting or setting a key".
enum class DataSetState { Inactive, Browse, Edit, Insert, SetKey, CalcFields, Filter, NewValue,
                          OldValue, CurValue, BlockRead, InternalCalc, Opening };

enum class FieldType {
  Unknown,
  // text
  String, WideString, FixedChar, Memo, FmtMemo, Guid,
  // whole numbers
  Smallint, Integer, Word, AutoInc, Largeint,
  // other numbers
  Float, Currency, BCD, FMTBcd,
  // dates
  Date, Time, DateTime, TimeStamp,
  Boolean,
  // binary
  Bytes, VarBytes, Blob, Graphic, ParadoxOle, DBaseOle, TypedBinary,
};

enum class FieldKind { Data, Calculated, InternalCalc, Lookup, Aggregate };

// Events a data set sends to the links of its data sources.
enum class DataEventKind {
  FieldChange,        // info: Field*
  RecordChange,       // info: Field* or 0
  DataSetChange,
  DataSetScroll,      // info: distance
  LayoutChange,
  UpdateRecord,
  UpdateState,
  CheckBrowseMode,
  PropertyChange,
  FieldListChange,
  FocusControl,       // info: Field**
  ParentScroll,
  ConnectChange,
  ReconcileError,
  DisabledStateChange // info: 1 when controls are enabled again, 0 when disabled
};

struct LocateOptions {
  bool caseInsensitive = false;
  bool partialKey = false;
};

// A bookmark is an opaque byte string; it names one record for as long as the record exists.
using Bookmark = QByteArray;

bool IsStringType(FieldType t);   // String, WideString, FixedChar, Guid
bool IsTextType(FieldType t);     // strings and memos
bool IsIntegerType(FieldType t);  // Smallint .. Largeint
bool IsNumericType(FieldType t);  // integers, Float, Currency, BCD, FMTBcd
bool IsDateType(FieldType t);     // Date, Time, DateTime, TimeStamp
bool IsBlobType(FieldType t);     // Memo, FmtMemo and the binary kinds

}  // namespace platform::db
