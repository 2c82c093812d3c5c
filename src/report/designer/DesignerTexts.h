#pragma once
// Texts of the designer's windows: the engine's language string when it has one, else ours.
#include "report/LangStrings.h"

namespace report::designer {

inline QString Lang(int id, const char* fallback) {
  QString s = LoadLangString(id);
  return s.isEmpty() ? QString::fromUtf8(fallback) : s;
}

}  // namespace report::designer
