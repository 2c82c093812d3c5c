#pragma once
// GBK made of ASCII and double-byte characters only, as catalogue records are, read at the byte
// level: where its characters start, and its UTF-8 written straight from the bytes.
#include <QtGlobal>
#include <vector>

namespace platform::text {

// For GBK of ASCII and double-byte characters only: marks in `starts` (size + 1 entries, the
// end included) where each character begins. False at any other byte: one above 0x7F standing
// alone, a pair GBK lacks, a lead byte cut off at the end.
bool GbkPairStarts(const char* data, qsizetype size, std::vector<unsigned char>& starts);
// UTF-8 of GBK text GbkPairStarts accepted, written at `out` (room for three bytes a byte); the
// end of what was written. The same bytes as FromGbk's text encoded as UTF-8.
char* GbkPairsToUtf8(const char* data, qsizetype size, char* out);

}  // namespace platform::text
