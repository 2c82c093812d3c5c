/*
 * Turns one condition row into SQL text, joins rows into a where text, and checks a finished text
 * before it is used. The row functions only concatenate, so their callers refuse bad input first.
 * The check has two stages: Tokenize cuts the text into tokens closed by an End token, then
 * Checker walks them by recursive descent with one token of lookahead and looks names up in the
 * offered lists. The result is yes or no with a reason; the text itself is not changed.
 */
#include "queries/Condition.h"

#include <QRegularExpression>

#include "platform/db/Connection.h"
#include "platform/text/Strings.h"

namespace queries {

using platform::db::FieldType;

// Unknown counts as text. A type not listed becomes Other, for which ComparisonsFor returns an
// empty list.
ValueKind KindOfType(FieldType type) {
  switch (type) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::FixedChar:
    case FieldType::Memo:
    case FieldType::FmtMemo:
    case FieldType::Guid:
    case FieldType::Unknown:
      return ValueKind::Text;
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::Largeint:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
    case FieldType::FMTBcd:
      return ValueKind::Number;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
    case FieldType::TimeStamp:
      return ValueKind::Date;
    default:
      return ValueKind::Other;
  }
}

QStringList ComparisonsFor(ValueKind kind) {
  switch (kind) {
    case ValueKind::Text:
      return {QStringLiteral("模糊匹配"), QStringLiteral("="), QStringLiteral("<>")};
    case ValueKind::Number:
    case ValueKind::Date:
      return {"=", "<>", ">", ">=", "<", "<="};
    case ValueKind::Other:
      break;
  }
  return {};
}

bool IsNumberValue(const QString& text) {
  // Needs a digit on at least one side of the point: 5, -5, 5. and .5 match, while an empty text,
  // 1e3 and 1,000 do not.
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
  return number.match(text.trimmed()).hasMatch();
}

QString TextConditionSql(const QString& column, const QString& op, const QString& value) {
  using platform::db::Connection;
  if (op == QStringLiteral("模糊匹配")) {
    // The percent signs are added before quoting so that they land inside the literal: 名称 with the
    // value a asks for like '%a%'. The value is not trimmed.
    return column + " like " + Connection::QuoteText("%" + value + "%");
  }
  return column + op + Connection::QuoteText(value);
}

QString NumberConditionSql(const QString& column, const QString& op, const QString& value) {
  // The value goes in unquoted, so callers must run IsNumberValue first. That test ignores outer
  // spaces, which are dropped here as well.
  return column + op + value.trimmed();
}

QString DateConditionSql(const QString& column, const QString& op, const QDate& date,
                         const QString& dateDelimiter) {
  // With the delimiter ' and the operator >= this gives 日期>='2024-01-31'. The date must be valid,
  // since QDate formats an invalid one as an empty string.
  return column + op + dateDelimiter + date.toString(QStringLiteral("yyyy-MM-dd")) + dateDelimiter;
}

QString JoinConditions(const QList<ConditionRow>& rows) {
  QString text;
  for (int i = 0; i < rows.size(); ++i) {
    // The previous row's link is used, so the last row's link has no effect. Rows a=1 (并且), b=2
    // (或者) and c=3 give a=1 and b=2 or c=3, which SQL groups as (a=1 and b=2) or c=3.
    if (i > 0) text += rows[i - 1].link == QStringLiteral("并且") ? " and " : " or ";
    text += rows[i].sql;
  }
  return text;
}

namespace {

enum class Tok { Name, Text, Number, Op, Like, And, Or, Not, Open, Close, Dot, Minus, End };

struct Token {
  Tok kind;
  QString text;
  int pos;
};

bool NameChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c.unicode() > 0x7f; }

