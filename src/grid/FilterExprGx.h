#pragma once
// The short filter texts a user types for a grid column ("5", ">=10 AND <20", "1,2,3",
// "= Null", "NOT IN (1, 2)") parsed into at most two conditions, and the value kind of each
// field type that decides how operand texts are converted.
#include <QString>
#include <QVariant>
#include <stdexcept>

#include "platform/db/Types.h"

namespace grid {

enum TSTFilterValueKindGx : unsigned char { fvkNoneGx = 0, fvkTextGx = 1, fvkNumberGx = 2, fvkDateTimeGx = 3, fvkBooleanGx = 4 };

enum TSTFilterOperatorGx : unsigned char {
  foNonGx = 0,
  foEqualGx = 1,
  foNotEqualGx = 2,
  foGreaterGx = 3,
  foLessGx = 4,
  foGreaterOrEqualGx = 5,
  foLessOrEqualGx = 6,
  foLikeGx = 7,
  foNotLikeGx = 8,
  foInGx = 9,
  foNotInGx = 10,
  foNullGx = 11,
  foNotNullGx = 12,
  foAndGx = 13,
  foOrGx = 14,
  foValueGx = 15,
};

// The texts the column filter writes a condition back with.
extern const char* const FilterOperatorTexts[16];

struct TSTFilterExpressionGx {
  TSTFilterValueKindGx ExpressionType = fvkNoneGx;
  TSTFilterOperatorGx Operator1 = foNonGx;
  QVariant Operand1;  // Null, a value, or a QVariantList of values
  TSTFilterOperatorGx Relation = foNonGx;
  TSTFilterOperatorGx Operator2 = foNonGx;
  QVariant Operand2;
};

class FilterExpressionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The variant for Null (an invalid QVariant stands for Unassigned).
QVariant NullVariant();
bool IsNullVariant(const QVariant& v);

void ResetFilterExpression(TSTFilterExpressionGx& expression);
// True when a second condition followed AND or OR. Errors carry the message followed by the
// whole text; the record is left as far as the parse came.
bool ParseColumnFilterExpression(const QString& text, TSTFilterExpressionGx& expression);
TSTFilterValueKindGx FieldTypeValueKind(platform::db::FieldType type);

}  // namespace grid
