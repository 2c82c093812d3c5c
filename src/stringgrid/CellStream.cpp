/*
 * Turns named cell properties into a tagged binary stream and back. A Writer appends to one
 * buffer: Begin, then the named values, then End, an order it does not check itself. ReadAll walks
 * the bytes with a Reader, whose Value picks the decoding from the type byte in front of each
 * value. Both sides use an empty short string as the end mark of a property list or a set, so a
 * name or set element must not be empty.
 */
#include "stringgrid/CellStream.h"

#include <QtEndian>
#include <cfloat>
#include <cstring>
#include <stdexcept>

namespace stringgrid::cellstream {

namespace {
enum : char {
  vaNull = 0, vaList = 1, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5, vaString = 6,
  vaIdent = 7, vaFalse = 8, vaTrue = 9, vaBinary = 10, vaSet = 11, vaLString = 12, vaWString = 18, vaInt64 = 19,
  vaUTF8String = 20
};
}  // namespace

void Writer::ShortString(const QByteArray& s) {
  // The length has to fit one byte, so longer input is cut to its first 255 bytes, count and
  // content alike.
  out_.append(static_cast<char>(std::min<qsizetype>(s.size(), 255)));
  out_.append(s.left(255));
}

void Writer::Begin(const char* className) {
  out_.append("TPF0", 4);
  ShortString(className);
  ShortString({});
}

void Writer::Name(const char* name) { ShortString(name); }

void Writer::Int(const char* name, qint64 v) {
  Name(name);
  // The narrowest type that holds the value is used: 200 is past 127 and goes out as vaInt16 with
  // bytes C8 00. Reader widens all four sizes back to qint64.
  if (v >= -128 && v <= 127) {
    out_.append(vaInt8);
    out_.append(static_cast<char>(v));
  } else if (v >= -32768 && v <= 32767) {
    out_.append(vaInt16);
    char b[2];
    qToLittleEndian<qint16>(static_cast<qint16>(v), b);
    out_.append(b, 2);
  } else if (v >= INT32_MIN && v <= INT32_MAX) {
    out_.append(vaInt32);
    char b[4];
    qToLittleEndian<qint32>(static_cast<qint32>(v), b);
    out_.append(b, 4);
  } else {
    out_.append(vaInt64);
    char b[8];
    qToLittleEndian<qint64>(v, b);
    out_.append(b, 8);
  }
}

void Writer::StringValue(const QString& s) {
  const QByteArray u = s.toUtf8();
  // The limit counts UTF-8 bytes, not characters: 200 letters of two bytes each make 400 and need
  // the four-byte length.
  if (u.size() <= 255) {
    out_.append(vaString);
    ShortString(u);
  } else {
    out_.append(vaLString);
    char b[4];
    qToLittleEndian<qint32>(static_cast<qint32>(u.size()), b);
    out_.append(b, 4);
    out_.append(u);
  }
}

void Writer::Str(const char* name, const QString& value) {
  if (value.isEmpty()) return;
  Name(name);
  StringValue(value);
}

void Writer::Bool(const char* name, bool value) {
  Name(name);
  out_.append(value ? vaTrue : vaFalse);
}

void Writer::Ident(const char* name, const QString& value) {
  Name(name);
  out_.append(vaIdent);
  ShortString(value.toLatin1());
}

void Writer::Extended(const char* name, double value) {
  static_assert(LDBL_MANT_DIG == 64, "80-bit extended floats expected");
  Name(name);
  out_.append(vaExtended);
  const long double x = value;
  char b[16] = {};
  std::memcpy(b, &x, sizeof x < 16 ? sizeof x : 16);
  // The first 10 bytes carry the 80-bit value; the rest of the long double is padding and stays
  // out of the stream.
  out_.append(b, 10);
}

void Writer::Binary(const char* name, const QByteArray& value) {
  Name(name);
  out_.append(vaBinary);
  char b[4];
  qToLittleEndian<qint32>(static_cast<qint32>(value.size()), b);
  out_.append(b, 4);
  out_.append(value);
}

void Writer::List(const char* name, const QStringList& values) {
  Name(name);
  out_.append(vaList);
  // Each value starts with a non-zero type byte, so the closing vaNull cannot be mistaken for one,
  // and an empty string keeps its place in the list.
  for (const QString& v : values) StringValue(v);
  out_.append(vaNull);
}

void Writer::WideList(const char* name, const QStringList& values) {
  Name(name);
  out_.append(vaList);
  for (const QString& v : values) {
    out_.append(vaWString);
    char b[4];
    // The count is in UTF-16 units, so "ab" stores 2 followed by four bytes.
    qToLittleEndian<qint32>(static_cast<qint32>(v.size()), b);
    out_.append(b, 4);
    for (const QChar c : v) {
      char u[2];
      qToLittleEndian<quint16>(c.unicode(), u);
      out_.append(u, 2);
    }
  }
  out_.append(vaNull);
}

void Writer::Set(const char* name, const QStringList& elements) {
  Name(name);
  out_.append(vaSet);
  for (const QString& e : elements) ShortString(e.toLatin1());
  out_.append(char(0));
}

void Writer::End() {
  // The first zero is an empty name that closes the properties; the second closes an empty list of
  // children.
  out_.append(char(0));
  out_.append(char(0));
}

namespace {

// Holds a reference to the bytes, which must outlive it. Reads pass Need before pos_ moves, so
// input that is too short throws instead of being read past its end.
class Reader {
 public:
  explicit Reader(const QByteArray& b) : b_(b) {}
  bool AtEnd() const { return pos_ >= b_.size(); }
  qsizetype Left() const { return b_.size() - pos_; }
  unsigned char Byte() {
    Need(1);
    return static_cast<unsigned char>(b_[pos_++]);
  }
  QByteArray Bytes(qsizetype n) {
    Need(n);
    QByteArray r = b_.mid(pos_, n);
    pos_ += n;
    return r;
  }
  QByteArray ShortString() { return Bytes(Byte()); }
  qint32 Int32() { return qFromLittleEndian<qint32>(Bytes(4).constData()); }

