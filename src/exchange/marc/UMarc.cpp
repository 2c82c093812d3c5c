#include "exchange/marc/UMarc.h"

#include <QStringView>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/clock/Clock.h"
#include "platform/text/Gbk.h"

namespace exchange::marc {
namespace {

constexpr int kLeaderLength = 24;
constexpr int kEntryLength = 12;
constexpr int kMaxFieldLength = 9999;
constexpr int kMaxRecordLength = 99999;

const QString kUnknownFieldName = QStringLiteral("非标准字段");

// A field of decimal digits as a number; false when it is empty or holds anything else.
bool ReadDigits(QStringView s, int* value) {
  *value = 0;
  if (s.isEmpty()) return false;
  int n = 0;
  for (QChar c : s) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    n = n * 10 + (c.unicode() - u'0');
  }
  *value = n;
  return true;
}

// One shared string per numeric tag, so decoding does not allocate a tag per field.
QString SharedTag(QStringView tag) {
  auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
  if (tag.size() == 3 && digit(tag[0]) && digit(tag[1]) && digit(tag[2])) {
    thread_local std::vector<QString> tags(1000);
    const int n = (tag[0].unicode() - u'0') * 100 + (tag[1].unicode() - u'0') * 10 +
                  (tag[2].unicode() - u'0');
    QString& shared = tags[static_cast<size_t>(n)];
    if (shared.isNull()) shared = tag.toString();
    return shared;
  }
  return tag.toString();
}

QString Digits(int value, int width) {
  return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

bool IsAscii(QStringView s) {
  char16_t any = 0;
  for (QChar c : s) any |= c.unicode();  // no early exit: the loop stays branch-free
  return any < 0x80;
}

// Bytes of one character (a surrogate pair is one) in the counting mode's encoding; GBK
// follows GbkLength: a character outside GBK counts two, like any double-byte character.
int CharBytes(char32_t c, TMarcCode code) {
  if (c < 0x80) return 1;
  if (code != TMarcCode::TcUtf8) return 2;
  if (c < 0x800) return 2;
  return c < 0x10000 ? 3 : 4;
}

// Length in the record's counting units.
int Units(const QString& s, TMarcCode code) {
  if (code == TMarcCode::TcUnicode) return static_cast<int>(s.size());
  if (code == TMarcCode::TcUtf8) return static_cast<int>(s.toUtf8().size());
  return platform::text::GbkLength(s);
}

}  // namespace

bool IsUtf8(const QByteArray& bytes, bool* wide) {
  *wide = false;
  const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n;) {
    // The leader, directory and codes are ASCII: eight bytes at a time.
    if (i + 8 <= n) {
      std::uint64_t eight;
      std::memcpy(&eight, p + i, 8);
      if (!(eight & 0x8080808080808080ull)) {
        i += 8;
        continue;
      }
    }
    const uchar c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    *wide = true;
    int more = 0;
    char32_t min = 0;
    if (c >= 0xC2 && c <= 0xDF) more = 1, min = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) more = 2, min = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) more = 3, min = 0x10000;
    else return false;
    char32_t value = c & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      if (i + k >= n || (p[i + k] & 0xC0) != 0x80) return false;
      value = (value << 6) | (p[i + k] & 0x3F);
    }
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += more + 1;
  }
  return true;
}


namespace {

// Trims spaces and control characters at both ends.
QString TrimControls(const QString& s) {
  qsizetype from = 0;
  qsizetype to = s.size();
  while (from < to && s[from].unicode() <= 0x20) ++from;
  while (to > from && s[to - 1].unicode() <= 0x20) --to;
  return s.mid(from, to - from);
}

bool IsWritableTag(const QString& tag) {
  if (tag.size() != 3) return false;
  for (QChar c : tag) {
    if (c.unicode() <= 0x20 || c.unicode() >= 0x7F) return false;
  }
  return true;
}

}  // namespace

namespace {

// Byte offsets of the data in the record's counting (GBK or UTF-8) turned into characters,
// walking the data once when the offsets come in rising order, as directories list them.
class ByteWalk {
 public:
  static constexpr qsizetype kInside = -1;  // the offset falls inside a character
  static constexpr qsizetype kBeyond = -2;  // the offset is at or past the data's end

