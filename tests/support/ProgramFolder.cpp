/*
 * Builds a private, writable copy of the source resources for a test and points the process at it
 * until the object goes. Both path helpers start from LIBRARY_SOURCE_DIR, and an unset variable
 * ends the program.
 */
#include "support/ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "platform/base/ProgramDir.h"

namespace testing_support {
namespace {

void copyTree(const QString& from, const QString& to) {
  QDir().mkpath(to);
  QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString src = it.next();
    const QString rel = QDir(from).relativeFilePath(src);
    const QString dst = to + "/" + rel;
    if (it.fileInfo().isDir()) {
      QDir().mkpath(dst);
    } else {
      QDir().mkpath(QFileInfo(dst).path());
      QFile::copy(src, dst);
      // QFile::copy carries over the source's permissions, so a read-only checkout would otherwise
      // give the test files it cannot write.
      QFile(dst).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
  }
}

}  // namespace

ProgramFolder::ProgramFolder() {
  copyTree(SourceDir() + "/resources", dir_.path());
  platform::SetProgramDir(dir_.path());
}

ProgramFolder::~ProgramFolder() { platform::SetProgramDir(QString()); }

QString SourceDir() {
  const QString dir = qEnvironmentVariable("LIBRARY_SOURCE_DIR");
  if (dir.isEmpty()) qFatal("LIBRARY_SOURCE_DIR is not set: run the tests through ctest");
  return dir;
}

QString FixturePath(const QString& relative) { return SourceDir() + "/tests/fixtures/" + relative; }

}  // namespace testing_support
