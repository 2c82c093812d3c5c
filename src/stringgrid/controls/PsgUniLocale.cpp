// The wide lists' locale: comparison in the locale's order (Chinese by pinyin), the code page of
// a locale, the 8-bit view through that code page, and zero-terminated wide buffers.
#include <QLocale>
#include <QStringConverter>
#include <cstdlib>
#include <cstring>

#include "platform/text/Collation.h"
#include "platform/text/Gbk.h"
#include "stringgrid/controls/PsgUni.h"

namespace stringgrid {

namespace {
// The low ten bits hold the language: both Chinese values give 0x004 there and the English one
// 0x009, which is what CodePageFromLocale and CompareWideText test.
constexpr LCID kChinesePrc = 0x0804, kChineseTaiwan = 0x0404, kEnglishUs = 0x0409;

// Decode must keep the same branches, because a text encoded here is read back through it with the
// same locale.
QByteArray Encode(const QString& s, LCID locale) {
  switch (CodePageFromLocale(locale)) {
    case 936: return platform::text::ToGbk(s);
    case 1252: return s.toLatin1();
    default: return s.toUtf8();
  }
}

QString Decode(const QByteArray& b, LCID locale) {
  switch (CodePageFromLocale(locale)) {
    case 936: return platform::text::FromGbk(b);
    case 1252: return QString::fromLatin1(b);
    default: return QString::fromUtf8(b);
  }
}
}  // namespace

LCID UserDefaultLocale() {
  const QLocale l = QLocale::system();
  if (l.language() == QLocale::Chinese)
    return l.territory() == QLocale::Taiwan || l.territory() == QLocale::HongKong ? kChineseTaiwan : kChinesePrc;
  if (l.language() == QLocale::English || l.language() == QLocale::C) return kEnglishUs;
  // A library program for Chinese collections: other locales still sort by pinyin.
  return kChinesePrc;
}

// For example, 0x0804 & 0x3FF is 0x04 and the locale is neither 0x0404 nor 0x0C04, so it gives
// 936; 0x0409 leaves 0x09 and gives 1252.
int CodePageFromLocale(LCID locale) {
  if ((locale & 0x3FF) == 0x04) return locale == kChineseTaiwan || locale == 0x0C04 ? 950 : 936;
  return 1252;
}

// Both texts are case-folded first, so texts that differ only in case compare as 0 under this
// order.
int CompareWideText(const QString& a, const QString& b, LCID locale) {
  const QString fa = a.toCaseFolded(), fb = b.toCaseFolded();
  if ((locale & 0x3FF) == 0x04) return platform::text::PinyinCompare(fa, fb);
  const int c = QString::compare(fa, fb);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int TAnsiStringsForWideStrings::Count() const { return owner_->Count(); }
QByteArray TAnsiStringsForWideStrings::Get(int index) const { return Encode(owner_->Get(index), owner_->Locale()); }
void TAnsiStringsForWideStrings::Clear() { owner_->Clear(); }
void TAnsiStringsForWideStrings::Delete(int index) { owner_->Delete(index); }
void TAnsiStringsForWideStrings::Insert(int index, const QByteArray& s) {
  owner_->Insert(index, Decode(s, owner_->Locale()));
}
int TAnsiStringsForWideStrings::Add(const QByteArray& s) {
  Insert(Count(), s);
  return Count() - 1;
}
std::vector<QByteArray> TAnsiStringsForWideStrings::ToList() const {
  std::vector<QByteArray> out;
  for (int i = 0; i < Count(); ++i) out.push_back(Get(i));
  return out;
}

void TWideStrings::SetAnsiStrings(const std::vector<QByteArray>& items) {
  BeginUpdate();
  Clear();
  for (const QByteArray& b : items) ansi_.Add(b);
  EndUpdate();
}

// Only the characters are copied; the terminator is the extra unit asked for, already zero because
// StrAllocW clears the block. The caller owns the buffer and must release it with StrDisposeW.
char16_t* TWideStrings::GetTextBuffer() const {
  const QString t = GetJoinedText();
  char16_t* p = StrAllocW(static_cast<size_t>(t.size()) + 1);
  std::memcpy(p, t.utf16(), static_cast<size_t>(t.size()) * sizeof(char16_t));
  return p;
}

void TWideStrings::SetTextBuffer(const char16_t* p) {
  SetJoinedText(p ? QString::fromUtf16(p, static_cast<qsizetype>(StrLenW(p))) : QString());
}

// The pointer must not be null and the text must end in a zero unit, which is not counted.
size_t StrLenW(const char16_t* p) {
  size_t n = 0;
  while (p[n] != 0) ++n;
  return n;
}

// The count is in 16-bit units, not bytes, and the two ranges may overlap.
char16_t* StrMoveW(char16_t* dest, const char16_t* source, size_t count) {
  std::memmove(dest, source, count * sizeof(char16_t));
  return dest;
}

// A 4-byte header holding the block's whole byte count precedes the text: size 6 takes 6 * 2 + 4 =
// 16 bytes, and the returned pointer is 4 bytes into them.
char16_t* StrAllocW(size_t size) {
  const size_t bytes = size * 2 + 4;
  auto* raw = static_cast<unsigned char*>(std::calloc(1, bytes));
  if (!raw) throw std::bad_alloc();
  const auto stored = static_cast<uint32_t>(bytes);
  std::memcpy(raw, &stored, 4);
  return reinterpret_cast<char16_t*>(raw + 4);
}

// Steps back over the header to the address calloc gave, so only pointers from StrAllocW, StrNewW
// or GetTextBuffer may come here; null is ignored.
void StrDisposeW(char16_t* p) {
  if (p) std::free(reinterpret_cast<unsigned char*>(p) - 4);
}

// Copies n + 1 units so that the terminator goes along.
char16_t* StrNewW(const char16_t* p) {
  if (!p) return nullptr;
  const size_t n = StrLenW(p);
  char16_t* copy = StrAllocW(n + 1);
  StrMoveW(copy, p, n + 1);
  return copy;
}

}  // namespace stringgrid
