/*
 * Converts between field text and typed values, and formats numbers and dates by pattern. The date
 * and time parsers share one index into the trimmed text, which Digits, DatePart and TimePart move
 * forward, so the caller can see whether anything is left over. ParseWhole and ParseFloat first
 * send their text through WithoutGrouping. The public parsers return false for bad text and leave
 * the output as it was; InvalidValue builds the message for a caller that wants to throw.
 * FormatNumber and FormatDateTime walk their pattern character by character, with quoted parts
 * copied as they are.
 */
#include "platform/db/Convert.h"

#include <QStringList>
#include <cmath>

#include "platform/db/Types.h"

namespace platform::db::convert {

namespace {

// Reads up to maxDigits ASCII digits at *pos.
bool Digits(const QString& s, int* pos, int minDigits, int maxDigits, int* out) {
  // The limits passed in this file stop at nine digits, so v cannot overflow an int.
  int v = 0, n = 0;
  while (*pos < s.size() && n < maxDigits && s[*pos].unicode() >= '0' && s[*pos].unicode() <= '9') {
    v = v * 10 + (s[*pos].unicode() - '0');
    ++*pos;
    ++n;
  }
  *out = v;
  // The index has moved even when too few digits were found; callers give up at that point and do
  // not read on from it.
  return n >= minDigits;
}

bool DatePart(const QString& s, int* pos, QDate* out) {
  int y, m, d;
  if (!Digits(s, pos, 4, 4, &y)) return false;
  if (*pos >= s.size()) return false;
  // The first separator fixes the second one: "2024/1/5" is read, "2024/1-5" is refused.
  const QChar sep = s[*pos];
  if (sep != '-' && sep != '/' && sep != '.') return false;
  ++*pos;
  if (!Digits(s, pos, 1, 2, &m) || *pos >= s.size() || s[*pos] != sep) return false;
  ++*pos;
  if (!Digits(s, pos, 1, 2, &d)) return false;
  // QDate checks the calendar, so 2023-02-29 fails here although its digits are well formed.
  QDate date(y, m, d);
  if (!date.isValid()) return false;
  *out = date;
  return true;
}

bool TimePart(const QString& s, int* pos, QTime* out) {
  int h, m, sec = 0, ms = 0;
  if (!Digits(s, pos, 1, 2, &h) || *pos >= s.size() || s[*pos] != ':') return false;
  ++*pos;
  if (!Digits(s, pos, 1, 2, &m)) return false;
  if (*pos < s.size() && s[*pos] == ':') {
    ++*pos;
    if (!Digits(s, pos, 1, 2, &sec)) return false;
    if (*pos < s.size() && s[*pos] == '.') {
      ++*pos;
      const int start = *pos;
      int frac;
      if (!Digits(s, pos, 1, 9, &frac)) return false;
      // The fraction is brought to exactly three digits: ".5" has length 1 and becomes 500,
      // ".123456" is cut, not rounded, to 123.
      int len = *pos - start;
      while (len > 3) { frac /= 10; --len; }
      while (len < 3) { frac *= 10; ++len; }
      ms = frac;
    }
  }
  // QTime refuses hours above 23 and minutes or seconds above 59, so "24:00" is no time.
  QTime t(h, m, sec, ms);
  if (!t.isValid()) return false;
  *out = t;
  return true;
}

}  // namespace

bool ParseDate(const QString& text, QDate* out) {
  QDateTime dt;
  // A time after the date is dropped, but it still has to be well formed, or the date is refused
  // with it.
  if (!ParseDateTime(text, &dt)) return false;
  *out = dt.date();
  return true;
}

bool ParseTime(const QString& text, QTime* out) {
  const QString s = text.trimmed();
  int pos = 0;
  QTime t;
  // Unlike ParseDateTime, nothing may follow the time, not even a zone suffix.
  if (!TimePart(s, &pos, &t) || pos != s.size()) return false;
  *out = t;
  return true;
}

bool ParseDateTime(const QString& text, QDateTime* out) {
  const QString s = text.trimmed();
  int pos = 0;
  QDate d;
  if (!DatePart(s, &pos, &d)) return false;
  // A date alone stands for midnight, which is also the case where DateTimeText leaves the time
  // out.
  QTime t(0, 0);
  if (pos < s.size()) {
    if (s[pos] != ' ' && s[pos] != 'T') return false;
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == 'T')) ++pos;
    if (!TimePart(s, &pos, &t)) return false;
    // A zone suffix from a server ("+08", "Z") is ignored: times are local.
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-' || s[pos] == 'Z')) pos = s.size();
    if (pos != s.size()) return false;
  }
  *out = QDateTime(d, t);
  return true;
}

