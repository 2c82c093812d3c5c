/*
 * Sorts the characters of an edit mask into kinds once, then uses them to format, check and edit
 * text. Directives and the trailing fields take no room on screen, so positions in the window
 * differ from mask indexes and are translated through MaskIndex. MaskEditState keeps windowText
 * with literals and blanks in place, and its key methods change that text and the selection by
 * asking EditMask what each position takes. SetText lays a value out in the window, Text turns the
 * window back into a value, and Validate looks for required positions still open.
 */
#include "grid/MaskEngine.h"

namespace grid {

// In "!999;1;_" the last four characters are the field zone: two separators, the field '1' and the
// field '_'. The '!' sets reversed_, the three nines become window positions 0 to 2, and '_'
// becomes the blank.
EditMask::EditMask(const QString& mask) : mask_(mask) {
  const int n = mask_.size();
  kinds_.resize(n);
  for (int i = 0; i < n; ++i) {
    const QChar c = mask_[i];
    Kind kind = Kind::Literal;
    // Fields live only in the last four characters of a mask of four or more.
    const bool inFieldZone = n >= 4 && i >= n - 4;
    // Tested first, so an escaped ';' or '!' stays a literal and neither opens a field nor
    // reverses the mask.
    if (IsEscaped(i)) {
      kind = Kind::Literal;
    } else if (c == ';' && inFieldZone) {
      kind = Kind::FieldSeparator;
    } else if (inFieldZone && i > 0 && mask_[i - 1] == ';') {
      kind = Kind::Field;
    } else {
      switch (c.unicode()) {
        case '!': case '<': case '>': case '\\': kind = Kind::Directive; break;
        case '0': case 'A': case 'C': case 'L': kind = Kind::Required; break;
        case '#': case '9': case 'a': case 'c': case 'l': kind = Kind::Optional; break;
        case '/': case ':': kind = Kind::IntlLiteral; break;
        default: kind = Kind::Literal; break;
      }
    }
    kinds_[i] = kind;
    if (kind == Kind::Directive && c == '!') reversed_ = true;
    if (kind != Kind::Directive && kind != Kind::FieldSeparator && kind != Kind::Field)
      positions_.append(i);
  }
  const int first = kinds_.indexOf(Kind::FieldSeparator);
  if (first >= 0) {
    if (first + 1 < n && kinds_[first + 1] == Kind::Field && mask_[first + 1] == '0')
      savesLiterals_ = false;
    const int second = kinds_.indexOf(Kind::FieldSeparator, first + 1);
    // The blank is taken only when exactly one character follows the second separator.
    if (second >= 0 && second == n - 2) blank_ = mask_[n - 1];
  }
}

// A backslash that is itself escaped does not escape: in \\0 the second backslash is a literal and
// the 0 still takes a digit.
bool EditMask::IsEscaped(int i) const {
  return i > 0 && mask_[i - 1] == '\\' && !(i > 1 && mask_[i - 2] == '\\');
}

EditMask::Kind EditMask::KindAt(int maskIndex) const { return kinds_.value(maskIndex, Kind::Literal); }

bool EditMask::IsLiteralPosition(int pos) const {
  const int i = MaskIndex(pos);
  return i >= 0 && (kinds_[i] == Kind::Literal || kinds_[i] == Kind::IntlLiteral);
}

bool EditMask::IsRequiredPosition(int pos) const {
  const int i = MaskIndex(pos);
  return i >= 0 && kinds_[i] == Kind::Required;
}

QChar EditMask::LiteralAt(int pos) const {
  const int i = MaskIndex(pos);
  if (i < 0) return {};
  // The date separator shows as '-', so the mask "00/00" gives "12-34" in the window.
  if (kinds_[i] == Kind::IntlLiteral) return mask_[i] == '/' ? QChar('-') : QChar(':');
  return mask_[i];
}

void EditMask::CaseAt(int maskIndex, bool* upper, bool* lower) const {
  *upper = *lower = false;
  // Directives hold until the next one, so the last before maskIndex decides: in ">L<l" the first
  // letter turns upper case, the second lower case.
  for (int i = 0; i < maskIndex; ++i) {
    if (kinds_[i] != Kind::Directive) continue;
    if (mask_[i] == '>') {
      *lower = false;
      if (!(i > 0 && mask_[i - 1] == '<')) *upper = true;  // "<>" only switches lower case off
    } else if (mask_[i] == '<') {
      *upper = false;
      *lower = true;
    }
  }
}

// Returns the character to store, with its case converted where a directive asks for it, or
// nothing when the position refuses it. Required and optional positions accept the same
// characters; the difference counts in FirstGap.
std::optional<QChar> EditMask::CharAllowed(int pos, QChar ch) const {
  const int i = MaskIndex(pos);
  if (i < 0 || (kinds_[i] != Kind::Required && kinds_[i] != Kind::Optional)) return std::nullopt;
  bool upper = false;
  bool lower = false;
  CaseAt(i, &upper, &lower);
  auto converted = [&](QChar c) { return upper ? c.toUpper() : (lower ? c.toLower() : c); };
  const bool digit = ch >= '0' && ch <= '9';
  switch (mask_[i].unicode()) {
    case '0': case '9':
      if (digit) return ch;
      break;
    case '#':
      if (digit || ch == ' ' || ch == '+' || ch == '-') return ch;
      break;
    case 'L': case 'l':
      if (ch.isLetter()) return converted(ch);
      break;
    case 'A': case 'a':
      if (ch.isLetter()) return converted(ch);
      if (ch.isDigit()) return ch;
      break;
    case 'C': case 'c':
      return ch.isLetter() ? converted(ch) : ch;
    default:
      break;
  }
  return std::nullopt;
}

int EditMask::NextInputPos(int pos) const {
  if (pos < 0) pos = 0;
  while (pos < MaxChars() && IsLiteralPosition(pos)) ++pos;
  return pos < MaxChars() ? pos : MaxChars();
}

int EditMask::PrevInputPos(int pos) const {
  if (pos >= MaxChars()) pos = MaxChars() - 1;
  while (pos >= 0 && IsLiteralPosition(pos)) --pos;
  // With no input position further left the first one is returned, so in "(000)" going back from 1
  // stays at 1.
  return pos >= 0 ? pos : NextInputPos(0);
}

int EditMask::FindLiteral(int pos, QChar ch) const {
  int q = pos;
  while (q < MaxChars() && !IsLiteralPosition(q)) ++q;
  // Only the nearest literal counts; a different one further on gives -1.
  return q < MaxChars() && LiteralAt(q) == ch ? q : -1;
}

// Puts literals into a text that has none. With "00/00" and blank '_', "12" becomes "12-__"; with
// "!00/00", "123" becomes "_1-23". Characters beyond the mask stay, at the end or, when reversed,
// at the front.
QString EditMask::FormatMaskText(const QString& text, QChar blank) const {
  if (IsEmpty()) return text;
  if (!reversed_) {
    QString result = text;
    for (int pos = 0; pos < MaxChars(); ++pos) {
      if (IsLiteralPosition(pos)) {
        result.insert(pos, LiteralAt(pos));
      } else if (pos >= result.size()) {
        result += blank;
      }
    }
    return result;
  }
  // Reversed: input is right-aligned, the text is consumed from its end.
  QString result;
  int t = text.size() - 1;
  for (int pos = MaxChars() - 1; pos >= 0; --pos) {
    if (IsLiteralPosition(pos)) {
      result.prepend(LiteralAt(pos));
    } else {
      result.prepend(t >= 0 ? text[t--] : blank);
    }
  }
  if (t >= 0) result.prepend(text.left(t + 1));
  return result;
}

QString EditMask::PadSegment(const QString& segment, int width, QChar blank) const {
  if (segment.size() < width) {
    const QString pad(width - segment.size(), blank);
    return reversed_ ? pad + segment : segment + pad;
  }
  return reversed_ ? segment.right(width) : segment.left(width);
}

// Fits a text that already holds its literals: each part between them is padded or cut to its own
// width, so "1-23" under "00/00" becomes "1_-23".
QString EditMask::AlignTextToMask(const QString& text, QChar blank) const {
  if (IsEmpty()) return text;
  QString result;
  int from = 0;   // where the next segment starts in text
  int width = 0;  // input positions since the last literal
  for (int pos = 0; pos < MaxChars(); ++pos) {
    if (!IsLiteralPosition(pos)) {
      ++width;
      continue;
    }
    const QChar literal = LiteralAt(pos);
    const int at = from <= text.size() ? text.indexOf(literal, from) : -1;
    QString segment;
    if (at < 0) {  // missing: treated as appended
      segment = text.mid(from);
      // One past the end marks the text as used up, so the parts that follow come out blank.
      from = text.size() + 1;
    } else {
      segment = text.mid(from, at - from);
      from = at + 1;
    }
    result += PadSegment(segment, width, blank) + literal;
    width = 0;
  }
  result += PadSegment(from <= text.size() ? text.mid(from) : QString(), width, blank);
  // Text() writes blanks as spaces when literals are saved; this turns them back when such a value
  // is loaded.
  for (int pos = 0; pos < MaxChars() && pos < result.size(); ++pos)
    if (!IsLiteralPosition(pos) && result[pos] == ' ') result[pos] = blank;
  return result;
}

QString EditMask::UnformatText(const QString& text) const {
  if (IsEmpty()) return text;
  QString result;
  for (int pos = 0; pos < text.size(); ++pos)
    if (!IsLiteralPosition(pos)) result += text[pos];
  // Blanks go only from the side that padding fills; those between characters stay and become
  // spaces, so "1_-2_" gives "1 2".
  if (reversed_) {
    int k = 0;
    while (k < result.size() && result[k] == blank_) ++k;
    result.remove(0, k);
  } else {
    while (!result.isEmpty() && result.back() == blank_) result.chop(1);
  }
  if (blank_ != ' ') result.replace(blank_, ' ');
  return result;
}

int EditMask::FirstGap(const QString& windowText) const {
  for (int pos = 0; pos < MaxChars(); ++pos) {
    if (!IsRequiredPosition(pos)) continue;
    const QChar c = pos < windowText.size() ? windowText[pos] : blank_;
    // A typed space leaves a required position open, except for 'C', which takes any character.
    if (c == blank_ || (c == ' ' && mask_[MaskIndex(pos)] != 'C')) return pos;
  }
  return -1;
}

// Blanks the half-open range from..to and leaves literals alone. Nothing moves up, so the
// characters behind the range keep their positions.
QString EditMask::BlankInputPositions(const QString& windowText, int from, int to) const {
  QString result = windowText;
  for (int pos = qMax(0, from); pos < to && pos < MaxChars(); ++pos) {
    if (IsLiteralPosition(pos)) continue;
    while (result.size() <= pos) result += blank_;
    result[pos] = blank_;
  }
  return result;
}

// ---- MaskEditState

QString MaskEditState::Text() const {
  if (mask_.IsEmpty()) return windowText;
  const QString bare = mask_.UnformatText(windowText);
  // A saved value keeps its full shape: "1_-__" is stripped to "1" and comes back as "1 -  ".
  return mask_.SavesLiterals() ? mask_.FormatMaskText(bare, ' ') : bare;
}

void MaskEditState::SetText(const QString& value) {
  if (mask_.IsEmpty()) {
    windowText = value;
    return;
  }
  const QString text = mask_.SavesLiterals() ? mask_.AlignTextToMask(value, mask_.Blank())
                                             : mask_.FormatMaskText(value, mask_.Blank());
  if (text != windowText) {
    windowText = text;
    selLength = 0;
    if (selStart > windowText.size()) selStart = windowText.size();
    ResetCaret();
  }
}

QString MaskEditState::DisplayText() const {
  if (mask_.IsEmpty()) return windowText;
  // A window with nothing filled in shows as empty instead of as bare blanks and literals.
  return windowText == mask_.EmptyText() ? QString() : Text();
}

void MaskEditState::SetCursor(int p) {
  if (mask_.IsEmpty()) {
    selStart = qBound(0, p, static_cast<int>(windowText.size()));
    selLength = 0;
    return;
  }
  // Under a mask the caret is a selection of one character, the one the next key overwrites; past
  // the last position it has length 0.
  if (p < 0) p = 0;
  int e = p + 1;
  if (p >= mask_.MaxChars()) p = e = mask_.MaxChars();
  selStart = p;
  selLength = e - p;
}

void MaskEditState::ResetCaret() {
  if (!mask_.IsEmpty() && selLength == 0) SetCursor(selStart);
}

void MaskEditState::LayOut() {
  for (int pos = windowText.size(); pos < mask_.MaxChars(); ++pos)
    windowText += mask_.IsLiteralPosition(pos) ? mask_.LiteralAt(pos) : mask_.Blank();
}

void MaskEditState::CursorForward(int p) { SetCursor(mask_.NextInputPos(p + 1)); }

void MaskEditState::CursorBack(int p) { SetCursor(mask_.PrevInputPos(p - 1)); }

void MaskEditState::InputChar(QChar ch) {
  if (mask_.IsEmpty()) {
    windowText.replace(selStart, selLength, ch);
    SetCursor(selStart + 1);
    modified = true;
    return;
  }
  // Length 1 is just the caret, so only a longer selection is blanked before typing.
  if (selLength > 1) {
    windowText = mask_.BlankInputPositions(windowText, selStart, selStart + selLength);
    modified = true;
    SetCursor(mask_.NextInputPos(selStart));
  }
  const int p = selStart;
  if (p >= mask_.MaxChars()) {
    ++beeps;
    return;
  }
  LayOut();
  // On a literal the key just moves the caret to the next input position; the typed character is
  // not stored.
  if (mask_.IsLiteralPosition(p)) {
    windowText[p] = mask_.LiteralAt(p);
    CursorForward(p);
    return;
  }
  if (const auto allowed = mask_.CharAllowed(p, ch)) {
    windowText[p] = *allowed;
    modified = true;
    CursorForward(p);
    return;
  }
  // Typing the next literal jumps behind it: under "00/00", '-' at position 1 puts the caret on 3.
  const int literal = mask_.FindLiteral(p, ch);
  if (literal >= 0) {
    SetCursor(literal + 1);
  } else {
    ++beeps;
  }
}

void MaskEditState::DeleteKeys(bool backspace) {
  // Backspace steps to the previous input position and then deletes there like Delete; if the
  // caret cannot move, there is nothing to remove.
  if (selLength <= 1 && backspace) {
    const int before = selStart;
    CursorBack(selStart);
    if (selStart == before) return;
  }
  const int from = selStart;
  const int to = selStart + selLength;
  const QString text = mask_.BlankInputPositions(windowText, from, to);
  if (text != windowText) {
    windowText = text;
    modified = true;
  }
  if (to - from <= 1) {
    SetCursor(from);
  } else {
    SetCursor(mask_.NextInputPos(from));
  }
}

void MaskEditState::Left(bool shift) {
  if (shift) {
    if (selStart > 0) --selStart, ++selLength;
    return;
  }
  if (selLength <= 1) {
    CursorBack(selStart);
  } else {
    SetCursor(selStart);
  }
}

void MaskEditState::Right(bool shift) {
  if (shift) {
    if (selStart + selLength < windowText.size()) ++selLength;
    return;
  }
  if (selLength == 0) {
    SetCursor(selStart);
  } else if (selLength == 1) {
    CursorForward(selStart);
  } else {
    // Without Shift a longer selection collapses onto its last character, as Left collapses it
    // onto the first.
    SetCursor(selStart + selLength - 1);
  }
}

void MaskEditState::Home(bool shift) {
  if (shift) {
    // The right end stays fixed and includes the character under the caret.
    const int end = selStart + qMax(selLength, 1);
    selStart = 0;
    selLength = end;
  } else {
    SetCursor(0);
  }
}

void MaskEditState::End(bool shift) {
  if (shift) {
    selLength = mask_.MaxChars() - selStart;
  } else {
    SetCursor(mask_.MaxChars());
  }
}

void MaskEditState::Clear() {
  windowText = mask_.BlankInputPositions(windowText, selStart, selStart + selLength);
  modified = true;
  selLength = 0;
  ResetCaret();
}

int MaskEditState::Paste(const QString& clip) {
  if (mask_.IsEmpty()) {
    windowText.replace(selStart, selLength, clip);
    SetCursor(selStart + clip.size());
    modified = true;
    return -1;
  }
  LayOut();
  QString text = mask_.BlankInputPositions(windowText, selStart, selStart + selLength);
  int p = selStart;
  int i = 0;
  while (i < clip.size() && p < mask_.MaxChars()) {
    const QChar ch = clip[i];
    if (mask_.IsLiteralPosition(p)) {
      if (ch == mask_.LiteralAt(p)) ++i;  // the literal itself is consumed
      ++p;                                // else the character goes after the literal
      continue;
    }
    // A refused character still uses up its position and leaves a blank there. Both "12-34" and
    // "1234" fill "00/00" as "12-34".
    text[p] = mask_.CharAllowed(p, ch).value_or(mask_.Blank());
    ++p;
    ++i;
  }
  windowText = text.left(mask_.MaxChars());
  SetCursor(p);
  selLength = 0;
  // Must be set before Validate, which passes an unmodified text unchecked.
  modified = true;
  return Validate();
}

// Returns -1 when nothing is missing, there is no mask or the text is unmodified; otherwise it
// puts the caret on the first gap and returns that position.
int MaskEditState::Validate() {
  if (mask_.IsEmpty() || !modified) return -1;
  const int gap = mask_.FirstGap(windowText);
  if (gap < 0) {
    ResetCaret();
    return -1;
  }
  SetCursor(gap);
  return gap;
}

}  // namespace grid
