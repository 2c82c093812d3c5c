#pragma once
// The stand-in maker libraries are named by the build relative to the test program's folder: a
// build folder's own path in the compiled text would keep these tests out of the compiler cache
// of a checkout elsewhere.
#include <QCoreApplication>
#include <QDir>

inline QString MakerFile(const char* fromProgram) {
  return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(fromProgram)));
}
