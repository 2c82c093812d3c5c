#include "shell/helpers/Pinyin.h"

#include <algorithm>
#include <array>

#include "platform/text/Gbk.h"

namespace shell::helpers {
namespace {

// First and last GB2312 area-position code (area x 100 + position) of each initial letter.
// First-level characters are ordered by pinyin; no syllable starts with I, U or V.
struct LetterRange {
  char letter;
  int low;
  int high;
};

constexpr LetterRange kLetters[] = {
    {'A', 1601, 1636}, {'B', 1637, 1832}, {'C', 1833, 2077}, {'D', 2078, 2273},
    {'E', 2274, 2301}, {'F', 2302, 2432}, {'G', 2433, 2593}, {'H', 2594, 2786},
    {'J', 2787, 3105}, {'K', 3106, 3211}, {'L', 3212, 3471}, {'M', 3472, 3634},
    {'N', 3635, 3721}, {'O', 3722, 3729}, {'P', 3730, 3857}, {'Q', 3858, 4026},
    {'R', 4027, 4085}, {'S', 4086, 4389}, {'T', 4390, 4557}, {'W', 4558, 4683},
    {'X', 4684, 4924}, {'Y', 4925, 5248}, {'Z', 5249, 5589},
};

// The initial of one character (one or two UTF-16 units), 0 when it has none.
char InitialOf(QStringView character) {
  bool ok = false;
  const QByteArray gbk = platform::text::ToGbk(character.toString(), &ok);
  if (!ok || gbk.size() != 2) return 0;
  const int a = static_cast<unsigned char>(gbk[0]);
  const int b = static_cast<unsigned char>(gbk[1]);
  if (a < 0xA0 || b < 0xA0) return 0;  // a GBK extension character: no pinyin order
  const int code = (a - 160) * 100 + (b - 160);
  for (const LetterRange& r : kLetters)
    if (code >= r.low && code <= r.high) return r.letter;
  return 0;
}

// Initials of single-unit characters as they are first met: converting each character of a
// million imported titles anew was most of the import's pinyin cost. 0: not yet known,
// 1: no initial.
char CachedInitialOf(char16_t unit) {
  thread_local std::array<char, 0x10000> known{};
  char& slot = known[unit];
  if (!slot) slot = std::max<char>(InitialOf(QStringView(&unit, 1)), 1);
  return slot;
}

}  // namespace

QString PinyinInitials(const QString& text) {
  QString out;
  out.reserve(text.size());  // one letter at most per character
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.unicode() < 0x80) {
      out += c;
      continue;
    }
    char letter = 0;
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      letter = InitialOf(QStringView(text).mid(i, 2));
      ++i;
    } else {
      letter = CachedInitialOf(c.unicode());
    }
    if (letter > 1) out += QLatin1Char(letter);
  }
  return out;
}

}  // namespace shell::helpers
