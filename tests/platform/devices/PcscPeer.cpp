/*
 * Runs a private pcscd with the virtual reader driver and plays the card at the other end of the
 * driver's TCP port. PcscService finds a port pair, writes the driver's configuration, starts the
 * daemon and polls it through the PC/SC client library until a reader is listed. VirtualCard
 * connects to that port and answers framed commands from its own thread. The card's memory, keys,
 * authenticated sector and command log are shared between that thread and the test under one
 * mutex, while the socket and the removal countdown are atomics. A test inserts the card only once
 * the service is ok.
 */
#include "PcscPeer.h"

#include <PCSC/winscard.h>
#include <PCSC/wintypes.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {
namespace {

constexpr char kDriver[] = "/usr/lib/pcsc/drivers/serial/libifdvpcd.so";

// Two free neighbouring ports: the driver opens a slot on each.
int FreePortPair() {
  // The system picks the first port and the second listener tries the next one up, say 40000 and
  // then 40001. Port 65535 has no neighbour and costs an attempt. Both listeners close on return,
  // which leaves the ports for the driver to bind; 0 means that twenty attempts found no pair.
  for (int attempt = 0; attempt < 20; ++attempt) {
    QTcpServer first;
    if (!first.listen(QHostAddress::Any, 0)) continue;
    const int port = first.serverPort();
    QTcpServer second;
    if (port < 65535 && second.listen(QHostAddress::Any, port + 1)) return port;
  }
  return 0;
}

bool WriteAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    // One send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
    // connection into an error return; without it SIGPIPE would end the test program.
    const ssize_t n = ::send(fd, bytes.constData() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

bool ReadAll(int fd, char* into, int size) {
  int done = 0;
  while (done < size) {
    // TCP may deliver a message in pieces. A result of 0 means the connection was shut down, which
    // is how Remove() ends a waiting Run().
    const ssize_t n = ::recv(fd, into + done, size - done, 0);
    if (n <= 0) return false;
    done += static_cast<int>(n);
  }
  return true;
}

// Puts the length in front, high byte first: an 18-byte answer (16 data bytes and 9000) starts
// with 00 12.
QByteArray Framed(const QByteArray& bytes) {
  QByteArray out;
  out.append(static_cast<char>((bytes.size() >> 8) & 0xFF));
  out.append(static_cast<char>(bytes.size() & 0xFF));
  return out + bytes;
}

// The client library reads the socket's place once, at the first PC/SC call of the process, so
// it is set as the program loads: every reader of this program talks to the test's service.
QString SocketFolder() {
  // The process id keeps test programs that run at the same time in separate folders.
  return QDir::tempPath() + QStringLiteral("/library-pcsc-%1").arg(::getpid());
}

const bool socketPlaced = [] {
  qputenv("PCSCLITE_CSOCK_NAME", (SocketFolder() + "/pcscd.comm").toLocal8Bit());
  return true;
}();

}  // namespace

PcscService& PcscService::Shared() {
  static PcscService service;
  return service;
}

// Each early return leaves its reason in error_, which makes ok() false. The one successful way
// out is the return inside the polling loop, with error_ still empty.
PcscService::PcscService() {
  const QString pcscd = QStandardPaths::findExecutable("pcscd", {"/usr/sbin", "/sbin"});
  const QString unshare = QStandardPaths::findExecutable("unshare");
  if (pcscd.isEmpty()) { error_ = "pcscd (package pcscd)"; return; }
  if (!QFile::exists(kDriver)) { error_ = "the virtual reader driver (package vsmartcard-vpcd)"; return; }
  if (unshare.isEmpty() || ::geteuid() != 0) { error_ = "root and unshare, to run pcscd apart"; return; }
  port_ = FreePortPair();
  if (port_ == 0) { error_ = "two free local ports"; return; }
  const QString conf = dir_.filePath("conf");
  const QString run = SocketFolder();
  QDir().mkpath(conf);
  QDir().mkpath(run);
  // The configuration has to be complete and closed before pcscd starts and reads it. The single
  // arg(port_) fills both %1 places.
  QFile reader(conf + "/vpcd");
  reader.open(QIODevice::WriteOnly);
  reader.write(QStringLiteral("FRIENDLYNAME \"Virtual PCD\"\nDEVICENAME /dev/null:%1\nLIBPATH %2\n"
                              "CHANNELID %1\n")
                   .arg(port_)
                   .arg(kDriver)
                   .toUtf8());
  reader.close();
  daemon_.setProcessChannelMode(QProcess::MergedChannels);
  daemon_.setStandardOutputFile(dir_.filePath("pcscd.log"));
  // The bind mount makes what pcscd creates in /run/pcscd appear in SocketFolder(), where the
  // client library looks for the socket. With exec, pcscd takes the shell's place, so terminate()
  // reaches the daemon itself.
  daemon_.start(unshare, {"-m", "sh", "-c",
                          QStringLiteral("mkdir -p /run/pcscd && mount --bind '%1' /run/pcscd && "
                                         "exec '%2' -f -c '%3'")
                              .arg(run, pcscd, conf)});
  if (!daemon_.waitForStarted(5000)) { error_ = "pcscd did not start"; return; }
  // A started process is not yet a service that answers, so the reader list is asked every 50 ms
  // for up to ten seconds.
  const QDeadlineTimer deadline(10000);
  while (!deadline.hasExpired()) {
    if (daemon_.state() != QProcess::Running) break;
    if (!ReaderName().isEmpty()) return;
    QThread::msleep(50);
  }
  QFile log(dir_.filePath("pcscd.log"));
  log.open(QIODevice::ReadOnly);
  error_ = "pcscd did not list the virtual reader: " + QString::fromLocal8Bit(log.readAll());
}

PcscService::~PcscService() {
  if (daemon_.state() != QProcess::NotRunning) {
    daemon_.terminate();
    if (!daemon_.waitForFinished(5000)) {
      daemon_.kill();
      daemon_.waitForFinished(2000);
    }
  }
  // The socket folder goes last, after the daemon that uses it has been stopped.
  QDir(SocketFolder()).removeRecursively();
}

QString PcscService::ReaderName() const {
  SCARDCONTEXT context = 0;
  if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS)
    return {};
  char names[1024] = {};
  DWORD size = sizeof names;
  // The list comes back as names that each end in a zero byte. Converting from the start of the
  // buffer stops at the first zero and so yields the first reader. A failure gives an empty
  // string, which the constructor takes as not ready yet.
  const LONG rv = SCardListReaders(context, nullptr, names, &size);
  SCardReleaseContext(context);
  return rv == SCARD_S_SUCCESS ? QString::fromLocal8Bit(names) : QString();
}

