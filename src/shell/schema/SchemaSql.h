#pragma once
// DDL and literal text of each engine for the table descriptions. Names are always quoted, so
// they keep the schema's spelling on PostgreSQL.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "shell/schema/TableDef.h"

namespace shell::schema {

enum class Engine { Sqlite, Postgres };

QString QuoteName(const QString& name);
QString ColumnTypeSql(Engine engine, const ColumnDef& column);
QString ColumnSql(Engine engine, const ColumnDef& column);
// hiddenRowId: the engine's hidden row-identity column to add (empty on SQLite, which has rowid).
QString CreateTableSql(Engine engine, const TableDef& table, const QString& hiddenRowId);
QString AddColumnSql(Engine engine, const QString& table, const ColumnDef& column);
QString UniqueIndexName(const QString& table, const QString& column);
QString UniqueIndexSql(const QString& table, const QString& column);
// A plain (non-unique) index for look-ups by one column.
QString IndexName(const QString& table, const QString& column);
QString IndexSql(const QString& table, const QString& column);
// A value as a literal: NULL, a number, a Boolean, or a quoted text.
QString Literal(Engine engine, const QVariant& value);
QString InsertSql(Engine engine, const QString& table, const QStringList& columns,
                  const QVariantList& values);

}  // namespace shell::schema
