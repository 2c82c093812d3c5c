// The grid base's in-place editor management, row and column sizing and column moving by mouse,
// and the cell press and drag that select a range.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include "grid/CustomGrid.h"
#include "grid/InplaceEdit.h"

namespace grid {

namespace {
constexpr int kBorderGrip = 3;  // pixels either side of a title border that start sizing
// A press on a title stays a click while the pointer has moved less than this sideways: 3 pixels
// do nothing, 4 start the move.
constexpr int kMoveThreshold = 4;
}  // namespace

// ---------------------------------------------------------------------------------------------
// In-place editor

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

// Row selection rules the editor out even with goEditing set, and so does a current cell among the
// fixed ones.
bool TCustomGrid::CanEditShow() const {
  return (gridOptions_ & goEditing) && !(gridOptions_ & goRowSelect) && col_ >= fixedCols_ && row_ >= fixedRows_;
}

QString TCustomGrid::GetEditText(int, int) { return {}; }

void TCustomGrid::SetEditorMode(bool on) {
  if (on) {
    ShowEditor();
  } else {
    HideEditor();
  }
}

// The mode has to be set before UpdateEditorPosition, which does nothing without it. The text is
// read before the editor is placed, so it does not appear with the old cell's content.
void TCustomGrid::ShowEditor() {
  if (!CanEditShow()) {
    HideEditor();
    return;
  }
  editorMode_ = true;
  if (!inplaceEdit_) inplaceEdit_ = CreateEditor();
  inplaceEdit_->UpdateContents();
  UpdateEditorPosition();
  // The focus stays where it is when this window is inactive and some other widget of the
  // application holds it.
  if (hasFocus() || viewport()->hasFocus() || isActiveWindow() || QApplication::focusWidget() == nullptr) {
    inplaceEdit_->setFocus(editorFocusReason_);
  }
}

// The mode goes off even when no editor exists or it is already hidden, so a later scroll does not
// bring it back.
void TCustomGrid::HideEditor() {
  editorMode_ = false;
  if (!inplaceEdit_ || !inplaceEdit_->isVisible()) return;
  // Asked before hiding, because a hidden widget loses the focus. Handing it to the grid keeps the
  // keys coming here.
  const bool hadFocus = inplaceEdit_->hasFocus();
  inplaceEdit_->hide();
  if (hadFocus) setFocus(Qt::OtherFocusReason);
  InvalidateCell(col_, row_);
}

void TCustomGrid::UpdateEditor() {
  if (!editorMode_ || !inplaceEdit_) return;
  // A cell that takes no editor ends the mode for good, unlike a cell out of view, which
  // UpdateEditorPosition treats as a pause.
  if (!CanEditShow()) {
    HideEditor();
    return;
  }
  inplaceEdit_->UpdateContents();
  UpdateEditorPosition();
}

void TCustomGrid::InvalidateEditor() {
  if (!editorMode_ || !inplaceEdit_) return;
  inplaceEdit_->UpdateContents();
  inplaceEdit_->update();
}

// When the current cell is scrolled away the editor is hidden but editorMode_ stays on, so the
// next call with the cell in view shows it again. The text is not read anew here.
void TCustomGrid::UpdateEditorPosition() {
  if (!editorMode_ || !inplaceEdit_) return;
  const QRect r = CellRect(col_, row_);
  if (r.isEmpty()) {
    const bool hadFocus = inplaceEdit_->hasFocus();
    inplaceEdit_->hide();
    if (hadFocus) setFocus(Qt::OtherFocusReason);
    return;
  }
  inplaceEdit_->Move(r);
  if (!inplaceEdit_->isVisible()) {
    // Read before the editor is shown. The focus goes back to it if the grid held it meanwhile,
    // and is not taken from another widget.
    const bool gridFocused = hasFocus() || viewport()->hasFocus();
    inplaceEdit_->show();
    if (gridFocused) inplaceEdit_->setFocus(editorFocusReason_);
  }
}

void TCustomGrid::EditorKeyDown(QKeyEvent* event) { keyPressEvent(event); }

// ---------------------------------------------------------------------------------------------
// Column sizing and moving

int TCustomGrid::ColumnBorderAt(const QPoint& pos) const {
  // The borders are grabbed on the fixed rows, so without such a row there is nothing to grab.
  if (!(gridOptions_ & goColSizing) || fixedRows_ == 0) return -1;
  AxisDrawInfo h, v;
  CalcDrawInfo(h, v);
  if (pos.y() < 0 || pos.y() >= v.FixedBoundary) return -1;
  // A later match replaces an earlier one. A column of width 0 can thus be pulled open again: its
  // border lies one line beyond its neighbour's, and where both are in reach the later column is
  // taken.
  int found = -1;
  int x = 0;
  for (int c = 0; c < fixedCols_; ++c) {
    // The border is the last pixel before x. A first column of 64 with a line of 1 gives x = 65
    // and a border at 64, so 61 to 67 grab it.
    x += std::max(ColWidths(c), 0) + h.EffectiveLineWidth;
    if (c >= FirstSizableCol() && std::abs(pos.x() - (x - 1)) <= kBorderGrip) found = c;
  }
  // Scrolled columns end where the pinned right columns begin.
  const int scrollEnd = h.TrailingCellCount > 0 ? h.TrailingStart : h.GridExtent;
  x = h.FixedBoundary;
  for (int c = h.FirstGridCell; c <= LastScrollCol() && c < ColCount() && x <= scrollEnd; ++c) {
    const int w = ColWidths(c);
    if (w < 0) continue;
    x += w + h.EffectiveLineWidth;
    if (h.TrailingCellCount > 0 && x > scrollEnd + h.EffectiveLineWidth) break;
    // The border sits on the column's line; the nearest border wins when columns are narrow.
    if (std::abs(pos.x() - (x - 1)) <= kBorderGrip) found = c;
    // The borders further on lie at least as far right, so none of them can match.
    if (x - 1 > pos.x() + kBorderGrip) break;
  }
  x = h.TrailingStart;
  for (int c = LastScrollCol() + 1; h.TrailingCellCount > 0 && c < ColCount(); ++c) {
    const int w = ColWidths(c);
    if (w < 0) continue;
    x += w + h.EffectiveLineWidth;
    if (std::abs(pos.x() - (x - 1)) <= kBorderGrip) found = c;
  }
  return found;
}

// The same search as ColumnBorderAt along the other axis, on the fixed columns. Here
// FirstSizableRow holds for all rows, not just the fixed ones.
int TCustomGrid::RowBorderAt(const QPoint& pos) const {
  if (!RowSizingAllowed() || fixedCols_ == 0) return -1;
  AxisDrawInfo h, v;
  CalcDrawInfo(h, v);
  if (pos.x() < 0 || pos.x() >= h.FixedBoundary) return -1;
  int found = -1;
  int y = 0;
  for (int r = 0; r < fixedRows_; ++r) {
    y += std::max(RowHeights(r), 0) + v.EffectiveLineWidth;
    if (r >= FirstSizableRow() && std::abs(pos.y() - (y - 1)) <= kBorderGrip) found = r;
  }
  const int scrollEnd = v.TrailingCellCount > 0 ? v.TrailingStart : v.GridExtent;
  y = v.FixedBoundary;
  for (int r = v.FirstGridCell; r <= LastScrollRow() && r < RowCount() && y <= scrollEnd; ++r) {
    const int hgt = RowHeights(r);
    if (hgt < 0) continue;
    y += hgt + v.EffectiveLineWidth;
    if (v.TrailingCellCount > 0 && y > scrollEnd + v.EffectiveLineWidth) break;
    if (r >= FirstSizableRow() && std::abs(pos.y() - (y - 1)) <= kBorderGrip) found = r;
    if (y - 1 > pos.y() + kBorderGrip) break;
  }
  y = v.TrailingStart;
  for (int r = LastScrollRow() + 1; v.TrailingCellCount > 0 && r < RowCount(); ++r) {
    const int hgt = RowHeights(r);
    if (hgt < 0) continue;
    y += hgt + v.EffectiveLineWidth;
    if (r >= FirstSizableRow() && std::abs(pos.y() - (y - 1)) <= kBorderGrip) found = r;
  }
  return found;
}

// Gives the column under x. With columns of 65 from x = 65 on, x = 140 is past the first one's end
// at 130 and falls in the second. An x to the left gives the first column in view, one too far
// right the last one reached, so a running move has a target wherever the pointer is.
int TCustomGrid::MoveTargetAt(int x) const {
  AxisDrawInfo h, v;
  CalcDrawInfo(h, v);
  int edge = h.FixedBoundary;
  int last = fixedCols_;
  // Columns move among the scrolling ones; the pinned right columns take none.
  for (int c = h.FirstGridCell; c <= LastScrollCol() && c < ColCount(); ++c) {
    const int w = std::max(ColWidths(c), 0);
    if (x < edge + w + h.EffectiveLineWidth) return c;
    edge += w + h.EffectiveLineWidth;
    last = c;
    if (edge > h.GridExtent) break;
  }
  return x < h.FixedBoundary ? fixedCols_ : last;
}

// Borders are tried before titles, because the grip reaches a few pixels into the title cells and
// a press there would otherwise arm a move.
bool TCustomGrid::StartColumnMouse(const QPoint& pos, bool allowMove) {
  CancelColumnMouse();
  const int border = ColumnBorderAt(pos);
  if (border >= 0) {
    colMouse_ = ColMouse::Sizing;
    colMouseCol_ = border;
    colMouseStartX_ = pos.x();
    colMouseStartWidth_ = ColWidths(border);
    return true;
  }
  const int rowBorder = RowBorderAt(pos);
  if (rowBorder >= 0) {
    // Row sizing shares the column fields: colMouseCol_ holds the row, colMouseStartX_ the y of
    // the press and colMouseStartWidth_ the old height.
    colMouse_ = ColMouse::RowSizing;
    colMouseCol_ = rowBorder;
    colMouseStartX_ = pos.y();
    colMouseStartWidth_ = RowHeights(rowBorder);
    return true;
  }
  if (!allowMove || !(gridOptions_ & goColMoving)) return false;
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  if (cell.y() < 0 || cell.y() >= fixedRows_ || cell.x() < fixedCols_) return false;
  // Armed is not yet moving. The press counts as used, but if the button is let go now,
  // ColumnMouseRelease answers false and the caller can treat it as a click.
  colMouse_ = ColMouse::MoveArmed;
  colMouseCol_ = cell.x();
  colMouseStartX_ = pos.x();
  moveTarget_ = cell.x();
  return true;
}

bool TCustomGrid::ColumnMouseMove(const QPoint& pos) {
  switch (colMouse_) {
    case ColMouse::Sizing: {
      // Measured from the press, not from the last move, so a grip a little beside the border does
      // not make it jump. A width of 64 pressed at 129 and dragged to 149 becomes 84.
      const int width = std::max(MinColumnWidth(colMouseCol_), colMouseStartWidth_ + pos.x() - colMouseStartX_);
      if (!LiveColumnSizing()) {
        sizingLineWidth_ = width;
        viewport()->update();
        return true;
      }
      SetColWidths(colMouseCol_, width);
      UpdateEditorPosition();
      return true;
    }
    case ColMouse::RowSizing:
      SetRowHeights(colMouseCol_, std::max(1, colMouseStartWidth_ + pos.y() - colMouseStartX_));
      // SetRowHeights does not place the editor, so it is done here.
      UpdateEditorPosition();
      return true;
    case ColMouse::MoveArmed:
      if (std::abs(pos.x() - colMouseStartX_) < kMoveThreshold) return false;
      colMouse_ = ColMouse::Moving;
      viewport()->setCursor(Qt::SizeHorCursor);
      [[fallthrough]];
    case ColMouse::Moving: {
      // Drag past the view's edge scrolls the columns.
      if (pos.x() > viewport()->width() && LeftCol() < ColCount() - 1) SetLeftCol(LeftCol() + 1);
      if (pos.x() < 0 && LeftCol() > fixedCols_) SetLeftCol(LeftCol() - 1);
      // Looked up after the scroll, so the target fits the columns now in view.
      moveTarget_ = MoveTargetAt(pos.x());
      viewport()->update();
      return true;
    }
    case ColMouse::None: return false;
  }
  return false;
}

bool TCustomGrid::ColumnMouseRelease(const QPoint& pos) {
  // CancelColumnMouse resets these fields, so they are copied first. It runs before the hooks,
  // which therefore find no operation in progress.
  const ColMouse mode = colMouse_;
  const int from = colMouseCol_;
  const int to = moveTarget_;
  const int oldSize = colMouseStartWidth_;
  const int lineWidth = sizingLineWidth_;
  CancelColumnMouse();
  if (mode == ColMouse::Moving) {
    if (to >= fixedCols_ && to != from) ColumnMoved(from, to);
    viewport()->update();
    return true;
  }
  if (mode != ColMouse::Sizing && mode != ColMouse::RowSizing) return false;
  const bool rows = mode == ColMouse::RowSizing;
  // The old size is set again because live sizing has already changed it. The sized hooks are not
  // called in this case.
  if (SizingCancelsOutside() && !viewport()->rect().contains(pos)) {
    rows ? SetRowHeights(from, oldSize) : SetColWidths(from, oldSize);
  } else {
    // With the dotted line the column still has its old width, and takes the new one here. In live
    // sizing the line width is -1 and the size is already in place.
    if (!rows && lineWidth >= 0) SetColWidths(from, lineWidth);
    rows ? RowSized(from) : ColumnSized(from);
  }
  return true;
}

bool TCustomGrid::ColumnMouseDoubleClick(const QPoint& pos) {
  const int border = ColumnBorderAt(pos);
  if (border < 0) return false;
  // Ends whatever the presses before began, so the release that follows changes no size.
  CancelColumnMouse();
  ColumnSizeFit(border);
  return true;
}

void TCustomGrid::CancelColumnMouse() {
  // Checked before the reset: just a move or a dotted line has left marks that a repaint must
  // remove.
  if (colMouse_ == ColMouse::Moving || sizingLineWidth_ >= 0) viewport()->update();
  sizingLineWidth_ = -1;
  colMouse_ = ColMouse::None;
  colMouseCol_ = -1;
  moveTarget_ = -1;
  viewport()->unsetCursor();
}

void TCustomGrid::UpdateColumnCursor(const QPoint& pos) {
  if (colMouse_ != ColMouse::None) return;
  if (ColumnBorderAt(pos) >= 0) {
    viewport()->setCursor(Qt::SplitHCursor);
  } else if (RowBorderAt(pos) >= 0) {
    viewport()->setCursor(Qt::SplitVCursor);
  } else {
    viewport()->unsetCursor();
  }
}

// toIndex is the place the column has after the move: widths 10, 20, 30, 40 moved from 1 to 3
// become 10, 30, 40, 20. An index outside the list changes nothing.
void TCustomGrid::ColumnMoved(int fromIndex, int toIndex) {
  auto rotate = [&](auto& list) {
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= static_cast<int>(list.size()) ||
        toIndex >= static_cast<int>(list.size()))
      return;
    auto value = list[static_cast<std::size_t>(fromIndex)];
    list.erase(list.begin() + fromIndex);
    list.insert(list.begin() + toIndex, value);
  };
  rotate(colWidths_);
  rotate(tabStops_);
  ColWidthsChanged();
  viewport()->update();
}

