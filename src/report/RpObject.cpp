#include "report/RpObject.h"

namespace report {

const PropDecls& TrpObject::Declarations() const {
  static const PropDecls none;
  return none;
}

void TrpObject::SetProperty(const QString& name, const QVariant& value) {
  for (const PropDecl& d : Declarations()) {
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
  if (values.isValid() && !(list.isEmpty() == false && !list.first().isValid())) r.enumValues = values;
  PropertyRecords.push_back(std::move(r));
}

void TrpObject::BuildPropList() {
  ClearPropList();
  for (const PropDecl& d : Declarations()) {
    if (!d.listed || (d.when && !d.when(*this))) continue;
    if (!d.enumNames.isNull()) AddEnumProperty(d.name, d.enumNames, d.enumValues);
    else AddProperty(d.name, d.kind, d.editor);
  }
  AfterBuildPropList();
}

const TrpPropRec* TrpObject::FindPropRec(const QString& name) const {
  for (const TrpPropRec& r : PropertyRecords)
    if (r.name.compare(name, Qt::CaseInsensitive) == 0) return &r;
  return nullptr;
}

}  // namespace report