bool PcscService::WaitForCard(bool present, int milliseconds) const {
  SCARDCONTEXT context = 0;
  if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS)
    return false;
  // szReader points into this array, so it must live as long as the loop below.
  const QByteArray name = ReaderName().toLocal8Bit();
  SCARD_READERSTATE state{};
  state.szReader = name.constData();
  // With the state unaware, the first call returns at once with the present state, so a card
  // already there is noticed. Later calls pass the last state seen and wait for a change, at most
  // 200 ms each, so that the deadline is checked regularly.
  state.dwCurrentState = SCARD_STATE_UNAWARE;
  bool reached = false;
  const QDeadlineTimer deadline(milliseconds);
  while (!deadline.hasExpired()) {
    if (SCardGetStatusChange(context, 200, &state, 1) == SCARD_S_SUCCESS) {
      const bool now = (state.dwEventState & SCARD_STATE_PRESENT) != 0;
      if (now == present) {
        reached = true;
        break;
      }
      state.dwCurrentState = state.dwEventState;
    }
  }
  SCardReleaseContext(context);
  return reached;
}

VirtualCard::VirtualCard()
    : memory_(kBlocks * 16, '\0'), key_(6, '\xFF') {
  memory_.replace(0, 4, QByteArray::fromHex("0A0B0C0D"));  // the maker's block: a serial
}

// A std::thread destroyed while joinable ends the program, so the thread is joined here first.
VirtualCard::~VirtualCard() { Remove(); }

bool VirtualCard::Insert(int port) {
  Remove();
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return false;
  }
  // Run() takes the descriptor from socket_ as it begins, so it is stored before the thread
  // starts.
  socket_ = fd;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void VirtualCard::Remove() {
  // The order matters: shutdown wakes a blocked recv, join waits for Run() to leave, and only then
  // is the descriptor closed, so its number cannot be reused while the thread still reads from it.
  // The exchange makes a second call harmless.
  const int fd = socket_.exchange(-1);
  if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  if (fd >= 0) ::close(fd);
}

