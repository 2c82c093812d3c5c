/*
 * Converts, compares and calculates the values of report expressions. KindOf reduces the many
 * QVariant types to six kinds, and nearly all other functions branch on the kind alone. The
 * operators turn numeric texts into numbers first and then meet in Arith, which keeps whole
 * numbers whole and dates as dates where that makes sense. Nothing is stored between calls, and
 * input that cannot be converted raises EParserError.
 */
#include "report/script/Value.h"

#include <cmath>
#include <limits>

#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "report/Report.h"

namespace report::script {
namespace {

// Bool is kept apart from Int because multiplying or OR-ing two booleans gives a boolean, not a
// number.
enum class Kind { Empty, Int, Float, Bool, Text, Date };

Kind KindOf(const QVariant& v) {
  if (!v.isValid()) return Kind::Empty;
  switch (v.typeId()) {
    case QMetaType::Nullptr: return Kind::Empty;
    case QMetaType::Bool: return Kind::Bool;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::Long: case QMetaType::ULong:
      return Kind::Int;
    case QMetaType::Double: case QMetaType::Float: return Kind::Float;
    // A null date from a data set is a null value, never day zero.
    case QMetaType::QDateTime: return v.toDateTime().isValid() ? Kind::Date : Kind::Empty;
    case QMetaType::QDate: return v.toDate().isValid() ? Kind::Date : Kind::Empty;
    case QMetaType::QTime: return v.toTime().isValid() ? Kind::Date : Kind::Empty;
    // Every type not listed above counts as text. An empty string is therefore Text, not Empty,
    // and IsEmptyOrNull is false for it.
    default: return Kind::Text;
  }
}

bool TextToFloat(const QString& text, double* out) {
  return platform::text::TryStrToFloat(text, out);
}

[[noreturn]] void NotANumber(const QString& text) {
  throw EParserError(QStringLiteral("'%1' is not a valid number").arg(text));
}

double DateToDays(const QVariant& v) {
  return DaysFromDateTime(ValueToDateTime(v));
}

// A text that reads as a number, as that number; other values unchanged.
QVariant Numeric(const QVariant& v, bool* wasText = nullptr) {
  if (KindOf(v) != Kind::Text) return v;
  double d = 0;
  QString t = v.toString();
  if (!TextToFloat(t, &d)) NotANumber(t);
  if (wasText) *wasText = true;
  return d;
}

// Keeps a whole result as qint64 and falls back to a double when it does not fit, so integer
// arithmetic does not wrap: 2^62 times 4 comes back as the float 2^64.
QVariant IntOrFloat(long double r) {
  if (r >= static_cast<long double>(std::numeric_limits<qint64>::min()) &&
      r <= static_cast<long double>(std::numeric_limits<qint64>::max()) && r == std::floor(r))
    return QVariant::fromValue(static_cast<qint64>(r));
  return static_cast<double>(r);
}

// +, - and * over numbers (texts already converted).
QVariant Arith(const QVariant& a, const QVariant& b, char op) {
  Kind ka = KindOf(a), kb = KindOf(b);
  // Empty counts as 0 beside integers and booleans.
  if ((ka == Kind::Int || ka == Kind::Bool || ka == Kind::Empty) &&
      (kb == Kind::Int || kb == Kind::Bool || kb == Kind::Empty)) {
    // Two booleans multiply as a logical AND and stay boolean, whereas True + True is the integer
    // 2.
    if (op == '*' && ka == Kind::Bool && kb == Kind::Bool) return a.toBool() && b.toBool();
    long double x = ka == Kind::Empty ? 0 : static_cast<long double>(a.toLongLong());
    long double y = kb == Kind::Empty ? 0 : static_cast<long double>(b.toLongLong());
    return IntOrFloat(op == '+' ? x + y : op == '-' ? x - y : x * y);
  }
  double x = ValueToFloat(a), y = ValueToFloat(b);
  double r = op == '+' ? x + y : op == '-' ? x - y : x * y;
  // A date moved by a number of days stays a date; two dates subtract to days.
  bool dateResult = op != '*' && ((ka == Kind::Date) != (kb == Kind::Date)) &&
                    !(op == '-' && kb == Kind::Date);
  // Exactly one operand must be a date, and it may not be the one subtracted: date + 1 is a date,
  // while 10 - date and date + date are plain numbers.
  if (dateResult) return DateTimeFromDays(r);
  return r;
}

}  // namespace

// Unlike an empty QVariant this one is valid, so code that tests isValid accepts Null as an
// answer.
QVariant NullValue() { return QVariant::fromValue(nullptr); }

bool IsEmptyOrNull(const QVariant& v) { return KindOf(v) == Kind::Empty; }
bool IsText(const QVariant& v) { return KindOf(v) == Kind::Text; }
bool IsDateTime(const QVariant& v) { return KindOf(v) == Kind::Date; }
bool IsNumberLike(const QVariant& v) {
  Kind k = KindOf(v);
  return k == Kind::Int || k == Kind::Float || k == Kind::Bool || k == Kind::Date;
}

QString ValueToText(const QVariant& v) {
  switch (KindOf(v)) {
    case Kind::Empty: return QString();
    case Kind::Int: return QString::number(v.toLongLong());
    case Kind::Float: return platform::text::FloatToStr(v.toDouble());
    case Kind::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Date: {
      QDateTime dt = ValueToDateTime(v);
      // A time without a date is held on day zero, so only the time is printed. Midnight on that
      // day cannot be told from a plain date and takes the date-time form.
      if (dt.date() == QDate(1899, 12, 30) && dt.time() != QTime(0, 0))
        return platform::text::TimeToStr(dt.time());
      return platform::text::DateTimeToStr(dt);
    }
    case Kind::Text: return v.toString();
  }
  return QString();
}

double ValueToFloat(const QVariant& v) {
  switch (KindOf(v)) {
    case Kind::Empty: return 0;
    case Kind::Int: return static_cast<double>(v.toLongLong());
    case Kind::Float: return v.toDouble();
    case Kind::Bool: return v.toBool() ? 1 : 0;
    case Kind::Date: return DateToDays(v);
    case Kind::Text: {
      double d = 0;
      if (!TextToFloat(v.toString(), &d)) NotANumber(v.toString());
      return d;
    }
  }
  return 0;
}

double RoundHalfEven(double x) { return std::nearbyint(x); }  // default mode: to nearest even

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
qint64 ValueToInt(const QVariant& v) {
  // Integers skip the double, which would lose digits beyond 2^53.
  if (KindOf(v) == Kind::Int) return v.toLongLong();
  double d = RoundHalfEven(ValueToFloat(v));
  // The limit lies just under 2^63, about 9.223e18, so the cast below stays defined. Infinities
  // and NaN are refused as well.
  if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
    throw EParserError(QStringLiteral("'%1' is out of the integer range").arg(ValueToText(v)));
  return static_cast<qint64>(d);
}

// The Qt date types are handled before the kind is looked at, so a null date comes back as an
// invalid QDateTime instead of day zero. Empty and Null do become 1899-12-30.
QDateTime ValueToDateTime(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), v.toTime());
    default: break;
  }
  if (KindOf(v) == Kind::Text) {
    // The date reading is tried before the number, so a text that fits both is taken as a date.
    QDate d = platform::text::StrToDate(v.toString());
    if (d.isValid()) return QDateTime(d, QTime(0, 0));
    double days = 0;
    if (TextToFloat(v.toString(), &days)) return DateTimeFromDays(days);
    throw EParserError(QStringLiteral("'%1' is not a valid date").arg(v.toString()));
  }
  return DateTimeFromDays(ValueToFloat(v));
}

