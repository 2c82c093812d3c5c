// Keyboard, mouse and wheel: cell selection, check boxes, radio groups and buttons by click
// and key, anchors, column sizing and moving with the mouse, zoom and proportional scrolling.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

#include "stringgrid/ProGrid.h"
#include "stringgrid/ProInplaceEdit.h"
#include "stringgrid/ProUtil.h"
#include "stringgrid/PsgHTMLE.h"

namespace stringgrid {

namespace {
// A border can be caught up to 3 pixels to either side, which makes a strip 7 pixels wide.
constexpr int kBorderZone = 3;
constexpr int kMoveThreshold = 5;
}  // namespace

void TProStringGrid::SelectCell(int col, int row) {
  if (editingActive_ && (col != Col() || row != Row())) {
    // When EndEdit refuses to close the edit, the current cell stays where it is and the editor
    // keeps its text.
    if (!EndEdit()) return;
  }
  TBaseGrid::SelectCell(col, row);
  // Read back from the base grid after its move, so the selection matches the cell it really
  // settled on.
  selection_ = QRect(Col(), Row(), 1, 1);
  viewport()->update();
}

void TProStringGrid::keyPressEvent(QKeyEvent* e) {
  if (editingActive_ && editor_ && editor_->isVisible()) {
    // Keys that reach the grid during an edit belong to the editor.
    if (!forwardingKey_) {
      // Qt passes a key that the editor ignores on to its parent widgets, which can bring it back
      // here. The flag stops it from being sent to the editor again without end.
      forwardingKey_ = true;
      QApplication::sendEvent(editor_, e);
      forwardingKey_ = false;
    }
    e->accept();
    return;
  }
  const int col = Col(), row = Row();
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  switch (e->key()) {
    case Qt::Key_F2:
      ShowEditor();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (Navigation.AdvanceOnEnter) {
        AdvanceToNextCell();
        if (Navigation.AlwaysEdit) ShowEditor();
      } else if (GridOptions() & grid::goEditing) {
        ShowEditor();
      }
      return;
    case Qt::Key_Escape:
      CancelEdit();
      return;
    case Qt::Key_Space:
      // On a cell that is neither a check box nor a radio group, Space leaves the switch and
      // counts as typed text further down, so it can open the editor.
      if (!ctrl && IsCheckBoxCell(col, row)) {
        ToggleCheckBox(col, row, true);
        return;
      }
      if (!ctrl && IsRadioCell(col, row)) {
        NextRadioItem(col, row, true);
        return;
      }
      break;
    case Qt::Key_A:
      if (ctrl) {
        // Select all; a check box under the cursor stays as it is.
        selection_ = QRect(QPoint(FixedCols(), FixedRows()), QPoint(ColCount() - 1, RowCount() - 1));
        viewport()->update();
        return;
      }
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (GridOptions() & grid::goTabs) {
        // Shift+Tab usually arrives as Key_Backtab, but a Tab with the Shift modifier is taken the
        // same way.
        const bool back = e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier);
        int c = col + (back ? -1 : 1), r = row;
        // Stepping past either end of a row wraps to the neighbouring row, and past the last or
        // first data row to the opposite end of the grid. With 5 columns, one of them fixed, Tab
        // in column 4 goes to column 1 of the next row. Fixed cells are never landed on.
        if (c >= ColCount()) {
          c = FixedCols();
          r = row + 1 < RowCount() ? row + 1 : FixedRows();
        } else if (c < FixedCols()) {
          c = ColCount() - 1;
          r = row - 1 >= FixedRows() ? row - 1 : RowCount() - 1;
        }
        SelectCell(c, r);
        return;
      }
      break;
    default: break;
  }
  const QString t = e->text();
  // Typing on a cell replaces its content: the editor is opened, emptied and handed the same key,
  // so the first character is not lost. If the editor does not open, the key goes to the base
  // grid.
  if (!ctrl && !t.isEmpty() && t[0].isPrint() && !IsToggleCell(col, row)) {
    if (ShowEditor()) {
      editor_->setText(QString());
      QApplication::sendEvent(editor_, e);
      return;
    }
  }
  TBaseGrid::keyPressEvent(e);
  // The base grid may have moved the current cell, so a wider selection, such as that of Ctrl+A,
  // shrinks to one cell.
  selection_ = QRect(Col(), Row(), 1, 1);
}

