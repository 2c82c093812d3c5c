/*
 * Brings an existing database up to the current schema by comparing it with the migration list and
 * issuing only the DDL that is missing. RunAll opens a transaction per migration and passes its
 * changes in order to Apply, which branches on the kind of change. Catalogue queries go through
 * Rows and come back as plain strings, while statements go out through Exec. No version number is
 * stored here, so what the catalogue reports is the only record of progress, and a change that
 * rolled back is simply tried again on the next run.
 */
#include "shell/schema/Migrator.h"

#include "platform/db/Failure.h"
#include "platform/db/Types.h"

namespace shell::schema {

using platform::db::DbError;

namespace {

// Also compares type names, because SQLite reports a type in whatever case its CREATE TABLE used.
bool SameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The declared type as the catalogue reports it, for comparison.
QString CatalogueType(Engine engine, const ColumnDef& c) {
  // SQLite hands back the declared type as written, but PostgreSQL's format_type spells
  // varchar(50) as "character varying(50)". Without this translation WidenColumn would see a
  // difference on every run and alter the column again.
  if (engine == Engine::Sqlite) return ColumnTypeSql(engine, c);
  if (c.type == ColumnType::Text) return QString("character varying(%1)").arg(c.size);
  return ColumnTypeSql(engine, c);
}

}  // namespace

// driver_ must stay declared before engine_ in the class, since members are initialised in
// declaration order and engine_ is worked out from driver_. Only references are kept, so the
// connection must outlive the migrator.
Migrator::Migrator(platform::db::Connection& connection)
    : connection_(connection),
      driver_(connection.GetDriver()),
      engine_(driver_.IsEmbedded() ? Engine::Sqlite : Engine::Postgres) {}

std::vector<QStringList> Migrator::Rows(const QString& sql, const QVariantList& params) {
  std::vector<QStringList> rows;
  auto cursor = driver_.Query(sql, params);
  while (cursor->Next()) {
    QStringList row;
    for (int i = 0; i < cursor->ColumnCount(); ++i) {
      // NULL becomes a null QString, which isEmpty() cannot tell from an empty text. Reals get 17
      // significant digits, enough to restore the same double.
      switch (cursor->Class(i)) {
        case platform::db::CellClass::Null:
          row << QString();
          break;
        case platform::db::CellClass::Integer:
          row << QString::number(cursor->Integer(i));
          break;
        case platform::db::CellClass::Real:
          row << QString::number(cursor->Real(i), 'g', 17);
          break;
        default: {
          const std::string_view bytes = cursor->Bytes(i);
          row << QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        }
      }
    }
    rows.push_back(row);
  }
  return rows;
}

void Migrator::Exec(const QString& sql) { driver_.Execute(sql, {}); }

bool Migrator::HasTable(const QString& table) {
  if (engine_ == Engine::Sqlite) {
    return !Rows("SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE",
                 {table})
                .empty();
  }
  return !Rows("SELECT tablename FROM pg_catalog.pg_tables WHERE schemaname=current_schema() "
               "AND lower(tablename)=lower(?)",
               {table})
              .empty();
}

QStringList Migrator::UserTables() {
  // The server query spans all schemas but the system ones, whereas HasTable and Columns look only
  // in current_schema().
  const auto rows =
      engine_ == Engine::Sqlite
          ? Rows("SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE 'sqlite_%' "
                 "ORDER BY name")
          : Rows("SELECT table_schema || '.' || table_name FROM information_schema.tables "
                 "WHERE table_schema NOT IN ('pg_catalog','information_schema') "
                 "AND table_schema NOT LIKE 'pg_toast%' ORDER BY 1");
  QStringList names;
  for (const QStringList& r : rows) names << r.value(0);
  return names;
}

std::vector<std::pair<QString, QString>> Migrator::Columns(const QString& table) {
  std::vector<std::pair<QString, QString>> columns;
  const auto rows =
      engine_ == Engine::Sqlite
          ? Rows("SELECT name, type FROM pragma_table_info(?)", {table})
          : Rows("SELECT a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                 "JOIN pg_class c ON c.oid=a.attrelid JOIN pg_namespace n ON n.oid=c.relnamespace "
                 "WHERE n.nspname=current_schema() AND c.relname=? AND a.attnum>0 "
                 "AND NOT a.attisdropped ORDER BY a.attnum",
                 {table});
  for (const QStringList& r : rows) columns.emplace_back(r.value(0), r.value(1));
  return columns;
}

bool Migrator::HasIndex(const QString& name) {
  if (engine_ == Engine::Sqlite) {
    return !Rows("SELECT name FROM sqlite_master WHERE type='index' AND name=?", {name}).empty();
  }
  return !Rows("SELECT indexname FROM pg_indexes WHERE schemaname=current_schema() AND "
               "indexname=?",
               {name})
              .empty();
}

void Migrator::CreateTable(const TableDef& table) {
  Exec(CreateTableSql(engine_, table,
                      engine_ == Engine::Postgres ? driver_.RowIdColumn() : QString()));
}

void Migrator::Insert(const QString& table, const QStringList& columns,
                      const QVariantList& values) {
  QStringList names;
  QVariantList given;
  for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i) {
    // A null value drops its column from the INSERT, so the default or autonumber applies. The
    // 联系我们 row {null, 图书馆} names only its second column: ID is skipped here, and 阅读次数 is never
    // reached because the row is shorter.
    if (values[i].isNull()) continue;
    names << columns[i];
    given << values[i];
  }
  Exec(InsertSql(engine_, table, names, given));
}