QVariant VarAdd(const QVariant& a, const QVariant& b) {
  Kind ka = KindOf(a), kb = KindOf(b);
  // Two texts are joined even if both are numeric: "1" + "2" is "12", but "1" + 2 is 3.
  if (ka == Kind::Text && kb == Kind::Text) return a.toString() + b.toString();
  if (ka == Kind::Text || kb == Kind::Text) {
    const QVariant& text = ka == Kind::Text ? a : b;
    const QVariant& other = ka == Kind::Text ? b : a;
    double d = 0;
    // An empty operand leaves the text a text: "5" + Null is still "5", not the number 5.
    if (KindOf(other) == Kind::Empty) return text.toString();
    if (!TextToFloat(text.toString(), &d))
      return ka == Kind::Text ? a.toString() + ValueToText(b) : ValueToText(a) + b.toString();
    // The operands keep their order here and in the join above: "No. " + 5 gives "No. 5".
    return ka == Kind::Text ? Arith(d, b, '+') : Arith(a, d, '+');
  }
  return Arith(a, b, '+');
}

// Both sides must read as numbers: "5" - "2" is 3, "abc" - 1 throws.
QVariant VarSub(const QVariant& a, const QVariant& b) { return Arith(Numeric(a), Numeric(b), '-'); }
QVariant VarMul(const QVariant& a, const QVariant& b) { return Arith(Numeric(a), Numeric(b), '*'); }

