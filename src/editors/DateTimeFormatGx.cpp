/*
 * Derives a mask, a section layout, a display format and a letter string from one edit format, and
 * uses them to move between edit text and values. Reading goes from ParseTextToParts to
 * PartsToValue, which completes or checks the parts and lays those the layout shows over the old
 * value. Between the two, a value travels as six numbers in section order, with -1 for a blank.
 * Stepping uses the letter string instead, where each character stands for one position of the
 * text. Nothing is remembered between calls, but today's date and the system's short date format
 * influence results.
 */
#include "editors/DateTimeFormatGx.h"

#include "platform/clock/Clock.h"
#include "platform/text/FormatSettings.h"

namespace editors {

namespace {

const int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Expects an upper-case letter. Minutes are N because M is the month; -1 also serves as the test
// for "no section letter".
int SectionIndex(QChar upper) {
  switch (upper.unicode()) {
    case 'Y': return dsYear;
    case 'M': return dsMonth;
    case 'D': return dsDay;
    case 'H': return dsHour;
    case 'N': return dsMinute;
    case 'S': return dsSecond;
    default: return -1;
  }
}

// These characters have a meaning of their own in a mask, so as literals they need a backslash.
// The test gets the upper-case form, so "a", "c" and "l" match too.
bool IsMaskSpecial(QChar u) { return QStringLiteral("!#09;<>ACL").contains(u); }
bool IsFormatChar(QChar u) { return QStringLiteral("/:DHMNSY").contains(u); }

// The state of one CompileEditFormat run.
struct Compiler {
  const QString& format;
  TCompiledEditFormatGx out;
  QChar current;  // null: none
  int count = 0;
  // 1-based position in the edit text; backslashes of the format take up no position.
  int maskPos = 1;

