#pragma once
// Recorded OPAC pages and a look into the records made from them.
#include <QByteArray>
#include <QFile>
#include <QString>

#include "exchange/marc/UMarc.h"
#include "support/ProgramFolder.h"

namespace opac_pages {

inline QByteArray Fixture(const char* name) {
  QFile f(testing_support::FixturePath(QString("lookup/") + name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline const exchange::marc::TField* FieldWithTag(const exchange::marc::TMarc& marc, const QString& tag) {
  for (int i = 0; i < marc.FieldCount(); ++i)
    if (marc.Fields().FieldAt(i)->Tag() == tag) return marc.Fields().FieldAt(i);
  return nullptr;
}

}  // namespace opac_pages