// A text that is no number is simply not zero, where ValueToFloat would throw.
bool VarEqualsZero(const QVariant& v) {
  if (KindOf(v) == Kind::Text) {
    double d = 0;
    return TextToFloat(v.toString(), &d) && d == 0;
  }
  return ValueToFloat(v) == 0;
}

// The quotient is a float even when it comes out whole, 6 / 3 being 2.0. A divisor that is a
// non-numeric text passes the zero test and then throws in ValueToFloat.
QVariant VarDiv(const QVariant& a, const QVariant& b) {
  if (VarEqualsZero(b)) return 0;
  return ValueToFloat(a) / ValueToFloat(b);
}

QVariant VarMod(const QVariant& a, const QVariant& b) {
  qint64 y = ValueToInt(b);
  qint64 x = ValueToInt(a);
  // The lowest qint64 % -1 overflows, and the remainder by -1 is 0 for any number, so it is
  // answered without dividing. Operands were rounded first, so a divisor of 0.4 also ends here.
  if (y == 0 || (y == -1)) return QVariant::fromValue(qint64(0));
  return QVariant::fromValue(x % y);
}

// Anything but two booleans is combined bit by bit as integers: 6 or 1 is 7, True or 4 is 5.
QVariant VarOr(const QVariant& a, const QVariant& b) {
  if (KindOf(a) == Kind::Bool && KindOf(b) == Kind::Bool) return a.toBool() || b.toBool();
  return QVariant::fromValue(ValueToInt(a) | ValueToInt(b));
}

QVariant VarNeg(const QVariant& a) {
  QVariant n = Numeric(a);
  Kind k = KindOf(n);
  // Negating as long double keeps the lowest qint64 from overflowing. A boolean turns into a
  // number, so -True is -1.
  if (k == Kind::Int || k == Kind::Bool || k == Kind::Empty) return IntOrFloat(-static_cast<long double>(n.toLongLong()));
  return -ValueToFloat(n);
}

int VarCompare(const QVariant& a, const QVariant& b) {
  Kind ka = KindOf(a), kb = KindOf(b);
  auto cmp = [](double x, double y) { return x < y ? -1 : x > y ? 1 : 0; };
  if (ka == Kind::Text || kb == Kind::Text) {
    if (ka == Kind::Text && kb == Kind::Text) {
      // Two texts compare character by character and case counts, so "10" comes before "9"; "10"
      // against the number 9 compares as numbers and is greater.
      int c = a.toString().compare(b.toString());
      return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // A text against a number compares as a number when it reads as one.
    const QVariant& text = ka == Kind::Text ? a : b;
    const QVariant& other = ka == Kind::Text ? b : a;
    double d = 0;
    if (KindOf(other) != Kind::Empty && TextToFloat(text.toString(), &d))
      return ka == Kind::Text ? cmp(d, ValueToFloat(other)) : cmp(ValueToFloat(other), d);
    // Empty has an empty text here, so Null equals "" although it also equals 0 in the numeric
    // branch below.
    int c = ValueToText(a).compare(ValueToText(b));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  // Compared as integers, because doubles would make neighbouring values above 2^53 look equal.
  if ((ka == Kind::Int || ka == Kind::Empty) && (kb == Kind::Int || kb == Kind::Empty)) {
    qint64 x = ka == Kind::Empty ? 0 : a.toLongLong(), y = kb == Kind::Empty ? 0 : b.toLongLong();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  return cmp(ValueToFloat(a), ValueToFloat(b));
}

}  // namespace report::script
