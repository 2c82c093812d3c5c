#pragma once
// The program folder: LIBRARY_HOME when set, else the folder of the executable. Every file the
// system reads or writes "beside the program" lives under it.
#include <QString>

namespace platform {

// Absolute path, without a trailing "/".
QString ProgramDir();
// ProgramDir() + "/" + relative ("\" in the relative path is taken as "/").
QString ProgramPath(const QString& relative);
// Overrides the folder for this process (tests); an empty path goes back to the default.
void SetProgramDir(const QString& dir);

}  // namespace platform
