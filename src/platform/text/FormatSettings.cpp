/*
 * Fills a single FormatSettings on the first call to Formats() and returns a reference to that
 * same constant object from then on. The language runs the initialiser once even if several
 * threads call at the same time, so readers need no lock.
 */
#include "platform/text/FormatSettings.h"

namespace platform::text {

const FormatSettings& Formats() {
  static const FormatSettings settings = [] {
    FormatSettings s;
    s.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    s.LongDateFormat = QStringLiteral("yyyy'年'm'月'd'日'");
    // Here mm means minutes, because it follows an h token.
    s.ShortTimeFormat = QStringLiteral("hh:mm");
    s.LongTimeFormat = QStringLiteral("hh:mm:ss");
    s.DateSeparator = QLatin1Char('-');
    s.TimeSeparator = QLatin1Char(':');
    s.DecimalSeparator = QLatin1Char('.');
    s.ThousandSeparator = QLatin1Char(',');
    s.TimeAMString = QStringLiteral("上午");
    s.TimePMString = QStringLiteral("下午");
    const QString numerals[] = {
        QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
        QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("七"), QStringLiteral("八"),
        QStringLiteral("九"), QStringLiteral("十"), QStringLiteral("十一"), QStringLiteral("十二")};
    // Index 0 is January in both lists: "1月" short, "一月" long.
    for (int m = 0; m < 12; ++m) {
      s.ShortMonthNames << QString::number(m + 1) + QStringLiteral("月");
      s.LongMonthNames << numerals[m] + QStringLiteral("月");
    }
    const QString days[] = {QStringLiteral("日"), QStringLiteral("一"), QStringLiteral("二"),
                            QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五"),
                            QStringLiteral("六")};
    // Sunday must stay first, since FormatDateTime looks names up by dayOfWeek() % 7.
    for (const QString& d : days) {
      s.ShortDayNames << QStringLiteral("周") + d;
      s.LongDayNames << QStringLiteral("星期") + d;
    }
    return s;
  }();
  return settings;
}

}  // namespace platform::text
