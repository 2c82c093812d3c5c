/*
 * Decodes sample, hand-built and damaged ISO 2709 records with TMarc and checks fields,
 * indicators, counting mode and faults. SetMarc takes text and SetMarcBytes raw bytes; in both
 * cases the directory's lengths and starts must be read in the unit they were counted in: GBK
 * bytes, UTF-8 bytes or UTF-16 units. ExpectSampleFields holds the expected content of one sample,
 * so that its variants can be compared. The damage tests change single numbers or cut the end,
 * then check the fault and how many fields survive.
 */
#include <gtest/gtest.h>

#include "MarcTestRecords.h"
#include "exchange/marc/UMarc.h"

using namespace exchange::marc;
using namespace marc_test;

namespace {

// The same five fields must come out however the sample was counted. GetField and GetSubfield
// return lists because a tag may repeat.
void ExpectSampleFields(TMarc& m) {
  EXPECT_EQ(m.MarcType(), TMarcCategory::mcCNMarc);
  EXPECT_TRUE(m.Faults().empty());
  // A failed ASSERT leaves only this helper, not the calling test, but it does keep FieldAt(2)
  // below from running on a short list.
  ASSERT_EQ(m.FieldCount(), 5);
  EXPECT_EQ(m.MarcID(), "0100000001");
  EXPECT_EQ(m.GetField("001"), QStringList{"0100000001"});
  EXPECT_EQ(m.GetSubfield("010", 'a'), QStringList{"978-7-02-002424-6"});
  EXPECT_EQ(m.GetSubfield("010", 'd'), QStringList{"CNY28.00"});
  EXPECT_EQ(m.GetSubfield("200", 'a'), QStringList{"红楼梦"});
  EXPECT_EQ(m.GetSubfield("200", 'f'), QStringList{"曹雪芹, 高鹗著"});
  EXPECT_EQ(m.GetSubfield("210", 'a'), QStringList{"北京"});
  EXPECT_EQ(m.GetSubfield("210", 'c'), QStringList{"人民文学出版社"});
  EXPECT_EQ(m.GetSubfield("210", 'd'), QStringList{"2008"});
  EXPECT_EQ(m.GetSubfield("690", 'a'), QStringList{"I242.4"});
  // Fields are indexed from 0 in directory order, so 2 is field 200. Its indicators are kept apart
  // from Text(), which starts at the first subfield separator.
  const TField* title = m.Fields().FieldAt(2);
  EXPECT_EQ(title->Ind1(), '1');
  EXPECT_EQ(title->Ind2(), ' ');
  EXPECT_EQ(title->Text(), QString(kSf) + "a红楼梦" + kSf + "f曹雪芹, 高鹗著");
  EXPECT_EQ(m.GetField("200"), QStringList{title->Text()});
}

}  // namespace

TEST(MarcDecode, ByteCountedRecordDecodesInAnsiMode) {
  TMarc m;
  m.SetMarc(GbkRecord());
  EXPECT_EQ(m.MarcCode(), TMarcCode::TcAnsi);
  EXPECT_EQ(m.RecordLength(), 201);
  // The leader's 24 characters, five directory entries of 12 and the directory terminator: 24 + 60
  // + 1 = 85.
  EXPECT_EQ(m.BaseAddress(), 85);
  EXPECT_EQ(m.LDR(), "00201nam0 2200085   450 ");
  ExpectSampleFields(m);
}

// A directory need not list its fields in the order of their data.
TEST(MarcDecode, ByteCountedFieldsListedOutOfDataOrder) {
  QString record = GbkRecord();
  // Swaps the first and the last 12-character entry, at 24 and 72, and leaves the data alone. The
  // fields then come out in directory order, each still with its own text, as an entry carries its
  // own start.
  const QString first = record.mid(24, 12), last = record.mid(24 + 4 * 12, 12);
  record.replace(24, 12, last);
  record.replace(24 + 4 * 12, 12, first);
  TMarc m;
  m.SetMarc(record);
  EXPECT_TRUE(m.Faults().empty());
  ASSERT_EQ(m.FieldCount(), 5);
  EXPECT_EQ(m.Fields().FieldAt(0)->Tag(), "690");
  EXPECT_EQ(m.Fields().FieldAt(4)->Tag(), "001");
  EXPECT_EQ(m.GetSubfield("690", 'a'), QStringList{"I242.4"});
  EXPECT_EQ(m.GetField("001"), QStringList{"0100000001"});
  EXPECT_EQ(m.GetSubfield("200", 'f'), QStringList{"曹雪芹, 高鹗著"});
  EXPECT_EQ(m.GetSubfield("210", 'c'), QStringList{"人民文学出版社"});
}