  ByteWalk(QStringView data, TMarcCode code) : data_(data), code_(code) {}
  qsizetype CharAt(qsizetype at) {
    if (at < byte_) byte_ = char_ = 0;
    const char16_t* text = data_.utf16();
    const qsizetype size = data_.size();
    while (byte_ < at && char_ < size) {
      char32_t c = text[char_];
      if (c < 0x80) {
        // A run of ASCII, a byte each, no further than the offset asked for.
        const qsizetype stop = std::min(size, char_ + (at - byte_));
        qsizetype k = char_ + 1;
        while (k < stop && text[k] < 0x80) ++k;
        byte_ += k - char_;
        char_ = k;
        continue;
      }
      if (code_ != TMarcCode::TcUtf8 && !QChar::isSurrogate(c)) {
        // A run of double-byte characters, as CharBytes counts them, until the offset is reached
        // or passed.
        const qsizetype stop = std::min(size, char_ + (at - byte_ + 1) / 2);
        qsizetype k = char_ + 1;
        while (k < stop && text[k] >= 0x80 && !QChar::isSurrogate(text[k])) ++k;
        byte_ += 2 * (k - char_);
        char_ = k;
        continue;
      }
      qsizetype units = 1;
      if (data_[char_].isHighSurrogate() && char_ + 1 < data_.size() && data_[char_ + 1].isLowSurrogate()) {
        c = QChar::surrogateToUcs4(data_[char_], data_[char_ + 1]);
        units = 2;
      }
      byte_ += CharBytes(c, code_);
      char_ += units;
    }
    if (char_ == data_.size() && byte_ <= at) return kBeyond;
    return byte_ == at ? char_ : kInside;
  }
  // The bytes of the whole data.
  qsizetype Total() {
    CharAt(std::numeric_limits<qsizetype>::max());
    return byte_;
  }

 private:
  QStringView data_;
  TMarcCode code_;
  qsizetype byte_ = 0;
  qsizetype char_ = 0;
};

}  // namespace

QString MarcFaultText(MarcFault fault) {
  switch (fault) {
    case MarcFault::EmptyRecord: return QStringLiteral("记录为空");
    case MarcFault::ShortLeader: return QStringLiteral("记录头标区不足24个字符");
    case MarcFault::BadLeaderNumber:
      return QStringLiteral("记录头标区的记录长度或数据起始地址不是数字");
    case MarcFault::BadBaseAddress: return QStringLiteral("数据起始地址与目次区不符");
    case MarcFault::DirectoryBeyondRecord: return QStringLiteral("目次区超出记录末尾");
    case MarcFault::Truncated: return QStringLiteral("记录短于记录头标区所示长度");
    case MarcFault::BadDirectoryEntry: return QStringLiteral("目次区款目的长度或起始位置无效");
    case MarcFault::FieldBeyondData: return QStringLiteral("字段数据超出记录末尾");
    case MarcFault::SplitCharacter: return QStringLiteral("字段边界落在双字节字符中间");
    case MarcFault::BadCharacter: return QStringLiteral("字段中有无法识别的字节（已用�标出）");
  }
  return {};
}

TMarc::TMarc(QObject* owner) : QObject(owner), table_(&CnMarcVerifiers()) {}

TMarc::~TMarc() = default;

void TMarc::SetMarc(const QString& record) {
  marc_ = record;
  DecodeRecord();
  ShowRecordInGrid();
}