bool ParseInteger(const QString& text, qint64* out) {
  bool ok = false;
  // Thousands separators are not accepted here; ParseWhole is the reader that takes them.
  const qint64 v = text.trimmed().toLongLong(&ok);
  if (ok) *out = v;
  return ok;
}

bool WithoutGrouping(const QString& text, QString* out) {
  QString s = text.trimmed();
  // Text without a comma passes unchecked, so success here does not mean that the text is a
  // number; the callers test that themselves.
  if (!s.contains(u',')) {
    *out = s;
    return true;
  }
  // Only thousands groups before the point: "1,234.5" is 1234.5; "1,5" is no number (never 15).
  qsizetype i = s.startsWith(u'-') || s.startsWith(u'+') ? 1 : 0;
  qsizetype run = 0;  // digits since the last comma
  bool grouped = false;
  for (; i < s.size() && s[i] != u'.' && s[i] != u'e' && s[i] != u'E'; ++i) {
    if (s[i] == u',') {
      // The first group may have one to three digits, later ones exactly three. "1,234,567" meets
      // its commas with runs of 1 and 3; "1234,567" fails with a run of 4 and ",567" with a run of
      // 0.
      if (run == 0 || run > 3 || (grouped && run != 3)) return false;
      grouped = true;
      run = 0;
    } else if (s[i] >= u'0' && s[i] <= u'9') {
      ++run;
    } else {
      return false;
    }
  }
  // The last group has no comma after it, so its length is tested here: "12,34" ends with a run of
  // 2. A comma behind the point or exponent is refused too.
  if (run != 3 || s.indexOf(u',', i) >= 0) return false;
  *out = s.remove(u',');
  return true;
}

bool ParseWhole(const QString& text, qint64* out) {
  QString s;
  if (!WithoutGrouping(text, &s)) return false;
  // Read from the digits, never through a double: a large count stays exact.
  if (const qsizetype point = s.indexOf(u'.'); point >= 0) {
    for (qsizetype i = point + 1; i < s.size(); ++i)
      if (s[i] != u'0') return false;
    // "3.00" and "3." both become "3" here, while "3.05" has already been refused at its 5.
    s.truncate(point);
  }
  const qsizetype sign = s.startsWith(u'-') || s.startsWith(u'+') ? 1 : 0;
  // Nothing but a sign, or nothing at all, is left of texts such as "-" or ".0".
  if (s.size() == sign) return false;
  for (qsizetype i = sign; i < s.size(); ++i)
    if (s[i] < u'0' || s[i] > u'9') return false;
  bool ok = false;
  // The digits can still be too large: 9223372036854775808 does not fit a qint64, so ok turns
  // false and the output is not touched.
  const qint64 v = s.toLongLong(&ok);
  if (ok) *out = v;
  return ok;
}

bool ParseFloat(const QString& text, double* out) {
  QString s;
  if (!WithoutGrouping(text, &s)) return false;
  bool ok = false;
  const double v = s.toDouble(&ok);
  if (ok && std::isfinite(v)) {
    *out = v;
    return true;
  }
  return false;
}

bool ParseBoolean(const QString& text, bool* out) {
  const QString s = text.trimmed().toLower();
  if (s == "true" || s == "t" || s == "yes" || s == "y" || s == "1" || s == "-1" || s == "是") {
    *out = true;
    return true;
  }
  if (s == "false" || s == "f" || s == "no" || s == "n" || s == "0" || s == "否") {
    *out = false;
    return true;
  }
  return false;
}

QString DateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
QString TimeText(const QTime& t) { return t.toString(QStringLiteral("hh:mm:ss")); }
QString DateTimeText(const QDateTime& dt) {
  // Only an exact midnight is left out. The text has no milliseconds, so 00:00:00.500 is written
  // as 00:00:00.
  if (dt.time() == QTime(0, 0)) return DateText(dt.date());
  return DateText(dt.date()) + ' ' + TimeText(dt.time());
}