void Migrator::Apply(const Change& change) {
  const QString& table = change.table.name;
  switch (change.kind) {
    case Change::Kind::CreateTable: {
      // Returning before the rows are inserted keeps a rerun from adding them twice or bringing
      // back rows deleted since.
      if (HasTable(table)) return;
      CreateTable(change.table);
      QStringList names;
      for (const ColumnDef& c : change.table.columns) names << c.name;
      for (const QVariantList& row : change.rows) Insert(table, names, row);
      return;
    }
    case Change::Kind::AddColumns:
      AddColumns(change);
      return;
    case Change::Kind::WidenColumn:
      WidenColumn(change);
      return;
    case Change::Kind::UniqueKey: {
      const QString column = change.columns.front().column.name;
      if (!HasTable(table) || HasIndex(UniqueIndexName(table, column))) return;
      // Old data may repeat a value: say which, and leave the index for a later upgrade.
      const auto repeated = Rows("SELECT " + QuoteName(column) + ", COUNT(*) FROM " + QuoteName(table) + " WHERE " +
                                 QuoteName(column) + " IS NOT NULL GROUP BY " + QuoteName(column) +
                                 " HAVING COUNT(*) > 1 ORDER BY " + QuoteName(column));
      // Repeats become a note, not an exception, so the migration still commits and RunAll lists
      // no failure. NULLs were left out of the count because a unique index accepts several of
      // them; empty texts do collide and are shown as （空）. A value held by three rows is followed
      // by （3条）.
      if (!repeated.empty()) {
        QStringList values;
        for (const QStringList& r : repeated)
          values << (r.value(0).isEmpty() ? QStringLiteral("（空）") : r.value(0)) + "（" + r.value(1) + "条）";
        notes_ << "表【" + table + "】中【" + column + "】有重复的值：" + values.join("、") +
                      "。请修改重复的记录后再次升级。";
        return;
      }
      Exec(UniqueIndexSql(table, column));
      return;
    }
    case Change::Kind::Index: {
      const QString column = change.columns.front().column.name;
      if (!HasTable(table) || HasIndex(IndexName(table, column))) return;
      // A table of an older database may lack the column; it gains no index then.
      bool present = false;
      for (const auto& [name, type] : Columns(table)) present = present || name.compare(column, Qt::CaseInsensitive) == 0;
      // The look-up indexes share one migration, so a single failing CREATE INDEX would roll back
      // the others too.
      if (present) Exec(IndexSql(table, column));
      return;
    }
  }
}

void Migrator::AddColumns(const Change& change) {
  const QString& table = change.table.name;
  // A table this database never had (the web notice board) is left alone.
  const auto existing = Columns(table);
  if (existing.empty()) return;
  // The column list was read once, before this loop, so a change must not name the same column
  // twice.
  for (const NewColumn& n : change.columns) {
    const bool present = std::any_of(existing.begin(), existing.end(), [&](const auto& c) {
      return SameName(c.first, n.column.name);
    });
    // Skipping the fill as well protects values edited since the column was added. It also means
    // the ALTER and its UPDATE must share a transaction: if the column survived a failed fill,
    // later runs would find it present and never fill it.
    if (present) continue;
    Exec(AddColumnSql(engine_, table, n.column));
    const QString where = n.fillWhere.isEmpty() ? QString() : " WHERE " + n.fillWhere;
    if (n.fill) {
      // PostgreSQL does not assign an integer to a boolean column, so the fill is turned into a
      // real Boolean before Literal writes it.
      const QVariant value = n.column.type == ColumnType::Boolean ? QVariant(n.fill->toBool())
                                                                  : *n.fill;
      Exec("UPDATE " + QuoteName(table) + " SET " + QuoteName(n.column.name) + " = " +
           Literal(engine_, value) + where);
    } else if (!n.fillFrom.isEmpty()) {
      Exec("UPDATE " + QuoteName(table) + " SET " + QuoteName(n.column.name) + " = " + QuoteName(n.fillFrom) +
           where);
    }
  }
}

