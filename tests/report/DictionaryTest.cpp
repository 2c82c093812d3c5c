/*
 * Checks a dictionary whose variables form one ordered list: a name with a leading blank opens a
 * category, and the names after it belong to it until the next such name. Aliases translate data
 * sets and fields, hidden patterns filter data sets, and the contents survive saving and loading.
 */
#include <QBuffer>
#include <QTemporaryDir>

#include "ReportFixture.h"
#include "report/DataDictionary.h"
#include "report/Stream.h"

using namespace report;

TEST(Dictionary, CategoriesAliasesAndHiddenDataSets) {
  TrpDataDictionary d;
  for (const char* name : {" 读者", "姓名", "编号", " 图书", "书名"}) d.DictionaryVariables.SetByName(name, "");
  EXPECT_EQ(d.ListCategories(), (QStringList{"读者", "图书"}));
  EXPECT_EQ(d.ListCategoryVariables("读者"), (QStringList{"姓名", "编号"}));
  EXPECT_EQ(d.ListCategoryVariables("图书"), QStringList{"书名"});

  d.AliasTable.SetByName("rpDBDataSet1", "图书");
  // Field aliases share the table with data set aliases, keyed by data set, dot and quoted field.
  d.AliasTable.SetByName("rpDBDataSet1.\"书名\"", "题名");
  EXPECT_EQ(d.AliasToDataSet("图书"), "rpDBDataSet1");
  EXPECT_EQ(d.AliasToDataSet("other"), "other");
  EXPECT_EQ(d.FieldAliasToField("rpDBDataSet1", "题名"), "书名");
  EXPECT_EQ(d.NameToAlias("rpDBDataSet1"), "图书");

  d.HiddenDataSets = {"tmp*", "Secret"};
  EXPECT_FALSE(d.DataSetAllowed("tmpQuery"));
  EXPECT_TRUE(d.DataSetAllowed("TMPQuery"));  // a prefix matches with its case
  EXPECT_FALSE(d.DataSetAllowed("SECRET"));   // a whole name in any case
  EXPECT_TRUE(d.DataSetAllowed("Books"));

  QString set, field;
  // The dot inside the quotes must not split: cutting at the last dot would leave rpDBDataSet1."a
  // as the set.
  TrpDataDictionary::SplitDataField("rpDBDataSet1.\"a.b\"", &set, &field);
  EXPECT_EQ(set, "rpDBDataSet1");
  EXPECT_EQ(field, "\"a.b\"");
}

TEST(Dictionary, RecordAndFileRoundTripAndOldCategoryMarksFlip) {
  TrpDataDictionary d;
  d.DictionaryVariables.SetByName(" 分类", "");
  d.DictionaryVariables.SetByName("变量", "1+2");
  d.BandDataSourceAliases.SetByName("rpDBDataSet1", "图书");
  QTemporaryDir dir;
  ASSERT_TRUE(d.SaveToFile(dir.filePath("d.rpd")));
  TrpDataDictionary back;
  ASSERT_TRUE(back.LoadFromFile(dir.filePath("d.rpd")));
  EXPECT_TRUE(back == d);

  // A dictionary whose first name has no leading blank marked categories the other way round.
  QBuffer b;
  b.open(QIODevice::ReadWrite);
  StreamWriteWord(b, 0xFFFE);
  StreamWriteInt(b, 2);
  // Two name and value pairs, matching the count of 2 written before.
  for (const char* t : {"分类", "", " 变量", "x"}) StreamWriteString(b, t);
  StreamWriteInt(b, 0);
  StreamWriteInt(b, 0);
  // Writing left the position at the end, so loading needs a rewind.
  b.seek(0);
  TrpDataDictionary old;
  old.LoadFromStream(b);
  EXPECT_EQ(old.DictionaryVariables.NameAt(0), " 分类");
  EXPECT_EQ(old.DictionaryVariables.NameAt(1), "变量");
}
