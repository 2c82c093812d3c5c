// The structure of a binary workbook, checked before the file goes to the .xls library: the
// compound file's header, sector chains and directory, and in the workbook stream every record's
// length, every string's length and every cell's place. The library trusts all of these.
#include <QByteArray>
#include <QSet>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/office/Readers.h"

namespace platform::office {
namespace {

// In a sector table this value closes a chain properly; Chain refuses the other marker values.
// kNoStream is the directory's own marker for a link that leads nowhere.
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr uint32_t kMaxSector = 0xFFFFFFFA;  // numbers above are markers

// Little-endian and byte by byte, so `p` needs no alignment. The casts to uint8_t keep a byte
// above 0x7F from being sign-extended: FE FF gives 0xFFFE.
uint16_t U16(const char* p) { return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8); }
uint32_t U32(const char* p) { return uint32_t(U16(p)) | uint32_t(U16(p + 2)) << 16; }

// Why the file was refused; set once, at the first fault found.
struct Refusal {
  QString why;
  bool old = false;  // the workbook stream is of the formats before Excel 5
  // Returns false so that a check can refuse and leave in one statement. A later call keeps the
  // earlier text.
  bool Fail(const QString& text) {
    if (why.isEmpty()) why = text;
    return false;
  }
};

// Gives access to the streams packed in the file. Open must have returned true before Find or
// Stream is used, since it fills the tables they read and checks the directory sectors that Entry
// dereferences without a test. The file's bytes are held by reference and must outlive the object.
class CompoundFile {
 public:
  CompoundFile(const QByteArray& file, Refusal& r) : file_(file), r_(r) {}

