/*
 * Gathers the helpers that read, convert and paint cell content. Text routines classify a cell's
 * text, turn locale-formatted numbers and dates into values, and move line breaks and quotes in
 * and out of single-line forms. Painting routines build on FillGradientRect, from mirrored
 * backgrounds up to the segments of a progress bar. The functions keep no state of their own;
 * locale settings come in as a TextLocale or are read by TextLocale::Current, and several text
 * functions change the string passed to them.
 */
#include "stringgrid/ProUtil.h"

#include <QPainter>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/text/FormatSettings.h"

namespace stringgrid {

// Takes a snapshot, so an object obtained earlier does not follow later changes of the format
// settings.
TextLocale TextLocale::Current() {
  const auto& f = platform::text::Formats();
  TextLocale loc;
  loc.decimal = f.DecimalSeparator;
  loc.thousand = f.ThousandSeparator;
  loc.dateSeparator = f.DateSeparator;
  loc.shortDateFormat = f.ShortDateFormat;
  return loc;
}

int LargerOf(int a, int b) { return a > b ? a : b; }

int SmallerOf(int a, int b) { return a < b ? a : b; }

// A limit of 0 or less is switched off, and equal limits switch off both: 5 with limits 10 and 0
// gives 10, but 5 with limits 10 and 10 stays 5.
int ClampToLimits(int value, int min, int max) {
  if (min == max) return value;
  int result = value;
  if (value < min && min > 0) result = min;
  if (value > max && max > 0) result = max;
  return result;
}

TColor HalfBrightColor(TColor color) {
  const TColor c = ColorToRGB(color);
  return RGBColor(static_cast<int>(c & 255) / 2, static_cast<int>((c >> 8) & 255) / 2,
                  static_cast<int>((c >> 16) & 255) / 2);
}

bool GridRectContains(const QRect& g, int col, int row) {
  return g.left() <= col && col <= g.right() && g.top() <= row && row <= g.bottom();
}

// Positions here and in the next two functions count from 1, and 0 means not found.
int IndexOfChar(QChar ch, const QString& text) { return static_cast<int>(text.indexOf(ch)) + 1; }
int FindSubstring(const QString& sub, const QString& text) {
  return static_cast<int>(text.indexOf(sub)) + 1;
}
// Only text is raised to upper case, so sub must already be in upper case to be found.
int PosInUpperCase(const QString& sub, const QString& text) {
  return static_cast<int>(text.toUpper().indexOf(sub)) + 1;
}

// Without a delimiter the result is empty and text is left untouched, so the last field is what
// remains in text. With ";" the text "a;b;c" gives "a" and keeps "b;c".
QString TakeToken(QString& text, const QString& delim) {
  const qsizetype p = text.indexOf(delim);
  if (p < 0) return {};
  const QString token = text.left(p);
  text.remove(0, p + 1);
  return token;
}

int CountChar(QChar ch, const QString& text) { return static_cast<int>(text.count(ch)); }

// The order of the tests decides: formula, wide text, RTF, then markup. The added space means that
// only an empty text fails the length test.
int DetectCellTextKind(const QString& text, bool htmlEnabled) {
  const QString t = text + QLatin1Char(' ');
  if (t.size() < 2) return ctkPlain;
  if (t[0] == '=') return ctkFormula;
  if (t.startsWith(QLatin1String("|\\"))) {
    // Wide text holds the high byte first, so a formula begins after the marker with 0, '=', and
    // then the 0 of the next Latin character.
    if (t.size() >= 5 && t[3] == '=' && t[4] == QChar(0)) return ctkFormula;
    return ctkWide;
  }
  if (t.startsWith(QLatin1String("{\\"))) return ctkRtf;
  if (htmlEnabled && (t.contains(QLatin1String("</")) || t.contains(QLatin1String("<B")) ||
                      t.contains(QLatin1String("<I")) || t.contains(QLatin1String("<C")))) {
    return ctkHtml;
  }
  return ctkPlain;
}

bool ContainsUrlScheme(const QString& text) {
  return text.contains(QLatin1String("://")) || text.contains(QLatin1String("mailto:"));
}

// Removal starts at the beginning, so whatever stands before the scheme goes with it.
void RemoveUrlScheme(QString& text) {
  qsizetype p = text.indexOf(QLatin1String("://"));
  if (p >= 0) {
    text.remove(0, p + 3);
    return;
  }
  p = text.indexOf(QLatin1String("mailto:"));
  if (p >= 0) text.remove(0, p + 7);
}

// Reads "R2C5" in either case as column 5, row 2; the point holds the column in x. On failure
// point is not changed.
bool ParseCellReference(const QString& text, QPoint& point) {
  const QString u = text.toUpper();
  if (u.size() <= 3 || !u.startsWith('R')) return false;
  const qsizetype c = u.indexOf('C', 1);
  if (c < 0) return false;
  bool okRow = false, okCol = false;
  const int row = u.mid(1, c - 1).toInt(&okRow);
  const int col = u.mid(c + 1).toInt(&okCol);
  if (!okRow || !okCol) return false;
  point = QPoint(col, row);
  return true;
}

// Writes each UTF-16 unit as two characters, high byte first, behind a marker: U+4E2D becomes 0x4E
// and 0x2D. CellTextToWide joins them again and returns text without the marker unchanged.
QString WideToCellText(const QString& wide) {
  QString out = QStringLiteral("|\\");
  for (QChar c : wide) {
    out += QChar(c.unicode() >> 8);
    out += QChar(c.unicode() & 0xFF);
  }
  return out;
}

QString CellTextToWide(const QString& text) {
  if (!text.startsWith(QLatin1String("|\\"))) return text;
  QString out;
  for (qsizetype i = 2; i + 1 < text.size(); i += 2) {
    out += QChar(static_cast<char16_t>(((text[i].unicode() & 0xFF) << 8) | (text[i + 1].unicode() & 0xFF)));
  }
  return out;
}

bool IsDigitChar(QChar c) { return c >= '0' && c <= '9'; }
bool IsIntegerChar(QChar c) { return c == '-' || IsDigitChar(c); }
bool IsNumericChar(QChar c, const TextLocale& loc) {
  return IsDigitChar(c) || c == 'E' || c == 'e' || c == loc.thousand || c == loc.decimal;
}
bool IsFloatChar(QChar c) {
  return c == '+' || c == '-' || c == '.' || IsDigitChar(c) || c == 'E' || c == 'e';
}
bool IsSignedNumericChar(QChar c, const TextLocale& loc) {
  return IsNumericChar(c, loc) || c == '+' || c == '-';
}

QString NormalizeNumberText(const QString& text, const TextLocale& loc) {
  if (text.isEmpty()) return {};
  QString t = text;
  bool negative = t.startsWith('(') && t.endsWith(')');
  // The last character is kept even if it is no digit, so t[0] exists on each pass.
  while (t.size() >= 2 && !IsNumericChar(t[0], loc)) {
    if (t[0] == '-') negative = true;
    t.remove(0, 1);
  }
  QString out;
  for (QChar c : t) {
    if (c == loc.thousand) continue;
    if (c == loc.decimal) {
      out += '.';
    } else if (IsFloatChar(c)) {
      out += c;
    } else {
      break;
    }
  }
  if (negative) out.prepend('-');
  return out;
}

// Returns 0 for a whole number, 1 for a decimal or grouped one, 5 for one with an exponent and 2
// for text, the empty text included. Three shapes are followed side by side, and each character
// strikes out those it does not fit. "12" gives 0, "1,200.5" gives 1 and "1.5E-3" gives 5, with
// comma and point as separators.
int NumberTextKind(const QString& text, const TextLocale& loc) {
  if (text.isEmpty()) return 2;
  bool allInteger = true, floatShape = true, hasExp = false, expShape = true;
  int minus = 0, decimals = 0, exps = 0, lastThousand = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const int pos = static_cast<int>(i) + 1;
    const bool digit = IsDigitChar(c);
    if (c == '-') {
      ++minus;
      if (pos > 1) allInteger = floatShape = false;
    }
    if (!(c == '-' || digit)) allInteger = false;
    if (c == loc.decimal) ++decimals;
    if (!(digit || c == '-' || c == loc.thousand || c == loc.decimal)) floatShape = false;
    if (c == loc.thousand) {
      // Separators closer than four places cannot enclose a group of three digits: "1,20,300" has
      // them at 2 and 5 and is no number.
      if (pos < 2 || (lastThousand > 0 && pos - lastThousand < 4)) floatShape = false;
      lastThousand = pos;
      expShape = false;
    }
    if (c == 'E' || c == 'e') {
      hasExp = true;
      if (++exps > 1 || pos == 1) expShape = false;
    }
    if (!(digit || c == 'E' || c == 'e' || c == '+' || c == '-' || c == loc.decimal)) expShape = false;
    // No shape left: a text, whatever follows (most texts tell at their first letter).
    if (!allInteger && !floatShape && !expShape) return 2;
  }
  const QChar last = text.back();
  if (last == '+' || last == '-' || last == 'E' || last == 'e') expShape = false;
  if (allInteger && minus <= 1) return 0;
  // A negative number may have a negative exponent too: "-1E-5" holds two minus signs and still
  // counts.
  if (hasExp && expShape && minus == 2) minus = 1;
  if (minus > 1 || decimals > 1) return 2;
  if (floatShape && !hasExp) return 1;
  if (expShape && hasExp) return 5;
  return 2;
}