void TCustomGrid::PaintColumnMouse(QPainter& p) {
  if (colMouse_ == ColMouse::Sizing && sizingLineWidth_ >= 0) {
    // Row 0 serves for the position, as sizing a column needs a fixed row and that one does not
    // scroll.
    const int x = CellRect(colMouseCol_, 0).left() + sizingLineWidth_;
    p.save();
    p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    p.drawLine(x, 0, x, viewport()->height());
    p.restore();
    return;
  }
  if (colMouse_ != ColMouse::Moving || moveTarget_ < 0) return;
  const QRect target = CellRect(moveTarget_, 0);
  if (target.isNull()) return;
  // The drop mark: a bar on the side of the target the column will land on.
  const int x = moveTarget_ > colMouseCol_ ? target.right() : target.left();
  AxisDrawInfo h, v;
  CalcDrawInfo(h, v);
  p.fillRect(QRect(x - 1, 0, 3, v.FixedBoundary), QColor(Qt::red));
}

bool TCustomGrid::PressCell(const QPoint& pos, Qt::KeyboardModifiers modifiers) {
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  if (cell.x() < fixedCols_ || cell.y() < fixedRows_) return false;
  if ((modifiers & Qt::ShiftModifier) && RangeSelectAllowed()) {
    ExtendSelection(cell.x(), cell.y());
  } else {
    SelectCell(cell.x(), cell.y());
  }
  // CanSelectCell may refuse the cell. The drag starts just when the pressed cell has really
  // become the current one, but the press counts as used either way.
  cellDrag_ = RangeSelectAllowed() && col_ == cell.x() && row_ == cell.y();
  dragPos_ = pos;
  return true;
}

