/*
 * Checks the two built-in field tables, the parser for a single table line, and the lookups a
 * record makes through the tables. A parsed line becomes a TVerifier, and a table is a list of
 * these. TMarc looks tags up in the table of its current MARC type, so a tag can be known under
 * one type and missing under the other.
 */
#include <gtest/gtest.h>

#include "exchange/marc/UMarc.h"
#include "exchange/marc/Verifier.h"

using namespace exchange::marc;

TEST(MarcFieldTables, BothResourcesLoadEveryLine) {
  ASSERT_EQ(CnMarcVerifiers().size(), 183u);
  ASSERT_EQ(UsMarcVerifiers().size(), 183u);
  EXPECT_EQ(CnMarcVerifiers().front().tag, "LDR");
  EXPECT_EQ(CnMarcVerifiers().back().tag, "998");
  EXPECT_EQ(UsMarcVerifiers()[3].tag, "005");
  EXPECT_EQ(UsMarcVerifiers()[3].fullName, "最近一次作业的日期和时间");
  for (const TVerifiers* table : {&CnMarcVerifiers(), &UsMarcVerifiers()}) {
    for (const TVerifier& v : *table) {
      EXPECT_EQ(v.tag.size(), 3) << v.tag.toStdString();
      EXPECT_FALSE(v.shortName.isEmpty()) << v.tag.toStdString();
      EXPECT_FALSE(v.fullName.isEmpty()) << v.tag.toStdString();
    }
  }
}

TEST(MarcFieldTables, LineParsingReadsFlagsIndicatorsAndSubfields) {
  // The first "01" is a flag pair: mandatory 0, repeatable 1. Each item from a00ISBN on is a
  // one-character code, two flags and a name, so z01 gives code z with its repeatable flag set.
  const TVerifier v = ParseVerifierLine(
      "010,ISBN号,国际标准书号,01,_,_,a00ISBN,b00装订,d00获得方式和/或定价,z01错误的ISBN,");
  EXPECT_EQ(v.tag, "010");
  EXPECT_EQ(v.shortName, "ISBN号");
  EXPECT_EQ(v.fullName, "国际标准书号");
  EXPECT_FALSE(v.mandatory);
  EXPECT_TRUE(v.repeatable);
  EXPECT_EQ(v.ind1Values, "_");
  ASSERT_EQ(v.subfieldCount, 4);
  EXPECT_EQ(v.subfields[2].code, "d");
  EXPECT_EQ(v.subfields[2].name, "获得方式和/或定价");
  EXPECT_TRUE(v.subfields[3].repeatable);

  // An item without its closing comma is not read.
  EXPECT_EQ(ParseVerifierLine("690,中图法分类号,中图法分类号,01,_,_,a10分类号,v00版次").subfieldCount,
            1);
  // Empty indicator positions stay empty strings, and the trailing commas do not count as
  // subfields.
  const TVerifier control = ParseVerifierLine("LDR,记录头标区,记录头标区,10,,,");
  EXPECT_TRUE(control.mandatory);
  EXPECT_TRUE(control.ind1Values.isEmpty());
  EXPECT_EQ(control.subfieldCount, 0);
}

TEST(MarcFieldTables, FieldNamesComeFromTheCurrentTable) {
  TMarc m;
  TField title;
  title.SetTag("200");
  m.SetFieldNames(title);
  EXPECT_EQ(title.FullName(), "题名与责任者说明");
  EXPECT_EQ(title.ShortName(), "题名与责任者说明");

  // A tag that the table lacks still gets both names, from a fixed fallback text.
  TField odd;
  odd.SetTag("A99");
  m.SetFieldNames(odd);
  EXPECT_EQ(odd.FullName(), "非标准字段");
  EXPECT_EQ(odd.ShortName(), "非标准字段");

  m.SetMarcType(TMarcCategory::mcUSMarc);
  // -1 means not found. Tag 200 was named above under the default type, so the change of type
  // alone makes it unknown.
  EXPECT_EQ(m.FindVerifier("200"), -1);
  TField us;
  us.SetTag("245");
  m.SetFieldNames(us);
  EXPECT_EQ(us.FullName(), "题名说明");
}

TEST(MarcFieldTables, ControlTagsAreLeaderAnd001To009InEveryFormat) {
  // MARC 21 002, 004 and 009 are control fields too, and a record of unknown format keeps its
  // control number in 001.
  const QStringList tags = {"LDR", "001", "002", "003", "004", "005", "006",
                            "007", "008", "009", "000", "010", "ldr", "01"};
  // Position i answers for tags[i]: ten ones for LDR and 001 to 009, then zeros for 000, 010,
  // lower-case ldr and the two-character 01. Keep both lists the same length and order.
  const QString control = "11111111110000";
  for (int i = 0; i < tags.size(); ++i) {
    for (TMarcCategory format : {TMarcCategory::mcCNMarc, TMarcCategory::mcUSMarc,
                                 TMarcCategory::mcUnKnown}) {
      EXPECT_EQ(IsControlTag(format, tags[i]), control[i] == '1') << tags[i].toStdString();
    }
  }
}
