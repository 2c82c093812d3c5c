#include "platform/text/Collation.h"

#include <QCollator>
#include <QLocale>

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

int PinyinCompareUtf8(std::string_view a, std::string_view b) {
  return PinyinCompare(QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())),
                       QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())));
}

}  // namespace platform::text
