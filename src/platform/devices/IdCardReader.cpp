/*
 * Picks the process's ID-card reader, runs the full read of a card, and converts between the
 * fixed-width record and its text fields. IdCard rebuilds its reader when the settings file
 * differs from the settings last used, unless a reader was injected. ReadIdCard drives the reader
 * it is given through a fixed sequence and hands a successful record to FromRecord. One field
 * table serves both directions of the conversion, so the two cannot disagree on the layout.
 */
#include "platform/devices/IdCardReader.h"

#include <cstring>

#include "platform/devices/CardSettings.h"
#include "platform/devices/LibraryIdCardReader.h"
#include "platform/devices/SimulatedIdCardReader.h"
#include "platform/text/Gbk.h"
#include "platform/text/Strings.h"

namespace platform::devices {
namespace {

// No reader chosen: none is ever found.
class NoIdCardReader : public IdCardReader {
 public:
  // Port 0 makes ReadIdCard stop at once, so it never gets as far as the error codes below.
  int FindReader() override { return 0; }
  int OpenPort(int) override { return 1; }
  int ClosePort(int) override { return 1; }
  int SetSexType(int) override { return 1; }
  int SetNationType(int) override { return 1; }
  int SetBornType(int) override { return 1; }
  int SetUserLifeBType(int) override { return 1; }
  int SetUserLifeEType(int, int) override { return 1; }
  int SetPhotoPath(int, QByteArray&) override { return 1; }
  int SetPhotoType(int) override { return 1; }
  int SetPhotoName(int) override { return 1; }
  int SetMaxRFByte(int, int, int) override { return 1; }
  int StartFindIDCard(int, QByteArray&, int) override { return 1; }
  int SelectIDCard(int, QByteArray&, int) override { return 1; }
  int ReadMsg(int, int, QByteArray&) override { return 1; }
  QString Description() const override { return QStringLiteral("不用身份证读卡器"); }
  CardDevice InUse() const override { return CardDevice::None; }
};

struct IdCurrent {
  std::unique_ptr<IdCardReader> reader;
  bool injected = false;
  IdCardSettings settings;
};

IdCurrent& IdState() {
  static IdCurrent current;
  return current;
}

struct Field {
  QString IdCardMessage::*member;
  int offset;
  int length;
};

// Byte offsets and widths within the record. Gaps, such as bytes 38 to 57 between sex and
// birthDate, are skipped by FromRecord and left zero by ToRecord. The last field ends at 292 + 255
// = 547, exactly kIdCardRecordSize.
constexpr Field kFields[] = {
    {&IdCardMessage::name, 0, 32},       {&IdCardMessage::sex, 32, 6},
    {&IdCardMessage::birthDate, 58, 18}, {&IdCardMessage::address, 76, 72},
    {&IdCardMessage::idNumber, 148, 38}, {&IdCardMessage::photoFile, 292, 255},
};

}  // namespace

IdCardReader& IdCard() {
  IdCurrent& c = IdState();
  if (c.injected && c.reader) return *c.reader;
  const IdCardSettings settings = ReadIdCardSettings();
  if (!c.reader || settings != c.settings) {
    c.settings = settings;
    // An empty slot means nothing has been chosen yet: a library that fails to load leaves it so,
    // and the last test then fills it with the simulated reader.
    c.reader.reset();
    if (settings.device == CardDevice::Device) {
      // The maker's library when the machine has it, the simulated reader otherwise.
      auto library = std::make_unique<LibraryIdCardReader>(settings.library);
      if (library->Loaded()) c.reader = std::move(library);
    }
    if (settings.device == CardDevice::None) c.reader = std::make_unique<NoIdCardReader>();
    if (!c.reader) c.reader = std::make_unique<SimulatedIdCardReader>();
  }
  return *c.reader;
}

void SetIdCard(std::unique_ptr<IdCardReader> reader) {
  IdState().injected = reader != nullptr;
  IdState().reader = std::move(reader);
}

IdCardMessage IdCardMessage::FromRecord(const QByteArray& record) {
  IdCardMessage m;
  for (const Field& f : kFields) {
    // mid returns fewer bytes, or none, past the end, so a short record gives cut or empty fields.
    QByteArray bytes = record.mid(f.offset, f.length);
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0) bytes.truncate(end);
    m.*f.member = platform::text::Trim(platform::text::FromGbk(bytes));
  }
  return m;
}

QByteArray IdCardMessage::ToRecord() const {
  QByteArray record(kIdCardRecordSize, '\0');
  for (const Field& f : kFields) {
    // One byte stays zero so each field ends like a C string.
    const QByteArray bytes =
        platform::text::ToGbk(platform::text::GbkLeft(this->*f.member, f.length - 1));
    std::memcpy(record.data() + f.offset, bytes.constData(), bytes.size());
  }
  return record;
}

IdCardRead ReadIdCard(IdCardReader& reader, const std::function<void()>& beep) {
  IdCardRead result;
  const int port = reader.FindReader();
  if (port == 0) {
    result.outcome = IdCardRead::NoReader;
    result.error = QStringLiteral("没有找到身份证读卡器！");
    return result;
  }
  if (beep) beep();
  // The test is strict: port 1001 is used, 1000 is not. The beep has already sounded by then.
  if (port < kLowestIdCardPort) {
    result.outcome = IdCardRead::PortUnused;
    return result;
  }
  // The result is tested only after the options are set, so they are sent even when the port did
  // not open.
  const int opened = reader.OpenPort(port);
  reader.SetSexType(1);
  reader.SetNationType(1);
  reader.SetBornType(3);
  reader.SetUserLifeBType(3);
  reader.SetUserLifeEType(3, 1);
  QByteArray photoPath(256, '\0');
  reader.SetPhotoPath(1, photoPath);
  reader.SetPhotoType(1);
  reader.SetPhotoName(0);
  if (opened != 0) {
    result.outcome = IdCardRead::OpenFailed;
    result.error = QStringLiteral("打开身份证读卡器端口失败！");
  } else {
    QByteArray found(4, '\0');
    QByteArray selected(8, '\0');
    reader.SetMaxRFByte(port, 80, 0);
    // The results of finding and selecting are dropped; the code from ReadMsg alone decides
    // whether the read succeeded.
    reader.StartFindIDCard(port, found, 0);
    reader.SelectIDCard(port, selected, 0);
    QByteArray record(kIdCardRecordSize, '\0');
    if (reader.ReadMsg(port, 0, record) != 0) {
      result.outcome = IdCardRead::ReadFailed;
      result.error = QStringLiteral("读取身份证信息错误！请放好身份证！");
    } else {
      result.outcome = IdCardRead::Read;
      result.message = IdCardMessage::FromRecord(record);
    }
  }
  // Reached after a failed open or read as well; the early returns above leave before the port is
  // opened.
  reader.ClosePort(port);
  return result;
}

}  // namespace platform::devices