namespace {

// Splits at the first of '/', '.' and '-' that occurs in the text. Text without three numeric
// fields gives a null date, whereas three numbers that form no real date throw, so callers must
// expect both.
QDate ParseThreeFields(const QString& text, bool monthFirst) {
  QChar sep;
  for (QChar s : {QChar('/'), QChar('.'), QChar('-')}) {
    if (text.contains(s)) {
      sep = s;
      break;
    }
  }
  if (sep.isNull()) return {};
  const qsizetype a = text.indexOf(sep);
  const qsizetype b = text.indexOf(sep, a + 1);
  if (b < 0) return {};
  bool ok1 = false, ok2 = false, ok3 = false;
  const int f1 = text.left(a).trimmed().toInt(&ok1);
  const int f2 = text.mid(a + 1, b - a - 1).trimmed().toInt(&ok2);
  int year = text.mid(b + 1).trimmed().toInt(&ok3);
  if (!ok1 || !ok2 || !ok3) return {};
  // Two-digit years up to 25 fall in this century: 25 gives 2025 and 26 gives 1926.
  year += year <= 25 ? 2000 : 1900;
  const int month = monthFirst ? f1 : f2;
  const int day = monthFirst ? f2 : f1;
  const QDate d(year, month, day);
  if (!d.isValid()) throw std::invalid_argument("Invalid date");
  return d;
}

}  // namespace

