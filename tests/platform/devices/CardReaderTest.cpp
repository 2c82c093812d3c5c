/*
 * Checks reading of library cards and identity cards against simulated readers, from single device
 * calls up to the choice of reader by the settings. Static calls attach a reader or present a card
 * for the simulated classes as a whole, while each reader object keeps its own list of calls,
 * which the tests compare to pin down order and arguments. ReadReaderNumber and ReadIdCard work on
 * the reader they are handed; IcCard and IdCard supply the process's own, which outlives a test
 * and so has to be dropped or replaced explicitly.
 */
#include <gtest/gtest.h>

#include "platform/devices/CardSettings.h"
#include "platform/devices/IcCardReader.h"
#include "platform/devices/IdCardReader.h"
#include "platform/devices/SimulatedIcCardReader.h"
#include "platform/devices/SimulatedIdCardReader.h"
#include "platform/text/Gbk.h"
#include "platform/text/IniFile.h"
#include "support/ProgramFolder.h"

using namespace platform::devices;

// Lets failing expectations show call lists and texts.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << l.join(" | ").toStdString(); }
// Both overloads stay outside the unnamed namespace: GoogleTest finds them by argument-dependent
// lookup, which searches the global namespace, where QString lives.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

IdCardMessage SampleCard() {
  IdCardMessage card;
  card.name = QStringLiteral("张三");
  card.sex = QStringLiteral("男");
  card.birthDate = "1990-01-02";
  card.address = QStringLiteral("北京市东城区景山前街4号");
  card.idNumber = "110101199001021234";
  card.photoFile = "bookpic/card.jpg";
  return card;
}

// A reader whose port cannot be opened.
class StuckPortReader : public SimulatedIdCardReader {
 public:
  // The base call is kept so that the attempt still appears in Calls(); the nonzero result is what
  // ReadIdCard takes as a failed opening.
  int OpenPort(int port) override {
    SimulatedIdCardReader::OpenPort(port);
    return 1;
  }
};

}  // namespace

TEST(IcCard, ReadsTheNumberOnlyFromAnOpenedReaderWithACard) {
  testing_support::ProgramFolder folder;
  SimulatedIcCardReader reader;
  QString number;
  EXPECT_NE(reader.Open(0), 0);  // nothing attached
  EXPECT_FALSE(ReadReaderNumber(reader, &number));

  // The reader object already exists, yet it sees the card, because presenting is static. With
  // nothing attached before, this also makes port 0 open.
  SimulatedIcCardReader::PresentCard(QStringLiteral("读者001"));
  EXPECT_FALSE(ReadReaderNumber(reader, &number));  // not opened yet
  EXPECT_EQ(reader.Open(0), 0);
  ASSERT_TRUE(ReadReaderNumber(reader, &number));
  EXPECT_EQ(number, QStringLiteral("读者001"));
  // Refused calls are listed too: the failed Open and its Read, the Read before opening, then the
  // pair that worked. ReadReaderNumber issues one Read per attempt and never opens the reader
  // itself.
  EXPECT_EQ(reader.Calls(), QStringList({"Open(0)", "Read(2,251)", "Read(2,251)", "Open(0)",
                                         "Read(2,251)"}));

  SimulatedIcCardReader::RemoveCard();
  EXPECT_FALSE(ReadReaderNumber(reader, &number));
  SimulatedIcCardReader::Detach();
  EXPECT_FALSE(ReadReaderNumber(reader, &number));
}

TEST(IcCard, PortAndBufferLimits) {
  testing_support::ProgramFolder folder;
  SimulatedIcCardReader::Attach(3);
  // Presenting a card keeps the port attached before it, so 3 opens and 0 does not. The 300 digits
  // exceed the 251-byte buffer, and 250 come back.
  SimulatedIcCardReader::PresentCard(QString(300, u'7'));
  SimulatedIcCardReader reader;
  EXPECT_NE(reader.Open(0), 0);
  EXPECT_EQ(reader.Open(3), 0);
  QString number;
  ASSERT_TRUE(ReadReaderNumber(reader, &number));
  EXPECT_EQ(number, QString(250, u'7'));  // the buffer keeps its final zero
  // Same buffer size as ReadReaderNumber uses, with the reader open and a card present, so the
  // refusal comes from the first argument being 1 instead of 2.
  QByteArray other(251, 'x');
  EXPECT_NE(reader.Read(1, other), 0);
}

