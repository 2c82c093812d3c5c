#include "platform/text/Gbk.h"
#include "platform/text/GbkPairs.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <iconv.h>

#include <cerrno>
#include <atomic>
#include <stdexcept>

namespace platform::text {
namespace {

// One converter per thread and direction; reset before each use.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts one unit; returns false when the input is invalid for the source encoding.
  bool Convert(const char* in, size_t inLen, QByteArray& out, size_t* consumed) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buf[16];
    char* inp = const_cast<char*>(in);
    size_t inleft = inLen;
    char* outp = buf;
    size_t outleft = sizeof buf;
    size_t r = iconv(cd_, &inp, &inleft, &outp, &outleft);
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      *consumed = 0;
      return false;
    }
    out.append(buf, static_cast<qsizetype>(outp - buf));
    *consumed = inLen - inleft;
    return true;
  }

 private:
  iconv_t cd_;
};

Converter& ToGbkConverter() {
  thread_local Converter c("GBK", "UTF-8");
  return c;
}

// Every GBK byte and byte pair decoded once through iconv. Built at first use and read-only
// afterwards, so threads share it safely; a zero entry means the sequence is not GBK.
struct DecodeTable {
  char16_t single[128] = {};       // bytes 0x80..0xFF standing alone
  char16_t pair[128 * 256] = {};  // lead 0x80..0xFF, then any trail byte
};

const DecodeTable& GbkDecodeTable() {
  static const DecodeTable* table = [] {
    auto* t = new DecodeTable;
    iconv_t cd = iconv_open("UTF-16LE", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
    // One character out of exactly `n` bytes, or 0.
    auto decode = [cd](const char* in, size_t n) -> char16_t {
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      char16_t buf[4];
      char* inp = const_cast<char*>(in);
      size_t inleft = n;
      char* outp = reinterpret_cast<char*>(buf);
      size_t outleft = sizeof buf;
      if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1) || inleft != 0 ||
          outleft != sizeof buf - sizeof(char16_t))
        return 0;
      return buf[0];
    };
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
      const char one[1] = {static_cast<char>(lead)};
      t->single[lead - 0x80] = decode(one, 1);
      if (t->single[lead - 0x80]) continue;
      char16_t* row = t->pair + (lead - 0x80) * 256;
      char pairs[2 * 256];
      for (int trail = 0; trail <= 0xFF; ++trail) {
        pairs[2 * trail] = static_cast<char>(lead);
        pairs[2 * trail + 1] = static_cast<char>(trail);
      }
      // The lead's pairs in a few calls rather than one a pair (a call costs many times the
      // character): each run of valid pairs at once, an invalid pair stopping it and passed
      // over. A run whose characters do not line up one to a pair is done pair by pair. Trail
      // bytes outside GBK's 0x40-0xFE are never asked.
      constexpr int kFirstTrail = 0x40, kLastTrail = 0xFE;
      for (int trail = kFirstTrail; trail <= kLastTrail;) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* inp = pairs + 2 * trail;
        size_t inleft = static_cast<size_t>(2 * (kLastTrail + 1 - trail));
        char* outp = reinterpret_cast<char*>(row + trail);
        size_t outleft = sizeof(char16_t) * static_cast<size_t>(kLastTrail + 1 - trail);
        const bool stopped = iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1);
        const std::ptrdiff_t read = inp - (pairs + 2 * trail);
        const std::ptrdiff_t written = outp - reinterpret_cast<char*>(row + trail);
        if (read % 2 != 0 || written != read) {
          for (; trail <= kLastTrail; ++trail) row[trail] = decode(pairs + 2 * trail, 2);
          break;
        }
        trail += static_cast<int>(read / 2);
        if (!stopped) break;
        row[trail++] = 0;  // not a GBK pair
      }
    }
    iconv_close(cd);
    return t;
  }();
  return *table;
}

