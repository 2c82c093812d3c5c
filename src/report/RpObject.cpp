/*
 * Finds report object properties by name in a table of declarations kept per class, and turns the
 * same table into the inspector's records. SetProperty and GetProperty search Declarations() on
 * each call, while BuildPropList copies the listed entries into PropertyRecords, which FindPropRec
 * searches. EnsurePropList builds those records when there are none. String lists and fonts have
 * helpers that pick the action or field from a name in text form.
 */
#include "report/RpObject.h"

namespace report {

namespace {

QVariant EvaluateParameter(const QString& text) {
  return ActiveBuild ? ActiveBuild->Evaluate(text) : QVariant(text);
}

}  // namespace

bool StringListMethod(QStringList& list, const QString& method, QVariant& result, const QString& p1,
                      const QString& p2, const QString& p3, const QString& listName) {
  if (method == QLatin1String("SETINDEXPROPERTY") || method == QLatin1String("GETINDEXPROPERTY")) {
    if (p1.compare(listName, Qt::CaseInsensitive) != 0) return false;
    int index = p3.toInt();
    // Writing past the end pads the list with empty strings: with one item and index 3, three are
    // added and then item 3 is set. From 100000 on nothing is added, and an index outside the list
    // is ignored.
    if (method.startsWith(u'S')) {
      while (list.size() <= index && index < 100000) list << QString();
      if (index >= 0 && index < list.size()) list[index] = p2;
    } else {
      result = list.value(index);
    }
    return true;
  }
  if (!method.startsWith(listName + u'.')) return false;
  QString verb = method.mid(listName.size() + 1);
  if (verb == QLatin1String("ADD")) list << EvaluateParameter(p1).toString();
  else if (verb == QLatin1String("CLEAR")) list.clear();
  else if (verb == QLatin1String("DELETE")) {
    int index = EvaluateParameter(p1).toInt();
    if (index >= 0 && index < list.size()) list.removeAt(index);
  } else if (verb == QLatin1String("INDEXOF")) result = static_cast<int>(list.indexOf(EvaluateParameter(p1).toString()));
  else return false;
  // Methods that return nothing answer 0, since an invalid result would mean that no such method
  // exists. INDEXOF keeps its own answer, -1 when the text is absent.
  if (!result.isValid()) result = 0;
  return true;
}

const PropDecls& TrpObject::Declarations() const {
  static const PropDecls none;
  return none;
}

void TrpObject::SetProperty(const QString& name, const QVariant& value) {
  for (const PropDecl& d : Declarations()) {
    // A declaration without a setter is passed over and the search goes on, so a name may be
    // declared twice, once for access and once only for listing.
    if (d.set && d.name.compare(name, Qt::CaseInsensitive) == 0) {
      d.set(*this, value);
      return;
    }
  }
}

QVariant TrpObject::GetProperty(const QString& name) const {
  for (const PropDecl& d : Declarations())
    if (d.get && d.name.compare(name, Qt::CaseInsensitive) == 0) return d.get(*this);
  return QVariant();
}

void TrpObject::AddProperty(const QString& name, int kind, EditorKind editor) {
  TrpPropRec r;
  r.name = name.left(32);
  r.kind = kind;
  r.editor = editor;
  PropertyRecords.push_back(std::move(r));
}

void TrpObject::AddEnumProperty(const QString& name, const QString& names, const QVariant& values) {
  TrpPropRec r;
  r.name = name.left(32);
  r.kind = rppkEnum;
  r.enumNames = names.split(';');
  QVariantList list = values.toList();
  // A list that starts with an invalid value counts as no values, leaving enumValues invalid.
  if (values.isValid() && !(list.isEmpty() == false && !list.first().isValid())) r.enumValues = values;
  PropertyRecords.push_back(std::move(r));
}

void TrpObject::BuildPropList() {
  ClearPropList();
  for (const PropDecl& d : Declarations()) {
    if (!d.listed || (d.when && !d.when(*this))) continue;
    // The test is for null, not empty: names given as "" still make an enumeration record.
    if (!d.enumNames.isNull()) AddEnumProperty(d.name, d.enumNames, d.enumValues);
    else AddProperty(d.name, d.kind, d.editor);
  }
  AfterBuildPropList();
}

void TrpObject::SetFontProperty(TrpFont& font, const QString& name, const QVariant& value) {
  if (name == QLatin1String("FONT.NAME")) font.name = value.toString();
  else if (name == QLatin1String("FONT.SIZE")) font.size = value.toInt();
  else if (name == QLatin1String("FONT.STYLE")) font.style = value.toInt();
  else if (name == QLatin1String("FONT.COLOR")) font.color = value.toUInt();
}

QVariant TrpObject::GetFontProperty(const TrpFont& font, const QString& name) {
  if (name == QLatin1String("FONT.NAME")) return font.name;
  if (name == QLatin1String("FONT.SIZE")) return font.size;
  if (name == QLatin1String("FONT.STYLE")) return font.style;
  if (name == QLatin1String("FONT.COLOR")) return font.color;
  return {};
}

void EnsurePropList(TrpObject& object) {
  if (object.PropertyRecords.empty()) object.BuildPropList();
}

const TrpPropRec* TrpObject::FindPropRec(const QString& name) const {
  for (const TrpPropRec& r : PropertyRecords)
    if (r.name.compare(name, Qt::CaseInsensitive) == 0) return &r;
  return nullptr;
}

}  // namespace report
