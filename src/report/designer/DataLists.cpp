#include "report/designer/DataLists.h"

#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "report/Report.h"
#include "report/script/DataSets.h"

namespace report::designer {

platform::db::DataSet* DbSetOf(script::TrpDataset* ds) {
  auto* db = dynamic_cast<script::TrpDBDataSet*>(ds);
  if (!db) return nullptr;
  try {
    platform::db::DataSet* set = db->ResolveDataSet();
    // A closed query lists no fields until it is opened once.
    if (set && !set->Active() && set->FieldCount() == 0) set->Open();
    return set;
  } catch (...) {
    return nullptr;
  }
}

namespace {

QList<script::TrpDataset*> Cursors(const TrpReport& report) {
  QList<script::TrpDataset*> out;
  for (script::TrpDataset* ds : report.DataSets)
    if (ds && !ds->Name.isEmpty() && !out.contains(ds)) out << ds;
  if (report.Dataset && !report.Dataset->Name.isEmpty() && !out.contains(report.Dataset)) out << report.Dataset;
  return out;
}

QStringList Sorted(QStringList list) {
  std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  return list;
}

}  // namespace

QStringList ListDataSets(const TrpReport& report) {
  const TrpDataDictionary& dict = report.Dictionary();
  QStringList out;
  for (script::TrpDataset* ds : Cursors(report)) {
    if (!dynamic_cast<script::TrpDBDataSet*>(ds) || !dict.DataSetAllowed(ds->Name)) continue;
    if (dict.AliasTable.Count() > 0) {
      int i = dict.AliasTable.IndexOf(ds->Name);
      if (i < 0) continue;
      QString alias = dict.AliasTable.GetByIndex(i).toString();
      out << (alias.isEmpty() ? ds->Name : alias);
    } else {
      out << ds->Name;
    }
  }
  return Sorted(out);
}

script::TrpDataset* FindReportDataset(const TrpReport& report, const QString& nameOrAlias) {
  QString name = report.Dictionary().AliasToDataSet(nameOrAlias);
  if (name.isEmpty()) name = nameOrAlias;
  QString source = report.Dictionary().AliasToDataSource(nameOrAlias);
  for (script::TrpDataset* ds : Cursors(report))
    if (ds->Name.compare(name, Qt::CaseInsensitive) == 0 || ds->Name.compare(nameOrAlias, Qt::CaseInsensitive) == 0 ||
        (!source.isEmpty() && ds->Name.compare(source, Qt::CaseInsensitive) == 0))
      return ds;
  return nullptr;
}

void GetDataSetFieldNames(platform::db::DataSet* set, QStringList& list) {
  if (!set) return;
  try {
    for (platform::db::Field* f : set->Fields()) list << f->FieldName();
  } catch (...) {
  }
}

QStringList ListFields(const TrpReport& report, const QString& dataSet) {
  script::TrpDataset* ds = FindReportDataset(report, dataSet);
  QStringList names;
  GetDataSetFieldNames(DbSetOf(ds), names);
  const TrpVariables& aliases = report.Dictionary().AliasTable;
  QStringList out;
  for (const QString& name : names) {
    int i = aliases.IndexOf(ds->Name + ".\"" + name + "\"");
    if (i < 0) {
      out << name;
      continue;
    }
    QString alias = aliases.GetByIndex(i).toString();
    if (!alias.isEmpty()) out << alias;
  }
  return out;
}

QStringList ListDataSources(const TrpReport& report) {
  const TrpVariables& aliases = report.Dictionary().BandDataSourceAliases;
  QStringList out;
  for (script::TrpDataset* ds : Cursors(report)) {
    if (aliases.Count() > 0) {
      int i = aliases.IndexOf(ds->Name);
      if (i < 0) continue;
      QString alias = aliases.GetByIndex(i).toString();
      out << (alias.isEmpty() ? ds->Name : alias);
    } else {
      out << ds->Name;
    }
  }
  return Sorted(out);
}

platform::db::Field* FindListedField(const TrpReport& report, const QString& dataSet, const QString& field) {
  script::TrpDataset* ds = FindReportDataset(report, dataSet);
  platform::db::DataSet* set = DbSetOf(ds);
  if (!set) return nullptr;
  QString name = report.Dictionary().FieldAliasToField(ds->Name, field);
  return set->FindField(name);
}

QString FieldReference(const QString& dataSetName, const QString& field) {
  return "[" + dataSetName + ".\"" + field + "\"]";
}

}  // namespace report::designer
