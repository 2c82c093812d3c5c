#pragma once
// How a report answers names, assignments and calls while it builds: the order of resolution,
// the special variables, the report functions, SETARRAY/GETARRAY, aggregates and the expansion
// of [expression #format] in text objects. The band engine and the report objects take part
// through TrpBuildResolver; everything else lives here.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "report/Variables.h"
#include "report/script/Aggregates.h"
#include "report/script/FunctionLibrary.h"
#include "report/script/Interpreter.h"
#include "report/script/Parser.h"

namespace report::script {

// A band as the aggregate rules see it (the band engine keeps one per band).
// A cross cell (a row band's object in a cross column) has one of its own, named after the row
// and the cross band, so its sums per column, per row and over all columns keep apart.
struct TrpAggregateBand {
  QString Name;
  int Type = 0;                 // band type 0..22
  TrpAggregates* Own = nullptr;  // a data band's (or cross data band's) aggregates
  std::vector<TrpAggregates*> Owners;  // the data bands this band shows aggregates of
  int CellColumnType = -1;  // a cross cell: the type of its cross band
  int Column = 0;           // a cross cell: the column being printed
};

// The band engine's and report objects' part. Each answer returns true when it knew the name.
class TrpBuildResolver {
 public:
  virtual ~TrpBuildResolver() = default;
  // The application's OnGetValue.
  virtual bool UserValue(const QString& name, QVariant& value) { return false; }
  // A dictionary variable or a data field.
  virtual bool DataValue(const QString& name, QVariant& value) { return false; }
  virtual bool SetDataValue(const QString& name, const QVariant& value) { return false; }
  // PAGE#, LINE#, LINETHROUGH#, COLUMN#, CURRENT#, TOTALPAGES, the template information,
  // CALCWIDTH.
  virtual bool SpecialValue(const QString& name, QVariant& value) { return false; }
  // CURY, FREESPACE, FINALPASS, PAGEHEIGHT, PAGEWIDTH, Object.Property.
  virtual bool PageValue(const QString& name, QVariant& value) { return false; }
  // MODALRESULT, CURY, PROGRESS, Object.Property.
  virtual bool SetPageValue(const QString& name, const QVariant& value) { return false; }
  // STOPREPORT, NEWPAGE, NEWCOLUMN, SHOWBAND, object methods, and SETARRAY/GETARRAY on an
  // Object.Property string list.
  virtual bool ReportFunction(const QString& name, const QString& p1, const QString& p2,
                              const QString& p3, QVariant& result) { return false; }
  // The application's OnUserFunction.
  virtual void UserFunction(const QString& name, const QString& p1, const QString& p2,
                            const QString& p3, QVariant& result) {}
  virtual bool IsDataFieldNull(const QString& reference) { return true; }
  // A band of that name is on a page of the report (the band argument of aggregates).
  virtual bool BandExists(const QString& name) { return true; }
  // The build's stop request, checked by running scripts.
  virtual bool TerminateRequested() { return false; }
};

class TrpReportScope;

// The report's interpreter: names, assignments and calls go to the scope.
class TInterpretator : public TrpInterpretator {
 public:
  explicit TInterpretator(TrpReportScope& scope);
  void GetVariableValue(const QString& name, QVariant& value) override;
  void SetVariableValue(const QString& name, const QVariant& value) override;
  void CallFunction(const QString& name, const QVariant& p1, const QVariant& p2,
                    const QVariant& p3, QVariant& value) override;

 private:
  TrpReportScope& scope_;
};

class TrpReportScope : public TrpFunctionHost {
 public:
  explicit TrpReportScope(TrpBuildResolver* resolver = nullptr);
  ~TrpReportScope() override;

  void SetResolver(TrpBuildResolver* resolver) { resolver_ = resolver; }
  TrpParser& Parser() { return parser_; }
  TInterpretator& Interpreter() { return *interpreter_; }

  // Takes the build's date and time from the clock and forgets the script variables.
  void BeginBuild();

  void GetValue(const QString& name, QVariant& value);
  void SetValue(const QString& name, const QVariant& value);
  void CallFunction(const QString& name, const QString& p1, const QString& p2, const QString& p3,
                    QVariant& result);
  // The text printed for one [expression] of a text object with its format word and text;
  // flags of the object (64: zero values print nothing).
  QString ExpandValue(const QString& text, quint32 formatCode, const QString& formatText, int flags = 0);

  // TrpFunctionHost
  QVariant Evaluate(const QString& expression) override;
  void Aggregate(int code, const QString& p1, const QString& p2, const QString& p3,
                 QVariant& result) override;
  bool IsDataFieldNull(const QString& reference) override;

  // Finds the aggregate calls in memo texts (bracketed parts) and in compiled scripts.
  QStringList FindAggregateCalls(const QStringList& memoLines, const QStringList& compiledScript,
                                 const TrpVariables* dictionaryVariables);

  TrpVariables ScriptVariables;
  QVariant VALUE;
  bool SuppressErrors = false;       // registration pass: undefined names raise nothing
  QDateTime BuildMoment;
  TrpAggregateBand* ActiveBand = nullptr;       // the band being printed
  TrpAggregateBand* AggregationBand = nullptr;  // the data band collecting registrations

 private:
  void CallReportFunction(const QString& name, const QString& p1, const QString& p2,
                          const QString& p3, QVariant& result);
  QString ArrayName(const QString& name, const QString& index);

  TrpBuildResolver* resolver_;
  TrpParser parser_;
  std::unique_ptr<TInterpretator> interpreter_;
  QStringList resolving_;  // names whose values are being computed (cycle guard)
};

// The constants scripts may name (colours, modal results, font styles, frames, alignments,
// pen styles, message-box flags, CRLF, Null).
const TrpVariables& ScriptConstants();
// Registers the standard and database libraries (once); the scope does it too.
void StartScriptEngine();
void StopScriptEngine();

}  // namespace report::script
