/*
 * Turns dates and times into text by walking a pattern one run of equal characters at a time, and
 * reads them back with a strict digit parser. The FormatDateTime overloads and TimeToStr each
 * build a Writer, call Append at depth 0 and take its out_; Append calls itself for tokens that
 * stand for a whole configured format. Names, separators and those nested formats come from
 * Formats(). In the other direction StrToDateTime cuts the text at its first blank and gives the
 * halves to StrToDate and StrToTime, where ParseDatePart checks each number.
 */
#include "platform/text/DateFormat.h"

#include <QStringView>

#include "platform/text/FormatSettings.h"
#include "platform/text/Strings.h"

namespace platform::text {
namespace {

bool StartsWithNoCase(QStringView s, qsizetype at, QStringView what) {
  return s.mid(at).startsWith(what, Qt::CaseInsensitive);
}

// After an h token: does an am/pm marker come before the next h (outside quotes)?
bool TwelveHourAhead(QStringView f, qsizetype from) {
  // Holds the quote character that opened the current literal, null outside one, so a double quote
  // within single quotes does not end it.
  QChar quote;
  for (qsizetype i = from; i < f.size(); ++i) {
    const QChar c = f[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u'a' || c == u'A') {
      // The first unquoted "a" decides: if it starts no marker the answer is no, even when a
      // marker follows later.
      return StartsWithNoCase(f, i, u"am/pm") || StartsWithNoCase(f, i, u"a/p") ||
             StartsWithNoCase(f, i, u"ampm");
    } else if (c == u'h' || c == u'H') {
      return false;
    }
  }
  return false;
}

QString Pad(int v, int width) { return QString::number(v).rightJustified(width, u'0'); }

class Writer {
 public:
  Writer(const QDate& d, const QTime& t) : date_(d), time_(t) {}

  void Append(QStringView f, int depth) {
    // A configured format that names itself, such as a short date holding ddddd, would recurse
    // without end; two nested levels are expanded and deeper ones add nothing.
    if (depth > 2) return;
    const FormatSettings& fs = Formats();
    QChar lastToken = u' ';
    bool twelveHour = false;
    qsizetype i = 0;
    while (i < f.size()) {
      const QChar starter = f[i];
      qsizetype count = 1;
      while (i + count < f.size() && f[i + count] == starter) ++count;
      QChar token = starter.toUpper();
      if (token.unicode() >= 'A' && token.unicode() <= 'Z') {
        // Separators and quoted text leave lastToken alone, so in "hh:mm" the mm still follows H
        // and gives minutes. It is then stored as N, so another mm later in the pattern is a month
        // again.
        if (token == u'M' && lastToken == u'H') token = u'N';
        lastToken = token;
      } else {
        token = starter;
      }
      switch (token.unicode()) {
        case 'Y':
          out_ += count <= 2 ? Pad(date_.year() % 100, 2) : Pad(date_.year(), 4);
          break;
        case 'M':
          if (count == 1) out_ += QString::number(date_.month());
          else if (count == 2) out_ += Pad(date_.month(), 2);
          else if (count == 3) out_ += fs.ShortMonthNames[date_.month() - 1];
          else out_ += fs.LongMonthNames[date_.month() - 1];
          break;
        case 'D':
          // Qt numbers days from Monday = 1 to Sunday = 7; the % 7 below moves Sunday to 0, where
          // the name lists begin.
          if (count == 1) out_ += QString::number(date_.day());
          else if (count == 2) out_ += Pad(date_.day(), 2);
          else if (count == 3) out_ += fs.ShortDayNames[date_.dayOfWeek() % 7];
          else if (count == 4) out_ += fs.LongDayNames[date_.dayOfWeek() % 7];
          else if (count == 5) Append(fs.ShortDateFormat, depth + 1);
          else Append(fs.LongDateFormat, depth + 1);
          break;
        case 'H': {
          twelveHour = TwelveHourAhead(f, i + count);
          int h = time_.hour();
          if (twelveHour) {
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            h %= 12;
            if (h == 0) h = 12;
          }
          out_ += count == 1 ? QString::number(h) : Pad(h, 2);
          break;
        }
        case 'N':
          out_ += count == 1 ? QString::number(time_.minute()) : Pad(time_.minute(), 2);
          break;
        case 'S':
          out_ += count == 1 ? QString::number(time_.second()) : Pad(time_.second(), 2);
          break;
        case 'Z':
          out_ += count == 1 ? QString::number(time_.msec()) : Pad(time_.msec(), 3);
          break;
        case 'T':
          Append(count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, depth + 1);
          break;
        case 'C':
          Append(fs.ShortDateFormat, depth + 1);
          if (time_ != QTime(0, 0)) {
            out_ += u' ';
            Append(fs.LongTimeFormat, depth + 1);
          }
          break;
        case 'A': {
          const bool pm = time_.hour() >= 12;
          if (StartsWithNoCase(f, i, u"am/pm")) {
            // Copied from the pattern to keep its case: for "AM/PM" in the afternoon, the two
            // characters at i + 3 are "PM". The count then covers the whole marker instead of the
            // run of a's.
            out_ += f.mid(pm ? i + 3 : i, 2);
            count = 5;
          } else if (StartsWithNoCase(f, i, u"a/p")) {
            out_ += f.mid(pm ? i + 2 : i, 1);
            count = 3;
          } else if (StartsWithNoCase(f, i, u"ampm")) {
            out_ += pm ? fs.TimePMString : fs.TimeAMString;
            count = 4;
          } else {
            out_ += starter;
            // Just one character is passed, so the next "a" is tested afresh: "aa/p" gives an "a"
            // and then the marker.
            count = 1;
          }
          break;
        }
        case '/':
          out_ += fs.DateSeparator;
          count = 1;
          break;
        case ':':
          out_ += fs.TimeSeparator;
          count = 1;
          break;
        case '\'':
        case '"': {
          const qsizetype close = f.indexOf(starter, i + 1);
          // An unclosed quote takes the rest of the pattern; i then ends one past the size, which
          // the loop condition allows. An empty pair of quotes writes nothing and advances by two.
          const qsizetype end = close < 0 ? f.size() : close;
          out_ += f.mid(i + 1, end - i - 1);
          count = end - i + 1;
          break;
        }
        default:
          out_ += starter;
          count = 1;
          break;
      }
      i += count;
    }
  }

