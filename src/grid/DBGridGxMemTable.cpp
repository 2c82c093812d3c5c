// The memory-table view: a grid row per record, scrolling by the top row, records fetched on
// demand, and the tree indent with its +/- boxes in the first visible column.
#include <QKeyEvent>
#include <QPainter>

#include "grid/DBGridGx.h"
#include "grid/TreeAreaGx.h"
#include "platform/db/DataSet.h"

namespace grid {

// Shows a data set that implements IMemTableGx with one grid row per record, so a grid row less
// topDataOffset_ is a record index and scrolling moves the top row rather than a window over the
// data. A recount sizes the rows, clamps the top row, follows the current record and then fetches
// while there is room. Scroll and wheel input set the top row through ScrollTopRowTo and fetch
// afterwards. The tree methods work from a record's level, which gives the indent, the hit test on
// the boxes and the left end of a drop line.
IMemTableGx* TCustomDBGridGx::MemTable() const {
  return dataLink_ ? dynamic_cast<IMemTableGx*>(dataLink_->GetDataSet()) : nullptr;
}

int TCustomDBGridGx::TreeIndentWidth() const {
  const IMemTableGx* table = ViewMode() ? MemTable() : nullptr;
  if (!table || !table->TreeShown() || !dataLink_->Active()) return 0;
  const int index = table->CurrentIndex();
  return index < 0 ? 0 : kTreeLevelWidth * table->TreeLevel(index);
}

// Unlike TreeIndentWidth, which measures the current record, this takes a given row, and a column
// other than the first visible one gets 0. A record at level 3 gives three times kTreeLevelWidth.
int TCustomDBGridGx::TreeIndentOfCell(int dataCol, int dataRow) const {
  const IMemTableGx* table = ViewMode() ? MemTable() : nullptr;
  if (!table || !table->TreeShown() || !dataLink_->Active() || visibleColumns_.empty()) return 0;
  if (visibleColumns_.front()->Index() != dataCol || dataRow < 0 || dataRow >= dataLink_->RecordCount()) return 0;
  return kTreeLevelWidth * table->TreeLevel(dataRow);
}

// ---------------------------------------------------------------------------------------------
// Rows and the current row

void TCustomDBGridGx::MTRecountRows() {
  DataSet* ds = dataLink_->GetDataSet();
  const bool active = dataLink_->Active() && ds;
  const int records = active ? ds->RecordCount() : 0;
  // The link's window covers every record, so a data row is a record index.
  if (active) dataLink_->SetBufferCount(std::max(records, 1));
  const int oldCount = RowCount();
  const int titleHeight = topDataOffset_ > 0 ? RowHeights(0) : DefaultRowHeight();
  // The row count is raised above the fixed count first, so that SetFixedRows leaves at least one
  // row that can scroll.
  if (topDataOffset_ >= RowCount()) SetRowCount(topDataOffset_ + 1);
  SetFixedRows(topDataOffset_);
  // An empty table still gets one blank data row: 0 records under one title row make 2 rows.
  SetRowCount(std::max(records, 1) + topDataOffset_);
  for (int r = topDataOffset_; r < RowCount(); ++r) SetRowHeights(r, DefaultRowHeight());
  if (topDataOffset_ > 0) SetRowHeights(0, titleHeight);
  // Clamped after the new count is set, since the old top row may now lie past the last full page.
  SetTopRow(MTClampTopRow(TopRow()));
  MTSyncCurrentRow();
  FetchVisibleRecords();
  // Compared last because FetchVisibleRecords may have added rows too.
  if (RowCount() != oldCount) InvalidateGrid();
}

void TCustomDBGridGx::MTSyncCurrentRow() {
  if (!dataLink_->Active() || loading_) return;
  const int index = MemTable()->CurrentIndex();
  if (index < 0) return;
  const int row = topDataOffset_ + index;
  if (row != Row()) SetRow(row);
  // This can move the top row, so the scroll bar is refreshed after it.
  MakeCellVisible(Col(), Row());
  MTRefreshScrollBar();
}

// Walks up from the last row while whole rows still fit under the fixed ones, which finds the
// furthest top row that leaves no gap below. With 11 rows, one of them fixed, 100 pixels of room
// and 21 per row, four rows fit (84), so the limit is row 7 and a request for 9 gives 7.
int TCustomDBGridGx::MTClampTopRow(int row) const {
  const int line = (options_ & dgRowLines) ? GridLineWidth() : 0;
  int room = viewport()->height();
  for (int r = 0; r < FixedRows(); ++r) room -= RowHeights(r) + line;
  int top = RowCount() - 1;
  int used = RowHeights(top) + line;
  while (top > FixedRows() && used + RowHeights(top - 1) + line <= room) used += RowHeights(--top) + line;
  return std::clamp(row, FixedRows(), std::max(FixedRows(), top));
}

void TCustomDBGridGx::ScrollTopRowTo(int row) {
  SetTopRow(MTClampTopRow(row));
  MTRefreshScrollBar();
}

void TCustomDBGridGx::FetchVisibleRecords() {
  IMemTableGx* table = MemTable();
  DataSet* ds = dataLink_->GetDataSet();
  // The flag makes a nested call return at once while the loop below is changing the row count.
  if (fetchingRecords_ || !table || !ds || !dataLink_->Active()) return;
  fetchingRecords_ = true;
  try {
    // Until the rows fill the client area or the table has no more.
    for (;;) {
      AxisDrawInfo h, v;
      CalcDrawInfo(h, v);
      int wanted = 0;
      if (v.GridBoundary < viewport()->height()) {
        // Rounds up by one row: 60 free pixels at a row height of 20 ask for 4 records.
        wanted = (viewport()->height() - v.GridBoundary) / std::max(DefaultRowHeight(), 1) + 1;
      } else if (v.LastFullVisibleCell >= RowCount() - 1) {
        // The last row is already in full view, so one more record is fetched to leave something
        // to scroll to.
        wanted = 1;
      }
      const int before = ds->RecordCount();
      if (wanted > 0) table->FetchRecords(wanted);
      // Ends the loop both when nothing was wanted and when the table had no more to give.
      if (ds->RecordCount() == before) break;
      dataLink_->SetBufferCount(ds->RecordCount());
      SetRowCount(ds->RecordCount() + topDataOffset_);
      for (int r = topDataOffset_; r < RowCount(); ++r) SetRowHeights(r, DefaultRowHeight());
    }
  } catch (...) {
    // Without this reset a failed fetch would block later ones for good.
    fetchingRecords_ = false;
    throw;
  }
  fetchingRecords_ = false;
  MTRefreshScrollBar();
}

// ---------------------------------------------------------------------------------------------
// Scrolling

void TCustomDBGridGx::MTRefreshScrollBar() {
  const int page = std::max(VisibleRowCount(), 1);
  // Positions are record numbers from 1. With 100 records and a page of 10 the thumb runs from 1
  // to 91, and 91 puts record 91 at the top.
  ApplyVertScrollBar(1, RowCount() - FixedRows(), page, TopRow() - FixedRows() + 1);
}

void TCustomDBGridGx::MTScroll(TScrollCodeGx code, int position) {
  const int visible = std::max(VisibleRowCount(), 1);
  switch (code) {
    case scLineUp: ScrollTopRowTo(TopRow() - 1); break;
    case scLineDown: ScrollTopRowTo(TopRow() + 1); break;
    case scPageUp: ScrollTopRowTo(TopRow() - visible); break;
    // Keeps one row of the old page in sight: with 10 visible rows the top moves by 9.
    case scPageDown: ScrollTopRowTo(TopRow() + std::max(visible - 1, 1)); break;
    case scTop: ScrollTopRowTo(FixedRows()); break;
    // Deliberately past the end; MTClampTopRow brings it back to the last full page.
    case scBottom: ScrollTopRowTo(RowCount()); break;
    case scThumbTrack:
      if (VertScrollBar.Tracking) ScrollTopRowTo(FixedRows() + position - 1);
      break;
    case scThumbPosition: ScrollTopRowTo(FixedRows() + position - 1); break;
  }
  // Runs after the top row is set, because the fetch looks at which rows are now in view.
  FetchVisibleRecords();
}

void TCustomDBGridGx::MTWheel(int steps, Qt::KeyboardModifiers modifiers) {
  const int page = std::max(VisibleRowCount(), 1);
  // Ctrl turns each wheel step into a page. Shift moves the current record by that distance
  // instead of the view; a positive step goes towards the start in both cases.
  const int distance = (modifiers & Qt::ControlModifier) ? steps * page : steps;
  if (modifiers & Qt::ShiftModifier) {
    if (dataLink_->Active()) dataLink_->MoveBy(-distance);
    return;
  }
  ScrollTopRowTo(TopRow() - distance);
  FetchVisibleRecords();
}

// ---------------------------------------------------------------------------------------------
// Tree rows

void TCustomDBGridGx::DrawTreeArea(QPainter& p, int dataRow, const QRect& area, TGridDrawState state) {
  const QColor background = (state & gdSelected) ? palette().color(QPalette::Highlight) : Color();
  p.fillRect(area, background);
  PaintTreeArea(p, area, *MemTable(), dataRow, kTreeLevelWidth, 1, palette().color(QPalette::Dark));
  if (options_ & dgRowLines) {
    // Closes the tree area off from the text.
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    p.drawLine(RightOf(area) - 1, area.top(), RightOf(area) - 1, BottomOf(area));
  }
}

int TCustomDBGridGx::TreeDropPosition(int dataRow, int& lineLeft) const {
  // Set before the early return, so that without a tree the drop line starts at the left edge and
  // the level is -1.
  lineLeft = 0;
  const IMemTableGx* table = ViewMode() ? MemTable() : nullptr;
  if (!table || !table->TreeShown() || visibleColumns_.empty() || dataRow < 0 || dataRow >= dataLink_->RecordCount()) {
    return -1;
  }
  // A drop lands beside the target record, so the line starts at its level's box.
  const int level = table->TreeLevel(dataRow);
  const int gridCol = visibleColumns_.front()->Index() + indicatorOffset_;
  const QRect cell = CellRect(gridCol, topDataOffset_ + dataRow);
  if (!cell.isNull()) lineLeft = cell.left() + (level - 1) * kTreeLevelWidth;
  return level;
}

bool TCustomDBGridGx::TreeNodeClick(int x, int y, bool testOnly) {
  IMemTableGx* table = ViewMode() ? MemTable() : nullptr;
  DataSet* ds = dataLink_->GetDataSet();
  if (!table || !ds || visibleColumns_.empty()) return false;
  const QPoint cell = MouseCoord(x, y);
  const int dataCol = cell.x() - indicatorOffset_;
  const int dataRow = cell.y() - topDataOffset_;
  const int indent = TreeIndentOfCell(dataCol, dataRow);
  if (indent <= 0 || cell.y() < topDataOffset_) return false;
  // Dividing the indent by the level width gives the level back.
  const TreeHit hit = HitTreeArea(x - CellRect(cell.x(), cell.y()).left(), indent / kTreeLevelWidth, kTreeLevelWidth);
  if (hit == TreeHit::None) return false;
  // A test stops here, before the data set is touched.
  if (testOnly) return true;
  // Changing the current record can scroll the grid, so the top row is kept and put back at the
  // end, clamped in case a collapse left fewer rows.
  const int top = TopRow();
  ds->DisableControls();
  try {
    ds->CheckBrowseMode();
    // SetNodeExpanded takes no row and works on the current record, so the clicked one is made
    // current first. Record numbers start at 1, data rows at 0.
    ds->SetRecNo(dataRow + 1);
    const int target = hit == TreeHit::NodeBox ? table->NodeTarget(dataRow + 1) : 0;
    // A target below 1, or the clicked record itself, toggles the node; another target becomes the
    // current record.
    if (target < 1 || target == dataRow + 1) {
      table->SetNodeExpanded(!table->Expanded(dataRow));
    } else {
      ds->SetRecNo(target);
    }
  } catch (...) {
    ds->EnableControls();
    throw;
  }
  ds->EnableControls();
  ScrollTopRowTo(top);
  InvalidateGrid();
  return true;
}

bool TCustomDBGridGx::TreeKey(QKeyEvent* event) {
  IMemTableGx* table = ViewMode() ? MemTable() : nullptr;
  // Keys without the keypad modifier are left to the caller, so plus, minus and asterisk on the
  // main keyboard can still be typed.
  if (!table || !table->TreeShown() || !dataLink_->Active() || !(event->modifiers() & Qt::KeypadModifier)) {
    return false;
  }
  const int index = table->CurrentIndex();
  switch (event->key()) {
    case Qt::Key_Asterisk: table->ExpandAll(); break;
    case Qt::Key_Plus:
      // The key counts as handled even when the node is already in the wanted state.
      if (index >= 0 && !table->Expanded(index)) table->SetNodeExpanded(true);
      break;
    case Qt::Key_Minus:
      if (index >= 0 && table->Expanded(index)) table->SetNodeExpanded(false);
      break;
    default: return false;
  }
  InvalidateGrid();
  return true;
}

}  // namespace grid
