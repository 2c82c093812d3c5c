/*
 * Picks the font family for text that holds Chinese. WithChineseFamily asks DrawsChinese about the
 * font's own family and, only if that fails, about ChineseFamily(); the answers stay in one table
 * under a mutex for the life of the process.
 */
#include "platform/print/ChineseFont.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>

namespace platform::print {
namespace {

bool DrawsChinese(const QString& family) {
  static QMutex mutex;
  static QHash<QString, bool> known;  // the font data base is slow to ask, and asked per cell
  QMutexLocker lock(&mutex);
  auto it = known.constFind(family);
  if (it != known.constEnd()) return *it;
  const bool yes = QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese);
  known.insert(family, yes);
  return yes;
}

}  // namespace

QString ChineseFamily() { return QStringLiteral("Noto Sans CJK SC"); }

bool HasChinese(const QString& text) {
  // The gap from 0xD800 to 0xFE2F takes in the surrogates, so a character beyond the basic plane
  // does not count.
  for (QChar c : text)
    if (c.unicode() >= 0x2E80 && !(c.unicode() >= 0xD800 && c.unicode() < 0xFE30)) return true;
  return false;
}

bool HasChinese(const QStringList& lines) {
  for (const QString& line : lines)
    if (HasChinese(line)) return true;
  return false;
}

QFont WithChineseFamily(QFont font) {
  if (DrawsChinese(font.family()) || !DrawsChinese(ChineseFamily())) return font;
  font.setFamily(ChineseFamily());
  return font;
}

}  // namespace platform::print