// Splits the text; false (with *error) on a character no condition uses.
bool Tokenize(const QString& s, QList<Token>& out, QString* error) {
  int i = 0;
  const int n = s.size();
  while (i < n) {
    const QChar c = s[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    const int start = i;
    if (c == '\'') {
      QString value;
      ++i;
      bool closed = false;
      while (i < n) {
        if (s[i] == '\'') {
          // A doubled quote stands for one quote inside the literal, so 'a''b' yields a'b; a
          // single quote ends it.
          if (i + 1 < n && s[i + 1] == '\'') {
            value += '\'';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += s[i++];
      }
      if (!closed) {
        if (error) *error = QStringLiteral("引号没有结束");
        return false;
      }
      if (platform::text::HasControlCharacter(value)) {
        if (error) *error = QStringLiteral("值中有不能查询的控制字符");
        return false;
      }
      out.push_back({Tok::Text, value, start});
    } else if (c == '[') {
      const int close = s.indexOf(']', i);
      if (close < 0) {
        if (error) *error = QStringLiteral("方括号没有结束");
        return false;
      }
      // Bracketed text is not looked up as a keyword, so a column called and must be written
      // [and].
      out.push_back({Tok::Name, s.mid(i + 1, close - i - 1), start});
      i = close + 1;
    } else if (c.isDigit() && c.unicode() < 0x80) {
      while (i < n && ((s[i].isDigit() && s[i].unicode() < 0x80) || s[i] == '.')) ++i;
      const QString number = s.mid(start, i - start);
      // The loop takes digits and points greedily, so 1.2.3 fails as a number. A name character
      // straight after the digits, as in 12ab, is refused instead of starting a second token.
      if (!IsNumberValue(number) || (i < n && NameChar(s[i]))) {
        if (error) *error = QStringLiteral("数值有误：") + s.mid(start, i - start + 1);
        return false;
      }
      out.push_back({Tok::Number, number, start});
    } else if (NameChar(c)) {
      while (i < n && NameChar(s[i])) ++i;
      const QString word = s.mid(start, i - start);
      const QString lower = word.toLower();
      Tok kind = Tok::Name;
      if (lower == "like") kind = Tok::Like;
      else if (lower == "and") kind = Tok::And;
      else if (lower == "or") kind = Tok::Or;
      else if (lower == "not") kind = Tok::Not;
      out.push_back({kind, word, start});
    } else if (c == '<' || c == '>' || c == '=') {
      QString op(c);
      ++i;
      // Takes the longest operator, so <> is one token and not < followed by >.
      if (i < n && ((c == '<' && (s[i] == '>' || s[i] == '=')) || (c == '>' && s[i] == '='))) {
        op += s[i++];
      }
      out.push_back({Tok::Op, op, start});
    } else if (c == '(' || c == ')' || c == '.' || c == '-') {
      out.push_back({c == '(' ? Tok::Open : c == ')' ? Tok::Close : c == '.' ? Tok::Dot : Tok::Minus,
                     QString(c), start});
      ++i;
    } else {
      if (error) *error = QStringLiteral("不能使用的字符：") + c;
      return false;
    }
  }
  // Peek reads without a bounds check and relies on this closing token: parsing stops there,
  // because only Run accepts End, as its last step.
  out.push_back({Tok::End, QString(), n});
  return true;
}

// Recursive descent over: or-list of and-lists of [not] terms; a term is a parenthesised
// condition or a comparison of two values.
class Checker {
 public:
  Checker(const QList<Token>& tokens, const QStringList& columns, const QStringList& tables)
      : t_(tokens), columns_(columns), tables_(tables) {}

  bool Run(QString* error) {
    const bool ok = Or() && Expect(Tok::End);
    if (!ok && error) *error = error_;
    return ok;
  }

 private:
  const Token& Peek() const { return t_[pos_]; }
  bool Accept(Tok kind) {
    if (Peek().kind != kind) return false;
    ++pos_;
    return true;
  }
  bool Fail(const QString& what) {
    // The first message is kept, so callers further up can fail again without hiding the cause. It
    // quotes the token at pos_, which must therefore stand on the offending token when Fail is
    // called.
    if (error_.isEmpty()) {
      const Token& at = Peek();
      error_ = what + (at.kind == Tok::End ? QStringLiteral("（在结尾）")
                                            : QStringLiteral("（在“") + at.text + QStringLiteral("”处）"));
    }
    return false;
  }
  bool Expect(Tok kind) {
    if (Accept(kind)) return true;
    return Fail(kind == Tok::Close ? QStringLiteral("缺少右括号") : QStringLiteral("多余的内容"));
  }
  bool Or() {
    if (!And()) return false;
    while (Accept(Tok::Or)) {
      if (!And()) return false;
    }
    return true;
  }
  bool And() {
    if (!Not()) return false;
    while (Accept(Tok::And)) {
      if (!Not()) return false;
    }
    return true;
  }
  bool Not() {
    // Each "(" and "not" goes one level deeper; a hostile text must not exhaust the stack.
    if (depth_ >= kMaxDepth) return Fail(QStringLiteral("括号或not嵌套超过%1层").arg(kMaxDepth));
    // The comparison itself takes one level, so 63 nested parentheses pass and a 64th is refused.
    // Both outcomes reach the decrement below, which keeps the count right for the next term.
    ++depth_;
    bool ok;
    if (Accept(Tok::Not)) ok = Not();
    else if (Accept(Tok::Open)) ok = Or() && Expect(Tok::Close);
    else ok = Comparison();
    --depth_;
    return ok;
  }
  bool Comparison() {
    if (!Value()) return false;
    if (Accept(Tok::Op)) return Value();
    // The result is ignored because not is optional here, but after it only like is accepted: a
    // not like 'x' passes and a not = 1 fails.
    Accept(Tok::Not);
    if (Accept(Tok::Like)) return Value();
    return Fail(QStringLiteral("缺少比较符"));
  }
  static bool Contains(const QStringList& list, const QString& name) {
    return list.contains(name.trimmed(), Qt::CaseInsensitive);
  }
  bool Value() {
    if (Accept(Tok::Text) || Accept(Tok::Number)) return true;
    if (Accept(Tok::Minus)) {
      if (Accept(Tok::Number)) return true;
      return Fail(QStringLiteral("负号后应是数值"));
    }
    if (Peek().kind != Tok::Name) return Fail(QStringLiteral("应是字段名或值"));
    QString name = Peek().text;
    ++pos_;
    if (Accept(Tok::Dot)) {
      if (!Contains(tables_, name)) {
        // Steps back over the point and the table name so that the message quotes the table.
        --pos_;
        --pos_;
        return Fail(QStringLiteral("不是查询的表"));
      }
      if (Peek().kind != Tok::Name) return Fail(QStringLiteral("应是字段名"));
      name = Peek().text;
      ++pos_;
    }
    if (!Contains(columns_, name)) {
      --pos_;
      return Fail(QStringLiteral("不是可查询的字段"));
    }
    return true;
  }

  const QList<Token>& t_;
  const QStringList& columns_;
  const QStringList& tables_;
  static constexpr int kMaxDepth = 64;
  int pos_ = 0;
  int depth_ = 0;
  QString error_;
};

}  // namespace

bool IsValidCondition(const QString& text, const QStringList& columns, const QStringList& tables,
                      QString* error) {
  QList<Token> tokens;
  if (!Tokenize(text, tokens, error)) return false;
  // Only the End token is present, so the text was empty or all spaces.
  if (tokens.size() == 1) {
    if (error) *error = QStringLiteral("条件为空");
    return false;
  }
  return Checker(tokens, columns, tables).Run(error);
}

}  // namespace queries