  bool Open() {
    const char* h = file_.constData();
    if (file_.size() < 512) return r_.Fail(QStringLiteral("文件短于文件头，已被截断"));
    if (file_.left(8) != QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
      return r_.Fail(QStringLiteral("文件头不是Excel 97-2003工作簿的文件头"));
    const uint16_t major = U16(h + 26), shift = U16(h + 30);
    // Only two pairs of version and sector size pass: 3 with 512 bytes, 4 with 4096. The 64-byte
    // short sectors and the 4096-byte limit for short streams are required here because Stream has
    // both numbers built in.
    if (U16(h + 28) != 0xFFFE || !((major == 3 && shift == 9) || (major == 4 && shift == 12)) ||
        U16(h + 32) != 6 || U32(h + 56) != 4096)
      return r_.Fail(QStringLiteral("文件头的版本或扇区大小无效"));
    size_ = 1u << shift;
    if (file_.size() < qsizetype(size_)) return r_.Fail(QStringLiteral("文件短于一个扇区"));
    // Rounded up, so a partial last sector counts: 1600 bytes with 512-byte sectors give 1599 /
    // 512 = 3. Sector still returns null for that partial one.
    sectors_ = uint32_t((file_.size() - size_ + size_ - 1) / size_);
    // The allocation table's sectors: 109 in the header, the rest in a chain of their own.
    const uint32_t fatCount = U32(h + 44);
    // The bound by the file's own sectors also limits how far the loops below can grow
    // `fatSectors`.
    if (fatCount == 0 || fatCount > sectors_) return r_.Fail(QStringLiteral("分配表扇区数无效"));
    std::vector<uint32_t> fatSectors;
    for (uint32_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i) fatSectors.push_back(U32(h + 76 + 4 * i));
    uint32_t difat = U32(h + 68);
    QSet<uint32_t> seen;
    // Runs only when the header's 109 slots were not enough. `n` is the declared number of index
    // sectors; reaching 0 with entries still wanted is a refusal, tested before the decrement so
    // that it never wraps.
    for (uint32_t n = U32(h + 72); fatSectors.size() < fatCount; --n) {
      if (n == 0 || difat >= sectors_ || seen.contains(difat)) return r_.Fail(QStringLiteral("分配表索引链断裂或成环"));
      seen.insert(difat);
      const char* s = Sector(difat);
      if (!s) return r_.Fail(QStringLiteral("分配表索引扇区超出文件末尾"));
      // The last slot of an index sector links to the next one, so a 512-byte sector holds 127
      // entries.
      const uint32_t per = size_ / 4 - 1;
      for (uint32_t i = 0; i < per && fatSectors.size() < fatCount; ++i) fatSectors.push_back(U32(s + 4 * i));
      difat = U32(s + 4 * per);
    }
    for (uint32_t sector : fatSectors) {
      // The range test must come before Sector: 0xFFFFFFFF would wrap to 0 in its `n + 1` and
      // yield the header.
      const char* s = sector < sectors_ ? Sector(sector) : nullptr;
      if (!s) return r_.Fail(QStringLiteral("分配表扇区超出文件末尾"));
      for (uint32_t i = 0; i < size_ / 4; ++i) fat_.push_back(U32(s + 4 * i));
    }
    // The directory, and the short streams' table and container.
    if (!Chain(fat_, U32(h + 48), &directory_) || directory_.empty())
      return r_.Fail(QStringLiteral("目录扇区链断裂或成环"));
    entries_ = uint32_t(directory_.size() * (size_ / 128));
    if (Type(0) != 5) return r_.Fail(QStringLiteral("缺少根目录项"));
    if (!CheckTree()) return false;
    std::vector<uint32_t> miniFatSectors;
    if (U32(h + 64) > 0 && !Chain(fat_, U32(h + 60), &miniFatSectors))
      return r_.Fail(QStringLiteral("小扇区分配表的扇区链断裂或成环"));
    for (uint32_t sector : miniFatSectors) {
      // No null test is needed: Chain has already checked each sector of a `fat_` chain against
      // the file.
      const char* s = Sector(sector);
      for (uint32_t i = 0; i < size_ / 4; ++i) miniFat_.push_back(U32(s + 4 * i));
    }
    // The root entry's start and size locate the container that the short streams are cut from, so
    // this waits until entry 0 is known to be the root.
    const auto mini = ReadLarge(Start(0), Size(0));
    if (!mini) return r_.Fail(QStringLiteral("小扇区数据流的扇区链无效"));
    miniStream_ = *mini;
    return true;
  }

  // The first stream entry with one of the names (compared without case), or nothing.
  std::optional<uint32_t> Find(const QStringList& names) const {
    // Scans the entries in storage order instead of following the tree; entry 0 is the root and is
    // skipped. The order of `names` does not matter.
    for (uint32_t i = 1; i < entries_; ++i) {
      if (Type(i) == 2 && names.contains(Name(i), Qt::CaseInsensitive)) return i;
    }
    return std::nullopt;
  }

  std::optional<QByteArray> Stream(uint32_t entry) const {
    const uint64_t size = Size(entry);
    // Short streams live in 64-byte pieces of `miniStream_`: one of 100 bytes needs a chain of at
    // least 2 pieces, and the 128 bytes collected are cut back to 100.
    if (size < 4096) {
      std::vector<uint32_t> chain;
      if (!Chain(miniFat_, Start(entry), &chain) || uint64_t(chain.size()) * 64 < size) return std::nullopt;
      QByteArray out;
      for (uint32_t s : chain) {
        if (qsizetype(s + 1) * 64 > miniStream_.size()) return std::nullopt;
        out += miniStream_.mid(qsizetype(s) * 64, 64);
      }
      return out.left(qsizetype(size));
    }
    return ReadLarge(Start(entry), size);
  }

 private:
  const char* Sector(uint32_t n) const {
    // The header takes the place of one sector, so sector 0 begins at `size_`. A sector not wholly
    // inside the file gives null.
    const qsizetype at = qsizetype(n + 1) * size_;
    return at + size_ <= file_.size() ? file_.constData() + at : nullptr;
  }
  const char* Entry(uint32_t i) const {
    // With 512-byte sectors there are 4 entries in each: entry 5 is in the second directory
    // sector, at offset 128. `i` must be below `entries_`.
    return Sector(directory_[i / (size_ / 128)]) + (i % (size_ / 128)) * 128;
  }
  uint8_t Type(uint32_t i) const { return uint8_t(Entry(i)[66]); }
  uint32_t Start(uint32_t i) const { return U32(Entry(i) + 116); }
  uint64_t Size(uint32_t i) const {
    // Version 3 files may leave garbage in the high half.
    const uint64_t high = size_ == 512 ? 0 : U32(Entry(i) + 124);
    return high << 32 | U32(Entry(i) + 120);
  }
  QString Name(uint32_t i) const {
    const uint16_t bytes = U16(Entry(i) + 64);
    // The length is in bytes and includes the closing null: 18 bytes are 8 characters. It is
    // checked here as well as in CheckTree because Find also visits entries the tree does not
    // reach.
    if (bytes < 2 || bytes > 64 || bytes % 2) return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(Entry(i)), bytes / 2 - 1);
  }

