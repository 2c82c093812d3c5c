/*
 * Reads and writes a text on a memory card by sending commands through PC/SC. Open picks a reader
 * name from the service's list; Read and Write each build a Session that connects by that name,
 * takes the key and authenticates sector by sector before touching a block. The service context
 * outlives the sessions and is renewed by Establish when stale. Failures come back as Error
 * values, while the raw result or status word stays in lastStatus_.
 */
#include "platform/devices/PcscIcCardReader.h"

#include <PCSC/winscard.h>
#include <PCSC/wintypes.h>

#include <cstring>
#include <type_traits>

namespace platform::devices {
namespace {

// The header declares context_ without the PC/SC headers, which works only while both types agree;
// a platform with another context type stops here at compile time.
static_assert(std::is_same_v<SCARDCONTEXT, long>, "the header keeps the context as a long");

constexpr int kBlockSize = 16;
// A block number travels as one byte in the commands, so 255 is the highest that can be addressed.
constexpr int kLastBlock = 255;

// Cards of 1 KB and 2 KB have sectors of 4 blocks; 4 KB cards have 16-block sectors above 128.
bool IsSectorTrailer(int block) { return block < 128 ? block % 4 == 3 : (block - 128) % 16 == 15; }
// Block 127 is in sector 127 / 4 = 31 and block 128 opens sector 32; block 255 gives 32 + 127 / 16
// = 39.
int SectorOf(int block) { return block < 128 ? block / 4 : 32 + (block - 128) / 16; }

// Results not listed count as a refusal. Pass only failures, since SCARD_S_SUCCESS would fall to
// the default too.
int ErrorOf(LONG rv) {
  switch (rv) {
    case SCARD_E_NO_SERVICE:
    case SCARD_E_SERVICE_STOPPED:
    case SCARD_E_NO_READERS_AVAILABLE:
    case SCARD_E_UNKNOWN_READER:
    case SCARD_E_READER_UNAVAILABLE:
      return PcscIcCardReader::kNoReader;
    case SCARD_E_NO_SMARTCARD:
    case SCARD_W_REMOVED_CARD:
    case SCARD_W_RESET_CARD:
    case SCARD_W_UNPOWERED_CARD:
    case SCARD_W_UNRESPONSIVE_CARD:
    case SCARD_W_UNSUPPORTED_CARD:
    case SCARD_E_NOT_TRANSACTED:
    case SCARD_E_TIMEOUT:
      return PcscIcCardReader::kNoCard;
    default:
      return PcscIcCardReader::kCardRefused;
  }
}

// Asks twice: the first call gives the length needed, the second fills the names. They arrive as
// zero-terminated strings closed by an extra zero, so the split yields empty pieces that are
// skipped. On failure the list is empty and *rv holds the reason.
QStringList ListReaders(SCARDCONTEXT context, LONG* rv) {
  DWORD size = 0;
  *rv = SCardListReaders(context, nullptr, nullptr, &size);
  if (*rv != SCARD_S_SUCCESS) return {};
  QByteArray names(static_cast<qsizetype>(size), '\0');
  *rv = SCardListReaders(context, nullptr, names.data(), &size);
  if (*rv != SCARD_S_SUCCESS) return {};
  QStringList readers;
  for (const QByteArray& name : names.split('\0'))
    if (!name.isEmpty()) readers << QString::fromLocal8Bit(name);
  return readers;
}

}  // namespace

// One connection to the card on the opened reader, held for one read or write.
class PcscIcCardReader::Session {
 public:
  Session(PcscIcCardReader& owner) : owner_(owner) {
    DWORD protocol = 0;
    const QByteArray name = owner.reader_.toLocal8Bit();
    const LONG rv = SCardConnect(owner.context_, name.constData(), SCARD_SHARE_SHARED,
                                 SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &card_, &protocol);
    if (rv != SCARD_S_SUCCESS) {
      error_ = ErrorOf(rv);
      owner.lastStatus_ = static_cast<quint32>(rv);
      return;
    }
    connected_ = true;
    pci_ = protocol == SCARD_PROTOCOL_T0 ? SCARD_PCI_T0 : SCARD_PCI_T1;
  }
  ~Session() {
    if (connected_) SCardDisconnect(card_, SCARD_LEAVE_CARD);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  int Error() const { return error_; }

  // Sends one command; the answer's data (without the status word) goes to *data. 0 when the
  // card answered 90 00.
  int Transmit(const QByteArray& command, QByteArray* data = nullptr) {
    unsigned char answer[258];
    DWORD length = sizeof answer;
    const LONG rv = SCardTransmit(card_, pci_, reinterpret_cast<const BYTE*>(command.constData()),
                                  static_cast<DWORD>(command.size()), nullptr, answer, &length);
    if (rv != SCARD_S_SUCCESS) {
      owner_.lastStatus_ = static_cast<quint32>(rv);
      return ErrorOf(rv);
    }
    // No status word: the card did not answer (taken away during the command).
    if (length < 2) return kNoCard;
    // The last two bytes form the status word, high byte first: 63 00 becomes 0x6300, which is not
    // 0x9000 and gives kCardRefused.
    owner_.lastStatus_ = (answer[length - 2] << 8) | answer[length - 1];
    if (owner_.lastStatus_ != 0x9000) return kCardRefused;
    if (data) *data = QByteArray(reinterpret_cast<const char*>(answer), length - 2);
    return 0;
  }

  // Puts the key into slot 0 of the reader, the slot Authenticate names in its last byte, so this
  // must come first. The command announces 6 bytes, hence the key has to be that long.
  int LoadKey(const QByteArray& key) {
    return Transmit(QByteArray::fromHex("FF82000006") + key);
  }

  // Authenticates the sector of a block once per session.
  int Authenticate(int block, bool keyB) {
    // Blocks 4, 5 and 6 all lie in sector 1, so only the first of them sends the command. The
    // initial sector_ of -1 matches no block.
    if (SectorOf(block) == sector_) return 0;
    QByteArray command = QByteArray::fromHex("FF860000050100");
    command.append(static_cast<char>(block));
    command.append(static_cast<char>(keyB ? 0x61 : 0x60));
    command.append('\0');
    const int r = Transmit(command);
    // Recorded only on success, so a refused sector is not taken as open later.
    if (r == 0) sector_ = SectorOf(block);
    return r;
  }

  int ReadBlock(int block, QByteArray* data) {
    QByteArray command = QByteArray::fromHex("FFB000");
    command.append(static_cast<char>(block));
    command.append(static_cast<char>(kBlockSize));
    const int r = Transmit(command, data);
    // An answer of another length fails even under 90 00, so the caller gets exactly 16 bytes or
    // an error.
    if (r == 0 && data->size() != kBlockSize) return kCardRefused;
    return r;
  }

  int WriteBlock(int block, const QByteArray& data) {
    QByteArray command = QByteArray::fromHex("FFD600");
    command.append(static_cast<char>(block));
    command.append(static_cast<char>(kBlockSize));
    command.append(data);
    return Transmit(command);
  }

 private:
  PcscIcCardReader& owner_;
  SCARDHANDLE card_ = 0;
  const SCARD_IO_REQUEST* pci_ = nullptr;
  bool connected_ = false;
  int error_ = 0;
  int sector_ = -1;
};

PcscIcCardReader::PcscIcCardReader(IcCardSettings settings) : settings_(std::move(settings)) {}

PcscIcCardReader::~PcscIcCardReader() {
  if (hasContext_) SCardReleaseContext(context_);
}

int PcscIcCardReader::Establish() {
  // A context can go invalid between calls, for instance when the service restarts. It is then
  // replaced while reader_ is kept, so Read and Write can go on without a new Open.
  if (hasContext_ && SCardIsValidContext(context_) == SCARD_S_SUCCESS) return 0;
  if (hasContext_) SCardReleaseContext(context_);
  hasContext_ = false;
  SCARDCONTEXT context = 0;
  const LONG rv = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context);
  if (rv != SCARD_S_SUCCESS) {
    lastStatus_ = static_cast<quint32>(rv);
    return kNoService;
  }
  context_ = context;
  hasContext_ = true;
  return 0;
}

QStringList PcscIcCardReader::Readers(int* error) {
  SCARDCONTEXT context = 0;
  LONG rv = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context);
  if (rv != SCARD_S_SUCCESS) {
    if (error) *error = kNoService;
    return {};
  }
  const QStringList readers = ListReaders(context, &rv);
  SCardReleaseContext(context);
  if (error) *error = readers.isEmpty() ? kNoReader : 0;
  return readers;
}

