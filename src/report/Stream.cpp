#include "report/Stream.h"

#include <QBuffer>
#include <QFont>
#include <QtEndian>
#include <algorithm>
#include <cstring>

#include "platform/text/Gbk.h"
#include "platform/text/NumberFormat.h"
#include "report/EngineState.h"

namespace report {
namespace {

constexpr qint64 kMaxText = 0xFFFF;

// Templates and prepared pages are read from memory a few bytes a field: a plain buffer's bytes
// are copied straight, past the device's general read path, which costs more than the copy.
// Anything else (files, text mode, transactions) takes that path.
QBuffer* PlainBuffer(QIODevice& s) {
  auto* buffer = qobject_cast<QBuffer*>(&s);
  if (!buffer || !buffer->isReadable() || buffer->isTextModeEnabled() || buffer->isTransactionStarted()) return nullptr;
  return buffer;
}

void ReadExact(QIODevice& s, char* out, qint64 n) {
  if (MemoryStream* memory = MemoryStream::Of(s)) {
    if (!memory->ReadRaw(out, n)) throw StreamError("stream truncated");
    return;
  }
  if (QBuffer* buffer = PlainBuffer(s)) {
    const QByteArray& bytes = buffer->data();
    const qint64 at = buffer->pos();
    if (n < 0 || at > bytes.size() || bytes.size() - at < n) throw StreamError("stream truncated");
    if (n > 0) std::memcpy(out, bytes.constData() + at, static_cast<size_t>(n));
    buffer->seek(at + n);
    return;
  }
  // The device says by what it reads whether the field is whole: asking it first what is left
  // costs a file a system call a field.
  const qint64 got = n < 0 ? -1 : s.read(out, n);
  if (got != n) {
    // Nothing of a field cut short is taken, as from memory.
    if (got > 0 && !s.isSequential()) s.seek(s.pos() - got);
    throw StreamError("stream truncated");
  }
}

void WriteExact(QIODevice& s, const char* data, qint64 n) {
  if (MemoryStream* memory = MemoryStream::Of(s)) {
    if (!memory->WriteRaw(data, n)) throw StreamError("stream write failed");
    return;
  }
  if (s.write(data, n) != n) throw StreamError("stream write failed");
}

QByteArray Encode(const QString& text) {
  // A character GBK lacks (a rare one in a name) is written in GB18030, GBK's superset: the
  // prepared pages, their print and their exports keep it where GBK would hold "?".
  bool whole = true;
  QByteArray bytes = platform::text::ToGbk(text, &whole);
  if (!whole) bytes = platform::text::ToGb18030(text);
  // A longer text cannot be counted in a word; cut it without halving a character.
  if (bytes.size() > kMaxText) {
    qsizetype cut = 0;
    while (cut < bytes.size()) {
      const bool lead = static_cast<quint8>(bytes[cut]) >= 0x81;
      const bool four = lead && cut + 1 < bytes.size() && bytes[cut + 1] >= '0' && bytes[cut + 1] <= '9';
      const qsizetype step = four ? 4 : lead ? 2 : 1;
      if (cut + step > kMaxText) break;
      cut += step;
    }
    bytes.truncate(cut);
  }
  return bytes;
}

// GBK bytes, or GB18030 where Encode needed it.
QString Decode(const char* at, qint64 n) {
  bool whole = true;
  QString text = platform::text::FromGbk(at, n, &whole);
  return whole ? text : platform::text::FromGb18030(QByteArray(at, n));
}
QString Decode(const QByteArray& bytes) { return Decode(bytes.constData(), bytes.size()); }

// A text of n GBK bytes at the position. A prepared page's texts are decoded where they lie in
// its memory stream, without a copy of their bytes first.
QString ReadText(QIODevice& s, quint16 n) {
  if (MemoryStream* memory = MemoryStream::Of(s)) {
    const char* at = memory->TakeRaw(n);
    if (!at) throw StreamError("stream truncated");
    return Decode(at, n);
  }
  // A word counts it: room made without asking the device first what is left.
  QByteArray bytes(n, Qt::Uninitialized);
  ReadExact(s, bytes.data(), n);
  return Decode(bytes);
}

}  // namespace

bool MemoryStream::open(OpenMode mode) {
  if (mode.testAnyFlags(Append | Truncate)) mode |= WriteOnly;
  if (!mode.testAnyFlags(ReadWrite)) return false;
  if (mode.testFlag(Truncate)) bytes_->clear();
  end_ = bytes_->size();
  if (!QIODevice::open(mode | Unbuffered)) return false;
  readable_ = mode.testFlag(ReadOnly);
  writable_ = mode.testFlag(WriteOnly);
  at_ = mode.testFlag(Append) ? end_ : 0;
  QIODevice::seek(at_);
  return true;
}

void MemoryStream::close() {
  CutRoom();
  readable_ = writable_ = false;
  at_ = 0;
  QIODevice::close();
}

void MemoryStream::AppendTo(QByteArray* bytes) {
  Q_ASSERT(writable_);
  CutRoom();
  bytes_ = bytes;
  at_ = end_ = bytes_->size();
  QIODevice::seek(at_);  // the device's own position, which its general writes go from
}

void MemoryStream::MakeRoom(qint64 size) {
  bytes_->resize(std::max({size, qint64(bytes_->capacity()), bytes_->size() + bytes_->size() / 2, qint64(256)}));
}

bool MemoryStream::seek(qint64 pos) {
  if (pos < 0 || pos > end_ || !QIODevice::seek(pos)) return false;
  at_ = pos;
  return true;
}

qint64 MemoryStream::readData(char* data, qint64 maxSize) {
  const qint64 n = std::min(maxSize, end_ - at_);
  if (n <= 0) return n < 0 ? -1 : 0;
  return ReadRaw(data, n) ? n : -1;
}

qint64 MemoryStream::writeData(const char* data, qint64 size) { return WriteRaw(data, size) ? size : -1; }

const char* RecordReader::FromDevice(qint64 n) {
  Q_ASSERT(n <= qint64(sizeof scratch_));
  ReadExact(s_, scratch_, n);
  return scratch_;
}

quint8 StreamReadByte(QIODevice& s) { return RecordReader(s).Byte(); }

quint16 StreamReadWord(QIODevice& s) { return RecordReader(s).Word(); }

qint32 StreamReadInt(QIODevice& s) { return RecordReader(s).Int(); }

qint32 StreamReadExtent(QIODevice& s) { return RecordReader(s).Extent(); }

double StreamReadDouble(QIODevice& s) { return RecordReader(s).Double(); }

QByteArray StreamReadBytes(QIODevice& s, qint64 count) {
  if (count < 0 || s.bytesAvailable() < count) throw StreamError("stream truncated");
  QByteArray bytes(count, Qt::Uninitialized);
  ReadExact(s, bytes.data(), count);
  return bytes;
}

void StreamWriteByte(QIODevice& s, quint8 v) {
  char c = static_cast<char>(v);
  WriteExact(s, &c, 1);
}

void StreamWriteWord(QIODevice& s, quint16 v) {
  uchar b[2];
  qToLittleEndian(v, b);
  WriteExact(s, reinterpret_cast<char*>(b), 2);
}

void StreamWriteInt(QIODevice& s, qint32 v) {
  uchar b[4];
  qToLittleEndian(v, b);
  WriteExact(s, reinterpret_cast<char*>(b), 4);
}

void StreamWriteDouble(QIODevice& s, double v) {
  quint64 bits;
  std::memcpy(&bits, &v, 8);
  uchar b[8];
  qToLittleEndian(bits, b);
  WriteExact(s, reinterpret_cast<char*>(b), 8);
}

void StreamWriteBytes(QIODevice& s, const QByteArray& bytes) { WriteExact(s, bytes.constData(), bytes.size()); }

void StreamSeek(QIODevice& s, qint64 pos) {
  if (pos < 0 || pos > s.size() || !s.seek(pos)) throw StreamError("offset outside the stream");
}

QString StreamReadString(QIODevice& s) {
  RecordReader r(s);
  const quint16 n = r.Word();
  QString text = ReadText(s, n);
  r.Byte();  // terminator, whatever it holds
  return text;
}

void RecordWriter::Grow(qsizetype n) {
  const qsizetype used = at_ - start_;
  QByteArray bytes(std::max(2 * (used + n), qsizetype(1024)), Qt::Uninitialized);
  std::memcpy(bytes.data(), start_, static_cast<size_t>(used));
  more_ = std::move(bytes);
  start_ = more_.data();
  at_ = start_ + used;
  limit_ = start_ + more_.size();
}

void RecordWriter::Counted(const QString& text) {
  // Encoded straight into the record where two bytes a character fit the count and GBK has
  // every character, as for nearly every text; through Encode otherwise.
  if (text.size() <= kMaxText / 2) {
    char* count = Room(2 + 2 * text.size());
    if (char* end = platform::text::ToGbkInto(text, count + 2)) {
      qToLittleEndian(static_cast<quint16>(end - count - 2), count);
      at_ = end;
      return;
    }
    at_ = count;
  }
  const QByteArray bytes = Encode(text);
  Word(static_cast<quint16>(bytes.size()));
  std::memcpy(Room(bytes.size()), bytes.constData(), static_cast<size_t>(bytes.size()));
}

void RecordWriter::String(const QString& text) {
  Counted(text);
  Byte(0);
}

void RecordWriter::Memo(const QStringList& lines) {
  Word(static_cast<quint16>(qMin<qsizetype>(lines.size(), kMaxText)));
  if (lines.isEmpty()) {
    Byte(0);
    return;
  }
  for (qsizetype i = 0; i < lines.size(); ++i) {
    Counted(lines[i]);
    Byte(i + 1 < lines.size() ? 13 : 0);
  }
}

void RecordWriter::Flush() {
  WriteExact(s_, start_, at_ - start_);
  at_ = start_;
}

void StreamWriteString(QIODevice& s, const QString& text) {
  QByteArray bytes = Encode(text);
  StreamWriteWord(s, static_cast<quint16>(bytes.size()));
  StreamWriteBytes(s, bytes);
  StreamWriteByte(s, 0);
}

QStringList StreamReadMemo(QIODevice& s) {
  RecordReader r(s);
  QStringList lines;
  if (r.Word() == 0) {
    r.Byte();
    return lines;
  }
  // The count only says whether the list is empty; the separators end it.
  for (;;) {
    const quint16 n = r.Word();
    lines << ReadText(s, n);
    if (r.Byte() == 0) break;
  }
  return lines;
}

void StreamWriteMemo(QIODevice& s, const QStringList& lines) {
  // A count that wrapped to 0 would read as an empty list.
  StreamWriteWord(s, static_cast<quint16>(qMin<qsizetype>(lines.size(), kMaxText)));
  if (lines.isEmpty()) {
    StreamWriteByte(s, 0);
    return;
  }
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QByteArray bytes = Encode(lines[i]);
    StreamWriteWord(s, static_cast<quint16>(bytes.size()));
    StreamWriteBytes(s, bytes);
    StreamWriteByte(s, i + 1 < lines.size() ? 13 : 0);
  }
}

