#include "exchange/marc/UMarcConst.h"

namespace exchange::marc {

// CNMARC: LDR, 001-009. USMARC: LDR, 001, 003, 005, 006, 007, 008.
// Decoding asks this for every field, so it compares characters instead of strings.
bool IsControlTag(TMarcCategory format, QStringView tag) {
  if (format == TMarcCategory::mcUnKnown || tag.size() != 3) return false;
  const char16_t a = tag[0].unicode(), b = tag[1].unicode(), c = tag[2].unicode();
  if (a == u'L' && b == u'D' && c == u'R') return true;
  if (a != u'0' || b != u'0') return false;
  if (format == TMarcCategory::mcCNMarc) return c >= u'1' && c <= u'9';
  return c == u'1' || c == u'3' || c == u'5' || c == u'6' || c == u'7' || c == u'8';
}

}  // namespace exchange::marc
