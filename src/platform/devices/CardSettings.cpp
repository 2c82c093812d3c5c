/*
 * Turns two sections of the INI file into reader settings, writes the choice of device back, and
 * words the readers' state for the status bar. Each read starts from the struct's defaults and
 * replaces them where the file holds a usable value, so a malformed block or key leaves the
 * default standing. The two text functions go through IcCard and IdCard, which read the settings
 * again, so asking for a text can itself build a new reader.
 */
#include "platform/devices/CardSettings.h"

#include "platform/base/ProgramDir.h"
#include "platform/devices/IcCardReader.h"
#include "platform/devices/IdCardReader.h"
#include "platform/text/IniFile.h"

namespace platform::devices {

using platform::text::TIniFile;

QString CardSettingsFile() { return platform::ProgramPath(QStringLiteral("set_ini/init_ini.ini")); }

// Device leaves the switch by break and shares the return below it, which also answers for a value
// outside the enum.
QString CardDeviceWord(CardDevice device) {
  switch (device) {
    case CardDevice::Simulated: return QStringLiteral("simulated");
    case CardDevice::None: return QStringLiteral("none");
    case CardDevice::Device: break;
  }
  return QStringLiteral("device");
}

CardDevice CardDeviceFromWord(const QString& word) {
  const QString w = word.trimmed().toLower();
  if (w == QLatin1String("simulated")) return CardDevice::Simulated;
  if (w == QLatin1String("none")) return CardDevice::None;
  return CardDevice::Device;
}

IcCardSettings ReadIcCardSettings() {
  const TIniFile ini(CardSettingsFile());
  IcCardSettings s;
  s.device = CardDeviceFromWord(ini.ReadString("SetCard", "Device", QString()));
  s.reader = ini.ReadString("SetCard", "Reader", QString()).trimmed();
  const int block = ini.ReadInteger("SetCard", "Block", s.block);
  // Block 0 holds the card maker's data and is never a place for the number.
  if (block > 0 && block < 256) s.block = block;
  // fromHex skips characters that are not hex digits, so blanks between the digits do no harm; a
  // result of any length but 6 bytes keeps the default key.
  const QByteArray key = QByteArray::fromHex(ini.ReadString("SetCard", "Key", QString()).toLatin1());
  if (key.size() == 6) s.key = key;
  // A missing entry, or any word but B in either case, selects key A.
  s.keyB = ini.ReadString("SetCard", "KeyType", QStringLiteral("A")).trimmed().toUpper() ==
           QLatin1String("B");
  return s;
}

IdCardSettings ReadIdCardSettings() {
  const TIniFile ini(CardSettingsFile());
  IdCardSettings s;
  s.device = CardDeviceFromWord(ini.ReadString("SetIDCard", "Device", QString()));
  const QString library = ini.ReadString("SetIDCard", "Library", QString()).trimmed();
  if (!library.isEmpty()) s.library = library;
  return s;
}

void WriteIcCardDevice(CardDevice device) {
  TIniFile(CardSettingsFile()).WriteString("SetCard", "Device", CardDeviceWord(device));
}

void WriteIdCardDevice(CardDevice device) {
  TIniFile(CardSettingsFile()).WriteString("SetIDCard", "Device", CardDeviceWord(device));
}

namespace {

QString InUseWord(CardDevice device) {
  switch (device) {
    case CardDevice::Simulated: return QStringLiteral("模拟");
    case CardDevice::None: return QStringLiteral("不用");
    case CardDevice::Device: break;
  }
  return QStringLiteral("设备");
}

}  // namespace

QString CardReadersText() {
  return QStringLiteral("IC卡：%1  身份证：%2").arg(InUseWord(IcCard().InUse()), InUseWord(IdCard().InUse()));
}

QString CardReadersHint() {
  return QStringLiteral("IC卡：%1\n身份证：%2").arg(IcCard().Description(), IdCard().Description());
}

}  // namespace platform::devices