namespace {

// The bytes as text in the character set; *ok false when some do not decode (each bad sequence
// becomes U+FFFD).
QString DecodeBytes(const QByteArray& bytes, TMarcCode code, bool* ok) {
  QString text;
  if (code == TMarcCode::TcUtf8) {
    bool wide = false;
    *ok = IsUtf8(bytes, &wide);
    text = QString::fromUtf8(bytes);
  } else {
    text = platform::text::FromGbk(bytes, ok);
  }
  // A NUL is no character of a catalogue: one engine would end the text there and the other keep
  // it. It is marked as any other unreadable byte.
  if (text.contains(QChar(0))) {
    text.replace(QChar(0), QChar(0xFFFD));
    *ok = false;
  }
  return text;
}

// A record whose leader and directory read cleanly, rebuilt with every field decoded on its own
// and the directory counted again in `code`, so a bad byte cannot shift the fields after it.
// Empty when the leader or directory does not hold: the whole text's decoding then says what
// is wrong. *damaged gets the tags of the fields with bytes that did not decode.
QString RebuildByFields(const QByteArray& record, TMarcCode code, QStringList* damaged) {
  const qsizetype n = record.size();
  auto digits = [&](qsizetype at, int width, int* value) {
    if (at + width > n) return false;
    int v = 0;
    for (int i = 0; i < width; ++i) {
      const char c = record[at + i];
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    *value = v;
    return true;
  };
  int length = 0;
  int base = 0;
  if (!digits(0, 5, &length) || !digits(12, 5, &base)) return {};
  if (length > n || base < kLeaderLength + 1 || base > n || (base - 25) % kEntryLength != 0 ||
      record[base - 1] != char(0x1E)) {
    return {};
  }
  for (qsizetype i = 0; i < base; ++i) {
    if (static_cast<uchar>(record[i]) >= 0x80) return {};
  }
  QString directory;
  QString data;
  int offset = 0;
  for (qsizetype e = kLeaderLength; e + kEntryLength < base; e += kEntryLength) {
    int fieldLength = 0;
    int start = 0;
    if (!digits(e + 3, 4, &fieldLength) || !digits(e + 7, 5, &start) || fieldLength < 1 ||
        base + start + fieldLength > n) {
      return {};
    }
    const QString tag = QString::fromLatin1(record.mid(e, 3));
    bool ok = true;
    QString text = DecodeBytes(record.mid(base + start, fieldLength - 1), code, &ok) + kFieldTerminator;
    if (!ok) damaged->append(tag);
    const int units = Units(text, code);
    if (units > kMaxFieldLength) return {};
    directory += tag + Digits(units, 4) + Digits(offset, 5);
    data += text;
    offset += units;
  }
  QString body = QString::fromLatin1(record.left(kLeaderLength)) + directory + kFieldTerminator + data +
                 kRecordTerminator;
  const int total = Units(body, code);
  if (total > kMaxRecordLength) return {};
  body.replace(0, 5, Digits(total, 5));
  body.replace(12, 5, Digits(static_cast<int>(directory.size()) + 25, 5));
  return body;
}

int ReplacementCount(const QString& s) { return static_cast<int>(s.count(QChar(0xFFFD))); }

int Ideographs(const QString& s) {
  int count = 0;
  for (const char32_t c : s.toUcs4())
    count += (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF);
  return count;
}

// Ideographs of sound GBK bytes, counted only in the common set (rows B0-F7): UTF-8 Chinese read
// as GBK gives rare ones, 围城's six bytes three of them (鍥村煄), only 村 common.
int CommonGbkIdeographs(const QByteArray& bytes) {
  int count = 0;
  const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (p[i] < 0x80 || i + 1 == bytes.size()) continue;
    count += p[i] >= 0xB0 && p[i] <= 0xF7 && p[i + 1] >= 0xA1 && p[i + 1] <= 0xFE;
    ++i;
  }
  return count;
}

}  // namespace

bool ReadsAsUtf8(const QByteArray& record) {
  if (record.size() > 9 && record[9] == 'a') return true;
  bool wide = false;
  if (!IsUtf8(record, &wide) || !wide) return false;
  bool sound = false;
  platform::text::FromGbk(record, &sound);
  return !sound || CommonGbkIdeographs(record) <= Ideographs(QString::fromUtf8(record));
}

void TMarc::TextOfBytes(const QByteArray& record, QString& text) {
  bool wide = false;
  const bool validUtf8 = IsUtf8(record, &wide);
  bool sound = true;
  if (ReadsAsUtf8(record)) {
    marcCode_ = TMarcCode::TcUtf8;
    text = QString::fromUtf8(record);
    sound = validUtf8;
  } else {
    marcCode_ = TMarcCode::TcAnsi;
    platform::text::FromGbkInto(record.constData(), record.size(), text, &sound);
    if (!sound) {
      // Neither set decodes every byte: the one that fails less often is the record's.
      QString utf8 = QString::fromUtf8(record);
      const int bad = ReplacementCount(utf8);
      const bool someWide = std::any_of(utf8.cbegin(), utf8.cend(), [](QChar c) {
        return c.unicode() >= 0x80 && c.unicode() != 0xFFFD;
      });
      if (bad < ReplacementCount(text) || (bad == ReplacementCount(text) && someWide)) {
        marcCode_ = TMarcCode::TcUtf8;
        text = std::move(utf8);
      }
    }
  }
  codeGiven_ = true;
  pendingDamaged_.clear();
  // A NUL byte decodes in either set, but is read as unreadable (DecodeBytes).
  if (sound && !record.contains('\0')) return;
  QStringList damaged;
  QString rebuilt = RebuildByFields(record, marcCode_, &damaged);
  if (rebuilt.isEmpty()) return;
  pendingDamaged_ = std::move(damaged);
  text = std::move(rebuilt);
}

