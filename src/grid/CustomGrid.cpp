/*
 * Works out where the cells lie, paints them, and keeps sizes, first visible cell, current cell
 * and horizontal scroll bar in step. CalcAxis lays out one axis and CalcDrawInfo runs it for both;
 * painting, hit testing and cell rectangles each start from such a fresh result, so no layout is
 * cached. The setters clamp and store a value, tell the subclass through a hook where there is
 * one, and ask for a repaint. The bar's value counts columns, not pixels, and rows move through
 * SetTopRow. The flag updatingScroll_ keeps the bar and the first column from answering each
 * other.
 */
#include "grid/CustomGrid.h"
#include "grid/InplaceEdit.h"
#include "grid/ScrollBarGx.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace grid {

TCustomGrid::TCustomGrid(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameShape(QFrame::StyledPanel);
  // The scroll area takes ownership of both bars. The vertical one stays hidden through its policy
  // below.
  setVerticalScrollBar(new TGridScrollBarGx(Qt::Vertical));
  setHorizontalScrollBar(new TGridScrollBarGx(Qt::Horizontal));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  // Moves without a pressed button must arrive as well, or UpdateColumnCursor could not show the
  // sizing cursor over a border.
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Filled directly, because the setters call virtual hooks, which would not reach a subclass from
  // this constructor.
  colWidths_.assign(5, defaultColWidth_);
  rowHeights_.assign(5, defaultRowHeight_);
  tabStops_.assign(5, true);
}

TCustomGrid::~TCustomGrid() = default;

// New columns get the default width and a tab stop, and a negative count becomes 0. The fixed
// count has to shrink first, since both clamps use it as their lower bound. SizeChanged comes
// after them, so the hook sees valid positions.
void TCustomGrid::SetColCount(int count) {
  count = std::max(count, 0);
  if (count == ColCount()) return;
  const int oldCols = ColCount();
  colWidths_.resize(static_cast<std::size_t>(count), defaultColWidth_);
  tabStops_.resize(static_cast<std::size_t>(count), true);
  if (fixedCols_ > count) fixedCols_ = count;
  leftCol_ = std::clamp(leftCol_, fixedCols_, LastScrollCol());
  // With no scrolling column left the upper bound is fixedCols_, which keeps the clamp valid; col_
  // then equals ColCount() and names no cell.
  col_ = std::clamp(col_, fixedCols_, std::max(fixedCols_, count - 1));
  SizeChanged(oldCols, RowCount());
  UpdateHorzScrollRange();
  viewport()->update();
}

void TCustomGrid::SetRowCount(int count) {
  count = std::max(count, 0);
  if (count == RowCount()) return;
  const int oldRows = RowCount();
  rowHeights_.resize(static_cast<std::size_t>(count), defaultRowHeight_);
  if (fixedRows_ > count) fixedRows_ = count;
  topRow_ = std::clamp(topRow_, fixedRows_, LastScrollRow());
  row_ = std::clamp(row_, fixedRows_, std::max(fixedRows_, count - 1));
  SizeChanged(ColCount(), oldRows);
  viewport()->update();
}

void TCustomGrid::SetFixedCols(int count) {
  count = std::clamp(count, 0, ColCount());
  if (count == fixedCols_) return;
  fixedCols_ = count;
  // Scrolls back to the start, as the old first column may now be a fixed one.
  leftCol_ = fixedCols_;
  col_ = std::max(col_, fixedCols_);
  UpdateHorzScrollRange();
  viewport()->update();
}

void TCustomGrid::SetFixedRows(int count) {
  count = std::clamp(count, 0, RowCount());
  if (count == fixedRows_) return;
  fixedRows_ = count;
  topRow_ = fixedRows_;
  row_ = std::max(row_, fixedRows_);
  viewport()->update();
}

// An index out of range gives the default width instead of reading past the list.
int TCustomGrid::ColWidths(int col) const {
  return col >= 0 && col < ColCount() ? colWidths_[static_cast<std::size_t>(col)] : defaultColWidth_;
}

// The editor is placed last, because its cell may have moved or changed its width.
void TCustomGrid::SetColWidths(int col, int width) {
  if (col < 0 || col >= ColCount() || colWidths_[static_cast<std::size_t>(col)] == width) return;
  colWidths_[static_cast<std::size_t>(col)] = width;
  ColWidthsChanged();
  UpdateHorzScrollRange();
  UpdateEditorPosition();
  viewport()->update();
}

int TCustomGrid::RowHeights(int row) const {
  return row >= 0 && row < RowCount() ? rowHeights_[static_cast<std::size_t>(row)] : defaultRowHeight_;
}

