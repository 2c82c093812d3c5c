/*
 * Compiles a small Pascal-like script into a flat list of text lines and runs that list. A
 * recursive descent over the script emits lines with raw expression texts; a final pass then fills
 * in the goto targets and has the expression parser compile each text. A line is a jump, a
 * conditional jump, an expression, or an assignment written as name, blank and expression.
 * RunScript steps through the lines by index, and the parser's callbacks lead back to the
 * interpreter for variables and functions. Compiling, running and searching for calls all rely on
 * the same line layout, so they have to change together.
 */
#include "report/script/Interpreter.h"

#include <QHash>
#include <vector>

namespace report::script {
namespace {

const QString kNeedSemicolonOrEnd = QStringLiteral("Need \";\" or \"end\" here");
const QString kNeedThen = QStringLiteral("Need \"then\" here");
const QString kNeedSemicolonOrUntil = QStringLiteral("Need \";\" or \"until\" here");
const QString kNeedDo = QStringLiteral("Need \"do\" here");
const QString kNeedTo = QStringLiteral("Need \"to\" here");
const QString kGotoNumber = QStringLiteral("\"goto\" label must be a number");
const QString kNeedAssign = QStringLiteral("Need \":=\" here");
const QString kNeedParen = QStringLiteral("Need \")\" here");
const QString kNeedBracket = QStringLiteral("Need \"]\" here");
const QString kNeedCommaOrParen = QStringLiteral("Need \",\" or \")\" here");

constexpr int kMaxNesting = 200;  // statements and parentheses inside each other

bool IsNameStart(QChar c) { return c.unicode() < 128 && c.isLetter(); }
// The dot counts as part of a name, so "Window.DataSet.Field" is read as one name. The limit of
// 128 is needed because isLetterOrNumber also accepts letters of other scripts.
bool IsNameChar(QChar c) {
  return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'.' || c == u'_');
}

struct Failed {};  // unwinds the statement parsers after the first error

// Serves one script: construct it and call Run once. Positions are indexes into buf_, which
// shrinks whenever a comment is cut out during reading; an index before the cut stays valid, one
// after it does not.
class Compiler {
 public:
  Compiler(const QStringList& memo, QStringList& code, QStringList& errors, TrpParser& parser)
      : memo_(memo), code_(code), errors_(errors), parser_(parser) {
    for (const QString& line : memo) {
      QString l = line;
      l.replace(u'\t', u' ');
      // Each tab becomes one blank and each line gains exactly one "\r", so lengths still match
      // the memo and Error can count a position back to its line and column.
      buf_ += l + u'\r';
    }
  }

  void Run() {
    try {
      SkipSpace(pos_);
      if (pos_ < buf_.size()) {
        Statement();
        SkipSpace(pos_);
        // Text after the script's one statement would otherwise be dropped unseen.
        if (pos_ < buf_.size()) Unexpected(pos_);
      }
    } catch (const Failed&) {
    }
    // This runs after a syntax error as well, so the lines made so far are still brought into
    // their final form. It adds a message of its own only when none is recorded, so a script
    // reports at most one error.
    FinalPass();
  }

 private:
  // ---- reading ----

  // Removes a comment starting at p ("{" to "}", or "//" to the line end) and records it.
  bool RemoveComment(int p) {
    int end;
    if (buf_[p] == u'{') {
      end = buf_.indexOf(u'}', p);
      // An unclosed "{" swallows the rest of the script.
      end = end < 0 ? buf_.size() : end + 1;
    } else if (buf_[p] == u'/' && p + 1 < buf_.size() && buf_[p + 1] == u'/') {
      end = buf_.indexOf(u'\r', p);  // the line end stays: it separates the lines
      if (end < 0) end = buf_.size();
    } else {
      return false;
    }
    comments_.push_back({p, end - p});
    // Cutting the comment out, and not just stepping over it, keeps it from ending up in
    // expression texts, which are later copied from buf_ in one piece.
    buf_.remove(p, end - p);
    return true;
  }

  void SkipSpace(int& p) {
    for (;;) {
      while (p < buf_.size() && buf_[p].unicode() <= 32) ++p;
      // After a cut the following text closes up to p, which may then stand on blanks or on
      // another comment, hence the loop.
      if (p >= buf_.size() || !RemoveComment(p)) return;
    }
  }