void TMarc::SetMarcBytes(const QByteArray& record) {
  QString text;
  TextOfBytes(record, text);
  SetMarc(text);
}

void TMarc::ScanMarcBytes(const QByteArray& record) {
  // The last record's text is let go first, so its room takes the next one when nobody else
  // holds it.
  decoded_ = QString();
  TextOfBytes(record, marc_);
  spansOnly_ = true;
  DecodeRecord();
  spansOnly_ = false;
  marcId_.clear();
}

void TMarc::SetMarcType(TMarcCategory format) {
  marcType_ = format;
  if (format == TMarcCategory::mcCNMarc) table_ = &CnMarcVerifiers();
  if (format == TMarcCategory::mcUSMarc) table_ = &UsMarcVerifiers();
  if (entryCount_ > 0) {
    fields_.Clear();
    ParseFields();
    marcId_ = GetField(QStringLiteral("001")).first();
  }
  ShowRecordInGrid();
}

void TMarc::SetProGrid(MarcGrid* grid) {
  if (!grid) return;
  QObject::disconnect(gridConnection_);
  grid_ = grid;
  gridConnection_ = connect(grid->GridObject(), &QObject::destroyed, this,
                            [this] { grid_ = nullptr; });
  PrepareMarcGrid();
  ShowRecordInGrid();
}

void TMarc::ClearFields() {
  fields_.Clear();
  entryCount_ = 0;
}

void TMarc::AddFault(MarcFault fault) {
  if (std::find(faults_.begin(), faults_.end(), fault) == faults_.end()) faults_.push_back(fault);
}

int TMarc::FindVerifier(const QString& tag) const {
  for (size_t i = 0; i < table_->size(); ++i) {
    if ((*table_)[i].tag == tag) return static_cast<int>(i);
  }
  return -1;
}

void TMarc::SetFieldNames(TField& field) const {
  const int i = FindVerifier(field.Tag());
  if (i >= 0) {
    field.SetShortName((*table_)[static_cast<size_t>(i)].shortName);
    field.SetFullName((*table_)[static_cast<size_t>(i)].fullName);
  } else {
    field.SetShortName(kUnknownFieldName);
    field.SetFullName(kUnknownFieldName);
  }
}

TStrArr TMarc::GetField(const QString& tag) {
  TStrArr result;
  const bool control = IsControlField(tag);
  for (TField& f : fields_) {
    if (f.Tag() != tag) continue;
    if (!control) f.RebuildText();
    result.append(f.Text());
  }
  if (result.isEmpty()) result.append(QString());
  return result;
}

TStrArr TMarc::GetSubfield(const QString& tag, QChar code) const {
  TStrArr result;
  if (!TrimControls(tag).isEmpty()) {
    for (const TField& f : fields_) {
      if (f.Tag() != tag) continue;
      for (const TSubField& s : f.Subfields()) {
        if (s.Code() == code) result.append(TrimControls(s.Value()));
      }
    }
  }
  if (result.isEmpty()) result.append(QString());
  return result;
}

void TMarc::AddField(const QString& tag, QChar ind1, QChar ind2) {
  TField f;
  f.SetTag(tag);
  f.SetInd1(ind1);
  f.SetInd2(ind2);
  fields_.Add(std::move(f));
}

void TMarc::AddSubfield(QChar code, const QString& value) {
  if (fields_.Count() == 0) throw std::out_of_range("AddSubfield: the record has no field");
  TSubField& s = fields_.Last().NewSubfield();
  s.SetCode(code);
  s.SetValue(value);
}

void TMarc::AddFieldText(const QString& tag, const QString& text, QChar ind1, QChar ind2) {
  TField f;
  f.SetTag(tag);
  f.SetText(text);
  f.ParseSubfields();
  if (!IsControlField(tag)) {
    f.SetInd1(ind1);
    f.SetInd2(ind2);
  }
  fields_.Add(std::move(f));
}

void TMarc::DeleteSubfield(const QString& tag, QChar code) {
  for (int i = fields_.Count() - 1; i >= 0; --i) {
    TField* f = fields_.FieldAt(i);
    if (f->Tag() != tag) continue;
    f->RemoveSubfields(code);
    if (f->SubfieldCount() == 0) fields_.Delete(i);
  }
}