// Each character of the basic plane encoded once through iconv, a block of 256 at its first
// use (so a program that writes a few Chinese texts pays for a few blocks): 0 means not
// encodable, a value below 0x100 one byte, any other a lead and a trail byte. Blocks are
// published atomically and never change, so threads share them.
uint16_t GbkCode(char16_t ch) {
  static std::atomic<const uint16_t*> blocks[256] = {};
  const int high = ch >> 8;
  const uint16_t* block = blocks[high].load(std::memory_order_acquire);
  if (!block) {
    auto* made = new uint16_t[256]();
    // From the character's own UTF-16 units: no text made and converted a character.
    iconv_t cd = iconv_open("GBK", "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
    for (int low = 0; low < 256; ++low) {
      const char16_t cp = static_cast<char16_t>(high << 8 | low);
      if (cp < 0x80 || QChar::isSurrogate(cp)) continue;
      const unsigned char in[2] = {static_cast<unsigned char>(cp & 0xFF), static_cast<unsigned char>(cp >> 8)};
      unsigned char b[4];
      char* inp = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
      size_t inleft = sizeof in;
      char* outp = reinterpret_cast<char*>(b);
      size_t outleft = sizeof b;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1) || inleft != 0) continue;
      const size_t n = sizeof b - outleft;
      if (n == 1) made[low] = b[0];
      else if (n == 2) made[low] = static_cast<uint16_t>(b[0] << 8 | b[1]);
    }
    iconv_close(cd);
    const uint16_t* expected = nullptr;
    if (blocks[high].compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
      block = made;
    } else {
      delete[] made;
      block = expected;
    }
  }
  return block[ch & 0xFF];
}

}  // namespace

QByteArray ToGbk(const QString& s, bool* ok) {
  if (ok) *ok = true;
  // Characters of the basic plane take at most two bytes each and are written through a
  // pointer (a call a byte costs more than the table look-up); the rest go through iconv.
  QByteArray out(s.size() * 2, Qt::Uninitialized);
  char* p = out.data();
  Converter& conv = ToGbkConverter();
  for (qsizetype i = 0; i < s.size(); ++i) {
    char32_t cp = s.at(i).unicode();
    qsizetype units = 1;
    if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(s.at(i), s.at(i + 1));
      units = 2;
    }
    if (cp < 0x80) {
      *p++ = static_cast<char>(cp);
      continue;
    }
    if (units == 1 && !QChar::isSurrogate(cp)) {
      const uint16_t code = GbkCode(static_cast<char16_t>(cp));
      if (code == 0) {
        *p++ = '?';
        if (ok) *ok = false;
      } else if (code < 0x100) {
        *p++ = static_cast<char>(code);
      } else {
        *p++ = static_cast<char>(code >> 8);
        *p++ = static_cast<char>(code & 0xFF);
      }
      continue;
    }
    out.truncate(p - out.constData());
    QByteArray utf8 = QString(s.constData() + i, units).toUtf8();
    size_t used = 0;
    if (!conv.Convert(utf8.constData(), static_cast<size_t>(utf8.size()), out, &used) ||
        used != static_cast<size_t>(utf8.size())) {
      out.append('?');
      if (ok) *ok = false;
    }
    i += units - 1;
    // Room again for what is left.
    const qsizetype written = out.size();
    out.resize(written + (s.size() - i - 1) * 2);
    p = out.data() + written;
  }
  out.truncate(p - out.constData());
  return out;
}

char* ToGbkInto(QStringView s, char* out) {
  for (const QChar c : s) {
    const char16_t cp = c.unicode();
    if (cp < 0x80) {
      *out++ = static_cast<char>(cp);
      continue;
    }
    if (QChar::isSurrogate(cp)) return nullptr;
    const uint16_t code = GbkCode(cp);
    if (code == 0) return nullptr;
    if (code < 0x100) {
      *out++ = static_cast<char>(code);
    } else {
      *out++ = static_cast<char>(code >> 8);
      *out++ = static_cast<char>(code & 0xFF);
    }
  }
  return out;
}

QString FromGbk(const char* data, qsizetype size, bool* ok) {
  QString out;
  FromGbkInto(data, size, out, ok);
  return out;
}

void FromGbkInto(const char* data, qsizetype size, QString& out, bool* ok) {
  if (ok) *ok = true;
  const DecodeTable& table = GbkDecodeTable();
  // Never more characters than bytes.
  if (out.isDetached() && out.capacity() >= size) out.resize(size);
  else out = QString(size, Qt::Uninitialized);
  char16_t* o = reinterpret_cast<char16_t*>(out.data());
  const auto* in = reinterpret_cast<const unsigned char*>(data);
  qsizetype i = 0;
  while (i < size) {
    // Runs of ASCII (a record's leader, directory and codes) eight bytes at a time.
    while (i + 8 <= size) {
      std::uint64_t eight;
      std::memcpy(&eight, in + i, 8);
      if (eight & 0x8080808080808080ull) break;
      for (int k = 0; k < 8; ++k) o[k] = in[i + k];
      o += 8;
      i += 8;
    }
    if (i >= size) break;
    const unsigned char b = in[i];
    if (b < 0x80) {
      *o++ = b;
      ++i;
      continue;
    }
    char16_t c = table.single[b - 0x80];
    if (c) {
      ++i;
    } else if (i + 1 < size && (c = table.pair[(b - 0x80) * 256 + in[i + 1]])) {
      i += 2;
    } else {
      // A bad byte or a lead byte cut off at the end: U+FFFD, and decoding resumes after it.
      c = 0xFFFD;
      if (ok) *ok = false;
      ++i;
    }
    *o++ = c;
  }
  out.truncate(o - reinterpret_cast<const char16_t*>(out.constData()));
}