  // A blank-delimited word, upper-cased; " " when there is none.
  QString ReadWord(int& p, int* start) {
    SkipSpace(p);
    *start = p;
    bool literal = p < buf_.size() && buf_[p] == u'\'';
    while (p < buf_.size() && buf_[p].unicode() > 32) {
      if (!literal && RemoveComment(p)) continue;
      ++p;
    }
    // A word ends at a blank and not at punctuation, so "end;" and "x:=1;" are single words.
    // Callers therefore move pos_ to start plus the length of the keyword and do not use p.
    QString w = buf_.mid(*start, p - *start).toUpper();
    return w.isEmpty() ? QStringLiteral(" ") : w;
  }

  QString PeekWord(int p) {
    int start;
    return ReadWord(p, &start);
  }

  bool IsWordAt(int p, const char* word) {
    int n = static_cast<int>(qstrlen(word));
    if (p + n > buf_.size()) return false;
    if (buf_.mid(p, n).compare(QLatin1String(word), Qt::CaseInsensitive) != 0) return false;
    // The next character must not continue a name, or the first letters of "order" would pass for
    // the operator "or".
    return p + n >= buf_.size() || !IsNameChar(buf_[p + n]);
  }

  // ---- errors ----

  [[noreturn]] void Error(int p, const QString& message) {
    // At the end of the text, point just after its last word.
    if (p >= buf_.size()) {
      p = buf_.size();
      while (p > 0 && buf_[p - 1].unicode() <= 32) --p;
    }
    // Positions refer to the shortened text, so the length of each comment cut at or before p is
    // added back. In "a {xx} b" the b stands at 3 after the cut; 3 + 4 = 7, reported as column 8.
    int original = p;
    for (const auto& c : comments_)
      if (c.first <= p) original += c.second;
    int line = 1, lineStart = 0;
    for (const QString& l : memo_) {
      if (original < lineStart + l.size() + 1) break;
      lineStart += l.size() + 1;
      ++line;
    }
    errors_.append(QStringLiteral("Line %1/%2: %3").arg(line).arg(original - lineStart + 1).arg(message));
    throw Failed{};
  }

  [[noreturn]] void Unexpected(int p) {
    int q = p, start;
    QString w = ReadWord(q, &start);
    Error(start, QStringLiteral("Unexpected \"%1\" here").arg(buf_.mid(start, q - start).left(20)));
  }

  // ---- code ----

  int AddLine(const QString& text, int sourcePos) {
    // A jump target is stored in 16 bits, which bounds the number of lines.
    if (code_.size() >= 65536) Error(sourcePos, QStringLiteral("Script too long"));
    code_.append(text);
    // Grows in step with code_, so that FinalPass can place an error in line i at linePos_[i].
    // Lines must be added through AddLine only.
    linePos_.push_back(sourcePos);
    return static_cast<int>(code_.size()) - 1;
  }

  static QString Target(int line) {
    return QString(QChar(static_cast<char16_t>(line & 0xFF))) + QChar(static_cast<char16_t>((line >> 8) & 0xFF));
  }

  void SetTarget(int index, int target) {
    // Replaces just the two target characters; the kind before them and the condition after them
    // stay.
    code_[index].replace(1, 2, Target(target));
  }

  int Count() const { return static_cast<int>(code_.size()); }

  // ---- statements ----

  struct Nest {
    int& depth;
    // Statement and Expr count into the same depth, which bounds the recursion and so the use of
    // the call stack. When the limit throws, the destructor does not run, but the parse ends there
    // too and the count is not used again.
    Nest(int& d, Compiler& c, int p) : depth(d) {
      if (++depth > kMaxNesting) c.Error(p, QStringLiteral("Statements nested too deeply"));
    }
    ~Nest() { --depth; }
  };

