/*
 * Finds the program's directory and builds paths below it. A directory given to SetProgramDir
 * comes first, then LIBRARY_HOME, then the executable's own place; the mutex guards the override.
 */
#include "platform/base/ProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace platform {
namespace {
QMutex g_mutex;
QString g_override;
}  // namespace

QString ProgramDir() {
  {
    QMutexLocker lock(&g_mutex);
    if (!g_override.isEmpty()) return g_override;
  }
  const QByteArray env = qgetenv("LIBRARY_HOME");
  QString dir;
  if (!env.isEmpty()) {
    dir = QString::fromLocal8Bit(env);
  } else if (QCoreApplication::instance()) {
    dir = QCoreApplication::applicationDirPath();
  } else {
    // applicationDirPath needs an application object, so before one exists the executable's link
    // is resolved instead.
    dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
  }
  dir = QDir(dir).absolutePath();
  while (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
  return dir;
}

QString ProgramPath(const QString& relative) {
  QString rel = relative;
  // Accepts backslashes and leading slashes: "\a\b" becomes "a/b".
  rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
  while (rel.startsWith(QLatin1Char('/'))) rel.remove(0, 1);
  return ProgramDir() + QLatin1Char('/') + rel;
}

void SetProgramDir(const QString& dir) {
  QMutexLocker lock(&g_mutex);
  g_override = dir.isEmpty() ? QString() : QDir(dir).absolutePath();
}

}  // namespace platform