  // Nested Append calls add to this same text, so an expanded format lands in its place.
  QString out_;

 private:
  QDate date_;
  QTime time_;
};

// Accepts ASCII digits only, so signs, inner blanks and empty parts fail. *v is written only on
// success, and the callers' limit of four digits keeps toInt within range.
bool ParseDatePart(QStringView s, int minLen, int maxLen, int* v) {
  if (s.size() < minLen || s.size() > maxLen) return false;
  for (QChar c : s)
    if (c < u'0' || c > u'9') return false;
  *v = s.toInt();
  return true;
}

}  // namespace

QString FormatDateTime(const QString& format, const QDateTime& value) {
  // Append looks up month names at month() - 1, which would be -1 for an invalid date.
  if (!value.isValid()) return QString();
  Writer w(value.date(), value.time());
  w.Append(format.isEmpty() ? QStringView(u"c") : QStringView(format), 0);
  return w.out_;
}

QString FormatDateTime(const QString& format, const QDate& value) {
  if (!value.isValid()) return QString();
  // Midnight makes the "c" token leave the time out.
  Writer w(value, QTime(0, 0));
  w.Append(format.isEmpty() ? QStringView(u"c") : QStringView(format), 0);
  return w.out_;
}

QString DateToStr(const QDate& date) { return FormatDateTime(Formats().ShortDateFormat, date); }

QString TimeToStr(const QTime& time) {
  if (!time.isValid()) return QString();
  // Writer needs a date too; this one does not show, as LongTimeFormat has no date token.
  Writer w(QDate(1899, 12, 30), time);
  w.Append(Formats().LongTimeFormat, 0);
  return w.out_;
}

QString DateTimeToStr(const QDateTime& value) { return FormatDateTime(QStringLiteral("c"), value); }

QDate StrToDate(const QString& text, bool* ok) {
  const QString t = Trim(text);
  QList<QStringView> parts;
  qsizetype start = 0;
  // Runs one step past the last character to close the final part. Empty parts are kept, so
  // "2024--1" has three parts and fails on its empty month. The parts are views into t, which must
  // outlive them.
  for (qsizetype i = 0; i <= t.size(); ++i) {
    if (i == t.size() || t[i] == u'-' || t[i] == u'/') {
      parts << QStringView(t).mid(start, i - start);
      start = i + 1;
    }
  }
  int y = 0, m = 0, d = 0;
  QDate date;
  // The digit check passes 2023-02-30; QDate then makes it invalid.
  if (parts.size() == 3 && ParseDatePart(parts[0], 4, 4, &y) && ParseDatePart(parts[1], 1, 2, &m) &&
      ParseDatePart(parts[2], 1, 2, &d))
    date = QDate(y, m, d);
  if (ok) *ok = date.isValid();
  return date;
}

QTime StrToTime(const QString& text, bool* ok) {
  // split keeps empty parts, so "9:" is refused for its empty minutes rather than read as an hour.
  const QStringList parts = Trim(text).split(u':');
  int h = 0, m = 0, sec = 0;
  QTime time;
  if ((parts.size() == 2 || parts.size() == 3) && ParseDatePart(parts[0], 1, 2, &h) && ParseDatePart(parts[1], 1, 2, &m) &&
      (parts.size() == 2 || ParseDatePart(parts[2], 1, 2, &sec)))
    time = QTime(h, m, sec);
  if (ok) *ok = time.isValid();
  return time;
}

QDateTime StrToDateTime(const QString& text, bool* ok) {
  const QString t = Trim(text);
  const qsizetype blank = t.indexOf(u' ');
  QDateTime value;
  // Only the first blank separates; any more before the time are trimmed by StrToTime.
  const QDate date = StrToDate(blank < 0 ? t : t.left(blank));
  const QTime time = blank < 0 ? QTime(0, 0) : StrToTime(t.mid(blank + 1));
  if (date.isValid() && time.isValid()) value = QDateTime(date, time);
  if (ok) *ok = value.isValid();
  return value;
}

}  // namespace platform::text