// Returns the column whose right edge is near x, which is the one that sizing changes: an edge at
// 100 answers for x from 97 to 103. When narrow columns put two edges in reach, the lower index
// wins. The result is -1 when no edge is near.
int TProStringGrid::ColumnBorderAt(int x) const {
  for (int c = 0; c < ColCount(); ++c) {
    const QRect r = UnclippedCellRect(c, 0);
    // Columns scrolled out behind the fixed ones are passed over, so their edges cannot answer for
    // a point on screen.
    if (c >= FixedCols() && c < LeftCol()) continue;
    const int right = r.left() + r.width();
    if (std::abs(x - right) <= kBorderZone) return c;
  }
  return -1;
}

int TProStringGrid::RowBorderAt(int y) const {
  for (int r = 0; r < RowCount(); ++r) {
    if (r >= FixedRows() && r < TopRow()) continue;
    const QRect rect = UnclippedCellRect(0, r);
    if (std::abs(y - (rect.top() + rect.height())) <= kBorderZone) return r;
  }
  return -1;
}

// The first source with something to say wins: the handler, then the cell's comment, then the text
// itself if it is wider than its cell. An empty result means that no hint is shown.
QString TProStringGrid::CellHint(int col, int row) const {
  QString hint;
  if (OnGridHint) {
    OnGridHint(const_cast<TProStringGrid*>(this), col, row, hint);
    if (!hint.isEmpty()) return hint;
  }
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (g && g->CellType == ctComment) return g->CellText;
  if (HintShowLargeText) {
    const QSize need = MeasureCellText(col, row, false);
    if (need.width() > MergedCellRect(col, row).width() - CellPaddingX) return HtmlToPlainText(ReadCellText(col, row));
  }
  return {};
}

bool TProStringGrid::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QPoint cell = MouseCoord(help->pos().x(), help->pos().y());
    const QString hint = cell.x() >= 0 ? CellHint(cell.x(), cell.y()) : QString();
    // Given the cell's rectangle, Qt takes the tip down once the mouse leaves that cell, so the
    // next cell can show its own.
    if (hint.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), hint, viewport(), MergedCellRect(cell.x(), cell.y()));
    return true;
  }
  return TBaseGrid::viewportEvent(event);
}

int TProStringGrid::RadioItemAt(int col, int row, const QPoint& pos) const {
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (!g || g->CellType != ctRadio) return -1;
  const QRect r = MergedCellRect(col, row);
  const QFontMetrics fm(font());
  const int s = ControlLook.RadioSize + 2;
  int x = r.left() + 2, y = r.top() + 2;
  for (int i = 0; i < g->RadioItems.size(); ++i) {
    const int w = s + 8 + fm.horizontalAdvance(g->RadioItems[i]);
    // CellBoolean lays the items side by side, each as wide as its circle and text and as high as
    // the cell. Otherwise they are stacked and take the cell's full width: with a font height of
    // 16 each is 18 high, so the second starts 20 below the cell's top.
    const QRect item = g->CellBoolean ? QRect(x, r.top(), w, r.height()) : QRect(r.left(), y, r.width(), fm.height() + 2);
    if (item.contains(pos)) return i;
    if (g->CellBoolean) x += w;
    else y += fm.height() + 2;
  }
  return -1;
}

