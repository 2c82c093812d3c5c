/*
 * Turns a comma-separated text resource into a table that describes MARC fields. LoadTextResource
 * gives the lines, FillVerifierTable sends each through ParseVerifierLine, and the two accessors
 * keep the finished tables in function-local statics.
 */
#include "exchange/marc/Verifier.h"

#include <QFile>

#include "platform/text/Gbk.h"

// Resources of a static library are linked only when referenced.
static void InitMarcResources() { Q_INIT_RESOURCE(marc_tables); }

namespace exchange::marc {
namespace {

// Text between separator n and separator n + 1 (n = 0 means from the start); empty when the
// line has fewer separators.
QString Item(const QString& line, const QList<qsizetype>& commas, int n) {
  // Text after the last comma is not reachable: in "200,a,b,10," item 3 runs from index 8 up to
  // the comma at 10 and gives "10", but without that final comma it would be empty.
  if (n >= commas.size()) return {};
  const qsizetype from = n == 0 ? 0 : commas[n - 1] + 1;
  return line.mid(from, commas[n] - from);
}

}  // namespace

TVerifier ParseVerifierLine(const QString& line) {
  TVerifier v;
  v.tag = line.left(3);
  QList<qsizetype> commas;
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i] == QLatin1Char(',')) commas.append(i);
  }
  v.shortName = Item(line, commas, 1);
  v.fullName = Item(line, commas, 2);
  const QString flags = Item(line, commas, 3);
  v.mandatory = flags.size() > 0 && flags[0] == QLatin1Char('1');
  v.repeatable = flags.size() > 1 && flags[1] == QLatin1Char('1');
  v.ind1Values = Item(line, commas, 4);
  v.ind2Values = Item(line, commas, 5);
  for (int n = 6; n < commas.size(); ++n) {
    const QString item = Item(line, commas, n);
    // The first empty item ends the list, so subfields after a doubled comma are not read.
    if (item.isEmpty()) break;
    TSubVerifier s;
    s.code = item.left(1);
    s.mandatory = item.size() > 1 && item[1] == QLatin1Char('1');
    s.repeatable = item.size() > 2 && item[2] == QLatin1Char('1');
    // An item "a10Title" gives code a, mandatory, not repeatable, name "Title".
    s.name = item.mid(3);
    v.subfields.push_back(s);
  }
  v.subfieldCount = static_cast<int>(v.subfields.size());
  return v;
}

TVerifiers FillVerifierTable(const QStringList& lines) {
  TVerifiers table;
  table.reserve(static_cast<size_t>(lines.size()));
  for (const QString& line : lines) table.push_back(ParseVerifierLine(line));
  return table;
}

QStringList LoadTextResource(const QString& name) {
  InitMarcResources();
  QFile file(QStringLiteral(":/exchange/marc/%1.txt").arg(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString text = platform::text::FromGbk(file.readAll());
  QStringList lines = text.split(QStringLiteral("\r\n"));
  // A closing line break leaves one empty string after the split, which would otherwise become a
  // verifier without a tag.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

const TVerifiers& CnMarcVerifiers() {
  // A resource that fails to open leaves this table empty for the rest of the run, as the static
  // is filled once.
  static const TVerifiers table = FillVerifierTable(LoadTextResource(QStringLiteral("CNMarc")));
  return table;
}

const TVerifiers& UsMarcVerifiers() {
  static const TVerifiers table = FillVerifierTable(LoadTextResource(QStringLiteral("USMarc")));
  return table;
}

}  // namespace exchange::marc
