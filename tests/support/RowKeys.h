#pragma once
// The keys by which an editable data grid adds or deletes a record on its own, pressed the way a
// librarian does: Ctrl+Delete on the current row, Insert, Down past the last row. A list whose
// rows go and come only through its buttons must ignore each of them.
#include <gtest/gtest.h>

#include <functional>

#include "grid/DBGridGx.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "support/Drive.h"

namespace test_support {

struct RowKey {
  const char* name;
  int key;
  Qt::KeyboardModifiers mods;
  bool lastRow;  // pressed on the last row rather than the first
};

inline const RowKey kRowKeys[] = {
    {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, false},
    {"Insert", Qt::Key_Insert, Qt::NoModifier, false},
    {"Down past the last row", Qt::Key_Down, Qt::NoModifier, true},
};

// Presses each row key on its own in the shown list's grid, then runs `check` (the list is
// expected to browse its rows as before; a test reads the table through a second connection).
// A row a key left in insert or edit is dropped before the next key.
inline void EachRowKey(grid::TCustomDBGridGx* grid, const std::function<void(const RowKey&)>& check) {
  platform::db::DataSet* rows = grid->GetDataSource()->GetDataSet();
  ASSERT_TRUE(rows && rows->Active() && !rows->IsEmpty()) << "the list shows no rows";
  for (const RowKey& k : kRowKeys) {
    SCOPED_TRACE(k.name);
    Activate(grid);
    grid->setFocus();
    if (k.lastRow) rows->Last();
    else rows->First();
    Key(k.key, k.mods);
    EXPECT_EQ(rows->State(), platform::db::DataSetState::Browse);
    check(k);
    if (rows->State() != platform::db::DataSetState::Browse) rows->Cancel();
  }
}

}  // namespace test_support
