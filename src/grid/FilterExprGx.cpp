/*
 * Turns the text of a column filter into one or two conditions joined by AND or OR. Run reads
 * condition, link and condition in turn, with ReadLexeme classifying what stands at the shared
 * position pos_. Operands stay raw text until Finish converts them to the expression's type, so
 * the caller must set ExpressionType beforehand. Errors are thrown as FilterExpressionError and
 * can leave the expression partly filled.
 */
#include "grid/FilterExprGx.h"

#include <QDateTime>

namespace grid {

const char* const FilterOperatorTexts[16] = {"",   "=",  "<>",  ">",    "<",    ">=", "<=", "~",
                                             "!~", "In", "!In", "Null", "Null", "AND", "OR", ""};

QVariant NullVariant() { return QVariant::fromValue(nullptr); }

// A default-constructed QVariant does not count as null here, although its own isNull() says so;
// operands are therefore marked empty with NullVariant().
bool IsNullVariant(const QVariant& v) { return v.isValid() && (v.typeId() == QMetaType::Nullptr || v.isNull()); }

// Leaves ExpressionType alone, since the parser calls this first and then depends on it.
void ResetFilterExpression(TSTFilterExpressionGx& e) {
  e.Operator1 = foNonGx;
  e.Operand1 = NullVariant();
  e.Relation = foNonGx;
  e.Operator2 = foNonGx;
  e.Operand2 = NullVariant();
}

TSTFilterValueKindGx FieldTypeValueKind(platform::db::FieldType type) {
  using platform::db::FieldType;
  switch (type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::FmtMemo:
    case FieldType::FixedChar:
    case FieldType::WideString:
    case FieldType::Guid: return fvkTextGx;
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
    case FieldType::AutoInc:
    case FieldType::Largeint:
    case FieldType::FMTBcd: return fvkNumberGx;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
    case FieldType::TimeStamp: return fvkDateTimeGx;
    case FieldType::Boolean: return fvkBooleanGx;
    default: return fvkNoneGx;
  }
}

namespace {

// Decimal separator of the process-wide format settings.
constexpr QChar kDecimalSeparator = u'.';

class Parser {
 public:
  Parser(const QString& text, TSTFilterExpressionGx& e) : s_(text), e_(e) {}

  // For a number column, ">=5 AND <10" gives greater-or-equal with "5", the link AND, then less
  // with "10"; Finish turns the operands into 5.0 and 10.0 and the result is true.
  bool Run() {
    ResetFilterExpression(e_);
    s_ = s_.trimmed();
    if (s_.isEmpty()) return false;
    listMode_ = DefaultListMode();
    SkipBlanks();
    QVariant value;
    int lex = ReadLexeme(value);
    // A value without an operator gets one from ValueOperator: "1,2,3" becomes an In list, a
    // single text a Like, other single values an equality.
    if (lex == foValueGx) {
      e_.Operand1 = value;
      e_.Operator1 = ValueOperator(value);
    } else {
      ReadCondition(lex, e_.Operator1, e_.Operand1, true);
    }
    // An In condition switches list mode on for itself, so the default is put back before the
    // second condition.
    listMode_ = DefaultListMode();
    // The link.
    SkipBlanks();
    lex = ReadLexeme(value);
    if (lex == foNonGx) {
      // foNonGx means both end of text and nothing usable; only the position tells a finished
      // single condition from an error.
      if (pos_ >= s_.size()) return Finish(false);
      Fail("Incorrect expression: ");
    }
    if (lex != foAndGx && lex != foOrGx) Fail("Unexpected AND or OR: ");
    e_.Relation = static_cast<TSTFilterOperatorGx>(lex);
    SkipBlanks();
    lex = ReadLexeme(value);
    if (lex == foNonGx) {
      // A trailing link as in "=5 AND" is accepted: Relation stays set while Operator2 remains
      // foNonGx.
      if (pos_ >= s_.size()) return Finish(false);
      Fail("Incorrect expression: ");
    }
    if (lex == foValueGx) {
      e_.Operand2 = value;
      e_.Operator2 = ValueOperator(value);
    } else {
      ReadCondition(lex, e_.Operator2, e_.Operand2, false);
    }
    return Finish(true);
  }

 private:
  [[noreturn]] void Fail(const char* message) const { throw FilterExpressionError(message + s_.toStdString()); }

  // With a comma as decimal separator, "1,5" in a number column must stay one value instead of
  // splitting into 1 and 5.
  bool DefaultListMode() const { return !(e_.ExpressionType == fvkNumberGx && kDecimalSeparator == u','); }

