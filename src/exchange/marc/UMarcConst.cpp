#include "exchange/marc/UMarcConst.h"

namespace exchange::marc {

// LDR and 001-009 in every format: ISO 2709 makes every 00X tag a control field, and a record
// whose format is unknown (neither 200 nor 245) still has its control number in 001.
// Decoding asks this for every field, so it compares characters instead of strings.
bool IsControlTag(TMarcCategory, QStringView tag) {
  if (tag.size() != 3) return false;
  const char16_t a = tag[0].unicode(), b = tag[1].unicode(), c = tag[2].unicode();
  if (a == u'L' && b == u'D' && c == u'R') return true;
  return a == u'0' && b == u'0' && c >= u'1' && c <= u'9';
}

}  // namespace exchange::marc
