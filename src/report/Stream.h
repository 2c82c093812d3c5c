#pragma once
// Encodings of numbers, strings and string lists inside template and prepared-page streams.
// Integers are little-endian; text is GBK on disk. Every read is checked against the stream's
// end: a short stream raises StreamError, which the template reader turns into a clean failure.
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <typeinfo>

class QFont;

namespace report {

struct StreamError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A random-access device over bytes in memory that the readers and writers below reach
// straight, a few bytes a field, past the general device calls, which cost many times the copy
// (prepared pages are written and read back object by object this way). Any other caller sees
// an ordinary device. The bytes outlive it; it is opened with open() as any device. While it is
// open for writing the bytes may hold room past its end; they are exact once it is closed
// (or destroyed), or goes on at other bytes.
class MemoryStream final : public QIODevice {
 public:
  explicit MemoryStream(QByteArray* bytes) : bytes_(bytes) {}
  ~MemoryStream() override { close(); }
  bool open(OpenMode mode) override;
  void close() override;
  // While open for writing: goes on at the end of other bytes, those written so far left exact.
  // A stream kept open this way spares a device opened and closed for every few fields.
  void AppendTo(QByteArray* bytes);
  // The bytes it reads or writes.
  QByteArray* Bytes() const { return bytes_; }
  bool isSequential() const override { return false; }
  qint64 pos() const override { return at_; }
  qint64 size() const override { return end_; }
  bool seek(qint64 pos) override;
  bool atEnd() const override { return at_ >= end_; }
  qint64 bytesAvailable() const override { return end_ - at_; }

  // The stream behind a device, when it is one.
  static MemoryStream* Of(QIODevice& s) {
    return typeid(s) == typeid(MemoryStream) ? static_cast<MemoryStream*>(&s) : nullptr;
  }
  // n bytes from the position on; false (nothing read) when fewer are left or it is not readable.
  bool ReadRaw(char* out, qint64 n) {
    if (!readable_ || n < 0 || end_ - at_ < n) return false;
    if (n > 0) std::memcpy(out, bytes_->constData() + at_, static_cast<size_t>(n));
    at_ += n;
    return true;
  }
  // The n bytes from the position on, passed over and read in place; nullptr (nothing passed)
  // when fewer are left or it is not readable.
  const char* TakeRaw(qint64 n) {
    if (!readable_ || n < 0 || end_ - at_ < n) return nullptr;
    const char* at = bytes_->constData() + at_;
    at_ += n;
    return at;
  }
  // n bytes at the position, over what is there and past the end; false when not writable.
  bool WriteRaw(const char* data, qint64 n) {
    if (!writable_ || n < 0) return false;
    if (at_ + n > bytes_->size()) MakeRoom(at_ + n);
    if (n > 0) std::memcpy(bytes_->data() + at_, data, static_cast<size_t>(n));
    at_ += n;
    if (at_ > end_) end_ = at_;
    return true;
  }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char* data, qint64 size) override;

 private:
  // Grows the bytes to at least `size`, by half again at least, so that fields are written
  // without a call to grow them each.
  void MakeRoom(qint64 size);
  // Cuts the room past the end of the bytes written.
  void CutRoom() {
    if (writable_ && bytes_->size() != end_) bytes_->resize(end_);
  }

  QByteArray* bytes_;
  qint64 at_ = 0, end_ = 0;
  bool readable_ = false, writable_ = false;
};

// A record's fields gathered in a buffer of its own and handed to the device in one write: a
// prepared page's records were written a field at a time, a call and a device check each. The
// layouts are those of the StreamWrite functions below.
class RecordWriter {
 public:
  explicit RecordWriter(QIODevice& s) : s_(s) {}
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;
  void Byte(quint8 v) { *Room(1) = static_cast<char>(v); }
  void Word(quint16 v) { qToLittleEndian(v, Room(2)); }
  void Int(qint32 v) { qToLittleEndian(v, Room(4)); }
  void Double(double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    qToLittleEndian(bits, Room(8));
  }
  void String(const QString& text);
  void Memo(const QStringList& lines);
  // Writes what was gathered; StreamError when the device refuses it.
  void Flush();

 private:
  // n bytes more at the end, to be filled.
  char* Room(qsizetype n) {
    if (limit_ - at_ < n) Grow(n);
    char* room = at_;
    at_ += n;
    return room;
  }
  void Grow(qsizetype n);
  // A text's GBK bytes, counted in a word, as StreamWriteString and StreamWriteMemo count them.
  void Counted(const QString& text);
  QIODevice& s_;
  char own_[512];
  QByteArray more_;  // the bytes when a record outgrows own_
  char* start_ = own_;
  char* at_ = own_;
  char* limit_ = own_ + sizeof own_;
};

