// The IC-card reader on a real PC/SC stack: the service, the virtual reader driver, and a card
// the test emulates.
#include <gtest/gtest.h>

#include "PcscPeer.h"
#include "platform/devices/PcscIcCardReader.h"
#include "platform/text/Gbk.h"
#include "support/Peers.h"

using namespace platform::devices;
using test_support::PcscService;
using test_support::VirtualCard;

namespace {

class PcscReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_PEER(PcscService::Shared().ok(), PcscService::Shared().error());
  }
  void Hold(VirtualCard& card) {
    ASSERT_TRUE(card.Insert(PcscService::Shared().CardPort()));
    ASSERT_TRUE(PcscService::Shared().WaitForCard(true));
  }
  void Take(VirtualCard& card) {
    card.Remove();
    ASSERT_TRUE(PcscService::Shared().WaitForCard(false));
  }
  static QString Read(PcscIcCardReader& reader, int* result) {
    QByteArray buffer(kIcCardBufferSize, 'x');
    *result = reader.Read(kReaderNumberBlock, buffer);
    return *result == 0 ? BufferText(buffer) : QString::fromLatin1(buffer.left(3));
  }
};

TEST_F(PcscReaderTest, OpensByNumberOrNameAndReadsTheNumber) {
  IcCardSettings settings;
  PcscIcCardReader reader(settings);
  int r = -1;
  EXPECT_EQ(Read(reader, &r), "xxx");  // not opened: the buffer is left alone
  EXPECT_EQ(r, PcscIcCardReader::kNotOpened);
  EXPECT_EQ(reader.Open(5), PcscIcCardReader::kNoReader);  // the driver has two slots
  ASSERT_EQ(reader.Open(0), 0);
  EXPECT_EQ(reader.ReaderName(), PcscService::Shared().ReaderName());
  EXPECT_EQ(Read(reader, &r), "xxx");
  EXPECT_EQ(r, PcscIcCardReader::kNoCard);

  VirtualCard card;
  card.SetText(2, platform::text::ToGbk(QStringLiteral("读者R0001")));
  Hold(card);
  EXPECT_EQ(Read(reader, &r), QStringLiteral("读者R0001"));
  EXPECT_EQ(card.Commands(), QStringList({"FF82000006FFFFFFFFFFFF", "FF86000005010002600" "0",
                                          "FFB0000210"}));

  settings.reader = "virtual pcd";  // a name in the settings wins over the number
  PcscIcCardReader named(settings);
  ASSERT_EQ(named.Open(7), 0);
  EXPECT_EQ(Read(named, &r), QStringLiteral("读者R0001"));
  settings.reader = "no such reader";
  EXPECT_EQ(PcscIcCardReader(settings).Open(0), PcscIcCardReader::kNoReader);
  Take(card);
}

// A number longer than a block runs on past the sector's key block into the next sector.
TEST_F(PcscReaderTest, WritesAndReadsAcrossSectors) {
  IcCardSettings settings;
  settings.block = 5;
  settings.key = QByteArray::fromHex("A0A1A2A3A4A5");
  PcscIcCardReader reader(settings);
  ASSERT_EQ(reader.Open(0), 0);
  VirtualCard card;
  card.SetKey(settings.key);
  Hold(card);
  const QString number = QStringLiteral("图书馆读者证第00012345678901234567号");  // 36 bytes
  ASSERT_EQ(reader.Write(2, platform::text::ToGbk(number)), 0);
  EXPECT_EQ(card.Block(7), QByteArray(16, '\0'));  // the key block is passed over
  EXPECT_EQ(card.Block(8).left(5), platform::text::ToGbk(number).mid(32) + '\0');
  int r = -1;
  EXPECT_EQ(Read(reader, &r), number);

  // The buffer's capacity bounds the read: one byte stays for the final zero.
  QByteArray small(10, 'x');
  ASSERT_EQ(reader.Read(2, small), 0);
  EXPECT_EQ(small, platform::text::ToGbk(number).left(9) + '\0');
  Take(card);
}

// Each failure reports an error and leaves the caller's buffer (and the card) as they were.
TEST_F(PcscReaderTest, FailuresLeaveTheBufferAlone) {
  IcCardSettings settings;
  PcscIcCardReader reader(settings);
  ASSERT_EQ(reader.Open(0), 0);
  VirtualCard card;
  card.SetText(1, "R0000000000000000000042");  // blocks 1 and 2
  card.SetKey(QByteArray::fromHex("010203040506"));
  Hold(card);
  int r = -1;
  EXPECT_EQ(Read(reader, &r), "xxx");  // the card's key is not ours
  EXPECT_EQ(r, PcscIcCardReader::kCardRefused);
  EXPECT_EQ(reader.Write(2, "R1"), PcscIcCardReader::kCardRefused);
  EXPECT_EQ(card.Block(2).left(7), "0000042");
  EXPECT_EQ(reader.Write(2, QByteArray(4000, 'R')), PcscIcCardReader::kTooLong);
  Take(card);

  card.SetKey(QByteArray(6, '\xFF'));
  card.SetText(2, QByteArray(40, '7'));  // three blocks: 2, 4, 5
  card.RemoveAfter(4);                   // load key, authenticate, read 2, authenticate: gone
  Hold(card);
  EXPECT_EQ(Read(reader, &r), "xxx");
  EXPECT_EQ(r, PcscIcCardReader::kNoCard);
  ASSERT_TRUE(PcscService::Shared().WaitForCard(false));
}

}  // namespace