void TCustomGrid::SetRowHeights(int row, int height) {
  if (row < 0 || row >= RowCount() || rowHeights_[static_cast<std::size_t>(row)] == height) return;
  rowHeights_[static_cast<std::size_t>(row)] = height;
  RowHeightsChanged();
  viewport()->update();
}

// Entries past the last row are ignored and rows past the end of the list keep their height: three
// heights on five rows set rows 0 to 2. If nothing differs, no notice goes out.
void TCustomGrid::SetRowHeightList(const std::vector<int>& heights) {
  bool changed = false;
  const std::size_t n = std::min(heights.size(), rowHeights_.size());
  for (std::size_t r = 0; r < n; ++r) {
    changed = changed || rowHeights_[r] != heights[r];
    rowHeights_[r] = heights[r];
  }
  if (!changed) return;
  RowHeightsChanged();
  viewport()->update();
}

// Overwrites every column's width, also one set by SetColWidths, and sends the notice even when
// the value is the same as before.
void TCustomGrid::SetDefaultColWidth(int width) {
  defaultColWidth_ = width;
  std::fill(colWidths_.begin(), colWidths_.end(), width);
  ColWidthsChanged();
  UpdateHorzScrollRange();
  viewport()->update();
}

void TCustomGrid::SetDefaultRowHeight(int height) {
  defaultRowHeight_ = height;
  std::fill(rowHeights_.begin(), rowHeights_.end(), height);
  RowHeightsChanged();
  viewport()->update();
}

void TCustomGrid::SetGridLineWidth(int width) {
  gridLineWidth_ = std::max(width, 0);
  viewport()->update();
}

bool TCustomGrid::TabStops(int col) const {
  return col >= 0 && col < ColCount() && tabStops_[static_cast<std::size_t>(col)];
}

void TCustomGrid::SetTabStops(int col, bool stop) {
  if (col >= 0 && col < ColCount()) tabStops_[static_cast<std::size_t>(col)] = stop;
}

void TCustomGrid::SetLeftCol(int col) {
  col = std::clamp(col, fixedCols_, LastScrollCol());
  if (col == leftCol_) return;
  leftCol_ = col;
  UpdateEditorPosition();
  // Setting the bar calls scrollContentsBy at once, and the flag makes that call return. When the
  // scroll came from the bar itself the flag is already set, and the bar is left alone.
  if (!updatingScroll_) {
    updatingScroll_ = true;
    horizontalScrollBar()->setValue(leftCol_ - fixedCols_);
    updatingScroll_ = false;
  }
  TopLeftChanged();
  viewport()->update();
}

void TCustomGrid::SetTopRow(int row) {
  row = std::clamp(row, fixedRows_, LastScrollRow());
  if (row == topRow_) return;
  topRow_ = row;
  UpdateEditorPosition();
  TopLeftChanged();
  viewport()->update();
}