TEST(IcCard, ProcessReaderCanBeReplaced) {
  testing_support::ProgramFolder folder;
  WriteIcCardDevice(CardDevice::Simulated);
  EXPECT_NE(dynamic_cast<SimulatedIcCardReader*>(&IcCard()), nullptr);
  auto replacement = std::make_unique<SimulatedIcCardReader>();
  // SetIcCard takes ownership, so this pointer serves only until the next SetIcCard call.
  SimulatedIcCardReader* raw = replacement.get();
  SetIcCard(std::move(replacement));
  IcCard().Open(7);
  EXPECT_EQ(raw->Calls(), QStringList({"Open(7)"}));
  SetIcCard(nullptr);  // chosen again from the settings: a fresh simulated reader
  auto* fresh = dynamic_cast<SimulatedIcCardReader*>(&IcCard());
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->Calls().isEmpty());
}

// The settings choose the readers; a machine without the real ones gets the simulated ones.
TEST(CardDevices, ChosenBySettings) {
  testing_support::ProgramFolder folder;
  // Readers left by an earlier test would hide the choice; once dropped, the next IcCard and
  // IdCard calls choose from this folder's settings.
  SetIcCard(nullptr);
  SetIdCard(nullptr);
  // Whether or not the machine runs a PC/SC service, it has no such reader.
  platform::text::TIniFile(CardSettingsFile()).WriteString("SetCard", "Reader", "no such reader");
  SimulatedIcCardReader::PresentCard(QStringLiteral("R9"));
  SimulatedIdCardReader::PresentCard(SampleCard());

  // device (the default): no such reader and no maker's library here, so the simulated ones.
  EXPECT_EQ(IcCard().Open(0), 0);
  QString number;
  ASSERT_TRUE(ReadReaderNumber(IcCard(), &number));
  EXPECT_EQ(number, "R9");
  EXPECT_EQ(ReadIdCard(IdCard(), {}).outcome, IdCardRead::Read);
  EXPECT_EQ(CardReadersText(), QStringLiteral("IC卡：模拟  身份证：模拟"));
  EXPECT_EQ(CardReadersHint(), QStringLiteral("IC卡：模拟读卡器\n身份证：模拟身份证读卡器"));

  // Writing a setting is enough: the next IcCard or IdCard call follows it without a reset. A
  // reader set to None still answers calls, but with failures, and ReadIdCard gives the same
  // message as for a missing reader.
  WriteIcCardDevice(CardDevice::None);
  WriteIdCardDevice(CardDevice::None);
  EXPECT_NE(IcCard().Open(0), 0);
  EXPECT_FALSE(ReadReaderNumber(IcCard(), &number));
  EXPECT_EQ(ReadIdCard(IdCard(), {}).error, QStringLiteral("没有找到身份证读卡器！"));
  EXPECT_EQ(CardReadersText(), QStringLiteral("IC卡：不用  身份证：不用"));

  WriteIcCardDevice(CardDevice::Simulated);
  EXPECT_EQ(IcCard().Open(0), 0);
  EXPECT_TRUE(WriteReaderNumber(IcCard(), QStringLiteral("读者7")));
  ASSERT_TRUE(ReadReaderNumber(IcCard(), &number));
  EXPECT_EQ(number, QStringLiteral("读者7"));
  // Leaves no reader chosen under this folder's settings to the tests that follow.
  SetIcCard(nullptr);
  SetIdCard(nullptr);
}

TEST(IdCard, RecordLayout) {
  const IdCardMessage card = SampleCard();
  const QByteArray record = card.ToRecord();
  ASSERT_EQ(record.size(), kIdCardRecordSize);
  // Offsets and lengths count bytes of GBK, not characters: the two characters of the name take
  // four bytes.
  EXPECT_EQ(record.mid(0, 4), platform::text::ToGbk(QStringLiteral("张三")));
  EXPECT_EQ(record.mid(58, 10), "1990-01-02");
  EXPECT_EQ(record.mid(148, 18), "110101199001021234");
  EXPECT_EQ(record.mid(292, 16), "bookpic/card.jpg");

  const IdCardMessage back = IdCardMessage::FromRecord(record);
  EXPECT_EQ(back.name, card.name);
  EXPECT_EQ(back.sex, card.sex);
  EXPECT_EQ(back.birthDate, card.birthDate);
  EXPECT_EQ(back.address, card.address);
  EXPECT_EQ(back.idNumber, card.idNumber);
  EXPECT_EQ(back.photoFile, card.photoFile);

  // A field too long for its place is cut on a character boundary; padding is trimmed.
  IdCardMessage longer;
  // Sixteen two-byte characters would fill the 32 bytes exactly, but 15 come back, so a name
  // cannot use the whole place.
  longer.name = QString(20, QChar(0x4E2D));  // 40 bytes into 32
  longer.sex = QStringLiteral(" 女 ");
  const IdCardMessage cut = IdCardMessage::FromRecord(longer.ToRecord());
  EXPECT_EQ(cut.name, QString(15, QChar(0x4E2D)));
  EXPECT_EQ(cut.sex, QStringLiteral("女"));
}

