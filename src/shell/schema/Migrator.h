#pragma once
// Applies table descriptions and migrations to an open connection in the engine's own DDL,
// reading the catalogue to skip what is already in place.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "platform/db/Connection.h"
#include "shell/schema/Migrations.h"
#include "shell/schema/SchemaSql.h"

namespace shell::schema {

class Migrator {
 public:
  explicit Migrator(platform::db::Connection& connection);

  Engine GetEngine() const { return engine_; }

  bool HasTable(const QString& table);
  // (name, declared type) of each column in table order; empty when the table is missing.
  std::vector<std::pair<QString, QString>> Columns(const QString& table);
  bool HasIndex(const QString& name);
  // Every table and view the database holds outside the engine's own catalogue, schema-qualified
  // on the server; empty for an empty database.
  QStringList UserTables();

  // Each throws DbError.
  void CreateTable(const TableDef& table);
  void Insert(const QString& table, const QStringList& columns, const QVariantList& values);
  void Apply(const Change& change);

  // Runs every migration, each in its own transaction (a savepoint inside an outer one).
  // Returns one text per migration that failed; the others are applied.
  QStringList RunAll();
  // What the runs left undone for the operator to mend (repeated values that keep a unique
  // index out), in plain words.
  const QStringList& Notes() const { return notes_; }

 private:
  std::vector<QStringList> Rows(const QString& sql, const QVariantList& params = {});
  void Exec(const QString& sql);
  void AddColumns(const Change& change);
  void WidenColumn(const Change& change);
  void RebuildSqliteTable(const QString& table, const QString& column, const QString& newType);

  platform::db::Connection& connection_;
  platform::db::Driver& driver_;
  Engine engine_;
  QStringList notes_;
};

}  // namespace shell::schema
