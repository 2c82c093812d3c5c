/*
 * Pulls one named entry out of a ZIP-shaped archive held in memory. The walk goes from the end
 * record at the tail to the central directory, from the matching record there to the entry's local
 * header, and on to its data, which is decrypted when flagged and then inflated into the caller's
 * buffer. The file variant reads the whole file and takes the same path. A failure comes back as a
 * result code with the buffer left empty.
 */
#include "skin/SkinArchive.h"

#include <QFile>
#include <zlib.h>

#include <cstdint>

namespace skin {

namespace {

constexpr int kEndRecordSize = 22;
constexpr int kCentralSize = 46;
constexpr int kLocalSize = 30;


QByteArray UpperAscii(QByteArray s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// The traditional ZIP stream cipher.
class ZipCipher {
 public:
  explicit ZipCipher(const QByteArray& password) {
    for (char c : password) Update(uint8_t(c));
  }
  uint8_t Decrypt(uint8_t c) {
    const uint8_t plain = c ^ StreamByte();
    // The keys advance on the plain byte, so the bytes must be decrypted once each and in order.
    Update(plain);
    return plain;
  }

 private:
  static uint32_t Crc(uint32_t crc, uint8_t b) {
    static const z_crc_t* table = get_crc_table();
    return table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  }
  uint8_t StreamByte() const {
    const uint16_t t = uint16_t(k2_ | 2);
    return uint8_t((uint32_t(t) * (t ^ 1u)) >> 8);  // unsigned: the product exceeds int
  }
  void Update(uint8_t c) {
    k0_ = Crc(k0_, c);
    k1_ = (k1_ + (k0_ & 0xFF)) * 134775813u + 1;
    k2_ = Crc(k2_, uint8_t(k1_ >> 24));
  }
  uint32_t k0_ = 0x12345678, k1_ = 0x23456789, k2_ = 0x34567890;
};

// Raw DEFLATE; false on damaged data or when the output would exceed the limit.
bool Inflate(const char* data, qsizetype size, qsizetype limit, QByteArray* out) {
  z_stream z{};
  // Negative window bits tell zlib to expect bare DEFLATE, without its header or checksum.
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  z.avail_in = uInt(size);
  out->clear();
  char chunk[32768];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    const qsizetype produced = qsizetype(sizeof chunk - z.avail_out);
    out->append(chunk, produced);
    // The overrun stays in out, where the caller reads its size to tell this failure from damaged
    // data.
    if (out->size() > limit) {
      inflateEnd(&z);
      return false;
    }
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // input ran out before the final block
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END;
}

}  // namespace

int ExtractArchiveEntry(const QByteArray& a, const QString& entryName, const QString& password,
                        QByteArray* out) {
  out->clear();
  const qsizetype size = a.size();
  if (size < kEndRecordSize || a[0] != 'S' || a[1] != 'K') return erUnreadable;
  const qsizetype end = size - kEndRecordSize;
  if (U32(a, end) != 0x06054B50 || U16(a, end + 20) != 0) return erUnreadable;

  // Central directory: records run from its offset up to the end record.
  const QByteArray wanted = UpperAscii(entryName.toLatin1());
  qsizetype pos = U32(a, end + 16);
  bool found = false;
  uint16_t flags = 0, modTime = 0;
  uint32_t crc = 0, plainSize = 0, localOffset = 0;
  while (pos < end) {
    if (pos + kCentralSize > end) return erUnreadable;
    const uint16_t nameLen = U16(a, pos + 28), extraLen = U16(a, pos + 30),
                   commentLen = U16(a, pos + 32);
    if (nameLen > 259 || pos + kCentralSize + nameLen > end) return erUnreadable;
    if (UpperAscii(a.mid(pos + kCentralSize, nameLen)) == wanted) {
      flags = U16(a, pos + 8);
      modTime = U16(a, pos + 12);
      crc = U32(a, pos + 16);
      plainSize = U32(a, pos + 24);
      localOffset = U32(a, pos + 42);
      found = true;
      break;
    }
    pos += kCentralSize + nameLen + extraLen + commentLen;
  }
  if (!found) return erUnreadable;

  if (qsizetype(localOffset) + kLocalSize > size) return erUnreadable;
  // The lengths come from the local header, whose extra field may differ from the central one:
  // offset 100 with an 8-byte name and no extra puts the data at 138.
  qsizetype data = qsizetype(localOffset) + kLocalSize + U16(a, localOffset + 26) +
                   U16(a, localOffset + 28);
  if (data > size) return erUnreadable;

  QByteArray plain;
  const char* input = a.constData() + data;
  // The compressed size is not consulted: input runs to the end of the file, and the stream's
  // final block stops inflation.
  qsizetype inputSize = size - data;
  if (flags & 1) {
    if (password.isEmpty()) return erPassword;
    if (inputSize < 12) return erUnreadable;
    ZipCipher cipher(password.toLocal8Bit());
    uint8_t last = 0;
    for (int i = 0; i < 12; ++i) last = cipher.Decrypt(uint8_t(a[data + i]));
    // With flag bit 3 set the check byte comes from the time, otherwise from the CRC, so
    // 0xA1B2C3D4 gives 0xA1. One byte lets about one wrong password in 256 through; a wrong output
    // size further down also returns erPassword.
    const uint8_t check = (flags & 8) ? uint8_t(modTime >> 8) : uint8_t(crc >> 24);
    if (last != check) return erPassword;
    data += 12;
    plain.resize(size - data);
    for (qsizetype i = 0; i < plain.size(); ++i) plain[i] = char(cipher.Decrypt(uint8_t(a[data + i])));
    input = plain.constData();
    inputSize = plain.size();
  }
  // One byte more than announced is enough to see a wrong size.
  if (!Inflate(input, inputSize, qsizetype(plainSize) + 1, out)) {
    // For 100 announced bytes the limit is 101, so 5000 inflated bytes count as a password error,
    // while a stream that breaks off at 60 counts as unreadable.
    const bool tooLong = out->size() > qsizetype(plainSize);
    out->clear();
    return tooLong ? erPassword : erUnreadable;
  }
  // An entry of no bytes is unreadable, even when zero was announced.
  if (out->isEmpty()) return erUnreadable;
  if (out->size() != qsizetype(plainSize)) {
    out->clear();
    return erPassword;
  }
  return erOk;
}

int ExtractArchiveEntryFile(const QString& archiveFile, const QString& entryName,
                            const QString& password, QByteArray* out) {
  out->clear();
  QFile f(archiveFile);
  if (!f.open(QIODevice::ReadOnly)) return erUnreadable;
  return ExtractArchiveEntry(f.readAll(), entryName, password, out);
}

}  // namespace skin
