#include "stringgrid/arrange/ProFilter.h"

namespace stringgrid {

QChar ScanUnquotedDelimiter(const QString& chars, const QString& text, int& pos) {
  int quotes = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '"') ++quotes;
    if (quotes % 2 == 0 && chars.contains(text[i])) {
      pos = static_cast<int>(i);
      return text[i];
    }
  }
  pos = -1;
  return QChar(0);
}

QString RemoveUnquotedSpaces(const QString& text) {
  QString out;
  bool quoted = false;
  for (QChar c : text) {
    if (c == '"') quoted = !quoted;
    if (c == ' ' && !quoted) continue;
    out += c;
  }
  return out;
}

int ClosingParenPos(const QString& text) {
  int open = 0, close = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '(') ++open;
    if (text[i] == ')') {
      ++close;
      if (close == open) return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

QString CanonicalNumberText(const QString& text, const TextLocale& loc) {
  QString out;
  for (QChar c : text) {
    if (c == loc.thousand) continue;
    out += c == loc.decimal ? QChar('.') : c;
  }
  return out;
}

bool ParseLocaleDate(const QString& text, QDate& date, const TextLocale& loc) {
  const QString fmt = loc.shortDateFormat.toUpper();
  const qsizetype d = fmt.indexOf('D'), m = fmt.indexOf('M'), y = fmt.indexOf('Y');
  if (d < 0 || m < 0 || y < 0) return false;
  const qsizetype a = text.indexOf(loc.dateSeparator);
  if (a < 0) return false;
  const qsizetype b = text.indexOf(loc.dateSeparator, a + 1);
  if (b < 0) return false;
  const QString fields[3] = {text.left(a), text.mid(a + 1, b - a - 1), text.mid(b + 1)};
  int values[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    values[i] = fields[i].toInt(&ok);
    if (!ok) return false;
  }
  // Rank of each part in the format gives its field.
  auto rank = [&](qsizetype p) { return int(p > d) + int(p > m) + int(p > y) - 0; };
  const int day = values[rank(d)], month = values[rank(m)], year = values[rank(y)];
  if (day > 31 || month > 12) return false;
  const QDate result(year, month, day);
  if (!result.isValid()) return false;
  date = result;
  return true;
}

namespace {

// An operand read as a number and as a date. A filter meets every row with the same operand:
// the last one read is kept.
struct OperandReading {
  QString text;
  TextLocale loc;
  bool number = false, date = false;
  double value = 0;
  QDate day;
};

const OperandReading& ReadOperandValue(const QString& o, const TextLocale& loc) {
  thread_local OperandReading last;
  thread_local bool read = false;
  if (read && last.text == o && last.loc.decimal == loc.decimal && last.loc.thousand == loc.thousand &&
      last.loc.dateSeparator == loc.dateSeparator && last.loc.shortDateFormat == loc.shortDateFormat)
    return last;
  last.text = o;
  last.loc = loc;
  last.value = CanonicalNumberText(o, loc).toDouble(&last.number);
  last.date = ParseLocaleDate(o, last.day, loc);
  if (last.date) last.number = false;
  read = true;
  return last;
}

// Compares value against operand by the comparison rule: numbers, then dates, then text.
int CompareByRule(const QString& v, const QString& o, const TextLocale& loc) {
  bool vNum = false;
  const double vn = CanonicalNumberText(v, loc).toDouble(&vNum);
  QDate vd;
  const bool vDate = ParseLocaleDate(v, vd, loc);
  const OperandReading& operand = ReadOperandValue(o, loc);
  const bool oNum = operand.number, oDate = operand.date;
  const double on = operand.value;
  const QDate od = operand.day;
  if (vDate) vNum = false;
  if (vNum && oNum) return vn < on ? -1 : (vn > on ? 1 : 0);
  if (vDate && oDate) return vd < od ? -1 : (vd > od ? 1 : 0);
  const int c = v.left(255).compare(o.left(255));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The operand after the operator at index `at`: "=" and spaces skipped, up to a space, the
// end, or an unquoted & or |; a leading quote skipped and a trailing one dropped.
QString ReadOperand(const QString& t, qsizetype at, bool& orEqual) {
  qsizetype i = at + 1;
  orEqual = false;
  if (i < t.size() && t[i] == '=') {
    orEqual = true;
    ++i;
  }
  while (i < t.size() && t[i] == ' ') ++i;
  if (i < t.size() && t[i] == '"') ++i;
  QString op;
  bool quoted = false;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c == '"') quoted = !quoted;
    if (c == ' ' || (!quoted && (c == '&' || c == '|'))) break;
    op += c;
  }
  if (op.endsWith('"')) op.chop(1);
  return op.left(255);
}

bool WildMatch(const QString& p, qsizetype pi, const QString& v, qsizetype vi) {
  while (pi < p.size() || vi < v.size()) {
    if (pi >= p.size()) return false;
    const QChar c = p[pi];
    if (c == '*') {
      while (pi < p.size() && p[pi] == '*') ++pi;
      for (qsizetype t = v.size(); t >= vi; --t) {
        if (WildMatch(p, pi, v, t)) return true;
      }
      return false;
    }
    if (c == '!' || c == '"') {
      ++pi;
      continue;
    }
    if (vi >= v.size()) return false;
    if (c == '?') {
      ++pi;
      ++vi;
      continue;
    }
    if (c == '\\' && pi + 1 < p.size()) {
      if (p[pi + 1] != v[vi]) return false;
      pi += 2;
      ++vi;
      continue;
    }
    if (c != v[vi]) return false;
    ++pi;
    ++vi;
  }
  return true;
}

}  // namespace

