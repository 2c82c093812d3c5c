#pragma once
// The national ID-card reader. Windows use the process's reader through IdCard(), chosen by the
// settings (CardSettings.h): the maker's library (LibraryIdCardReader.h), the simulated reader
// (SimulatedIdCardReader.h) when the library is absent or chosen, or none. The calls and their order follow what the
// read buttons do; ReadIdCard runs that whole sequence.
#include <QByteArray>
#include <QString>

#include "platform/devices/CardSettings.h"

#include <functional>
#include <memory>

namespace platform::devices {

// Readers on ports up to this number are not used.
constexpr int kLowestIdCardPort = 1001;
constexpr int kIdCardRecordSize = 547;

class IdCardReader {
 public:
  virtual ~IdCardReader() = default;
  // The port of an attached reader, 0 when none is found.
  virtual int FindReader() = 0;
  virtual int OpenPort(int port) = 0;  // 0 on success
  virtual int ClosePort(int port) = 0;
  // Output options of the card message.
  virtual int SetSexType(int type) = 0;
  virtual int SetNationType(int type) = 0;
  virtual int SetBornType(int type) = 0;
  virtual int SetUserLifeBType(int type) = 0;
  virtual int SetUserLifeEType(int type, int mode) = 0;
  virtual int SetPhotoPath(int option, QByteArray& path) = 0;
  virtual int SetPhotoType(int type) = 0;
  virtual int SetPhotoName(int type) = 0;
  // Card selection; callers ignore the results.
  virtual int SetMaxRFByte(int port, int bytes, int flag) = 0;
  virtual int StartFindIDCard(int port, QByteArray& buffer, int flag) = 0;
  virtual int SelectIDCard(int port, QByteArray& buffer, int flag) = 0;
  // Reads the card message into record (kIdCardRecordSize bytes); 0 on success.
  virtual int ReadMsg(int port, int flag, QByteArray& record) = 0;
  // What the reader is, for the status bar.
  virtual QString Description() const = 0;
  // Which kind of reader answers: the device, the simulated one, or none.
  virtual CardDevice InUse() const = 0;
};

IdCardReader& IdCard();
// Replaces the process's reader (tests); nullptr chooses again from the settings on next use.
void SetIdCard(std::unique_ptr<IdCardReader> reader);

// The fields of a card message record, each GBK text trimmed.
struct IdCardMessage {
  QString name;
  QString sex;
  QString birthDate;
  QString address;
  QString idNumber;
  QString photoFile;

  static IdCardMessage FromRecord(const QByteArray& record);
  QByteArray ToRecord() const;
};

struct IdCardRead {
  enum Outcome {
    NoReader,    // "没有找到身份证读卡器！"
    PortUnused,  // a reader on a port up to 1000: nothing is shown
    OpenFailed,  // "打开身份证读卡器端口失败！"
    ReadFailed,  // "读取身份证信息错误！请放好身份证！"
    Read,
  };
  Outcome outcome = NoReader;
  QString error;  // the message to show; empty when nothing is shown
  IdCardMessage message;
};

// The read of the 读身份证 buttons: find the reader, beep (through the caller), open the port,
// set the options, select and read the card, close the port.
IdCardRead ReadIdCard(IdCardReader& reader, const std::function<void()>& beep);

}  // namespace platform::devices
