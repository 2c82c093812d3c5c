#pragma once
// The property mechanism of report objects and pages. Each class declares its properties once
// (PropDecl: name, inspector kind, enumeration, getter, setter); the inspector's records
// (BuildPropList), GetProperty and SetProperty all come from that one declaration.
#include <QList>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "report/EngineState.h"

namespace report {

// Pixels from design units: to the nearest, halves to even as the page layout has always done.
// A damaged size times a zoom can leave the integer range; such a result is held at a billion
// pixels either way (room for the sums drawing makes of two of them), not a number at 0.
inline int Round(double v) {
  constexpr double kFarthest = 1e9;
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::nearbyint(std::clamp(v, -kFarthest, kFarthest)));
}

// Property kinds (combinable); 0: for scripts only, not listed by the inspector.
enum : int {
  rppkText = 1, rppkInteger = 2, rppkFloat = 4, rppkBoolean = 8, rppkColor = 16, rppkEnum = 32,
  rppkEditor = 64, rppkMeasure = 128, rppkSingleObject = 256
};

class TrpObject;

// ADD, CLEAR, DELETE and INDEXOF of a string list under its list name ("MEMO.ADD"), and the
// index access of SETARRAY/GETARRAY. Parameters are evaluated by the running build.
bool StringListMethod(QStringList& list, const QString& method, QVariant& result, const QString& p1,
                      const QString& p2, const QString& p3, const QString& listName);

// A font as the stream stores it (the character set has no QFont counterpart).
struct TrpFont {
  QString name = QStringLiteral("Arial");
  int size = 10;       // points
  int style = 0;       // stored font-style integer
  quint32 color = 0;
  int charset = 1;
  bool operator==(const TrpFont&) const = default;
};

struct TrpPropRec {
  QString name;             // at most 32 characters
  int kind = 0;
  QStringList enumNames;    // empty unless an enumeration
  QVariant enumValues;      // a list, or Null when the names are taken as text
  EditorKind editor = EditorKind::None;
};

struct PropDecl {
  QString name;
  int kind = 0;
  bool listed = true;       // appears in the inspector's records
  QString enumNames;        // ";"-separated
  QVariant enumValues;      // list of values; Null: the names themselves
  EditorKind editor = EditorKind::None;
  std::function<QVariant(const TrpObject&)> get;    // empty: GetProperty answers Null
  std::function<void(TrpObject&, const QVariant&)> set;
  std::function<bool(const TrpObject&)> when;       // listed only when this holds
};
using PropDecls = std::vector<PropDecl>;

// Builds declarations of one class with typed accessors.
template <class T>
struct PropBuilder {
  PropDecls& out;
  PropDecl& Add(const QString& name, int kind, std::function<QVariant(const T&)> get,
                std::function<void(T&, const QVariant&)> set) {
    PropDecl d;
    d.name = name;
    d.kind = kind;
    if (get) d.get = [get](const TrpObject& o) { return get(static_cast<const T&>(o)); };
    if (set) d.set = [set](TrpObject& o, const QVariant& v) { set(static_cast<T&>(o), v); };
    out.push_back(std::move(d));
    return out.back();
  }
  // A script-only property the inspector does not list.
  PropDecl& Hidden(const QString& name, std::function<QVariant(const T&)> get,
                   std::function<void(T&, const QVariant&)> set) {
    PropDecl& d = Add(name, 0, std::move(get), std::move(set));
    d.listed = false;
    return d;
  }
  // A boolean kept as one bit of an integer field.
  template <class Field, class Owner>
  PropDecl& FlagBit(const QString& name, int kind, Field Owner::*field, int bit) {
    return Add(name, kind, [field, bit](const T& o) { return QVariant((o.*field & bit) != 0); },
               [field, bit](T& o, const QVariant& v) {
                 o.*field = static_cast<Field>(v.toBool() ? (o.*field | bit) : (o.*field & ~bit));
               });
  }
};

class TrpObject {
 public:
  virtual ~TrpObject() = default;

  // Sets a property by name (case-insensitive); unknown names are ignored.
  virtual void SetProperty(const QString& name, const QVariant& value);
  // A property's value; Null (invalid) when the object has no such property.
  virtual QVariant GetProperty(const QString& name) const;
  // Runs a script's method call on the object (name upper-cased, parameters as written);
  // the result stays invalid when the object has no such method.
  virtual void CallMethod(const QString& name, const QString& p1, const QString& p2, const QString& p3,
                          QVariant& result) {}
  void BuildPropList();
  void ClearPropList() { PropertyRecords.clear(); }
  // "FONT.NAME", "FONT.SIZE" (points), "FONT.STYLE" (the stored integer) and "FONT.COLOR" of a
  // font the object keeps; `name` upper-case.
  static void SetFontProperty(TrpFont& font, const QString& name, const QVariant& value);
  static QVariant GetFontProperty(const TrpFont& font, const QString& name);
  const TrpPropRec* FindPropRec(const QString& name) const;

  std::vector<TrpPropRec> PropertyRecords;

 protected:
  // The declarations of the object's class, base classes first.
  virtual const PropDecls& Declarations() const;
  // Adjusts the records after they are built (a band renames its "Memo" record).
  virtual void AfterBuildPropList() {}
  void AddProperty(const QString& name, int kind, EditorKind editor = EditorKind::None);
  void AddEnumProperty(const QString& name, const QString& names, const QVariant& values);
};

// Builds the object's inspector records when it has none yet.
void EnsurePropList(TrpObject& object);

}  // namespace report
