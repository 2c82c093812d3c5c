#pragma once
// The master catalogue searches (tables masterdb and masterdbqk on the master connection): the
// statement of one condition and the copy of the chosen row into the item being catalogued.
#include <QString>
#include <QVariantList>

#include "exchange/lookup/RemoteCatalogue.h"

namespace exchange::lookup {

enum class MasterTable { Books, Periodicals };

// The column of condition box 1..4; empty for any other number.
QString MasterColumn(MasterTable table, int box);

struct TMasterSearch {
  QString sql;  // empty when no condition box is ticked
  QVariantList params;
};
// Equality, or with `contains` a contains-match, on the box's column; the typed text is bound
// as it stands (quotes and wildcards are plain characters).
TMasterSearch MasterSearchStatement(MasterTable table, int box, const QString& typed, bool contains);

// Copies the current masterdb row into the book record (no price), then the call number.
void CopyMasterBookRow(const platform::db::DataSet& row, const TLookupTarget& target);
// Copies the current masterdbqk row into the periodical record.
QString CopyMasterQikanRow(const platform::db::DataSet& row, const TLookupTarget& target);

}  // namespace exchange::lookup
