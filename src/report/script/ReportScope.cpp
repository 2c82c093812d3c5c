/*
 * Answers the names, assignments and calls that come up while a report's expressions and scripts
 * run. The parser's callbacks and the interpreter lead into the same GetValue, SetValue and
 * CallFunction, so both see one set of variables. GetValue may hand a name back to the parser,
 * which can ask for further names, so evaluation is recursive and resolving_ stops it going round.
 * Aggregates need two passes told apart by SuppressErrors: the first registers keys with the data
 * bands, the second looks the same keys up. ActiveBand, and in the first pass AggregationBand,
 * must be set before expressions are evaluated.
 */
#include "report/script/ReportScope.h"

#include <algorithm>
#include <utility>

#include "platform/clock/Clock.h"
#include "report/LangStrings.h"
#include "report/script/DisplayFormat.h"
#include "report/script/Value.h"

namespace report::script {
namespace {

constexpr int kHideZeros = 64;
// DefaultDataBandType also returns this number for type 20, so the two must change together.
constexpr int kCrossDataType = 19;

// The data band type whose rows an aggregate without a band name sums, by the type of the band
// showing it; -1 for none.
int DefaultDataBandType(int showingType) {
  switch (showingType) {
    case 1: case 3: case 6: case 17: return 5;
    case 9: return 8;
    case 12: return 11;
    case 20: return 19;
    // Band types run from 0 to 22, so -1 equals none of them and Aggregate registers nothing. A
    // band of type 3, by contrast, gets 5 and sums the rows of a type 5 band.
    default: return -1;
  }
}

// The integers are stored as qint64, so the value rules treat them as whole numbers. Colours keep
// red in the lowest byte and blue in the third: clRed is 0xFF, clBlue 0xFF0000.
TrpVariables MakeConstants() {
  TrpVariables c;
  static const struct { const char* name; qint64 value; } kInts[] = {
      {"clWhite", 0xFFFFFF}, {"clBlack", 0}, {"clMaroon", 0x80}, {"clGreen", 0x8000},
      {"clOlive", 0x8080}, {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000},
      {"clGray", 0x808080}, {"clSilver", 0xC0C0C0}, {"clRed", 0xFF}, {"clLime", 0xFF00},
      {"clYellow", 0xFFFF}, {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
      {"clTransparent", 0x1FFFFFFF},
      {"mrNone", 0}, {"mrOk", 1}, {"mrCancel", 2}, {"mrYes", 6}, {"mrNo", 7},
      {"fsBold", 2}, {"fsItalic", 1}, {"fsUnderline", 4}, {"fsStrikeOut", 8},
      {"rpftNone", 0}, {"rpftRight", 1}, {"rpftBottom", 2}, {"rpftLeft", 4}, {"rpftTop", 8},
      {"rptaLeft", 0}, {"rptaRight", 1}, {"rptaCenter", 2}, {"rptaVertical", 4},
      {"rptaMiddle", 8}, {"rptaDown", 16},
      {"baNone", 0}, {"baLeft", 1}, {"baRight", 2}, {"baCenter", 3}, {"baWidth", 4},
      {"baBottom", 5}, {"baTop", 6}, {"baRest", 7},
      {"psSolid", 0}, {"psDash", 1}, {"psDot", 2}, {"psDashDot", 3}, {"psDashDotDot", 4},
      {"psDouble", 5},
      {"mb_Ok", 0}, {"mb_OkCancel", 1}, {"mb_YesNo", 4}, {"mb_YesNoCancel", 3},
      {"mb_IconError", 16}, {"mb_IconQuestion", 32}, {"mb_IconInformation", 64},
      {"mb_IconWarning", 48}};
  for (const auto& k : kInts) c.SetByName(QLatin1String(k.name), QVariant::fromValue(k.value));
  // The position in this list is the value: clScrollBar becomes 0xFF000000, clWindow 0xFF000005,
  // clBtnFace 0xFF00000F. Inserting or moving a name changes the colours after it.
  static const char* const kSystemColors[] = {
      "clScrollBar", "clBackground", "clActiveCaption", "clInactiveCaption", "clMenu", "clWindow",
      "clWindowFrame", "clMenuText", "clWindowText", "clCaptionText", "clActiveBorder",
      "clInactiveBorder", "clAppWorkSpace", "clHighlight", "clHighlightText", "clBtnFace",
      "clBtnShadow", "clGrayText", "clBtnText", "clInactiveCaptionText", "clBtnHighlight",
      "cl3DDkShadow", "cl3DLight", "clInfoText", "clInfoBk"};
  qint64 n = 0;
  for (const char* name : kSystemColors) c.SetByName(QLatin1String(name), QVariant::fromValue(0xFF000000LL + n++));
  c.SetByName(QStringLiteral("CRLF"), QStringLiteral("\r\n"));
  // Null is a valid QVariant of kind Empty, so it counts as 0 in arithmetic and adds nothing to a
  // text.
  c.SetByName(QStringLiteral("Null"), NullValue());
  return c;
}

}  // namespace

// Built on the first call and shared from then on; scopes read it and must not expect changes to
// it.
const TrpVariables& ScriptConstants() {
  static const TrpVariables constants = MakeConstants();
  return constants;
}

void StartScriptEngine() {
  RegisterFunctionLibrary<TrpStdFunctionLibrary>(QStringLiteral("TrpStdFunctionLibrary"));
  RegisterFunctionLibrary(QStringLiteral("TDatabaseFunctionLibrary"), [] {
    auto lib = std::make_unique<TDatabaseFunctionLibrary>();
    AddFunctionDesc(lib.get(), QStringLiteral("FIELDISNULL"), LoadLangString(55620), LoadLangString(55621));
    return lib;
  });
}

// The names must match those given in StartScriptEngine. The scope's destructor does not call
// this, because the registrations are shared and another scope may still be using them.
void StopScriptEngine() {
  UnregisterFunctionLibrary(QStringLiteral("TrpStdFunctionLibrary"));
  UnregisterFunctionLibrary(QStringLiteral("TDatabaseFunctionLibrary"));
}

// ---- TInterpretator ----

TInterpretator::TInterpretator(TrpReportScope& scope) : scope_(scope) {}

void TInterpretator::GetVariableValue(const QString& name, QVariant& value) { scope_.GetValue(name, value); }

void TInterpretator::SetVariableValue(const QString& name, const QVariant& value) {
  scope_.SetValue(name, value);
}

// Arguments travel on as text because the functions evaluate them themselves: INC needs the name
// of its variable, not its value.
void TInterpretator::CallFunction(const QString& name, const QVariant& p1, const QVariant& p2,
                                  const QVariant& p3, QVariant& value) {
  scope_.CallFunction(name, p1.toString(), p2.toString(), p3.toString(), value);
}

// ---- TrpReportScope ----

TrpReportScope::TrpReportScope(TrpBuildResolver* resolver)
    : resolver_(resolver), interpreter_(std::make_unique<TInterpretator>(*this)) {
  StartScriptEngine();
  // The callbacks capture this and the interpreter keeps a reference to the scope, so the scope
  // has to stay at one address for its whole life.
  parser_.OnGetVariable = [this](const QString& name, QVariant& value) { GetValue(name, value); };
  parser_.OnCallFunction = [this](const QString& name, const QVariant& p1, const QVariant& p2,
                                  const QVariant& p3, QVariant& value) {
    CallFunction(name, p1.toString(), p2.toString(), p3.toString(), value);
  };
  // Reads resolver_ at each check, so a resolver set later is honoured; without one a script is
  // not cancelled.
  interpreter_->CancelRequested = [this] { return resolver_ && resolver_->TerminateRequested(); };
  BuildMoment = platform::clock::Now();
}

TrpReportScope::~TrpReportScope() = default;

// One moment serves the whole build, so DATE and TIME stay the same from the first page to the
// last. Must not be called while GetValue is running, since its guard would then remove an entry
// from an emptied list.
void TrpReportScope::BeginBuild() {
  BuildMoment = platform::clock::Now();
  ScriptVariables.Clear();
  resolving_.clear();
}

QVariant TrpReportScope::Evaluate(const QString& expression) { return parser_.EvaluateExpression(expression); }

void TrpReportScope::GetValue(const QString& name, QVariant& value) {
  value = QVariant();
  // An application that claims the name but leaves the value invalid is passed over, and the
  // search goes on.
  if (resolver_ && resolver_->UserValue(name, value) && value.isValid()) return;
  // The answer for a cycle met in the registration pass, where nothing may be thrown.
  value = 0;

  // A name met again while its own value is being computed is a cycle (A needs B needs A).
  for (const QString& r : resolving_) {
    if (r.compare(name, Qt::CaseInsensitive) == 0) {
      if (SuppressErrors) return;
      throw EParserError(LoadLangString(55439) + QStringLiteral(" \"") + name + u'"');
    }
  }
  resolving_.append(name);
  // Takes the name off on every way out, including an exception from the parser. A name left
  // behind would be reported as a cycle the next time it is used.
  struct Pop {
    QStringList& list;
    ~Pop() { list.removeLast(); }
  } pop{resolving_};

  QVariant v;
  // A data field's answer stands even when it is empty, so a null field is not replaced by a
  // variable or constant of the same name. PageValue below must give a valid value to count.
  if (resolver_ && resolver_->DataValue(name, v)) {
    value = std::move(v);
  } else if (name == QLatin1String("VALUE")) {
    value = VALUE;
  } else if (name == QLatin1String("DATE")) {
    value = QDateTime(BuildMoment.date(), QTime(0, 0));
  } else if (name == QLatin1String("TIME")) {
    // The date is day zero of the value rules, so only the fraction of a day remains as a number:
    // 06:00 is 0.25.
    value = QDateTime(QDate(1899, 12, 30), BuildMoment.time());
  } else if (resolver_ && resolver_->SpecialValue(name, v)) {
    value = std::move(v);
  } else if (ScriptVariables.IndexOf(name) >= 0) {
    value = ScriptVariables.GetByName(name);
  } else if (resolver_ && resolver_->PageValue(name, v) && v.isValid()) {
    value = std::move(v);
  } else if (ScriptConstants().IndexOf(name) >= 0) {
    value = ScriptConstants().GetByName(name);
  } else {
    try {
      // What nobody knows is taken as an expression: for "A+B" the parser comes back here for A
      // and for B. If it asks for this same name again, the cycle check above ends the recursion.
      value = parser_.EvaluateExpression(name);
    } catch (const EParserError&) {
      if (!SuppressErrors) throw;
      value = 0;
    }
  }
}

// An existing script variable is assigned first, then data, then page values; a name none of them
// takes becomes a new script variable that lasts until BeginBuild.
void TrpReportScope::SetValue(const QString& name, const QVariant& value) {
  if (ScriptVariables.IndexOf(name) >= 0) ScriptVariables.SetByName(name, value);
  else if (resolver_ && resolver_->SetDataValue(name, value)) return;
  else if (resolver_ && resolver_->SetPageValue(name, value)) return;
  else ScriptVariables.SetByName(name, value);
}

void TrpReportScope::CallFunction(const QString& name, const QString& p1, const QString& p2,
                                  const QString& p3, QVariant& result) {
  // A call nobody handles yields the text "0", which arithmetic reads as a number.
  result = QStringLiteral("0");
  for (TrpFunctionLibrary* lib : FunctionLibraries())
    if (lib->HandleFunction(name, p1, p2, p3, result, *this)) return;
  CallReportFunction(name, p1, p2, p3, result);
  // Runs even when a report function has answered, so the application sees that result and can
  // replace it.
  if (resolver_) resolver_->UserFunction(name, p1, p2, p3, result);
}

// Array elements are ordinary script variables: index 1+1 of array A is stored as Arr_A_2, and the
// text index k as Arr_A_k. A fractional index is rounded half to even, so 2.5 also means element
// 2.
QString TrpReportScope::ArrayName(const QString& name, const QString& index) {
  QVariant i = parser_.EvaluateExpression(index);
  QString key = IsText(i) ? i.toString() : QString::number(ValueToInt(i));
  return QStringLiteral("Arr_") + name.trimmed() + u'_' + key;
}

void TrpReportScope::CallReportFunction(const QString& name, const QString& p1, const QString& p2,
                                        const QString& p3, QVariant& result) {
  if (name == QLatin1String("INC") || name == QLatin1String("DEC")) {
    QString target = p1.trimmed();
    QVariant v = parser_.EvaluateExpression(target);
    // Going through SetValue lets the target be data or a page value as well. A text that is no
    // number behaves differently in the two: INC turns "abc" into "abc1", DEC throws.
    SetValue(target, name == QLatin1String("INC") ? VarAdd(v, 1) : VarSub(v, 1));
    return;
  }
  bool array = name == QLatin1String("SETARRAY") || name == QLatin1String("GETARRAY");
  // A dot marks an Object.Property list, which belongs to the resolver.
  if (array && !p1.contains(u'.')) {
    QString key = ArrayName(p1, p2);
    if (name == QLatin1String("SETARRAY")) ScriptVariables.SetByName(key, parser_.EvaluateExpression(p3));
    else result = ScriptVariables.GetByName(key);
    return;
  }
  if (resolver_) resolver_->ReportFunction(name, p1, p2, p3, result);
}

void TrpReportScope::Aggregate(int code, const QString& p1, const QString& p2, const QString& p3,
                               QVariant& result) {
  QString expression = code == kAggCount ? p1 : p1;
  // COUNT has no expression, so its band and invisible arguments sit one place earlier than those
  // of the other aggregates.
  QString bandArg = (code == kAggCount ? p1 : p2).trimmed();
  QString invisible = code == kAggCount ? p2 : p3;
  if (!ActiveBand) return;
  if (SuppressErrors) {
    // Registration pass: only the data band now collecting takes the aggregate, and only if it is
    // the band named or the default one.
    if (!AggregationBand || !AggregationBand->Own) return;
    if (bandArg.isEmpty()) {
      if (DefaultDataBandType(ActiveBand->Type) != AggregationBand->Type) return;
      bandArg = AggregationBand->Name;
    }
    if (bandArg.compare(AggregationBand->Name, Qt::CaseInsensitive) != 0) return;
    // A cross cell summing rows keeps a sum per column (data column) or over all columns.
    QString mark;
    if (ActiveBand->CellColumnType >= 0 && AggregationBand->Type != kCrossDataType)
      mark = ActiveBand->CellColumnType == kCrossDataType ? CrossColumnMark(0) : CrossAllMark();
    AggregationBand->Own->Register(mark + AggregateKey(ActiveBand->Name, code, expression, invisible));
    // Several aggregates may come from one data band, but it is listed once. The printing pass
    // searches these owners only, so a key that was not registered leaves the result as it came
    // in.
    auto& owners = ActiveBand->Owners;
    if (std::find(owners.begin(), owners.end(), AggregationBand->Own) == owners.end())
      owners.push_back(AggregationBand->Own);
    return;
  }
  // A band argument naming no band would print 0 as if nothing had been counted.
  if (!bandArg.isEmpty() && resolver_ && !resolver_->BandExists(bandArg))
    throw EParserError(QStringLiteral("没有这个数据段: ") + bandArg);
  QString key = AggregateKey(ActiveBand->Name, code, expression, invisible);
  // The key is made from the argument texts as written, so both passes must use identical texts.
  // The plain key is tried first, then the all-columns one, then that of the column being printed.
  QStringList candidates = {key};
  if (ActiveBand->CellColumnType >= 0) {
    candidates << CrossAllMark() + key;
    if (ActiveBand->CellColumnType == kCrossDataType) candidates << CrossColumnMark(ActiveBand->Column) + key;
  }
  for (TrpAggregates* owner : ActiveBand->Owners)
    for (const QString& k : candidates)
      if (owner->Contains(k)) {
        result = owner->Value(k);
        return;
      }
}

bool TrpReportScope::IsDataFieldNull(const QString& reference) {
  // Without a resolver every field counts as null.
  return !resolver_ || resolver_->IsDataFieldNull(reference);
}

// SplitFormatSuffix may replace the object's format by one written after the expression. VALUE
// keeps the result after the return, so later expressions can name it.
QString TrpReportScope::ExpandValue(const QString& text, quint32 formatCode, const QString& formatText, int flags) {
  quint32 word = formatCode;
  QString custom = formatText;
  QString expression = SplitFormatSuffix(text, &word, &custom);
  // An expression that names VALUE itself reads 0 here, not what the previous object left behind.
  VALUE = 0;
  QVariant v;
  GetValue(expression, v);
  VALUE = std::move(v);
  // Texts are exempt, so a field holding the text "0" still prints, while a numeric 0 becomes an
  // empty text.
  if ((flags & kHideZeros) && !IsText(VALUE)) {
    try {
      if (!IsEmptyOrNull(VALUE) && VarEqualsZero(VALUE)) VALUE = QString();
    } catch (const EParserError&) {
    }
  }
  // In the registration pass the evaluation above was needed only for the aggregates it registers.
  if (SuppressErrors) return QString();
  return FormatValue(VALUE, word, custom);
}

QStringList TrpReportScope::FindAggregateCalls(const QStringList& memoLines, const QStringList& compiledScript,
                                               const TrpVariables* dictionaryVariables) {
  static const QStringList kAggregates = {"AVG", "COUNT", "MAX", "MIN", "SUM"};
  QStringList found;
  TrpFunctionSplitter splitter(kAggregates, found, dictionaryVariables);
  for (const QString& line : memoLines) {
    int pos = 0;
    // Nothing else in the loop moves pos, so ReadBracketText has to leave it beyond the bracket it
    // started from.
    while ((pos = line.indexOf(u'[', pos)) >= 0) {
      QString inner = ReadBracketText(line, pos);
      splitter.Split(u'[' + inner + u']');
    }
  }
  if (!compiledScript.isEmpty()) {
    // A separate interpreter does the search, which keeps the scope's own interpreter and its
    // state out of it.
    TrpInterpretator scan;
    scan.FindFunctionCalls(compiledScript, kAggregates, found, dictionaryVariables);
  }
  return found;
}

}  // namespace report::script