void TProStringGrid::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  const QPoint pos = e->position().toPoint();
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  // Kept for the release, which counts as a click only over this same cell.
  pressCell_ = cell;
  if (e->button() != Qt::LeftButton) return;
  suppressClickSort_ = false;
  if (cell.y() >= 0 && cell.y() < FixedRows()) {
    const int border = ColumnBorderAt(pos.x());
    // Sizing is tried before moving, so a press near a column edge never starts a move. The edges
    // of fixed columns need SizeFixedCol as well.
    if (border >= 0 && (GridOptions() & grid::goColSizing) && (border >= FixedCols() || MouseActions.SizeFixedCol)) {
      sizingCol_ = border;
      sizingStartX_ = pos.x();
      sizingStartWidth_ = ColWidths(border);
      return;
    }
    if (cell.x() >= FixedCols() && (GridOptions() & grid::goColMoving)) {
      // This only marks a candidate. The move becomes real in mouseMoveEvent once the mouse has
      // gone further than the threshold; until then the release is still a sort click.
      movingCol_ = cell.x();
      moveStartX_ = pos.x();
    }
    return;
  }
  if (cell.x() >= 0 && cell.x() < FixedCols() && (RowSizing || MouseActions.AllRowSize)) {
    const int border = RowBorderAt(pos.y());
    if (border >= 0 && (border >= FixedRows() || MouseActions.SizeFixedRow)) {
      sizingRow_ = border;
      sizingStartY_ = pos.y();
      sizingStartHeight_ = RowHeights(border);
      return;
    }
  }
  if (cell.x() < 0 || cell.x() < FixedCols()) return;
  SelectCell(cell.x(), cell.y());
  // In a merged range the graphic is looked up at the base cell, so a click on any part of the
  // range reaches the same control.
  const QPoint b = BaseCell(cell.x(), cell.y());
  if (ToggleCellControl(b.x(), b.y(), pos)) return;
  if (IsCheckBoxCell(b.x(), b.y())) {
    ToggleCheckBox(b.x(), b.y(), true);
  } else if (IsRadioCell(b.x(), b.y())) {
    const int item = RadioItemAt(b.x(), b.y(), pos);
    TCellGraphic* g = GetCellGraphic(b.x(), b.y());
    bool can = true;
    // The right to edit is asked for only when radio buttons are not always active; a refusal
    // leaves the choice unchanged.
    if (!ControlLook.RadioAlwaysActive) CanEdit(b.x(), b.y(), can);
    if (item >= 0 && can) {
      // A negative CellIndex is not overwritten; CellVariant and the cell's text take the choice
      // in either case.
      if (g->CellIndex >= 0) g->CellIndex = item;
      g->CellVariant = item;
      WriteCellText(b.x(), b.y(), g->RadioItems.at(item));
      if (OnRadioClick) OnRadioClick(this, b.x(), b.y(), item);
    }
  } else if (IsButtonCell(b.x(), b.y()) && GetButtonRect(b.x(), b.y()).contains(pos)) {
    // Marks the button as pressed. The release clears the mark and fires OnButtonClick only if it
    // was set.
    GetCellGraphic(b.x(), b.y())->CellBoolean = true;
    RepaintCell(b.x(), b.y());
  }
}

void TProStringGrid::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  if (sizingCol_ >= 0) {
    // Measured from where the press began, not from the last event, so steps do not add up errors.
    // A column of 60 caught at x 200 is 90 wide at x 230, and at x 100 it stops at 1 instead of
    // going negative.
    SetColWidths(sizingCol_, std::max(1, sizingStartWidth_ + pos.x() - sizingStartX_));
    return;
  }
  if (sizingRow_ >= 0) {
    SetRowHeights(sizingRow_, std::max(1, sizingStartHeight_ + pos.y() - sizingStartY_));
    return;
  }
  // Once set, this stays set until the release, so dragging back to the start does not turn the
  // move into a sort click.
  if (movingCol_ >= 0 && std::abs(pos.x() - moveStartX_) > kMoveThreshold) moving_ = true;
  if (!(e->buttons() & Qt::LeftButton)) {
    const QPoint cell = MouseCoord(pos.x(), pos.y());
    const bool onBorder = cell.y() >= 0 && cell.y() < FixedRows() && ColumnBorderAt(pos.x()) >= 0 &&
                          (GridOptions() & grid::goColSizing);
    const bool onRowBorder = cell.x() >= 0 && cell.x() < FixedCols() && RowSizing && RowBorderAt(pos.y()) >= 0;
    viewport()->setCursor(onBorder ? Qt::SplitHCursor : onRowBorder ? Qt::SplitVCursor : Qt::ArrowCursor);
  }
}