void TCustomGrid::CellDragTo(const QPoint& pos) {
  dragPos_ = pos;
  // The cell under the pointer, held inside the view so a drag outside keeps the edge cell.
  const QPoint inside(std::clamp(pos.x(), 0, std::max(0, viewport()->width() - 1)),
                      std::clamp(pos.y(), 0, std::max(0, viewport()->height() - 1)));
  const QPoint cell = MouseCoord(inside.x(), inside.y());
  // Moves within the current cell are skipped, so the range is not set again for each pixel.
  if (cell.x() >= fixedCols_ && cell.y() >= fixedRows_ && (cell.x() != col_ || cell.y() != row_)) {
    ExtendSelection(cell.x(), cell.y());
  }
  AxisDrawInfo h, v;
  CalcDrawInfo(h, v);
  // Taken from the real position, not the clamped one, which would give no distance. A distance of
  // 4 waits 200 - 60 = 140 ms; from 14 on the delay is 0.
  const DragOutside d = DistanceOutside(pos, v.FixedBoundary, v.GridBoundary);
  if (d.distance == 0) {
    StopAutoScrollTimer();
  } else {
    StartAutoScrollTimer(AutoScrollDelay(d.distance));
  }
}

void TCustomGrid::EndCellDrag() {
  cellDrag_ = false;
  StopAutoScrollTimer();
}

