/*
 * Holds a report's variables and aliases, stores them in streams and files, and translates between
 * names and aliases. Loading clears the three tables, picks the layout from a leading marker word
 * and then brings the category marks to one form; saving writes a single layout. The alias tables
 * have the real name as key and the alias as value, so finding a name by its alias means scanning
 * the values. HiddenDataSets is not part of the stored record.
 */
#include "report/DataDictionary.h"

#include <QFile>
#include <QSaveFile>

#include "platform/text/Gbk.h"
#include "report/Stream.h"

namespace report {
namespace {

// Adds to the list without emptying it; LoadFromStream has called Clear before. With 60 bytes left
// in the stream, at most 10 pairs are accepted.
void ReadPairs(QIODevice& s, TrpVariables& list) {
  qint32 n = StreamReadInt(s);
  // Each pair takes at least six bytes: a larger count belongs to a damaged stream.
  if (n < 0 || n > (s.size() - s.pos()) / 6) throw StreamError("dictionary count");
  for (qint32 i = 0; i < n; ++i) {
    QString name = StreamReadString(s);
    QString value = StreamReadString(s);
    list.SetByName(name, value);
  }
}

void WritePairs(QIODevice& s, const TrpVariables& list) {
  StreamWriteInt(s, list.Count());
  for (int i = 0; i < list.Count(); ++i) {
    StreamWriteString(s, list.NameAt(i));
    StreamWriteString(s, list.GetByIndex(i).toString());
  }
}

// The length is one byte and counts GBK bytes, not characters, so a text takes up at most 255
// bytes.
QString ReadShortText(QIODevice& s) {
  quint8 n = StreamReadByte(s);
  return platform::text::FromGbk(StreamReadBytes(s, n));
}

}  // namespace

// HiddenDataSets stays as it is, so a load from a stream keeps the designer's exclusions.
void TrpDataDictionary::Clear() {
  DictionaryVariables.Clear();
  AliasTable.Clear();
  BandDataSourceAliases.Clear();
}

// The tables are emptied before anything is read, so a StreamError on the way leaves a partly
// filled dictionary. A caller that must keep the old contents loads into a second object, as
// LoadFromFile does.
void TrpDataDictionary::LoadFromStream(QIODevice& s) {
  Clear();
  // The signed cast turns the word 0xFFFE, which SaveToStream writes, into -2, and 0xFFFF into -1.
  qint16 marker = static_cast<qint16>(StreamReadWord(s));
  if (marker == -2 || marker == -1) {
    ReadPairs(s, DictionaryVariables);
    ReadPairs(s, AliasTable);
    ReadPairs(s, BandDataSourceAliases);
  } else {
    // The oldest layout has no marker: the two bytes just read are the start of its count, so step
    // back over them. This needs a seekable stream.
    StreamSeek(s, s.pos() - 2);
    ReadOldestLayout(s);
  }
  // The first entry should be a category. If it has no leading blank, the marks are the other way
  // round: "Sales", " Total" becomes " Sales", "Total".
  QString first = DictionaryVariables.NameAt(0);
  if (!first.isEmpty() && !first.startsWith(' ')) FlipCategoryMarks();
  if (marker == -1) PurgeEmptyAliases();
}

// The record has two parts: the variables with their expressions, then a memo that gives the order
// of the entries and the categories between them. The expressions wait in kept until the memo is
// read.
void TrpDataDictionary::ReadOldestLayout(QIODevice& s) {
  static const char* const special[] = {"PAGE#", "", "DATE", "TIME", "LINE#", "LINETHROUGH#", "COLUMN#",
                                        "CURRENT#", "TOTALPAGES"};
  qint32 n = StreamReadInt(s);
  // The smallest record takes 8 bytes: the type, a four-byte index and three length bytes.
  if (n < 0 || n > (s.size() - s.pos()) / 8) throw StreamError("dictionary count");
  TrpVariables kept;
  for (qint32 i = 0; i < n; ++i) {
    int type = StreamReadByte(s);
    qint32 index = StreamReadInt(s);
    QString first = ReadShortText(s);
    QString second = ReadShortText(s);
    QString third = ReadShortText(s);
    QString expr;
    // Type 2 is a special value: index 1 takes its expression from the second text, which is why
    // that slot of the table is empty, and index 3 gives "TIME". Type 1 is a field: Orders and
    // Price give Orders."Price". Anything else leaves the expression empty.
    if (type == 2) expr = index == 1 ? second : (index >= 0 && index < 9 ? QString(special[index]) : QString());
    else if (type == 1) expr = first + ".\"" + second + "\"";
    kept.SetByName(" " + third, expr);
  }
  // Here a leading blank marks a variable and its absence a category, the reverse of the marks
  // used elsewhere; LoadFromStream flips them afterwards.
  for (const QString& line : ReadVersionedMemo(s)) {
    if (line.startsWith(' ')) DictionaryVariables.SetByName(line, kept.GetByName(line));
    else DictionaryVariables.SetByName(line, QString());
  }
}

void TrpDataDictionary::FlipCategoryMarks() {
  for (int i = 0; i < DictionaryVariables.Count(); ++i) {
    QString name = DictionaryVariables.NameAt(i);
    DictionaryVariables.SetNameAt(i, name.startsWith(' ') ? name.mid(1) : " " + name);
  }
}

void TrpDataDictionary::PurgeEmptyAliases() {
  // Without the report's data sets no alias name resolves to a field here: only empty aliases
  // of names that are not "DataSet.Field" references go.
  for (int i = AliasTable.Count() - 1; i >= 0; --i)
    if (AliasTable.GetByIndex(i).toString().isEmpty() && !AliasTable.NameAt(i).contains('.')) AliasTable.Delete(i);
  // Band aliases have no exception for dotted names. Both loops run backwards so that a deletion
  // does not shift entries still to be checked.
  for (int i = BandDataSourceAliases.Count() - 1; i >= 0; --i)
    if (BandDataSourceAliases.GetByIndex(i).toString().isEmpty()) BandDataSourceAliases.Delete(i);
}

void TrpDataDictionary::SaveToStream(QIODevice& s) const {
  // This marker makes LoadFromStream skip PurgeEmptyAliases, and the tables must follow in the
  // order in which it reads them.
  StreamWriteWord(s, 0xFFFE);
  WritePairs(s, DictionaryVariables);
  WritePairs(s, AliasTable);
  WritePairs(s, BandDataSourceAliases);
}

bool TrpDataDictionary::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // Reading into a separate object keeps this dictionary unchanged when the file turns out to be
  // damaged.
  TrpDataDictionary read;
  try {
    // Skips the version byte; its value is not checked.
    StreamReadByte(file);
    read.LoadFromStream(file);
  } catch (const StreamError&) {
    return false;
  }
  // The file does not contain the hidden data sets, so carry them over before the assignment
  // replaces the whole object.
  read.HiddenDataSets = HiddenDataSets;
  *this = read;
  return true;
}

