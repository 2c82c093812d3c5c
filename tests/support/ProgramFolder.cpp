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
      QFile(dst).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
  }
}

}  // namespace

ProgramFolder::ProgramFolder() {
  copyTree(QStringLiteral(LIBRARY_SOURCE_DIR "/resources"), dir_.path());
  platform::SetProgramDir(dir_.path());
}

ProgramFolder::~ProgramFolder() { platform::SetProgramDir(QString()); }

QString FixturePath(const QString& relative) {
  return QStringLiteral(LIBRARY_SOURCE_DIR "/tests/fixtures/") + relative;
}

}  // namespace testing_support
