// The grid base's current cell and selected range, cell navigation by key and auto-scroll.
#include <QKeyEvent>
#include <QTimerEvent>

#include "grid/CustomGrid.h"
#include "grid/GridStyleGx.h"

namespace grid {

// Moves the grid's current cell (col_, row_) and the selected range selRange_, which grows from
// selAnchor_. HandleNavigationKey works out a target cell from a key and passes it to SelectCell
// or ExtendSelection; both ask CanSelectCell about a new cell, then scroll to it through
// MoveCurrentCell. While a cell drag is outside the scrolling cells, timer ticks reach
// AutoScrollTick, which extends the same range. SelectionAboutToChange is called before selRange_
// is replaced, while the old range can still be read.
void TCustomGrid::MakeCellVisible(int col, int row) {
  // Each loop also stops where the top row or left column cannot go further (a cell past the
  // last one, while a layout is under way).
  // Pinned footer rows and right columns are always in view.
  if (row >= fixedRows_ && (row <= LastScrollRow() || TrailingFixedRows() <= 0)) {
    if (row < TopRow()) SetTopRow(row);
    // VisibleRowCount is asked again after each step, since rows of other heights may come into
    // view. With top row 5 and 4 visible rows, rows 5 to 8 show; row 10 takes the top to 7, where
    // 7 + 4 - 1 = 10.
    for (int top = TopRow(); row > top && row > top + std::max(1, VisibleRowCount()) - 1; top = TopRow()) {
      SetTopRow(top + 1);
      if (TopRow() == top) break;
    }
  }
  if (col >= fixedCols_ && (col <= LastScrollCol() || TrailingFixedCols() <= 0)) {
    if (col < LeftCol()) SetLeftCol(col);
    for (int left = LeftCol(); col > left && col > left + std::max(1, VisibleColCount()) - 1; left = LeftCol()) {
      SetLeftCol(left + 1);
      if (LeftCol() == left) break;
    }
  }
}

void TCustomGrid::MoveCurrentCell(int col, int row) {
  SetCol(col);
  SetRow(row);
  MakeCellVisible(col_, row_);
}

// Selecting the current cell again skips CanSelectCell and shrinks a larger range back to that one
// cell.
void TCustomGrid::SelectCell(int col, int row) {
  if ((col != col_ || row != row_) && !CanSelectCell(col, row)) return;
  MoveCurrentCell(col, row);
  // Built from col_ and row_ after the move, not from the arguments, so the range matches the cell
  // the setters settled on.
  const QRect next = MakeGridRect(col_, row_, col_, row_);
  SelectionAboutToChange(next);
  selAnchor_ = QPoint(col_, row_);
  selRange_ = next;
  viewport()->update();
}

// The range spans the anchor and the new current cell in whichever direction it moves: anchor (2,
// 3) and a move to (5, 1) give columns 2 to 5 and rows 1 to 3.
void TCustomGrid::ExtendSelection(int col, int row) {
  if ((col != col_ || row != row_) && !CanSelectCell(col, row)) return;
  // A current cell moved in code outside the range starts a new one.
  if (!PointInGridRect(col_, row_, selRange_)) selAnchor_ = QPoint(col_, row_);
  // The move has to follow the anchor check above, which needs the old col_ and row_.
  MoveCurrentCell(col, row);
  const QRect next = MakeGridRect(MinOf(selAnchor_.x(), col_), MinOf(selAnchor_.y(), row_),
                                  MaxOf(selAnchor_.x(), col_), MaxOf(selAnchor_.y(), row_));
  SelectionAboutToChange(next);
  selRange_ = next;
  viewport()->update();
}

void TCustomGrid::SetSelectedCells(const QRect& cells) {
  SelectionAboutToChange(cells.normalized());
  selRange_ = cells.normalized();
  selAnchor_ = selRange_.topLeft();
  SetCol(selRange_.left());
  SetRow(selRange_.top());
  viewport()->update();
}

// Leaves the current cell where it is. If that cell lies outside the new range, the next
// ExtendSelection drops this anchor and starts from the current cell.
void TCustomGrid::SetSelectedRange(const QRect& cells, const QPoint& anchor) {
  SelectionAboutToChange(cells.normalized());
  selRange_ = cells.normalized();
  selAnchor_ = anchor;
  viewport()->update();
}

bool TCustomGrid::HandleNavigationKey(QKeyEvent* e) {
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  if (ctrl && e->key() == Qt::Key_A) {
    const QRect all(QPoint(fixedCols_, fixedRows_), QPoint(ColCount() - 1, RowCount() - 1));
    SelectionAboutToChange(all);
    selAnchor_ = all.topLeft();
    selRange_ = all;
    viewport()->update();
    e->accept();
    return true;
  }
  int col = col_, row = row_;
  if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
    if (!(gridOptions_ & goTabs)) return false;
    const bool back = e->key() == Qt::Key_Backtab || shift;
    // With 5 columns, 1 of them fixed, Tab in column 4 goes on to column 1 of the next row, and
    // from the last row to the first one below the fixed rows. Going back wraps the other way.
    col += back ? -1 : 1;
    if (col >= ColCount()) {
      col = fixedCols_;
      row = row + 1 < RowCount() ? row + 1 : fixedRows_;
    } else if (col < fixedCols_) {
      col = ColCount() - 1;
      row = row - 1 >= fixedRows_ ? row - 1 : RowCount() - 1;
    }
    SelectCell(col, row);
    CellMovedByKey();
    e->accept();
    return true;
  }
  KeyMoveOrigin(e->key(), col, row);
  const int page = std::max(1, VisibleRowCount());
  switch (e->key()) {
    case Qt::Key_Right: ++col; break;
    case Qt::Key_Left: --col; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_Up: --row; break;
    case Qt::Key_PageDown: row = std::min(row + page, std::max(PageDownLimit(), fixedRows_)); break;
    case Qt::Key_PageUp: row -= page; break;
    case Qt::Key_Home:
      if (ctrl) row = fixedRows_;
      col = fixedCols_;
      break;
    case Qt::Key_End:
      if (ctrl) row = RowCount() - 1;
      col = ColCount() - 1;
      break;
    default: return false;
  }
  // Keys move among the scrolling cells: footer rows and right columns pinned at the far edges
  // are no place for the cursor, so End and the page keys stop at the last data row or column.
  col = std::clamp(col, fixedCols_, LastScrollCol());
  row = std::clamp(row, fixedRows_, LastScrollRow());
  if (shift && RangeSelectAllowed()) {
    ExtendSelection(col, row);
  } else {
    SelectCell(col, row);
  }
  CellMovedByKey();
  e->accept();
  return true;
}

