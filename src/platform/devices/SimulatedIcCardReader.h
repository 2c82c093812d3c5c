#pragma once
// The simulated IC-card reader. What it holds is the file devices/iccard.ini under the program
// folder, read at every call:
//
//   [reader]
//   port=0          ; optional: Open succeeds only on this port (any port when absent)
//   attached=1      ; optional marker, ignored
//   [card]
//   number=R00012   ; the reader number on the card (GBK); no key = no card on the reader
//
// No file means no reader is attached: Open, Read and Write fail. Only block 2 holds data; a
// write puts the number into [card].
#include <QStringList>

#include "platform/devices/IcCardReader.h"

namespace platform::devices {

class SimulatedIcCardReader : public IcCardReader {
 public:
  int Open(int port) override;
  int Read(int block, QByteArray& buffer) override;
  int Write(int block, const QByteArray& text) override;
  QString Description() const override { return QStringLiteral("模拟读卡器"); }
  CardDevice InUse() const override { return CardDevice::Simulated; }

  // Every call made, in order, as "Open(3)", "Read(2,251)" or "Write(2)".
  const QStringList& Calls() const { return calls_; }

  // Test helpers that write the file. Attach without a port accepts any port; presenting a card
  // attaches the reader too.
  static void Attach(int port = -1);
  static void PresentCard(const QString& number);
  static void RemoveCard();
  static void Detach();

  static QString FilePath();

 private:
  bool opened_ = false;
  QStringList calls_;
};

}  // namespace platform::devices
