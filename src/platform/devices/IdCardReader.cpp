#include "platform/devices/IdCardReader.h"

#include <cstring>

#include "platform/devices/SimulatedIdCardReader.h"
#include "platform/text/Gbk.h"
#include "platform/text/Strings.h"

namespace platform::devices {
namespace {

std::unique_ptr<IdCardReader>& Current() {
  static std::unique_ptr<IdCardReader> reader;
  return reader;
}

struct Field {
  QString IdCardMessage::*member;
  int offset;
  int length;
};

constexpr Field kFields[] = {
    {&IdCardMessage::name, 0, 32},       {&IdCardMessage::sex, 32, 6},
    {&IdCardMessage::birthDate, 58, 18}, {&IdCardMessage::address, 76, 72},
    {&IdCardMessage::idNumber, 148, 38}, {&IdCardMessage::photoFile, 292, 255},
};

}  // namespace

IdCardReader& IdCard() {
  if (!Current()) Current() = std::make_unique<SimulatedIdCardReader>();
  return *Current();
}

void SetIdCard(std::unique_ptr<IdCardReader> reader) { Current() = std::move(reader); }

IdCardMessage IdCardMessage::FromRecord(const QByteArray& record) {
  IdCardMessage m;
  for (const Field& f : kFields) {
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
  if (port < kLowestIdCardPort) {
    result.outcome = IdCardRead::PortUnused;
    return result;
  }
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
  reader.ClosePort(port);
  return result;
}

}  // namespace platform::devices
