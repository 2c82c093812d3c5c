/*
 * Evaluates expressions with TrpParser and checks the value, its type or the error raised. The
 * parser works out literals, operators and its own functions, while names go to OnGetVariable and
 * other calls and array elements to OnCallFunction, here lambdas that record what they are asked.
 * The last test turns to TrpFunctionSplitter, which collects chosen calls from a text.
 */
#include <QStringList>
#include <gtest/gtest.h>

#include "report/script/Parser.h"

using namespace report::script;

namespace {

struct Case {
  const char* text;
  QVariant expected;
};

QVariant Eval(const QString& text) {
  TrpParser p;
  return p.EvaluateExpression(text);
}

}  // namespace

TEST(ParserTest, EvaluatesTheLanguage) {
  // ROUND takes a tie to the even neighbour: 2.5 gives 2, 3.5 gives 4. INT cuts towards zero, yet
  // counts 2.9999999999999 as 3. In "INT 5.5 + 1" it applies to 5.5 alone, so 5 + 1 = 6. IF takes
  // 0.5 as false, dividing by zero gives 0, and a semicolon ends the expression.
  const Case cases[] = {
      {"", 0},
      {"1,5", 1.5},
      {"1.5", 1.5},
      {"5/0", 0},
      {"7 MOD 2", 1},
      {"2 > 1", 1},
      {"2 < 1", 0},
      {"3 >= 3", 1},
      {"3 <> 3", 0},
      {"ROUND(2.5)", 2},
      {"ROUND(3.5)", 4},
      {"INT(2.9999999999999)", 3},
      {"INT(-2.5)", -2},
      {"FRAC(1.00000000001)", 0},
      {"FRAC(2.25)", 0.25},
      {"INT 5.5 + 1", 6},
      {"-2*3", -6},
      {"2+3*4", 14},
      {"(2+3)*4", 20},
      {"NOT 0", 1},
      {"NOT 5", 0},
      {"(1 = 1) AND (2 = 2)", 1},
      {"(1 = 1) AND (2 = 3)", 0},
      {"(1 = 2) OR (2 = 2)", 1},
      {"IF(0.5, 'a', 'b')", "b"},
      {"IF(1, 'a', 'b')", "a"},
      {"COPY('abcdef', 2, 3)", "bcd"},
      {"'it''s'", "it's"},
      {"'a''''b'", "a'b"},
      {"'ab' + 'cd'", "abcd"},
      {"STR(12)", "12"},
      {"1 + 2 ; garbage (", 3},
      {"true", true},
      {"False", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QVariant v = Eval(QString::fromUtf8(c.text));
    // Numbers are compared as doubles, so an integer type would go unnoticed here; the next test
    // checks it.
    if (c.expected.typeId() == QMetaType::QString || c.expected.typeId() == QMetaType::Bool)
      EXPECT_EQ(v, c.expected) << v.toString().toStdString();
    else
      EXPECT_DOUBLE_EQ(v.toDouble(), c.expected.toDouble()) << v.toString().toStdString();
  }
}

TEST(ParserTest, ComparisonAndRoundGiveIntegers) {
  EXPECT_EQ(Eval("2 > 1").typeId(), QMetaType::Int);
  EXPECT_EQ(Eval("ROUND(2.5)").typeId(), QMetaType::Int);
}

TEST(ParserTest, NamesReachTheValueCallback) {
  TrpParser p;
  QStringList asked;
  p.OnGetVariable = [&](const QString& name, QVariant& value) {
    asked << name;
    value = 10;
  };
  EXPECT_EQ(p.EvaluateExpression("[Sum of money] + total").toInt(), 20);
  // Bracketed names keep their case and spaces; bare ones arrive in upper case.
  EXPECT_EQ(asked, (QStringList{"Sum of money", "TOTAL"}));

  asked.clear();
  EXPECT_EQ(p.EvaluateExpression("TRUEX").toInt(), 10);
  EXPECT_EQ(asked, QStringList{"TRUEX"});
}

TEST(ParserTest, IfEvaluatesOnlyTheChosenBranch) {
  TrpParser p;
  QStringList asked;
  p.OnGetVariable = [&](const QString& name, QVariant& value) { asked << name; };
  EXPECT_EQ(p.EvaluateExpression("IF(1, 'a', [undefined])").toString(), "a");
  // The branch not chosen is passed over without asking for its names.
  EXPECT_TRUE(asked.isEmpty());
}

TEST(ParserTest, CallsAndArraysReachTheFunctionCallback) {
  TrpParser p;
  QStringList calls;
  p.OnCallFunction = [&](const QString& name, const QVariant& a, const QVariant& b,
                         const QVariant& c, QVariant& value) {
    calls << name + "|" + a.toString() + "|" + b.toString() + "|" + c.toString();
    value = 7;
  };
  // Arguments are handed over as unevaluated text, leading blanks included, and commas inside
  // brackets or quotes don't separate them. Each call returns 7, hence 14.
  EXPECT_EQ(p.EvaluateExpression("a[2] + f(x, (1,2), 'u,v', w)").toInt(), 14);
  // The third argument takes the rest of the list.
  EXPECT_EQ(calls, (QStringList{"GETARRAY|a| 2|", "F|x| (1,2)| 'u,v', w"}));
}

TEST(ParserTest, MalformedTextIsAParserErrorNeverACrash) {
  const char* bad[] = {"1.2.3", "f(1, 2", "(1+2", "*", "1 +", "NOT", "'abc' * 2",
                       "COPY('abc', 'x', 1)", "IF(TRUE, 1, 2)", "ROUND(1e20)"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_THROW(Eval(text), EParserError);
  }
  // Deep nesting ends in an error, not a stack overflow.
  QString deep;
  // The brackets balance, so the depth alone must raise the error. The 10001 flat terms further
  // down must pass, since length is not depth.
  for (int i = 0; i < 2000; ++i) deep += "IF(1,";
  deep += "1";
  for (int i = 0; i < 2000; ++i) deep += ")";
  EXPECT_THROW(Eval(deep), EParserError);
  QString wide = QString("1+").repeated(10000) + "1";
  EXPECT_DOUBLE_EQ(Eval(wide).toDouble(), 10001);
}

TEST(ParserTest, SplitterFindsCallsThroughDictionaryVariables) {
  report::TrpVariables dictionary;
  dictionary.SetByName("Total price", "SUM([Price])");
  QStringList found;
  TrpFunctionSplitter splitter({"SUM", "COUNT"}, found, &dictionary);
  splitter.Split("[Total] + SUM([Price])");
  splitter.Split("[Total price]");
  splitter.Split("'SUM(1)'");
  splitter.Split("MAX(COUNT(MasterData1))");
  // [Total] has no dictionary entry and adds nothing, and the quoted SUM(1) is plain text. MAX
  // isn't among the wanted names, but its argument is still searched.
  EXPECT_EQ(found, (QStringList{" SUM([Price])", "SUM([Price])", "COUNT(MasterData1)"}));

  // A variable naming itself ends the walk instead of recursing for ever.
  dictionary.SetByName("Loop", "[Loop]");
  splitter.Split("[Loop]");
}
