#include "exchange/import/MarcRecords.h"

#include "exchange/marc/UMarc.h"
#include "platform/text/GbkPairs.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace exchange_import {

namespace {

using namespace exchange::marc;

constexpr char kRecordEnd = 0x1D;
constexpr char kFieldEnd = 0x1E;
constexpr char kSubfield = 0x1F;

// A key of four characters (a tag and a code, as nearly all are) as one number; 0 for others.
quint64 Packed(QStringView tag, QStringView code) {
  if (tag.size() + code.size() != 4) return 0;
  quint64 v = 0;
  for (QChar c : tag) v = v << 16 | c.unicode();
  for (QChar c : code) v = v << 16 | c.unicode();
  return v;
}

quint64 Packed(const Piece& piece) { return Packed(piece.tag, QStringView(&piece.code, 1)); }

// True when the piece's tag + code is the key tag + code, compared in place.
bool IsKey(const Piece& piece, QStringView tag, QStringView code) {
  const qsizetype n = piece.tag.size();
  if (n + 1 != tag.size() + code.size()) return false;
  auto at = [&](qsizetype i) { return i < tag.size() ? tag[i] : code[i - tag.size()]; };
  for (qsizetype i = 0; i < n; ++i)
    if (piece.tag[i] != at(i)) return false;
  return piece.code == at(n);
}



// Adds a value to a cell: the first as it is, a later one after "," unless it equals the
// whole text gathered so far.
void Gather(QString& cell, bool& started, QStringView value) {
  if (!started) {
    cell = value.toString();
    started = true;
  } else if (value != cell) {
    cell += u',';
    cell += value;
  }
}

const QString kBlankIndicators = QStringLiteral("  ");

// The first subfield mark at or after `from`, or -1. Subfields are short: a plain walk beats the
// general search's calls.
qsizetype MarkAt(QStringView text, qsizetype from) {
  const char16_t* p = text.utf16();
  for (qsizetype i = from, n = text.size(); i < n; ++i)
    if (p[i] == kSubfieldMark.unicode()) return i;
  return -1;
}

}  // namespace

// Numeric tags as numbers 0-999, so a record's tags are looked up without making strings.
class TagSet {
 public:
  explicit TagSet(const QSet<QString>& tags) : tags_(tags), numeric_(1000) {
    for (const QString& t : tags)
      if (const int n = Number(t); n >= 0) numeric_[size_t(n)] = true;
  }
  bool Contains(QStringView tag) const {
    const int n = Number(tag);
    return n >= 0 ? bool(numeric_[size_t(n)]) : tags_.contains(tag.toString());
  }
  // The same for a tag of three ASCII bytes.
  bool ContainsAscii(const char* tag) const {
    if (IsDigit(tag[0]) && IsDigit(tag[1]) && IsDigit(tag[2]))
      return numeric_[size_t((tag[0] - '0') * 100 + (tag[1] - '0') * 10 + (tag[2] - '0'))];
    return tags_.contains(QString::fromLatin1(tag, 3));
  }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static int Number(QStringView tag) {
    if (tag.size() != 3) return -1;
    int n = 0;
    for (QChar c : tag) {
      if (c < u'0' || c > u'9') return -1;
      n = n * 10 + (c.unicode() - u'0');
    }
    return n;
  }
  QSet<QString> tags_;
  std::vector<bool> numeric_;
};