QDate ParseMonthDayYear(const QString& text) { return ParseThreeFields(text, true); }
QDate ParseDayMonthYear(const QString& text) { return ParseThreeFields(text, false); }

// Tests the shape alone: two separators with at least one character before each. Whether the
// fields form a date is left to the parsers.
bool LooksLikeDate(const QString& text, const TextLocale& loc) {
  const qsizetype p = text.indexOf(loc.dateSeparator);
  if (p < 1) return false;
  const QString rest = text.mid(p + 1);
  return rest.indexOf(loc.dateSeparator) >= 1;
}

// A step is used only when it is the single one that is not 0; any mix, or none, advances by
// stepDays. A resulting day that does not exist throws instead of moving: 31 January plus one
// month has no date.
QDate NextSeriesDate(int yearStep, int monthStep, int dayStep, int stepDays, const QDate& date) {
  if (dayStep != 0 && yearStep == 0 && monthStep == 0) return date.addDays(dayStep);
  if (yearStep != 0 && monthStep == 0 && dayStep == 0) {
    const QDate d(date.year() + yearStep, date.month(), date.day());
    if (!d.isValid()) throw std::invalid_argument("Invalid date");
    return d;
  }
  if (monthStep != 0 && yearStep == 0 && dayStep == 0) {
    // The month carries into the neighbouring year: December plus 1 gives 13 and becomes January
    // of the next year, January minus 1 gives 0 and becomes December of the year before.
    int month = date.month() + monthStep, year = date.year();
    if (month == 0) {
      month = 12;
      --year;
    } else if (month > 12) {
      month -= 12;
      ++year;
    }
    const QDate d(year, month, date.day());
    if (month < 1 || month > 12 || !d.isValid()) throw std::invalid_argument("Invalid date");
    return d;
  }
  return date.addDays(stepDays);
}

