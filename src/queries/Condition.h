#pragma once
// The pieces both condition builders share: the SQL text of one condition row, the joining of
// rows by their links, and the check that a condition text only compares offered columns with
// literals (so a hand-edited or saved text can never widen the caller's statement).
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db/Types.h"

namespace queries {

enum class ValueKind { Text, Number, Date, Other };

// The value kind of a column type as the driver reports it.
ValueKind KindOfType(platform::db::FieldType type);
// Comparisons offered for a kind, in list order ("模糊匹配" first for text).
QStringList ComparisonsFor(ValueKind kind);

// True for a plain number: digits with an optional sign and "." decimal part.
bool IsNumberValue(const QString& text);

// SQL text of one condition row; `column` comes from the builder's own list. Text values are
// quoted (a quote inside doubles); number values must pass IsNumberValue.
QString TextConditionSql(const QString& column, const QString& op, const QString& value);
QString NumberConditionSql(const QString& column, const QString& op, const QString& value);
QString DateConditionSql(const QString& column, const QString& op, const QDate& date,
                         const QString& dateDelimiter);

struct ConditionRow {
  QString sql;
  QString link;  // "并且" or "或者": joins this row to the next one
};
// Row 1, then " and " / " or " by the previous row's link and the next row; no parentheses.
QString JoinConditions(const QList<ConditionRow>& rows);

// Accepts only: offered column names (bare, bracketed, or qualified by an offered table),
// quoted texts, numbers, comparisons (=, <>, <, <=, >, >=), [not] like, and, or, not and
// parentheses. Names compare ignoring ASCII case. On refusal *error says where.
bool IsValidCondition(const QString& text, const QStringList& columns, const QStringList& tables,
                      QString* error = nullptr);

}  // namespace queries
