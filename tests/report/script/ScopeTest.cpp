/*
 * Evaluates report expressions through a TrpReportScope whose resolver plays the report's part. A
 * data name goes to DataValue, which evaluates its dictionary entry by calling back into the same
 * scope; unknown functions end in UserFunction. Scripts run by the scope's interpreter leave their
 * results in ScriptVariables. ExpandValue goes one step further and turns a value into printed
 * text, using a format from the memo or a format code.
 */
#include <gtest/gtest.h>

#include "platform/clock/Clock.h"
#include "report/script/DisplayFormat.h"
#include "report/script/ReportScope.h"
#include "support/Script.h"

using namespace report::script;

namespace {

// A resolver with a dictionary of expressions (as a report's dictionary holds them).
class DictionaryResolver : public TrpBuildResolver {
 public:
  bool DataValue(const QString& name, QVariant& value) override {
    if (!dictionary.contains(name)) return false;
    // Goes back into the scope, so entries may refer to one another. The scope pointer must be set
    // before the first lookup.
    value = scope->Evaluate(dictionary.value(name));
    return true;
  }
  void UserFunction(const QString& name, const QString& p1, const QString&, const QString&,
                    QVariant& result) override {
    userCalls << name + "(" + p1 + ")";
  }
  QHash<QString, QString> dictionary;
  QStringList userCalls;
  TrpReportScope* scope = nullptr;
};

class ScopeTest : public ::testing::Test {
 protected:
  // The two point at each other. Being declared after resolver, scope gets the address of a
  // finished object and is destroyed first.
  ScopeTest() : scope(&resolver) { resolver.scope = &scope; }
  // Undoes a clock fixed by a test, even if an assertion cut that test short.
  ~ScopeTest() override { platform::clock::ResetClock(); }
  QVariant Eval(const QString& text) { return scope.Evaluate(text); }

  DictionaryResolver resolver;
  TrpReportScope scope;
};

}  // namespace

TEST_F(ScopeTest, StandardFunctions) {
  struct Case {
    const char* expression;
    QVariant expected;
  } cases[] = {
      {"POS('b', 'abc')", 2},
      {"POS('x', 'abc')", 0},
      {"NAMECASE('hELLO')", "Hello"},
      {"NAMECASE('')", ""},
      {"LENGTH('书籍资料')", 4},
      {"UPPERCASE('ab') + LOWERCASE('CD')", "ABcd"},
      {"TRIM('  a b  ')", "a b"},
      {"MAXNUM(3, 5)", 5.0},
      {"MINNUM(3, 5)", 3.0},
      {"DAYOF(STRTODATE('2024-03-07'))", 7},
      {"MONTHOF(STRTODATE('2024-03-07'))", 3},
      {"YEAROF(STRTODATE('2024-03-07'))", 2024},
      {"FORMATDATETIME('yyyy\"年\"m\"月\"', STRTODATE('2024-03-07'))", "2024年3月"},
      {"FORMATFLOAT('#,##0.00', 1234.5)", "1,234.50"},
      {"FORMATTEXT('000-000', '123456')", "123-456"},
      {"clRed + mb_YesNo", 0xFF + 4},
  };
  // The expected value's type picks the comparison, text or double. LENGTH counts characters, not
  // bytes, so the four Chinese ones give 4; clRed + mb_YesNo is 255 + 4 = 259.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    QVariant v = Eval(QString::fromUtf8(c.expression));
    if (c.expected.typeId() == QMetaType::QString) EXPECT_EQ(v.toString(), c.expected.toString());
    else EXPECT_DOUBLE_EQ(v.toDouble(), c.expected.toDouble());
  }
  // MAXNUM gives the second argument when both are equal.
  EXPECT_EQ(Eval("MAXNUM('3', 3)").typeId(), QMetaType::Double);
  EXPECT_THROW(Eval("DAYOF('no date')"), EParserError);
}

TEST_F(ScopeTest, InputAndMessageBoxGoThroughTheResponder) {
  test_support::Script boxes;
  // Cancelling the input box gives back the preset, and the message box returns the number of the
  // button pressed.
  boxes.Expect(platform::ui::RequestKind::InputBox, "书名", platform::ui::Answer::Cancel());
  boxes.Expect(platform::ui::RequestKind::Message, "打印?", platform::ui::Answer::Button(6));
  EXPECT_EQ(Eval("INPUT('书名', 'preset')").toString(), "preset");
  EXPECT_EQ(Eval("MESSAGEBOX('打印?', 'caption', mb_YesNo)").toInt(), 6);
}

TEST_F(ScopeTest, InstalledFunctionsListAndRegistration) {
  QStringList all = InstalledFunctions().ListFunctions("所有函数");
  EXPECT_TRUE(all.contains("SUM"));
  EXPECT_TRUE(all.contains("FIELDISNULL"));
  QStringList sorted = all;
  sorted.sort(Qt::CaseInsensitive);
  EXPECT_EQ(all, sorted);
  EXPECT_EQ(InstalledFunctions().ListFunctions("求整"), (QStringList{"AVG", "COUNT", "MAX", "MIN", "SUM"}));

  size_t before = FunctionLibraries().size();
  // Registering a name a second time must not add another library.
  RegisterFunctionLibrary<TrpStdFunctionLibrary>("TrpStdFunctionLibrary");
  EXPECT_EQ(FunctionLibraries().size(), before);
}

