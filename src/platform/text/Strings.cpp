/*
 * Trims, cuts and pads text and maps full-width forms to plain ones, working on UTF-16 units. The
 * width functions count GBK bytes, one for ASCII and two for other characters, without encoding
 * the text.
 */
#include "platform/text/Strings.h"

#include <algorithm>

#include "platform/text/Gbk.h"

namespace platform::text {
namespace {

bool IsTrimmed(QChar c) { return c.unicode() <= ' '; }

}  // namespace

QString Trim(const QString& s) {
  qsizetype b = 0;
  qsizetype e = s.size();
  while (b < e && IsTrimmed(s[b])) ++b;
  while (e > b && IsTrimmed(s[e - 1])) --e;
  return s.mid(b, e - b);
}

QString TrimLeft(const QString& s) {
  qsizetype b = 0;
  while (b < s.size() && IsTrimmed(s[b])) ++b;
  return s.mid(b);
}

QString TrimRight(const QString& s) {
  qsizetype e = s.size();
  while (e > 0 && IsTrimmed(s[e - 1])) --e;
  return s.left(e);
}

// Maps unit for unit, so the length and all positions stay the same; U+FF11 less 0xFEE0 is U+0031,
// "1".
QString PlainForms(const QString& s) {
  QString plain = s;
  for (QChar& ch : plain) {
    const char16_t u = ch.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E) ch = QChar(char16_t(u - 0xFEE0));
    else if (u == 0x3000) ch = u' ';
    else if (u == 0x2212) ch = u'-';
  }
  return plain;
}

QString LeftWhole(const QString& s, qsizetype units) {
  if (units >= s.size()) return s;
  if (units <= 0) return {};
  // The check above guarantees that a unit at this index exists. A pair at 2 and 3 cut at 3 is
  // left out whole.
  if (s.at(units - 1).isHighSurrogate() && s.at(units).isLowSurrogate()) --units;
  return s.left(units);
}

QString GbkLeft(const QString& s, int maxBytes) {
  int bytes = 0;
  qsizetype i = 0;
  while (i < s.size()) {
    qsizetype units = 1;
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) units = 2;
    // A surrogate pair counts two bytes as one character. "a中" with room for 2 gives "a", as 1 + 2
    // exceeds it.
    const int w = s[i].unicode() < 0x80 ? 1 : 2;
    if (bytes + w > maxBytes) break;
    bytes += w;
    i += units;
  }
  return s.left(i);
}

QString GbkPadLeft(const QString& s, int width, QChar fill) {
  // Negative when s is already wider, which leaves it unpadded.
  const int missing = width - GbkLength(s);
  return missing > 0 ? QString(missing, fill) + s : s;
}

QString GbkPadRight(const QString& s, int width, QChar fill) {
  const int missing = width - GbkLength(s);
  return missing > 0 ? s + QString(missing, fill) : s;
}

bool HasControlCharacter(const QString& s) {
  return std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

QString ControlCharacterRefusal() { return QStringLiteral("查询内容中有不能查询的控制字符，请删除后重新输入！"); }

}  // namespace platform::text
