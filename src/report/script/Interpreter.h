#pragma once
// The report script language: BEGIN/END blocks, IF, REPEAT, WHILE, FOR, GOTO with numeric
// labels, assignments and calls. A script compiles to code lines (one instruction each) that
// run over the interpreter's own parser. Names, assignments and calls reach three hooks, which
// the report's subclass binds to its variables, objects and function libraries.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "report/Variables.h"
#include "report/script/Parser.h"

namespace report::script {

// Kinds of code lines (the first character).
inline constexpr char16_t kCodeCondJump = 1, kCodeJump = 2, kCodeExpression = 3;

class TrpInterpretator {
 public:
  TrpInterpretator();
  virtual ~TrpInterpretator() = default;
  TrpInterpretator(const TrpInterpretator&) = delete;
  TrpInterpretator& operator=(const TrpInterpretator&) = delete;

  virtual void GetVariableValue(const QString& name, QVariant& value) {}
  virtual void SetVariableValue(const QString& name, const QVariant& value) {}
  virtual void CallFunction(const QString& name, const QVariant& p1, const QVariant& p2,
                            const QVariant& p3, QVariant& value) {}

  // Clears both lists, then fills them; no errors means success. Each error reads
  // "Line <line>/<column>: <message>". Code made before an error stays in `script`.
  virtual void CompileScript(const QStringList& memo, QStringList& script, QStringList& errors);
  // Runs from line 0 to the end or an EXIT. Throws EParserError when the step limit is passed;
  // errors of expressions and hooks pass through.
  virtual void RunScript(const QStringList& script);

  void FindFunctionCalls(const QStringList& script, const QStringList& matchFunctions,
                         QStringList& foundCalls, const TrpVariables* variables);

  TrpParser& Parser() { return parser_; }

  // Asked before every step; true ends the run quietly (the build was cancelled).
  std::function<bool()> CancelRequested;
  // Lines a single run may execute, so a looping script cannot hang a build.
  qint64 StepLimit = 10'000'000;

 protected:
  TrpParser parser_;
};

}  // namespace report::script