  QVariant Value() {
    const char type = static_cast<char>(Byte());
    switch (type) {
      // The signed cast makes FF read as -1, not 255.
      case vaInt8: return static_cast<qint64>(static_cast<signed char>(Byte()));
      case vaInt16: return static_cast<qint64>(qFromLittleEndian<qint16>(Bytes(2).constData()));
      case vaInt32: return static_cast<qint64>(Int32());
      case vaInt64: return qFromLittleEndian<qint64>(Bytes(8).constData());
      case vaExtended: {
        const QByteArray raw = Bytes(10);
        long double x = 0;
        std::memcpy(&x, raw.constData(), 10);
        return static_cast<double>(x);
      }
      case vaString: return QString::fromUtf8(ShortString());
      case vaLString: {
        const qint32 n = Int32();
        if (n < 0) throw std::runtime_error("bad string length");
        return QString::fromUtf8(Bytes(n));
      }
      case vaWString: {
        const qint32 n = Int32();
        // Checked before the string is allocated, so a damaged length cannot ask for more units
        // than the bytes left can fill.
        if (n < 0 || n > Left() / 2) throw std::runtime_error("bad string length");
        const QByteArray raw = Bytes(2 * qsizetype(n));
        QString s(n, Qt::Uninitialized);
        for (qint32 i = 0; i < n; ++i) s[i] = QChar(qFromLittleEndian<quint16>(raw.constData() + 2 * i));
        return s;
      }
      case vaUTF8String: {
        const qint32 n = Int32();
        if (n < 0) throw std::runtime_error("bad string length");
        return QString::fromUtf8(Bytes(n));
      }
      case vaIdent: return QString::fromLatin1(ShortString());
      case vaFalse: return false;
      case vaTrue: return true;
      case vaBinary: {
        const qint32 n = Int32();
        if (n < 0) throw std::runtime_error("bad binary length");
        return Bytes(n);
      }
      // Peek leaves the next type byte for Value to consume, and the Byte after the loop takes the
      // closing vaNull. Elements of other types are turned into text by toString.
      case vaList: {
        QStringList list;
        while (Peek() != vaNull) list << Value().toString();
        Byte();
        return list;
      }
      case vaSet: {
        QStringList set;
        for (QByteArray e = ShortString(); !e.isEmpty(); e = ShortString()) set << QString::fromLatin1(e);
        return set;
      }
      default: throw std::runtime_error("unknown value type");
    }
  }

 private:
  char Peek() {
    Need(1);
    return b_[pos_];
  }
  void Need(qsizetype n) {
    if (n < 0 || pos_ + n > b_.size()) throw std::runtime_error("stream ends early");
  }
  const QByteArray& b_;
  qsizetype pos_ = 0;
};

}  // namespace

std::vector<Object> ReadAll(const QByteArray& bytes) {
  Reader r(bytes);
  std::vector<Object> objects;
  while (r.Left() >= 2) {
    if (r.Bytes(4) != "TPF0") throw std::runtime_error("not a cell stream");
    Object o;
    o.className = QString::fromLatin1(r.ShortString());
    r.ShortString();  // object name
    for (QByteArray name = r.ShortString(); !name.isEmpty(); name = r.ShortString()) {
      // A name met twice keeps its last value.
      o.props.insert(QString::fromLatin1(name), r.Value());
    }
    // The empty name that ended the loop was End's first zero; this reads the second.
    if (r.Byte() != 0) throw std::runtime_error("children are not expected");
    objects.push_back(std::move(o));
  }
  return objects;
}

}  // namespace stringgrid::cellstream
