#include "exchange/import/SetAsideIndexes.h"

#include "platform/db/Connection.h"

namespace exchange_import {

namespace {

QString Text(const platform::db::Cursor& row, int column) {
  const std::string_view bytes = row.Bytes(column);
  return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

}  // namespace

SetAsideIndexes::SetAsideIndexes(platform::db::Connection& db, const QString& table, qsizetype adding) : db_(db) {
  platform::db::Driver& driver = db.GetDriver();
  // On the server a dropped index locks the whole table until the import commits, and every
  // desk's look-up in it would wait; there each row's round trips cost far more than its index
  // upkeep anyway.
  if (!driver.IsEmbedded()) return;
  // Rebuilding sorts the whole table: worth it only when the import adds at least half as many
  // rows as the table holds.
  {
    auto count = driver.Query("SELECT count(*) FROM " + driver.QuoteIdentifier(table), {});
    if (!count->Next() || count->Integer(0) > 2 * qint64(adding)) return;
  }
  auto rows = driver.Query(
      QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='index' AND tbl_name=? AND sql IS NOT NULL"),
      {table});
  while (rows->Next()) {
    const QString definition = Text(*rows, 1);
    if (!definition.simplified().startsWith(QLatin1String("CREATE INDEX"), Qt::CaseInsensitive)) continue;
    names_ << Text(*rows, 0);
    definitions_ << definition;
  }
  rows.reset();
  for (const QString& name : std::as_const(names_)) driver.Execute("DROP INDEX " + driver.QuoteIdentifier(name), {});
}

void SetAsideIndexes::Restore() {
  platform::db::Driver& driver = db_.GetDriver();
  for (const QString& definition : std::as_const(definitions_)) driver.Execute(definition, {});
  names_.clear();
  definitions_.clear();
}

}  // namespace exchange_import
