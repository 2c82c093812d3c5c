#pragma once
// The one process-wide set of date and number formats. It is fixed, so the machine's locale
// never changes how the program writes or reads dates and numbers.
#include <QString>
#include <QStringList>

namespace platform::text {

struct FormatSettings {
  QString ShortDateFormat;
  QString LongDateFormat;
  QString ShortTimeFormat;
  QString LongTimeFormat;
  QChar DateSeparator;
  QChar TimeSeparator;
  QChar DecimalSeparator;
  QChar ThousandSeparator;
  QString TimeAMString;
  QString TimePMString;
  QStringList ShortMonthNames;  // 12 entries, January first
  QStringList LongMonthNames;
  QStringList ShortDayNames;    // 7 entries, Sunday first
  QStringList LongDayNames;
};

const FormatSettings& Formats();

}  // namespace platform::text