  // Parses one statement at pos_ and adds its lines. On return pos_ stands behind the statement,
  // with a following ";" or closing keyword left unread for the caller.
  void Statement() {
    Nest nest(depth_, *this, pos_);
    int start, p = pos_;
    QString w = ReadWord(p, &start);
    if (w == u"BEGIN") {
      pos_ = start + 5;
      for (;;) {
        Statement();
        int s, q = pos_;
        QString next = ReadWord(q, &s);
        if (next.startsWith(u';')) {
          pos_ = s + 1;
        } else if (next == u"END" || next == u"END;") {
          // The ";" of "end;" stays unread, because it separates this block from the next
          // statement of the enclosing one.
          pos_ = s + 3;
          return;
        } else {
          Error(s, kNeedSemicolonOrEnd);
        }
      }
    }
    if (w == u"IF") {
      pos_ = start + 2;
      QString cond = Expression();
      // The jump is taken when the condition is zero. Its target is not known yet, so 0 is written
      // and patched below. With an else part and one line per branch the result is: 0 test, to 3
      // when zero; 1 then part; 2 jump to 4; 3 else part.
      int c = AddLine(QChar(kCodeCondJump) + Target(0) + cond, start);
      ExpectWord("THEN", kNeedThen);
      Statement();
      int s, q = pos_;
      if (ReadWord(q, &s) == u"ELSE") {
        pos_ = s + 4;
        int j = AddLine(QChar(kCodeJump) + Target(0), s);
        SetTarget(c, Count());
        Statement();
        SetTarget(j, Count());
      } else {
        SetTarget(c, Count());
      }
      return;
    }
    if (w == u"REPEAT") {
      pos_ = start + 6;
      int loop = Count();
      for (;;) {
        Statement();
        int s, q = pos_;
        QString next = ReadWord(q, &s);
        if (next == u"UNTIL") {
          pos_ = s + 5;
          QString cond = Expression();
          // Goes back to the first body line as long as the condition is zero. The test comes
          // after the body, so the body runs at least once.
          AddLine(QChar(kCodeCondJump) + Target(loop) + cond, s);
          return;
        }
        if (!next.startsWith(u';')) Error(s, kNeedSemicolonOrUntil);
        pos_ = s + 1;
      }
    }
    if (w == u"WHILE") {
      pos_ = start + 5;
      // Expression adds no lines, so this is also the index of the condition line. The closing
      // jump therefore returns to the test, and SetTarget can patch the exit under the same index.
      int loop = Count();
      QString cond = Expression();
      AddLine(QChar(kCodeCondJump) + Target(0) + cond, start);
      ExpectWord("DO", kNeedDo);
      Statement();
      AddLine(QChar(kCodeJump) + Target(loop), start);
      SetTarget(loop, Count());
      return;
    }
    if (w == u"FOR") {
      pos_ = start + 3;
      QString variable = Assignment(true);
      ExpectWord("TO", kNeedTo);
      QString limit = Expression();
      // The limit goes into the test as text and is evaluated again on each turn; the parentheses
      // hold a limit with operators of its own together. "for i := 1 to 3 do" with a one-line body
      // gives 0 "i 1", 1 test i<=(3), 2 body, 3 "i i+1", 4 jump to 1. The test fails at 4, so i is
      // 4 after the loop unless the body changes it.
      int loop = AddLine(QChar(kCodeCondJump) + Target(0) + variable + QStringLiteral("<=(") + limit + u')', start);
      ExpectWord("DO", kNeedDo);
      Statement();
      AddLine(variable + u' ' + variable + QStringLiteral("+1"), start);
      AddLine(QChar(kCodeJump) + Target(loop), start);
      SetTarget(loop, Count());
      return;
    }
    if (w == u"GOTO") {
      pos_ = start + 4;
      while (pos_ < buf_.size() && buf_[pos_].unicode() <= 32) ++pos_;
      int digits = pos_;
      while (pos_ < buf_.size() && buf_[pos_].isDigit() && buf_[pos_].unicode() < 128) ++pos_;
      if (pos_ == digits) Error(digits, kGotoNumber);
      QString label = buf_.mid(digits, pos_ - digits);
      // The label may only be defined further on, so the line carries its digits until FinalPass
      // replaces them with a target.
      gotos_.push_back({AddLine(QChar(kCodeJump) + label, digits), label});
      return;
    }
    if (w == u"END" || w == u"END;" || w == u"UNTIL" || w == u"ELSE") {
      // The keyword stays unread for the enclosing block, loop or condition. This is what allows
      // "begin end" and a ";" right before "end".
      pos_ = start;  // an empty statement
      return;
    }
    pos_ = start;
    // A label: digits and a colon.
    int q = pos_;
    while (q < buf_.size() && buf_[q].isDigit() && buf_[q].unicode() < 128) ++q;
    if (q > pos_ && q < buf_.size() && buf_[q] == u':' && (q + 1 >= buf_.size() || buf_[q + 1] != u'=')) {
      QString label = buf_.mid(pos_, q - pos_ + 1);
      // A label stands for the next line to be added. The first definition of a label wins, and
      // labels are compared as text, so "010:" and "10:" are different.
      if (!labels_.contains(label)) labels_.insert(label, Count());
      pos_ = q + 1;
      Statement();
      return;
    }
    if (VariableStandsHere()) {
      Assignment(false);
      return;
    }
    QString expr = Expression();
    // Calls such as Foo(1) end up here; the value of the expression is not stored anywhere.
    AddLine(QChar(kCodeExpression) + expr, start);
  }

