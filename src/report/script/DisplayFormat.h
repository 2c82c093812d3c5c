#pragma once
// Display formats: how a text object prints a value. A format word packs the decimal separator
// (byte 0), the number of decimals (byte 1), the format index (byte 2; 4 = the custom text) and
// the category (byte 3: 0 text, 1 number, 2 date, 3 time, 4 boolean).
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace report::script {

enum FormatCategory { fcText = 0, fcNumber = 1, fcDate = 2, fcTime = 3, fcBoolean = 4 };
inline constexpr int kCustomFormatIndex = 4;

quint32 MakeFormatCode(int category, int index, int decimals = 2, QChar separator = u'.');
inline int FormatCategoryOf(quint32 word) { return (word >> 24) & 0x0F; }
inline int FormatIndexOf(quint32 word) { return (word >> 16) & 0xFF; }
inline int FormatDecimalsOf(quint32 word) { return (word >> 8) & 0xFF; }
inline QChar FormatSeparatorOf(quint32 word) { return QChar(static_cast<char16_t>(word & 0xFF)); }

// The value as printed; empty for an empty or Null value or a blank text. A format that fails
// gives the plain text of the value.
QString FormatValue(const QVariant& value, quint32 word, const QString& custom);
// The long date of the process format settings.
QString FormatLongDate(const QDateTime& date);
QString RepeatChar(QChar c, int count);

// Splits "expression #suffix" and reads the suffix into the format word and custom text (both
// keep their values when there is no suffix). Returns the expression part.
QString SplitFormatSuffix(const QString& text, quint32* word, QString* custom);

}  // namespace report::script
