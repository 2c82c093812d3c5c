// libFuzzer: the bytes as UTF-8 and as GBK, the two ways a record's text reaches the reader.
#include <cstddef>
#include <cstdint>

#include "PriceTextFuzz.h"
#include "platform/text/Gbk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  PriceTextFuzzOne(QString::fromUtf8(bytes));
  PriceTextFuzzOne(platform::text::FromGbk(bytes));
  return 0;
}