QString FloatText(double v) {
  if (v == 0) return QStringLiteral("0");
  const double a = std::fabs(v);
  if (a >= 1e15 || a < 1e-5) return QString::number(v, 'g', 15);
  // The decimals are chosen to give 15 significant digits: 123.456 has a floor(log10) of 2 and
  // gets 12 decimals, which the loop below trims back to "123.456". The max keeps the count from
  // going negative when log10 rounds up just below 1e15.
  QString s = QString::number(v, 'f', std::max(0, 14 - static_cast<int>(std::floor(std::log10(a)))));
  if (s.contains('.')) {
    while (s.endsWith('0')) s.chop(1);
    if (s.endsWith('.')) s.chop(1);
  }
  return s;
}

// Picks the section for the sign of v, finds the span of placeholders in it, builds the digits and
// puts them between the literal text before and after that span.
QString FormatNumber(double v, const QString& pattern) {
  // Split into sections outside quotes.
  QStringList sections;
  QString cur;
  QChar quote;
  for (QChar c : pattern) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      // The quotes stay in the section text, because the placeholder scan and literal() need them
      // to recognise quoted characters.
      cur += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
      cur += c;
    } else if (c == ';') {
      sections << cur;
      cur.clear();
    } else {
      cur += c;
    }
  }
  sections << cur;
  QString section = sections[0];
  bool signInSection = false;
  // A negative section brings its own sign marks: -5 with "0;(0)" gives "(5)" with no minus. A
  // missing or empty section falls back to the first one.
  if (v < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
    section = sections[1];
    signInSection = true;
  } else if (v == 0 && sections.size() > 2 && !sections[2].isEmpty()) {
    section = sections[2];
  }
  // Analyse the placeholders.
  int first = -1, last = -1, point = -1, intZeros = 0, decZeros = 0, decAll = 0;
  bool thousands = false;
  quote = QChar();
  for (int i = 0; i < section.size(); ++i) {
    const QChar c = section[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == '"' || c == '\'') { quote = c; continue; }
    if (c == '0' || c == '#') {
      if (first < 0) first = i;
      last = i;
      if (point < 0) {
        if (c == '0') ++intZeros;
      } else {
        ++decAll;
        // decZeros is the position of the last "0" after the point, so it is the least number of
        // decimals. "0.0#" gives decAll 2 and decZeros 1: 2 is written "2.0" and 1.25 "1.25".
        if (c == '0') decZeros = decAll;
      }
    } else if (c == '.' && point < 0) {
      point = i;
      if (first < 0) first = i;
      last = std::max(last, i);
    } else if (c == ',') {
      thousands = true;
    }
  }
  auto literal = [&](int from, int to) {
    QString out;
    QChar q;
    for (int i = from; i < to; ++i) {
      const QChar c = section[i];
      if (!q.isNull()) {
        if (c == q) q = QChar(); else out += c;
      } else if (c == '"' || c == '\'') {
        q = c;
      } else if (c != ',') {
        out += c;
      }
    }
    return out;
  };
  // A section without placeholders is pure text, and the number itself does not appear.
  if (first < 0) return literal(0, section.size());
  const double a = std::fabs(v);
  QString digits = QString::number(a, 'f', decAll);
  QString intPart = digits, decPart;
  if (const int dot = digits.indexOf('.'); dot >= 0) {
    intPart = digits.left(dot);
    decPart = digits.mid(dot + 1);
  }
  while (decPart.size() > decZeros && decPart.endsWith('0')) decPart.chop(1);
  // With no "0" before the point a lone zero is dropped: 0.5 under "#.##" is written ".5".
  if (intPart == "0" && intZeros == 0) intPart.clear();
  while (intPart.size() < intZeros) intPart.prepend('0');
  if (thousands) {
    // Commas go in from the right, so the positions still to come do not shift: "1234567" gets one
    // at 4, then one at 1. Stopping above 0 avoids a leading comma.
    for (int i = intPart.size() - 3; i > 0; i -= 3) intPart.insert(i, ',');
  }
  QString number = intPart;
  if (!decPart.isEmpty()) number += '.' + decPart;
  // The sign depends on the rounded digits: -0.004 under "0.00" is written "0.00", not "-0.00".
  const bool negative = v < 0 && !signInSection && (number.contains(QRegularExpression("[1-9]")));
  return literal(0, first) + (negative ? "-" : "") + number + literal(last + 1, section.size());
}