  TSTFilterOperatorGx ValueOperator(const QVariant& value) const {
    if (value.typeId() == QMetaType::QVariantList) return foInGx;
    return e_.ExpressionType == fvkTextGx ? foLikeGx : foEqualGx;
  }

  void ReadCondition(int lex, TSTFilterOperatorGx& op, QVariant& operand, bool closeList) {
    if (lex == foNonGx) Fail("Error in expression: ");
    op = static_cast<TSTFilterOperatorGx>(lex);
    SkipBlanks();
    // Has to be set before the operand is read, or the commas would become part of a single value.
    if (op == foInGx || op == foNotInGx) listMode_ = true;
    QVariant value;
    const int next = ReadLexeme(value);
    // Null is no operand but changes the operator: "= Null" becomes foNullGx and "<> Null" becomes
    // foNotNullGx; other operators before it are errors.
    if (next == foNullGx) {
      if (op == foEqualGx) op = foNullGx;
      else if (op == foNotEqualGx) op = foNotNullGx;
      else Fail("Unexpected expression before Null: ");
      operand = NullVariant();
      return;
    }
    if (next != foValueGx) Fail("Unexpected expression after operator: ");
    operand = value;
    // The first condition must step over its bracket because the link is read from there; nothing
    // is read after the second.
    if ((op == foInGx || op == foNotInGx) && closeList) {
      SkipBlanks();
      if (pos_ >= s_.size() || s_[pos_] != u')') Fail("')' expected: ");
      ++pos_;
    }
  }

  void SkipBlanks() {
    while (pos_ < s_.size() && s_[pos_] == u' ') ++pos_;
  }

  // These characters only delimit a possible operator name. In "2024-01-05" the word tested is
  // "2024", but ReadOperand then takes the whole text as the value.
  static bool WordStop(QChar c) {
    return c.unicode() < 32 || QStringLiteral(" !\"&'()+,-.<=>|~").contains(c);
  }

  // One lexeme at the position; `value` gets the operand of a value lexeme.
  int ReadLexeme(QVariant& value) {
    value = QVariant();
    if (pos_ >= s_.size()) return foNonGx;
    const QChar c = s_[pos_];
    const QChar next = pos_ + 1 < s_.size() ? s_[pos_ + 1] : QChar();
    int op = -1;
    int length = 1;
    switch (c.unicode()) {
      case u'!':
        if (next == u'=') {
          op = foNotEqualGx;
          length = 2;
        } else {
          pos_ += 1;
          SkipBlanks();
          return ReadNot(value);
        }
        break;
      case u'&': op = foAndGx; break;
      case u'|': op = foOrGx; break;
      case u'~': op = foLikeGx; break;
      case u'=': op = foEqualGx; break;
      case u'<':
        if (next == u'=') op = foLessOrEqualGx, length = 2;
        else if (next == u'>') op = foNotEqualGx, length = 2;
        else op = foLessGx;
        break;
      case u'>':
        if (next == u'=') op = foGreaterOrEqualGx, length = 2;
        else op = foGreaterGx;
        break;
      case u'(':
        ++pos_;
        return foNonGx;
      case u'\'': return ReadValueLexeme(value);
      default: break;
    }
    if (op >= 0) {
      pos_ += length;
      SkipBlanks();
      return op;
    }
    // A word: an operator name, or the start of a value.
    int end = pos_;
    while (end < s_.size() && !WordStop(s_[end])) ++end;
    // The whole word is compared, in any letter case, so "Android" is a value and not AND. For
    // "-5" the word is empty and the text is read as a value.
    const QString word = s_.mid(pos_, end - pos_).toUpper();
    if (word == u"NOT") {
      pos_ = end;
      SkipBlanks();
      return ReadNot(value);
    }
    if (word == u"AND" || word == u"OR" || word == u"LIKE" || word == u"IN" || word == u"NULL") {
      pos_ = end;
      SkipBlanks();
      if (word == u"AND") return foAndGx;
      if (word == u"OR") return foOrGx;
      if (word == u"NULL") return foNullGx;
      if (word == u"LIKE") return foLikeGx;
      // The bracket belongs to the In lexeme, which leaves the position at the first list value.
      if (pos_ >= s_.size() || s_[pos_] != u'(') Fail("'(' expected: ");
      ++pos_;
      SkipBlanks();
      return foInGx;
    }
    return ReadValueLexeme(value);
  }

