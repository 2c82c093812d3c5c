#include "stringgrid/arrange/ProFilter.h"

#include <charconv>
#include <cstdint>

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

TDateOrder::TDateOrder(const TextLocale& loc) : separator_(loc.dateSeparator) {
  const QString fmt = loc.shortDateFormat.toUpper();
  const qsizetype d = fmt.indexOf('D'), m = fmt.indexOf('M'), y = fmt.indexOf('Y');
  if (d < 0 || m < 0 || y < 0) return;
  // Rank of each part in the format gives its field.
  auto rank = [&](qsizetype p) { return int(p > d) + int(p > m) + int(p > y); };
  day_ = rank(d);
  month_ = rank(m);
  year_ = rank(y);
  known_ = true;
}

bool TDateOrder::Read(QStringView text, QDate& date) const {
  if (!known_) return false;
  // Most cells are short and hold no separator: a plain walk finds both.
  qsizetype a = -1, b = -1;
  for (qsizetype i = 0; i < text.size() && b < 0; ++i) {
    if (text[i] != separator_) continue;
    if (a < 0) a = i;
    else b = i;
  }
  if (b < 0) return false;
  const QStringView fields[3] = {text.first(a), text.sliced(a + 1, b - a - 1), text.sliced(b + 1)};
  int values[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    values[i] = fields[i].toInt(&ok);
    if (!ok) return false;
  }
  const int day = values[day_], month = values[month_], year = values[year_];
  if (day > 31 || month > 12) return false;
  const QDate result(year, month, day);
  if (!result.isValid()) return false;
  date = result;
  return true;
}

bool ParseLocaleDate(const QString& text, QDate& date, const TextLocale& loc) {
  return TDateOrder(loc).Read(text, date);
}