// Takes each run of one pattern letter, in either case, as a unit whose length picks the form;
// other characters are copied.
QString FormatDateTime(const QDateTime& dt, const QString& pattern) {
  QString out;
  const QDate d = dt.date();
  const QTime t = dt.time();
  bool afterHour = false;
  auto two = [](int v) { return QString::number(v).rightJustified(2, '0'); };
  int i = 0;
  const int n = pattern.size();
  auto run = [&](QChar c) {
    int k = i;
    while (k < n && pattern[k].toLower() == c) ++k;
    return k - i;
  };
  while (i < n) {
    const QChar c = pattern[i].toLower();
    if (pattern[i] == '"' || pattern[i] == '\'') {
      const QChar q = pattern[i++];
      while (i < n && pattern[i] != q) out += pattern[i++];
      // Steps over the closing quote. If it is missing, the rest of the pattern has been taken as
      // text and the loop ends.
      ++i;
      continue;
    }
    int len = (c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 'n' || c == 's' || c == 'z') ? run(c) : 0;
    if (len == 0) {
      out += pattern[i++];
      continue;
    }
    switch (c.unicode()) {
      case 'y': out += len <= 2 ? two(d.year() % 100) : QString::number(d.year()).rightJustified(4, '0'); break;
      case 'm':
        if (afterHour && len <= 2) out += len == 2 ? two(t.minute()) : QString::number(t.minute());
        else out += len >= 2 ? two(d.month()) : QString::number(d.month());
        break;
      case 'd': out += len >= 2 ? two(d.day()) : QString::number(d.day()); break;
      case 'h': out += len >= 2 ? two(t.hour()) : QString::number(t.hour()); break;
      case 'n': out += len >= 2 ? two(t.minute()) : QString::number(t.minute()); break;
      case 's': out += len >= 2 ? two(t.second()) : QString::number(t.second()); break;
      case 'z': out += len >= 3 ? QString::number(t.msec()).rightJustified(3, '0') : QString::number(t.msec()); break;
    }
    // Seconds, milliseconds and separators leave the flag alone. In "yyyy-mm-dd hh:mm" the first
    // mm is therefore the month and the second, after hh, the minute.
    afterHour = c == 'h' ? true : (c == 'm' || c == 'n' || c == 'd' || c == 'y') ? false : afterHour;
    i += len;
  }
  return out;
}

// 1899-12-30 is day 0, so noon on 1900-01-01 gives 2.5.
double DateTimeToSerial(const QDateTime& dt) {
  static const qint64 base = QDate(1899, 12, 30).toJulianDay();
  const double days = static_cast<double>(dt.date().toJulianDay() - base);
  return days + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime SerialToDateTime(double serial) {
  static const qint64 base = QDate(1899, 12, 30).toJulianDay();
  // floor, not truncation, keeps the time part positive before the base day: -0.25 is day -1 at
  // 18:00, which matches what DateTimeToSerial writes.
  const double whole = std::floor(serial);
  const int ms = static_cast<int>(std::llround((serial - whole) * 86400000.0));
  QDateTime dt(QDate::fromJulianDay(base + static_cast<qint64>(whole)), QTime(0, 0));
  // Rounding can give a full 86400000 ms; added to midnight this carries into the next day, where
  // a QTime built from it would be invalid.
  return dt.addMSecs(ms);
}

}  // namespace platform::db::convert

namespace platform::db {

// kind has to be one of the English keys below; any other one gets the general word set as the
// default.
DbError InvalidValue(const QString& text, const char* kind) {
  static const std::pair<const char*, const char*> kNames[] = {
      {"integer value", "整数"}, {"floating point value", "数值"}, {"currency value", "金额"},
      {"boolean value", "是否值"}, {"date", "日期"},          {"time", "时间"},
      {"date and time", "日期"}};
  QString name = QStringLiteral("值");
  for (const auto& [key, chinese] : kNames)
    if (qstrcmp(key, kind) == 0) name = QString::fromUtf8(chinese);
  // The two-argument arg fills both places in one pass, so a "%2" inside the user's text is not
  // replaced.
  return DbError(QStringLiteral("“%1”不是有效的%2！").arg(text, name));
}

}  // namespace platform::db