QString ExpandNewlineEscapes(const QString& text) {
  QString t = text;
  t.replace(QLatin1String("\\n"), QStringLiteral("\r"));
  return t;
}

void MaskText(QString& text, QChar ch) { text.fill(ch); }

// Swaps carriage return, line feed and the zero character for 9, 8 and 1. Text without a carriage
// return comes back as it is, its line feeds included.
QString EncodeLineBreaks(const QString& text) {
  if (!text.contains('\r')) return text;
  QString t = text;
  for (QChar& c : t) {
    if (c == '\r') c = QChar(9);
    else if (c == '\n') c = QChar(8);
    else if (c == QChar(0)) c = QChar(1);
  }
  return t;
}

QString DecodeLineBreaks(const QString& text, bool multiLine) {
  // Character 8 is the sign of encoded text; without it a 9 is taken as an ordinary tab and kept.
  if (!text.contains(QChar(8))) return text;
  QString t = text;
  for (QChar& c : t) {
    if (c == QChar(9)) c = '\r';
    else if (c == QChar(8)) c = '\n';
    else if (c == QChar(1)) c = QChar(0);
  }
  if (multiLine) return t;
  return ExtractFirstLine(t, false);
}

// Takes the line out of text itself: "a\r\nb" returns "a" and leaves "b", or nothing when keepRest
// is false. Text without a carriage return is one line and leaves text empty.
QString ExtractFirstLine(QString& text, bool keepRest) {
  const qsizetype p = text.indexOf('\r');
  if (p < 0) {
    QString line = text;
    text.clear();
    return line;
  }
  QString line = text.left(p);
  text.remove(0, p + 1);
  if (text.startsWith('\n')) text.remove(0, 1);
  if (!keepRest) text.clear();
  return line;
}

// Counts carriage returns only, so "\r\n" counts as one break.
int CountTextLines(const QString& text, bool multiLine) {
  return multiLine ? 1 + static_cast<int>(text.count('\r')) : 1;
}

QString RemoveCarriageReturns(const QString& text) {
  QString t = text;
  t.remove('\r');
  return t;
}

