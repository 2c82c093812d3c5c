#pragma once
// Function libraries: named functions that expressions call beyond the parser's own, the
// process-wide list of registered libraries (asked in registration order) and the descriptions
// the designer's function picker lists.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace report::script {

// Aggregate codes of the standard library.
inline constexpr int kAggSum = 11, kAggMin = 12, kAggMax = 13, kAggAvg = 14, kAggCount = 15;

// What a library may ask of the report that calls it.
class TrpFunctionHost {
 public:
  virtual ~TrpFunctionHost() = default;
  // Evaluates an argument text with the report's parser.
  virtual QVariant Evaluate(const QString& expression) = 0;
  // SUM, MIN, MAX, AVG, COUNT; the result stays "0" unless the report answers.
  virtual void Aggregate(int code, const QString& p1, const QString& p2, const QString& p3,
                         QVariant& result) {}
  // Whether a "DataSet.Field" reference is null (also when it cannot be found).
  virtual bool IsDataFieldNull(const QString& reference) { return true; }
};

class TrpFunctionLibrary {
 public:
  virtual ~TrpFunctionLibrary() = default;
  // True when the library knows the name (case-insensitive); the result is then set.
  bool HandleFunction(const QString& name, const QString& p1, const QString& p2,
                      const QString& p3, QVariant& result, TrpFunctionHost& host);
  virtual void Evaluate(int index, const QString& p1, const QString& p2, const QString& p3,
                        QVariant& result, TrpFunctionHost& host) = 0;

  QStringList List;  // a function's index here selects it in Evaluate
};

// AVG, COUNT, aggregates, text, date, number and dialog functions.
class TrpStdFunctionLibrary : public TrpFunctionLibrary {
 public:
  TrpStdFunctionLibrary();
  void Evaluate(int index, const QString& p1, const QString& p2, const QString& p3,
                QVariant& result, TrpFunctionHost& host) override;
};

// FIELDISNULL.
class TDatabaseFunctionLibrary : public TrpFunctionLibrary {
 public:
  TDatabaseFunctionLibrary() { List << QStringLiteral("FIELDISNULL"); }
  void Evaluate(int index, const QString& p1, const QString& p2, const QString& p3,
                QVariant& result, TrpFunctionHost& host) override;
};

// One instance per class name; registering a name again changes nothing.
using LibraryFactory = std::function<std::unique_ptr<TrpFunctionLibrary>()>;
void RegisterFunctionLibrary(const QString& className, const LibraryFactory& factory);
template <class T>
void RegisterFunctionLibrary(const QString& className) {
  RegisterFunctionLibrary(className, [] { return std::make_unique<T>(); });
}
void UnregisterFunctionLibrary(const QString& className);
// Describes one of the library's functions for the expression builder (under its category).
void AddFunctionDesc(TrpFunctionLibrary* library, const QString& name, const QString& category,
                     const QString& description);
// The registered libraries in registration order.
std::vector<TrpFunctionLibrary*> FunctionLibraries();

struct TrpFunctionDesc {
  TrpFunctionLibrary* library = nullptr;
  QString name, category, description;
};

class TrpInstalledFunctions {
 public:
  // Ignored when the category is empty or the name is described already.
  void Add(TrpFunctionLibrary* library, const QString& name, const QString& category,
           const QString& description);
  QString DescriptionOf(const QString& name) const;
  QStringList ListCategories() const;
  // Every function when the category is empty or "所有函数".
  QStringList ListFunctions(const QString& category) const;
  void RemoveLibrary(TrpFunctionLibrary* library);

 private:
  std::vector<TrpFunctionDesc> items_;
};

TrpInstalledFunctions& InstalledFunctions();

// Lays a text without literals into an edit mask ("!>L0;0;_" style: input characters 0 9 # L l
// A a C c, "\" escapes, "<" ">" "<>" case, then ";" save-literals flag and ";" blank).
QString FormatMaskText(const QString& mask, const QString& text);

}  // namespace report::script
