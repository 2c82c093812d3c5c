#pragma once
// Dates and times to text and back with the fixed process formats (yyyy-mm-dd, hh:mm:ss).
//
// FormatDateTime tokens (letters in either case): y/yy two-digit year, yyy+ four digits; m mm
// month, mmm mmmm month names, but "m"/"mm" right after an h token means minutes; d dd day,
// ddd dddd day names, ddddd and dddddd the short and long date; h hh hour; n nn minute; s ss
// second; z zzz milliseconds; t tt the short and long time; c date and, unless midnight, time;
// am/pm and a/p (shown in the pattern's own case) or ampm make h a 12-hour clock; "/" and ":"
// the date and time separators; text in single or double quotes and other characters copied.
// An empty pattern means "c".
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace platform::text {

// An invalid date-time gives an empty text.
QString FormatDateTime(const QString& format, const QDateTime& value);
QString FormatDateTime(const QString& format, const QDate& value);

QString DateToStr(const QDate& date);          // yyyy-mm-dd
QString TimeToStr(const QTime& time);          // hh:mm:ss
QString DateTimeToStr(const QDateTime& value); // date, and the time unless it is midnight

// yyyy-mm-dd, also yyyy-m-d and "/" separators, blanks around allowed. Invalid date on failure.
QDate StrToDate(const QString& text, bool* ok = nullptr);
// h:mm or h:mm:ss (one or two digits each), blanks around allowed. Invalid time on failure.
QTime StrToTime(const QString& text, bool* ok = nullptr);
// A date as StrToDate reads it, then, after blanks, a time as StrToTime reads it (midnight when
// none). Invalid on failure.
QDateTime StrToDateTime(const QString& text, bool* ok = nullptr);

}  // namespace platform::text