// The lengths here count UTF-16 units, so a Chinese character counts 1 instead of 2; the mode is
// detected from the record itself.
TEST(MarcDecode, UnitCountedRecordDecodesInUnicodeMode) {
  TMarc m;
  m.SetMarc(Utf16Record());
  EXPECT_EQ(m.MarcCode(), TMarcCode::TcUnicode);
  ExpectSampleFields(m);
}

// With both 200 and 245 present the one listed first decides: 200 means CNMARC, 245 means USMARC.
// With neither, the format is unknown.
TEST(MarcDecode, FormatFollowsTheFirstTitleTagInTheDirectory) {
  struct Case {
    FieldList fields;
    TMarcCategory format;
  };
  // The literals are split after \x1f because a hex escape takes in every hex digit that follows;
  // "\x1faT" would not give the separator and an "a".
  const std::vector<Case> cases = {
      {{{"001", "1"}, {"200", "1 \x1f" "aT"}, {"245", "10\x1f" "aT"}}, TMarcCategory::mcCNMarc},
      {{{"001", "1"}, {"245", "10\x1f" "aT"}, {"200", "1 \x1f" "aT"}}, TMarcCategory::mcUSMarc},
      {{{"001", "1"}, {"210", "  \x1f" "aP"}}, TMarcCategory::mcUnKnown},
  };
  for (const Case& c : cases) {
    TMarc m;
    m.SetMarc(AsciiRecord(c.fields));
    EXPECT_EQ(m.MarcType(), c.format) << m.Marc().toStdString();
  }
}

// Fields 001 and 009 count as control fields even when the format is unknown. The separator inside
// 009 stays part of its text and makes no subfield, while 210 is still split into subfields.
TEST(MarcDecode, UnknownFormatKeepsControlFields) {
  TMarc m;
  m.SetMarc(AsciiRecord({{"001", "12345"}, {"009", "x\x1f" "y"}, {"210", "  \x1f" "aP"}}));
  ASSERT_EQ(m.MarcType(), TMarcCategory::mcUnKnown);
  EXPECT_EQ(m.MarcID(), "12345");
  for (int i : {0, 1}) {
    const TField* f = m.Fields().FieldAt(i);
    EXPECT_EQ(f->SubfieldCount(), 0) << f->Tag().toStdString();
    EXPECT_EQ(QString(f->Ind1()) + f->Ind2(), "  ");
  }
  EXPECT_EQ(m.Fields().FieldAt(1)->Text(), QString("x") + kSf + "y");
  EXPECT_EQ(m.GetSubfield("210", 'a'), QStringList{"P"});
}

TEST(MarcDecode, IndicatorsOnlyFromAPrefixOfExactlyTwoCharacters) {
  TMarc m;
  m.SetMarc(AsciiRecord({{"200", "1\x1f" "aA"},
                         {"210", "123\x1f" "aB"},
                         {"215", "01\x1f" "aC"},
                         {"330", "xy"}}));
  // One or three characters before the first separator give blank indicators, and the text starts
  // at the separator, so "123" is dropped. Two characters are taken as they are, even in 330,
  // which has no subfield at all.
  const QString inds[] = {"  ", "  ", "01", "xy"};
  for (int i = 0; i < 4; ++i) {
    const TField* f = m.Fields().FieldAt(i);
    EXPECT_EQ(QString(f->Ind1()) + f->Ind2(), inds[i]) << f->Tag().toStdString();
  }
  EXPECT_EQ(m.Fields().FieldAt(1)->Text(), QString(kSf) + "aB");
  // Indicators only: no phantom subfield "x" with the value "y".
  EXPECT_EQ(m.Fields().FieldAt(3)->SubfieldCount(), 0);
  EXPECT_EQ(m.GetField("330"), QStringList{""});
}

TEST(MarcDecode, NonAsciiIndicatorIsKept) {
  // Counted in UTF-16 units so the record builder needs no GBK arithmetic.
  TMarc m;
  m.SetMarc(AsciiRecord({{"200", QString::fromUtf8("中1") + kSf + "aA"}}));
  const TField* f = m.Fields().FieldAt(0);
  EXPECT_EQ(f->Ind1(), QChar(0x4E2D));
  EXPECT_EQ(f->Ind2(), '1');
  EXPECT_EQ(m.GetSubfield("200", 'a'), QStringList{"A"});
}

