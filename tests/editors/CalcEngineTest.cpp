#include "editors/CalcEngine.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace editors {
namespace {

struct Recorder {
  CalcEngine engine;
  int beeps = 0;
  int errors = 0;
  Recorder() {
    engine.beep = [this] { ++beeps; };
    engine.OnCalcError = [this] { ++errors; };
  }
};

struct Sequence {
  const char* keys;
  const char* display;
};

TEST(CalcEngine, TypedSequencesGiveTheirDisplay) {
  const Sequence cases[] = {
      {"2+3*4=", "20"},             // immediate arithmetic, no precedence
      {"50+10%", "55"},             // percent of the left operand
      {"50*10%", "5"},
      {"50-10%", "45"},
      {"1/3=", "0.3333333333333"},  // 13 significant digits
      {"2/3=", "0.6666666666667"},
      {"2+*3=", "6"},               // a second operator only replaces the pending one
      {"9@5", "5"},                 // sqrt then a new number
      {"2+9@5", "35"},              // sqrt result is the right operand, digits append
      {"2+9@5=", "37"},
      {"1.5+1.5=", "3"},
      {"0.1+0.2=", "0.3"},
      {"5..2", "5.2"},              // one decimal point only
      {".5", "0.5"},
      {"12\b", "1"},                // Back
      {"1\b", "0"},
      {"3-5=", "-2"},
      {"=", "0"},
      {"1000000*1000000*1000000=", "1E18"},
      {"1/100000=", "0.00001"},
      {"1/1000000=", "1E-6"},
  };
  for (const auto& c : cases) {
    CalcEngine engine;
    engine.Type(QString::fromLatin1(c.keys));
    EXPECT_EQ(engine.DisplayText(), QString::fromLatin1(c.display)) << c.keys;
  }
}

TEST(CalcEngine, DivisionByZeroHoldsTheErrorUntilClear) {
  Recorder r;
  r.engine.Type("5/0=");
  EXPECT_EQ(r.engine.DisplayText(), "Error");
  EXPECT_EQ(r.engine.Status(), CalcStatus::Error);
  EXPECT_EQ(r.errors, 1);
  EXPECT_EQ(r.beeps, 1);

  r.engine.Type("+7");  // every other button repeats the error
  EXPECT_EQ(r.engine.DisplayText(), "Error");
  EXPECT_EQ(r.errors, 3);

  r.engine.ExecuteButton(cbC);
  EXPECT_EQ(r.engine.DisplayText(), "0");
  EXPECT_EQ(r.engine.Status(), CalcStatus::Ready);
  r.engine.Type("4+4=");
  EXPECT_EQ(r.engine.DisplayText(), "8");
}

TEST(CalcEngine, InvalidOperationsAndBadDisplaysAreErrors) {
  {
    Recorder r;  // square root of a negative number
    r.engine.Type("4");
    r.engine.ExecuteButton(cbSign);
    r.engine.ExecuteButton(cbSqrt);
    EXPECT_EQ(r.engine.DisplayText(), "Error");
  }
  {
    Recorder r;  // reciprocal of zero
    r.engine.ExecuteButton(cbRecip);
    EXPECT_EQ(r.engine.DisplayText(), "Error");
  }

  // A display that is not a number (what a user typed into the editor) is an error, not a crash.
  QString display = "abc";
  Recorder r;
  r.engine.getDisplayText = [&] { return display; };
  r.engine.setDisplayText = [&](const QString& s) { display = s; };
  r.engine.ExecuteButton(cbAdd);
  EXPECT_EQ(display, "Error");
  EXPECT_EQ(r.errors, 1);

  // An overflow of the extended range is an error too.
  CalcEngine big;
  big.PasteText("1E4000");
  big.Type("*");
  big.PasteText("1E4000");
  big.Type("=");
  EXPECT_EQ(big.DisplayText(), "Error");
}

TEST(CalcEngine, PrecisionLimitRefusesTheNextDigit) {
  Recorder r;
  r.engine.Type("1234567890123");
  EXPECT_EQ(r.engine.DisplayText(), "1234567890123");
  r.engine.Type("4");
  EXPECT_EQ(r.engine.DisplayText(), "1234567890123");
  EXPECT_EQ(r.beeps, 1);

  // The sign does not count against the limit.
  Recorder n;
  n.engine.Type("123456789012");
  n.engine.ExecuteButton(cbSign);
  n.engine.Type("3");
  EXPECT_EQ(n.engine.DisplayText(), "-1234567890123");
  n.engine.Type("4");
  EXPECT_EQ(n.engine.DisplayText(), "-1234567890123");
  EXPECT_EQ(n.beeps, 1);

  CalcEngine low;
  low.SetPrecision(0);  // never below two digits
  low.Type("123");
  EXPECT_EQ(low.DisplayText(), "12");
}

TEST(CalcEngine, MemoryKeys) {
  CalcEngine engine;
  EXPECT_TRUE(engine.MemoryButtonsGreyed());
  engine.Type("7");
  engine.ExecuteButton(cbMS);
  EXPECT_FALSE(engine.MemoryButtonsGreyed());
  engine.Type("3");  // a new number starts after MS
  EXPECT_EQ(engine.DisplayText(), "3");
  engine.ExecuteButton(cbMPlus);
  EXPECT_EQ(engine.Memory(), 10);
  engine.ExecuteButton(cbC);  // C keeps the memory
  engine.ExecuteButton(cbMR);
  EXPECT_EQ(engine.DisplayText(), "10");
  engine.Type("5");  // digits append to the recalled value
  EXPECT_EQ(engine.DisplayText(), "105");
  engine.ExecuteButton(cbMC);
  EXPECT_TRUE(engine.MemoryButtonsGreyed());
  engine.ExecuteButton(cbMR);
  EXPECT_EQ(engine.DisplayText(), "0");

  engine.Type("9");
  engine.ExecuteButton(cbMS);
  engine.Reset();  // what a re-layout does
  EXPECT_EQ(engine.Memory(), 0);
  EXPECT_EQ(engine.PendingOperator(), cbNone);
}

TEST(CalcEngine, NumbersUseThePointWhateverTheLocale) {
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  CalcEngine engine;
  engine.Type("1/4=");
  EXPECT_EQ(engine.DisplayText(), "0.25");
  engine.PasteText("2,5");  // the locale's separator is read when pasted
  EXPECT_EQ(engine.DisplayText(), "2.5");
  engine.Type("*2=");
  EXPECT_EQ(engine.DisplayText(), "5");
  engine.Type(",5");  // and typed
  EXPECT_EQ(engine.DisplayText(), "0.5");
  QLocale::setDefault(saved);
}

TEST(CalcEngine, PasteReadsNumbersAndFallsBackToZero) {
  CalcEngine engine;
  engine.PasteText("  ￥12.50 ");
  EXPECT_EQ(engine.DisplayText(), "12.5");
  EXPECT_EQ(engine.Status(), CalcStatus::Entering);
  engine.PasteText("twelve");
  EXPECT_EQ(engine.DisplayText(), "0");
}

TEST(CalcEngine, ParsesOnlyPlainNumbers) {
  EXPECT_EQ(ParseCalcNumber(""), 0.0L);
  EXPECT_EQ(ParseCalcNumber(" -2.5 "), -2.5L);
  EXPECT_EQ(ParseCalcNumber("1E3"), 1000.0L);
  for (const char* bad : {"abc", "1.2.3", "--1", "1e", "nan", "inf", "0x10", ".", "-", "1,5"})
    EXPECT_FALSE(ParseCalcNumber(bad).has_value()) << bad;
}

TEST(CalcEngine, KeysMapToButtons) {
  EXPECT_EQ(CalcEngine::ButtonForKey(Qt::Key_Return, false), cbEquals);
  EXPECT_EQ(CalcEngine::ButtonForKey(Qt::Key_Escape, false), cbC);
  EXPECT_EQ(CalcEngine::ButtonForKey(Qt::Key_Delete, false), cbCE);
  EXPECT_EQ(CalcEngine::ButtonForKey(Qt::Key_C, true), cbNone);
  EXPECT_EQ(CalcEngine::ButtonForKey(Qt::Key_R, false), cbRecip);
  EXPECT_EQ(CalcEngine::ButtonForKey(Qt::Key_R, true), cbMR);
  EXPECT_EQ(CalcEngine::ButtonForKey(Qt::Key_P, true), cbMPlus);
  EXPECT_EQ(CalcEngine::ButtonForKey(Qt::Key_F9, false), cbSign);
  EXPECT_EQ(CalcEngine::ButtonForChar('@'), cbSqrt);
  EXPECT_EQ(CalcEngine::ButtonForChar('7'), cbDigit0 + 7);
  EXPECT_EQ(CalcEngine::ButtonForChar('x'), cbNone);
}

TEST(CalcEngine, ButtonHookMayReplaceTheButton) {
  CalcEngine engine;
  engine.OnCalcButton = [](int& b) {
    if (b == cbDigit0 + 1) b = cbDigit0 + 2;
  };
  engine.Type("11");
  EXPECT_EQ(engine.DisplayText(), "22");
}

}  // namespace
}  // namespace editors
