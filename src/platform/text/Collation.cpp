#include "platform/text/Collation.h"

#include <QCollator>
#include <QLocale>
#include <QStringDecoder>
#include <QVarLengthArray>

namespace platform::text {

namespace {

QCollator& Collator() {
  // One per thread: a collator may not be shared between threads that compare at once.
  thread_local QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
  return collator;
}

}  // namespace

int PinyinCompare(QStringView a, QStringView b) {
  const int r = Collator().compare(a, b);
  if (r != 0) return r < 0 ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

QCollatorSortKey PinyinSortKey(const QString& text) { return Collator().sortKey(text); }

namespace {

// UTF-8 decoded into a buffer on the stack: a sort compares many times, and a heap block per
// text compared showed in every sorted list. UTF-16 never needs more units than UTF-8 has bytes.
class Utf16OnStack {
 public:
  explicit Utf16OnStack(std::string_view text) : units_(static_cast<qsizetype>(text.size())) {
    // Codes and numbers are ASCII: widened in place, without setting up a decoder per text.
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    qsizetype i = 0;
    while (i < units_.size() && in[i] < 0x80) {
      units_[i] = QChar(in[i]);
      ++i;
    }
    size_ = i;
    if (i == units_.size()) return;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar* end =
        decoder.appendToBuffer(units_.data(), QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    size_ = end - units_.data();
  }
  QStringView View() const { return QStringView(units_.data(), size_); }

 private:
  QVarLengthArray<QChar, 256> units_;
  qsizetype size_ = 0;
};

}  // namespace

int PinyinCompareUtf8(std::string_view a, std::string_view b) {
  return PinyinCompare(Utf16OnStack(a).View(), Utf16OnStack(b).View());
}

}  // namespace platform::text