  // Follows a chain of the table from `start`; false when it leaves the table or loops.
  bool Chain(const std::vector<uint32_t>& table, uint32_t start, std::vector<uint32_t>* out) const {
    out->clear();
    // One mark per table slot bounds the walk: a chain cannot take more steps than the table has
    // slots.
    std::vector<bool> seen(table.size());
    for (uint32_t s = start; s != kEndOfChain;) {
      if (s >= table.size() || seen[s]) return false;
      seen[s] = true;
      // Only numbers from `fat_` are sectors of the file. Those from `miniFat_` count 64-byte
      // pieces, which Stream checks against the container.
      if (&table == &fat_ && !Sector(s)) return false;
      out->push_back(s);
      s = table[s];
      if (s >= kMaxSector && s != kEndOfChain) return false;
    }
    return true;
  }

  std::optional<QByteArray> ReadLarge(uint32_t start, uint64_t size) const {
    if (size == 0) return QByteArray();
    // Tested before the reserve below, so a declared size larger than the file never turns into an
    // allocation.
    if (size > uint64_t(file_.size())) return std::nullopt;
    std::vector<uint32_t> chain;
    // The chain may be longer than needed but not shorter: 600 bytes in 512-byte sectors take 2,
    // and the 1024 bytes read are cut to 600.
    if (!Chain(fat_, start, &chain) || uint64_t(chain.size()) * size_ < size) return std::nullopt;
    QByteArray out;
    out.reserve(qsizetype(size));
    for (uint32_t s : chain) out.append(Sector(s), size_);
    return out.left(qsizetype(size));
  }

  // The directory's red-black tree: every link inside the directory, no entry reached twice.
  bool CheckTree() {
    std::vector<bool> seen(entries_);
    // An explicit stack instead of recursion keeps a long, one-sided tree from using up the call
    // stack.
    std::vector<uint32_t> todo{0};
    while (!todo.empty()) {
      const uint32_t i = todo.back();
      todo.pop_back();
      if (i >= entries_ || seen[i]) return r_.Fail(QStringLiteral("目录项的链接无效或成环"));
      seen[i] = true;
      const uint16_t bytes = U16(Entry(i) + 64);
      if (bytes > 64 || bytes % 2 || Type(i) > 5) return r_.Fail(QStringLiteral("目录项的名称长度或类型无效"));
      // The offsets of the left sibling, the right sibling and the child.
      for (int link : {68, 72, 76}) {
        const uint32_t next = U32(Entry(i) + link);
        if (next != kNoStream) todo.push_back(next);
      }
    }
    return true;
  }

  const QByteArray& file_;
  Refusal& r_;
  uint32_t size_ = 512;
  uint32_t sectors_ = 0;
  uint32_t entries_ = 0;
  std::vector<uint32_t> fat_;
  std::vector<uint32_t> miniFat_;
  std::vector<uint32_t> directory_;
  QByteArray miniStream_;
};

// The records of the workbook stream.
class Records {
 public:
  Records(const QByteArray& stream, Refusal& r) : s_(stream), r_(r) {}

