/*
 * Compiles small scripts to lines of code and runs them in a Recorder, whose callbacks keep
 * variables in a table and note function calls. Compile fills the code and error lists; Run goes
 * on to execute only when there are no errors. Besides results, the tests pin down the jump
 * layout, the position of errors, the limits on steps and nesting, and the search for aggregate
 * calls.
 */
#include <QHash>
#include <gtest/gtest.h>

#include "report/script/Interpreter.h"

using namespace report::script;

namespace {

// An interpreter over a plain variable table; calls are recorded.
class Recorder : public TrpInterpretator {
 public:
  // Upper case on reading and writing lets scripts mix case. An unset name gives an invalid
  // QVariant, which the scripts below count up from as 0.
  void GetVariableValue(const QString& name, QVariant& value) override { value = vars.value(name.toUpper()); }
  void SetVariableValue(const QString& name, const QVariant& value) override { vars[name.toUpper()] = value; }
  void CallFunction(const QString& name, const QVariant& p1, const QVariant&, const QVariant&,
                    QVariant& value) override {
    calls << name + "(" + p1.toString() + ")";
  }

  QStringList Compile(const QString& source) {
    QStringList code;
    CompileScript(source.split('\n'), code, errors);
    return code;
  }
  void Run(const QString& source) {
    QStringList code = Compile(source);
    // A failing ASSERT leaves just this helper; the calling test carries on.
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    RunScript(code);
  }
  // Looks the name up as given, so it must be passed in upper case.
  double Num(const char* name) { return vars.value(name).toDouble(); }

  QHash<QString, QVariant> vars;
  QStringList calls, errors;
};

}  // namespace

TEST(InterpreterTest, LoopsAndBranchesRun) {
  struct Case {
    const char* script;
    const char* variable;
    double expected;
  } cases[] = {
      {"FOR i := 1 TO 3 DO s := s + i", "S", 6},
      {"FOR i := 1 TO 3 DO s := s + i", "I", 4},
      {"for i := 5 to 3 do s := 1", "S", 0},
      {"REPEAT i := i + 1 UNTIL i >= 3", "I", 3},
      {"begin i := 10; repeat i := i + 1 until i >= 3 end", "I", 11},
      {"WHILE i < 5 DO i := i + 2", "I", 6},
      {"begin x := 1; IF x > 0 THEN y := 1 ELSE y := 2 end", "Y", 1},
      {"begin x := -1; IF x > 0 THEN y := 1 ELSE y := 2 end", "Y", 2},
      {"begin a := 1;\n  begin b := a + 1; c := b * 10 end;\n  d := c + 1\nend", "D", 21},
      {"a := 1 b := 2", "B", 0},  // never reached: see the error test
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Recorder r;
    // Not Run, because the last case has a compile error and is executed all the same. FOR leaves
    // its counter one past the limit, 4 after 1 TO 3; REPEAT runs its body before the test, so 10
    // becomes 11.
    QStringList code = r.Compile(c.script);
    r.RunScript(code);
    EXPECT_DOUBLE_EQ(r.Num(c.variable), c.expected);
  }
}

TEST(InterpreterTest, IfElseCompilesToFourLines) {
  Recorder r;
  QStringList code = r.Compile("IF x > 0 THEN y := 1 ELSE y := 2");
  ASSERT_EQ(code.size(), 4);
  EXPECT_EQ(code[0][0].unicode(), kCodeCondJump);
  EXPECT_EQ(code[0][1].unicode(), 3);
  EXPECT_EQ(code[2][0].unicode(), kCodeJump);
  EXPECT_EQ(code[2][1].unicode(), 4);
  EXPECT_TRUE(code[1].startsWith("y "));
  EXPECT_TRUE(code[3].startsWith("y "));
}

TEST(InterpreterTest, GotoJumpsForwardAndBackward) {
  Recorder r;
  r.Run("begin\n"
        "  GOTO 20;\n"
        "  skipped := 1;\n"
        "  10: n := n + 1;\n"
        "  20: m := m + 1;\n"
        "  10: ignored := 1;\n"
        "  if m < 3 then goto 10\n"
        "end");
  // The first jump passes over n, so n runs once less than m. Of the two labels 10 the first
  // counts; jumping to the second would never raise m, and the loop would not end.
  EXPECT_EQ(r.Num("SKIPPED"), 0);
  EXPECT_EQ(r.Num("M"), 3);
  EXPECT_EQ(r.Num("N"), 2);
}

