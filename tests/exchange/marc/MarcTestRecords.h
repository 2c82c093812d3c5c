#pragma once
// Records for the MARC tests: the fixtures under tests/fixtures/marc and a plain builder for
// ASCII records, written independently of the encoder under test.
#include <QFile>
#include <QString>
#include <utility>
#include <vector>

#include "platform/text/Gbk.h"
#include "support/ProgramFolder.h"

namespace marc_test {

inline const QChar kFt(0x1E);
inline const QChar kSf(0x1F);
inline const QChar kRt(0x1D);

inline QByteArray ReadFixture(const QString& name) {
  QFile f(testing_support::FixturePath(QStringLiteral("marc/") + name));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// The CNMARC record counted in GBK bytes, and the same record counted in UTF-16 units.
inline QString GbkRecord() { return platform::text::FromGbk(ReadFixture("cnmarc-gbk.mrc")); }
inline QString Utf16Record() { return QString::fromUtf8(ReadFixture("cnmarc-utf16.txt")); }

using FieldList = std::vector<std::pair<QString, QString>>;

// An ISO 2709 record of ASCII fields (tag, data without terminator).
inline QString AsciiRecord(const FieldList& fields) {
  QString directory, data;
  for (const auto& [tag, text] : fields) {
    directory += tag + QString::number(text.size() + 1).rightJustified(4, '0') +
                 QString::number(data.size()).rightJustified(5, '0');
    data += text + kFt;
  }
  const QString rest = directory + kFt + data + kRt;
  return QString::number(24 + rest.size()).rightJustified(5, '0') + "nam0 22" +
         QString::number(24 + directory.size() + 1).rightJustified(5, '0') + "   450 " + rest;
}

}  // namespace marc_test
