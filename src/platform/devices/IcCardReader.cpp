#include "platform/devices/IcCardReader.h"

#include "platform/devices/SimulatedIcCardReader.h"
#include "platform/text/Gbk.h"

namespace platform::devices {
namespace {

std::unique_ptr<IcCardReader>& Current() {
  static std::unique_ptr<IcCardReader> reader;
  return reader;
}

}  // namespace

IcCardReader& IcCard() {
  if (!Current()) Current() = std::make_unique<SimulatedIcCardReader>();
  return *Current();
}

void SetIcCard(std::unique_ptr<IcCardReader> reader) { Current() = std::move(reader); }

QString BufferText(const QByteArray& buffer) {
  const qsizetype end = buffer.indexOf('\0');
  return platform::text::FromGbk(end < 0 ? buffer : buffer.left(end));
}

bool ReadReaderNumber(IcCardReader& reader, QString* number) {
  QByteArray buffer(kIcCardBufferSize, '\0');
  if (reader.Read(kReaderNumberBlock, buffer) != 0) return false;
  if (number) *number = BufferText(buffer);
  return true;
}

}  // namespace platform::devices
