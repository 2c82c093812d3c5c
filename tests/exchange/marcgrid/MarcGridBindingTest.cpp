// A MARC record shown in a string grid through the binding: the layout the record asks for, the
// read-only control fields, and the record forgetting a grid that is gone.
#include <gtest/gtest.h>

#include "exchange/marc/MarcTestRecords.h"
#include "exchange/marc/UMarc.h"
#include "exchange/marcgrid/MarcGridBinding.h"
#include "stringgrid/ProGrid.h"

using exchange::marc::TProGridMarcBinding;
using stringgrid::TProStringGrid;

TEST(MarcDisplay, RecordShowsInTheGrid) {
  auto* grid = new TProStringGrid;
  grid->resize(500, 300);
  exchange::marc::TMarc marc;
  marc.SetMarc(marc_test::AsciiRecord({{"001", "42"}, {"005", "20240101"}, {"200", "1 \x1f" "aTitle"}}));
  marc.SetProGrid(new TProGridMarcBinding(grid));
  EXPECT_EQ(grid->ColCount(), 4);
  EXPECT_EQ(grid->RowCount(), 5);
  EXPECT_EQ(grid->ReadCellText(0, 0), "字段名称");
  EXPECT_EQ(grid->ReadCellText(1, 0), "字段");
  EXPECT_EQ(grid->ReadCellText(2, 0), "指");
  EXPECT_EQ(grid->ReadCellText(3, 0), "字段内容");
  EXPECT_EQ(grid->ColWidths(1), 38);
  EXPECT_EQ(grid->ColWidths(2), 24);
  EXPECT_EQ(grid->ReadCellText(1, 1), "LDR");
  EXPECT_EQ(grid->ReadCellText(3, 4), "$aTitle");
  for (int col = 1; col <= 3; ++col) {
    EXPECT_TRUE(grid->IsCellReadOnly(col, 1));  // LDR
    EXPECT_TRUE(grid->IsCellReadOnly(col, 2));  // 001
    EXPECT_TRUE(grid->IsCellReadOnly(col, 3));  // 005
    EXPECT_FALSE(grid->IsCellReadOnly(col, 4));
  }
  EXPECT_TRUE(grid->GridOptions() & grid::goEditing);
  EXPECT_GT(grid->ColWidths(0), 20);  // sized to the field names
  ASSERT_NE(marc.ProGrid(), nullptr);
  delete grid;
  EXPECT_EQ(marc.ProGrid(), nullptr);
}
