#pragma once
// A report's data dictionary: variables (grouped in categories; a name with a leading blank is a
// category), aliases of data sets and fields, aliases of band data sources, and the data sets the
// designer must not offer. Resolving names against data sets comes with the report data sets.
#include <QIODevice>
#include <QStringList>

#include "report/Variables.h"

namespace report {

class TrpDataDictionary {
 public:
  void Clear();
  void LoadFromStream(QIODevice& s);
  void SaveToStream(QIODevice& s) const;
  // A dictionary file: version byte 25, then the record. False when the file cannot be used.
  bool LoadFromFile(const QString& fileName);
  bool SaveToFile(const QString& fileName) const;

  bool IsDictionaryVariable(const QString& name) const { return DictionaryVariables.IndexOf(name) >= 0; }
  // Splits "DataSet.Field" at the last "." outside double quotes.
  static void SplitDataField(const QString& text, QString* dataSet, QString* field);
  QString AliasToDataSet(const QString& alias) const;
  QString AliasToDataSource(const QString& alias) const;
  QString AliasToField(const QString& alias) const;
  QString FieldAliasToField(const QString& dataSet, const QString& fieldAlias) const;
  QString NameToAlias(const QString& name) const;
  bool DataSetAllowed(const QString& name) const;
  QStringList ListCategories() const;
  QStringList ListCategoryVariables(const QString& category) const;

  bool operator==(const TrpDataDictionary& o) const {
    return DictionaryVariables == o.DictionaryVariables && AliasTable == o.AliasTable &&
           BandDataSourceAliases == o.BandDataSourceAliases;
  }

  TrpVariables DictionaryVariables;
  TrpVariables AliasTable;
  TrpVariables BandDataSourceAliases;
  QStringList HiddenDataSets;

 private:
  void FlipCategoryMarks();
  void PurgeEmptyAliases();
  void ReadOldestLayout(QIODevice& s);
};

}  // namespace report