// The blocks depend on their order: the first needs no reader attached, and the port 1001 attached
// for the missing card also serves the stuck port after it. The beep count runs on across blocks.
TEST(IdCard, ReadSequence) {
  testing_support::ProgramFolder folder;
  int beeps = 0;
  const auto beep = [&] { ++beeps; };

  {  // no reader: the message, no beep
    SimulatedIdCardReader reader;
    const IdCardRead r = ReadIdCard(reader, beep);
    EXPECT_EQ(r.outcome, IdCardRead::NoReader);
    EXPECT_EQ(r.error, QStringLiteral("没有找到身份证读卡器！"));
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(reader.Calls(), QStringList({"FindReader()"}));
  }
  {  // a reader on a low port: a beep and nothing else
    SimulatedIdCardReader::Attach(5);
    SimulatedIdCardReader reader;
    const IdCardRead r = ReadIdCard(reader, beep);
    EXPECT_EQ(r.outcome, IdCardRead::PortUnused);
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(reader.Calls(), QStringList({"FindReader()"}));
  }
  // Expected calls between opening and closing the port, shared by the cases below. The options
  // come first and do not depend on the port having opened; the select calls follow only when it
  // did.
  const QStringList options = {"SetSexType(1)",        "SetNationType(1)", "SetBornType(3)",
                               "SetUserLifeBType(3)",  "SetUserLifeEType(3,1)",
                               "SetPhotoPath(1,256)",  "SetPhotoType(1)",  "SetPhotoName(0)"};
  const QStringList select = {"SetMaxRFByte(1001,80,0)", "StartFindIDCard(1001,4,0)",
                              "SelectIDCard(1001,8,0)", "ReadMsg(1001,0,547)"};
  {  // no card on the reader
    SimulatedIdCardReader::Attach(1001);
    SimulatedIdCardReader reader;
    const IdCardRead r = ReadIdCard(reader, beep);
    EXPECT_EQ(r.outcome, IdCardRead::ReadFailed);
    EXPECT_EQ(r.error, QStringLiteral("读取身份证信息错误！请放好身份证！"));
    // A missing card does not shorten the sequence: all the select calls are still made, and the
    // port is closed after the failure.
    EXPECT_EQ(reader.Calls(),
              QStringList({"FindReader()", "OpenPort(1001)"}) + options + select +
                  QStringList({"ClosePort(1001)"}));
  }
  {  // the port will not open: options are still set, the port is still closed
    StuckPortReader reader;
    const IdCardRead r = ReadIdCard(reader, beep);
    EXPECT_EQ(r.outcome, IdCardRead::OpenFailed);
    EXPECT_EQ(r.error, QStringLiteral("打开身份证读卡器端口失败！"));
    EXPECT_EQ(reader.Calls(), QStringList({"FindReader()", "OpenPort(1001)"}) + options +
                                  QStringList({"ClosePort(1001)"}));
  }
  {  // a card: its fields, with the photo below the program folder
    SimulatedIdCardReader::PresentCard(SampleCard());
    SimulatedIdCardReader reader;
    const IdCardRead r = ReadIdCard(reader, beep);
    ASSERT_EQ(r.outcome, IdCardRead::Read);
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.message.name, QStringLiteral("张三"));
    EXPECT_EQ(r.message.idNumber, "110101199001021234");
    // ReadIdCard turns the relative photo path into one below the program folder, whereas
    // FromRecord alone returns it as stored.
    EXPECT_EQ(r.message.photoFile, folder.file("bookpic/card.jpg"));
    EXPECT_EQ(reader.Calls().back(), "ClosePort(1001)");
  }
}