  void ExpectWord(const char* keyword, const QString& message) {
    int s, q = pos_;
    if (ReadWord(q, &s) != QLatin1String(keyword)) Error(s, message);
    pos_ = s + static_cast<int>(qstrlen(keyword));
  }

  // A name (with an optional complete [index]) that is not called.
  bool VariableStandsHere() {
    int p = pos_;
    if (p >= buf_.size() || !IsNameStart(buf_[p])) return false;
    while (p < buf_.size() && IsNameChar(buf_[p])) ++p;
    if (p < buf_.size() && buf_[p] == u'[') {
      int q = p;
      ReadBracketText(buf_, q);
      if (q >= buf_.size() && !buf_.endsWith(u']')) return false;
      p = q;
    }
    SkipSpace(p);
    return !(p < buf_.size() && buf_[p] == u'(');
  }

  // Parses "variable := expression" (or a bare name) and adds its line; returns the variable.
  QString Assignment(bool inFor) {
    SkipSpace(pos_);
    int start = pos_;
    if (pos_ >= buf_.size() || !IsNameStart(buf_[pos_])) Unexpected(pos_);
    while (pos_ < buf_.size() && IsNameChar(buf_[pos_])) ++pos_;
    QString name = buf_.mid(start, pos_ - start);
    QString index;
    bool indexed = false;
    if (pos_ < buf_.size() && buf_[pos_] == u'[') {
      int q = pos_ + 1;
      index = ExpressionAt(q);
      SkipSpace(q);
      if (q >= buf_.size() || buf_[q] != u']') Error(q, kNeedBracket);
      pos_ = q + 1;
      indexed = true;
    }
    int s, q = pos_;
    QString w = ReadWord(q, &s);
    if (!inFor && (w.startsWith(u';') || w == u" " || w == u"END" || w == u"END;" ||
                   w == u"ELSE" || w == u"UNTIL")) {
      // A name standing alone is taken as a call with the argument 0: "Exit" becomes "Exit(0)",
      // the text at which RunScript stops.
      AddLine(QChar(kCodeExpression) + buf_.mid(start, pos_ - start) + QStringLiteral("(0)"), start);
      pos_ = s;
      return name;
    }
    if (!w.startsWith(QLatin1String(":="))) Error(s, kNeedAssign);
    pos_ = s + 2;
    QString expr = Expression();
    if (indexed) {
      // An assignment line has room only for a name before its first blank, so an array element is
      // stored through a call instead: "a[2] := 5" becomes "SETARRAY(a, 2, 5)".
      AddLine(QChar(kCodeExpression) + QStringLiteral("SETARRAY(") + name + QStringLiteral(", ") +
                  index + QStringLiteral(", ") + expr + u')', start);
      return buf_.mid(start, s - start).trimmed();
    }
    AddLine(name + u' ' + expr, start);
    return name;
  }

  // ---- expressions: only where they end; the text is compiled later by the parser ----

  QString Expression() { return ExpressionAt(pos_); }

  QString ExpressionAt(int& p) {
    SkipSpace(p);
    // Comments cut while the expression is read lie after this position, so it stays valid for the
    // copy below.
    int start = p;
    Expr(p);
    return buf_.mid(start, p - start).trimmed();
  }

  // Takes at most one comparison per level, and it binds weakest. "a>1 and b>2" ends before the
  // second ">", so comparisons joined by "and" need parentheses of their own.
  void Expr(int& p) {
    Nest nest(depth_, *this, p);
    Simple(p);
    SkipSpace(p);
    if (p < buf_.size()) {
      QStringView rest = QStringView(buf_).mid(p);
      // The two-character operators come first; otherwise "<=" would be taken as "<" and Simple
      // would fail on the "=".
      if (rest.startsWith(u">=") || rest.startsWith(u"<=") || rest.startsWith(u"<>")) {
        p += 2;
        Simple(p);
      } else if (rest[0] == u'<' || rest[0] == u'=' || rest[0] == u'>') {
        p += 1;
        Simple(p);
      }
    }
  }

  // Chains of terms are read in a loop, so a long sum does not use up nesting depth. OR ranks with
  // + and -, as AND and MOD rank with * and / in Term.
  void Simple(int& p) {
    Term(p);
    for (;;) {
      SkipSpace(p);
      if (p < buf_.size() && (buf_[p] == u'+' || buf_[p] == u'-')) p += 1;
      else if (IsWordAt(p, "OR")) p += 2;
      else return;
      Term(p);
    }
  }