void Migrator::WidenColumn(const Change& change) {
  const QString& table = change.table.name;
  const ColumnDef& target = change.columns.front().column;
  QString current;
  bool found = false;
  for (const auto& c : Columns(table)) {
    if (SameName(c.first, target.name)) {
      current = c.second;
      found = true;
    }
  }
  // A missing table ends here too, since Columns then returns nothing.
  if (!found || SameName(current, CatalogueType(engine_, target))) return;
  const QString type = ColumnTypeSql(engine_, target);
  if (engine_ == Engine::Postgres) {
    Exec("ALTER TABLE " + QuoteName(table) + " ALTER COLUMN " + QuoteName(target.name) +
         " TYPE " + type + " USING " + QuoteName(target.name) + "::" + type);
  } else {
    RebuildSqliteTable(table, target.name, type);
  }
}

// SQLite cannot change a column's declared type: the table is copied into a new one with the
// new type, keeping column order, row ids, indexes and the autonumber counter.
void Migrator::RebuildSqliteTable(const QString& table, const QString& column,
                                  const QString& newType) {
  const auto createSql =
      Rows("SELECT sql FROM sqlite_master WHERE type='table' AND name=?", {table});
  const bool autoIncrement =
      !createSql.empty() && createSql.front().value(0).contains("AUTOINCREMENT", Qt::CaseInsensitive);
  const auto info = Rows("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)",
                         {table});
  // Must be read before the DROP, which removes the indexes with the table. Those without SQL are
  // the ones SQLite makes itself for key and unique constraints.
  const auto indexes =
      Rows("SELECT sql FROM sqlite_master WHERE type='index' AND tbl_name=? AND sql IS NOT NULL",
           {table});
  // sqlite_sequence exists only once some AUTOINCREMENT table has been created; querying it
  // earlier would be an error.
  const auto sequence =
      HasTable("sqlite_sequence") ? Rows("SELECT seq FROM sqlite_sequence WHERE name=?", {table})
                                  : std::vector<QStringList>{};

  QStringList defs;
  QStringList names;
  bool integerKey = false;
  for (const QStringList& c : info) {
    const bool pk = c.value(4).toInt() > 0;
    QString def = QuoteName(c.value(0)) + ' ' + (SameName(c.value(0), column) ? newType : c.value(1));
    if (pk) {
      def += " PRIMARY KEY";
      // Only a key declared exactly INTEGER is an alias of the rowid, and SQLite accepts
      // AUTOINCREMENT on no other.
      if (SameName(c.value(1), "INTEGER")) {
        integerKey = true;
        if (autoIncrement) def += " AUTOINCREMENT";
      }
    }
    if (c.value(2).toInt() != 0) def += " NOT NULL";
    // dflt_value is already SQL text, with the quotes of a string included, so it is not quoted
    // again.
    if (!c.value(3).isEmpty()) def += " DEFAULT " + c.value(3);
    defs << def;
    names << QuoteName(c.value(0));
  }
  const QString scratch = table + "_rebuild";
  // Without an INTEGER PRIMARY KEY the rowid is the row's identity and must survive the copy.
  const QString rowid = integerKey ? QString() : QStringLiteral("rowid, ");
  Exec("CREATE TABLE " + QuoteName(scratch) + " (" + defs.join(", ") + ")");
  // With rowid in both lists, rows 1, 2 and 5 keep those ids; without it SQLite would number the
  // copies 1, 2, 3.
  Exec("INSERT INTO " + QuoteName(scratch) + " (" + rowid + names.join(", ") + ") SELECT " +
       rowid + names.join(", ") + " FROM " + QuoteName(table));
  Exec("DROP TABLE " + QuoteName(table));
  Exec("ALTER TABLE " + QuoteName(scratch) + " RENAME TO " + QuoteName(table));
  // Index names are unique within the database and their SQL names the original table, so they can
  // be recreated only after the drop and the rename.
  for (const QStringList& index : indexes) Exec(index.value(0));
  if (!sequence.empty()) {
    // The copy sets the counter only to the highest id still present. If 120 was the last id given
    // and 100 is the highest left, max() restores 120 and the next row gets 121 instead of reusing
    // 101.
    driver_.Execute("UPDATE sqlite_sequence SET seq=max(seq, ?) WHERE name=?",
                    {sequence.front().value(0).toLongLong(), table});
  }
}

QStringList Migrator::RunAll() {
  QStringList failures;
  for (const Migration& m : Migrations()) {
    const auto failed = [&](const DbError& e) {
      // The two-argument arg() replaces both places in one pass, so a percent sign in the summary
      // is not taken for a placeholder.
      failures << QString("%1 %2：%3").arg(m.version).arg(m.summary, platform::db::FailureText(QStringLiteral("未能完成"), e));
    };
    connection_.BeginTrans();
    try {
      for (const Change& c : m.changes) Apply(c);
    } catch (const DbError& e) {
      connection_.RollbackTrans();
      failed(e);
      // Later migrations still run, so each may meet a schema that lacks what this one would have
      // added.
      continue;
    }
    // Commit has its own try because the handler above calls RollbackTrans, which must not follow
    // a commit that has already rolled back.
    try {
      connection_.CommitTrans();  // a failed commit rolls back itself
    } catch (const DbError& e) {
      failed(e);
    }
  }
  return failures;
}

}  // namespace shell::schema