bool GbkPairStarts(const char* data, qsizetype size, std::vector<unsigned char>& starts) {
  const DecodeTable& table = GbkDecodeTable();
  starts.resize(size_t(size) + 1);
  unsigned char* mark = starts.data();
  const auto* in = reinterpret_cast<const unsigned char*>(data);
  qsizetype i = 0;
  while (i < size) {
    // Runs of ASCII eight bytes at a time.
    if (i + 8 <= size) {
      std::uint64_t eight;
      std::memcpy(&eight, in + i, 8);
      if (!(eight & 0x8080808080808080ull)) {
        std::memset(mark + i, 1, 8);
        i += 8;
        continue;
      }
    }
    const unsigned char b = in[i];
    if (b < 0x80) {
      mark[i++] = 1;
      continue;
    }
    if (i + 1 >= size || table.single[b - 0x80] || !table.pair[(b - 0x80) * 256 + in[i + 1]]) return false;
    mark[i] = 1;
    mark[i + 1] = 0;
    i += 2;
  }
  mark[size] = 1;
  return true;
}

char* GbkPairsToUtf8(const char* data, qsizetype size, char* out) {
  const DecodeTable& table = GbkDecodeTable();
  const auto* in = reinterpret_cast<const unsigned char*>(data);
  for (qsizetype i = 0; i < size;) {
    const unsigned char b = in[i];
    if (b < 0x80) {
      *out++ = char(b);
      ++i;
      continue;
    }
    const char16_t c = table.pair[(b - 0x80) * 256 + in[i + 1]];
    i += 2;
    if (c < 0x80) {
      *out++ = char(c);
    } else if (c < 0x800) {
      *out++ = char(0xC0 | (c >> 6));
      *out++ = char(0x80 | (c & 0x3F));
    } else {
      *out++ = char(0xE0 | (c >> 12));
      *out++ = char(0x80 | ((c >> 6) & 0x3F));
      *out++ = char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

QString FromGbk(const QByteArray& bytes, bool* ok) {
  return FromGbk(bytes.constData(), bytes.size(), ok);
}

namespace {

// Converts a whole buffer; an invalid byte becomes U+FFFD (decoding) and is skipped.
QByteArray ConvertAll(const char* to, const char* from, const QByteArray& in, const QByteArray& invalid, bool* ok) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  QByteArray out;
  out.reserve(in.size() * 2 + 16);
  char* inp = const_cast<char*>(in.constData());
  size_t inleft = static_cast<size_t>(in.size());
  char buf[4096];
  while (inleft > 0) {
    char* outp = buf;
    size_t outleft = sizeof buf;
    const size_t r = iconv(cd, &inp, &inleft, &outp, &outleft);
    out.append(buf, static_cast<qsizetype>(outp - buf));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // EILSEQ or a sequence cut off at the end: one byte is dropped in its place.
      if (ok) *ok = false;
      out.append(invalid);
      ++inp;
      --inleft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

QByteArray ToGb18030(const QString& s) { return ConvertAll("GB18030", "UTF-8", s.toUtf8(), "?", nullptr); }

QString FromGb18030(const QByteArray& bytes, bool* ok) {
  if (ok) *ok = true;
  return QString::fromUtf8(ConvertAll("UTF-8", "GB18030", bytes, "\xEF\xBF\xBD", ok));
}

bool IsGbkEncodable(QChar c) {
  if (c.unicode() < 0x80) return true;
  if (c.isSurrogate()) return false;
  bool ok = false;
  ToGbk(QString(c), &ok);
  return ok;
}

int GbkLength(const QString& s) {
  int n = 0;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s.at(i).unicode() < 0x80) {
      ++n;
    } else {
      if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ++i;
      n += 2;
    }
  }
  return n;
}

}  // namespace platform::text
