/*
 * Collects the data sets a report can use and translates between their names, their aliases and
 * the fields behind them. ReportDataSets builds the base list, which the name lists filter and
 * sort and FindListed searches by name or alias. An alias table of the dictionary with entries
 * also acts as a filter: what it does not mention is not offered.
 */
#include "report/designer/DataLists.h"

#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "report/ComponentLookup.h"
#include "report/Report.h"
#include "report/script/DataSets.h"

namespace report::designer {

platform::db::DataSet* DbSetOf(script::TrpDataset* ds) {
  auto* db = dynamic_cast<script::TrpDBDataSet*>(ds);
  if (!db) return nullptr;
  // Resolving or opening the data set may throw; the designer then treats it as having no database
  // data set.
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

QStringList Sorted(QStringList list) {
  std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  return list;
}

}  // namespace

QList<ListedDataSet> ReportDataSets(const TrpReport& report) {
  QList<ListedDataSet> out;
  auto add = [&out](const QString& name, script::TrpDataset* ds) {
    if (!ds || name.isEmpty()) return;
    // Duplicates are found by pointer, not by name, so a data set reached twice keeps the name it
    // was first added under.
    for (const ListedDataSet& listed : out)
      if (listed.dataSet == ds) return;
    out.append({name, ds});
  };
  for (script::TrpDataset* ds : report.DataSets)
    if (ds) add(ds->Name, ds);
  if (report.Dataset) add(report.Dataset->Name, report.Dataset);
  QStringList names;
  ListComponentsOfClass(report.Owner, "report::script::TrpDataset", names);
  // A name that resolves to no data set gives null, which add drops.
  for (const QString& name : names) add(name, script::FindReportComponent(name, &report));
  return out;
}

QStringList ListDataSets(const TrpReport& report) {
  const TrpDataDictionary& dict = report.Dictionary();
  QStringList out;
  for (const auto& [name, ds] : ReportDataSets(report)) {
    if (!dynamic_cast<script::TrpDBDataSet*>(ds) || !dict.DataSetAllowed(name)) continue;
    // Once the table has an entry, data sets missing from it are hidden. One listed with an empty
    // alias appears under its own name.
    if (dict.AliasTable.Count() > 0) {
      int i = dict.AliasTable.IndexOf(name);
      if (i < 0) continue;
      QString alias = dict.AliasTable.GetByIndex(i).toString();
      out << (alias.isEmpty() ? name : alias);
    } else {
      out << name;
    }
  }
  return Sorted(out);
}

namespace {

// Accepts a name, a data set alias or a band source alias, ignoring case. Without a match the
// result has an empty name and a null data set, which the callers pass on as "none".
ListedDataSet FindListed(const TrpReport& report, const QString& nameOrAlias) {
  QString name = report.Dictionary().AliasToDataSet(nameOrAlias);
  if (name.isEmpty()) name = nameOrAlias;
  QString source = report.Dictionary().AliasToDataSource(nameOrAlias);
  for (const ListedDataSet& listed : ReportDataSets(report))
    if (listed.name.compare(name, Qt::CaseInsensitive) == 0 || listed.name.compare(nameOrAlias, Qt::CaseInsensitive) == 0 ||
        (!source.isEmpty() && listed.name.compare(source, Qt::CaseInsensitive) == 0))
      return listed;
  return {};
}

}  // namespace

script::TrpDataset* FindReportDataset(const TrpReport& report, const QString& nameOrAlias) {
  return FindListed(report, nameOrAlias).dataSet;
}

void GetDataSetFieldNames(platform::db::DataSet* set, QStringList& list) {
  if (!set) return;
  try {
    // Names appended before an exception stay in the list.
    for (platform::db::Field* f : set->Fields()) list << f->FieldName();
  } catch (...) {
  }
}

QStringList ListFields(const TrpReport& report, const QString& dataSet) {
  const ListedDataSet listed = FindListed(report, dataSet);
  QStringList names;
  GetDataSetFieldNames(DbSetOf(listed.dataSet), names);
  const TrpVariables& aliases = report.Dictionary().AliasTable;
  QStringList out;
  for (const QString& name : names) {
    // Field aliases are keyed by data set and quoted field, such as Orders."Id", using the listed
    // name and not the alias the caller may have passed.
    int i = aliases.IndexOf(listed.name + ".\"" + name + "\"");
    if (i < 0) {
      out << name;
      continue;
    }
    QString alias = aliases.GetByIndex(i).toString();
    // An empty alias hides the field, unlike an empty data set alias, which falls back to the
    // name.
    if (!alias.isEmpty()) out << alias;
  }
  return out;
}

QStringList ListDataSources(const TrpReport& report) {
  const TrpVariables& aliases = report.Dictionary().BandDataSourceAliases;
  QStringList out;
  // Takes cursors of any kind, with a database behind them or not, and filters by the band source
  // aliases instead of AliasTable.
  for (const auto& [name, ds] : ReportDataSets(report)) {
    if (aliases.Count() > 0) {
      int i = aliases.IndexOf(name);
      if (i < 0) continue;
      QString alias = aliases.GetByIndex(i).toString();
      out << (alias.isEmpty() ? name : alias);
    } else {
      out << name;
    }
  }
  return Sorted(out);
}

platform::db::Field* FindListedField(const TrpReport& report, const QString& dataSet, const QString& field) {
  const ListedDataSet listed = FindListed(report, dataSet);
  platform::db::DataSet* set = DbSetOf(listed.dataSet);
  if (!set) return nullptr;
  // The field alias is looked up under the listed name, since dataSet may itself be an alias.
  QString name = report.Dictionary().FieldAliasToField(listed.name, field);
  return set->FindField(name);
}

QString FieldReference(const QString& dataSetName, const QString& field) {
  return "[" + dataSetName + ".\"" + field + "\"]";
}

}  // namespace report::designer