  void Term(int& p) {
    Factor(p);
    for (;;) {
      SkipSpace(p);
      if (p < buf_.size() && (buf_[p] == u'*' || buf_[p] == u'/')) p += 1;
      else if (IsWordAt(p, "AND") || IsWordAt(p, "MOD")) p += 3;
      else return;
      Factor(p);
    }
  }

  void Factor(int& p) {
    SkipSpace(p);
    if (p >= buf_.size()) Unexpected(p);
    QChar c = buf_[p];
    if (c == u'(') {
      ++p;
      Expr(p);
      SkipSpace(p);
      if (p >= buf_.size() || buf_[p] != u')') Error(p, kNeedParen);
      ++p;
    } else if (c == u'[') {
      int q = p;
      ReadBracketText(buf_, q);
      if (buf_[q - 1] != u']') Error(q - 1, kNeedBracket);
      p = q;
    } else if (c == u'+' || c == u'-') {
      // A sign reads a whole expression after it. That only decides where the text ends; the
      // parser settles what the sign applies to.
      ++p;
      Expr(p);
    } else if (IsWordAt(p, "NOT")) {
      // Tested ahead of names, or "not" itself would be read as a variable.
      p += 3;
      Expr(p);
    } else if (IsNameStart(c)) {
      while (p < buf_.size() && IsNameChar(buf_[p])) ++p;
      if (p < buf_.size() && buf_[p] == u'[') {
        ++p;
        Expr(p);
        SkipSpace(p);
        if (p >= buf_.size() || buf_[p] != u']') Error(p, kNeedBracket);
        ++p;
      }
      // Looks past blanks on a copy, so p stays at the end of the name when no "(" follows.
      int q = p;
      SkipSpace(q);
      if (q < buf_.size() && buf_[q] == u'(') {
        p = q + 1;
        SkipSpace(p);
        // Expr demands at least one factor, so without this test "Foo()" would be an error.
        if (p < buf_.size() && buf_[p] == u')') {
          ++p;
          return;
        }
        for (;;) {
          Expr(p);
          SkipSpace(p);
          if (p < buf_.size() && buf_[p] == u',') {
            ++p;
          } else if (p < buf_.size() && buf_[p] == u')') {
            ++p;
            return;
          } else {
            Error(p, kNeedCommaOrParen);
          }
        }
      }
    } else if (c.isDigit() && c.unicode() < 128) {
      while (p < buf_.size() && buf_[p].isDigit()) ++p;
      // The point belongs to the number only when a digit follows it; in "1." the number ends
      // after the 1.
      if (p + 1 < buf_.size() && buf_[p] == u'.' && buf_[p + 1].isDigit()) {
        ++p;
        while (p < buf_.size() && buf_[p].isDigit()) ++p;
      }
    } else if (c == u'\'') {
      ReadQuotedText(buf_, p);
    } else {
      Unexpected(p);
    }
  }

  // ---- final pass ----

  void FinalPass() {
    for (const auto& g : gotos_) {
      // The keys of labels_ include the colon, which the text of a goto lacks.
      auto it = labels_.find(g.label + u':');
      if (it == labels_.end()) {
        if (errors_.isEmpty()) {
          // Error throws after recording the message. The exception is dropped here so that the
          // remaining gotos and lines are still processed.
          try {
            Error(linePos_[g.line], QStringLiteral("Label \"%1\" is not defined").arg(g.label));
          } catch (const Failed&) {
          }
        }
        code_[g.line] = QChar(kCodeJump) + Target(0xFFFF);  // past the end: the run stops
      } else {
        code_[g.line] = QChar(kCodeJump) + Target(it.value());
      }
    }
    for (int i = 0; i < Count(); ++i) {
      QString& line = code_[i];
      try {
        char16_t kind = line.isEmpty() ? 0 : line[0].unicode();
        // Only the expression goes to the parser; the kind and target, or the variable name, in
        // front of it are kept as they are.
        if (kind == kCodeCondJump) line = line.left(3) + parser_.CompileExpression(line.mid(3));
        else if (kind == kCodeExpression) line = line.left(1) + parser_.CompileExpression(line.mid(1));
        else if (kind != kCodeJump) {
          int blank = line.indexOf(u' ');
          line = line.left(blank + 1) + parser_.CompileExpression(line.mid(blank + 1));
        }
      } catch (const EParserError& e) {
        if (errors_.isEmpty()) {
          try {
            Error(linePos_[i], e.Message());
          } catch (const Failed&) {
          }
        }
        // The line is emptied but not removed, because jump targets are line indexes and would all
        // shift.
        line = QChar(kCodeExpression);
      }
    }
  }

