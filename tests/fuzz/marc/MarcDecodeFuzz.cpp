// Feeds arbitrary bytes to the MARC decoder as raw record bytes and as GBK, UTF-16 or Latin-1
// record text, then reads, re-types and re-encodes what it decoded. Any crash or out-of-bounds access is a fault.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "exchange/marc/UMarc.h"
#include "exchange/marc/Verifier.h"
#include "platform/text/Gbk.h"

using namespace exchange::marc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const qsizetype n = static_cast<qsizetype>(size - 1);
  QString text;
  switch (data[0] % 3) {
    case 0: text = platform::text::FromGbk(bytes, n); break;
    case 1:
      text = QString(n / 2, Qt::Uninitialized);
      std::memcpy(text.data(), bytes, static_cast<size_t>(n / 2) * 2);
      break;
    default: text = QString::fromLatin1(bytes, n); break;
  }
  TMarc m;
  // Raw bytes as a server or a file hands them over, in the character set they declare.
  m.SetMarcBytes(QByteArray(bytes, n));
  m.GetSubfield(QStringLiteral("245"), QLatin1Char('a'));
  m.SetMarc(text);
  m.GetField(QStringLiteral("001"));
  m.GetSubfield(QStringLiteral("200"), QLatin1Char('a'));
  for (const TField& f : m.Fields()) {
    for (int i = 0; i <= f.SubfieldCount(); ++i) f.SubfieldAt(i);
  }
  const QString again = m.EncodeRecord();
  m.SetMarcType(TMarcCategory::mcUnKnown);
  m.SortFieldsAndEncode(true, true);
  if (!again.isEmpty()) {
    TMarc back;
    back.SetMarc(again);
  }
  ParseVerifierLine(text);
  return 0;
}