  // Walks the records once, in stream order, because later ones are judged by earlier ones: the
  // first BOF picks the string layouts, the shared strings set the limit for cell indexes, and a
  // sheet's dimensions set the range for its cells.
  bool Check() {
    const char* d = s_.constData();
    const qsizetype n = s_.size();
    if (n < 8 || (U16(d) & 0xFF) != 0x09) return r_.Fail(QStringLiteral("工作簿数据流不以BOF记录开头"));
    if (U16(d) != 0x0809) {
      r_.old = true;
      return r_.Fail(QStringLiteral("工作簿数据流是Excel 5.0以前的早期格式"));
    }
    biff8_ = U16(d) == 0x0809 && U16(d + 4) == 0x0600;
    std::vector<qsizetype> sheetStarts;
    for (qsizetype at = 0; at + 4 <= n;) {
      const uint16_t type = U16(d + at), length = U16(d + at + 2);
      const char* p = d + at + 4;
      if (length > 8224 || at + 4 + length > n) return r_.Fail(Where(at) + QStringLiteral("的长度超出数据流"));
      // Kept for the sheet offsets, which point forward and can only be checked after the whole
      // walk.
      starts_.insert(at);
      if ((type & 0xFF) == 0x09 && type <= 0x0809) dims_ = {}, dimsSeen_ = false;  // a new substream: its own range
      bool ok = true;
      switch (type) {
        case 0x00FC: ok = Sst(at); break;
        case 0x0085:  // sheet entry: its offset and name
          ok = length >= 6 && String(p + 6, length - 6, biff8_ ? Kind::Short8 : Kind::Short);
          if (ok) sheetStarts.push_back(qsizetype(U32(p)));
          break;
        case 0x0204: ok = length >= 6 && String(p + 6, length - 6, biff8_ ? Kind::Long8 : Kind::Long) && Cell(p); break;
        case 0x00D6: ok = length >= 6 && String(p + 6, length - 6, biff8_ ? Kind::Long8 : Kind::Long) && Cell(p); break;
        case 0x0207: ok = String(p, length, biff8_ ? Kind::Long8 : Kind::Long); break;
        case 0x041E: ok = length >= 2 && String(p + 2, length - 2, biff8_ ? Kind::Long8 : Kind::Short); break;
        // `sstCount_` is 0 until Sst succeeds, so a cell that refers to a shared string before the
        // table is refused.
        case 0x00FD: ok = length >= 10 && U32(p + 6) < sstCount_ && Cell(p); break;
        case 0x0042:
          ok = length >= 2 && KnownCodePage(U16(p));
          break;
        case 0x0200:  // once a substream: the library sizes the sheet by the first and trusts it
          ok = !dimsSeen_ && Dimension(p, length);
          dimsSeen_ = true;
          break;
        case 0x0203: case 0x027E: case 0x0201: case 0x0205: case 0x0006: case 0x0406:
          ok = length >= 6 && Cell(p);
          break;
        case 0x00BD: case 0x00BE: {  // runs of cells: first column, entries, last column
          // An entry is a style and a 4-byte number, or a style alone. The last column must agree
          // with the count: a 24-byte run of numbers has (24 - 6) / 6 = 3 entries, so from column
          // 2 it must end at 4. With both ends in range, the columns between are too.
          const int size = type == 0x00BD ? 6 : 2;
          ok = length >= 6 + size && (length - 6) % size == 0 &&
               U16(p + length - 2) == U16(p + 2) + (length - 6) / size - 1 && Cell(p) &&
               Cell(p, U16(p + length - 2));
          break;
        }
        default: break;
      }
      if (!ok) return r_.Fail(Where(at) + QStringLiteral("的内容无效（字符串长度、单元格位置或索引不符）"));
      at += 4 + length;
    }
    for (qsizetype start : sheetStarts) {
      // The lookup comes first: a known record start is also inside the stream, so the read after
      // it stays in bounds.
      if (!starts_.contains(start) || (U16(d + start) & 0xFF) != 0x09)
        return r_.Fail(QStringLiteral("工作表的起始位置不指向工作表的开头"));
    }
    return true;
  }

