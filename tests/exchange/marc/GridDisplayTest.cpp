/*
 * Checks what a TMarc writes into an attached grid, and that it lets go of a grid that has been
 * destroyed. RecordingGrid stands in for a real widget: the record calls its MarcGrid setters,
 * which store the values in public fields for the tests to read. Cells, locks and widths are keyed
 * by column first, then row.
 */
#include <gtest/gtest.h>

#include <QMap>
#include <QObject>
#include <QSet>
#include <memory>

#include "MarcTestRecords.h"
#include "exchange/marc/UMarc.h"

using namespace exchange::marc;
using namespace marc_test;

namespace {

// Keeps what the record writes into it.
class RecordingGrid : public QObject, public MarcGrid {
 public:
  // Gives the record a QObject whose lifetime it can follow, which the destroyed-grid test relies
  // on.
  QObject* GridObject() override { return this; }
  void SetColCount(int count) override { cols = count; }
  int RowCount() const override { return rows; }
  void SetRowCount(int count) override { rows = count; }
  void SetFixedColAlways(bool) override {}
  void SetFixedRowAlways(bool) override {}
  void SetOptions(GridOptions o) override { options = o; }
  void SetWordWrap(bool) override {}
  void SetSizeWhileTypingHeight(bool) override {}
  void SetColumnStretch(bool) override {}
  void SetStretchColumn(int column) override { stretch = column; }
  void SetDirectEdit(bool) override {}
  void SetRowSelect(bool) override {}
  void SetGridFont(const QString& family, int size) override { font = family + QString::number(size); }
  void SetScrollBars(ScrollBars) override {}
  void SetScrollType(ScrollType) override {}
  void SetAutoSize(bool) override {}
  void SetColWidth(int column, int width) override { widths[column] = width; }
  // A cell that was never written reads as an empty string.
  QString ReadCellText(int column, int row) const override { return cells.value({column, row}); }
  void WriteCellText(int column, int row, const QString& text) override {
    cells[{column, row}] = text;
  }
  void SetCellReadOnly(int column, int row, bool readOnly) override {
    // Unlocking removes the entry, so the set holds the state after the last call for a cell, not
    // a history of locks.
    if (readOnly) locked.insert({column, row}); else locked.remove({column, row});
  }
  void AutoSizeColumn(int) override {}
  void AutoSizeRows(bool, int) override {}
  void AutoSizeRow(int) override {}
  void Repaint() override { ++repaints; }

  int cols = 0, rows = 0, stretch = 0, repaints = 0;
  GridOptions options;
  QString font;
  QMap<int, int> widths;
  QMap<QPair<int, int>, QString> cells;
  QSet<QPair<int, int>> locked;
};

}  // namespace

TEST(MarcGridDisplay, AttachedGridShowsTheRecordAndLocksControlRows) {
  TMarc m;
  m.SetMarc(GbkRecord());
  RecordingGrid grid;
  // The record is loaded before the grid is attached, so attaching must itself draw the rows.
  m.SetProGrid(&grid);
  EXPECT_EQ(grid.cols, 4);
  EXPECT_EQ(grid.stretch, 3);
  EXPECT_EQ(grid.font, "宋体12");
  EXPECT_EQ(grid.widths.value(1), 38);
  EXPECT_TRUE(grid.options.testFlag(MarcGrid::goEditing));
  EXPECT_EQ(grid.cells.value({3, 0}), "字段内容");

  // One heading row, one leader row and five fields make 7.
  EXPECT_EQ(grid.rows, 7);
  EXPECT_EQ(grid.cells.value({0, 1}), "记录头标区");
  // The leader agrees with the five fields: 24 leader characters, 5 directory entries of 12 and
  // one terminator put the data at 85, written as 00085.
  EXPECT_EQ(grid.cells.value({3, 1}), "00201nam0 2200085   450 ");
  EXPECT_EQ(grid.cells.value({0, 4}), "题名与责任者说明");
  EXPECT_EQ(grid.cells.value({1, 4}), "200");
  EXPECT_EQ(grid.cells.value({2, 4}), "1 ");
  EXPECT_EQ(grid.cells.value({3, 4}), "$a红楼梦$f曹雪芹, 高鹗著");
  for (int col = 1; col <= 3; ++col) {
    EXPECT_TRUE(grid.locked.contains({col, 1}));  // LDR
    EXPECT_TRUE(grid.locked.contains({col, 2}));  // 001
    // Row 4 is field 200, a data field, so its tag, indicators and content stay editable.
    EXPECT_FALSE(grid.locked.contains({col, 4}));
  }
  EXPECT_GT(grid.repaints, 0);
}

TEST(MarcGridDisplay, DestroyedGridIsForgotten) {
  TMarc m;
  auto grid = std::make_unique<RecordingGrid>();
  m.SetProGrid(grid.get());
  m.SetProGrid(nullptr);  // ignored
  EXPECT_EQ(m.ProGrid(), grid.get());
  // Destroys the grid while the record still points to it; no call tells the record to detach.
  grid.reset();
  EXPECT_EQ(m.ProGrid(), nullptr);
  m.SetMarc(GbkRecord());  // must not touch the freed grid
  // Loading still works without a grid: the five fields are there.
  EXPECT_EQ(m.FieldCount(), 5);
}
