/*
 * Turns one search condition into a parameterised select on masterdb or masterdbqk, and copies a
 * found row field by field into the record named by the target. MasterSearchStatement takes its
 * column from MasterColumn and gives back an empty statement when there is none. Both copy
 * functions read through MasterText, so a column the row lacks is copied as empty text instead of
 * stopping the copy.
 */
#include "exchange/lookup/MasterCatalogue.h"

#include "platform/db/Field.h"

namespace exchange::lookup {

using platform::db::DataSet;

QString MasterColumn(MasterTable table, int box) {
  static const char* const kBooks[] = {"BarCode", "TitleFirst", "Title", "ISBN"};
  static const char* const kPeriodicals[] = {"ISSN", "拼音", "期刊名称", "统一刊号"};
  // Guards the box - 1 index into the four-entry tables: 0 and 5 give an empty name, 4 reads entry
  // 3.
  if (box < 1 || box > 4) return {};
  return QString::fromUtf8(table == MasterTable::Books ? kBooks[box - 1] : kPeriodicals[box - 1]);
}

TMasterSearch MasterSearchStatement(MasterTable table, int box, const QString& typed,
                                    bool contains) {
  const QString column = MasterColumn(table, box);
  if (column.isEmpty()) return {};
  const QString name = table == MasterTable::Books ? "masterdb" : "masterdbqk";
  if (!contains)
    return {QStringLiteral("select * from [%1] where [%2]=?").arg(name, column), {typed}};
  QString escaped = typed;
  // The backslash goes first, or those added for % and _ would be doubled. Typed 5%_a becomes
  // 5\%\_a and is bound as %5\%\_a%.
  escaped.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
  return {QStringLiteral("select * from [%1] where [%2] like ? escape '\\'").arg(name, column),
          {'%' + escaped + '%'}};
}

namespace {

QString MasterText(const DataSet& row, const char* name) {
  platform::db::Field* field = row.FindField(QString::fromUtf8(name));
  return field ? field->AsString() : QString();
}

}  // namespace

void CopyMasterBookRow(const DataSet& row, const TLookupTarget& target) {
  static const char* const kPairs[][2] = {
      {"Title", "书籍名称"},    {"BarCode", "标准ISBN"},   {"Author", "作者信息"},
      {"Publisher", "出版社名"}, {"PubPlace", "出版地点"}, {"Pubdate", "出版日期"},
      {"Abstract", "内容简介"}, {"Page", "书籍页码"},     {"TitleFirst", "拼音"},
      {"ClassCode", "中图分类"}, {"Keywords", "分类名称"}};
  for (const auto& pair : kPairs)
    SetFieldText(*target.record, QString::fromUtf8(pair[1]), MasterText(row, pair[0]));
  const QString code = MasterText(row, "ClassCode");
  // The call number is the class code, a slash and getSsh(code), so a book target needs a getSsh;
  // the periodical copy does without one.
  SetFieldText(*target.record, QStringLiteral("索书号"), code + '/' + target.getSsh(code));
  SetFieldText(*target.record, QStringLiteral("种次号"), target.getSsh(code));
}

QString CopyMasterQikanRow(const DataSet& row, const TLookupTarget& target) {
  DataSet& record = *target.record;
  SetFieldText(record, QStringLiteral("期刊名称"), MasterText(row, "期刊名称"));
  SetFieldText(record, QStringLiteral("标准ISSN"), MasterText(row, "ISSN"));
  SetFieldText(record, QStringLiteral("主编信息"), MasterText(row, "主编信息"));
  const QString word = SetPriceField(record, QStringLiteral("期刊价格"), MasterText(row, "期刊价格"));
  for (const char* name : {"中图分类", "分类名称", "出版社名", "出版地点", "期刊刊期", "所属语种",
                           "期刊开本", "统一刊号", "订购号", "地址"})
    SetFieldText(record, QString::fromUtf8(name), MasterText(row, name));
  return word;
}

}  // namespace exchange::lookup
