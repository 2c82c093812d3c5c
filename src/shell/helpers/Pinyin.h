#pragma once
#include <QString>

namespace shell::helpers {

// Upper-case pinyin initials of a title or name, character by character: ASCII is copied as
// typed, a first-level GB2312 character gives its initial letter, anything else gives nothing.
// PinyinInitials("中国ab") is "ZGab".
QString PinyinInitials(const QString& text);

}  // namespace shell::helpers