 private:
  enum class Kind { Short, Long, Short8, Long8 };  // 8-bit or 16-bit length; BIFF8 flags

  QString Where(qsizetype at) const {
    return QStringLiteral("工作簿数据流中位置%1的记录（类型0x%2）").arg(at).arg(U16(s_.constData() + at), 4, 16, QLatin1Char('0'));
  }

  // A string at the head of `room` bytes fits in them.
  static bool String(const char* p, qsizetype room, Kind kind) {
    const bool wideLength = kind == Kind::Long || kind == Kind::Long8;
    const qsizetype head = wideLength ? 2 : 1;
    if (room < head) return false;
    const qsizetype chars = wideLength ? U16(p) : uint8_t(p[0]);
    if (kind == Kind::Short || kind == Kind::Long) return head + chars <= room;
    if (room < head + 1) return false;
    const uint8_t flags = uint8_t(p[head]);
    // Three 16-bit characters with a 16-bit length need 2 + 1 + 6 = 9 bytes. Flags 8 and 4 each
    // add a header field, of 2 and 4 bytes.
    qsizetype need = head + 1 + chars * ((flags & 1) ? 2 : 1);
    if (flags & 8) need += 2;
    if (flags & 4) need += 4;
    return need <= room;
  }

  // The shared strings: their table runs on through the CONTINUE records after it.
  bool Sst(qsizetype at) {
    const char* d = s_.constData();
    // The payloads of this record and of the CONTINUE records directly after it. Check has already
    // validated the first, so `parts` is never empty below.
    std::vector<std::pair<const char*, qsizetype>> parts;
    for (qsizetype p = at; p + 4 <= s_.size(); ) {
      const uint16_t type = U16(d + p), length = U16(d + p + 2);
      if (p != at && type != 0x003C) break;
      if (length > 8224 || p + 4 + length > s_.size()) return false;
      parts.push_back({d + p + 4, length});
      p += 4 + length;
    }
    // The read position is a part and an offset in it; 8 skips the two counts at the head of the
    // table.
    qsizetype part = 0, off = 8;
    if (parts[0].second < 8) return false;
    const uint32_t unique = U32(parts[0].first + 4);
    auto avail = [&] { return parts[size_t(part)].second - off; };
    auto next = [&] {
      if (size_t(part + 1) >= parts.size()) return false;
      ++part;
      off = 0;
      return true;
    };
    // Takes `count` plain bytes that may run into the next parts.
    auto skip = [&](qsizetype count) {
      while (count > 0) {
        if (avail() == 0 && !next()) return false;
        const qsizetype take = qMin(count, avail());
        off += take;
        count -= take;
      }
      return true;
    };
    auto read = [&](int bytes, uint32_t* value) {
      if (avail() == 0 && !next()) return false;
      if (avail() < bytes) return false;  // a string's header never splits
      const char* p = parts[size_t(part)].first + off;
      *value = bytes == 1 ? uint8_t(*p) : bytes == 2 ? U16(p) : U32(p);
      off += bytes;
      return true;
    };
    // `unique` needs no limit of its own: each string takes at least 3 header bytes, so a count
    // too large fails in `read` when the parts run out.
    for (uint32_t i = 0; i < unique; ++i) {
      uint32_t chars = 0, flags = 0, runs = 0, ext = 0;
      if (!read(2, &chars) || !read(1, &flags)) return false;
      if ((flags & 8) && !read(2, &runs)) return false;
      if ((flags & 4) && !read(4, &ext)) return false;
      // Characters split at a part's end go on after a new flags byte.
      bool wide = flags & 1;
      while (chars > 0) {
        if (avail() == 0) {
          if (!next() || avail() < 1) return false;
          // The width can change at the split: of 10 wide characters with 8 bytes left, 4 are
          // taken here, and the other 6 may go on as single bytes.
          wide = uint8_t(parts[size_t(part)].first[off]) & 1;
          ++off;
        }
        const qsizetype width = wide ? 2 : 1;
        const qsizetype take = qMin<qsizetype>(chars, avail() / width);
        // Without this, a single byte left before a wide character would keep the loop running
        // forever.
        if (take == 0) return false;  // half a character
        off += take * width;
        chars -= uint32_t(take);
      }
      // Formatting runs of 4 bytes each, then the extension data. Both cross into the next part
      // without a new flags byte, unlike characters.
      if (!skip(qsizetype(runs) * 4) || !skip(qsizetype(ext))) return false;
    }
    sstCount_ = unique;
    return true;
  }

