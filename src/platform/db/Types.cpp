/*
 * Sorts field types into overlapping families by plain membership tests. The text test builds on
 * the string test and the numeric test on the integer one, so a type added to the narrower family
 * joins the wider one too. Memo and FmtMemo answer true both as text and as blobs, so callers that
 * ask both must mind the order.
 */
#include "platform/db/Types.h"

namespace platform::db {

bool IsStringType(FieldType t) {
  return t == FieldType::String || t == FieldType::WideString || t == FieldType::FixedChar ||
         t == FieldType::Guid;
}
bool IsTextType(FieldType t) {
  return IsStringType(t) || t == FieldType::Memo || t == FieldType::FmtMemo;
}
bool IsIntegerType(FieldType t) {
  return t == FieldType::Smallint || t == FieldType::Integer || t == FieldType::Word ||
         t == FieldType::AutoInc || t == FieldType::Largeint;
}
bool IsNumericType(FieldType t) {
  return IsIntegerType(t) || t == FieldType::Float || t == FieldType::Currency ||
         t == FieldType::BCD || t == FieldType::FMTBcd;
}
bool IsDateType(FieldType t) {
  return t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime ||
         t == FieldType::TimeStamp;
}
bool IsBlobType(FieldType t) {
  switch (t) {
    case FieldType::Memo: case FieldType::FmtMemo: case FieldType::Bytes:
    case FieldType::VarBytes: case FieldType::Blob: case FieldType::Graphic:
    case FieldType::ParadoxOle: case FieldType::DBaseOle: case FieldType::TypedBinary:
      return true;
    default:
      return false;
  }
}

}  // namespace platform::db
