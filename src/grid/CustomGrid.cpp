#include "grid/CustomGrid.h"
#include "grid/InplaceEdit.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace grid {

TCustomGrid::TCustomGrid(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameShape(QFrame::StyledPanel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  colWidths_.assign(5, defaultColWidth_);
  rowHeights_.assign(5, defaultRowHeight_);
  tabStops_.assign(5, true);
}

TCustomGrid::~TCustomGrid() = default;

void TCustomGrid::SetColCount(int count) {
  count = std::max(count, 0);
  if (count == ColCount()) return;
  const int oldCols = ColCount();
  colWidths_.resize(static_cast<std::size_t>(count), defaultColWidth_);
  tabStops_.resize(static_cast<std::size_t>(count), true);
  if (fixedCols_ > count) fixedCols_ = count;
  leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, count - 1));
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
  topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, count - 1));
  row_ = std::clamp(row_, fixedRows_, std::max(fixedRows_, count - 1));
  SizeChanged(ColCount(), oldRows);
  viewport()->update();
}

void TCustomGrid::SetFixedCols(int count) {
  count = std::clamp(count, 0, ColCount());
  if (count == fixedCols_) return;
  fixedCols_ = count;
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

int TCustomGrid::ColWidths(int col) const {
  return col >= 0 && col < ColCount() ? colWidths_[static_cast<std::size_t>(col)] : defaultColWidth_;
}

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
  col = std::clamp(col, fixedCols_, std::max(fixedCols_, ColCount() - 1));
  if (col == leftCol_) return;
  leftCol_ = col;
  UpdateEditorPosition();
  if (!updatingScroll_) {
    updatingScroll_ = true;
    horizontalScrollBar()->setValue(leftCol_ - fixedCols_);
    updatingScroll_ = false;
  }
  TopLeftChanged();
  viewport()->update();
}

void TCustomGrid::SetTopRow(int row) {
  row = std::clamp(row, fixedRows_, std::max(fixedRows_, RowCount() - 1));
  if (row == topRow_) return;
  topRow_ = row;
  UpdateEditorPosition();
  TopLeftChanged();
  viewport()->update();
}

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
}

void TCustomGrid::SetRow(int row) {
  row = std::clamp(row, fixedRows_, std::max(fixedRows_, RowCount() - 1));
  if (row == row_) return;
  InvalidateRow(row_);
  row_ = row;
  InvalidateRow(row_);
  UpdateEditorPosition();
}

void TCustomGrid::SetGridOptions(TGridOptions options) {
  gridOptions_ = options;
  viewport()->update();
}

void TCustomGrid::CalcAxis(AxisDrawInfo& axis, int fixedCount, int firstCell, int cellCount,
                           int lineWidth, int extent, const std::function<int(int)>& size) const {
  axis.EffectiveLineWidth = lineWidth;
  axis.FixedCellCount = fixedCount;
  axis.FirstGridCell = firstCell;
  axis.GridCellCount = cellCount;
  axis.GridExtent = extent;
  axis.GetExtent = size;
  int boundary = 0;
  for (int i = 0; i < fixedCount && i < cellCount; ++i) boundary += size(i) + lineWidth;
  axis.FixedBoundary = boundary;
  axis.FullVisBoundary = boundary;
  axis.LastFullVisibleCell = firstCell;
  int i = firstCell;
  for (; i < cellCount; ++i) {
    const int next = boundary + size(i) + lineWidth;
    if (next > extent + lineWidth) {
      boundary = extent;
      break;
    }
    boundary = next;
    axis.FullVisBoundary = boundary;
    axis.LastFullVisibleCell = i;
  }
  axis.GridBoundary = std::min(boundary, extent);
}

void TCustomGrid::CalcDrawInfo(AxisDrawInfo& horz, AxisDrawInfo& vert) const {
  const bool vertLines = gridOptions_ & (goVertLine | goFixedVertLine);
  const bool horzLines = gridOptions_ & (goHorzLine | goFixedHorzLine);
  CalcAxis(horz, fixedCols_, leftCol_, ColCount(), vertLines ? gridLineWidth_ : 0, viewport()->width(),
           [this](int i) { return ColWidths(i); });
  CalcAxis(vert, fixedRows_, topRow_, RowCount(), horzLines ? gridLineWidth_ : 0, viewport()->height(),
           [this](int i) { return RowHeights(i); });
}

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
    if (cell < a.FirstGridCell) return -1;
    int pos = a.FixedBoundary;
    for (int i = a.FirstGridCell; i < cell; ++i) {
      pos += a.GetExtent(i) + a.EffectiveLineWidth;
      if (pos > a.GridExtent) return -1;
    }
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
  auto find = [](const AxisDrawInfo& a, int pos) -> int {
    int edge = 0;
    for (int i = 0; i < a.FixedCellCount && i < a.GridCellCount; ++i) {
      edge += a.GetExtent(i) + a.EffectiveLineWidth;
      if (pos < edge) return i;
    }
    for (int i = a.FirstGridCell; i < a.GridCellCount && edge <= a.GridExtent; ++i) {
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
  for (int r = 0, y = 0; r < RowCount() && y < v.GridBoundary; ++r) {
    if (r == v.FixedCellCount) r = std::max(r, v.FirstGridCell);
    if (r >= RowCount()) break;
    for (int c = 0, x = 0; c < ColCount() && x < h.GridBoundary; ++c) {
      if (c == h.FixedCellCount) c = std::max(c, h.FirstGridCell);
      if (c >= ColCount()) break;
      const bool fixed = c < fixedCols_ || r < fixedRows_;
      TGridDrawState state = fixed ? gdFixed : 0;
      if (c == col_ && r == row_) state |= gdFocused | gdSelected;
      const int w = ColWidths(c);
      if (w > 0) DrawCell(p, c, r, QRect(x, y, w, RowHeights(r)), state);
      x += w + h.EffectiveLineWidth;
    }
    y += RowHeights(r) + v.EffectiveLineWidth;
  }
}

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
  UpdateHorzScrollRange();
  UpdateEditorPosition();
}

void TCustomGrid::UpdateHorzScrollRange() {
  int scrollable = 0;
  for (int c = fixedCols_; c < ColCount(); ++c) scrollable += std::max(ColWidths(c), 0) + gridLineWidth_;
  int fixedWidth = 0;
  for (int c = 0; c < fixedCols_; ++c) fixedWidth += std::max(ColWidths(c), 0) + gridLineWidth_;
  updatingScroll_ = true;
  QScrollBar* bar = horizontalScrollBar();
  if (fixedWidth + scrollable <= viewport()->width()) {
    bar->setRange(0, 0);
  } else {
    // The last position still leaves the last column in view.
    int last = ColCount() - 1, room = viewport()->width() - fixedWidth;
    while (last > fixedCols_ && room - (ColWidths(last) + gridLineWidth_) >= 0) {
      room -= ColWidths(last) + gridLineWidth_;
      --last;
    }
    bar->setPageStep(std::max(1, VisibleColCount()));
    bar->setRange(0, std::max(0, last + 1 - fixedCols_));
  }
  bar->setValue(leftCol_ - fixedCols_);
  updatingScroll_ = false;
}

void TCustomGrid::scrollContentsBy(int, int) {
  if (updatingScroll_) return;
  updatingScroll_ = true;
  SetLeftCol(fixedCols_ + horizontalScrollBar()->value());
  updatingScroll_ = false;
  viewport()->update();
}

}  // namespace grid