// The two leaving hooks run while col_ still names the old cell, so they can act on it. The editor
// reads the new cell after the change, and CurrentColEntered follows.
void TCustomGrid::SetCol(int col) {
  col = std::clamp(col, fixedCols_, std::max(fixedCols_, ColCount() - 1));
  if (col == col_) return;
  if (editorMode_) EditorCellLeaving();
  CurrentColLeaving();
  InvalidateCell(col_, row_);
  col_ = col;
  InvalidateCell(col_, row_);
  UpdateEditor();
  CurrentColEntered();
  // Whether a composition can open the cell's editor may differ from column to column: the input
  // method asks again, or a first letter typed on an editable column would go past it as a key.
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void TCustomGrid::SetRow(int row) {
  row = std::clamp(row, fixedRows_, std::max(fixedRows_, RowCount() - 1));
  if (row == row_) return;
  InvalidateRow(row_);
  row_ = row;
  InvalidateRow(row_);
  UpdateEditorPosition();
  // So may a cell of another row (a password cell takes no composition).
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void TCustomGrid::SetGridOptions(TGridOptions options) {
  gridOptions_ = options;
  viewport()->update();
}

void TCustomGrid::CalcAxis(AxisDrawInfo& axis, int fixedCount, int trailingCount, int firstCell, int cellCount,
                           int lineWidth, int extent, const std::function<int(int)>& size) const {
  axis.EffectiveLineWidth = lineWidth;
  axis.FixedCellCount = fixedCount;
  axis.FirstGridCell = firstCell;
  axis.GridCellCount = cellCount;
  axis.GridExtent = extent;
  // This copy calls back into the grid, so it may not outlive it. It also reads the sizes of the
  // moment, while the boundaries here are fixed once computed.
  axis.GetExtent = size;
  // Fixed cells win over trailing ones: with 4 cells, 1 of them fixed, a request for 5 trailing
  // cells is cut to 3 and nothing is left to scroll.
  const int trailing = std::clamp(trailingCount, 0, std::max(0, cellCount - fixedCount));
  const int scrollEnd = cellCount - trailing;
  int footer = 0;
  for (int i = scrollEnd; i < cellCount; ++i) footer += size(i) + lineWidth;
  axis.TrailingCellCount = trailing;
  axis.FooterExtent = footer;
  int boundary = 0;
  for (int i = 0; i < fixedCount && i < cellCount; ++i) boundary += size(i) + lineWidth;
  axis.FixedBoundary = boundary;
  axis.FullVisBoundary = boundary;
  axis.LastFullVisibleCell = firstCell;
  // The scrolling cells fill what the trailing ones leave; those follow the last scrolling cell
  // when all the scrolling cells fit, else they sit at the far edge of the view (also when
  // scrolled to the end), so they never move while the others scroll.
  const int limit = extent - footer;
  for (int i = firstCell; i < scrollEnd; ++i) {
    const int next = boundary + size(i) + lineWidth;
    // The line after a cell may fall outside the room, the cell itself may not. With a limit of
    // 200, cells of 64 and lines of 1 the boundary goes 65, 130, 195; the next step, 260, is over
    // 201, so boundary becomes 200 and FullVisBoundary stays at 195.
    if (next > limit + lineWidth) {
      boundary = std::max(limit, axis.FixedBoundary);
      break;
    }
    boundary = next;
    axis.FullVisBoundary = boundary;
    axis.LastFullVisibleCell = i;
  }
  if (trailing > 0) {
    int all = axis.FixedBoundary;
    // Summed from the first scrolling cell, not the first in view, so scrolling does not change
    // the answer. With a fixed and a trailing cell of 65 each and a view of 300 the limit is 235:
    // two scrolling cells of 65 end at 195 and the trailing one starts there; three would need
    // 260, so it starts at 235.
    for (int i = fixedCount; i < scrollEnd && all <= limit; ++i) all += size(i) + lineWidth;
    axis.TrailingStart = all <= limit ? boundary : std::max(limit, axis.FixedBoundary);
  } else {
    axis.TrailingStart = boundary;
  }
  axis.GridBoundary = std::min(axis.TrailingStart + footer, extent);
}

void TCustomGrid::CalcDrawInfo(AxisDrawInfo& horz, AxisDrawInfo& vert) const {
  // One of the two options is enough to give all cells of the axis room for the line, so fixed and
  // scrolling cells share one spacing. A column of 64 takes 65 pixels then, and 64 with both
  // options off.
  const bool vertLines = gridOptions_ & (goVertLine | goFixedVertLine);
  const bool horzLines = gridOptions_ & (goHorzLine | goFixedHorzLine);
  CalcAxis(horz, fixedCols_, TrailingFixedCols(), leftCol_, ColCount(), vertLines ? gridLineWidth_ : 0,
           viewport()->width(), [this](int i) { return ColWidths(i); });
  CalcAxis(vert, fixedRows_, TrailingFixedRows(), topRow_, RowCount(), horzLines ? gridLineWidth_ : 0,
           viewport()->height(), [this](int i) { return RowHeights(i); });
}

QRect TCustomGrid::CellPaintArea(int col, int row) const {
  AxisDrawInfo h, v;
  CalcDrawInfo(h, v);
  auto band = [](const AxisDrawInfo& a, int cell) -> std::pair<int, int> {
    if (cell < a.FixedCellCount) return {0, a.FixedBoundary};
    // A trailing cell may draw the one line just before it that sets it off from the data.
    if (cell >= a.GridCellCount - a.TrailingCellCount) return {std::max(a.TrailingStart - 1, a.FixedBoundary), a.GridExtent};
    return {a.FixedBoundary, a.TrailingCellCount > 0 ? a.TrailingStart : a.GridExtent};
  };
  const auto [x0, x1] = band(h, col);
  const auto [y0, y1] = band(v, row);
  return QRect(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

// The rectangle leaves out the grid line. With one fixed column and row, sizes of 64 by 24, lines
// of 1 and nothing scrolled, cell (2, 2) starts at x = 65 + 65 = 130 and y = 25 + 25 = 50.
QRect TCustomGrid::CellRect(int col, int row) const {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return {};
  AxisDrawInfo h, v;
  CalcDrawInfo(h, v);
  auto start = [](const AxisDrawInfo& a, int cell) -> int {
    if (cell < a.FixedCellCount) {
      int pos = 0;
      for (int i = 0; i < cell; ++i) pos += a.GetExtent(i) + a.EffectiveLineWidth;
      return pos;
    }
    if (cell >= a.GridCellCount - a.TrailingCellCount) {
      int pos = a.TrailingStart;
      for (int i = a.GridCellCount - a.TrailingCellCount; i < cell; ++i) pos += a.GetExtent(i) + a.EffectiveLineWidth;
      return pos;
    }
    if (cell < a.FirstGridCell) return -1;
    int pos = a.FixedBoundary;
    for (int i = a.FirstGridCell; i < cell; ++i) {
      pos += a.GetExtent(i) + a.EffectiveLineWidth;
      // Gives up once the position is past the view, so a far cell does not cost a walk over all
      // cells before it.
      if (pos > a.GridExtent) return -1;
    }
    // Scrolled under the trailing cells.
    if (a.TrailingCellCount > 0 && pos >= a.TrailingStart) return -1;
    return pos;
  };
  const int x = start(h, col);
  const int y = start(v, row);
  if (x < 0 || y < 0 || x > h.GridExtent || y > v.GridExtent) return {};
  return QRect(x, y, std::max(ColWidths(col), 0), std::max(RowHeights(row), 0));
}

QPoint TCustomGrid::MouseCoord(int x, int y) const {
  AxisDrawInfo h, v;
  CalcDrawInfo(h, v);
  // A line belongs to the cell before it: with a fixed column of 64 and a line of 1, x = 64 is
  // still column 0 and x = 65 is the first column in view.
  auto find = [](const AxisDrawInfo& a, int pos) -> int {
    int edge = 0;
    for (int i = 0; i < a.FixedCellCount && i < a.GridCellCount; ++i) {
      edge += a.GetExtent(i) + a.EffectiveLineWidth;
      if (pos < edge) return i;
    }
    const int scrollEnd = a.GridCellCount - a.TrailingCellCount;
    // Asked before the scrolling cells, because a cut one may reach under the trailing cells and
    // would take the hit.
    if (a.TrailingCellCount > 0 && pos >= a.TrailingStart) {
      edge = a.TrailingStart;
      for (int i = scrollEnd; i < a.GridCellCount; ++i) {
        edge += a.GetExtent(i) + a.EffectiveLineWidth;
        if (pos < edge) return i;
      }
      return -1;
    }
    for (int i = a.FirstGridCell; i < scrollEnd && edge <= a.GridExtent; ++i) {
      edge += a.GetExtent(i) + a.EffectiveLineWidth;
      if (pos < edge) return i;
    }
    return -1;
  };
  const int c = find(h, x);
  const int r = find(v, y);
  if (c < 0 || r < 0) return {-1, -1};
  return {c, r};
}

int TCustomGrid::VisibleColCount() const {
  AxisDrawInfo h, v;
  CalcDrawInfo(h, v);
  // LastFullVisibleCell starts out as the first cell, so the result is at least 1, even when that
  // cell is too wide for the view.
  return std::max(0, h.LastFullVisibleCell - h.FirstGridCell + 1);
}

int TCustomGrid::VisibleRowCount() const {
  AxisDrawInfo h, v;
  CalcDrawInfo(h, v);
  return std::max(0, v.LastFullVisibleCell - v.FirstGridCell + 1);
}

void TCustomGrid::InvalidateCell(int col, int row) {
  const QRect r = CellRect(col, row);
  if (!r.isEmpty()) viewport()->update(r.adjusted(-1, -1, 1, 1));
}

void TCustomGrid::InvalidateRow(int row) {
  const QRect r = CellRect(0, row);
  // The row is out of view, or there are no fixed columns and column 0 is scrolled away. The band
  // is unknown then, so everything is repainted.
  if (r.isNull() && row >= 0) {
    viewport()->update();
    return;
  }
  viewport()->update(QRect(0, r.y() - 1, viewport()->width(), r.height() + 2));
}

void TCustomGrid::InvalidateCol(int col) {
  const QRect r = CellRect(col, 0);
  if (r.isNull()) {
    viewport()->update();
    return;
  }
  viewport()->update(QRect(r.x() - 1, 0, r.width() + 2, viewport()->height()));
}

void TCustomGrid::InvalidateGrid() { viewport()->update(); }

void TCustomGrid::Paint(QPainter& p) {
  AxisDrawInfo h, v;
  CalcDrawInfo(h, v);
  // The cells of one axis in painting order with their start: fixed, scrolling, trailing.
  auto lay = [](const AxisDrawInfo& a) {
    std::vector<std::pair<int, int>> cells;
    int pos = 0;
    for (int i = 0; i < a.FixedCellCount && i < a.GridCellCount && pos < a.GridBoundary; ++i) {
      cells.emplace_back(i, pos);
      pos += a.GetExtent(i) + a.EffectiveLineWidth;
    }
    const int scrollEnd = a.GridCellCount - a.TrailingCellCount;
    const int scrollLimit = a.TrailingCellCount > 0 ? a.TrailingStart : a.GridBoundary;
    // A cell is taken as long as it starts before the limit, so the last one may be cut.
    for (int i = std::max(a.FirstGridCell, a.FixedCellCount); i < scrollEnd && pos < scrollLimit; ++i) {
      cells.emplace_back(i, pos);
      pos += a.GetExtent(i) + a.EffectiveLineWidth;
    }
    pos = a.TrailingStart;
    for (int i = scrollEnd; i < a.GridCellCount && pos < a.GridBoundary; ++i) {
      cells.emplace_back(i, pos);
      pos += a.GetExtent(i) + a.EffectiveLineWidth;
    }
    return cells;
  };
  const auto cols = lay(h);
  const auto rows = lay(v);
  const bool pinned = h.TrailingCellCount > 0 || v.TrailingCellCount > 0;
  for (const auto& [r, y] : rows) {
    for (const auto& [c, x] : cols) {
      const bool fixed = c < fixedCols_ || r < fixedRows_;
      TGridDrawState state = fixed ? gdFixed : 0;
      if (c == col_ && r == row_) state |= gdFocused | gdSelected;
      const int w = ColWidths(c);
      // The column's extent is already in the positions: a width of 0 still leaves the pixel of a
      // 1 pixel line, while -1 cancels it and leaves no gap.
      if (w <= 0) continue;
      if (pinned) {
        // A scrolled cell cut by the pinned ones paints only up to them.
        p.save();
        p.setClipRect(CellPaintArea(c, r));
      }
      DrawCell(p, c, r, QRect(x, y, w, RowHeights(r)), state);
      if (pinned) p.restore();
    }
  }
}

// The event's region is not used; each paint goes through all cells in view.
void TCustomGrid::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  PaintAll(p);
}

void TCustomGrid::PaintAll(QPainter& p) {
  Paint(p);
  PaintColumnMouse(p);
}

void TCustomGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The width decides how many columns fit. A resize can also move the current cell in or out of
  // view, which shows or hides the editor.
  UpdateHorzScrollRange();
  UpdateEditorPosition();
}

void TCustomGrid::UpdateHorzScrollRange() {
  int scrollable = 0;
  for (int c = fixedCols_; c <= LastScrollCol() && c < ColCount(); ++c) scrollable += std::max(ColWidths(c), 0) + gridLineWidth_;
  int fixedWidth = 0;
  for (int c = 0; c < fixedCols_; ++c) fixedWidth += std::max(ColWidths(c), 0) + gridLineWidth_;
  // Columns fixed at the right take their room from the scrolling ones.
  for (int c = LastScrollCol() + 1; c < ColCount() && c > fixedCols_; ++c) fixedWidth += std::max(ColWidths(c), 0) + gridLineWidth_;
  updatingScroll_ = true;
  QScrollBar* bar = horizontalScrollBar();
  if (fixedWidth + scrollable <= viewport()->width()) {
    bar->setRange(0, 0);
  } else {
    // The last position still leaves the last column in view.
    int last = std::min(LastScrollCol(), ColCount() - 1), room = viewport()->width() - fixedWidth;
    // Walks back from the last column while whole columns fit. With 10 columns of 65, one of them
    // fixed, and a view of 300, room is 235: columns 9, 8 and 7 fit, last stops at 6, and the
    // range ends at 6, which is first column 7.
    while (last > fixedCols_ && room - (ColWidths(last) + gridLineWidth_) >= 0) {
      room -= ColWidths(last) + gridLineWidth_;
      --last;
    }
    bar->setPageStep(std::max(1, VisibleColCount()));
    bar->setRange(0, std::max(0, last + 1 - fixedCols_));
  }
  // Still under the flag, so the change does not come back as a scroll.
  bar->setValue(leftCol_ - fixedCols_);
  updatingScroll_ = false;
}

// The pixel distances are ignored. The bar's value is an offset from the first scrolling column:
// with one fixed column, value 3 makes column 4 the first in view.
void TCustomGrid::scrollContentsBy(int, int) {
  if (updatingScroll_) return;
  updatingScroll_ = true;
  SetLeftCol(fixedCols_ + horizontalScrollBar()->value());
  updatingScroll_ = false;
  viewport()->update();
}

}  // namespace grid
