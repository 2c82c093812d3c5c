#pragma once
// The engine's texts (captions, messages, paper and band-type names) by number.
#include <QString>
#include <functional>

namespace report {

class TrpLocale {
 public:
  // Asked first; a non-empty answer wins (another language).
  std::function<QString(int id)> OnLocalize;
  // The text of a string; empty for a number without one.
  QString LoadString(int id) const;
  // The object inspector shows property names by their aliases (58001 on: "Name=alias").
  bool LocalizedPropNames = false;
};

TrpLocale& GetLocaleObject();
QString LoadLangString(int id);

}  // namespace report