void TProStringGrid::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  if (sizingCol_ >= 0) {
    const int col = sizingCol_;
    // Cleared before the handler runs, so the grid is no longer in a sizing state if the handler
    // acts on it.
    sizingCol_ = -1;
    // Letting go outside the viewport cancels the sizing and restores the starting width, without
    // calling the handler.
    if (!viewport()->rect().contains(pos)) {
      SetColWidths(col, sizingStartWidth_);
    } else if (OnEndColumnSize) {
      OnEndColumnSize(this, col);
    }
    return;
  }
  if (sizingRow_ >= 0) {
    const int row = sizingRow_;
    sizingRow_ = -1;
    if (!viewport()->rect().contains(pos)) SetRowHeights(row, sizingStartHeight_);
    else if (OnEndRowSize) OnEndRowSize(this, row);
    return;
  }
  if (movingCol_ >= 0) {
    const int from = movingCol_;
    movingCol_ = -1;
    // A press on a heading that never passed the threshold falls through to the click code below,
    // and can still sort.
    if (moving_) {
      moving_ = false;
      if (cell.x() >= FixedCols() && cell.x() != from) MoveColumn(from, cell.x());
      return;
    }
  }
  if (suppressClickSort_) {
    suppressClickSort_ = false;
    return;
  }
  if (cell.x() < 0 || cell != pressCell_) return;
  if (cell.y() < FixedRows()) {
    // Only the lowest fixed row sorts; clicks on heading rows above it do nothing more.
    // OnClickSort is called even when the grid does not sort by itself.
    if (cell.y() == FixedRows() - 1 && cell.x() >= FixedCols()) {
      if (OnClickSort) OnClickSort(this, cell.x());
      if (SortSettings.Show) ClickSort(cell.x());
    }
    return;
  }
  const QPoint b = BaseCell(cell.x(), cell.y());
  if (IsButtonCell(b.x(), b.y())) {
    TCellGraphic* g = GetCellGraphic(b.x(), b.y());
    // Read before the flag is cleared, so that a release without a press on the button does not
    // count as a click.
    const bool wasPressed = g->CellBoolean;
    g->CellBoolean = false;
    RepaintCell(b.x(), b.y());
    if (wasPressed && OnButtonClick) OnButtonClick(this, b.x(), b.y());
  }
  const QString text = ReadCellText(b.x(), b.y());
  if (EnableHTML && DetectCellTextKind(text, true) == ctkHtml) {
    CellFormat f;
    GetCellFormat(b.x(), b.y(), f);
    grid::TGridDrawState state = 0;
    // The cell's final font and wrapping are needed before the hit test, as they decide where each
    // link lies.
    GetCellAppearance(b.x(), b.y(), state, false, false, f);
    const QRect r = MergedCellRect(b.x(), b.y());
    HtmlRenderParams params;
    params.noPaint = true;
    params.hit = pos;
    params.wordWrap = f.wordWrap;
    // Run without a painter and with noPaint set, the renderer only lays the text out and reports
    // the anchor under the mouse.
    const auto hit = RenderHtmlText(nullptr, text, r.adjusted(CellPaddingX, CellPaddingY / 2, -CellPaddingX / 2, 0),
                                    f.font, Qt::black, params);
    if (hit.anchorIndex > 0 && !hit.hitAnchor.isEmpty()) FollowAnchor(b.x(), b.y(), hit.hitAnchor);
  }
  // This handler receives the cell actually clicked, while the button and anchor handlers receive
  // the base cell of a merged range.
  if (OnClickCell) OnClickCell(this, cell.x(), cell.y());
}

void TProStringGrid::mouseDoubleClickEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  if (cell.y() >= 0 && cell.y() < FixedRows()) {
    const int border = ColumnBorderAt(pos.x());
    if (border >= 0 && MouseActions.AutoSizeColOnDblClick && (GridOptions() & grid::goColSizing)) {
      // The double click ends any sizing, so mouse movement after it cannot overwrite the
      // automatic width.
      sizingCol_ = -1;
      AutoSizeColumn(border);
      // The release that follows the double click is not a sort click.
      suppressClickSort_ = true;
      return;
    }
    return;
  }
  if (cell.x() < FixedCols() || cell.x() < 0) return;
  if (OnDblClickCell) OnDblClickCell(this, cell.x(), cell.y());
  // Check boxes and other toggle cells react to single clicks, so a double click opens no editor
  // on them.
  if (!IsToggleCell(cell.x(), cell.y())) ShowEditor();
}