namespace {

// Room of its own asked of the system, in large pages where it gives them (a hint: small pages
// when refused); nullptr when there is none. A million records' worth of small pages took
// longer to fault in than the records took to read.
void* LargeRoom(size_t bytes) {
  void* room = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (room == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
  madvise(room, bytes, MADV_HUGEPAGE);
#endif
  return room;
}

}  // namespace

FileBytes::~FileBytes() { Free(); }

void FileBytes::Free() {
  bytes_ = QByteArray();
  if (room_) munmap(room_, roomSize_);
  room_ = nullptr;
  roomSize_ = 0;
}

void FileBytes::Read(QIODevice& file) {
  Free();
  const qint64 size = file.isSequential() ? 0 : file.size() - file.pos();
  void* room = size > 0 ? LargeRoom(size_t(size)) : nullptr;
  if (!room) {
    bytes_ = file.readAll();
    return;
  }
  room_ = room;
  roomSize_ = size_t(size);
  char* at = static_cast<char*>(room);
  qint64 got = 0;
  for (qint64 n = 0; got < size && (n = file.read(at + got, size - got)) > 0;) got += n;
  if (got == size && file.atEnd()) {
    bytes_ = QByteArray::fromRawData(at, qsizetype(size));
    return;
  }
  // A file that changed while it was read: what it gave, as a read to its end gives it.
  QByteArray all(at, qsizetype(got));
  Free();
  bytes_ = all + file.readAll();
}

QString MarcMapping::Key() const {
  if (tag.isEmpty() || code.isEmpty()) return {};
  return tag + code;
}

namespace {

// The number of `width` ASCII digits at `at`, or -1.
int DigitsAt(const QByteArray& bytes, qsizetype at, int width) {
  if (at < 0 || at + width > bytes.size()) return -1;
  int v = 0;
  for (int i = 0; i < width; ++i) {
    const char c = bytes[at + i];
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Where a record starting at `from` ends by its leader's length, when that is before `end` (the
// next terminator or the end) and a record's leader stands there: the record's last field ends
// just before, and the leader's length and data address are numbers. 0 otherwise.
qsizetype NextLeaderInside(const QByteArray& line, qsizetype from, qsizetype end) {
  constexpr int kLeader = 24;
  const int length = DigitsAt(line, from, 5);
  if (length <= kLeader) return 0;
  // The terminator gone (the next leader right after the last field) or another byte in its place.
  for (const qsizetype at : {from + length - 1, from + qsizetype(length)}) {
    if (at + kLeader > end || line[from + length - 2] != kFieldEnd) continue;
    const int next = DigitsAt(line, at, 5), base = DigitsAt(line, at + 12, 5);
    if (next > kLeader && base > kLeader && base < next) return at;
  }
  return 0;
}

}  // namespace

QList<QByteArray> CutAtTerminators(const QByteArray& line, const std::function<void(int)>& progress, bool views) {
  QList<QByteArray> records;
  const qsizetype size = line.size();
  const auto piece = [&](qsizetype from, qsizetype length) {
    return views ? QByteArray::fromRawData(line.constData() + from, length) : line.mid(from, length);
  };
  qsizetype from = 0;
  while (from < size) {
    const qsizetype end = line.indexOf(kRecordEnd, from);
    // A record that lost its terminator runs into the next one: its leader's length says where
    // it ends, and the next record is read from its own leader.
    if (const qsizetype next = NextLeaderInside(line, from, end < 0 ? size : end); next > 0) {
      records << piece(from, next - from);
      if (progress) progress(int(records.size()));
      from = next;
      continue;
    }
    if (end < 0) {
      records << piece(from, size - from);
      break;
    }
    records << piece(from, end - from);
    if (progress) progress(int(records.size()));
    from = end + 1;
    // Blanks and control bytes between records; trailing ones of the last record stay.
    while (from < size && uchar(line[from]) <= ' ') ++from;
  }
  return records;
}

QList<QByteArray> Lines(const QByteArray& file, bool views) {
  if (!views) {
    QList<QByteArray> lines = file.split('\n');
    for (QByteArray& line : lines)
      if (line.endsWith('\r')) line.chop(1);
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
  }
  QList<QByteArray> lines;
  const char* data = file.constData();
  const qsizetype size = file.size();
  for (qsizetype from = 0; from <= size;) {
    qsizetype end = file.indexOf('\n', from);
    if (end < 0) end = size;
    qsizetype length = end - from;
    if (length > 0 && data[from + length - 1] == '\r') --length;
    lines << QByteArray::fromRawData(data + from, length);
    from = end + 1;
  }
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

namespace {

// Whether a line holds one record and nothing more: no terminator before its end, and a leader
// length (where the leader gives one) that is the line's, with or without the terminator.
bool IsOneRecord(const QByteArray& line) {
  qsizetype length = line.size();
  const qsizetype end = line.indexOf(kRecordEnd);
  if (end >= 0) {
    for (qsizetype i = end + 1; i < line.size(); ++i)
      if (uchar(line[i]) > ' ') return false;
    length = end + 1;
  }
  if (line.size() < 5) return true;
  int leader = 0;
  for (int i = 0; i < 5; ++i) {
    if (line[i] < '0' || line[i] > '9') return true;  // no length to hold it to (a plain record)
    leader = leader * 10 + (line[i] - '0');
  }
  return leader == length || (end < 0 && leader == length + 1);
}

}  // namespace

QList<QByteArray> SplitRecords(const QByteArray& file) { return RecordsOf(file); }

QList<QByteArray> RecordsOf(const QByteArray& file, const std::function<void(int)>& progress, bool views) {
  QList<QByteArray> lines = Lines(file, views);
  if (lines.size() == 1) return CutAtTerminators(lines.front(), progress, views);
  // A line break inside a record (or a file of records one after another with a stray break)
  // makes lines that are not records: then the terminators say where records end.
  const bool cut = file.contains(kRecordEnd) &&
                   std::any_of(lines.cbegin(), lines.cend(), [](const QByteArray& l) { return !IsOneRecord(l); });
  if (!cut) return lines;
  lines.clear();
  qsizetype from = 0;
  while (from < file.size() && uchar(file[from]) <= ' ') ++from;
  const QByteArray rest = views ? QByteArray::fromRawData(file.constData() + from, file.size() - from) : file.mid(from);
  QList<QByteArray> records = CutAtTerminators(rest, progress, views);
  // The last record keeps no line break of the file's end.
  if (!records.isEmpty()) {
    QByteArray& last = records.back();
    qsizetype n = last.size();
    while (n > 0 && (last[n - 1] == '\n' || last[n - 1] == '\r')) --n;
    if (n != last.size()) last = views ? QByteArray::fromRawData(last.constData(), n) : last.left(n);
    if (last.isEmpty()) records.removeLast();
  }
  return records;
}

RecordReader::RecordReader() : marc_(std::make_unique<TMarc>()) {}
RecordReader::~RecordReader() = default;

TMarcCategory RecordReader::Format() const { return plain_ ? TMarcCategory::mcCNMarc : marc_->MarcType(); }

const QStringList& RecordReader::DamagedTags() const {
  static const QStringList none;
  return plain_ ? none : marc_->DamagedTags();
}

void RecordReader::Want(const QSet<QString>& tags) {
  if (!wanted_ || wantedTags_ != tags) {
    wanted_ = std::make_unique<TagSet>(tags);
    wantedTags_ = tags;
  }
}

bool RecordReader::ReadForPreview(const QByteArray& record, const QSet<QString>& tags, Pieces& into, QString* why) {
  Want(tags);
  if (CutPlain(record, into)) return true;
  return Read(record, tags, into, why);
}

namespace {

// Digits of an ASCII number field; false for anything else, as the record class reads them.
bool AsciiDigits(const char* p, int n, int* value) {
  int v = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
    v = v * 10 + (p[i] - '0');
  }
  *value = v;
  return true;
}

quint64 RawKey(const char* tag, char code) {
  return quint64(uchar(tag[0])) << 48 | quint64(uchar(tag[1])) << 32 | quint64(uchar(tag[2])) << 16 | uchar(code);
}

}  // namespace

bool RecordReader::CutPlain(const QByteArray& record, Pieces& into) {
  // The conditions under which the record class would decode the record as GBK without a fault
  // and find its fields where its directory's byte offsets say; anything else is left to it.
  const QByteArray* whole = &record;
  if (!record.endsWith(kRecordEnd)) {
    withEnd_.resize(record.size() + 1);
    std::memcpy(withEnd_.data(), record.constData(), size_t(record.size()));
    withEnd_[record.size()] = kRecordEnd;
    whole = &withEnd_;
  }
  const char* p = whole->constData();
  const qsizetype size = whole->size();
  constexpr int kLeader = 24, kEntry = 12;
  if (size <= kLeader || ReadsAsUtf8(*whole)) return false;
  int length = 0, base = 0;
  if (!AsciiDigits(p, 5, &length) || !AsciiDigits(p + 12, 5, &base)) return false;
  if (length <= 0 || length > size || base <= kLeader || base >= size || (base - 25) % kEntry != 0 ||
      p[base - 1] != kFieldEnd)
    return false;
  // The leader and directory are ASCII: eight bytes at a time.
  int i = 0;
  for (std::uint64_t eight; i + 8 <= base; i += 8)
    if (std::memcpy(&eight, p + i, 8), eight & 0x8080808080808080ull) return false;
  for (; i < base; ++i)
    if (uchar(p[i]) >= 0x80) return false;
  // A NUL byte is unreadable: marked and named by the record class.
  if (std::memchr(p + base, 0, size_t(size - base))) return false;
  if (!platform::text::GbkPairStarts(p + base, size - base, starts_)) return false;
  const char* data = p + base;
  const qsizetype dataSize = size - base;
  const int entries = (base - 1 - kLeader) / kEntry;
  // CNMARC: a 200 field before any 245 one.
  bool cnmarc = false;
  for (int e = 0; e < entries && !cnmarc; ++e) {
    const char* tag = p + kLeader + e * kEntry;
    if (tag[0] == '2' && tag[1] == '4' && tag[2] == '5') return false;
    cnmarc = tag[0] == '2' && tag[1] == '0' && tag[2] == '0';
  }
  if (!cnmarc) return false;
  const unsigned char* starts = starts_.data();
  into.items.clear();
  into.text = QString();
  into.raw.clear();
  auto refuse = [&] {
    into.raw.clear();
    return false;
  };
  for (int e = 0; e < entries; ++e) {
    const char* entry = p + kLeader + e * kEntry;
    int fieldLength = 0, start = 0;
    if (!AsciiDigits(entry + 3, 4, &fieldLength) || !AsciiDigits(entry + 7, 5, &start) || fieldLength < 1)
      return refuse();
    const qsizetype from = start, to = qsizetype(start) + fieldLength - 1;  // the terminator dropped
    if (to >= dataSize || !starts[from] || !starts[to]) return refuse();
    if (!wanted_->ContainsAscii(entry)) continue;
    const char* body = data + from;
    const qsizetype n = to - from;
    const bool control = (entry[0] == 'L' && entry[1] == 'D' && entry[2] == 'R') ||
                         (entry[0] == '0' && entry[1] == '0' && entry[2] >= '1' && entry[2] <= '9');
    if (control) {
      into.raw.push_back({RawKey(entry, '@'), QByteArrayView(body, n)});
      continue;
    }
    const auto* markAt = static_cast<const char*>(std::memchr(body, kSubfield, size_t(n)));
    const qsizetype head = markAt ? markAt - body : n;
    // Any two characters are indicators, as the record class takes them.
    qsizetype headChars = 0;
    for (qsizetype i = 0; i < head && headChars <= 2; ++i) headChars += starts[from + i];
    const bool indicators = headChars == 2;
    into.raw.push_back({RawKey(entry, '@'), indicators ? QByteArrayView(body, head) : QByteArrayView("  ", 2)});
    const char* subfields = markAt ? markAt : body;
    const qsizetype count = markAt ? n - head : indicators ? 0 : n;
    for (qsizetype pos = 0; pos <= count;) {
      const auto* found = static_cast<const char*>(std::memchr(subfields + pos, kSubfield, size_t(count - pos)));
      const qsizetype next = found ? found - subfields : count;
      if (next > pos) {
        const char code = subfields[pos];
        if (uchar(code) >= 0x80) return refuse();  // a code of two bytes: left to the record class
        into.raw.push_back({RawKey(entry, code), QByteArrayView(subfields + pos + 1, next - pos - 1)});
      }
      pos = next + 1;
    }
  }
  into.isRaw = true;
  plain_ = true;
  return true;
}

std::optional<Pieces> RecordReader::Read(const QByteArray& record, const QSet<QString>& tags, QString* why) {
  Pieces pieces;
  if (!Read(record, tags, pieces, why)) return std::nullopt;
  return pieces;
}

bool RecordReader::Read(const QByteArray& record, const QSet<QString>& tags, Pieces& into, QString* why) {
  auto refuse = [why](const QString& reason) {
    if (why) *why = reason;
    return false;
  };
  // The last record's text is let go, so that the next one is decoded into its room.
  plain_ = false;
  into.isRaw = false;
  into.raw.clear();
  into.items.clear();
  into.text = QString();
  // The cutter drops the record terminator; the record's length counts it. The copy that adds
  // it keeps its buffer from record to record.
  if (record.endsWith(kRecordEnd)) {
    marc_->ScanMarcBytes(record);
  } else {
    withEnd_.resize(record.size() + 1);
    std::memcpy(withEnd_.data(), record.constData(), size_t(record.size()));
    withEnd_[record.size()] = kRecordEnd;
    marc_->ScanMarcBytes(withEnd_);
  }
  // A byte the character set cannot read hurts only its field, as at the Z39.50 look-up: the
  // record is kept with the damage marked, and the caller names the field.
  for (const MarcFault fault : marc_->Faults())
    if (fault != MarcFault::BadCharacter) return refuse(MarcFaultText(fault));
  if (marc_->RecordLength() <= 0) return refuse(MarcFaultText(MarcFault::BadLeaderNumber));
  if (marc_->MarcType() == TMarcCategory::mcUSMarc) return refuse(QStringLiteral("USMARC（MARC 21）格式的记录"));
  Want(tags);
  // Cut as the record class cuts a field into indicators and subfields, in views of the text.
  // The piece list keeps its capacity from record to record.
  into.text = marc_->Decoded();
  into.items.clear();
  const QStringView text(into.text);
  for (const TMarc::FieldSpan& span : marc_->Spans()) {
    const QStringView tag = text.mid(span.tag, 3);
    if (!wanted_->Contains(tag)) continue;
    const QStringView body = text.mid(span.from, span.to - span.from);
    if (IsControlTag(marc_->MarcType(), tag)) {
      into.items.push_back({tag, u'@', body});
      continue;
    }
    const qsizetype mark = MarkAt(body, 0);
    const QStringView head = mark < 0 ? body : body.left(mark);
    // Any two characters are indicators; a field of indicators only has no subfields.
    const bool indicators = head.size() == 2;
    into.items.push_back({tag, u'@', indicators ? head : QStringView(kBlankIndicators)});
    const QStringView subfields = mark >= 0 ? body.mid(mark) : indicators ? QStringView() : body;
    for (qsizetype pos = 0; pos <= subfields.size();) {
      qsizetype next = MarkAt(subfields, pos);
      if (next < 0) next = subfields.size();
      if (next > pos) into.items.push_back({tag, subfields[pos], subfields.mid(pos + 1, next - pos - 1)});
      pos = next + 1;
    }
  }
  return true;
}

std::optional<Pieces> ParseRecord(const QByteArray& record, const QSet<QString>& tags) {
  return RecordReader().Read(record, tags);
}

QList<QPair<QString, QString>> Pieces::List() const {
  QList<QPair<QString, QString>> list;
  for (const Piece& p : items) list.append({p.tag.toString() + p.code, p.value.toString()});
  return list;
}

QString CellText(const Pieces& pieces, const QString& key) {
  QString cell;
  if (key.isEmpty()) return cell;
  bool started = false;
  for (const Piece& p : pieces.items)
    if (IsKey(p, key, {})) Gather(cell, started, p.value);
  return cell;
}

PreviewRows::PreviewRows(const QList<MarcMapping>& mapping) : mapping_(mapping) {
  // Columns by key: four-character keys (a tag and a code, as nearly all are) as numbers in a
  // sorted list, the few others compared in place.
  for (qsizetype j = 0; j < mapping.size(); ++j) {
    const MarcMapping& m = mapping[j];
    if (m.tag.isEmpty() || m.code.isEmpty()) continue;
    if (const quint64 k = Packed(m.tag, m.code)) byKey_.emplace_back(k, j);
    else others_.push_back(j);
  }
  std::sort(byKey_.begin(), byKey_.end());
}

void PreviewRows::Append(const Pieces& pieces, PreviewTable& table) const {
  const qsizetype n = mapping_.size();
  Q_ASSERT(table.Columns() == n);
  first_.assign(size_t(n), -1);
  last_.assign(size_t(n), -1);
  firstBytes_.assign(size_t(n), 0);
  hits_.clear();
  // Room enough for every value as UTF-8 and a separator before each: at most three bytes for
  // a character of UTF-16 and for a byte of GBK.
  qsizetype room = 0;
  auto hit = [&](qsizetype j, qsizetype piece, qsizetype units) {
    const qsizetype h = qsizetype(hits_.size());
    hits_.push_back({piece, -1});
    if (last_[j] < 0) first_[j] = h;
    else hits_[last_[j]].next = h;
    last_[j] = h;
    room += 3 * units + 1;
  };
  auto byKey = [&](quint64 k, auto&& found) {
    for (auto it = std::lower_bound(byKey_.begin(), byKey_.end(), std::pair<quint64, qsizetype>(k, 0));
         it != byKey_.end() && it->first == k; ++it)
      found(it->second);
  };
  if (pieces.isRaw) {
    // Keys of other lengths than a tag and one code never match a piece of three-byte tag.
    for (qsizetype i = 0; i < qsizetype(pieces.raw.size()); ++i)
      byKey(pieces.raw[size_t(i)].key, [&](qsizetype j) { hit(j, i, pieces.raw[size_t(i)].value.size()); });
  } else {
    for (qsizetype i = 0; i < qsizetype(pieces.items.size()); ++i) {
      const Piece& p = pieces.items[size_t(i)];
      byKey(Packed(p), [&](qsizetype j) { hit(j, i, p.value.size()); });
      for (qsizetype j : others_)
        if (IsKey(p, mapping_[j].tag, mapping_[j].code)) hit(j, i, p.value.size());
    }
  }
  // A value as UTF-8 at `out`; the end of what was written.
  auto put = [&](qsizetype piece, char* out) {
    if (pieces.isRaw) {
      const QByteArrayView v = pieces.raw[size_t(piece)].value;
      return platform::text::GbkPairsToUtf8(v.data(), v.size(), out);
    }
    return utf8_.appendToBuffer(out, pieces.items[size_t(piece)].value);
  };
  // Each column's values gathered as Gather does, straight into the table's text as UTF-8 (a
  // character of UTF-16 takes at most three bytes).
  char* const text = table.StartRow(room);
  qsizetype at = 0;
  for (qsizetype j = 0; j < n; ++j) {
    const qsizetype from = at;
    for (qsizetype h = first_[j]; h >= 0; h = hits_[h].next) {
      if (h == first_[j]) {
        at = put(hits_[h].piece, text + at) - text;
        firstBytes_[size_t(j)] = at - from;
        continue;
      }
      // A later value goes after ",", unless it equals the whole text gathered so far.
      char* const start = text + at + 1;
      char* const end = put(hits_[h].piece, start);
      if (end - start == at - from && std::memcmp(start, text + from, size_t(at - from)) == 0) continue;
      text[at] = ',';
      at = end - text;
    }
    table.EndCell(at, first_[j] < 0);
  }
  table.EndRow(at);
}

namespace {
// Text blocks of a preview table: two large pages each.
constexpr qsizetype kPreviewBlockBytes = qsizetype(1) << 22;
}  // namespace

PreviewTable::~PreviewTable() { Clear(0); }

void PreviewTable::Clear(int columns) {
  columns_ = columns;
  for (const Block& b : blocks_) munmap(b.text, b.bytes);
  blocks_.clear();
  blockUsed_ = blockSize_ = 0;
  std::vector<const char*>().swap(starts_);
  std::vector<quint32>().swap(ends_);
}

void PreviewTable::Reserve(qsizetype rows) {
  starts_.reserve(size_t(rows));
  ends_.reserve(size_t(rows) * size_t(columns_));
}

char* PreviewTable::StartRow(qsizetype bytes) {
  if (blocks_.empty() || blockSize_ - blockUsed_ < bytes) {
    const qsizetype size = std::max(kPreviewBlockBytes, bytes);
    blocks_.reserve(blocks_.size() + 1);
    auto* text = static_cast<char*>(LargeRoom(size_t(size)));
    if (!text) throw std::bad_alloc();
    blocks_.push_back({text, size_t(size)});
    blockSize_ = size;
    blockUsed_ = 0;
  }
  char* at = blocks_.back().text + blockUsed_;
  starts_.push_back(at);
  return at;
}

QString PreviewTable::Cell(qsizetype row, int column) const {
  const QByteArrayView bytes = Bytes(row, column);
  if (bytes.isNull()) return {};
  if (bytes.isEmpty()) return QStringLiteral("");
  return QString::fromUtf8(bytes);
}

QStringList PreviewTable::operator[](qsizetype row) const {
  QStringList cells;
  cells.reserve(columns_);
  for (int c = 0; c < columns_; ++c) cells << Cell(row, c);
  return cells;
}

QStringList PreviewRow(const Pieces& pieces, const QList<MarcMapping>& mapping) {
  PreviewTable one(int(mapping.size()));
  PreviewRows(mapping).Append(pieces, one);
  return one[0];
}

QByteArray changechr(QByteArray text) {
  text.replace(kSubfield, ';');
  text.replace(kFieldEnd, '@');
  return text;
}

}  // namespace exchange_import