  int ReadNot(QVariant& value) {
    // Negation applies to Like, In and Null alone; before anything else, including a second Not,
    // the result is foNonGx.
    const int lex = ReadLexeme(value);
    if (lex == foLikeGx) return foNotLikeGx;
    if (lex == foInGx) return foNotInGx;
    if (lex == foNullGx) return foNotNullGx;
    return foNonGx;
  }

  int ReadValueLexeme(QVariant& value) {
    value = ReadOperandList();
    return IsNullVariant(value) ? foNonGx : foValueGx;
  }

  QVariant ReadOperandList() {
    QVariantList values;
    for (;;) {
      const QVariant v = ReadOperand();
      if (IsNullVariant(v)) break;
      values << v;
      // Outside list mode a comma never gets here as a separator, since ReadOperand keeps it
      // inside an unquoted value.
      if (!listMode_ || pos_ >= s_.size() || s_[pos_] != u',') break;
      ++pos_;
    }
    if (values.isEmpty()) return NullVariant();
    // A list of one collapses to a plain value, so "In (5)" has the operator foInGx with a single
    // operand and users of the result must accept both forms.
    if (values.size() == 1) return values.front();
    return values;
  }

  QVariant ReadOperand() {
    SkipBlanks();
    if (pos_ >= s_.size()) return NullVariant();
    if (s_[pos_] == u'\'') {
      // There is no escape for a quote: the next one closes the text. Blanks, commas, brackets and
      // operator words in between are kept as they are.
      const int close = static_cast<int>(s_.indexOf(u'\'', pos_ + 1));
      if (close < 0) Fail("Quote is absent: ");
      const QString text = s_.mid(pos_ + 1, close - pos_ - 1);
      pos_ = close + 1;
      return text;
    }
    const int start = pos_;
    int i = pos_;
    while (i < s_.size()) {
      const QChar c = s_[i];
      if (c == u'(' || c == u')' || (listMode_ && c == u',')) break;
      // A following word counts as a lexeme too, so unquoted "New York" ends after "New" and then
      // fails where a link is expected. Values with blanks, such as a date with a time, need
      // quotes.
      if (c == u' ') {
        // A blank ends the value when another lexeme follows it.
        const int savedPos = pos_;
        const bool savedList = listMode_;
        pos_ = i;
        SkipBlanks();
        QVariant ignored;
        const int lex = pos_ < s_.size() ? ReadLexeme(ignored) : foNonGx;
        listMode_ = savedList;
        // The look-ahead moved pos_, so it goes back to the start of this value; the loop itself
        // advances by i.
        pos_ = savedPos;
        if (lex != foNonGx) break;
      }
      ++i;
    }
    pos_ = i;
    // Nothing was read, as directly before ")" or a list comma; the null ends the list in
    // ReadOperandList.
    if (i == start) return NullVariant();
    return s_.mid(start, i - start);
  }

  QVariant Convert(const QVariant& v) const {
    if (v.typeId() == QMetaType::QVariantList) {
      QVariantList out;
      for (const QVariant& item : v.toList()) out << Convert(item);
      return out;
    }
    const QString text = v.toString();
    if (e_.ExpressionType == fvkNumberGx) {
      bool ok = false;
      const double d = text.trimmed().toDouble(&ok);
      if (!ok) throw FilterExpressionError(("'" + text + "' is not a valid floating point value").toStdString());
      return d;
    }
    if (e_.ExpressionType == fvkDateTimeGx) {
      const QString t = text.trimmed();
      QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
      // A date alone means midnight of that day.
      if (!dt.isValid()) dt = QDateTime(QDate::fromString(t, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
      if (!dt.isValid()) throw FilterExpressionError(("'" + text + "' is not a valid date and time").toStdString());
      return dt;
    }
    // Text, boolean and untyped operands remain strings, untrimmed.
    return text;
  }

  bool Finish(bool second) {
    auto convert = [this](TSTFilterOperatorGx op, QVariant& operand) {
      // Relies on the operators that take an operand lying together in the enum from foEqualGx to
      // foNotInGx; for the others the operand is set to null.
      if (op >= foEqualGx && op <= foNotInGx) operand = Convert(operand);
      else operand = NullVariant();
    };
    convert(e_.Operator1, e_.Operand1);
    convert(e_.Operator2, e_.Operand2);
    return second;
  }

  QString s_;
  TSTFilterExpressionGx& e_;
  int pos_ = 0;
  bool listMode_ = true;
};

}  // namespace

// False is no failure: it also comes back for blank text and for a single good condition. True
// means that a second condition was read.
bool ParseColumnFilterExpression(const QString& text, TSTFilterExpressionGx& expression) {
  return Parser(text, expression).Run();
}

}  // namespace grid