void TProStringGrid::ZoomBy(int n) {
  const int z = std::clamp(zoom_ + n, -10, 10);
  if (z == zoom_) return;
  zoom_ = z;
  viewport()->update();
}

void TProStringGrid::wheelEvent(QWheelEvent* e) {
  if (!EnableWheel) return;
  // Qt reports 120 for one notch of a common wheel. The division drops fractions, so a delta of 60
  // gives 0 and nothing moves.
  const int notches = e->angleDelta().y() / 120;
  if (notches == 0) return;
  if (e->modifiers() & Qt::ControlModifier) {
    ZoomBy(notches > 0 ? 1 : -1);
    e->accept();
    return;
  }
  const int step = MouseActions.WheelIncrement > 0 ? MouseActions.WheelIncrement : QApplication::wheelScrollLines();
  // Turning the wheel up gives positive notches but must lower the row number: 2 notches with a
  // step of 3 make -6.
  const int delta = -notches * step;
  if (MouseActions.WheelAction == waScroll) {
    // The inner max keeps the upper bound from falling below FixedRows() in a grid without data
    // rows; std::clamp requires its bounds in order.
    SetTopRow(std::clamp(TopRow() + delta, FixedRows(), std::max(FixedRows(), RowCount() - 1)));
  } else {
    SelectCell(Col(), std::clamp(Row() + delta, FixedRows(), std::max(FixedRows(), RowCount() - 1)));
  }
  FocusBaseCell();
  e->accept();
}

// Here e is the share of the data rows' height that fits below the fixed rows. With 200 pixels
// free and 401 needed, e is about 0.499 and the result is 254 and 128.
QPair<int, int> TProStringGrid::VertProportional() const {
  const int lw = GridLineWidth();
  double fixed = lw, total = lw;
  for (int r = 0; r < FixedRows(); ++r) fixed += lw + RowHeights(r);
  for (int r = FixedRows(); r < RowCount(); ++r) total += lw + RowHeights(r);
  const float e = static_cast<float>((height() - fixed) / total);
  // When everything fits the answer is a pair of zeros, which also keeps 1 - e below from reaching
  // zero.
  if (e >= 0.9999f) return {0, 0};
  const int nMax = static_cast<int>((127 + e) / (1 - e));
  return {nMax, nMax - 126};
}

void TProStringGrid::MoveColumn(int from, int to) {
  if (from == to || from < 0 || to < 0 || from >= ColCount() || to >= ColCount()) return;
  std::vector<int> widths;
  for (int c = 0; c < ColCount(); ++c) widths.push_back(ColWidths(c));
  for (RowCells& cells : Rows()) {
    Cell moved = std::move(cells[static_cast<size_t>(from)]);
    cells.erase(cells.begin() + from);
    // The cell was taken out first, so index to is its final place in both directions: moving A
    // from 0 to 2 in A B C D gives B C A D.
    cells.insert(cells.begin() + to, std::move(moved));
  }
  const int w = widths[static_cast<size_t>(from)];
  widths.erase(widths.begin() + from);
  widths.insert(widths.begin() + to, w);
  // Widths belong to positions, not to cells, so they are reordered in a list of their own and
  // then written back.
  for (int c = 0; c < ColCount(); ++c) SetColWidths(c, widths[static_cast<size_t>(c)]);
  for (int r = 0; r < RowCount(); ++r) RenumberRow(r);
  // The sort mark travels with its column.
  int& sorted = SortSettings.Column;
  // Columns between the two places shift by one towards the gap. With the sort on column 2, a move
  // from 1 to 3 makes it 1, and a move from 3 to 1 makes it 3.
  if (sorted == from) sorted = to;
  else if (from < sorted && sorted <= to) --sorted;
  else if (to <= sorted && sorted < from) ++sorted;
  if (OnColumnMove) OnColumnMove(this, from, to);
  viewport()->update();
}

}  // namespace stringgrid
