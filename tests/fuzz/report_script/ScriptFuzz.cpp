// Arbitrary text as an expression, as a display-format suffix and as a script: every outcome
// must be a value or an EParserError, never a crash or a hang.
#include <cstddef>
#include <cstdint>

#include "report/script/DisplayFormat.h"
#include "report/script/Interpreter.h"

using namespace report::script;

namespace {

class FuzzInterpreter : public TrpInterpretator {
 public:
  void GetVariableValue(const QString& name, QVariant& value) override {
    value = name.size() % 3 == 0 ? QVariant(name) : QVariant(static_cast<int>(name.size()));
  }
  void SetVariableValue(const QString& name, const QVariant& value) override {}
  void CallFunction(const QString& name, const QVariant& p1, const QVariant& p2,
                    const QVariant& p3, QVariant& value) override {
    value = p1;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  FuzzInterpreter interp;
  interp.StepLimit = 2000;
  try {
    QVariant v = interp.Parser().EvaluateExpression(text);
    FormatValue(v, MakeFormatCode(fcNumber, 1), QString());
  } catch (const EParserError&) {
  }
  quint32 word = 0;
  QString custom;
  QString expr = SplitFormatSuffix(text, &word, &custom);
  FormatValue(expr, word, custom);

  QStringList code, errors;
  interp.CompileScript(text.split(u'\n'), code, errors);
  try {
    interp.RunScript(code);
  } catch (const EParserError&) {
  }
  return 0;
}
