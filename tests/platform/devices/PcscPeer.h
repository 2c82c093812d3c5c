#pragma once
// A PC/SC service of the test program's own and a card the test holds to its reader.
//
// PcscService runs pcscd in the foreground with the virtual reader driver on a free local port,
// in a mount namespace of its own whose /run/pcscd is a temporary folder: the machine's own
// service (if any) is left alone, and the program reaches this one through PCSCLITE_CSOCK_NAME.
// VirtualCard is the card side of the virtual reader: a TCP client of the driver's port that
// answers each message (2-byte length, then the bytes; one byte alone is power off 0, power on
// 1, reset 2, or the ATR request 4) as a contactless memory card of 64 blocks with key A in
// every sector, on a thread of its own (the reader's calls block until the card answers).
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>
#include <thread>

namespace test_support {

class PcscService {
 public:
  // The service of this program, started on first use; ok() says whether it runs.
  static PcscService& Shared();

  bool ok() const { return error_.isEmpty(); }
  const QString& error() const { return error_; }
  // The driver's port for the card (its first slot).
  int CardPort() const { return port_; }
  // The first reader's name as the service lists it.
  QString ReaderName() const;
  // Waits until the service sees a card on the first reader (or none); false on time-out.
  bool WaitForCard(bool present, int milliseconds = 5000) const;

 private:
  PcscService();
  ~PcscService();

  QTemporaryDir dir_;
  QProcess daemon_;
  QString error_;
  int port_ = 0;
};

class VirtualCard {
 public:
  static constexpr int kBlocks = 64;

  VirtualCard();
  ~VirtualCard();
  VirtualCard(const VirtualCard&) = delete;
  VirtualCard& operator=(const VirtualCard&) = delete;

  // Holds the card to the reader on a port, and takes it away.
  bool Insert(int port);
  void Remove();

  // Block contents (16 bytes each) and the key A of every sector.
  QByteArray Block(int block) const;
  void SetBlock(int block, const QByteArray& bytes);
  void SetKey(const QByteArray& key);
  // Writes text from a block on as the reader would (a zero byte after it).
  void SetText(int block, const QByteArray& text);
  // After this many commands the card is gone without answering the next (a card pulled away
  // during a read); -1 never.
  void RemoveAfter(int commands) { removeAfter_ = commands; }
  // The commands the card answered, as hex, in order.
  QStringList Commands() const;

 private:
  void Run();
  QByteArray Answer(const QByteArray& command);

  mutable std::mutex mutex_;
  QByteArray memory_;
  QByteArray key_;
  QByteArray loadedKey_;
  int authSector_ = -1;
  QStringList commands_;
  std::atomic<int> removeAfter_{-1};
  std::atomic<int> socket_{-1};
  std::thread thread_;
};

}  // namespace test_support
