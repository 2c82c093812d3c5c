#pragma once
// The value rules of report expressions. Values are QVariants: empty (invalid), Null
// (std::nullptr_t), integer, float, boolean, text or date-time. Texts that read as numbers take
// part in arithmetic as numbers; a text that does not is joined by "+" and refused by the other
// operators. Date-times count as days since 1899-12-30.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace report::script {

// Every failure of compiling or evaluating an expression or a script.
class EParserError : public std::runtime_error {
 public:
  explicit EParserError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

QVariant NullValue();
bool IsEmptyOrNull(const QVariant& v);
bool IsText(const QVariant& v);
bool IsDateTime(const QVariant& v);
bool IsNumberLike(const QVariant& v);  // integer, float, boolean or date-time

QString ValueToText(const QVariant& v);
// Throws EParserError for a text that is no number.
double ValueToFloat(const QVariant& v);
// Floats round half to even; throws for a text that is no number or a value out of range.
qint64 ValueToInt(const QVariant& v);
QDateTime ValueToDateTime(const QVariant& v);

QVariant VarAdd(const QVariant& a, const QVariant& b);
QVariant VarSub(const QVariant& a, const QVariant& b);
QVariant VarMul(const QVariant& a, const QVariant& b);
QVariant VarDiv(const QVariant& a, const QVariant& b);  // 0 when b equals 0
QVariant VarMod(const QVariant& a, const QVariant& b);  // 0 when b equals 0
QVariant VarOr(const QVariant& a, const QVariant& b);
QVariant VarNeg(const QVariant& a);
// <0, 0, >0.
int VarCompare(const QVariant& a, const QVariant& b);
bool VarEqualsZero(const QVariant& v);

// Halves go to the even neighbour.
double RoundHalfEven(double x);

}  // namespace report::script
