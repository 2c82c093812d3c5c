#pragma once
// The data a report offers its designer: the report's data sets and those of the program's open
// windows, and their fields, by the aliases of its data dictionary; the data sources bands may name.
#include <QList>
#include <QStringList>

namespace platform::db {
class DataSet;
class Field;
}  // namespace platform::db

namespace report {
class TrpReport;
namespace script {
class TrpDataset;
}
}  // namespace report

namespace report::designer {

// A data set as the designer names it: plainly when it is the report's or its window's, else
// as "Window.DataSet" (the name a template then keeps).
struct ListedDataSet {
  QString name;
  script::TrpDataset* dataSet = nullptr;
};
// The report's data sets, then those of the open windows, each once (unsorted).
QList<ListedDataSet> ReportDataSets(const TrpReport& report);

// The database data set behind a report data cursor (opened when it is closed); null when none.
platform::db::DataSet* DbSetOf(script::TrpDataset* ds);
// The data set's field names appended to `list`; a data set that cannot list them adds none.
void GetDataSetFieldNames(platform::db::DataSet* set, QStringList& list);
// Data sets with fields (sorted; by alias when the dictionary gives one).
QStringList ListDataSets(const TrpReport& report);
// Fields of a data set named by name or alias; aliased fields by alias, excluded ones left out.
QStringList ListFields(const TrpReport& report, const QString& dataSet);
// Every data cursor of the report (sorted; by alias where the dictionary gives one).
QStringList ListDataSources(const TrpReport& report);
// The report's data cursor of that name (or alias); null when none.
script::TrpDataset* FindReportDataset(const TrpReport& report, const QString& nameOrAlias);
// The database field behind a listed field; null when none.
platform::db::Field* FindListedField(const TrpReport& report, const QString& dataSet, const QString& field);
// "[DataSet."Field"]" as the designer writes a field into a text.
QString FieldReference(const QString& dataSetName, const QString& field);

}  // namespace report::designer
