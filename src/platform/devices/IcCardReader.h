#pragma once
// The IC-card reader: the card holds a reader number. Windows use the process's reader through
// IcCard(); on Linux it is the simulated reader (SimulatedIcCardReader.h).
#include <QByteArray>
#include <QString>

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
};

IcCardReader& IcCard();
// Replaces the process's reader (tests); nullptr puts back a fresh simulated one.
void SetIcCard(std::unique_ptr<IcCardReader> reader);

// The text of a read buffer up to its first zero byte (GBK).
QString BufferText(const QByteArray& buffer);

// The windows' card read: block 2 into a 251-byte buffer. False when the reader reports an error
// (the windows then show "初始化失败！").
bool ReadReaderNumber(IcCardReader& reader, QString* number);

}  // namespace platform::devices
