// Feeds arbitrary bytes to the import's MARC file reader: cut into records, each record read
// for the tags a mapping table asks for, as the import windows do.
#include <QSet>
#include <cstddef>
#include <cstdint>

#include "exchange/import/MarcRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  static const QSet<QString> tags{"001", "010", "200", "210", "215", "606", "690", "701", "905"};
  exchange_import::RecordReader reader;
  int n = 0;
  for (const QByteArray& record : exchange_import::SplitRecords(file)) {
    if (++n > 64) break;
    QString why;
    if (const auto pieces = reader.Read(record, tags, &why)) {
      for (const auto& piece : pieces->items) (void)(piece.tag.size() + piece.value.size());
    }
    reader.Format();
  }
  exchange_import::Lines(file);
  return 0;
}
