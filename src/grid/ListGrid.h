#pragma once
// The list windows' grid: a grid filling its parent with one sum footer row, and its columns.
#include <QString>

#include "grid/DBGridGx.h"

namespace grid {

// Named DBGridGx1, aligned to the client, titles split on '|', one footer row with sums.
// Read-only lists select whole rows and take no typing.
TDBGridGx* MakeListGrid(QWidget* parent, platform::db::DataSource* source = nullptr, bool readOnly = true);

// A column: field, title (the field when empty), width, footer ("合计" for static text) and the
// display format of the cells and the footer.
TColumnGx* AddListColumn(TDBGridGx* grid, const QString& field, const QString& title = {}, int width = 80,
                         TFooterValueType footer = fvtNon, const QString& format = {});

}  // namespace grid