int PcscIcCardReader::Open(int port) {
  // Cleared first, so after a failed Open the next Read or Write gives kNotOpened instead of using
  // the former reader.
  reader_.clear();
  if (const int r = Establish()) return r;
  LONG rv = SCARD_S_SUCCESS;
  const QStringList readers = ListReaders(context_, &rv);
  if (rv != SCARD_S_SUCCESS) lastStatus_ = static_cast<quint32>(rv);
  if (!settings_.reader.isEmpty()) {
    for (const QString& name : readers)
      if (name.contains(settings_.reader, Qt::CaseInsensitive)) {
        reader_ = name;
        return 0;
      }
    return kNoReader;
  }
  if (port < 0 || port >= readers.size()) return kNoReader;
  reader_ = readers.at(port);
  return 0;
}

int PcscIcCardReader::Read(int block, QByteArray& buffer) {
  Q_UNUSED(block);
  if (reader_.isEmpty()) return kNotOpened;
  if (const int r = Establish()) return r;
  Session session(*this);
  if (session.Error()) return session.Error();
  if (const int r = session.LoadKey(settings_.key)) return r;
  // The text is gathered apart and reaches the caller's buffer only when whole.
  QByteArray text;
  // One byte is kept for the closing zero: a buffer of 251 takes 250 bytes of text, so at most 16
  // blocks are read (256 bytes, cut to 250 by the copy).
  const qsizetype capacity = buffer.size() > 0 ? buffer.size() - 1 : 0;
  for (int b = settings_.block; b <= kLastBlock && text.size() < capacity; ++b) {
    if (IsSectorTrailer(b)) continue;
    if (const int r = session.Authenticate(b, settings_.keyB)) return r;
    QByteArray data;
    if (const int r = session.ReadBlock(b, &data)) return r;
    const qsizetype end = data.indexOf('\0');
    text.append(end < 0 ? data : data.left(end));
    if (end >= 0) break;
  }
  buffer.fill('\0');
  if (capacity > 0) std::memcpy(buffer.data(), text.constData(), std::min(text.size(), capacity));
  return 0;
}