bool TrpDataDictionary::SaveToFile(const QString& fileName) const {
  // QSaveFile replaces the target on commit, so an early return leaves an existing file as it was.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  try {
    StreamWriteByte(file, 25);
    SaveToStream(file);
  } catch (const StreamError&) {
    return false;
  }
  return file.commit();
}

// Main.Orders."Unit.Price" splits into Main.Orders and "Unit.Price", quotes kept. Without a usable
// dot the data set is empty and the field gets the whole text.
void TrpDataDictionary::SplitDataField(const QString& text, QString* dataSet, QString* field) {
  int cut = -1;
  bool quoted = false;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    else if (text[i] == '.' && !quoted) cut = i;
  }
  *dataSet = cut < 0 ? QString() : text.left(cut);
  *field = cut < 0 ? text : text.mid(cut + 1);
}

// The first entry with this alias wins. Unknown text comes back unchanged, so callers may pass a
// real name as well.
static QString NameOfAlias(const TrpVariables& list, const QString& alias) {
  for (int i = 0; i < list.Count(); ++i)
    if (list.GetByIndex(i).toString().compare(alias, Qt::CaseInsensitive) == 0) return list.NameAt(i);
  return alias;
}

QString TrpDataDictionary::AliasToDataSet(const QString& alias) const { return NameOfAlias(AliasTable, alias); }

QString TrpDataDictionary::AliasToDataSource(const QString& alias) const {
  return NameOfAlias(BandDataSourceAliases, alias);
}

// With "Price" as the alias of "Orders.UnitPrice" the result is "UnitPrice".
QString TrpDataDictionary::AliasToField(const QString& alias) const {
  QString name = AliasToDataSet(alias);
  int dot = name.lastIndexOf('.');
  return dot < 0 ? name : name.mid(dot + 1);
}

// The same field alias may occur in several data sets, so the entry's name must also start with
// dataSet. That test respects case, the alias comparison does not.
QString TrpDataDictionary::FieldAliasToField(const QString& dataSet, const QString& fieldAlias) const {
  for (int i = 0; i < AliasTable.Count(); ++i) {
    QString name = AliasTable.NameAt(i);
    if (AliasTable.GetByIndex(i).toString().compare(fieldAlias, Qt::CaseInsensitive) == 0 &&
        name.startsWith(dataSet)) {
      QString field = name.mid(name.lastIndexOf('.') + 1);
      return UnquoteText(field);
    }
  }
  return fieldAlias;
}

// Data set and field aliases take precedence over band data source aliases; a name in neither
// table is returned as it is.
QString TrpDataDictionary::NameToAlias(const QString& name) const {
  int i = AliasTable.IndexOf(name);
  if (i >= 0) return AliasTable.GetByIndex(i).toString();
  i = BandDataSourceAliases.IndexOf(name);
  if (i >= 0) return BandDataSourceAliases.GetByIndex(i).toString();
  return name;
}

bool TrpDataDictionary::DataSetAllowed(const QString& name) const {
  for (const QString& entry : HiddenDataSets) {
    // A trailing "*" hides names by prefix and respects case: "tmp*" hides "tmp_orders", and "*"
    // alone hides every name. Entries without it must match the whole name, in either case.
    if (entry.endsWith('*')) {
      if (name.startsWith(entry.left(entry.size() - 1))) return false;
    } else if (entry.compare(name, Qt::CaseInsensitive) == 0) {
      return false;
    }
  }
  return true;
}

QStringList TrpDataDictionary::ListCategories() const {
  QStringList out;
  for (int i = 0; i < DictionaryVariables.Count(); ++i) {
    QString name = DictionaryVariables.NameAt(i);
    if (name.startsWith(' ')) out << name.mid(1);
  }
  return out;
}

QStringList TrpDataDictionary::ListCategoryVariables(const QString& category) const {
  QStringList out;
  int i = 0;
  for (; i < DictionaryVariables.Count(); ++i)
    if (DictionaryVariables.NameAt(i).compare(" " + category, Qt::CaseInsensitive) == 0) break;
  // Starts after the heading and stops at the next category: " Sales", "Total", "Tax", " Stock"
  // gives Total and Tax for Sales. For an unknown category i is already past the end, so the list
  // stays empty.
  for (++i; i < DictionaryVariables.Count(); ++i) {
    QString name = DictionaryVariables.NameAt(i);
    if (name.isEmpty() || name.startsWith(' ')) break;
    out << name;
  }
  return out;
}

}  // namespace report