void TMarc::SortFields(TMarcFields& list, bool byTag, bool subfieldOrder) const {
  if (byTag) {
    std::stable_sort(list.begin(), list.end(), [](const TField& a, const TField& b) {
      return a.Tag() < b.Tag();
    });
  }
  if (subfieldOrder) {
    for (TField& f : list) {
      if (IsControlField(f.Tag())) continue;
      f.SortSubfields();
      f.ParseSubfields();
    }
  }
}

void TMarc::SortFieldsAndEncode(bool byTag, bool subfieldOrder) {
  SortFields(fields_, byTag, subfieldOrder);
  SetMarc(EncodeRecord(fields_));
}

QString TMarc::EncodeRecord(TMarcFields& list) const {
  const TMarcCode code = marcCode_ == TMarcCode::TcUnicode || marcCode_ == TMarcCode::TcUtf8
                            ? marcCode_
                            : TMarcCode::TcAnsi;
  QString directory;
  QString data;
  directory.reserve(list.Count() * kEntryLength);
  int offset = 0;
  for (TField& f : list) {
    if (!IsWritableTag(f.Tag())) return {};
    QString part;
    if (IsControlField(f.Tag())) {
      part = f.Text();
    } else {
      f.RebuildText();
      part.append(f.Ind1()).append(f.Ind2()).append(f.Text());
    }
    part.append(kFieldTerminator);
    const int length = Units(part, code);
    if (length > kMaxFieldLength || offset > kMaxRecordLength) return {};
    directory += f.Tag() + Digits(length, 4) + Digits(offset, 5);
    data += part;
    offset += length;
  }
  // A leader of any other length would shift every position after it.
  QString leader = ldr_.left(kLeaderLength).leftJustified(kLeaderLength, QLatin1Char(' '));
  // The base address counts characters; a wide character in the leader would put it off.
  if (!IsAscii(leader)) return {};
  QString body = leader + directory + kFieldTerminator + data + kRecordTerminator;
  const int total = Units(body, code);
  if (total > kMaxRecordLength) return {};
  body.replace(0, 5, Digits(total, 5));
  body.replace(12, 5, Digits(static_cast<int>(directory.size()) + 25, 5));
  return body;
}

void TMarc::ReadLeader() {
  const QStringView text(marc_);
  if (text.size() < kLeaderLength) AddFault(MarcFault::ShortLeader);
  ldr_ = marc_.left(kLeaderLength);
  const bool lengthOk = ReadDigits(text.mid(0, 5), &recordLength_);
  const bool baseOk = text.size() >= 17 && ReadDigits(text.mid(12, 5), &baseAddress_);
  if (!baseOk) baseAddress_ = 0;
  if (text.size() >= kLeaderLength && (!lengthOk || !baseOk)) {
    AddFault(MarcFault::BadLeaderNumber);
  }
}

void TMarc::DecodeRecord() {
  faults_.clear();
  damaged_ = std::exchange(pendingDamaged_, {});
  if (!damaged_.isEmpty()) AddFault(MarcFault::BadCharacter);
  if (marc_.isEmpty()) {
    codeGiven_ = false;
    AddFault(MarcFault::EmptyRecord);
    return;
  }
  ClearFields();
  decoded_.clear();
  spans_.clear();
  directoryEnd_ = dataStart_ = 0;
  ReadLeader();
  if (baseAddress_ == 0 || marc_.size() < kLeaderLength) return;
  const qsizetype size = marc_.size();
  if (!std::exchange(codeGiven_, false)) {
    marcCode_ = recordLength_ == size ? TMarcCode::TcUnicode : TMarcCode::TcAnsi;
  }
  if (baseAddress_ < kLeaderLength + 1) {
    AddFault(MarcFault::BadBaseAddress);
    return;
  }
  // A GBK record's length is checked once its fields are found: the field walk counts its bytes.
  const size_t truncatedAt = faults_.size();
  const bool countByWalk = marcCode_ == TMarcCode::TcAnsi;
  if (marcCode_ != TMarcCode::TcUnicode && !countByWalk && recordLength_ > Units(marc_, marcCode_)) {
    AddFault(MarcFault::Truncated);
  }
  qsizetype directoryEnd = baseAddress_ - 1;  // the directory's terminator
  if (baseAddress_ > size) {
    AddFault(MarcFault::DirectoryBeyondRecord);
    directoryEnd = marc_.indexOf(kFieldTerminator, kLeaderLength);
    if (directoryEnd < 0) directoryEnd = size;
  } else if ((baseAddress_ - 25) % kEntryLength != 0 || marc_[directoryEnd] != kFieldTerminator) {
    AddFault(MarcFault::BadBaseAddress);
  }
  entryCount_ = static_cast<int>((directoryEnd - kLeaderLength) / kEntryLength);
  decoded_ = marc_;
  directoryEnd_ = kLeaderLength + qsizetype(entryCount_) * kEntryLength;
  dataStart_ = std::min<qsizetype>(baseAddress_, size);
  DetectFormat();
  if (spansOnly_) FindFields();
  else ParseFields();
  if (countByWalk && recordLength_ > RecordBytes()) {
    faults_.insert(faults_.begin() + static_cast<std::ptrdiff_t>(truncatedAt), MarcFault::Truncated);
  }
  if (!spansOnly_) marcId_ = GetField(QStringLiteral("001")).first();
}