  bool Dimension(const char* p, uint16_t length) {
    // BIFF8 stores the rows in 32 bits, the earlier layout in 16, so the columns sit at different
    // offsets. The length is tested before either is read.
    if (biff8_ ? length < 14 : length < 10) return false;
    if (biff8_) {
      dims_ = {U32(p), U32(p + 4), U16(p + 8), U16(p + 10)};
    } else {
      dims_ = {U16(p), U16(p + 2), U16(p + 4), U16(p + 6)};
    }
    return dims_.rowEnd >= dims_.rowFirst && dims_.colEnd >= dims_.colFirst && dims_.rowEnd <= 1048576 &&
           dims_.colEnd <= 16384;
  }

  // A cell record's row and column lie inside the sheet's declared range.
  bool Cell(const char* p, int column = -1) const {
    const uint32_t row = U16(p);
    const uint32_t col = column < 0 ? U16(p + 2) : uint32_t(column);
    // The ends are exclusive: with `rowEnd` 10, row 9 passes and row 10 does not. Before a
    // substream's dimensions are read the range is all zeros, which holds no cell.
    return row >= dims_.rowFirst && row < dims_.rowEnd && col >= dims_.colFirst && col < dims_.colEnd;
  }

  static bool KnownCodePage(uint16_t page) {
    static const QSet<int> pages = {367,  437,  720,  737,  775,  850,  852,  855,  857,  858,  860,
                                    861,  862,  863,  864,  865,  866,  869,  874,  932,  936,  949,
                                    950,  1200, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258,
                                    1361, 10000, 10001, 10004, 10005, 10006, 10007, 10029, 10079,
                                    10081, 32768, 32769};
    return pages.contains(page);
  }

  struct Dims {
    uint32_t rowFirst = 0, rowEnd = 0, colFirst = 0, colEnd = 0;
  };

  const QByteArray& s_;
  Refusal& r_;
  bool biff8_ = false;
  uint32_t sstCount_ = 0;
  Dims dims_;
  bool dimsSeen_ = false;
  QSet<qsizetype> starts_;
};

}  // namespace

// Opens the compound file, finds the workbook stream and checks its records, each step only if the
// one before held. The output pointers may be null. `workbook` is written only on success and
// `why` only on failure, while `old` is set either way.
bool CheckXls(const QByteArray& file, QString* why, QByteArray* workbook, bool* old) {
  Refusal refusal;
  CompoundFile cf(file, refusal);
  bool ok = cf.Open();
  if (ok) {
    const auto entry = cf.Find({QStringLiteral("Workbook"), QStringLiteral("Book")});
    const auto stream = entry ? cf.Stream(*entry) : std::nullopt;
    if (!entry) ok = refusal.Fail(QStringLiteral("文件中没有工作簿数据流"));
    else if (!stream) ok = refusal.Fail(QStringLiteral("工作簿数据流的扇区链无效"));
    else ok = Records(*stream, refusal).Check();
    if (ok && workbook) *workbook = *stream;
  }
  if (!ok && why) *why = refusal.why;
  if (old) *old = refusal.old;
  return ok;
}

}  // namespace platform::office