bool EvaluateConditionTerm(const QString& t, const QString& v, const TextLocale& loc) {
  bool gt = true, lt = true, hasGT = false, hasLT = false;
  const qsizetype g = t.indexOf('>'), l = t.indexOf('<');
  const bool hasNot = t.contains('!');
  if (g >= 0) {
    bool eq = false;
    const QString o = ReadOperand(t, g, eq);
    const int c = CompareByRule(v, o, loc);
    gt = eq ? c >= 0 : c > 0;
    hasGT = true;
  }
  if (l >= 0) {
    bool eq = false;
    const QString o = ReadOperand(t, l, eq);
    const int c = CompareByRule(v, o, loc);
    lt = eq ? c <= 0 : c < 0;
    hasLT = true;
  }
  if (hasNot) {
    if (g < 0) hasGT = true;
    if (l < 0) hasLT = true;
  }
  if (t.contains('^') && (hasGT || hasLT)) return lt || gt;
  if (t.contains('&') && hasGT && hasLT) return lt && gt;
  if (g >= 0 && gt) return true;
  if (l >= 0 && lt) return true;
  const bool m = WildMatch(t, 0, v, 0);
  return hasNot ? !m : m;
}

bool MatchConditionTerm(const QString& term, const QString& value, bool caseSensitive,
                        const TextLocale& loc) {
  if (caseSensitive) return EvaluateConditionTerm(term, value, loc);
  return EvaluateConditionTerm(term.toUpper(), value.toUpper(), loc);
}

bool MatchFilterCondition(const QString& condition, const QString& value, bool caseSensitive,
                          const TextLocale& loc) {
  QString c = RemoveUnquotedSpaces(condition.trimmed());
  if (c.startsWith('=')) c.remove(0, 1);
  bool result = true;
  QChar pending;
  auto combine = [&](bool r) {
    if (pending.isNull()) result = r;
    else if (pending == '&') result = result && r;
    else if (pending == '|' || pending == ';' || pending == '^') result = result || r;
  };
  static const QString kDelims = QStringLiteral("&(;^|");
  for (;;) {
    int pos = -1;
    const QChar found = ScanUnquotedDelimiter(kDelims, c, pos);
    if (pos < 0) break;
    if (c.startsWith('(')) {
      const int close = ClosingParenPos(c);
      if (close == 0) {
        // Never closed: the rest counts as a condition of its own.
        c.remove(0, 1);
        continue;
      }
      combine(MatchFilterCondition(c.mid(1, close - 2), value, caseSensitive, loc));
      c.remove(0, close);
    } else {
      combine(MatchConditionTerm(c.left(pos), value, caseSensitive, loc));
      c.remove(0, pos + 1);
    }
    pending = found;
  }
  if (pending.isNull()) return MatchConditionTerm(c, value, caseSensitive, loc);
  combine(MatchConditionTerm(c, value, caseSensitive, loc));
  return result;
}

}  // namespace stringgrid