TEST(InterpreterTest, ExitCallsAndArrays) {
  Recorder r;
  r.Run("begin NEWPAGE; showband('Band1'); a[2] := 5; Exit; after := 1 end");
  // Arguments arrive as source text with their quotes, and a bare name is called with 0. Assigning
  // to an element becomes a SETARRAY call.
  EXPECT_EQ(r.calls, (QStringList{"NEWPAGE(0)", "SHOWBAND('Band1')", "SETARRAY(a)"}));
  EXPECT_EQ(r.Num("AFTER"), 0);

  Recorder comments;
  comments.Run("begin { a block\n comment } x := 1; // to the end\n y := 'a{b}' end");
  EXPECT_EQ(comments.vars.value("Y").toString(), "a{b}");
  EXPECT_EQ(comments.Num("X"), 1);

  Recorder notIf;
  QStringList code = notIf.Compile("if(x)");  // a call, not an IF statement
  ASSERT_EQ(code.size(), 1);
  EXPECT_EQ(code[0][0].unicode(), kCodeExpression);
}

TEST(InterpreterTest, ErrorsCarryLineAndColumn) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"begin\n  x := 1;\n  if x > 0 y := 2\nend", "Line 3/12: Need \"then\" here"},
      {"begin\n  {note} x := 1;\n  if {c} x > 0 y := 2\nend", "Line 3/16: Need \"then\" here"},
      {"begin x := 1 y := 2 end", "Line 1/14: Need \";\" or \"end\" here"},
      {"while x < 1 x := 1", "Line 1/13: Need \"do\" here"},
      {"for i := 1 do x := 1", "Line 1/12: Need \"to\" here"},
      {"repeat x := 1 x := 2 until x", "Line 1/15: Need \";\" or \"until\" here"},
      {"goto x", "Line 1/6: \"goto\" label must be a number"},
      {"x 1", "Line 1/3: Need \":=\" here"},
      {"x := (1 + 2", "Line 1/12: Need \")\" here"},
      {"x := f(1 2)", "Line 1/10: Need \",\" or \")\" here"},
      {"x := [abc", "Line 1/10: Need \"]\" here"},
      // Mended: these used to pass unreported.
      {"begin\n  goto 30\nend", "Line 2/8: Label \"30\" is not defined"},
      {"a := 1 b := 2", "Line 1/8: Unexpected \"b\" here"},
      {"begin a := 1;; b := 2 end", "Line 1/14: Unexpected \";\" here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Recorder r;
    r.Compile(c.script);
    // Only one error per script is reported. Columns count from 1 and include blanks and comments;
    // in "x := (1 + 2", 11 characters long, the missing bracket is placed at 12.
    ASSERT_EQ(r.errors.size(), 1);
    EXPECT_EQ(r.errors[0].toStdString(), c.error);
  }
}

TEST(InterpreterTest, ALoopingScriptStopsAtTheStepLimitOrOnCancel) {
  Recorder r;
  QStringList code = r.Compile("10: goto 10");
  ASSERT_TRUE(r.errors.isEmpty());
  r.StepLimit = 1000;
  EXPECT_THROW(r.RunScript(code), EParserError);

  int asked = 0;
  r.StepLimit = 1'000'000'000;
  // Turns true on the 51st question; the run then returns without an exception and doesn't ask
  // again. The high step limit keeps that limit from striking first.
  r.CancelRequested = [&] { return ++asked > 50; };
  r.RunScript(code);
  EXPECT_EQ(asked, 51);
}

TEST(InterpreterTest, FindsAggregateCallsInCompiledCode) {
  Recorder r;
  QStringList code = r.Compile("begin if SUM([Price]) > 10 then x := COUNT(MasterData1) + 1 end");
  QStringList found;
  r.FindFunctionCalls(code, {"SUM", "COUNT"}, found, nullptr);
  EXPECT_EQ(found, (QStringList{"SUM([Price])", "COUNT(MasterData1)"}));
}

TEST(InterpreterTest, DeepNestingIsACompileErrorNotACrash) {
  // The last script is well formed, so its error can come only from the depth.
  for (const QString& script : {QString("begin ").repeated(5000), "x := " + QString("(").repeated(5000) + "1",
                                QString("if x then ").repeated(5000) + "y := 1"}) {
    Recorder r;
    r.Compile(script);
    ASSERT_EQ(r.errors.size(), 1);
  }
}