// A doubled quote becomes one and a single quote disappears: the text "a ""b""" with its outer
// quotes gives a "b".
QString UnquoteText(QChar q, const QString& text) {
  if (text.isEmpty() || !text.contains(q)) return text;
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == q) {
      if (i + 1 < text.size() && text[i + 1] == q) {
        out += q;
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

// Line breaks become character 11, so the quoted cell stays on one line of text;
// VerticalTabsToLineBreaks turns them back.
void QuoteMultilineCell(QString& text) {
  text.replace(QLatin1String("\r\n"), QString(QChar(11)));
  text = QLatin1Char('"') + text + QLatin1Char('"');
}

void VerticalTabsToLineBreaks(QString& text) { text.replace(QChar(11), QLatin1String("\r\n")); }

void TildesToLineBreaks(QString& text) {
  text.replace('~', QLatin1String("\r\n"));
  // A lone caret stands for an empty text.
  if (text == QLatin1String("^")) text.clear();
}

// Looks for a run of quotes of odd length, since quotes in pairs are content. The result is the
// position of the run's last quote counted from 1, which is also the number of characters to cut
// off: ab"c gives 3 and a""b gives 0. A quote at the end of the text gives its length.
int FindQuoteTerminator(QChar q, const QString& text) {
  int run = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == q) {
      ++run;
      continue;
    }
    if (run % 2 == 1) return static_cast<int>(i);
    run = 0;
  }
  return !text.isEmpty() && text.back() == q ? static_cast<int>(text.size()) : 0;
}

int CountQuoteTerminators(QChar q, QString text) {
  int count = 0;
  // Works on its own copy of the text; each found position is at least 1, so the text shrinks on
  // every pass and the loop ends.
  for (int p = FindQuoteTerminator(q, text); p > 0; p = FindQuoteTerminator(q, text)) {
    ++count;
    text.remove(0, p);
  }
  return count;
}

// Returns where the change starts and how long it is in after, by cutting off the common beginning
// and end. From "abc" to "ac" gives {1, 0}, a pure removal.
std::pair<qsizetype, qsizetype> ChangedSpan(const QString& before, const QString& after) {
  qsizetype p = 0;
  while (p < before.size() && p < after.size() && before[p] == after[p]) ++p;
  // The common end may not reach back into the common beginning: from "aa" to "aaa" the beginning
  // takes 2, and {2, 1} results.
  qsizetype s = 0;
  while (s < before.size() - p && s < after.size() - p && before[before.size() - 1 - s] == after[after.size() - 1 - s]) ++s;
  return {p, after.size() - p - s};
}

// Capitalises after a blank, apostrophe, comma, hyphen or point and lowers the rest, for the
// letters a to z only. "mcdonald o'neil" becomes "McDonald O'Neil".
QString NameCase(const QString& text) {
  QString out;
  bool capital = true;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    const int pos = static_cast<int>(i) + 1;
    if (c == ' ' || c == '\'' || c == ',' || c == '-' || c == '.') {
      out += c;
      capital = true;
    } else if (capital) {
      out += (c >= 'a' && c <= 'z') ? c.toUpper() : c;
      capital = false;
    } else {
      out += (c >= 'A' && c <= 'Z') ? c.toLower() : c;
    }
    if (out == QLatin1String("Mc")) capital = true;
    const qsizetype mc = out.indexOf(QLatin1String(" Mc"));
    if (mc >= 0 && mc + 3 == pos && pos > 2) capital = true;
    if (pos > n - 3 && (out.endsWith(QLatin1String(" I")) || out.endsWith(QLatin1String(" II")))) {
      capital = true;
    }
  }
  return out;
}

// Paints the gradient as steps flat bands, the first exactly in from and the last exactly in to.
// Without an end colour it is flat.
void FillGradientRect(QPainter& p, const QRect& r, TColor from, TColor to, int steps,
                      bool horizontal) {
  if (r.isEmpty()) return;
  const QColor a = ToQColor(from), b = ToQColor(to == clNone ? from : to);
  if (!a.isValid()) return;
  steps = std::max(1, steps);
  const int extent = horizontal ? r.width() : r.height();
  for (int i = 0; i < steps; ++i) {
    // Both edges come from the same formula, so bands meet without gaps: an extent of 10 in 4
    // steps is cut at 0, 2, 5, 7 and 10. With more steps than pixels some bands are empty and
    // skipped.
    const int s = extent * i / steps, e = extent * (i + 1) / steps;
    if (e <= s) continue;
    // A single step would divide by zero here.
    const double t = steps == 1 ? 0.0 : double(i) / (steps - 1);
    const QColor c(int(a.red() + (b.red() - a.red()) * t), int(a.green() + (b.green() - a.green()) * t),
                   int(a.blue() + (b.blue() - a.blue()) * t));
    const QRect band = horizontal ? QRect(r.left() + s, r.top(), e - s, r.height())
                                  : QRect(r.left(), r.top() + s, r.width(), e - s);
    p.fillRect(band, c);
  }
}