qsizetype TMarc::RecordBytes() const {
  const QStringView text(decoded_);
  const QStringView head = text.left(dataStart_), data = text.mid(dataStart_);
  // A surrogate pair cut by the data's start counts once in the whole text.
  const bool cutPair = !head.isEmpty() && head.back().isHighSurrogate() && !data.isEmpty() &&
                       data.front().isLowSurrogate();
  // The leader and directory are digits and letters: walked only when they are not.
  const qsizetype headBytes = IsAscii(head) ? head.size() : ByteWalk(head, marcCode_).Total();
  return headBytes + dataBytes_ - (cutPair ? 2 : 0);
}

void TMarc::DetectFormat() {
  marcType_ = TMarcCategory::mcUnKnown;
  const QChar* text = decoded_.constData();
  for (qsizetype e = kLeaderLength; e < directoryEnd_; e += kEntryLength) {
    const QChar* tag = text + e;
    if (tag[0] == u'2' && tag[1] == u'4' && tag[2] == u'5') {
      marcType_ = TMarcCategory::mcUSMarc;
      return;
    }
    if (tag[0] == u'2' && tag[1] == u'0' && tag[2] == u'0') {
      marcType_ = TMarcCategory::mcCNMarc;
      return;
    }
  }
}

void TMarc::FindFields() {
  spans_.clear();
  const QStringView text(decoded_);
  const QStringView data = text.mid(dataStart_);
  // Offsets count bytes of the data's GBK or UTF-8 form unless the record counts characters.
  const bool bytes = marcCode_ != TMarcCode::TcUnicode && !IsAscii(data);
  ByteWalk walk(data, marcCode_);
  spans_.reserve(static_cast<size_t>(entryCount_));
  for (qsizetype e = kLeaderLength; e < directoryEnd_; e += kEntryLength) {
    int length = 0;
    int start = 0;
    if (!ReadDigits(text.mid(e + 3, 4), &length) || !ReadDigits(text.mid(e + 7, 5), &start) ||
        length < 1) {
      AddFault(MarcFault::BadDirectoryEntry);
      continue;
    }
    qsizetype from = start;
    qsizetype to = start + length - 1;  // the terminator dropped
    if (bytes) {
      from = walk.CharAt(from);
      to = walk.CharAt(to);
    } else if (to >= data.size()) {
      from = to = ByteWalk::kBeyond;
    }
    if (from == ByteWalk::kBeyond || to == ByteWalk::kBeyond) {
      AddFault(MarcFault::FieldBeyondData);
      continue;
    }
    if (from < 0 || to < 0) {
      AddFault(MarcFault::SplitCharacter);
      continue;
    }
    spans_.push_back({e, dataStart_ + from, dataStart_ + to});
  }
  dataBytes_ = bytes ? walk.Total() : data.size();
}