void VirtualCard::Run() {
  const int fd = socket_;
  for (;;) {
    unsigned char head[2];
    if (!ReadAll(fd, reinterpret_cast<char*>(head), 2)) return;
    QByteArray message((head[0] << 8) | head[1], '\0');
    if (!ReadAll(fd, message.data(), static_cast<int>(message.size()))) return;
    if (message.size() == 1) {
      if (message[0] == 4 &&
          !WriteAll(fd, Framed(QByteArray::fromHex("3B8F8001804F0CA000000306030001000000006A"))))
        return;
      // Power off, power on and reset drop the authentication but keep the loaded key. Control
      // messages never reach the countdown below.
      if (message[0] == 0 || message[0] == 1 || message[0] == 2) {
        std::lock_guard lock(mutex_);
        authSector_ = -1;
      }
      continue;
    }
    // RemoveAfter(4) counts 4, 3, 2, 1 over four answered commands, and the fifth finds 0 and gets
    // no answer. A negative count is left unchanged.
    const int left = removeAfter_;
    if (left == 0) {
      ::shutdown(fd, SHUT_RDWR);  // pulled away: the driver sees the card gone
      return;
    }
    if (left > 0) removeAfter_ = left - 1;
    if (!WriteAll(fd, Framed(Answer(message)))) return;
  }
}

QByteArray VirtualCard::Answer(const QByteArray& c) {
  std::lock_guard lock(mutex_);
  commands_ << QString::fromLatin1(c.toHex().toUpper());
  const auto ok = QByteArray::fromHex("9000");
  // Reads past the end of a short command give 0, so the checks below need no length test of their
  // own.
  const auto u = [&](int i) { return i < c.size() ? static_cast<unsigned char>(c[i]) : 0; };
  if (u(0) != 0xFF) return QByteArray::fromHex("6E00");
  switch (u(1)) {
    case 0x82:  // load key
      if (c.size() != 11) return QByteArray::fromHex("6700");
      loadedKey_ = c.mid(5, 6);
      return ok;
    case 0x86: {  // authenticate: version, 0, block, key type, key number
      if (c.size() != 10 || u(5) != 0x01) return QByteArray::fromHex("6700");
      const int block = u(7);
      // The loaded key is compared only here; loading a wrong one succeeds. A refusal also cancels
      // the sector opened before. Success opens one sector of four blocks: block 9 gives sector 2.
      if (block >= kBlocks || u(8) != 0x60 || loadedKey_ != key_) {
        authSector_ = -1;
        return QByteArray::fromHex("6300");
      }
      authSector_ = block / 4;
      return ok;
    }
    case 0xB0: {  // read binary
      const int block = u(3);
      if (block >= kBlocks) return QByteArray::fromHex("6A82");
      if (block / 4 != authSector_) return QByteArray::fromHex("6982");
      // A requested length of 0 means a whole block. Block 5 starts at byte 80.
      return memory_.mid(block * 16, u(4) ? u(4) : 16) + ok;
    }
    case 0xD6: {  // update binary
      const int block = u(3);
      if (block >= kBlocks || c.size() != 21) return QByteArray::fromHex("6A82");
      if (block / 4 != authSector_) return QByteArray::fromHex("6982");
      memory_.replace(block * 16, 16, c.mid(5, 16));
      return ok;
    }
  }
  return QByteArray::fromHex("6D00");
}

QByteArray VirtualCard::Block(int block) const {
  std::lock_guard lock(mutex_);
  return memory_.mid(block * 16, 16);
}

void VirtualCard::SetBlock(int block, const QByteArray& bytes) {
  std::lock_guard lock(mutex_);
  // Padding or cutting to exactly 16 bytes keeps the memory's size, so later blocks stay at their
  // offsets.
  memory_.replace(block * 16, 16, bytes.leftJustified(16, '\0', true));
}

void VirtualCard::SetKey(const QByteArray& key) {
  std::lock_guard lock(mutex_);
  key_ = key;
}

// Forty characters from block 2 make 41 bytes with the zero: 16 in block 2, 16 in block 4 and 9 in
// block 5, as block 3 holds its sector's keys. Locking is left to SetBlock, because the mutex is
// not recursive.
void VirtualCard::SetText(int block, const QByteArray& text) {
  QByteArray rest = text + QByteArray(1, '\0');
  for (int b = block; !rest.isEmpty() && b < kBlocks; ++b) {
    if (b % 4 == 3) continue;
    SetBlock(b, rest.left(16));
    rest = rest.mid(16);
  }
}

QStringList VirtualCard::Commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

}  // namespace test_support
