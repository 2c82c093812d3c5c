// The pointer over the grid and the grid's timers: hover of fixed cells, links under the
// pointer, the sizing events and hint, column and row moving with the drop arrows, the 500 ms
// grid timer (blinking text, hover selection, incremental look-up reset), the redraw lock,
// intelli-pan with the middle button, whole-row heights and sizing with the form.
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimerEvent>
#include <algorithm>

#include "stringgrid/hints/HTMLHintWindow.h"
#include "stringgrid/CurrentCellKeeper.h"
#include "stringgrid/ProUtil.h"
#include "stringgrid/html/PsgHTMLE.h"

namespace stringgrid {

// ---- redraw lock ----

void TProStringGrid::AddRedrawLock() { ++redrawLock_; }

// Drops the count to zero at once, however many AddRedrawLock calls raised it, so nested locks end
// together. viewportEvent swallows paint events while the count is above zero.
void TProStringGrid::ClearRedrawLock() {
  redrawLock_ = 0;
  viewport()->setUpdatesEnabled(true);
}

// ---- hover ----

bool TProStringGrid::IsHoverFixedCell(int col, int row) const {
  const THoverFixedCells hover = HoverFixedCells;
  switch (hover) {
    case hfAll: return col < FixedCols() || row < FixedRows();
    case hfFixedColumns: return col < FixedCols();
    case hfFixedRows: return row < FixedRows();
    default: return false;
  }
}

// A cell of (-1, -1) means that nothing is hovered. hoverCell_ changes before the repaints, so the
// old cell loses its look and the new one gains it, and the rest of the grid is left alone.
void TProStringGrid::SetHoverCell(const QPoint& cell) {
  if (cell == hoverCell_) return;
  const QPoint old = hoverCell_;
  hoverCell_ = cell;
  if (old.x() >= 0) RepaintCell(old.x(), old.y());
  if (cell.x() >= 0) RepaintCell(cell.x(), cell.y());
}

// Finds the link in two ways: a plain text counts as a link as a whole, while markup is laid out
// again without painting and hit-tested at pos. An empty result means no link there.
QString TProStringGrid::AnchorAt(int col, int row, const QPoint& pos) const {
  // A masked cell shows no link.
  const QString text = ScreenText(col, row, ReadCellText(col, row));
  if (URLShow && DetectCellTextKind(text, false) != ctkHtml) {
    return text.contains(QLatin1String("://")) || text.contains(QLatin1String("mailto:")) ? text : QString();
  }
  if (!EnableHTML || DetectCellTextKind(text, true) != ctkHtml) return {};
  CellFormat f;
  GetCellFormat(col, row, f);
  // The hit test depends on where the text wraps, so this rectangle has to follow the cell's
  // padding; other insets would shift the anchors away from pos.
  QRect r = MergedCellRect(col, row).adjusted(CellPaddingX, CellPaddingY / 2, -CellPaddingX / 2, 0);
  if (IsCheckBoxCell(col, row)) r.setLeft(r.left() + ControlLook.CheckSize);
  HtmlRenderParams params;
  params.noPaint = true;
  params.hit = pos;
  params.wordWrap = f.wordWrap;
  const auto hit = RenderHtmlText(nullptr, text, r, f.font, Qt::black, params);
  return hit.anchorIndex > 0 ? hit.hitAnchor : QString();
}

// The handlers run in order of priority: a drag, a selection resize, the grip or a row move each
// end the event before the base grid sees it. Links come after the base call, and the selection is
// compared last.
void TProStringGrid::mouseMoveEvent(QMouseEvent* e) {
  if (OleDragMouseMove(e)) return;
  const QPoint pos = e->position().toPoint();
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  // Kept from before anything handles the move, so that the comparison at the end can tell whether
  // this move changed the selection.
  const QRect selBefore = SelectedCells();
  if (SelectionResizeMove(pos)) return;
  if (IsOnSelectionGrip(pos) && !e->buttons()) {
    viewport()->setCursor(Qt::SizeFDiagCursor);
    return;
  }
  // Reached when the pointer is off the grip or a button is down; the grip's cursor is recognised
  // by its shape, as no flag records it.
  if (viewport()->cursor().shape() == Qt::SizeFDiagCursor) RestoreGridCursor();
  if (HoverFixedCells != hfNone) SetHoverCell(cell.x() >= 0 && IsHoverFixedCell(cell.x(), cell.y()) ? cell : QPoint(-1, -1));

  // Row moving by a fixed-column cell.
  if (rowMove_.armed && (e->buttons() & Qt::LeftButton)) {
    // Returning here keeps the base grid from treating the same drag as a cell selection.
    RowMoveTo(pos);
    return;
  }
  // The handler's answer stays in columnDropAllowed_ until the drop, where ColumnMoved reads it
  // and moves nothing if it is false.
  if ((e->buttons() & Qt::LeftButton) && ColumnMoving() && cell.x() >= FixedCols()) {
    bool allow = true;
    if (OnColumnMoving) OnColumnMoving(this, cell.x(), allow);
    columnDropAllowed_ = allow;
    viewport()->setCursor(allow ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    ShowColumnArrows(cell.x());
  }

  TBaseGrid::mouseMoveEvent(e);
  // The base grid drops its sizing cursors back to none: the grid's own comes back instead.
  if (!viewport()->testAttribute(Qt::WA_SetCursor)) RestoreGridCursor();
  // A column move may be refused as it starts: the grid goes back to its normal state.
  if (ColumnMoving() && !columnMoveAsked_) {
    // Marks the question as put, so that OnColumnMove is not asked again on each later move of the
    // same drag. The check follows the base call because that call may be what starts the column
    // move.
    columnMoveAsked_ = true;
    bool allow = true;
    if (OnColumnMove) OnColumnMove(this, columnMoveFrom_, allow);
    if (!allow) {
      CancelColumnMouse();
      HideArrows();
      RestoreGridCursor();
      viewport()->update();
      return;
    }
  }

  // Links under the pointer (after the base, which sets the sizing cursors).
  bool decided = false;
  if (cell.x() >= 0 && cell.y() >= 0 && !(e->buttons() & Qt::LeftButton)) {
    // The link is looked up in the base cell, which holds the text of a merged area, while the
    // events below report the cell under the pointer, row before column.
    const QPoint b = BaseCell(cell.x(), cell.y());
    const QString anchor = AnchorAt(b.x(), b.y(), pos);
    if (!anchor.isEmpty()) {
      decided = true;
      viewport()->setCursor(Qt::PointingHandCursor);
      // Comparing with the last link makes OnAnchorEnter fire when the link changes, not on every
      // pixel moved within it.
      if (anchor != lastAnchor_) {
        lastAnchor_ = anchor;
        if (OnAnchorEnter) OnAnchorEnter(this, cell.y(), cell.x(), anchor);
      }
    } else if (!lastAnchor_.isEmpty()) {
      lastAnchor_.clear();
      if (OnAnchorExit) OnAnchorExit(this, cell.y(), cell.x(), QString());
    }
  }
  if (!decided && viewport()->cursor().shape() == Qt::PointingHandCursor) RestoreGridCursor();

  if (sizingCol_ >= 0 && ColumnSizing()) {
    const int width = ColWidths(sizingCol_);
    // The handler gets a copy: what it writes there does not change the column, and the hint shows
    // the real width, such as "cw=<b>80</b>".
    int reported = width;
    if (OnColumnSizing) OnColumnSizing(this, sizingCol_, reported);
    ShowSizingHint(QStringLiteral("cw=<b>%1</b>").arg(width), sizingCol_, 0);
  } else if (sizingRow_ >= 0 && RowSizingActive()) {
    const int height = RowHeights(sizingRow_);
    int reported = height;
    if (OnRowSizing) OnRowSizing(this, sizingRow_, reported);
    ShowSizingHint(QStringLiteral("rh=<b>%1</b>").arg(height), 0, sizingRow_);
  }
  if (SelectedCells() != selBefore) SelectionChanged(SelectedCells());
}

void TProStringGrid::leaveEvent(QEvent* e) {
  if (HoverFixedCells != hfNone) SetHoverCell(QPoint(-1, -1));
  TBaseGrid::leaveEvent(e);
}

// The text is kept in sizingHint_ even when HintShowSizing is off and no window appears.
void TProStringGrid::ShowSizingHint(const QString& text, int col, int row) {
  sizingHint_ = text;
  if (!HintShowSizing) return;
  const QRect r = UnclippedCellRect(col, row);
  // The hint window is shared with ShowCellHint, which may have left an office hint set; it has to
  // be cleared for the plain text to show.
  hintWindow_->OfficeHint = nullptr;
  hintWindow_->Color = HintColor;
  hintWindow_->ActivateHint(QRect(viewport()->mapToGlobal(r.topLeft()), QSize()), text);
}

// Sizing starts only when OnColumnSize (OnRowSize) allows it; true when refused.
bool TProStringGrid::SizingRefused(const QPoint& pos) {
  // Both are cleared first, so a refused press or one away from a border leaves no sizing active
  // for mouseMoveEvent to report. A column border is tested before a row border and wins where
  // both match.
  sizingCol_ = sizingRow_ = -1;
  sizingHint_.clear();
  const int col = ColumnBorderAt(pos);
  if (col >= 0) {
    bool allow = true;
    if (OnColumnSize) OnColumnSize(this, col, allow);
    if (!allow) return true;
    sizingCol_ = col;
    return false;
  }
  const int row = RowBorderAt(pos);
  if (row >= 0) {
    bool allow = true;
    if (OnRowSize) OnRowSize(this, row, allow);
    if (!allow) return true;
    sizingRow_ = row;
  }
  return false;
}

void TProStringGrid::SizingEnded() {
  sizingCol_ = sizingRow_ = -1;
  if (HintShowSizing) hintWindow_->hide();
}

// ---- column and row moving ----

void TProStringGrid::EnsureArrows() {
  // The four windows are made once, on first need. Numbers 0 and 1 mark a column drop from below
  // and above, 2 and 3 a row drop from the left and right.
  if (!arrows_.empty()) return;
  for (int d = 0; d < 4; ++d) arrows_.push_back(new TArrowWindow(this, d));
}

void TProStringGrid::HideArrows() {
  for (TArrowWindow* a : arrows_) a->hide();
  if (dragButton_) dragButton_->hide();
}

void TProStringGrid::ShowColumnArrows(int target) {
  EnsureArrows();
  const QRect r = UnclippedCellRect(target, 0);
  // The arrows stand where the column will land. Moving column 5 to 3 marks the left edge of
  // column 3; moving it to 7 marks the right edge of column 7, since the columns between shift
  // left.
  const int edge = target < columnMoveFrom_ ? r.left() : r.right() + 1;
  const QPoint top = viewport()->mapToGlobal(QPoint(edge - 5, r.top() - 8));
  const QPoint bottom = viewport()->mapToGlobal(QPoint(edge - 5, r.bottom() + 1));
  arrows_[1]->move(top);
  arrows_[0]->move(bottom);
  arrows_[0]->setVisible(columnDropAllowed_);
  arrows_[1]->setVisible(columnDropAllowed_);
}

// Only arms the move; RowMoveTo starts it once the pointer has travelled far enough, and
// EndRowMove finishes it. A press on a row border is left to sizing.
bool TProStringGrid::StartRowMove(const QPoint& pos) {
  rowMove_ = {};
  if (!(GridOptions() & goRowMoving)) return false;
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  if (cell.x() < 0 || cell.x() >= FixedCols() || cell.y() < FixedRows() || cell.y() > LastDataRow()) return false;
  if (RowBorderAt(pos) >= 0) return false;
  // A group header or summary moves only with its group.
  if (IsNodeRow(cell.y()) || IsSummaryRow(cell.y())) return false;
  rowMove_.armed = true;
  rowMove_.from = rowMove_.target = cell.y();
  rowMove_.start = pos;
  return true;
}

void TProStringGrid::RowMoveTo(const QPoint& pos) {
  // Less than 4 pixels of vertical travel counts as a click: from y 100, 103 does nothing and 104
  // starts the move.
  if (!rowMove_.moving && std::abs(pos.y() - rowMove_.start.y()) < 4) return;
  if (!rowMove_.moving && OnRowMove) {
    // The move may be refused as it starts: the grid goes back to its normal state.
    bool allow = true;
    OnRowMove(this, rowMove_.from, allow);
    if (!allow) {
      // Clearing the whole record also disarms it, so the rest of this drag no longer comes here.
      rowMove_ = {};
      return;
    }
  }
  rowMove_.moving = true;
  // Past the upper or lower edge the grid scrolls one row for each call.
  if (pos.y() > viewport()->height() && TopRow() + VisibleRowCount() < RowCount()) SetTopRow(TopRow() + 1);
  if (pos.y() < FixedRowsHeight() && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
  // The x is fixed just inside the scrolling columns and y is held within the viewport, so a
  // pointer that strays outside still finds a row.
  const QPoint cell = MouseCoord(FixedColsWidth() + 1, std::clamp(pos.y(), 0, viewport()->height() - 1));
  int target = std::clamp(cell.y(), FixedRows(), LastDataRow());
  // A target of -1 stands for no valid place: OnRowMoving is not asked, the arrows are hidden and
  // EndRowMove moves nothing.
  if (FloatingFooter.Visible && FloatingFooter.FooterStyle == fsFixedLastRow && target == RowCount() - 1) target = -1;
  bool allow = target >= 0;
  if (allow && OnRowMoving) OnRowMoving(this, target, allow);
  rowMove_.allowed = allow;
  rowMove_.target = target;
  viewport()->setCursor(allow ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
  EnsureArrows();
  if (!dragButton_) dragButton_ = new TPopupButton(this);
  dragButton_->Caption = ScreenText(0, rowMove_.from, ReadCellText(0, rowMove_.from));
  dragButton_->resize(ColWidths(0), RowHeights(rowMove_.from));
  dragButton_->move(viewport()->mapToGlobal(pos) + QPoint(8, 8));
  dragButton_->show();
  if (target >= 0) {
    const QRect r = UnclippedCellRect(0, target);
    // Same rule as for columns: row 4 moved to 2 is marked above row 2, moved to 6 below row 6.
    const int edge = target < rowMove_.from ? r.top() : r.bottom() + 1;
    arrows_[2]->move(viewport()->mapToGlobal(QPoint(-10, edge - 5)));
    arrows_[3]->move(viewport()->mapToGlobal(QPoint(viewport()->width() - 9, edge - 5)));
  }
  arrows_[2]->setVisible(allow);
  arrows_[3]->setVisible(allow);
}

// True tells mouseReleaseEvent that a real drag ended here. An armed press that never moved
// returns false, so the release goes on as an ordinary click.
bool TProStringGrid::EndRowMove() {
  if (!rowMove_.armed) return false;
  // The record is copied and cleared before MoveRow, so a handler called from there finds no move
  // in progress.
  const auto move = rowMove_;
  rowMove_ = {};
  HideArrows();
  RestoreGridCursor();
  if (!move.moving) return false;
  if (move.allowed && move.target >= 0 && move.target != move.from) MoveRow(move.from, move.target);
  return true;
}

void TProStringGrid::MoveRow(int from, int to) {
  if (from == to || from < 0 || to < 0 || from >= RowCount() || to >= RowCount()) return;
  if (FloatingFooter.Visible && FloatingFooter.FooterStyle == fsFixedLastRow && to == RowCount() - 1) return;
  AdoptCellControls();
  if (HasNodes() && !rowMoveInNodes_) {
    MoveRowInNodes(from, to);
    return;
  }
  // The current row stays on its book (the moved one or one it passed), and the selection with it.
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Follow);
  // The rows are taken out of the grid here and handed back by SetRowsAndHeights; nothing in
  // between should read cells through the grid.
  std::vector<RowCells> rows = std::move(Rows());
  std::vector<int> heights = AllRowHeights();
  RowCells moved = std::move(rows[static_cast<size_t>(from)]);
  rows.erase(rows.begin() + from);
  // Since the row was erased first, `to` is its final index: in A B C D, moving 0 to 2 gives B C A
  // D.
  rows.insert(rows.begin() + to, std::move(moved));
  // Without EnhRowColMove the heights stay at their positions and the moved row takes the height
  // of its new place.
  if (EnhRowColMove) {
    const int h = heights[static_cast<size_t>(from)];
    heights.erase(heights.begin() + from);
    heights.insert(heights.begin() + to, h);
  }
  SetRowsAndHeights(std::move(rows), heights);
  UpdateCellControls();
  // Restored after the rows are back and before OnRowMoved, so the handler sees the current cell
  // in its final place.
  keep.Restore();
  if (OnRowMoved) OnRowMoved(this, from, to);
}

// ---- the grid timer and intelli-pan ----

void TProStringGrid::StartGridTimer() {
  // A timer id of 0 means not running, so repeated calls do not start a second timer.
  if (gridTimer_ == 0) gridTimer_ = startTimer(500);
}

void TProStringGrid::GridTimerTick() {
  ++ticks_;
  // Four ticks of 500 ms give the typed look-up text about two seconds, counted from when
  // lookupTicks_ was last zero.
  if (Navigation.AutoGotoIncremental && ++lookupTicks_ >= 4) lookupText_.clear();
  if (Hovering) {
    // A timer event carries no position, so the pointer is read from the screen; outside the
    // viewport it counts as no cell.
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    const QPoint cell = viewport()->rect().contains(p) ? MouseCoord(p.x(), p.y()) : QPoint(-1, -1);
    if (cell.x() >= FixedCols() && cell.y() >= FixedRows() && !IsFixedForNavigation(cell.x(), cell.y()) &&
        cell != QPoint(Col(), Row())) {
      setFocus();
      SelectCell(cell.x(), cell.y());
    }
  }
  if (EnableBlink) {
    blinkOn_ = !blinkOn_;
    for (int r = 0; r < RowCount(); ++r) {
      // Fixed rows are always looked at, the others only while in view, plus one for a partly
      // shown row: with TopRow 10 and 5 visible, rows 10 to 15. Columns follow the same rule.
      if (r >= FixedRows() && (r < TopRow() || r > TopRow() + VisibleRowCount())) continue;
      for (int c = 0; c < ColCount(); ++c) {
        if (c >= FixedCols() && (c < LeftCol() || c > LeftCol() + VisibleColCount())) continue;
        if (ReadRawCellText(c, r).contains(QLatin1String("<BLI"), Qt::CaseInsensitive)) {
          RepaintCell(c, r);
          ++blinkRepaints_;
        }
      }
    }
  }
}

// A nonzero panTimer_ is what marks a pan as running, so a second start is refused. The timer then
// drives PanTick every 10 ms, even while the pointer rests.
bool TProStringGrid::StartPan(const QPoint& pos) {
  const TIntelliPan pan = IntelliPan;
  if (WheelMessage == 0 || pan == ipNone || RowCount() <= FixedRows() || panTimer_ != 0) return false;
  panOrigin_ = pos;
  panTimer_ = startTimer(10);
  viewport()->setCursor(Qt::SizeAllCursor);
  // The grab keeps mouse events coming when the pointer leaves the grid; EndPan has to release it.
  grabMouse();
  InvalidatePanMarker();
  return true;
}

// Remembers the cursor so that RestoreGridCursor can bring it back after a temporary one for a
// link, move or pan.
void TProStringGrid::SetCursor(const QCursor& cursor) {
  gridCursor_ = cursor;
  viewport()->setCursor(cursor);
}

void TProStringGrid::RestoreGridCursor() { viewport()->setCursor(gridCursor_); }

void TProStringGrid::EndPan() {
  if (panTimer_ == 0) return;
  killTimer(panTimer_);
  panTimer_ = 0;
  releaseMouse();
  RestoreGridCursor();
  InvalidatePanMarker();
}

void TProStringGrid::PanTick() {
  const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
  // Within 5 pixels of the origin nothing moves: from y 100, 95 to 105 gives 0, 94 gives -1 and
  // 106 gives 1.
  int v = p.y() < panOrigin_.y() - 5 ? -1 : p.y() > panOrigin_.y() + 5 ? 1 : 0;
  int h = p.x() < panOrigin_.x() - 5 ? -1 : p.x() > panOrigin_.x() + 5 ? 1 : 0;
  if (IntelliPan == ipHorizontal) v = 0;
  if (IntelliPan == ipVertical) h = 0;
  static const Qt::CursorShape shapes[3][3] = {{Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor},
                                               {Qt::SizeHorCursor, Qt::SizeAllCursor, Qt::SizeHorCursor},
                                               {Qt::SizeBDiagCursor, Qt::SizeVerCursor, Qt::SizeFDiagCursor}};
  // Adding 1 turns -1..1 into an index, the vertical direction choosing the row: up and right is
  // shapes[0][2].
  viewport()->setCursor(shapes[v + 1][h + 1]);
  if (v == 0 && h == 0) return;
  const QRect before = SelectedCells();
  if (MouseActions.WheelAction == waScroll) {
    if (h < 0 && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
    if (h > 0 && LeftCol() < ColCount() - VisibleColCount()) SetLeftCol(LeftCol() + 1);
    if (v < 0 && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
    if (v > 0 && TopRow() < RowCount() - VisibleRowCount()) SetTopRow(TopRow() + 1);
  } else {
    // The inner max keeps the upper bound from falling below the lower one when there are no data
    // columns, as std::clamp requires.
    int col = std::clamp(Col() + h, FixedCols(), std::max(FixedCols(), LastDataCol()));
    int row = std::clamp(Row() + v, FixedRows(), std::max(FixedRows(), LastDataRow()));
    if (col != Col() || row != Row()) SelectCell(col, row);
  }
  InvalidatePanMarker();  // the cells moved under it
  if (SelectedCells() != before) SelectionChanged(SelectedCells());
}

void TProStringGrid::timerEvent(QTimerEvent* e) {
  // Qt's running timers have nonzero ids, so a timer that is not started, held as 0, matches no
  // event.
  if (e->timerId() == gridTimer_) {
    GridTimerTick();
    return;
  }
  if (e->timerId() == panTimer_) {
    PanTick();
    return;
  }
  TBaseGrid::timerEvent(e);
}

// ---- whole-row heights and sizing with the form ----

void TProStringGrid::SetIntegralHeight(bool on) {
  integralHeight_ = on;
  if (on) resize(width(), IntegralHeightFor(height()));
}

// Rounds the cell area to whole default rows; the rows' own heights play no part. With h 205, a
// bar of 15, a frame of 1 and rows of 20, x is 189, cut to 180, and the result is 15 + 2 + 180 =
// 197.
int TProStringGrid::IntegralHeightFor(int h) const {
  if (!IntegralHeight() || DefaultRowHeight() <= 0) return h;
  const int bar = VisibleColCount() + FixedCols() < ColCount() ? horizontalScrollBar()->sizeHint().height() : 0;
  const int b = frameWidth();
  const int x = h - bar - b;
  return bar + 2 * b + (x - x % DefaultRowHeight());
}

void TProStringGrid::SetSizeWithForm(bool on) {
  sizeWithForm_ = on;
  QWidget* form = window();
  if (on && form && form != this) {
    // The form's present size becomes the base from which FormResized measures its first change.
    // Switching off leaves the event filter in place, and FormResized then returns early.
    formSize_ = form->size();
    form->installEventFilter(this);
  }
}

void TProStringGrid::FormResized(const QSize& now) {
  if (!SizeWithForm() || destroying_) return;
  // The grid follows the change, not the size: a form going from 800x600 to 850x580 makes it 50
  // wider and 20 lower.
  const QSize d = now - formSize_;
  formSize_ = now;
  const int w = width() + d.width(), h = height() + d.height();
  if (w > 0 && h > 0) resize(w, h);
  // Comes after the resize, so that the column is stretched to the new width.
  if (ColumnSize.Stretch) StretchColumn(ColumnSize.StretchColumn);
}

}  // namespace stringgrid
