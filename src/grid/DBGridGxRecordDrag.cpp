// Moving records by dragging their indicator cell.
#include <QApplication>
#include <QPainter>

#include "grid/DBGridGx.h"
#include "grid/DataServiceGx.h"
#include "platform/db/DataSet.h"

namespace grid {

namespace {
// Drags records by their indicator cell and moves them to the row where they are dropped.
// StartRecordDrag notes the source row and starts a timer, TrackRecordDrag scrolls at the edges
// and moves the target, and EndRecordDrag makes the move or drops it. The mouse mode set at the
// start gates the later steps and the drop line. Trial and real moves share one path, told apart
// by checkOnly, which ends in OnMoveRecords, the memory table or the data service.
constexpr int kRecordDragMode = 7;
constexpr int kDragTickMs = 60;
}  // namespace

// Counts one data row even without records: with one title row, 5 records give row 5 and none
// gives row 1.
int TCustomDBGridGx::LastDataGridRow() const {
  return topDataOffset_ + std::max(dataLink_->RecordCount(), 1) - 1;
}

bool TCustomDBGridGx::StartRecordDrag(int x, int y, bool testOnly) {
  if (!(optionsGx_ & dghRecordMoving) || !dataLink_->Active() || indicatorOffset_ == 0 || !MayStartRecordDrag())
    return false;
  DataSet* ds = dataLink_->GetDataSet();
  const QPoint cell = MouseCoord(x, y);
  const int dataRow = cell.y() - topDataOffset_;
  if (!ds || ds->IsEmpty() || cell.x() != 0 || dataRow < 0 || dataRow >= dataLink_->RecordCount()) return false;
  const QByteArray bookmark = BookmarkOfBufferRow(dataRow);
  // Where records can be selected, only a selected record is dragged, and with no key held.
  if ((options_ & dgMultiSelect) && SelectionTypeAllowed(gstRecordBookmarks)) {
    if (!selectedRows_.Contains(bookmark)) return false;
    // A test may come before any mouse press, so it reads the keys held now; a real start uses
    // those held at the press.
    const Qt::KeyboardModifiers held = testOnly ? QApplication::keyboardModifiers() : mouseDownModifiers_;
    if (held & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
  }
  if (testOnly) return true;
  // These are grid rows, title rows included. Source and target start equal, so a release without
  // movement moves nothing.
  dragFromRow_ = dragToRow_ = cell.y();
  dragBookmark_ = bookmark;
  dragFromLevel_ = dragToLevel_ = TreeDropPosition(dataRow, dropLineLeft_);
  mouseMode_ = kRecordDragMode;
  dragTimer_ = startTimer(kDragTickMs);
  viewport()->update();
  return true;
}

void TCustomDBGridGx::TrackRecordDrag(const QPoint& pos, bool /*fromTimer*/) {
  if (mouseMode_ != kRecordDragMode) return;
  const QRect first = CellRect(0, TopRow());
  const int lastRow = std::min(LastDataGridRow(), TopRow() + VisibleDataRows() - 1);
  const QRect last = CellRect(0, lastRow);
  // A pointer left of the grid is taken as being over the indicator column, so the drag goes on
  // there.
  const int cellRow = MouseCoord(std::max(pos.x(), 0), pos.y()).y();
  int target = dragToRow_;
  const bool rowsScroll = ViewMode();
  if (!last.isNull() && (pos.y() > BottomOf(last) || cellRow > lastRow)) {
    // Below the rows: one record further down, the target the last data row.
    if (rowsScroll) {
      ScrollTopRowTo(TopRow() + 1);
      FetchVisibleRecords();
    } else {
      // Steps to the record just past the window: with 10 records and the fourth current (index 3)
      // it moves by 7, to index 10.
      dataLink_->MoveBy(dataLink_->RecordCount() - dataLink_->ActiveRecord());
    }
    target = std::min(LastDataGridRow(), TopRow() + VisibleDataRows() - 1);
  } else if (!first.isNull() && pos.y() < first.top()) {
    if (rowsScroll) {
      ScrollTopRowTo(TopRow() - 1);
    } else {
      dataLink_->MoveBy(-(dataLink_->ActiveRecord() + 1));
    }
    target = TopRow();
  } else if (cellRow >= topDataOffset_) {
    // Still on the marked row, so there is nothing to check or repaint.
    if (cellRow == dragToRow_) return;
    target = cellRow;
  } else {
    return;
  }
  int lineLeft = 0;
  const int level = TreeDropPosition(target - topDataOffset_, lineLeft);
  // Asks first whether the move would be accepted; on a refusal the mark stays at the last
  // accepted row.
  if (target != dragToRow_ && MoveDraggedRecords(target - topDataOffset_, level, true)) {
    dragToRow_ = target;
    dragToLevel_ = level;
    dropLineLeft_ = lineLeft;
  }
  viewport()->update();
}

void TCustomDBGridGx::EndRecordDrag(bool drop) {
  if (mouseMode_ != kRecordDragMode) return;
  if (dragTimer_) killTimer(dragTimer_);
  dragTimer_ = 0;
  // Cleared before the move, so that the repaint finds no drop line and a nested call returns at
  // the top.
  mouseMode_ = 0;
  viewport()->update();
  if (drop && (dragToRow_ != dragFromRow_ || dragToLevel_ != dragFromLevel_)) {
    MoveDraggedRecords(dragToRow_ - topDataOffset_, dragToLevel_, false);
  }
  // Reset after the move, which still reads the target row and level.
  dragFromRow_ = dragToRow_ = -1;
  dragFromLevel_ = dragToLevel_ = -1;
  dropLineLeft_ = 0;
}

bool TCustomDBGridGx::MoveDraggedRecords(int toDataRow, int treeLevel, bool checkOnly) {
  std::vector<QByteArray> bookmarks;
  for (int i = 0; i < selectedRows_.BookmarkCount(); ++i) bookmarks.push_back(selectedRows_.BookmarkAt(i));
  // With no selected records the grabbed one is moved alone.
  if (bookmarks.empty()) bookmarks.push_back(dragBookmark_);
  return MoveRecordList(bookmarks, toDataRow, checkOnly, treeLevel);
}

bool TCustomDBGridGx::MoveRecordList(const std::vector<QByteArray>& bookmarks, int toDataRow, bool checkOnly,
                                     int treeLevel) {
  const int row = std::clamp(toDataRow, 0, std::max(0, dataLink_->RecordCount() - 1));
  const int toRecNo = RecordNumberOfBufferRow(row);
  // A handler replaces the built-in move entirely, checks included. It takes treeLevel before
  // checkOnly, the reverse of this method; as int and bool convert into each other, a swapped pair
  // would still compile.
  if (OnMoveRecords) return OnMoveRecords(this, bookmarks, toRecNo, treeLevel, checkOnly);
  return MoveRecordsThroughService(bookmarks, toRecNo, checkOnly, treeLevel);
}

bool TCustomDBGridGx::MoveRecordsThroughService(const std::vector<QByteArray>& bookmarks, int toRecNo,
                                                bool checkOnly, int treeLevel) {
  DataSet* ds = dataLink_->GetDataSet();
  if (!ds) return false;
  // A memory table moves its records itself.
  if (IMemTableGx* table = ViewMode() ? MemTable() : nullptr) return table->MoveRecords(bookmarks, toRecNo, treeLevel, checkOnly);
  // A check returns before the cursor is touched.
  if (checkOnly) return DBGridGxDataService().MoveRecords(this, bookmarks, toRecNo, true);
  // The view stays where it was: the middle record of the window and the cursor's distance.
  const int middle = dataLink_->RecordCount() / 2;
  const int middleRecNo = RecordNumberOfBufferRow(middle);
  // With 10 records and the cursor at index 8, the middle is 5 and the distance 3; afterwards the
  // middle record is found again by number and the cursor moved on by 3.
  const int distance = dataLink_->ActiveRecord() - middle;
  const bool moved = DBGridGxDataService().MoveRecords(this, bookmarks, toRecNo, false);
  if (middleRecNo > 0) {
    ds->SetRecNo(middleRecNo);
    dataLink_->MoveBy(distance);
  }
  return moved;
}

int TCustomDBGridGx::DropLineY() const {
  if (mouseMode_ != kRecordDragMode || dragToRow_ < 0) return -1;
  const QRect r = CellRect(0, dragToRow_);
  if (r.isNull()) return -1;
  // The line lies below the target when moving down and above it when moving up, so it shows the
  // gap the records will go into.
  const bool downward = dragToRow_ > dragFromRow_ || (dragToRow_ == dragFromRow_ && dragToLevel_ < dragFromLevel_);
  return downward ? BottomOf(r) : r.top();
}

void TCustomDBGridGx::PaintDropLine(QPainter& p) {
  const int y = DropLineY();
  if (y < 0) return;
  QPen pen(QColor(Qt::black), 5, Qt::DotLine);
  p.save();
  p.setPen(pen);
  p.drawLine(dropLineLeft_, y, viewport()->width(), y);
  p.restore();
}

}  // namespace grid
