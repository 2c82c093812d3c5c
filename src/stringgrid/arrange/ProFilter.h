#pragma once
// Filter conditions: a short text such as '>100', 'A*', '!x', '>=10&<20' or '(a|b)&!b' tested
// against one cell value. Operators run left to right without precedence; parentheses nest.
// `TFilterCondition` takes a condition apart once, for a filter that meets many cells with it.
#include <QDate>
#include <QString>
#include <QStringView>
#include <vector>

#include "stringgrid/ProUtil.h"

namespace stringgrid {

// The order of day, month and year in a short date format, read once.
class TDateOrder {
 public:
  TDateOrder() = default;
  explicit TDateOrder(const TextLocale& loc);
  // A date written with the separator in this order: fields that convert to a real day.
  bool Read(QStringView text, QDate& date) const;

 private:
  bool known_ = false;
  QChar separator_;
  int day_ = 0, month_ = 0, year_ = 0;  // the field each part stands in
};

class TFilterCondition {
 public:
  TFilterCondition(const QString& condition, bool caseSensitive, const TextLocale& loc = TextLocale::Current());
  // One term taken whole: its &, |, ; and ^ join nothing.
  static TFilterCondition OneTerm(const QString& term, bool caseSensitive, const TextLocale& loc);
  bool Matches(const QString& value) const;
  // Whether this was made from `condition` under that case rule.
  bool IsFor(const QString& condition, bool caseSensitive) const {
    return caseSensitive == caseSensitive_ && condition == source_;
  }

 private:
  struct Operand {
    bool present = false, orEqual = false;
    enum Kind { Text, Number, Date } kind = Text;
    QString text;
    double number = 0;
    QDate date;
  };
  struct Term {
    QString pattern;  // the whole term, matched as a wildcard pattern when no comparison holds
    Operand greater, less;
    bool negated = false, caret = false, ampersand = false;
  };
  struct Step {
    enum Join { Set, And, Or } join = Set;
    bool group = false;
    int index = 0;
  };
  struct Cell;

  int AddGroup(const QString& condition);
  int AddTerm(const QString& term);
  Operand ReadOperand(const QString& term, qsizetype at) const;
  bool MatchGroup(int group, Cell& cell) const;
  bool MatchTerm(const Term& term, Cell& cell) const;
  int Compare(Cell& cell, const Operand& operand) const;
  bool ReadNumber(QStringView text, double& number) const;

  QString source_;
  bool caseSensitive_ = true;
  QChar decimal_ = '.', thousand_ = ',';
  TDateOrder dates_;
  std::vector<Term> terms_;
  std::vector<std::vector<Step>> groups_;  // the first is the whole condition
};

bool MatchFilterCondition(const QString& condition, const QString& value, bool caseSensitive,
                          const TextLocale& loc = TextLocale::Current());
bool MatchConditionTerm(const QString& term, const QString& value, bool caseSensitive,
                        const TextLocale& loc = TextLocale::Current());
bool EvaluateConditionTerm(const QString& term, const QString& value,
                           const TextLocale& loc = TextLocale::Current());

// The first character of `chars` outside double quotes and its 0-based index; -1 when none.
QChar ScanUnquotedDelimiter(const QString& chars, const QString& text, int& pos);
QString RemoveUnquotedSpaces(const QString& text);
// 1-based position of the ")" that closes the first "("; 0 when none.
int ClosingParenPos(const QString& text);
QString CanonicalNumberText(const QString& text, const TextLocale& loc = TextLocale::Current());
bool ParseLocaleDate(const QString& text, QDate& date, const TextLocale& loc = TextLocale::Current());

}  // namespace stringgrid
