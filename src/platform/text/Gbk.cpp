#include "platform/text/Gbk.h"

#include <iconv.h>

#include <cerrno>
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

  iconv_t handle() const { return cd_; }

 private:
  iconv_t cd_;
};

Converter& ToGbkConverter() {
  thread_local Converter c("GBK", "UTF-8");
  return c;
}

Converter& FromGbkConverter() {
  thread_local Converter c("UTF-8", "GBK");
  return c;
}

}  // namespace

QByteArray ToGbk(const QString& s, bool* ok) {
  if (ok) *ok = true;
  QByteArray out;
  out.reserve(s.size() * 2);
  Converter& conv = ToGbkConverter();
  for (qsizetype i = 0; i < s.size(); ++i) {
    char32_t cp = s.at(i).unicode();
    qsizetype units = 1;
    if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(s.at(i), s.at(i + 1));
      units = 2;
    }
    if (cp < 0x80) {
      out.append(static_cast<char>(cp));
      continue;
    }
    QByteArray utf8 = QString(s.constData() + i, units).toUtf8();
    size_t used = 0;
    if (!conv.Convert(utf8.constData(), static_cast<size_t>(utf8.size()), out, &used) ||
        used != static_cast<size_t>(utf8.size())) {
      out.append('?');
      if (ok) *ok = false;
    }
    i += units - 1;
  }
  return out;
}

QString FromGbk(const char* data, qsizetype size, bool* ok) {
  if (ok) *ok = true;
  QString out;
  out.reserve(size);
  iconv_t cd = FromGbkConverter().handle();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Runs of valid text go through iconv in one call; a bad byte becomes U+FFFD and the
  // conversion resumes after it.
  QByteArray utf8;
  utf8.resize(size * 3 / 2 + 16);
  char* inp = const_cast<char*>(data);
  size_t inleft = static_cast<size_t>(size);
  while (inleft > 0) {
    char* outp = utf8.data();
    size_t outleft = static_cast<size_t>(utf8.size());
    size_t r = iconv(cd, &inp, &inleft, &outp, &outleft);
    out.append(QString::fromUtf8(utf8.constData(), outp - utf8.constData()));
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (a lead byte cut off at the end): skip one byte.
    out.append(QChar(0xFFFD));
    if (ok) *ok = false;
    ++inp;
    --inleft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

QString FromGbk(const QByteArray& bytes, bool* ok) {
  return FromGbk(bytes.constData(), bytes.size(), ok);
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
