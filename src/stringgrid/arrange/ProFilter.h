#pragma once
// Filter conditions: a short text such as '>100', 'A*', '!x', '>=10&<20' or '(a|b)&!b' tested
// against one cell value. Operators run left to right without precedence; parentheses nest.
#include <QDate>
#include <QString>

#include "stringgrid/ProUtil.h"

namespace stringgrid {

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
