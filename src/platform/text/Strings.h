#pragma once
// Small string helpers: trimming as the rest of the program expects it, and cutting or padding
// text to a width counted in GBK bytes (a Chinese character takes two).
#include <QString>

namespace platform::text {

// Remove control characters and blanks (everything up to U+0020) from the ends; a full-width
// blank stays.
QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);

// Full-width figures, signs and letters (typed in an input method's full-width mode), the
// ideographic blank and the minus sign as their plain forms: "１２．５" reads as "12.5" does.
QString PlainForms(const QString& s);

// The longest start of s of at most `units` UTF-16 units that cuts no character beyond the basic
// plane in half.
QString LeftWhole(const QString& s, qsizetype units);

// The longest start of s that takes at most maxBytes in GBK; never half a character.
QString GbkLeft(const QString& s, int maxBytes);
// s with fill characters (one byte each) added before or after until it takes width bytes;
// longer text is returned as it is.
QString GbkPadLeft(const QString& s, int width, QChar fill = QLatin1Char(' '));
QString GbkPadRight(const QString& s, int width, QChar fill = QLatin1Char(' '));

// True when s holds a control character (below U+0020, or U+007F): no stored text holds one,
// and the server refuses a NUL in a statement.
bool HasControlCharacter(const QString& s);
// What a search or a condition says of a value HasControlCharacter finds.
QString ControlCharacterRefusal();

}  // namespace platform::text
