#pragma once
// Locale-aware text case and comparison, shared by the grid's sorting, search and lists.
#include <QRect>
#include <QString>

namespace grid {

QString ToUpperCase(const QString& s);
QString ToLowerCase(const QString& s);
int CompareTextCaseSensitive(const QString& a, const QString& b);
int CompareTextIgnoreCase(const QString& a, const QString& b);
inline void ClearRect(QRect& r) { r = QRect(0, 0, 0, 0); }

}  // namespace grid