TEST_F(ScopeTest, ScriptsReadAndWriteReportVariables) {
  QStringList code, errors;
  // The assignment to arr[i] follows the loop, when i has reached 4, so the element is stored as
  // Arr_arr_4. INC and DEC change the variable named in the call: n ends at 2, m at -1.
  scope.Interpreter().CompileScript(
      {"begin", "  s := 0; n := 0; m := 0;", "  FOR i := 1 TO 3 DO s := s + i;", "  arr[i] := 'x';", "  INC(n); INC(n); DEC(m);",
       "  w := arr[4] + [Doubled]", "end"},
      code, errors);
  ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  // May be set after compiling, since names are looked up while the script runs. Doubled gives 6 *
  // 2 = 12, which joined to 'x' makes x12.
  resolver.dictionary["Doubled"] = "[s] * 2";
  scope.Interpreter().RunScript(code);
  EXPECT_EQ(scope.ScriptVariables.GetByName("s").toInt(), 6);
  EXPECT_EQ(scope.ScriptVariables.GetByName("Arr_arr_4").toString(), "x");
  EXPECT_EQ(scope.ScriptVariables.GetByName("n").toInt(), 2);
  EXPECT_EQ(scope.ScriptVariables.GetByName("m").toInt(), -1);
  EXPECT_EQ(scope.ScriptVariables.GetByName("w").toString(), "x12");
}

TEST_F(ScopeTest, UndefinedAndCyclicNamesReportSymbolNotDefined) {
  resolver.dictionary["A"] = "[B] + 1";
  resolver.dictionary["B"] = "[C]";
  resolver.dictionary["C"] = "[A]";
  // A cycle, an unknown bare name and an unknown name in a bracketed expression all end in the
  // same error; the cycle must not recurse without end.
  for (const char* text : {"[A]", "nothing", "[nothing + 1]"}) {
    SCOPED_TRACE(text);
    try {
      Eval(text);
      FAIL() << "no error";
    } catch (const EParserError& e) {
      EXPECT_TRUE(e.Message().startsWith("符号没定义 \"")) << e.Message().toStdString();
    }
  }
  // While aggregates are registered, undefined names raise nothing.
  scope.SuppressErrors = true;
  EXPECT_NO_THROW(Eval("[A] + nothing"));
}

TEST_F(ScopeTest, UnknownCallsReachTheApplication) {
  Eval("MYFUNC(1)");
  // No library provides MYFUNC, so its name and argument text are passed on to UserFunction.
  EXPECT_EQ(resolver.userCalls, QStringList{"MYFUNC(1)"});
}

TEST_F(ScopeTest, ExpandValueAppliesFormats) {
  // Fixed so that DATE and TIME print known text.
  platform::clock::SetNow(QDateTime(QDate(2024, 5, 6), QTime(14, 30, 5)));
  scope.BeginBuild();
  scope.ScriptVariables.SetByName("X", 1234.5);
  scope.ScriptVariables.SetByName("Yes", true);
  scope.ScriptVariables.SetByName("Zero", 0);
  scope.ScriptVariables.SetByName("ZeroText", "0");
  const quint32 text = MakeFormatCode(fcText, 0);
  // A memo is an expression, optionally followed by # and a format that takes precedence over the
  // plain text code in word. With N, the mark before the decimals is printed as written, so 0,00
  // gives 1234,50. B lists the text for false first. Flag 64 blanks a numeric 0 but keeps the
  // string "0".
  struct Case {
    const char* memo;
    quint32 word;
    const char* custom;
    int flags;
    const char* expected;
  } cases[] = {
      {"X #N0.00", text, "", 0, "1234.50"},
      {"X #N0,00", text, "", 0, "1234,50"},
      {"X #N#,##0.00", text, "", 0, "1,234.50"},
      {"X #2.0", text, "", 0, "1234.5"},
      {"X", MakeFormatCode(fcNumber, 3, 2), "", 0, "1,234.50"},
      {"Yes", MakeFormatCode(fcBoolean, 1), "", 0, "是"},
      {"Yes #B否;是", text, "", 0, "是"},
      {"Zero", MakeFormatCode(fcBoolean, 3), "", 0, "假"},
      {"DATE", text, "", 0, "2024-05-06"},
      {"TIME", text, "", 0, "14:30:05"},
      {"DATE #Dyyyy-mm-dd", text, "", 0, "2024-05-06"},
      {"DATE", MakeFormatCode(fcDate, 1), "", 0, "2024.05.06"},
      {"TIME", MakeFormatCode(fcTime, 2), "", 0, "14:30"},
      {"Zero", text, "", 64, ""},
      {"ZeroText", text, "", 64, "0"},
      {"'abc'", MakeFormatCode(fcNumber, 1), "", 0, "abc"},  // a failing format prints the text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.memo);
    EXPECT_EQ(scope.ExpandValue(QString::fromUtf8(c.memo), c.word, QString::fromUtf8(c.custom), c.flags),
              QString::fromUtf8(c.expected));
  }
  // An invalid or null value prints blank, not 0, even with a number format.
  EXPECT_EQ(FormatValue(QVariant(), text, ""), "");
  EXPECT_EQ(FormatValue(NullValue(), MakeFormatCode(fcNumber, 1), ""), "");
  // A null date column (a reader card without an end date) prints blank, not day zero.
  EXPECT_EQ(FormatValue(QVariant(QDate()), MakeFormatCode(fcDate, 1), ""), "");
  // With the custom index the pattern comes from the last argument; an invalid date stays blank on
  // this path too.
  EXPECT_EQ(FormatValue(QVariant(QDateTime()), MakeFormatCode(fcDate, kCustomFormatIndex), "yyyy-mm-dd"), "");
}
