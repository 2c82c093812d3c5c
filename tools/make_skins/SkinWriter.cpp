/*
 * Builds skin files in memory in two layers. The item functions turn pictures, numbers, colours
 * and flags into named byte blocks, and ItemFile lays these out as a linked chain of fixed-size
 * records followed by their data. SkinArchive then wraps that content, or other bytes a caller
 * gives it, as a one-entry ZIP, deflating it first and encrypting it second. Numbers are written
 * low byte first throughout.
 */
#include "SkinWriter.h"

#include <QBuffer>
#include <zlib.h>

namespace skinmaker {

namespace {

void Put16(QByteArray& b, uint16_t v) {
  b.append(char(v & 0xFF));
  b.append(char(v >> 8));
}
void Put32(QByteArray& b, uint32_t v) {
  Put16(b, uint16_t(v & 0xFFFF));
  Put16(b, uint16_t(v >> 16));
}
// Overwrites four bytes in place, so at + 4 must not pass the end of the array.
void Set32(QByteArray& b, qsizetype at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

QByteArray Deflate(const QByteArray& in) {
  z_stream z{};
  // Negative window bits give raw deflate without the zlib header and trailer, as a ZIP entry
  // requires.
  deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // The bound covers the worst case, so a single Z_FINISH call can complete the stream; the
  // surplus is cut off afterwards.
  QByteArray out(int(deflateBound(&z, uLong(in.size()))), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
  z.avail_in = uInt(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(qsizetype(z.total_out));
  deflateEnd(&z);
  return out;
}

class Cipher {
 public:
  explicit Cipher(const QByteArray& password) {
    for (char c : password) Update(uint8_t(c));
  }
  char Encrypt(char plain) {
    const uint16_t t = uint16_t(k2_ | 2);
    // The key byte comes from the state before this character. Update must follow, and takes the
    // plain byte, or a reader's keys would drift apart.
    const uint8_t c = uint8_t(plain) ^ uint8_t((uint32_t(t) * (t ^ 1u)) >> 8);  // unsigned: the product exceeds int
    Update(uint8_t(plain));
    return char(c);
  }

 private:
  static uint32_t Crc(uint32_t crc, uint8_t b) {
    return get_crc_table()[(crc ^ b) & 0xFF] ^ (crc >> 8);
  }
  // The order matters: k1_ takes the low byte of the new k0_, and k2_ the top byte of the new k1_.
  void Update(uint8_t c) {
    k0_ = Crc(k0_, c);
    k1_ = (k1_ + (k0_ & 0xFF)) * 134775813u + 1;
    k2_ = Crc(k2_, uint8_t(k1_ >> 24));
  }
  uint32_t k0_ = 0x12345678, k1_ = 0x23456789, k2_ = 0x34567890;
};

}  // namespace

SkinItem BitmapItem(const char* name, const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // RGB888 has no alpha channel, so transparency is lost here.
  image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
  return SkinItem{name, 0, bytes};
}

SkinItem IntegerItem(const char* name, int value) {
  QByteArray b;
  Put32(b, uint32_t(value));
  return SkinItem{name, 1, b};
}

SkinItem ColorItem(const char* name, const QColor& c) {
  // Red lands in the lowest byte: (255, 128, 0) becomes 0x000080FF, stored as FF 80 00 00.
  return IntegerItem(name, c.red() | c.green() << 8 | c.blue() << 16);
}

SkinItem FlagItem(const char* name, bool on) { return SkinItem{name, 2, QByteArray(1, on ? 1 : 0)}; }

QByteArray ItemFile(const QList<SkinItem>& items) {
  const qsizetype records = items.size() + 1;
  QByteArray out("SKINDATA2.0\0", 12);
  Put32(out, 24);
  Put32(out, 0);
  Put32(out, 24);
  // Data starts after all records, terminator included: one item gives 24 + 77 * 2 = 178, and its
  // record links to the terminator at 101.
  qsizetype data = 24 + 77 * records;
  QByteArray tail;
  for (qsizetype i = 0; i < records; ++i) {
    QByteArray record(77, '\0');
    if (i < items.size()) {
      const SkinItem& item = items[i];
      // Names are cut to 64 bytes; replacing equal lengths keeps the record at 77 bytes.
      record.replace(0, std::min<qsizetype>(item.name.size(), 64), item.name.left(64));
      record[64] = char(item.kind);
      Set32(record, 65, uint32_t(data + tail.size()));
      Set32(record, 69, uint32_t(item.data.size()));
      Set32(record, 73, uint32_t(24 + 77 * (i + 1)));
      tail += item.data;
    } else {
      record.replace(0, 3, "END");
      record[64] = char(9);
    }
    out += record;
  }
  return out + tail;
}

QByteArray SkinArchive(const QByteArray& content, const ArchiveOptions& o) {
  // Taken over the plain content, before compression and encryption.
  const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(content.constData()),
                                      uInt(content.size())));
  QByteArray body = o.stored ? content : Deflate(content);
  const uint16_t flags = o.password.isEmpty() ? 0 : 1;
  if (flags) {
    Cipher cipher(o.password);
    QByteArray header(12, '\x5A');
    // Readers compare this last header byte with the CRC after decrypting, to detect a wrong
    // password.
    header[11] = char(crc >> 24);
    QByteArray encrypted;
    for (char c : header + body) encrypted.append(cipher.Encrypt(c));
    body = encrypted;
  }
  const QByteArray name = o.entryName.toLatin1();
  const uint16_t time = 0x6000, date = 0x5A8C;
  QByteArray out("SK");
  Put16(out, 0x0403);
  Put16(out, 20);
  Put16(out, flags);
  Put16(out, o.stored ? 0 : 8);
  Put16(out, time);
  Put16(out, date);
  Put32(out, crc);
  // The packed size includes the 12-byte encryption header when there is a password.
  Put32(out, uint32_t(body.size()));
  Put32(out, uint32_t(content.size()));
  Put16(out, uint16_t(name.size()));
  Put16(out, 0);
  out += name + body;
  const qsizetype central = out.size();
  out += QByteArray("PK\x01\x02", 4);
  Put16(out, 20);
  Put16(out, 20);
  Put16(out, flags);
  Put16(out, o.stored ? 0 : 8);
  Put16(out, time);
  Put16(out, date);
  Put32(out, crc);
  Put32(out, uint32_t(body.size()));
  Put32(out, uint32_t(content.size()));
  Put16(out, uint16_t(name.size()));
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, 0);
  Put32(out, 0);
  // Offset of the local header: the entry starts the file.
  Put32(out, 0);
  out += name;
  const qsizetype centralSize = out.size() - central;
  out += QByteArray("PK\x05\x06", 4);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 1);
  Put32(out, uint32_t(centralSize));
  Put32(out, uint32_t(central));
  Put16(out, uint16_t(o.comment.size()));
  return out + o.comment;
}

}  // namespace skinmaker