  // Here maskPos is just past the section. In "YYYY/MM" the year closes at 5 with count 4 and gets
  // Pos 1, the month closes at 8 with count 2 and gets Pos 6.
  void CloseSection() {
    if (current.isNull()) return;
    const bool ok = current == 'Y' ? (count == 2 || count == 4) : count == 2;
    if (!ok)
      throw EDateTimeFormatError(QStringLiteral("Invalid datetime format element length: \"%1\"").arg(current));
    TDateTimeSectionGx& s = out.Layout[SectionIndex(current)];
    // Each section has one slot in the layout, and StepSectionText finds a section by the first
    // occurrence of its letter, so a repeated one is refused.
    if (s.Present)
      throw EDateTimeFormatError(QStringLiteral("Duplicating datetime format element: \"%1\"").arg(current));
    s = {maskPos - count, count, true};
    out.Mask += QString(count, QChar('9'));
  }
  // A different letter ends the running section even without a separator, so "YYYYMM" is two
  // sections. Three Y get through here and are refused by CloseSection; i only serves the message.
  void AddLetter(QChar u, int i) {
    if (u == current) {
      ++count;
    } else {
      CloseSection();
      count = 1;
    }
    if ((u == 'Y' && count > 4) || (u != 'Y' && count > 2))
      throw EDateTimeFormatError(
          QStringLiteral("Element in EditFormat: \"%1\" is too long. Pos: %2").arg(format).arg(i));
    current = u;
  }
};

}  // namespace

int LocalYear() { return platform::clock::Today().year(); }

// Puts years below 100 into the hundred years starting 60 years before today. In 2024 that start
// is 1964: 64 becomes 1964, while 63 first becomes 1963, lies before the start and ends as 2063.
int ExpandTwoDigitYear(int year) {
  if (year >= 100) return year;
  const int c = LocalYear() - TwoDigitYearWindow;
  year += (c / 100) * 100;
  if (TwoDigitYearWindow > 0 && year < c) year += 100;
  return year;
}

int MonthLength(int year, int month) {
  // A month out of range never reaches the table; 31 leaves the day unrestricted.
  if (month < 1 || month > 12) return 31;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kMonthLengths[month - 1] + (month == 2 && leap ? 1 : 0);
}

// The first D, M or Y decides: "dd.MM.yyyy" gives 1, "M/d/yyyy" gives 0, and a format with none of
// them counts as day first.
int DateOrderOfFormat(const QString& format) {
  for (QChar c : format) {
    switch (c.toUpper().unicode()) {
      case 'D': return 1;
      case 'M': return 0;
      case 'Y': return 2;
      default: break;
    }
  }
  return 1;
}

// Only the order follows the system; the separator is always a slash and day and month have two
// digits, so "d.M.yyyy" becomes "DD/MM/YYYY".
QString DefaultDateEditFormat(bool fourDigitYear) {
  const QString y = fourDigitYear ? QStringLiteral("YYYY") : QStringLiteral("YY");
  switch (DateOrderOfFormat(platform::text::Formats().ShortDateFormat)) {
    case 0: return "MM/DD/" + y;
    case 2: return y + "/MM/DD";
    default: return "DD/MM/" + y;
  }
}

QString DefaultTimeEditFormat() { return QStringLiteral("HH:NN:SS"); }

TCompiledEditFormatGx CompileEditFormat(const QString& format) {
  Compiler c{format, {}, {}, 0, 1};
  bool escaped = false;
  for (int k = 0; k < format.size(); ++k) {
    const QChar ch = format[k];
    const QChar u = ch.toUpper();
    if (SectionIndex(u) >= 0 && !escaped) {
      c.AddLetter(u, k + 1);
      ++c.maskPos;
      continue;
    }
    c.CloseSection();
    // Without this reset, the CloseSection after the loop would meet the section again in a format
    // ending with a literal, such as "DD.", and report a duplicate.
    c.current = QChar();
    c.count = 0;
    if (ch == '\\' && !escaped) {
      escaped = true;
      continue;
    }
    if (IsMaskSpecial(u)) c.out.Mask += '\\';
    c.out.Mask += ch;
    escaped = false;
    ++c.maskPos;
  }
  c.CloseSection();
  // "YYYY/MM/DD" ends up as "!9999/99/99;1; ".
  c.out.Mask = "!" + c.out.Mask + ";1; ";
  return c.out;
}

// Runs of literals are put in quotes so they are not read as format letters, while slash and colon
// stay bare: "DD.MM" becomes "DD'.'MM", and an escaped D as in "YYYY\DMM" gives "YYYY'D'MM". A
// quote inside a literal is doubled.
QString EditFormatToDisplayFormat(const QString& format) {
  QString out;
  bool escaped = false, quoted = false;
  for (QChar ch : format) {
    const QChar u = ch.toUpper();
    if (!escaped && IsFormatChar(u)) {
      if (quoted) out += '\'';
      quoted = false;
      out += u;
    } else if (!escaped && ch == '\\') {
      escaped = true;
      continue;
    } else {
      if (!quoted) out += '\'';
      quoted = true;
      out += ch == '\'' ? QStringLiteral("''") : QString(ch);
    }
    escaped = false;
  }
  if (quoted) out += '\'';
  return out;
}

// The result must stay as long as the edit text, so a backslash adds nothing and a literal adds a
// space: "YYYY\DMM" becomes "YYYY MM". Slash and colon are kept because StepSectionText skips over
// them.
QString EditFormatToSectionLetters(const QString& format) {
  QString out;
  bool escaped = false;
  for (QChar ch : format) {
    const QChar u = ch.toUpper();
    if (!escaped && ch == '\\') {
      escaped = true;
      continue;
    }
    out += !escaped && IsFormatChar(u) ? u : QChar(' ');
    escaped = false;
  }
  return out;
}

// Spaces are ignored wherever they stand, so " 5" and "5 " are both 5. Blank text, other
// characters and numbers too large for an int all give -1.
int ParseSectionNumber(const QString& text) {
  const QString rest = text.trimmed().isEmpty() ? QString() : text;
  if (rest.isEmpty()) return -1;
  QString digits;
  for (QChar ch : rest) {
    if (ch == ' ') continue;
    if (ch < '0' || ch > '9') return -1;
    digits += ch;
  }
  bool ok = false;
  const int n = digits.toInt(&ok);
  return ok ? n : -1;
}

TDateTimePartsGx ParseTextToParts(const QString& text, const TDateTimeSectionsGx& layout) {
  TDateTimePartsGx parts;
  for (int i = 0; i < 6; ++i) {
    const TDateTimeSectionGx& s = layout[i];
    // Pos is 1-based, hence the subtraction. Text that ends before the section yields an empty
    // string and so -1.
    parts[i] = s.Present ? ParseSectionNumber(text.mid(s.Pos - 1, s.Len)) : -1;
  }
  if (parts[dsYear] >= 0) parts[dsYear] = ExpandTwoDigitYear(parts[dsYear]);
  return parts;
}

// Zero counts as blank, like -1. The day is cut last because its limit depends on the final year
// and month: a blank year, month 2 and day 30, completed in 2023, give 28 February 2023.
void FixDateParts(int& y, int& m, int& d) {
  const QDate today = platform::clock::Today();
  if (d <= 0) d = today.day();
  if (m <= 0) m = today.month();
  if (y <= 0) y = today.year();
  if (m > 12) m = 12;
  if (y > 9999) y = 9999;
  y = ExpandTwoDigitYear(y);
  if (d > MonthLength(y, m)) d = MonthLength(y, m);
}

// A blank part (-1) becomes 0 and 75 minutes become 59; nothing is carried over to the next part.
void FixTimeParts(int& h, int& n, int& s) {
  h = std::clamp(h, 0, 23);
  n = std::clamp(n, 0, 59);
  s = std::clamp(s, 0, 59);
}

bool TryPartsToDateTime(const TDateTimePartsGx& p, QDateTime& result) {
  QDate date(1899, 12, 30);
  // Three blank date parts stand for the fixed day above, so a time alone passes. With only one or
  // two of them blank, the check fails.
  if (!(p[dsYear] < 0 && p[dsMonth] < 0 && p[dsDay] < 0)) {
    if (p[dsYear] <= 0 || p[dsMonth] <= 0 || p[dsDay] <= 0 || p[dsYear] > 9999 || p[dsMonth] > 12 ||
        p[dsDay] > MonthLength(p[dsYear], p[dsMonth]))
      return false;
    date = QDate(p[dsYear], p[dsMonth], p[dsDay]);
  }
  if (p[dsHour] < 0 || p[dsMinute] < 0 || p[dsSecond] < 0 || p[dsHour] > 23 || p[dsMinute] > 59 ||
      p[dsSecond] > 59)
    return false;
  result = QDateTime(date, QTime(p[dsHour], p[dsMinute], p[dsSecond]));
  return result.isValid();
}

bool PartsToValue(TDateTimePartsGx p, const TDateTimeSectionsGx& layout, QVariant& value, bool fix) {
  // Tested before any completion, or an empty text would be filled up to today. Null is a valid
  // result here, so the answer is true.
  if (std::all_of(p.begin(), p.end(), [](int v) { return v == -1; })) {
    value = QVariant();
    return true;
  }
  if (fix) {
    FixDateParts(p[dsYear], p[dsMonth], p[dsDay]);
    FixTimeParts(p[dsHour], p[dsMinute], p[dsSecond]);
  } else {
    // Only sections the layout lacks get neutral values; a blank typed section stays invalid.
    for (int i = dsYear; i <= dsDay; ++i)
      if (!layout[i].Present && p[i] <= 0) p[i] = 1;
    for (int i = dsHour; i <= dsSecond; ++i)
      if (!layout[i].Present && p[i] < 0) p[i] = 0;
  }
  // The probe only checks the parts; the result is built from base below.
  QDateTime probe;
  if (!TryPartsToDateTime(p, probe)) {
    value = QVariant();
    return false;
  }
  int base[6] = {1900, 1, 1, 0, 0, 0};
  int ms = 0;
  // On entry value is the old value, and it supplies the sections the layout lacks and the
  // milliseconds. Without one they come from 1900-01-01 00:00:00.
  const QVariant old = ToDateTimeValue(value);
  if (!old.isNull()) {
    const QDateTime v = old.toDateTime();
    base[0] = v.date().year(), base[1] = v.date().month(), base[2] = v.date().day();
    base[3] = v.time().hour(), base[4] = v.time().minute(), base[5] = v.time().second();
    ms = v.time().msec();
  }
  for (int i = 0; i < 6; ++i) {
    if (!layout[i].Present) continue;
    // Zero is a real hour, minute or second but no year, month or day. A blank date beside a typed
    // time gets past the probe and leaves the date in base unchanged.
    if (i <= dsDay ? p[i] > 0 : p[i] >= 0) base[i] = p[i];
  }
  // A layout without a day can meet a day the new month lacks: the platform refuses it.
  if (base[2] > MonthLength(base[0], base[1]))
    throw EDateTimeFormatError(QStringLiteral("Invalid argument to date encode"));
  value = QDateTime(QDate(base[0], base[1], base[2]), QTime(base[3], base[4], base[5], ms));
  return true;
}

TDateTimePartsGx DateTimeToParts(const QDateTime& v) {
  return {v.date().year(), v.date().month(), v.date().day(), v.time().hour(), v.time().minute(),
          v.time().second()};
}

TDateTimePartsGx ValueToParts(const QVariant& value) {
  const QVariant v = ToDateTimeValue(value);
  if (v.isNull()) return {-1, -1, -1, -1, -1, -1};
  return DateTimeToParts(v.toDateTime());
}

QDateTime CombineDateTime(const QDateTime& date, const QDateTime& other) {
  return QDateTime(date.date(), other.time());
}

namespace {

bool IsSeparatorLetter(QChar c) { return c == '/' || c == ':'; }

// Each section wraps within its own range without touching its neighbours: month 12 goes up to 1,
// hour 0 goes down to 23. The day wraps at 31 whatever the month, so stepping can pass through an
// impossible date.
int StepNumber(QChar letter, int n, bool inc) {
  switch (letter.unicode()) {
    case 'D': return inc ? (n < 31 ? n + 1 : 1) : (n > 1 ? n - 1 : 31);
    case 'M': return inc ? (n < 12 ? n + 1 : 1) : (n > 1 ? n - 1 : 12);
    case 'Y': return inc ? (n < 9999 ? n + 1 : 1) : (n > 1 ? n - 1 : 9999);
    case 'H': return inc ? (n < 23 ? n + 1 : 0) : (n > 0 ? n - 1 : 23);
    default: return inc ? (n < 59 ? n + 1 : 0) : (n > 0 ? n - 1 : 59);
  }
}

}  // namespace

QString StepSectionText(const QString& text, const QString& letters, bool increment, int& pos,
                        int& len) {
  QString result = text;
  if (letters.isEmpty()) return result;
  if (pos > letters.size()) pos = letters.size();
  if (pos < 1) pos = 1;
  // A position on a separator means the section after it: in "YYYY/MM/DD", 5 becomes 6, the month.
  // On any other literal the text is returned unchanged and len is left as the caller set it.
  if (IsSeparatorLetter(letters[pos - 1])) {
    ++pos;
    if (pos > letters.size()) return result;
  }
  const QChar letter = letters[pos - 1];
  if (SectionIndex(letter) < 0) return result;
  const int start = letters.indexOf(letter);
  int n = 0;
  while (start + n < letters.size() && letters[start + n] == letter) ++n;
  bool ok = false;
  int value = text.mid(start, n).trimmed().toInt(&ok);
  // A blank section counts as 0, so a blank month steps up to "01" and down to "12".
  if (!ok) value = 0;
  const QString stepped = QString::number(StepNumber(letter, value, increment)).rightJustified(n, '0');
  while (result.size() < start + n) result += ' ';
  result.replace(start, n, stepped);
  pos = start + 1;
  len = n;
  return result;
}

// Does the same lookup as StepSectionText, but on the default date format and without changing
// text: with "YYYY/MM/DD", pos 5 returns pos 6 and len 2. If no section is found, len stays as it
// was.
void SectionAfterSeparator(int& pos, int& len, bool fourDigitYear) {
  const QString f = DefaultDateEditFormat(fourDigitYear).toUpper();
  if (pos > f.size()) pos = f.size();
  if (pos < 1) return;
  int p = pos;
  if (IsSeparatorLetter(f[p - 1])) {
    ++p;
    if (p > f.size()) return;
  }
  const QChar letter = f[p - 1];
  if (SectionIndex(letter) < 0) return;
  const int start = f.indexOf(letter);
  int n = 0;
  while (start + n < f.size() && f[start + n] == letter) ++n;
  pos = start + 1;
  len = n;
}

QVariant ToDateTimeValue(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return QVariant();
  if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
  // Rebuilt from date and time alone, which keeps the clock reading and drops any time zone
  // attached to it.
  if (v.typeId() == QMetaType::QDateTime) return QDateTime(v.toDateTime().date(), v.toDateTime().time());
  if (v.typeId() == QMetaType::QString) {
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return QVariant();
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A string without a time is tried second and becomes midnight; one matching neither pattern
    // throws. Types other than date, date-time and string give null at the end.
    if (!dt.isValid()) dt = QDateTime(QDate::fromString(s, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    if (!dt.isValid()) throw EDateTimeFormatError(QStringLiteral("'%1' is not a valid date").arg(s));
    return dt;
  }
  return QVariant();
}

}  // namespace editors
