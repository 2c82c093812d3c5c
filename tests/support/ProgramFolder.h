#pragma once
// A fresh program folder for one test: a copy of resources/ in a temporary directory, made the
// process's ProgramDir() for the test's lifetime.
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

class ProgramFolder {
 public:
  ProgramFolder();
  ~ProgramFolder();
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  QString path() const { return dir_.path(); }
  QString file(const QString& relative) const { return dir_.path() + "/" + relative; }

 private:
  QTemporaryDir dir_;
};

// The checkout the tests run from, as ctest's environment names it; read at run time so that the
// compiler cache can share test objects between clones in different folders.
QString SourceDir();

// Path of a file under tests/fixtures.
QString FixturePath(const QString& relative);

}  // namespace testing_support