  struct Goto {
    int line;
    QString label;
  };

  const QStringList& memo_;
  QStringList& code_;
  QStringList& errors_;
  TrpParser& parser_;
  QString buf_;
  int pos_ = 0;
  int depth_ = 0;
  // The start is the position at the moment of the cut, with earlier comments already gone, which
  // is the measure Error compares p with.
  std::vector<std::pair<int, int>> comments_;  // start, length
  std::vector<int> linePos_;                   // source position of each code line
  QHash<QString, int> labels_;                 // "10:" -> code line
  std::vector<Goto> gotos_;
};

}  // namespace

TrpInterpretator::TrpInterpretator() {
  // The callbacks capture this, so the object must stay at its address for as long as its parser
  // is used.
  parser_.OnGetVariable = [this](const QString& name, QVariant& value) { GetVariableValue(name, value); };
  parser_.OnCallFunction = [this](const QString& name, const QVariant& p1, const QVariant& p2,
                                  const QVariant& p3, QVariant& value) { CallFunction(name, p1, p2, p3, value); };
}

void TrpInterpretator::CompileScript(const QStringList& memo, QStringList& script, QStringList& errors) {
  // Cleared before the memo is read, so memo and script must not be the same list. The script may
  // hold lines even when errors is not empty, so the caller has to look at errors before running
  // it.
  script.clear();
  errors.clear();
  Compiler(memo, script, errors, parser_).Run();
}

void TrpInterpretator::RunScript(const QStringList& script) {
  const int count = static_cast<int>(script.size());
  qint64 steps = 0;
  int i = 0;
  // A target at or past the last line leaves the loop, which is how a jump to the end of the
  // script finishes the run.
  while (i >= 0 && i < count) {
    // Backward jumps can go round forever, so each pass counts as one step, empty lines included,
    // and the run is broken off by an exception beyond the limit.
    if (++steps > StepLimit)
      throw EParserError(QStringLiteral("The script ran more than %1 steps").arg(StepLimit));
    if (CancelRequested && CancelRequested()) return;
    const QString& line = script[i];
    if (line.isEmpty()) {
      ++i;
      continue;
    }
    char16_t kind = line[0].unicode();
    if (kind == kCodeCondJump || kind == kCodeJump) {
      // A jump line too short to hold a target ends the run.
      int target = line.size() >= 3 ? (line[1].unicode() & 0xFF) | ((line[2].unicode() & 0xFF) << 8) : count;
      if (kind == kCodeJump) {
        i = target;
      } else {
        QVariant v = parser_.RunCompiled(line.mid(3));
        i = VarEqualsZero(v) ? target : i + 1;
      }
    } else if (kind == kCodeExpression) {
      QString expr = line.mid(1);
      // The comparison ignores case, and the run ends normally, just as after the last line.
      if (expr.toUpper() == QLatin1String("EXIT(0)")) return;
      parser_.RunCompiled(expr);
      ++i;
    } else {
      int blank = line.indexOf(u' ');
      QString name = blank < 0 ? line : line.left(blank);
      // A line without a blank has no expression and assigns 0.
      QVariant v = blank < 0 ? QVariant(0) : parser_.RunCompiled(line.mid(blank + 1));
      SetVariableValue(name, v);
      ++i;
    }
  }
}

// Hands the expression part of each line to the splitter together with foundCalls, without running
// anything. The prefixes are cut off as in RunScript, so the script has to be in the form
// CompileScript produces.
void TrpInterpretator::FindFunctionCalls(const QStringList& script, const QStringList& matchFunctions,
                                         QStringList& foundCalls, const TrpVariables* variables) {
  TrpFunctionSplitter splitter(matchFunctions, foundCalls, variables);
  for (const QString& line : script) {
    if (line.isEmpty()) continue;
    char16_t kind = line[0].unicode();
    if (kind == kCodeJump) continue;
    if (kind == kCodeCondJump) splitter.Split(line.mid(3));
    else if (kind == kCodeExpression) splitter.Split(line.mid(1));
    else splitter.Split(line.mid(line.indexOf(u' ') + 1));
  }
}

}  // namespace report::script