namespace {

bool WildMatch(QStringView p, qsizetype pi, QStringView v, qsizetype vi) {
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

template <typename T>
int Sign(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

constexpr qsizetype kCompared = 255;  // characters of a cell and an operand that count

}  // namespace

// A cell value, read as a number and as a date only when a comparison asks, at most once.
struct TFilterCondition::Cell {
  QStringView text;
  signed char number = -1, date = -1;  // -1 not read yet
  double numberValue = 0;
  QDate dateValue;
};

TFilterCondition::TFilterCondition(const QString& condition, bool caseSensitive, const TextLocale& loc)
    : source_(condition), caseSensitive_(caseSensitive), decimal_(loc.decimal), thousand_(loc.thousand),
      dates_(loc) {
  AddGroup(condition);
}

TFilterCondition TFilterCondition::OneTerm(const QString& term, bool caseSensitive, const TextLocale& loc) {
  TFilterCondition c(QString(), caseSensitive, loc);
  c.source_ = term;
  c.terms_.clear();
  c.groups_.assign(1, {Step{Step::Set, false, c.AddTerm(term)}});
  return c;
}

int TFilterCondition::AddGroup(const QString& condition) {
  QString c = RemoveUnquotedSpaces(condition.trimmed());
  if (c.startsWith('=')) c.remove(0, 1);
  const int group = static_cast<int>(groups_.size());
  groups_.emplace_back();
  // The join of each part is the delimiter before it; a part after a closed group joins nothing.
  QChar pending;
  auto add = [&](bool isGroup, const QString& text) {
    Step step;
    if (pending.isNull()) step.join = Step::Set;
    else if (pending == '&') step.join = Step::And;
    else if (pending == '|' || pending == ';' || pending == '^') step.join = Step::Or;
    else return;
    step.group = isGroup;
    step.index = isGroup ? AddGroup(text) : AddTerm(text);
    groups_[static_cast<size_t>(group)].push_back(step);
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
      add(true, c.mid(1, close - 2));
      c.remove(0, close);
    } else {
      add(false, c.left(pos));
      c.remove(0, pos + 1);
    }
    pending = found;
  }
  add(false, c);
  return group;
}

// The operand after the operator at index `at`: "=" and spaces skipped, up to a space, the
// end, or an unquoted & or |; a leading quote skipped and a trailing one dropped.
TFilterCondition::Operand TFilterCondition::ReadOperand(const QString& t, qsizetype at) const {
  Operand operand;
  operand.present = true;
  qsizetype i = at + 1;
  if (i < t.size() && t[i] == '=') {
    operand.orEqual = true;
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
  operand.text = op.left(kCompared);
  // A date wins over a number.
  if (dates_.Read(operand.text, operand.date)) operand.kind = Operand::Date;
  else if (ReadNumber(operand.text, operand.number)) operand.kind = Operand::Number;
  return operand;
}

int TFilterCondition::AddTerm(const QString& term) {
  Term t;
  t.pattern = caseSensitive_ ? term : term.toUpper();
  const QString& p = t.pattern;
  if (const qsizetype g = p.indexOf('>'); g >= 0) t.greater = ReadOperand(p, g);
  if (const qsizetype l = p.indexOf('<'); l >= 0) t.less = ReadOperand(p, l);
  t.negated = p.contains('!');
  t.caret = p.contains('^');
  t.ampersand = p.contains('&');
  terms_.push_back(std::move(t));
  return static_cast<int>(terms_.size()) - 1;
}

// A number as the locale writes it. Plain decimals are read here; anything else (exponents,
// signs, spaces, words) goes through the full reading of the canonical text.
bool TFilterCondition::ReadNumber(QStringView text, double& number) const {
  // Powers of ten a double holds exactly.
  static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  char buf[32];
  size_t len = 0;
  std::int64_t mantissa = 0;
  int digits = 0, fraction = -1;  // fraction: digits after the point, -1 before one
  bool plain = !text.isEmpty() && text.size() <= qsizetype(sizeof buf);
  for (qsizetype i = 0; plain && i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == thousand_) continue;
    const char16_t u = c == decimal_ ? u'.' : c.unicode();
    if (u >= '0' && u <= '9') {
      if (++digits <= 15) mantissa = mantissa * 10 + (u - '0');
      if (fraction >= 0) ++fraction;
    } else if (u == '.' && fraction < 0 && digits > 0) {
      fraction = 0;
    } else if (!(u == '-' && len == 0)) {
      plain = false;
    }
    buf[len++] = static_cast<char>(u);
  }
  // One optional minus, digits, and at most one point with digits on both sides.
  if (plain && digits > 0 && fraction != 0) {
    if (digits <= 15) {
      // Up to 15 digits the whole digits are exact in a double, and so is one division by a power of ten.
      const double whole = static_cast<double>(mantissa);
      const double value = fraction > 0 ? whole / kTens[fraction] : whole;
      number = buf[0] == '-' ? -value : value;
      return true;
    }
    const auto [at, error] = std::from_chars(buf, buf + len, number);
    if (error == std::errc() && at == buf + len) return true;
  }
  TextLocale loc;
  loc.decimal = decimal_;
  loc.thousand = thousand_;
  bool ok = false;
  number = CanonicalNumberText(text.toString(), loc).toDouble(&ok);
  return ok;
}

int TFilterCondition::Compare(Cell& cell, const Operand& operand) const {
  if (operand.kind == Operand::Date) {
    if (cell.date < 0) cell.date = dates_.Read(cell.text, cell.dateValue) ? 1 : 0;
    if (cell.date) return Sign(cell.dateValue, operand.date);
  } else if (operand.kind == Operand::Number) {
    if (cell.number < 0) cell.number = ReadNumber(cell.text, cell.numberValue) ? 1 : 0;
    if (cell.number) {
      // A cell that reads as a date is no number.
      if (cell.date < 0) cell.date = dates_.Read(cell.text, cell.dateValue) ? 1 : 0;
      if (!cell.date) return Sign(cell.numberValue, operand.number);
    }
  }
  const int c = cell.text.first(std::min(cell.text.size(), kCompared)).compare(operand.text);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool TFilterCondition::MatchTerm(const Term& t, Cell& cell) const {
  bool gt = true, lt = true, hasGT = false, hasLT = false;
  if (t.greater.present) {
    const int c = Compare(cell, t.greater);
    gt = t.greater.orEqual ? c >= 0 : c > 0;
    hasGT = true;
  }
  if (t.less.present) {
    const int c = Compare(cell, t.less);
    lt = t.less.orEqual ? c <= 0 : c < 0;
    hasLT = true;
  }
  if (t.negated) hasGT = hasLT = true;
  if (t.caret && (hasGT || hasLT)) return lt || gt;
  if (t.ampersand && hasGT && hasLT) return lt && gt;
  if (t.greater.present && gt) return true;
  if (t.less.present && lt) return true;
  const bool m = WildMatch(t.pattern, 0, cell.text, 0);
  return t.negated ? !m : m;
}

bool TFilterCondition::MatchGroup(int group, Cell& cell) const {
  bool result = true;
  for (const Step& step : groups_[static_cast<size_t>(group)]) {
    // Parts run left to right; one that cannot change the result is skipped.
    if ((step.join == Step::And && !result) || (step.join == Step::Or && result)) continue;
    result = step.group ? MatchGroup(step.index, cell) : MatchTerm(terms_[static_cast<size_t>(step.index)], cell);
  }
  return result;
}

bool TFilterCondition::Matches(const QString& value) const {
  // Without case, both sides are compared upper-cased; a value with nothing to change is not copied.
  const QString upper = caseSensitive_ ? QString() : value.toUpper();
  Cell cell;
  cell.text = caseSensitive_ ? QStringView(value) : QStringView(upper);
  return MatchGroup(0, cell);
}

bool MatchFilterCondition(const QString& condition, const QString& value, bool caseSensitive,
                          const TextLocale& loc) {
  return TFilterCondition(condition, caseSensitive, loc).Matches(value);
}

bool MatchConditionTerm(const QString& term, const QString& value, bool caseSensitive, const TextLocale& loc) {
  return TFilterCondition::OneTerm(term, caseSensitive, loc).Matches(value);
}

bool EvaluateConditionTerm(const QString& term, const QString& value, const TextLocale& loc) {
  return MatchConditionTerm(term, value, true, loc);
}

}  // namespace stringgrid
