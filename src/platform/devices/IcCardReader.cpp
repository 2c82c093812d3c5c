/*
 * Owns the process's IC-card reader and moves the reader number to and from the card through it.
 * IcCard compares the settings file with the settings the current reader was built from and
 * rebuilds on a difference, while an injected reader bypasses the file. A rebuilt reader has not
 * been opened, so after a settings change callers must open again before they read or write.
 */
#include "platform/devices/IcCardReader.h"

#include "platform/devices/CardSettings.h"
#include "platform/devices/PcscIcCardReader.h"
#include "platform/devices/SimulatedIcCardReader.h"
#include "platform/text/Gbk.h"

namespace platform::devices {
namespace {

constexpr int kNoReaderChosen = 1;

// Answers each open, read and write with a nonzero code, so callers see an ordinary failure and
// need no case of their own for a missing reader.
class NoIcCardReader : public IcCardReader {
 public:
  int Open(int) override { return kNoReaderChosen; }
  int Read(int, QByteArray&) override { return kNoReaderChosen; }
  int Write(int, const QByteArray&) override { return kNoReaderChosen; }
  QString Description() const override { return QStringLiteral("不用读卡器"); }
  CardDevice InUse() const override { return CardDevice::None; }
};

// The reader on the PC/SC service; a machine without the service or without a reader on it
// gets the simulated reader, chosen again at each open.
class DeviceIcCardReader : public IcCardReader {
 public:
  explicit DeviceIcCardReader(const IcCardSettings& settings) : device_(settings) {}
  int Open(int port) override {
    const int r = device_.Open(port);
    used_ = &device_;
    // Just these two codes switch to the simulated reader; any other error stays with the device
    // and reaches the caller, so a faulty real reader is not hidden behind simulated data.
    if (r == PcscIcCardReader::kNoService || r == PcscIcCardReader::kNoReader) {
      used_ = &simulated_;
      return simulated_.Open(port);
    }
    return r;
  }
  int Read(int block, QByteArray& buffer) override { return used_->Read(block, buffer); }
  int Write(int block, const QByteArray& text) override { return used_->Write(block, text); }
  QString Description() const override { return used_->Description(); }
  CardDevice InUse() const override { return used_->InUse(); }

 private:
  PcscIcCardReader device_;
  SimulatedIcCardReader simulated_;
  // Points at a member of this same object, and starts at the device so that calls made before
  // Open have a target.
  IcCardReader* used_ = &device_;
};

struct IcCurrent {
  std::unique_ptr<IcCardReader> reader;
  bool injected = false;
  IcCardSettings settings;
};

IcCurrent& IcState() {
  static IcCurrent current;
  return current;
}

}  // namespace

IcCardReader& IcCard() {
  IcCurrent& c = IcState();
  if (c.injected && c.reader) return *c.reader;
  const IcCardSettings settings = ReadIcCardSettings();
  // The settings are compared as a whole, so a changed block or key replaces the reader too. That
  // destroys the old one, and references handed out earlier become invalid.
  if (!c.reader || settings != c.settings) {
    c.settings = settings;
    switch (settings.device) {
      case CardDevice::Device: c.reader = std::make_unique<DeviceIcCardReader>(settings); break;
      case CardDevice::Simulated: c.reader = std::make_unique<SimulatedIcCardReader>(); break;
      case CardDevice::None: c.reader = std::make_unique<NoIcCardReader>(); break;
    }
  }
  return *c.reader;
}

void SetIcCard(std::unique_ptr<IcCardReader> reader) {
  IcState().injected = reader != nullptr;
  IcState().reader = std::move(reader);
}

int HCE300_Open(int port) { return IcCard().Open(port); }

int HCE300_Read(int block, QByteArray& buffer) { return IcCard().Read(block, buffer); }

QString BufferText(const QByteArray& buffer) {
  // Without a zero byte the whole buffer counts as text.
  const qsizetype end = buffer.indexOf('\0');
  return platform::text::FromGbk(end < 0 ? buffer : buffer.left(end));
}

bool ReadReaderNumber(IcCardReader& reader, QString* number) {
  QByteArray buffer(kIcCardBufferSize, '\0');
  if (reader.Read(kReaderNumberBlock, buffer) != 0) return false;
  if (number) *number = BufferText(buffer);
  return true;
}

bool WriteReaderNumber(IcCardReader& reader, const QString& number) {
  return reader.Write(kReaderNumberBlock, platform::text::ToGbk(number)) == 0;
}

}  // namespace platform::devices
