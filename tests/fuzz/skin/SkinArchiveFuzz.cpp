// Feeds arbitrary bytes to the skin archive reader (with and without a password) and, when an
// item file comes out, to the item-file reader, then reads every named item. Any crash or
// out-of-bounds access is a fault.
#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <cstdint>

#include "platform/ui/Guard.h"
#include "skin/SkinArchive.h"
#include "skin/SkinItems.h"
#include "skin/SkinReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const QString& password : {QString(), QStringLiteral("pw")}) {
    QByteArray item;
    if (skin::ExtractArchiveEntry(bytes, QStringLiteral("SKINDATA.SK2"), password, &item) != skin::erOk)
      item = bytes;  // the item-file reader gets the raw bytes too
    skin::Tsk2SkinFileReader reader;
    try {
      reader.LoadItemFile(item);
    } catch (const platform::ui::Exception&) {
      continue;
    }
    for (const char* name : skin::SkinItemNames) {
      if (const QImage* b = reader.FindBitmap(QString::fromLatin1(name))) (void)b->pixel(0, 0);
      reader.ReadInteger(QString::fromLatin1(name));
      reader.ReadBoolean(QString::fromLatin1(name));
    }
  }
  return 0;
}