void FillMirrorGradient(QPainter& p, const QRect& r, TColor from, TColor to, TColor mirrorFrom,
                        TColor mirrorTo) {
  if (mirrorFrom == clNone) {
    FillGradientRect(p, r, from, to, 64, false);
    return;
  }
  // The lower half takes the odd pixel: a height of 21 splits into 10 and 11.
  const int half = r.height() / 2;
  FillGradientRect(p, QRect(r.left(), r.top(), r.width(), half), from, to, 32, false);
  FillGradientRect(p, QRect(r.left(), r.top() + half, r.width(), r.height() - half), mirrorFrom,
                   mirrorTo == clNone ? mirrorFrom : mirrorTo, 32, false);
}

// Without mirrorColor one gradient covers the whole rectangle, or one flat colour when colorTo is
// missing too. The border goes on last so that the fill cannot cover it.
void FillMirrorGradient(QPainter& p, const QRect& r, TColor color, TColor colorTo, TColor mirrorColor,
                        TColor mirrorColorTo, TColor borderColor, bool fill, bool borderSidesOnly, bool vertical) {
  if (r.isEmpty()) return;
  if (fill && color != clNone) {
    if (mirrorColor == clNone && colorTo == clNone) {
      p.fillRect(r, ToQColor(color));
    } else if (mirrorColor == clNone) {
      FillGradientRect(p, r, color, colorTo, 128, !vertical);
    } else {
      // Two halves: the first from color to colorTo, the second from the mirror colours.
      const QRect first = vertical ? QRect(r.left(), r.top(), r.width(), r.height() / 2)
                                   : QRect(r.left(), r.top(), r.width() / 2, r.height());
      const QRect second = vertical ? QRect(r.left(), first.bottom() + 1, r.width(), r.height() - first.height())
                                    : QRect(first.right() + 1, r.top(), r.width() - first.width(), r.height());
      FillGradientRect(p, first, color, colorTo, 128, !vertical);
      FillGradientRect(p, second, mirrorColor, mirrorColorTo, 128, !vertical);
    }
  }
  if (borderColor == clNone) return;
  const QColor b = ToQColor(borderColor);
  p.fillRect(QRect(r.left(), r.top(), 1, r.height()), b);
  p.fillRect(QRect(r.right(), r.top(), 1, r.height()), b);
  if (borderSidesOnly) return;
  p.fillRect(QRect(r.left(), r.top(), r.width(), 1), b);
  p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), b);
}

namespace {

// Runs the gradient across the bar, from colorTo at both long edges to color in the middle, which
// makes the bar look rounded.
void FillSegment(QPainter& p, const QRect& seg, TColor color, TColor colorTo,
                 const ProgressLook& look) {
  if (seg.isEmpty()) return;
  if (!look.ShowGradient) {
    p.fillRect(seg, ToQColor(color));
    return;
  }
  if (look.Vertical) {
    const int half = seg.width() / 2;
    FillGradientRect(p, QRect(seg.left(), seg.top(), half, seg.height()), colorTo, color, look.Steps, true);
    FillGradientRect(p, QRect(seg.left() + half, seg.top(), seg.width() - half, seg.height()), color,
                     colorTo, look.Steps, true);
  } else {
    const int half = seg.height() / 2;
    FillGradientRect(p, QRect(seg.left(), seg.top(), seg.width(), half), colorTo, color, look.Steps, false);
    FillGradientRect(p, QRect(seg.left(), seg.top() + half, seg.width(), seg.height() - half), color,
                     colorTo, look.Steps, false);
  }
}

}  // namespace

