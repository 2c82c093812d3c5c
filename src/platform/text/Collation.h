#pragma once
// Order of text as a Chinese library expects it: Chinese characters by pinyin (刘 after 埃 and
// 曹), the same for client-side sorts and for the embedded database's ORDER BY.
#include <QCollatorSortKey>
#include <QString>
#include <string_view>

namespace platform::text {

// Three-way comparison (-1, 0, 1) in pinyin order; texts the collation holds equal but that
// differ are ordered by code point, so only equal texts compare 0.
int PinyinCompare(QStringView a, QStringView b);
int PinyinCompareUtf8(std::string_view a, std::string_view b);
// The collation key of a text: keys compare as PinyinCompare does before its code-point tie
// break, so a sort makes each text's key once.
QCollatorSortKey PinyinSortKey(const QString& text);

}  // namespace platform::text