// Spaces and tabs around a value are trimmed, and codes are case-sensitive, so 'A' does not find
// 'a'. A miss gives a list with one empty string, not an empty list, so callers can't use the
// list's size to tell whether something was found.
TEST(MarcDecode, GetSubfieldReadsEveryFieldTrimmedAndMissingGivesOneEmptyString) {
  TMarc m;
  m.SetMarc(AsciiRecord({{"200", "1 \x1f" "a  First \t\x1f" "bx"}, {"200", "1 \x1f" "a Second"}}));
  EXPECT_EQ(m.GetSubfield("200", 'a'), (QStringList{"First", "Second"}));
  EXPECT_EQ(m.GetSubfield("200", 'A'), QStringList{""});
  EXPECT_EQ(m.GetSubfield("999", 'a'), QStringList{""});
  EXPECT_EQ(m.GetSubfield("   ", 'a'), QStringList{""});
  EXPECT_EQ(m.GetField("999"), QStringList{""});
}

// Empty input leaves the five fields in place, so a caller must look at Faults() to learn that
// they belong to the earlier record.
TEST(MarcDecode, EmptyTextKeepsThePreviousRecordAndReportsIt) {
  TMarc m;
  m.SetMarc(GbkRecord());
  m.SetMarc(QString());
  EXPECT_EQ(m.FieldCount(), 5);
  EXPECT_EQ(m.Faults(), std::vector<MarcFault>{MarcFault::EmptyRecord});
}

// Damaged records decode as far as they are sound and say what is wrong.
TEST(MarcDecode, DamagedRecordsFailCleanly) {
  // Field 001 takes 3 characters with its terminator and 200 takes 10. The data starts at 24 + 2 *
  // 12 + 1 = 49, and the entry of 200 reads "200", "0010", "00003".
  const QString good = AsciiRecord({{"001", "42"}, {"200", "1 \x1f" "aTitle"}});
  // Skips the three characters of the tag and replaces the 4-digit length and 5-digit start. For
  // entry 1 that is nine characters from 24 + 12 + 3 = 39.
  auto withEntry = [&](int entry, const QString& digits) {
    QString r = good;
    r.replace(24 + entry * 12 + 3, 9, digits);
    return r;
  };
  struct Case {
    const char* name;
    QString record;
    MarcFault fault;
    int fields;
  };
  // Damage to the leader or a cut directory leaves no fields. A bad entry costs one field and the
  // other is kept: "001099999" has a good length but starts far past the data, "999900003" starts
  // well but runs too long.
  const std::vector<Case> cases = {
      {"leader only", good.left(20), MarcFault::ShortLeader, 0},
      {"cut in the directory", good.left(30), MarcFault::DirectoryBeyondRecord, 0},
      {"cut in the data", good.left(good.size() - 5), MarcFault::FieldBeyondData, 1},
      {"letters in base address", QString(good).replace(12, 5, "00a49"),
       MarcFault::BadLeaderNumber, 0},
      {"base address in the leader", QString(good).replace(12, 5, "00013"),
       MarcFault::BadBaseAddress, 0},
      {"base address past the end", QString(good).replace(12, 5, "99999"),
       MarcFault::DirectoryBeyondRecord, 0},
      {"letters in a field length", withEntry(0, "00x300000"), MarcFault::BadDirectoryEntry, 1},
      {"zero field length", withEntry(0, "000000000"), MarcFault::BadDirectoryEntry, 1},
      {"field start beyond data", withEntry(1, "001099999"), MarcFault::FieldBeyondData, 1},
      {"field length beyond data", withEntry(1, "999900003"), MarcFault::FieldBeyondData, 1},
  };
  for (const Case& c : cases) {
    TMarc m;
    m.SetMarc(c.record);
    // Searches the list instead of comparing it whole, since one damage may raise more than one
    // fault.
    EXPECT_NE(std::find(m.Faults().begin(), m.Faults().end(), c.fault), m.Faults().end())
        << c.name;
    EXPECT_EQ(m.FieldCount(), c.fields) << c.name;
    EXPECT_FALSE(MarcFaultText(c.fault).isEmpty());
  }
}

