// The ID-card reader through the maker's library, loaded by the file name in the settings.
#include <gtest/gtest.h>

#include <QLibrary>

#include "MakerFile.h"
#include "platform/devices/CardSettings.h"
#include "platform/devices/IdCardReader.h"
#include "platform/devices/LibraryIdCardReader.h"
#include "platform/devices/SimulatedIdCardReader.h"
#include "platform/text/IniFile.h"
#include "support/ProgramFolder.h"

using namespace platform::devices;

namespace {

// Writes to the settings file alone and leaves the current reader as it is. DamagedOrAbsentLibrary
// uses this at its end: it changes the file name without another SetIdCard(nullptr) and expects
// IdCard() to follow.
void SetLibrary(const QString& file) {
  platform::text::TIniFile(CardSettingsFile()).WriteString("SetIDCard", "Library", file);
}

// What the stand-in library's "device" does: 0 a card, 1 no reader, 2 the card taken away.
void SetDeviceState(int state) {
  // This opens the same file the reader loads, so both share one copy of the library's static
  // state. QLibrary's destructor does not unload it, and the state outlives this call.
  QLibrary library(MakerFile(IDCARD_MAKER_LIBRARY));
  auto* set = reinterpret_cast<void (*)(int)>(library.resolve("TestSetState"));
  ASSERT_NE(set, nullptr);
  set(state);
}

// Counts Syn_ClosePort calls since the last SetDeviceState, which zeroes the count. It gives -1
// when the entry cannot be resolved, a value no real count has.
int Closes() {
  QLibrary library(MakerFile(IDCARD_MAKER_LIBRARY));
  auto* closes = reinterpret_cast<int (*)()>(library.resolve("TestCloses"));
  return closes ? closes() : -1;
}

}  // namespace

TEST(IdCardLibrary, ReadsTheCardThroughTheLibrary) {
  testing_support::ProgramFolder folder;
  SetIdCard(nullptr);
  SetLibrary(MakerFile(IDCARD_MAKER_LIBRARY));
  SetDeviceState(0);
  ASSERT_NE(dynamic_cast<LibraryIdCardReader*>(&IdCard()), nullptr);
  int beeps = 0;
  IdCardRead r = ReadIdCard(IdCard(), [&] { ++beeps; });
  ASSERT_EQ(r.outcome, IdCardRead::Read) << r.error.toStdString();
  EXPECT_EQ(r.message.name, QStringLiteral("张三"));
  EXPECT_EQ(r.message.sex, QStringLiteral("男"));
  EXPECT_EQ(r.message.birthDate, "1990-01-02");
  EXPECT_EQ(r.message.address, QStringLiteral("北京市东城区景山前街4号"));
  EXPECT_EQ(r.message.idNumber, "110101199001021234");
  EXPECT_EQ(beeps, 1);
  // One read closes the port once. This has to be asked before the loop below, whose
  // SetDeviceState calls start the count again.
  EXPECT_EQ(Closes(), 1);

  const struct {
    int state;
    const char16_t* error;
  } failures[] = {{1, u"没有找到身份证读卡器！"}, {2, u"读取身份证信息错误！请放好身份证！"}};
  for (const auto& f : failures) {
    SetDeviceState(f.state);
    // The whole result is replaced, so the empty ID number checked below shows that a failed read
    // brings back nothing of the card read earlier.
    r = ReadIdCard(IdCard(), {});
    EXPECT_EQ(r.error, QString::fromUtf16(f.error));
    EXPECT_TRUE(r.message.idNumber.isEmpty());
  }
  SetIdCard(nullptr);
}

TEST(IdCardLibrary, DamagedOrAbsentLibrary) {
  testing_support::ProgramFolder folder;
  SetIdCard(nullptr);
  SetLibrary(MakerFile(IDCARD_MAKER_DAMAGED));
  // The library loads although it lacks Syn_ReadMsg, so the library reader is still chosen. The
  // gap shows in MissingEntries(), and a read reports it as no reader.
  auto* damaged = dynamic_cast<LibraryIdCardReader*>(&IdCard());
  ASSERT_NE(damaged, nullptr);
  EXPECT_EQ(damaged->MissingEntries(), QStringList{"Syn_ReadMsg"});
  const IdCardRead r = ReadIdCard(IdCard(), {});
  EXPECT_EQ(r.outcome, IdCardRead::NoReader);
  EXPECT_EQ(r.error, QStringLiteral("没有找到身份证读卡器！"));

  // No such library: the simulated reader answers.
  SetLibrary(folder.file("nowhere/libnothing.so"));
  EXPECT_NE(dynamic_cast<SimulatedIdCardReader*>(&IdCard()), nullptr);
  SetIdCard(nullptr);
}
