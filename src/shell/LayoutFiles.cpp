/*
 * Builds layout file paths under the program's own directory and, over the fixed list of names,
 * moves loaded files back to their plain names.
 */
#include "shell/LayoutFiles.h"

#include <QFile>

#include "platform/base/ProgramDir.h"

namespace shell {

const QStringList& LayoutNames() {
  static const QStringList names = {"qkfind",       "readerfind",     "bookfind",   "qk",
                                    "reader",       "book",           "bookLendfind",
                                    "bookReturnfind", "qkLendfind",   "qkReturnfind"};
  return names;
}

QString LayoutFile(const QString& name, bool loaded) {
  return platform::ProgramPath("database/" + name + (loaded ? "ls.txt" : ".txt"));
}

void RestoreLayoutNames() {
  for (const QString& name : LayoutNames()) {
    const QString loaded = LayoutFile(name, true);
    const QString plain = LayoutFile(name, false);
    // If both files exist, neither is touched, so a plain file is never overwritten.
    if (QFile::exists(loaded) && !QFile::exists(plain)) QFile::rename(loaded, plain);
  }
}

}  // namespace shell
