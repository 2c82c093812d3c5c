/*
 * Turns infix expressions into postfix text, runs that text over a stack of values, and searches
 * expressions for calls to chosen functions. CompileExpression orders the operators and copies
 * operands and whole calls as text; RunCompiled reads them back with the same readers, so both
 * must agree on delimiters and operator codes. Call arguments stay infix until CallBuiltIn or a
 * callback wants them, and evaluating one re-enters compile and run, which depth_ bounds.
 * TrpFunctionSplitter applies the readers to the infix text directly and runs no expression.
 */
#include "report/script/Parser.h"

#include <cmath>
#include <vector>

#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "report/Stream.h"

namespace report::script {
namespace {

// Nested evaluations (built-ins, callbacks, dictionary variables) beyond this are refused
// instead of exhausting the machine stack.
constexpr int kMaxDepth = 150;
// Pending operands of one run.
constexpr int kMaxStack = 4096;

bool IsOperatorChar(QChar c) {
  return c == u'*' || c == u'+' || c == u'-' || c == u'/' || c == u'<' || c == u'=' || c == u'>';
}

// A leading comma counts because either decimal separator is accepted, so ",5" is a number and not
// a name.
bool StartsNumber(const QString& t) {
  return !t.isEmpty() && (t[0].isDigit() || t[0] == u',' || t[0] == u'.');
}

// Lower numbers bind tighter. AND and OR rank with "*", above the comparisons, so "a=1 AND b=2"
// groups as "(a=(1 AND b))=2" unless the comparisons are parenthesised. "(" ranks above every
// operator, so pushOperator stops popping there.
int Priority(QChar c) {
  switch (c.unicode()) {
    case op::GreaterEq: case op::LessEq: case op::NotEqual: case u'<': case u'=': case u'>':
      return 3;
    case u'+': case u'-': case op::Neg: case op::Plus: return 2;
    case u'*': case u'/': case op::Or: case op::And: case op::Not: case op::Mod: return 1;
    case op::Int: case op::Frac: case op::Str: case op::Round: return 0;
    case u'(': return 5;
    default: return 4;
  }
}

// Expects upper case. A null QChar means the word is no operator, which works because no operator
// code is 0.
QChar WordOperator(const QString& upper) {
  static const struct { const char* name; char16_t code; } kWords[] = {
      {"INT", op::Int}, {"FRAC", op::Frac}, {"ROUND", op::Round}, {"OR", op::Or},
      {"AND", op::And}, {"NOT", op::Not}, {"STR", op::Str}, {"MOD", op::Mod}};
  for (const auto& w : kWords)
    if (upper == QLatin1String(w.name)) return QChar(w.code);
  return QChar();
}

// Snaps a float within 1e-10 of an integer onto it (halves to even).
double Snap(double x) {
  // Keeps binary rounding noise out of INT and FRAC: (0.1+0.7)*10 is 7.999999999999999 as a
  // double, and INT gives 8 instead of 7.
  double n = RoundHalfEven(x);
  return std::fabs(x - n) < 1e-10 ? n : x;
}

QString Unquote(const QString& literal) {
  QString t = literal.mid(1);
  // An unterminated literal has no closing quote to drop.
  if (t.endsWith(u'\'')) t.chop(1);
  // Every run of adjacent quotes becomes one quote.
  int at;
  while ((at = t.indexOf(QLatin1String("''"))) >= 0) t.remove(at, 1);
  return t;
}

struct DepthGuard {
  int& depth;
  explicit DepthGuard(int& d) : depth(d) {
    if (++depth > kMaxDepth) {
      // The destructor does not run when the constructor throws, so the count has to be taken back
      // here.
      --depth;
      throw EParserError(QStringLiteral("Expression nested too deeply"));
    }
  }
  ~DepthGuard() { --depth; }
};

}  // namespace

QString ReadBracketText(const QString& s, int& pos) {
  // Not standing on "[" gives an empty text and leaves pos alone. Otherwise "[a[1]]+2" gives
  // "a[1]" and leaves pos on the "+".
  if (pos >= s.size() || s[pos] != u'[') return QString();
  int start = pos + 1, depth = 0;
  bool single = false, dbl = false;
  for (int i = pos; i < s.size(); ++i) {
    QChar c = s[i];
    if (c == u'\'' && !dbl) single = !single;
    else if (c == u'"' && !single) dbl = !dbl;
    else if (!single && !dbl) {
      if (c == u'[') ++depth;
      else if (c == u']' && --depth == 0) {
        pos = i + 1;
        return s.mid(start, i - start);
      }
    }
  }
  pos = s.size();  // unterminated: the rest of the text
  return s.mid(start);
}

QString ReadOperandWord(const QString& s, int& pos) {
  while (pos < s.size() && s[pos].unicode() <= 32) ++pos;
  // An odd count of double quotes means the reader is inside a quoted name, where spaces and
  // operators do not end the word. A comma is no delimiter, so "1,5" stays one word. The result is
  // empty when a delimiter comes first, and callers must then advance by themselves.
  int start = pos, quotes = 0;
  for (; pos < s.size(); ++pos) {
    QChar c = s[pos];
    if (c == u'"') ++quotes;
    if (quotes % 2 == 1) continue;
    if (c == u'\r' || c == u' ' || c == u'(' || c == u')' || c == u'[' || IsOperatorChar(c)) break;
  }
  return s.mid(start, pos - start);
}

QString ReadQuotedText(const QString& s, int& pos) {
  // The caller must already stand on the opening quote; it is skipped without a check.
  int start = pos++;
  while (pos < s.size()) {
    if (s[pos] == u'\'') {
      if (pos + 1 < s.size() && s[pos + 1] == u'\'') {
        pos += 2;
        continue;
      }
      ++pos;
      break;
    }
    ++pos;
  }
  return s.mid(start, pos - start);
}

void SplitArguments(const QString& s, int& pos, QString* p1, QString* p2, QString* p3) {
  // Only commas at depth 1 separate, and after the second one the rest belongs to the third
  // argument: "(a,f(b,c),d,e)" gives "a", "f(b,c)" and "d,e".
  QString* args[3] = {p1, p2, p3};
  for (QString* a : args) a->clear();
  int open = pos, depth = 0, arg = 0, argStart = pos + 1;
  bool literal = false;
  for (int i = pos; i < s.size(); ++i) {
    QChar c = s[i];
    if (c == u'\'') {
      // A doubled quote toggles twice, so it leaves the literal state as it was.
      literal = !literal;
      continue;
    }
    if (literal) continue;
    if (c == u'(') {
      ++depth;
    } else if (c == u')') {
      if (--depth == 0) {
        *args[arg] = s.mid(argStart, i - argStart);
        pos = i + 1;
        return;
      }
    } else if (c == u',' && depth == 1 && arg < 2) {
      *args[arg++] = s.mid(argStart, i - argStart);
      argStart = i + 1;
    }
  }
  throw EParserError(QStringLiteral("Need \")\" in \"%1\"").arg(s.mid(open).left(60)));
}

// Operands go straight to the output while operators wait on the stack until one that binds no
// tighter arrives. "1+2*3" becomes "1 2 3 *+", because "*" does not push out the waiting "+". With
// equal priority the earlier operator leaves first, so "8-3-2" subtracts from left to right.
QString TrpParser::CompileExpression(const QString& text) const {
  QString out;
  QString stack;  // operator stack; its top is the last character
  // True once an operand has been read. While it is false, a "-" or "+" is a sign and gets its own
  // code, so the run never has to tell negation from subtraction.
  bool operand = false;
  auto pushOperator = [&](QChar x) {
    if (!stack.isEmpty() && Priority(x) >= Priority(stack.back())) {
      while (!stack.isEmpty() && Priority(x) >= Priority(stack.back())) {
        out += stack.back();
        stack.chop(1);
      }
    }
    stack += x;
    operand = false;
  };

  const int n = text.size();
  int i = 0;
  while (i < n) {
    QChar c = text[i];
    if (c == u'\r' || c == u' ') {
      ++i;
    } else if (c == u'(') {
      stack += c;
      operand = false;
      ++i;
    } else if (c == u')') {
      // A ")" without a partner is dropped.
      int open = stack.lastIndexOf(u'(');
      if (open >= 0) {
        for (int k = stack.size() - 1; k > open; --k) out += stack[k];
        stack.truncate(open);
      }
      ++i;
    } else if (c == u';') {
      break;
    } else if (IsOperatorChar(c)) {
      QChar next = i + 1 < n ? text[i + 1] : QChar();
      QChar x = c;
      if (c == u'<' && next == u'>') x = QChar(op::NotEqual), ++i;
      else if (c == u'>' && next == u'=') x = QChar(op::GreaterEq), ++i;
      else if (c == u'<' && next == u'=') x = QChar(op::LessEq), ++i;
      else if (!operand && c == u'-') x = QChar(op::Neg);
      else if (!operand && c == u'+') x = QChar(op::Plus);
      pushOperator(x);
      ++i;
    } else {
      QString prefix;
      if (c == u'%') {
        prefix = text.mid(i, 2);
        // This can step past the end when "%" is the last character, so the reads below test i < n
        // first.
        i += 2;
      }
      QString t;
      if (i < n && text[i] == u'\'') {
        t = ReadQuotedText(text, i);
      } else if (i < n && text[i] == u'[') {
        t = u'[' + ReadBracketText(text, i) + u']';
      } else {
        t = ReadOperandWord(text, i);
        if (i < n && text[i] == u'[') t += u'[' + ReadBracketText(text, i) + u']';
      }
      t = prefix + t;
      // Word operators are recognised before calls, so "INT(x)" is an operator applied to a
      // parenthesised group and never reaches SplitArguments.
      QChar word = StartsNumber(t) ? QChar() : WordOperator(t.toUpper());
      if (StartsNumber(t)) {
        // The space is needed: the operator codes below U+0020 do not end a word in
        // ReadOperandWord and would be read as part of it.
        out += t + u' ';
        operand = true;
      } else if (!word.isNull()) {
        pushOperator(word);
      } else if (i < n && text[i] == u'(') {
        int open = i;
        QString a, b, d;
        // Used only to find the matching ")"; the call is copied whole and its arguments are
        // compiled when they are evaluated.
        SplitArguments(text, i, &a, &b, &d);
        out += t + text.mid(open, i - open);
        operand = true;
      } else {
        out += t + u' ';
        operand = true;
      }
    }
  }
  // An unmatched "(" is written out as well, and the run then fails on it in SplitArguments.
  for (int k = stack.size() - 1; k >= 0; --k) out += stack[k];
  return out;
}

QVariant TrpParser::RunCompiled(const QString& s) {
  DepthGuard guard(depth_);
  // Starts with a 0 in the bottom slot, so empty text, such as an omitted argument, evaluates to
  // 0.
  std::vector<QVariant> st(1, QVariant(0));
  size_t sp = 0;
  auto push = [&](const QVariant& v) {
    if (sp >= kMaxStack) throw EParserError(QStringLiteral("Expression too complex"));
    if (sp >= st.size()) st.resize(sp + 1);
    st[sp++] = v;
  };
  auto need = [&](size_t count) {
    if (sp < count) throw EParserError(QStringLiteral("Malformed expression"));
  };

  const int n = s.size();
  int i = 0;
  while (i < n) {
    QChar c = s[i];
    char16_t u = c.unicode();
    if (u == u' ' || u == op::Plus) {
      ++i;
      continue;
    }
    bool binary = u == u'+' || u == u'-' || u == u'*' || u == u'/' || u == u'<' || u == u'=' ||
                  u == u'>' || u == op::GreaterEq || u == op::LessEq || u == op::NotEqual ||
                  u == op::Or || u == op::And || u == op::Mod;
    bool unary = u == op::Int || u == op::Frac || u == op::Neg || u == op::Str || u == op::Not ||
                 u == op::Round;
    if (binary) {
      need(2);
      // The left operand was pushed first and lies deeper. Both references stay valid because
      // nothing is pushed before r is stored.
      const QVariant& a = st[sp - 2];
      const QVariant& b = st[sp - 1];
      QVariant r;
      switch (u) {
        case u'+': r = VarAdd(a, b); break;
        case u'-': r = VarSub(a, b); break;
        case u'*': case op::And: r = VarMul(a, b); break;
        case u'/': r = VarDiv(a, b); break;
        case op::Or: r = VarOr(a, b); break;
        case op::Mod: r = VarMod(a, b); break;
        default: {
          int cmp = VarCompare(a, b);
          bool holds = u == u'<' ? cmp < 0 : u == u'=' ? cmp == 0 : u == u'>' ? cmp > 0
                     : u == op::GreaterEq ? cmp >= 0 : u == op::LessEq ? cmp <= 0 : cmp != 0;
          // Comparisons give the number 1 or 0, a form that IF can read as its condition.
          r = holds ? 1 : 0;
        }
      }
      st[sp - 2] = r;
      --sp;
      ++i;
      continue;
    }
    if (unary) {
      need(1);
      QVariant& v = st[sp - 1];
      switch (u) {
        case op::Int: {
          double x = Snap(ValueToFloat(v));
          // Truncates toward zero, so -2.7 gives -2, and FRAC gives the matching -0.7.
          v = std::trunc(x);
          break;
        }
        case op::Frac: {
          double x = Snap(ValueToFloat(v));
          v = x - std::trunc(x);
          break;
        }
        case op::Round: {
          double x = RoundHalfEven(ValueToFloat(v));
          // Written as a negated range so that NaN is refused too; casting such a value to int
          // would be undefined.
          if (!(x >= -2147483648.0 && x <= 2147483647.0))
            throw EParserError(QStringLiteral("'%1' is out of the integer range").arg(ValueToText(v)));
          v = static_cast<int>(x);
          break;
        }
        case op::Neg: v = VarNeg(v); break;
        case op::Not: v = VarEqualsZero(v) ? 1 : 0; break;
        case op::Str: v = ValueToText(v); break;
      }
      ++i;
      continue;
    }
    if (u == u'[') {
      QString name = ReadBracketText(s, i);
      QVariant v;
      // Without a callback an invalid QVariant is pushed, so the operand count still fits the
      // operators.
      if (OnGetVariable) OnGetVariable(name, v);
      push(v);
      continue;
    }
    if (u == u'\'') {
      push(Unquote(ReadQuotedText(s, i)));
      continue;
    }
    int start = i;
    QString w = ReadOperandWord(s, i);
    if (StartsNumber(w)) {
      double d = 0;
      if (!StrToFloatAnySep(w, &d))
        throw EParserError(QStringLiteral("'%1' is not a valid number").arg(w));
      push(d);
    } else if (w.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
      push(true);
    } else if (w.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
      push(false);
    } else if (i < n && s[i] == u'[') {
      // "ARR[2]" is evaluated as "GETARRAY(ARR, 2)", which is no built-in and so reaches
      // OnCallFunction with both arguments as text.
      QString index = ReadBracketText(s, i);
      push(EvaluateExpression(QStringLiteral("GETARRAY(") + w + QStringLiteral(", ") + index + u')'));
    } else if (i < n && s[i] == u'(') {
      QString name = w.toUpper(), p1, p2, p3;
      SplitArguments(s, i, &p1, &p2, &p3);
      bool handled = false;
      QVariant v = CallBuiltIn(name, p1, p2, p3, &handled);
      if (!handled && OnCallFunction) OnCallFunction(name, p1, p2, p3, v);
      push(v);
    } else if (!w.isEmpty()) {
      QVariant v;
      if (OnGetVariable) OnGetVariable(w.toUpper(), v);
      push(v);
    }
    // A lone ")", for example, yields an empty word and leaves i in place, so the loop would not
    // end without this step.
    if (i == start) ++i;  // a stray character: never stand still
  }
  // The result is the bottom value; operands left above it are ignored.
  return st[0];
}

// Arguments arrive as infix text, and each built-in evaluates just those it needs. When handled
// comes back false, nothing has been evaluated and the caller may offer the call to
// OnCallFunction.
QVariant TrpParser::CallBuiltIn(const QString& name, const QString& p1, const QString& p2,
                                const QString& p3, bool* handled) {
  *handled = true;
  if (name == QLatin1String("COPY")) {
    qint64 from = ValueToInt(EvaluateExpression(p2));
    qint64 count = ValueToInt(EvaluateExpression(p3));
    QString text = ValueToText(EvaluateExpression(p1));
    // A start below 1 moves to 1 without shortening the count: COPY('report', 0, 3) gives "rep".
    if (from < 1) from = 1;
    if (count <= 0 || from > text.size()) return QString();
    // Limiting the count to the text length keeps the cast to int in range.
    return text.mid(static_cast<int>(from - 1), static_cast<int>(qMin<qint64>(count, text.size())));
  }
  if (name == QLatin1String("IF")) {
    QString cond = ValueToText(EvaluateExpression(p1));
    double d = 0;
    if (!platform::text::TryStrToFloat(cond, &d))
      throw EParserError(QStringLiteral("'%1' is not a valid number").arg(cond));
    // The fraction is cut first, so 0.5 counts as false. Only the chosen branch is evaluated; the
    // other can neither fail nor reach a callback.
    return std::trunc(d) != 0 ? EvaluateExpression(p2) : EvaluateExpression(p3);
  }
  if (name == QLatin1String("STRTODATE")) {
    QString t = ValueToText(EvaluateExpression(p1));
    bool ok = false;
    QDate d = platform::text::StrToDate(t, &ok);
    if (!ok || !d.isValid()) throw EParserError(QStringLiteral("'%1' is not a valid date").arg(t));
    return QDateTime(d, QTime(0, 0));
  }
  if (name == QLatin1String("STRTOTIME")) {
    QString t = ValueToText(EvaluateExpression(p1)).trimmed();
    QTime time = QTime::fromString(t, QStringLiteral("H:m:s"));
    if (!time.isValid()) time = QTime::fromString(t, QStringLiteral("H:m"));
    if (!time.isValid()) throw EParserError(QStringLiteral("'%1' is not a valid time").arg(t));
    // A time needs some date to form a QDateTime; this one is day zero of OLE Automation dates.
    return QDateTime(QDate(1899, 12, 30), time);
  }
  *handled = false;
  return QVariant();
}

// Arguments are searched before the call itself is recorded, so inner calls precede outer ones:
// with both names wanted, "SUM(AVG(x))" adds "AVG(x)" and then "SUM(AVG(x))". Repeated calls are
// added each time.
void TrpFunctionSplitter::Split(const QString& text) {
  // A dictionary variable that refers to itself would otherwise recurse without end.
  if (depth_ > kMaxDepth) return;
  ++depth_;
  // Restores the depth on every way out, including an exception from SplitArguments.
  struct Leave {
    int& d;
    ~Leave() { --d; }
  } leave{depth_};

  QString t = text.trimmed();
  if (t.startsWith(u'\'')) return;
  const int n = t.size();
  int pos = 0;
  while (pos < n) {
    int step = pos;
    if (t[pos] == u'[') {
      // A bracket text that names a dictionary variable is replaced by that variable's value;
      // otherwise the text itself is searched as an expression.
      QString inner = ReadBracketText(t, pos);
      if (variables_ && variables_->IndexOf(inner) >= 0)
        Split(ValueToText(variables_->GetByName(inner)));
      else
        Split(inner);
      continue;
    }
    QString w = ReadOperandWord(t, pos);
    if (pos < n && t[pos] == u'(') {
      QString a, b, c;
      // A plain parenthesised group also comes through here, with an empty name, so its contents
      // are searched too.
      SplitArguments(t, pos, &a, &b, &c);
      Split(a);
      Split(b);
      Split(c);
      if (match_.contains(w, Qt::CaseInsensitive)) found_.append(t.mid(step, pos - step));
    } else if (!w.isEmpty() && variables_ && variables_->IndexOf(w) >= 0) {
      Split(ValueToText(variables_->GetByName(w)));
    } else if (pos < n && (t[pos] == u'\r' || t[pos] == u' ' || IsOperatorChar(t[pos]))) {
      ++pos;
    } else if (w.isEmpty() || pos == step) {
      // Nothing was consumed, as at a stray ")", so the search ends here instead of looping.
      break;
    }
  }
}

}  // namespace report::script