void TCustomGrid::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    // Sizing and moving come first; a press they do not use goes on to the cells, and then to the
    // base class.
    if (StartColumnMouse(pos, true)) return;
    if (PressCell(pos, event->modifiers())) return;
  }
  QAbstractScrollArea::mousePressEvent(event);
}

void TCustomGrid::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if ((event->buttons() & Qt::LeftButton) && ColumnMouseMove(pos)) return;
  if ((event->buttons() & Qt::LeftButton) && cellDrag_) {
    CellDragTo(pos);
    return;
  }
  // Reached when neither a column operation nor a cell drag takes the move, so a plain hover ends
  // up here.
  UpdateColumnCursor(pos);
  QAbstractScrollArea::mouseMoveEvent(event);
}

void TCustomGrid::mouseReleaseEvent(QMouseEvent* event) {
  // Done before the release is handed on, so the timer stops even when ColumnMouseRelease uses the
  // event.
  if (event->button() == Qt::LeftButton) EndCellDrag();
  if (event->button() == Qt::LeftButton && ColumnMouseRelease(event->position().toPoint())) return;
  QAbstractScrollArea::mouseReleaseEvent(event);
}

void TCustomGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && ColumnMouseDoubleClick(event->position().toPoint())) return;
  QAbstractScrollArea::mouseDoubleClickEvent(event);
}

}  // namespace grid