TEST(MarcDecode, ByteCountedRecordCutShortOrSplittingACharacterFailsCleanly) {
  const QString record = GbkRecord();
  TMarc m;
  // Losing the last 10 characters spoils the end of the data, but field 010 lies before the cut
  // and stays readable.
  m.SetMarc(record.left(record.size() - 10));
  EXPECT_NE(std::find(m.Faults().begin(), m.Faults().end(), MarcFault::Truncated),
            m.Faults().end());
  EXPECT_EQ(m.GetSubfield("010", 'a'), QStringList{"978-7-02-002424-6"});

  // One byte less makes field 200 end inside its last Chinese character.
  QString split = record;
  const int entry200 = 24 + 2 * 12;
  ASSERT_EQ(split.mid(entry200, 3), "200");
  const int length = split.mid(entry200 + 3, 4).toInt();
  // Field 200 has 26 GBK bytes of indicators and subfields plus a terminator, so its length goes
  // from 0027 to 0026. Padding keeps the entry at 12 characters; otherwise the entries after it
  // would shift.
  split.replace(entry200 + 3, 4, QString::number(length - 1).rightJustified(4, '0'));
  m.SetMarc(split);
  EXPECT_NE(std::find(m.Faults().begin(), m.Faults().end(), MarcFault::SplitCharacter),
            m.Faults().end());
  EXPECT_EQ(m.FieldCount(), 4);
}

namespace {

// An ISO 2709 record counted in UTF-8 bytes; `leader9` is leader position 10.
QByteArray Utf8Record(const FieldList& fields, char leader9) {
  QByteArray directory, data;
  for (const auto& [tag, text] : fields) {
    // The terminator counts towards the field length: "u1" takes 3 bytes, giving the entry
    // "001000300000", and the next field starts at 00003.
    const QByteArray bytes = text.toUtf8() + char(0x1E);
    directory += tag.toLatin1() + QByteArray::number(bytes.size()).rightJustified(4, '0') +
                 QByteArray::number(data.size()).rightJustified(5, '0');
    data += bytes;
  }
  const QByteArray rest = directory + char(0x1E) + data + char(0x1D);
  // The parts add up to 24 bytes: 5 for the length, 4, 1, 2, 5 for the base address and 7. Four
  // fields give a base address of 24 + 48 + 1 = 73.
  QByteArray leader = QByteArray::number(24 + rest.size()).rightJustified(5, '0') + "nam " +
                      leader9 + "22" +
                      QByteArray::number(24 + directory.size() + 1).rightJustified(5, '0') +
                      "   450 ";
  return leader + rest;
}

}  // namespace

// Two UTF-8 records as a Z39.50 server sends them: one declares UTF-8 in its leader, the other
// does not. Counting their bytes as GBK made 200 swallow 210 and lose the fields after it.
TEST(MarcDecode, Utf8RecordsCountUtf8Bytes) {
  // Field 200 takes 28 bytes in UTF-8 but would take 21 in GBK, so a decoder using the wrong unit
  // would miss the field's end.
  const FieldList fields = {{"001", "u1"},
                            {"200", QString("1 ") + kSf + "a红楼梦" + kSf + "f曹雪芹著"},
                            {"210", QString("  ") + kSf + "a北京" + kSf + "c人民文学出版社"},
                            {"690", QString("  ") + kSf + "aI242.4"}};
  for (char leader9 : {'a', ' '}) {
    TMarc m;
    m.SetMarcBytes(Utf8Record(fields, leader9));
    EXPECT_EQ(m.MarcCode(), TMarcCode::TcUtf8);
    EXPECT_TRUE(m.Faults().empty()) << leader9;
    ASSERT_EQ(m.FieldCount(), 4) << leader9;
    EXPECT_EQ(m.GetSubfield("200", 'a'), QStringList{"红楼梦"});
    EXPECT_EQ(m.GetSubfield("200", 'f'), QStringList{"曹雪芹著"});
    EXPECT_EQ(m.GetSubfield("210", 'c'), QStringList{"人民文学出版社"});
    EXPECT_EQ(m.GetSubfield("690", 'a'), QStringList{"I242.4"});
    // Encoding keeps counting UTF-8 bytes: the encoded text is the record again.
    EXPECT_EQ(m.EncodeRecord().toUtf8(), Utf8Record(fields, leader9));
  }
  // GBK bytes still decode as GBK.
  TMarc gbk;
  gbk.SetMarcBytes(ReadFixture("cnmarc-gbk.mrc"));
  EXPECT_EQ(gbk.MarcCode(), TMarcCode::TcAnsi);
  ExpectSampleFields(gbk);
}
