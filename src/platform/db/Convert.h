#pragma once
// Text <-> value conversions of fields, with the system's fixed formats (dates yyyy-mm-dd,
// times hh:mm:ss, decimal point ".", thousands ","), independent of the machine's locale.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace platform::db::convert {

bool ParseDate(const QString& text, QDate* out);          // yyyy-mm-dd (also / and . ; a time may follow)
bool ParseTime(const QString& text, QTime* out);          // hh:mm[:ss[.zzz]]
bool ParseDateTime(const QString& text, QDateTime* out);  // date, optional time
bool ParseInteger(const QString& text, qint64* out);
bool ParseFloat(const QString& text, double* out);
// A whole number as people write one: digits with an optional sign, thousands groups and a
// point followed only by zeros ("1,000", "3.0"); no exponent, fraction or other base.
bool ParseWhole(const QString& text, qint64* out);
// The trimmed text without its thousands separators; false when a comma is not one of them.
bool WithoutGrouping(const QString& text, QString* out);
bool ParseBoolean(const QString& text, bool* out);

QString DateText(const QDate& d);
QString TimeText(const QTime& t);
// The date, and the time when it is not midnight.
QString DateTimeText(const QDateTime& dt);
// Up to 15 significant digits, no exponent for ordinary magnitudes.
QString FloatText(double v);
// Number pattern: "0", "#", ".", ",", literals, quoted text, ";" sections.
QString FormatNumber(double v, const QString& pattern);
// Date pattern: yyyy yy m mm d dd h hh n nn s ss zzz ("mm" after h is minutes), quoted text.
QString FormatDateTime(const QDateTime& dt, const QString& pattern);
// Days since 1899-12-30 with the time as a fraction (the serial date of exports).
double DateTimeToSerial(const QDateTime& dt);
QDateTime SerialToDateTime(double serial);

}  // namespace platform::db::convert
