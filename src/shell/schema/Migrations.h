#pragma once
// The numbered migrations that bring a database from the base tables to the current schema:
// the 31 groups of the upgrade command, then the unique natural keys. Each change knows from
// the catalogue whether it is already in place, so a migration runs on any older database and
// a second run changes nothing; a fill runs only with the column it fills.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "shell/schema/TableDef.h"

namespace shell::schema {

struct NewColumn {
  ColumnDef column;
  std::optional<QVariant> fill;  // value written into existing rows when the column is added
  QString fillFrom;              // or: copy of this column of the same row
  QString fillWhere;             // the rows filled (a condition); empty: every row
};

struct Change {
  enum class Kind { CreateTable, AddColumns, WidenColumn, UniqueKey, Index };
  Kind kind = Kind::AddColumns;
  TableDef table;                  // CreateTable: the table; otherwise only its name is used
  std::vector<NewColumn> columns;  // AddColumns; WidenColumn, UniqueKey and Index: the one column
  std::vector<QVariantList> rows;  // CreateTable: rows inserted with the new table (values in
                                   // column order; null: the column default)
};

struct Migration {
  int version = 0;
  QString summary;
  std::vector<Change> changes;
};

const std::vector<Migration>& Migrations();

}  // namespace shell::schema