void TMarc::ParseFields() {
  FindFields();
  const QStringView text(decoded_);
  fields_.Items().reserve(spans_.size());
  for (const FieldSpan& span : spans_) {
    const QStringView body = text.mid(span.from, span.to - span.from);
    TField f;
    f.SetTag(SharedTag(text.mid(span.tag, 3)));
    if (IsControlField(f.Tag())) {
      f.SetText(body.toString());
    } else {
      const qsizetype mark = body.indexOf(kSubfieldMark);
      const QStringView head = mark < 0 ? body : body.left(mark);
      // Any two characters are indicators, a Chinese one included.
      const bool indicators = head.size() == 2;
      if (indicators) {
        f.SetInd1(head[0]);
        f.SetInd2(head[1]);
      }
      // A field of indicators only has no subfields; the two characters are not one.
      if (mark >= 0) f.SetText(body.mid(mark).toString());
      else if (!indicators) f.SetText(body.toString());
      f.ParseSubfields();
    }
    fields_.Add(std::move(f));
  }
}

void TMarc::NewRecord(TMarcCategory format) {
  ClearFields();
  marcType_ = format;
  AddDefaultFields();
}

void TMarc::AddDefaultFields() {
  if (marcType_ == TMarcCategory::mcUnKnown) return;
  const bool cn = marcType_ == TMarcCategory::mcCNMarc;
  if (ldr_.isEmpty()) {
    ldr_ = cn ? QStringLiteral("00423nam0 2200229   450 ") : QStringLiteral("00357cam  2200205 a 4500");
  }
  const QDateTime now = platform::clock::Now();
  AddFieldText(QStringLiteral("001"),
               marcId_.isEmpty() ? now.toString(QStringLiteral("hhmmss")) : marcId_);
  if (!cn) {
    AddFieldText(QStringLiteral("005"),
                 now.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".0"));
  }
}

void TMarc::PrepareMarcGrid() {
  if (!grid_) return;
  MarcGrid& g = *grid_;
  g.SetColCount(4);
  g.SetRowCount(1);
  g.SetFixedColAlways(true);
  g.SetFixedRowAlways(true);
  g.SetOptions(MarcGrid::goFixedVertLine | MarcGrid::goFixedHorzLine | MarcGrid::goVertLine |
               MarcGrid::goHorzLine | MarcGrid::goRangeSelect | MarcGrid::goDrawFocusSelected |
               MarcGrid::goRowSizing | MarcGrid::goEditing | MarcGrid::goTabs);
  g.SetWordWrap(true);
  g.SetSizeWhileTypingHeight(true);
  g.SetColumnStretch(true);
  g.SetStretchColumn(3);
  g.SetDirectEdit(true);
  g.SetRowSelect(true);
  g.WriteCellText(0, 0, QStringLiteral("字段名称"));
  g.WriteCellText(1, 0, QStringLiteral("字段"));
  g.WriteCellText(2, 0, QStringLiteral("指"));
  g.WriteCellText(3, 0, QStringLiteral("字段内容"));
  g.SetColWidth(1, 38);
  g.SetColWidth(2, 24);
  g.SetGridFont(QStringLiteral("宋体"), 12);
  g.SetScrollBars(MarcGrid::ssBoth);
  g.SetScrollType(MarcGrid::ssFlat);
  g.SetAutoSize(false);
  g.AutoSizeColumn(0);
}

void TMarc::ShowRecordInGrid() {
  if (!grid_ || marc_.isEmpty()) return;
  MarcGrid& g = *grid_;
  g.SetRowCount(fields_.Count() + 2);
  g.WriteCellText(0, 1, QStringLiteral("记录头标区"));
  g.WriteCellText(1, 1, QStringLiteral("LDR"));
  g.WriteCellText(2, 1, QString());
  g.WriteCellText(3, 1, ldr_);
  int row = 2;
  for (TField& f : fields_) {
    SetFieldNames(f);
    g.WriteCellText(0, row, f.FullName());
    g.WriteCellText(1, row, f.Tag());
    g.WriteCellText(2, row, QString(f.Ind1()) + f.Ind2());
    QString text = f.Text();
    text.replace(kSubfieldMark, QLatin1Char('$'));
    g.WriteCellText(3, row, text);
    ++row;
  }
  g.AutoSizeColumn(0);
  g.AutoSizeRows(false, 1);
  LockControlFieldRows();
}

void TMarc::LockControlFieldRows() {
  if (!grid_) return;
  MarcGrid& g = *grid_;
  for (int row = 1; row < g.RowCount(); ++row) {
    const bool control = IsControlField(g.ReadCellText(1, row));
    for (int col = 1; col <= 3; ++col) g.SetCellReadOnly(col, row, control);
    g.AutoSizeRow(row);
  }
  g.Repaint();
}

}  // namespace exchange::marc
