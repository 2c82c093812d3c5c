#pragma once
// The expression language of reports: infix text is compiled to a postfix text, which is run
// over a stack of values. Numbers, quoted texts, TRUE/FALSE, the operators and COPY, IF,
// STRTODATE and STRTOTIME are built in; every other name and call goes to the two callbacks.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "report/Variables.h"
#include "report/script/Value.h"

namespace report::script {

// Operator characters of the compiled form.
namespace op {
inline constexpr char16_t GreaterEq = 1, LessEq = 2, NotEqual = 3, Or = 4, And = 5, Int = 6,
                          Frac = 7, Neg = 9, Plus = 10, Str = 11, Not = 12, Mod = 13, Round = 14;
}

class TrpParser {
 public:
  // A bare name (upper-cased) or the text inside square brackets (as written).
  std::function<void(const QString& name, QVariant& value)> OnGetVariable;
  // A call the parser does not handle: upper-cased name, the argument texts unevaluated
  // (missing ones empty).
  std::function<void(const QString& name, const QVariant& p1, const QVariant& p2,
                     const QVariant& p3, QVariant& value)>
      OnCallFunction;

  // Throws EParserError for a call without its ")".
  QString CompileExpression(const QString& text) const;
  // Throws EParserError for conversions that fail and for malformed compiled text.
  QVariant RunCompiled(const QString& compiled);
  QVariant EvaluateExpression(const QString& text) { return RunCompiled(CompileExpression(text)); }

 private:
  QVariant CallBuiltIn(const QString& name, const QString& p1, const QString& p2,
                       const QString& p3, bool* handled);
  int depth_ = 0;  // nested runs: built-ins and callbacks evaluate recursively
};

// Readers shared by the parser, the splitter and the report. `pos` is a 0-based index; each
// reader leaves it just after what it read.
// From a "[" to its matching "]" (quoted stretches not counted); the text between them.
QString ReadBracketText(const QString& s, int& pos);
// Skips characters up to U+0020, then reads to the next delimiter outside double quotes.
QString ReadOperandWord(const QString& s, int& pos);
// A single-quoted literal with its quotes; "''" inside stands for one quote.
QString ReadQuotedText(const QString& s, int& pos);
// From a "(" to its matching ")": up to three argument texts, the third taking the rest.
// Throws EParserError when the ")" is missing.
void SplitArguments(const QString& s, int& pos, QString* p1, QString* p2, QString* p3);

// Collects the calls of the given functions inside an expression, following dictionary
// variables whose values are expressions.
class TrpFunctionSplitter {
 public:
  TrpFunctionSplitter(const QStringList& matchFunctions, QStringList& foundCalls,
                      const TrpVariables* variables)
      : match_(matchFunctions), found_(foundCalls), variables_(variables) {}
  void Split(const QString& text);

 private:
  QStringList match_;
  QStringList& found_;
  const TrpVariables* variables_;
  int depth_ = 0;
};

}  // namespace report::script