void TCustomGrid::keyPressEvent(QKeyEvent* event) {
  if (!HandleNavigationKey(event)) QAbstractScrollArea::keyPressEvent(event);
}

// bottom and the viewport width are the first pixels outside, hence the + 1: with bottom 200, y
// 200 is 1 pixel out and y 212 is 13. The larger of the two distances counts.
TCustomGrid::DragOutside TCustomGrid::DistanceOutside(const QPoint& pos, int top, int bottom) const {
  DragOutside d;
  int vdist = 0, hdist = 0;
  if (pos.y() < top) {
    d.vdir = -1;
    vdist = top - pos.y();
  } else if (pos.y() >= bottom) {
    d.vdir = 1;
    vdist = pos.y() - bottom + 1;
  }
  if (pos.x() < 0) {
    d.hdir = -1;
    hdist = -pos.x();
  } else if (pos.x() >= viewport()->width()) {
    d.hdir = 1;
    hdist = pos.x() - viewport()->width() + 1;
  }
  d.distance = std::max(vdist, hdist);
  return d;
}

void TCustomGrid::StartAutoScrollTimer(int interval) {
  // A running timer with the same interval is left alone; restarting it on frequent calls would
  // keep putting off the next tick.
  if (AutoScrollRunning() && interval == AutoScrollInterval()) return;
  StopAutoScrollTimer();
  autoScrollInterval_ = interval;
  autoScrollTimer_ = startTimer(interval);
}

void TCustomGrid::StopAutoScrollTimer() {
  if (autoScrollTimer_ != 0) killTimer(autoScrollTimer_);
  autoScrollTimer_ = 0;
}

void TCustomGrid::AutoScrollTick() {
  if (!cellDrag_) {
    StopAutoScrollTimer();
    return;
  }
  AxisDrawInfo h, v;
  CalcDrawInfo(h, v);
  const DragOutside d = DistanceOutside(dragPos_, v.FixedBoundary, v.GridBoundary);
  if (d.distance == 0) {
    StopAutoScrollTimer();
    return;
  }
  // Rows go faster the farther out the pointer is; columns one at a time.
  const int rows = d.vdir * std::clamp(d.distance / 6, 1, 8);
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow, in a grid with no cells beyond the fixed ones.
  const int col = std::clamp(col_ + d.hdir, fixedCols_, std::max(fixedCols_, ColCount() - 1));
  const int row = std::clamp(row_ + (d.vdir != 0 ? rows : 0), fixedRows_, std::max(fixedRows_, RowCount() - 1));
  if (col != col_ || row != row_) ExtendSelection(col, row);
  // The delay depends on the distance, so it is worked out again at each tick.
  StartAutoScrollTimer(AutoScrollDelay(d.distance));
}

void TCustomGrid::timerEvent(QTimerEvent* event) {
  if (autoScrollTimer_ != 0 && event->timerId() == autoScrollTimer_) {
    AutoScrollTick();
    return;
  }
  QAbstractScrollArea::timerEvent(event);
}

}  // namespace grid