quint8 StreamReadByte(QIODevice& s);
quint16 StreamReadWord(QIODevice& s);
qint32 StreamReadInt(QIODevice& s);
// A position, size, gap or spacing in pixels: kept within a million either way, so a damaged
// template's values cannot overflow the layout's sums (a ten-metre sheet is 37,795 pixels).
inline constexpr qint32 kLargestExtent = 1000000;
qint32 StreamReadExtent(QIODevice& s);
double StreamReadDouble(QIODevice& s);

// A record's numbers read in turn, little-endian: from a memory stream straight where they lie,
// without a call and a device check a field (a prepared page's objects are read back this way,
// page after page), from any other device whole or not at all. The StreamRead functions above
// read through it. It keeps no position of its own: reads through it and through them mix.
class RecordReader {
 public:
  explicit RecordReader(QIODevice& s) : s_(s), memory_(MemoryStream::Of(s)) {}
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;
  quint8 Byte() { return static_cast<quint8>(*Take(1)); }
  quint16 Word() { return qFromLittleEndian<quint16>(Take(2)); }
  qint32 Int() { return qFromLittleEndian<qint32>(Take(4)); }
  qint32 Extent() { return std::clamp(Int(), -kLargestExtent, kLargestExtent); }
  double Double() {
    const quint64 bits = qFromLittleEndian<quint64>(Take(8));
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  }

 private:
  // The next n (at most 8) bytes: in place in memory, else read from the device into scratch_.
  const char* Take(qint64 n) {
    if (!memory_) return FromDevice(n);
    const char* at = memory_->TakeRaw(n);
    if (!at) throw StreamError("stream truncated");
    return at;
  }
  const char* FromDevice(qint64 n);
  QIODevice& s_;
  MemoryStream* memory_;
  char scratch_[8];
};
QByteArray StreamReadBytes(QIODevice& s, qint64 count);
void StreamWriteByte(QIODevice& s, quint8 v);
void StreamWriteWord(QIODevice& s, quint16 v);
void StreamWriteInt(QIODevice& s, qint32 v);
void StreamWriteDouble(QIODevice& s, double v);
void StreamWriteBytes(QIODevice& s, const QByteArray& bytes);

// Seeks to an absolute position that must lie inside the stream.
void StreamSeek(QIODevice& s, qint64 pos);

// Counted layouts (written): word length, bytes, one 0 byte / word count, lines with separators.
QString StreamReadString(QIODevice& s);
void StreamWriteString(QIODevice& s, const QString& text);
QStringList StreamReadMemo(QIODevice& s);
void StreamWriteMemo(QIODevice& s, const QStringList& lines);
// Zero-terminated layouts of old streams.
QString StreamReadOldString(QIODevice& s);
QStringList StreamReadOldMemo(QIODevice& s);
// The layout chosen by the StreamVersion being read: 23 and above counted, below zero-terminated.
QString ReadVersionedString(QIODevice& s);
QStringList ReadVersionedMemo(QIODevice& s);
// Trailer strings: word length and bytes, no terminator.
QString StreamReadTrailerString(QIODevice& s);
void StreamWriteTrailerString(QIODevice& s, const QString& text);

// Stored font-style integer: 1 italic, 2 bold, 4 underline, 8 strike-out.
inline constexpr int fsItalic = 1, fsBold = 2, fsUnderline = 4, fsStrikeOut = 8;
// The stored integer onto a font's styles, and a font's styles as the integer.
void IntToFontStyles(int style, QFont& font);
int FontStylesToInt(const QFont& font);

// Every byte of the password (GBK) as two upper-case hexadecimal digits.
QString PasswordToHex(const QString& password);
// The reverse; digits in either case. Odd length or a non-hex digit makes *ok false.
QString HexToPassword(const QString& hex, bool* ok = nullptr);

// Removes enclosing double quotes from a text longer than 2 characters.
QString UnquoteText(const QString& text);
// Items between ";" in order; an empty item between two ";" counts, none after a final ";".
QStringList SplitSemicolonList(const QString& text);
// A number typed with either "," or "." as its decimal separator, blanks around it ignored;
// false when the text is no number.
bool StrToFloatAnySep(const QString& text, double* value);

}  // namespace report
