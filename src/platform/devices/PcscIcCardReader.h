#pragma once
// The IC-card reader on a real device, through the PC/SC service. The card is a contactless
// memory card in sectors of blocks (16 bytes each, the last block of a sector holding its keys);
// the reader number is GBK text from the configured block on, ending in a zero byte. Each read
// or write connects to the card, loads the key into the reader, authenticates every sector it
// touches and reads or updates the blocks with the storage-card commands of the PC/SC standard.
#include <QStringList>


#include "platform/devices/CardSettings.h"
#include "platform/devices/IcCardReader.h"

namespace platform::devices {

class PcscIcCardReader : public IcCardReader {
 public:
  // Results other than 0.
  enum Error {
    kNoService = 1,    // no PC/SC service on the machine
    kNoReader = 2,     // the service lists no such reader
    kNotOpened = 3,
    kNoCard = 4,       // no card on the reader, or it was taken away during the read
    kCardRefused = 5,  // the card or reader refused a command (wrong key, no such block)
    kTooLong = 6,      // the text does not fit into the card's blocks
  };

  explicit PcscIcCardReader(IcCardSettings settings);
  ~PcscIcCardReader() override;
  PcscIcCardReader(const PcscIcCardReader&) = delete;
  PcscIcCardReader& operator=(const PcscIcCardReader&) = delete;

  // Opens the reader whose name contains the settings' reader text, else the port-th reader
  // the service lists (0 = the first).
  int Open(int port) override;
  // The window's block (the constant 2) stands for the configured first block.
  int Read(int block, QByteArray& buffer) override;
  int Write(int block, const QByteArray& text) override;
  QString Description() const override;
  CardDevice InUse() const override { return CardDevice::Device; }

  // The readers the service lists now; empty (and *error set) when it cannot be reached.
  static QStringList Readers(int* error = nullptr);
  // The name of the opened reader; empty before a successful Open.
  const QString& ReaderName() const { return reader_; }
  // The last status word or PC/SC result, for the log of a failure.
  quint32 LastStatus() const { return lastStatus_; }

 private:
  class Session;
  int Establish();

  IcCardSettings settings_;
  long context_ = 0;  // the service context
  bool hasContext_ = false;
  QString reader_;
  quint32 lastStatus_ = 0;
};

}  // namespace platform::devices
