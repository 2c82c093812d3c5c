#pragma once
// The IC-card reader: the card holds a reader number. Windows use the process's reader through
// IcCard(), chosen by the settings (CardSettings.h): the reader on the PC/SC service
// (PcscIcCardReader.h), the simulated reader (SimulatedIcCardReader.h), or none.
#include <QByteArray>
#include <QString>

#include "platform/devices/CardSettings.h"

#include <memory>

namespace platform::devices {

// The block of the card that holds the reader number, and the buffer the windows read it into.
constexpr int kReaderNumberBlock = 2;
constexpr int kIcCardBufferSize = 251;

class IcCardReader {
 public:
  virtual ~IcCardReader() = default;
  // Opens the reader on a port; 0 on success. Nothing ever closes it.
  virtual int Open(int port) = 0;
  // Reads a block into buffer (its size is the capacity) as text ending in a zero byte; 0 on
  // success. Fails until the reader has been opened.
  virtual int Read(int block, QByteArray& buffer) = 0;
  // Writes text (GBK bytes) to the card from a block on, ending it with a zero byte; 0 on
  // success. Fails until the reader has been opened.
  virtual int Write(int block, const QByteArray& text) = 0;
  // What the reader is, for the status bar ("模拟读卡器", the device's name, ...).
  virtual QString Description() const = 0;
  // Which kind of reader answers: the device, the simulated one, or none.
  virtual CardDevice InUse() const = 0;
};

IcCardReader& IcCard();
// Replaces the process's reader (tests); nullptr chooses again from the settings on next use.
void SetIcCard(std::unique_ptr<IcCardReader> reader);

// The reader's two entries as the windows call them, on the process's reader: open on a port,
// and read a block into a buffer; 0 on success.
int HCE300_Open(int port);
int HCE300_Read(int block, QByteArray& buffer);

// The text of a read buffer up to its first zero byte (GBK).
QString BufferText(const QByteArray& buffer);

// The windows' card read: block 2 into a 251-byte buffer. False when the reader reports an error
// (the windows then show "初始化失败！").
bool ReadReaderNumber(IcCardReader& reader, QString* number);
// Writes a reader number to the card (block 2, GBK); false when the reader reports an error.
bool WriteReaderNumber(IcCardReader& reader, const QString& number);

}  // namespace platform::devices
