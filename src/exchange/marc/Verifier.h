#pragma once
// The CNMARC and USMARC field tables: each tag's names, indicator values, flags and subfields,
// read once from the program's text resources "CNMarc" and "USMarc".
#include <QString>
#include <QStringList>
#include <vector>

namespace exchange::marc {

struct TSubVerifier {
  QString code;
  QString name;
  bool mandatory = false;
  bool repeatable = false;
};
using TSubVerifiers = std::vector<TSubVerifier>;

struct TVerifier {
  QString tag;
  QString shortName;
  QString fullName;
  QString ind1Values;  // "_" stands for a blank
  QString ind2Values;
  bool mandatory = false;
  bool repeatable = false;
  int subfieldCount = 0;
  TSubVerifiers subfields;
};
using TVerifiers = std::vector<TVerifier>;

// One line: tag,short,full,flags,ind1,ind2,subfield items..., each item ending in a comma.
TVerifier ParseVerifierLine(const QString& line);
TVerifiers FillVerifierTable(const QStringList& lines);
// Lines of a text resource ("CNMarc", "USMarc"); empty when there is no such resource.
QStringList LoadTextResource(const QString& name);

// The shared tables, loaded on first use (thread-safe) and read-only afterwards.
const TVerifiers& CnMarcVerifiers();
const TVerifiers& UsMarcVerifiers();

}  // namespace exchange::marc