static QByteArray ReadToZero(QIODevice& s) {
  QByteArray bytes;
  for (quint8 c; (c = StreamReadByte(s)) != 0;) bytes.append(static_cast<char>(c));
  return bytes;
}

QString StreamReadOldString(QIODevice& s) { return Decode(ReadToZero(s)); }

QStringList StreamReadOldMemo(QIODevice& s) {
  QStringList lines;
  QByteArray bytes = ReadToZero(s);
  QByteArray pending;
  for (char c : bytes) {
    if (c == 13) {
      lines << Decode(pending);
      pending.clear();
    } else {
      pending.append(c);
    }
  }
  if (!pending.isEmpty()) lines << Decode(pending);
  return lines;
}

QString ReadVersionedString(QIODevice& s) {
  return StreamVersion >= 23 ? StreamReadString(s) : StreamReadOldString(s);
}

QStringList ReadVersionedMemo(QIODevice& s) {
  return StreamVersion >= 23 ? StreamReadMemo(s) : StreamReadOldMemo(s);
}

QString StreamReadTrailerString(QIODevice& s) {
  quint16 n = StreamReadWord(s);
  return ReadText(s, n);
}

void StreamWriteTrailerString(QIODevice& s, const QString& text) {
  QByteArray bytes = Encode(text);
  StreamWriteWord(s, static_cast<quint16>(bytes.size()));
  StreamWriteBytes(s, bytes);
}

