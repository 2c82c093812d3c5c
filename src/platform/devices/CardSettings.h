#pragma once
// Which card readers the program uses and how the real ones are reached: the [SetCard] (IC card)
// and [SetIDCard] (ID card) sections of set_ini/init_ini.ini, read at each use so a change in the
// settings dialog acts on the next read.
//
//   [SetCard]
//   ComPost=0        ; the reader's number in the service's list (the login opens it)
//   Device=device    ; device | simulated | none
//   Reader=          ; part of the reader's name; chosen before ComPost when set
//   Block=2          ; the card block the reader number starts in
//   Key=FFFFFFFFFFFF ; the sector key, 12 hex digits
//   KeyType=A        ; A or B
//   [SetIDCard]
//   Device=device    ; device | simulated | none
//   Library=SynIDCardAPI  ; the maker's library: a file path or a name the loader finds
#include <QByteArray>
#include <QString>

namespace platform::devices {

// device: the real reader, the simulated one when the machine has none; simulated: always the
// simulated reader; none: no reader (every read fails).
enum class CardDevice { Device, Simulated, None };

struct IcCardSettings {
  CardDevice device = CardDevice::Device;
  QString reader;
  int block = 2;
  QByteArray key = QByteArray(6, '\xFF');
  bool keyB = false;

  bool operator==(const IcCardSettings&) const = default;
};

struct IdCardSettings {
  CardDevice device = CardDevice::Device;
  QString library = QStringLiteral("SynIDCardAPI");

  bool operator==(const IdCardSettings&) const = default;
};

QString CardSettingsFile();
IcCardSettings ReadIcCardSettings();
IdCardSettings ReadIdCardSettings();
// Writes the choice of reader (the settings dialog).
void WriteIcCardDevice(CardDevice device);
void WriteIdCardDevice(CardDevice device);

// The INI word of a choice and back; an unknown word is the default, device.
QString CardDeviceWord(CardDevice device);
CardDevice CardDeviceFromWord(const QString& word);

// The readers in use, for the status bar: "IC卡：设备  身份证：模拟" (设备, 模拟 or 不用), and
// the longer hint that names each reader.
QString CardReadersText();
QString CardReadersHint();

}  // namespace platform::devices
