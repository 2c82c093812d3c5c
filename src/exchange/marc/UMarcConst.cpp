#include "exchange/marc/UMarcConst.h"

#include <array>

namespace exchange::marc {
namespace {

constexpr std::array<const char16_t*, 10> kCnMarcControlTags = {
    u"LDR", u"001", u"002", u"003", u"004", u"005", u"006", u"007", u"008", u"009"};
constexpr std::array<const char16_t*, 7> kUsMarcControlTags = {u"LDR", u"001", u"003", u"005",
                                                               u"006", u"007", u"008"};

template <typename List>
bool Contains(const List& list, QStringView tag) {
  for (const char16_t* t : list) {
    if (tag == QStringView(t)) return true;
  }
  return false;
}

}  // namespace

bool IsControlTag(TMarcCategory format, QStringView tag) {
  switch (format) {
    case TMarcCategory::mcCNMarc: return Contains(kCnMarcControlTags, tag);
    case TMarcCategory::mcUSMarc: return Contains(kUsMarcControlTags, tag);
    case TMarcCategory::mcUnKnown: break;
  }
  return false;
}

}  // namespace exchange::marc