int PcscIcCardReader::Write(int block, const QByteArray& text) {
  Q_UNUSED(block);
  if (reader_.isEmpty()) return kNotOpened;
  QByteArray bytes = text;
  const qsizetype end = bytes.indexOf('\0');
  if (end >= 0) bytes.truncate(end);
  bytes.append('\0');
  // Pads to whole blocks: 6 bytes of text and the zero make 7, so 9 are added; 15 and the zero
  // make 16, where the outer remainder turns 16 into 0.
  bytes.append(QByteArray((kBlockSize - bytes.size() % kBlockSize) % kBlockSize, '\0'));
  // Every block needed is found before the first is written, so a text too long for the
  // card leaves it as it was.
  QList<int> blocks;
  // From block 4, a text of 50 bytes, padded to 64, takes blocks 4, 5, 6 and 8; block 7 holds the
  // sector's keys and must not be overwritten with text.
  for (int b = settings_.block; b <= kLastBlock && blocks.size() * kBlockSize < bytes.size(); ++b)
    if (!IsSectorTrailer(b)) blocks << b;
  if (blocks.size() * kBlockSize < bytes.size()) return kTooLong;
  if (const int r = Establish()) return r;
  Session session(*this);
  if (session.Error()) return session.Error();
  if (const int r = session.LoadKey(settings_.key)) return r;
  for (int i = 0; i < blocks.size(); ++i) {
    if (const int r = session.Authenticate(blocks[i], settings_.keyB)) return r;
    if (const int r = session.WriteBlock(blocks[i], bytes.mid(i * kBlockSize, kBlockSize)))
      return r;
  }
  return 0;
}

QString PcscIcCardReader::Description() const {
  return reader_.isEmpty() ? QStringLiteral("读卡设备（未打开）") : reader_;
}

}  // namespace platform::devices
