#pragma once
// Numbers to text and back with the fixed process formats ("." decimal, "," thousands).
//
// FormatFloat patterns: "0" digit or zero, "#" digit or nothing, the first "." places the decimal
// point, a "," anywhere turns on thousands grouping, "E+"/"E-" (or "e") followed by up to four
// "0" gives scientific notation, text in single or double quotes and any other character is
// copied; up to three sections "positive;negative;zero". Values are rounded half away from zero
// on their decimal digits; a double is first taken to 15 significant digits.
#include <QString>

namespace platform::text {

QString FormatFloat(const QString& format, double value);
// The same for an exact decimal text such as "1235.5000" (money); *ok is false and the result
// empty when the text is no number.
QString FormatDecimal(const QString& format, const QString& decimalText, bool* ok = nullptr);

// Money as every list, desk and label shows it: "￥1,235.50", "-￥5.00". MoneyFormat() is the
// pattern for grid columns and footers.
QString MoneyFormat();
QString MoneyText(double value);

// General form with 15 significant digits: "0.3", "1234.5", "1E20", "1.5E-7".
QString FloatToStr(double value);

// Blanks around the number are allowed; no thousands separators. Default on anything else.
bool TryStrToFloat(const QString& text, double* value);
double StrToFloatDef(const QString& text, double def);

// Decimal, or hexadecimal with "$" or "0x"; leading blanks allowed; 32-bit range.
bool TryStrToInt(const QString& text, int* value);
int StrToIntDef(const QString& text, int def);

}  // namespace platform::text
