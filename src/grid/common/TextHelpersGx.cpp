/*
 * Folds case by the default locale and compares by locale collation; the case-insensitive
 * comparison lowers both sides first, so it builds two temporary strings per call.
 */
#include "grid/common/TextHelpersGx.h"

#include <QLocale>

namespace grid {

QString ToUpperCase(const QString& s) { return QLocale().toUpper(s); }
QString ToLowerCase(const QString& s) { return QLocale().toLower(s); }

int CompareTextCaseSensitive(const QString& a, const QString& b) {
  return QString::localeAwareCompare(a, b);
}

int CompareTextIgnoreCase(const QString& a, const QString& b) {
  return QString::localeAwareCompare(ToLowerCase(a), ToLowerCase(b));
}

}  // namespace grid
