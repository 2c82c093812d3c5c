// Rows of a list window's data grid found and clicked by what they show, as the walks over the
// main menu's windows reach them.
#pragma once

#include <QString>

#include "MainMenu.h"
#include "grid/DBGridGx.h"
#include "support/GridTyping.h"

namespace grid_rows {

// The window row of `grid` that shows `value` in `field`, or -1.
inline int RowShowing(grid::TCustomDBGridGx* grid, const QString& field, const QString& value) {
  auto* link = grid->DataLink();
  platform::db::DataSet* rows = grid->GetDataSource()->GetDataSet();
  const int saved = link->ActiveRecord();
  int found = -1;
  for (int row = 0; row < link->RecordCount() && found < 0; ++row) {
    link->SetActiveRecord(row);
    if (rows->FieldByName(field)->AsString().trimmed() == value) found = row;
  }
  link->SetActiveRecord(saved);
  return found;
}

// Clicks the cell of column `column` in the row showing `value` in `field`; false when no row
// shows it or the grid has no such column.
inline bool ClickCell(grid::TCustomDBGridGx* grid, const QString& field, const QString& value, const QString& column) {
  const int row = RowShowing(grid, field, value);
  const auto& columns = grid->VisibleColumns();
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    if (columns[i]->FieldName() != column || row < 0) continue;
    test_support::GridClick(grid, i + grid->IndicatorOffset(), grid->TopDataOffset() + row);
    main_menu::Settle();
    return true;
  }
  return false;
}

}  // namespace grid_rows