QString PasswordToHex(const QString& password) {
  return QString::fromLatin1(platform::text::ToGbk(password).toHex().toUpper());
}

QString HexToPassword(const QString& hex, bool* ok) {
  bool good = hex.size() % 2 == 0;
  QByteArray bytes;
  for (qsizetype i = 0; good && i < hex.size(); i += 2) {
    bool okHi = false, okLo = false;
    int hi = QStringView(hex).mid(i, 1).toInt(&okHi, 16);
    int lo = QStringView(hex).mid(i + 1, 1).toInt(&okLo, 16);
    good = okHi && okLo;
    bytes.append(static_cast<char>(hi * 16 + lo));
  }
  if (ok) *ok = good;
  return good ? platform::text::FromGbk(bytes) : QString();
}

QString UnquoteText(const QString& text) {
  if (text.size() > 2 && text.startsWith('"') && text.endsWith('"')) return text.mid(1, text.size() - 2);
  return text;
}

QStringList SplitSemicolonList(const QString& text) {
  QStringList items = text.split(';');
  if (!items.isEmpty() && items.last().isEmpty()) items.removeLast();
  return items;
}

void IntToFontStyles(int style, QFont& font) {
  font.setItalic(style & fsItalic);
  font.setBold(style & fsBold);
  font.setUnderline(style & fsUnderline);
  font.setStrikeOut(style & fsStrikeOut);
}

int FontStylesToInt(const QFont& font) {
  return (font.italic() ? fsItalic : 0) | (font.bold() ? fsBold : 0) | (font.underline() ? fsUnderline : 0) |
         (font.strikeOut() ? fsStrikeOut : 0);
}

bool StrToFloatAnySep(const QString& text, double* value) {
  QString t = text.trimmed();
  t.replace(u',', u'.');
  return platform::text::TryStrToFloat(t, value);
}

}  // namespace report
