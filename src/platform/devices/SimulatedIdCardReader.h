#pragma once
// The simulated ID-card reader. What it holds is the file devices/idcard.ini under the program
// folder, read at every call:
//
//   [reader]
//   port=1001                  ; the port FindReader reports (1001 when absent)
//   [card]                     ; no idnumber key = no card on the reader
//   name=张三
//   sex=男
//   birth=1990-01-02
//   address=北京市东城区
//   idnumber=110101199001021234
//   photo=bookpic/card.jpg     ; relative to the program folder, or absolute
//
// No file means no reader is attached: FindReader gives 0 and OpenPort fails.
#include <QStringList>

#include "platform/devices/IdCardReader.h"

namespace platform::devices {

class SimulatedIdCardReader : public IdCardReader {
 public:
  int FindReader() override;
  int OpenPort(int port) override;
  int ClosePort(int port) override;
  int SetSexType(int type) override;
  int SetNationType(int type) override;
  int SetBornType(int type) override;
  int SetUserLifeBType(int type) override;
  int SetUserLifeEType(int type, int mode) override;
  int SetPhotoPath(int option, QByteArray& path) override;
  int SetPhotoType(int type) override;
  int SetPhotoName(int type) override;
  int SetMaxRFByte(int port, int bytes, int flag) override;
  int StartFindIDCard(int port, QByteArray& buffer, int flag) override;
  int SelectIDCard(int port, QByteArray& buffer, int flag) override;
  int ReadMsg(int port, int flag, QByteArray& record) override;
  QString Description() const override { return QStringLiteral("模拟身份证读卡器"); }
  CardDevice InUse() const override { return CardDevice::Simulated; }

  // Every call made, in order, as "OpenPort(1001)" or "SetUserLifeEType(3,1)".
  const QStringList& Calls() const { return calls_; }

  // Test helpers that write the file: attach a reader on a port, present a card (attaching
  // the reader), take the card away, detach the reader.
  static void Attach(int port = kLowestIdCardPort);
  static void PresentCard(const IdCardMessage& card);
  static void RemoveCard();
  static void Detach();

  static QString FilePath();

 private:
  int Log(const QString& call, int result = 0);
  bool CardPresent() const;

  int openPort_ = 0;
  QStringList calls_;
};

}  // namespace platform::devices