void DrawLevelProgress(QPainter& p, const QRect& r, int percent, const ProgressLook& look) {
  p.save();
  const int length = (look.Vertical ? r.height() : r.width()) - 2;
  p.fillRect(r, ToQColor(look.Background));
  // QRect::right() and bottom() name the last pixel inside, so the outer edges are worked out from
  // the size.
  const int left = r.left(), top = r.top(), right = r.left() + r.width(), bottom = r.top() + r.height();
  // Segment along the bar from offset a (from the start) of length n.
  auto segRect = [&](int a, int n) {
    return look.Vertical ? QRect(left + 1, bottom - 1 - a - n, r.width() - 2, n)
                         : QRect(left + 1 + a, top + 1, n, r.height() - 2);
  };
  if (percent > 0 && length > 0) {
    const double unit = percent / 100.0 * length;
    // Stacked shows the levels one behind the other. With a length of 200, levels at 50 and 80 and
    // a value of 90, the segments are 100, 60 and 20 long.
    if (look.Stacked) {
      int s1 = 0, s2 = 0, s3 = 0;
      s1 = percent < look.Level1Perc ? int(std::lround(unit)) : int(std::lround(look.Level1Perc / 100.0 * length));
      if (percent >= look.Level1Perc) {
        s2 = percent < look.Level2Perc ? int(std::lround((percent - look.Level1Perc) / 100.0 * length))
                                       : int(std::lround((look.Level2Perc - look.Level1Perc) / 100.0 * length));
      }
      if (percent >= look.Level2Perc) {
        // At 100 the last segment takes what is left, so rounding of the other two cannot leave a
        // gap.
        s3 = percent >= 100 ? length - s1 - s2
                            : int(std::lround((percent - look.Level2Perc) / 100.0 * length));
      }
      FillSegment(p, segRect(0, s1), look.Level0Color, look.Level0ColorTo, look);
      FillSegment(p, segRect(s1, s2), look.Level1Color, look.Level1ColorTo, look);
      FillSegment(p, segRect(s1 + s2, s3), look.Level3Color, look.Level3ColorTo, look);
    } else {
      // A bar that is not stacked has one colour throughout, chosen by the level the value has
      // reached; the fourth is kept for 100 and above.
      TColor c = look.Level2Color, ct = look.Level2ColorTo;
      if (percent < look.Level1Perc) {
        c = look.Level0Color;
        ct = look.Level0ColorTo;
      } else if (percent < look.Level2Perc) {
        c = look.Level1Color;
        ct = look.Level1ColorTo;
      } else if (percent >= 100) {
        c = look.Level3Color;
        ct = look.Level3ColorTo;
      }
      if (look.CompletionSmooth) {
        FillSegment(p, segRect(0, std::min(length, int(std::lround(unit)))), c, ct, look);
      } else {
        const int n = int(std::lround(percent * length / 100.0));
        auto block = [&](int a, int len) {
          const QRect b = look.Vertical ? QRect(left + 2, bottom - 2 - a - len, r.width() - 4, len)
                                        : QRect(left + 2 + a, top + 2, len, r.height() - 4);
          FillSegment(p, b, c, ct, look);
        };
        // Blocks are 7 pixels long with a gap of 2. For n = 30 they start at 0, 9 and 18, and the
        // remainder of 3 adds a block of 2 at 27.
        if (n > 9) {
          block(0, 7);
          int a = 9;
          for (int i = 0; i < n / 9 - 1; ++i, a += 9) block(a, 7);
          if (n % 9 > 2) block(a, n % 9 - 1);
        } else if (n > 1) {
          block(0, n - 1);
        }
      }
    }
  }
  if (look.ShowPercentage) {
    p.setFont(look.Font);
    p.setPen(ToQColor(look.FontColor));
    p.drawText(QRect(left, top, right - left, bottom - top), Qt::AlignCenter,
               QString::number(percent) + QLatin1Char('%'));
  }
  if (look.ShowBorder) {
    p.setPen(ToQColor(look.BorderColor));
    p.setBrush(Qt::NoBrush);
    // drawRect with a thin pen reaches one pixel beyond the width and height, so the rectangle is
    // made smaller to stay inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }
  p.restore();
}

void DrawTextProgressBar(QPainter& p, const QRect& r, int percent, TColor color, TColor backColor,
                         TColor fontColor, const QString& label, TColor unfilledFontColor) {
  p.save();
  const int clamped = std::clamp(percent, 0, 100);
  const int filled = static_cast<int>(std::lround(r.width() * clamped / 100.0));
  if (backColor != clNone) p.fillRect(r, ToQColor(backColor));
  if (filled > 0) p.fillRect(QRect(r.left(), r.top(), filled, r.height()), ToQColor(color));
  p.setPen(ToQColor(fontColor == clNone ? clBlack : fontColor));
  if (unfilledFontColor == clNone) {
    p.drawText(r, Qt::AlignCenter, label);
  } else {
    // The label reads in one colour over the filled part and another over the rest.
    p.setClipRect(QRect(r.left(), r.top(), filled, r.height()));
    p.drawText(r, Qt::AlignCenter, label);
    p.setClipRect(QRect(r.left() + filled, r.top(), r.width() - filled, r.height()));
    p.setPen(ToQColor(unfilledFontColor));
    p.drawText(r, Qt::AlignCenter, label);
  }
  p.restore();
}

// Accepts a format with exactly one numeric conversion, because asprintf reads one argument of the
// type that the conversion names. For any other format the result is empty and ok is false.
QString FormatNumberText(const QString& format, double value, bool* ok) {
  if (ok) *ok = false;
  const QByteArray f = format.toUtf8();
  QByteArray head;
  char conv = 0;
  qsizetype start = -1, end = -1;
  for (qsizetype i = 0; i < f.size(); ++i) {
    if (f[i] != '%') continue;
    if (i + 1 < f.size() && f[i + 1] == '%') {
      ++i;
      continue;
    }
    if (conv) return {};  // a second conversion
    qsizetype j = i + 1;
    while (j < f.size() && std::strchr("-+ 0#", f[j])) ++j;
    int digits = 0;
    while (j < f.size() && std::isdigit(static_cast<unsigned char>(f[j])) && ++digits <= 3) ++j;
    if (j < f.size() && f[j] == '.') {
      ++j;
      digits = 0;
      while (j < f.size() && std::isdigit(static_cast<unsigned char>(f[j])) && ++digits <= 3) ++j;
    }
    if (j >= f.size() || !std::strchr("diuxXfFeEgG", f[j])) return {};
    conv = f[j];
    start = i;
    end = j;
    i = j;
  }
  if (!conv) return {};
  head = f.mid(start, end - start);
  const QByteArray before = f.left(start), after = f.mid(end + 1);
  QString body;
  if (std::strchr("diuxX", conv)) {
    // The bound lies just under the largest long long, so the cast below stays defined.
    if (!std::isfinite(value) || std::fabs(value) > 9.2e18 || (conv == 'u' && value < 0)) return {};
    // The value is passed as long long, so "ll" goes in before the conversion letter. Fractions
    // are cut off: 3.9 with "%d" gives 3.
    body = QString::asprintf((head + "ll" + conv).constData(), static_cast<long long>(value));
  } else {
    body = QString::asprintf((head + conv).constData(), value);
  }
  if (ok) *ok = true;
  // The text around the conversion does not pass through asprintf, so its doubled percent signs
  // are reduced here: "100%% of %.1f" with 2.5 gives "100% of 2.5".
  auto literal = [](const QByteArray& s) { return QString::fromUtf8(s).replace(QLatin1String("%%"), QStringLiteral("%")); };
  return literal(before) + body + literal(after);
}

}  // namespace stringgrid
