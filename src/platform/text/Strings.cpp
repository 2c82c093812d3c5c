#include "platform/text/Strings.h"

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

QString LeftWhole(const QString& s, qsizetype units) {
  if (units >= s.size()) return s;
  if (units <= 0) return {};
  if (s.at(units - 1).isHighSurrogate() && s.at(units).isLowSurrogate()) --units;
  return s.left(units);
}

QString GbkLeft(const QString& s, int maxBytes) {
  int bytes = 0;
  qsizetype i = 0;
  while (i < s.size()) {
    qsizetype units = 1;
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) units = 2;
    const int w = s[i].unicode() < 0x80 ? 1 : 2;
    if (bytes + w > maxBytes) break;
    bytes += w;
    i += units;
  }
  return s.left(i);
}

QString GbkPadLeft(const QString& s, int width, QChar fill) {
  const int missing = width - GbkLength(s);
  return missing > 0 ? QString(missing, fill) + s : s;
}

QString GbkPadRight(const QString& s, int width, QChar fill) {
  const int missing = width - GbkLength(s);
  return missing > 0 ? s + QString(missing, fill) : s;
}

}  // namespace platform::text
