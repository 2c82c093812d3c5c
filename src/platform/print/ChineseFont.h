#pragma once
// Printed and previewed text draws mixed Chinese and Latin in one family: a family without
// Chinese glyphs would have each Chinese character drawn from a fallback font, smaller and lower
// than the Latin around it.
#include <QFont>
#include <QString>
#include <QStringList>

namespace platform::print {

// The Chinese-capable family setup installs (Noto CJK).
QString ChineseFamily();
// True when the text holds a character of the Han, kana or CJK symbol ranges.
bool HasChinese(const QString& text);
bool HasChinese(const QStringList& lines);
// `font` itself when its family draws Chinese, otherwise the same font in ChineseFamily()
// (unchanged when that family is not installed).
QFont WithChineseFamily(QFont font);

}  // namespace platform::print
