/*
 * Builds or decodes records with TMarc, encodes them and checks the result, often by decoding it
 * again. EncodeRecord works out the record length, base address and directory afresh from the
 * fields and gives an empty string when the record can't be expressed in the format's fixed
 * digits. The other tests cover the edits around it: sorting fields and subfields, deleting
 * subfields and starting a new record from the defaults.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "MarcTestRecords.h"
#include "exchange/marc/UMarc.h"
#include "platform/clock/Clock.h"

using namespace exchange::marc;
using namespace marc_test;

namespace {

// Joins a field's subfield codes in their stored order, so that a sort can be checked as one
// string.
QString Codes(const TField& f) {
  QString codes;
  for (const TSubField& s : f.Subfields()) codes += s.Code();
  return codes;
}

}  // namespace

TEST(MarcEncode, DecodedRecordEncodesBackWithFreshLeaderNumbers) {
  for (const QString& record : {GbkRecord(), Utf16Record()}) {
    TMarc m;
    m.SetMarc(record);
    // Both numbers are wrong on purpose; the encoded text still equals the source because they are
    // recomputed.
    m.SetLDR("99999nam0 2288888   450 ");
    EXPECT_EQ(m.EncodeRecord(), record);
    EXPECT_EQ(m.LDR(), "99999nam0 2288888   450 ");  // encoding leaves the stored leader alone
  }
}

TEST(MarcEncode, BuiltRecordDecodesToTheSameFields) {
  TMarc m;
  m.SetLDR("00000nam0 2200000   450 ");
  m.AddFieldText("001", "77");
  m.AddField("200", '1', ' ');
  // A subfield goes to the field added last, so these two belong to 200. With no field yet,
  // AddSubfield throws, as the next test shows.
  m.AddSubfield('a', "围城");
  m.AddSubfield('f', "钱锺书著");
  m.AddFieldText("690", QString(kSf) + "aI246.57", 'x', 'y');
  const QString record = m.EncodeRecord();
  ASSERT_FALSE(record.isEmpty());
  // The record length counts GBK bytes here although no mode was set, so a Chinese character
  // counts 2.
  EXPECT_EQ(record.left(5), QString::number(platform::text::GbkLength(record)).rightJustified(5, '0'));

  TMarc back;
  back.SetMarc(record);
  EXPECT_TRUE(back.Faults().empty());
  EXPECT_EQ(back.GetField("001"), QStringList{"77"});
  EXPECT_EQ(back.GetSubfield("200", 'f'), QStringList{"钱锺书著"});
  EXPECT_EQ(back.Fields().FieldAt(2)->Ind1(), 'x');
  EXPECT_EQ(back.GetSubfield("690", 'a'), QStringList{"I246.57"});
}

TEST(MarcEncode, AddSubfieldWithoutAFieldThrows) {
  TMarc m;
  EXPECT_THROW(m.AddSubfield('a', "x"), std::out_of_range);
}

TEST(MarcEncode, LeaderOfAnyLengthIsWrittenAsTwentyFourCharacters) {
  // The first leader has 12 characters and ends before the base address, the second has 29. Left
  // at those lengths they would shift the directory away from position 24.
  for (const QString& ldr : {QString("00000nam0 22"), QString("00000nam0 2200000   450 EXTRA")}) {
    TMarc m;
    m.SetLDR(ldr);
    m.AddFieldText("001", "1");
    m.AddFieldText("200", QString(kSf) + "aT", '1', ' ');
    TMarc back;
    back.SetMarc(m.EncodeRecord());
    EXPECT_TRUE(back.Faults().empty()) << ldr.toStdString();
    EXPECT_EQ(back.LDR().size(), 24);
    EXPECT_EQ(back.GetSubfield("200", 'a'), QStringList{"T"});
  }
}

// A field length has 4 digits and a record length 5, so 9999 and 99999 are the limits.
// EncodeRecord refuses by returning an empty string, so callers must check for it before storing
// the result.
TEST(MarcEncode, RecordsBeyondTheDigitCountsAreRefused) {
  const QString ascii5000(5000, 'x');
  const QString chinese5000(5000, QChar(0x4E2D));  // 10,000 bytes in GBK

  TMarc fieldTooLong;
  fieldTooLong.AddFieldText("330", QString(kSf) + "a" + chinese5000);
  EXPECT_TRUE(fieldTooLong.EncodeRecord().isEmpty());
  // The same text passes once characters are counted as units, since each Chinese character then
  // counts 1.
  fieldTooLong.SetMarcCode(TMarcCode::TcUnicode);  // 5,004 units fit
  EXPECT_FALSE(fieldTooLong.EncodeRecord().isEmpty());

  TMarc recordTooLong;
  // Twenty fields of over 5,000 characters each fit their own length digits, but together they
  // pass 99999.
  for (int i = 0; i < 20; ++i) recordTooLong.AddFieldText("330", QString(kSf) + "a" + ascii5000);
  EXPECT_TRUE(recordTooLong.EncodeRecord().isEmpty());

  TMarc badTag;
  // A tag of two characters would make its directory entry 11 characters long instead of 12.
  badTag.AddFieldText("20", QString(kSf) + "aT");
  EXPECT_TRUE(badTag.EncodeRecord().isEmpty());

  // A double-byte character in the leader would shift the base address in byte counting.
  TMarc wideLeader;
  wideLeader.SetLDR(QString("00000nam0 2200000   45") + QChar(0x4E2D) + " ");
  wideLeader.AddFieldText("200", QString(kSf) + "aT", '1', ' ');
  EXPECT_TRUE(wideLeader.EncodeRecord().isEmpty());
}

TEST(MarcEncode, SortingSubfieldsUsesTheCanonicalOrderAndKeepsUnknownCodes) {
  TMarc m;
  m.SetMarc(AsciiRecord({{"001", "1"},
                         {"200", "1 \x1f" "bB\x1f" "a1\x1f" "11\x1f" "AA\x1f" "99\x1f" "cC"},
                         {"606", "0 \x1f" "x1\x1f" "#h\x1f" "a1\x1f" "Qq\x1f" "x2\x1f" "a2"}}));
  m.SortFieldsAndEncode(false, true);
  // The order is not alphabetical: A and 9 follow a, and 1 comes last. In 606, # and Q have no
  // place in that order and go to the end, while repeated codes keep their sequence, so $a still
  // reads 1, then 2.
  EXPECT_EQ(Codes(*m.Fields().FieldAt(1)), "aA9bc1");
  EXPECT_EQ(Codes(*m.Fields().FieldAt(2)), "aaxx#Q");
  EXPECT_EQ(m.GetSubfield("606", 'a'), (QStringList{"1", "2"}));
  EXPECT_EQ(m.GetSubfield("606", 'Q'), QStringList{"q"});
}

TEST(MarcEncode, SortingByTagKeepsTheOrderWithinATag) {
  TMarc m;
  m.AddFieldText("701", QString(kSf) + "afirst");
  m.AddFieldText("200", QString(kSf) + "aT");
  m.AddFieldText("001", "1");
  m.AddFieldText("701", QString(kSf) + "asecond");
  // The first flag sorts fields by tag, the second sorts subfields. The sort must be stable, since
  // the order of repeated 701 fields is checked below.
  m.SortFieldsAndEncode(true, false);
  QStringList tags;
  for (const TField& f : m.Fields()) tags << f.Tag();
  EXPECT_EQ(tags, (QStringList{"001", "200", "701", "701"}));
  EXPECT_EQ(m.GetSubfield("701", 'a'), (QStringList{"first", "second"}));
}

TEST(MarcEncode, DeleteSubfieldRemovesFieldsLeftEmpty) {
  TMarc m;
  m.SetMarc(AsciiRecord({{"001", "1"},
                         {"200", "1 \x1f" "aT"},
                         {"606", "0 \x1f" "aX\x1f" "xY"},
                         {"606", "0 \x1f" "aZ"}}));
  // The first 606 keeps its $x; the second held nothing but $a and goes away whole. Field 001 has
  // no subfields either but stays, since only fields emptied by the deletion are removed.
  m.DeleteSubfield("606", 'a');
  ASSERT_EQ(m.FieldCount(), 3);
  EXPECT_EQ(m.GetField("606"), QStringList{QString(kSf) + "xY"});
  m.DeleteSubfield("200", 'a');
  EXPECT_EQ(m.FieldCount(), 2);
}

TEST(MarcEncode, NewRecordGivesTheFormatsDefaultLeaderAndControlFields) {
  // Fixes the time because control fields are made from it: 08:09:07 becomes "080907" in 001, and
  // 005 gets date and time together. An ID set before NewRecord is used for 001 instead, as with
  // "ocm123".
  platform::clock::SetNow(QDateTime(QDate(2024, 3, 5), QTime(8, 9, 7)));
  TMarc cn;
  cn.NewRecord(TMarcCategory::mcCNMarc);
  EXPECT_EQ(cn.LDR(), "00423nam0 2200229   450 ");
  ASSERT_EQ(cn.FieldCount(), 1);
  EXPECT_EQ(cn.GetField("001"), QStringList{"080907"});

  TMarc us;
  us.SetMarcID("ocm123");
  us.NewRecord(TMarcCategory::mcUSMarc);
  EXPECT_EQ(us.LDR(), "00357cam  2200205 a 4500");
  EXPECT_EQ(us.GetField("001"), QStringList{"ocm123"});
  EXPECT_EQ(us.GetField("005"), QStringList{"20240305080907.0"});

  TMarc none;
  none.NewRecord(TMarcCategory::mcUnKnown);
  EXPECT_EQ(none.FieldCount(), 0);
  EXPECT_TRUE(none.LDR().isEmpty());
  platform::clock::ResetClock();
}
