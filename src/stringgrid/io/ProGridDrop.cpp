// The grid in drag and drop: its drop target turns dropped text, rich text, URLs, files and
// dragged columns into cell changes; its drop source drags the selection (or a column) out.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "platform/ui/Dialogs.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/io/PsgDD.h"

namespace stringgrid {

// Lets the grid act as both target and source of a drag. Dropped text goes through PasteTextAt,
// rich text and URLs fill one cell, a single file is loaded, and a column is handed to an event.
// The drag-enter handler has to come first, as it creates the target that the move and drop
// handlers need. On the source side a press arms the drag, movement starts it, and StartOleDrag
// clears or deletes what was moved. For a drop on the same grid, oleDragRect_ and lastSelfDrop_
// tell that cleanup where the source went and which cells to spare.
class TGridDropTarget : public TPSGDropTarget {
 public:
  explicit TGridDropTarget(TProStringGrid* grid) : grid_(grid) {}

 protected:
  bool TextDropped(QPoint& pt, const QString& text) override { return grid_->OleTextDropped(pt, text); }
  bool ColumnDropped(QPoint& pt, int column) override {
    // MouseCoord returns the column in x and the row in y, whereas the drop events take the row
    // before the column.
    const QPoint cell = grid_->MouseCoord(pt.x(), pt.y());
    grid_->HideDropIndicators();
    // Moving the column is left to the handler.
    if (const TProStringGrid::TOleDropColEvent& dropped = grid_->OnOleDropCol) dropped(grid_, cell.y(), cell.x(), column);
    return true;
  }
  bool RichTextDropped(QPoint& pt, const QString& richText) override {
    const TProStringGrid::TOleDragDropEvent& ask = grid_->OnOleDrop;
    // Without a handler allow stays true, so the value is written to the cell under the point.
    return IntoCell(pt, richText, [&](int row, int col, const QString& v, bool& allow) {
      if (ask) ask(grid_, row, col, v, allow);
    });
  }
  bool UrlDropped(QPoint& pt, const QString& url) override {
    const TProStringGrid::TOleDropURLEvent& ask = grid_->OnOleDropURL;
    return IntoCell(pt, url, [&](int row, int col, const QString& v, bool& allow) {
      if (ask) ask(grid_, row, col, v, allow);
    });
  }
  bool FilesDropped(QPoint& pt, const QStringList& files) override { return grid_->OleFilesDropped(pt, files); }
  void DraggedOver(QPoint& pt, bool& allow, int formats) override { grid_->OleDraggedOver(pt, allow, formats); }
  void DragLeft() override { grid_->HideDropIndicators(); }

 private:
  // The whole value becomes the text of the cell under the point, when the event allows it.
  template <class Ask>
  bool IntoCell(QPoint& pt, const QString& value, Ask ask) {
    const QPoint cell = grid_->MouseCoord(pt.x(), pt.y());
    grid_->HideDropIndicators();
    bool allow = true;
    ask(cell.y(), cell.x(), value, allow);
    // The event is asked before the cell is checked, so a point outside the grid refuses the drop
    // even when the handler allows it.
    if (!allow || !grid_->InGrid(cell.x(), cell.y())) return false;
    grid_->WriteCellText(cell.x(), cell.y(), value);
    return true;
  }
  TProStringGrid* grid_;
};

class TGridDropSource : public TPSGDropSource {
 public:
  explicit TGridDropSource(TProStringGrid* grid) : grid_(grid) {}
  Qt::DropAction LastEffect = Qt::IgnoreAction;

 protected:
  void EffectChanged(Qt::DropAction effect) override {
    if (effect == Qt::CopyAction || effect == Qt::MoveAction) LastEffect = effect;
  }
  // The source hides the mark too, for a drag that ends without a drop on this grid.
  void DragStopped() override { grid_->HideDropIndicators(); }

 private:
  TProStringGrid* grid_;
};

// Creates the target on first use; the grid keeps ownership and the caller just borrows the
// pointer. dragMoveEvent and dropEvent use dropTarget_ directly, so the settings copied here stay
// as they are until the next call, normally the next drag that enters.
TPSGDropTarget* TProStringGrid::DropTarget() {
  if (!dropTarget_) dropTarget_ = std::make_unique<TGridDropTarget>(this);
  // The target takes what the settings accept at the time of each drag.
  dropTarget_->AcceptText = DragDropSettings.OleAcceptText;
  dropTarget_->AcceptFiles = DragDropSettings.OleAcceptFiles;
  dropTarget_->AcceptURLs = DragDropSettings.OleAcceptURLs;
  dropTarget_->AcceptColumns = DragDropSettings.OleColumnDragDrop;
  SetOleDropRTF(DragDropSettings.OleDropRTF);
  return dropTarget_.get();
}

void TProStringGrid::HideDropIndicators() {
  // The mark is hidden rather than deleted, so the next drag can use it again. It is null until a
  // drag first needs it.
  if (dropArrow_) dropArrow_->hide();
}

QWidget* TProStringGrid::DropIndicator() const { return dropArrow_; }

// Decides whether the point can take the drop, scrolls near the edges and places the insertion
// mark. The answer goes back through allow.
void TProStringGrid::OleDraggedOver(QPoint& pt, bool& allow, int formats) {
  const QPoint cell = MouseCoord(pt.x(), pt.y());
  const bool columnDrag = formats & dfColumn;
  allow = cell.x() >= 0 && cell.y() >= 0;
  // The timed drag scroll, when on, moves the rows instead.
  if (allow && !columnDrag && !DragScrollOptions.Active) {
    // Dragging near the edges scrolls a row (or a column every other tick) at a time.
    if ((cell.y() == FixedRows() && TopRow() > FixedRows()) || (pt.y() < 8 && FixedRows() == 0 && TopRow() > 0)) {
      SetTopRow(TopRow() - 1);
    } else if (cell.y() >= TopRow() + VisibleRowCount() - 1 && TopRow() + VisibleRowCount() < RowCount()) {
      SetTopRow(TopRow() + 1);
    }
    // The tick count starts at 0 when a drag enters and rises with each call that gets here.
    // Columns scroll on even ticks, half as often as rows may.
    if ((dragTicks_++ % 2) == 0) {
      if (cell.x() == FixedCols() && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
      else if (cell.x() >= LeftCol() + VisibleColCount() - 1 && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
    }
  }
  // Header rows take no ordinary drops. The exception is a grid that has no rows below its fixed
  // ones while FixedRowAlways() holds, as there would be nowhere else to drop.
  if (!columnDrag && cell.y() >= 0 && cell.y() < FixedRows() && !(RowCount() - FixedRows() <= 0 && FixedRowAlways())) {
    allow = false;
  }
  // A dragged column may be dropped just on a header cell to the right of the fixed columns.
  if (columnDrag && !(cell.y() >= 0 && cell.y() < FixedRows() && cell.x() >= FixedCols())) allow = false;
  // The handler can turn the answer either way, but the next line still requires a real cell,
  // since the mark below is placed from that cell's rectangle.
  if (const TOleDragOverEvent& over = OnOleDragOver) over(this, cell.y(), cell.x(), allow);
  allow = allow && cell.x() >= 0 && cell.y() >= 0;
  QRect mark;
  if (allow) {
    const int c = DragDropSettings.OleEntireRows ? FixedCols() : cell.x();
    // Where the fixed row is always kept, a point on row 0 marks the top of row 1, the first row
    // below it. A column drag gets a vertical bar at the column's left edge instead.
    const int r = (cell.y() == 0 && FixedRowAlways()) ? 1 : cell.y();
    mark = columnDrag ? QRect(CellRect(cell.x(), cell.y()).left(), 0, 2, viewport()->height())
                      : QRect(0, CellRect(c, r).top(), viewport()->width(), 2);
  }
  if (mark.isNull()) {
    HideDropIndicators();
    return;
  }
  if (!dropArrow_) {
    dropArrow_ = new QWidget(viewport());
    // The mark lies over the cells, so it is made to let mouse events through to the viewport. The
    // viewport is its parent and deletes it.
    dropArrow_->setAttribute(Qt::WA_TransparentForMouseEvents);
    dropArrow_->setAutoFillBackground(true);
    QPalette pal = dropArrow_->palette();
    pal.setColor(QPalette::Window, Qt::black);
    dropArrow_->setPalette(pal);
  }
  dropArrow_->setGeometry(mark);
  dropArrow_->show();
  dropArrow_->raise();
}

// Pastes dropped text at the cell under the point, inserting rows first when OleInsertRows is on,
// then selects the block. Returning false tells the caller that nothing was taken.
bool TProStringGrid::OleTextDropped(QPoint& pt, const QString& text) {
  QPoint cell = MouseCoord(pt.x(), pt.y());
  HideDropIndicators();
  if (cell.x() < 0 || cell.y() < 0) return false;
  bool allow = true;
  const QPoint size = TextBlockSize(text);
  const int lines = size.y() + 1;
  if (GridOptions() & grid::goRowSelect) cell.setX(DragDropSettings.OleEntireRows ? 0 : FixedCols());
  if (OnOleDrop) OnOleDrop(this, cell.y(), cell.x(), text, allow);
  if (!allow) return false;
  // Applies when the text comes from this same grid and is dropped at or above the dragged rows.
  // Rows 5 to 6 dropped as two lines on row 3 are at 7 to 8 afterwards, and StartOleDrag has to
  // clean up there.
  if (oleDragging_ && oleDragRect_.top() >= cell.y() && DragDropSettings.OleInsertRows) {
    // The rows being dragged shift down under the rows inserted above them.
    oleDragRect_.translate(0, lines);
  }
  // A grid holding just its fixed row would otherwise have the text written over its header.
  if (cell.y() == 0 && RowCount() == 1 && FixedRowAlways()) cell.setY(1);
  if (DragDropSettings.OleInsertRows) {
    const int top = TopRow();
    InsertRows(cell.y(), lines);
    SetTopRow(top > FixedRows() ? top + 1 : top);
  }
  // A drop writes as a paste does (editing on, or AllowClipboardAlways); when no cell took the
  // text the drop is refused, so a moving source keeps its cells.
  PasteTextAt(cell.x(), cell.y(), text);
  if (pasteWritten_ == 0) return false;
  // The selected block starts to the right of the fixed columns and is cut off at the last column
  // and row, so text wider or longer than the grid selects no cell outside it.
  const int left = std::max(cell.x(), FixedCols());
  const int right = (GridOptions() & grid::goRowSelect) ? left + size.x() - FixedCols() : left + size.x() - 1;
  const QRect dropped(QPoint(left, cell.y()), QPoint(std::min(right, ColCount() - 1), std::min(cell.y() + lines - 1, RowCount() - 1)));
  // Recorded just for a drag that began in this grid. StartOleDrag reads it after the drag to keep
  // the freshly dropped cells from being cleared.
  if (oleDragging_) lastSelfDrop_ = dropped;
  FocusCell(dropped.left(), dropped.top());
  SetSelection(dropped);
  if (const TOleDroppedEvent& done = OnOleDropped) done(this, dropped);
  return true;
}

// Takes exactly one file, asks OnOleDropFile first and then OnOleDrop with row and column -1, as
// the file replaces no particular cell. A file of another kind returns false, which refuses the
// drop.
bool TProStringGrid::OleFilesDropped(QPoint& pt, const QStringList& files) {
  const QPoint cell = MouseCoord(pt.x(), pt.y());
  HideDropIndicators();
  if (files.size() != 1) return false;
  const QString name = files.first();
  bool allow = true;
  if (const TOleDropFileEvent& ask = OnOleDropFile) ask(this, cell.y(), cell.x(), name, allow);
  if (!allow) return false;
  bool took = false;
  try {
    // Told by the name's ending: "x.csv.bak" is no delimited file.
    const QString upper = name.toUpper();
    if (upper.endsWith(QLatin1String(".CSV"))) {
      if (OnOleDrop) OnOleDrop(this, -1, -1, name, allow);
      if (allow) {
        LoadFromCSV(name);
        took = true;
      }
    }
    // Both endings have to be tested, because a name that ends in ".XLSX" does not end in ".XLS".
    if (upper.endsWith(QLatin1String(".XLS")) || upper.endsWith(QLatin1String(".XLSX"))) {
      allow = true;
      if (OnOleDrop) OnOleDrop(this, -1, -1, name, allow);
      if (allow) {
        LoadFromXLS(name);
        took = true;
      }
    }
  } catch (const EProGridReadError& e) {
    platform::ui::Warn(QStringLiteral("无法读取拖入的文件：") + QString::fromStdString(e.what()), this);
    return false;
  }
  return took;
}

void TProStringGrid::dragEnterEvent(QDragEnterEvent* e) {
  if (!DragDropSettings.OleDropTarget) {
    e->ignore();
    return;
  }
  // Restarting the count at each entry makes the first move over the grid one that may scroll
  // columns.
  dragTicks_ = 0;
  const Qt::DropAction a = DropTarget()->DragEnter(e->mimeData(), e->modifiers(), e->possibleActions());
  if (a == Qt::IgnoreAction) {
    e->ignore();
    return;
  }
  // The action is set before accept, because the target may have chosen another one than the
  // source proposed.
  e->setDropAction(a);
  e->accept();
}

void TProStringGrid::dragMoveEvent(QDragMoveEvent* e) {
  // Called before the checks below, so the drag scrolling also gets moves that the grid itself
  // refuses.
  DragScrollOver(e->position().toPoint(), false);
  if (!DragDropSettings.OleDropTarget || !dropTarget_) {
    e->ignore();
    return;
  }
  QPoint pt = e->position().toPoint();
  const Qt::DropAction a = dropTarget_->DragOver(pt, e->modifiers(), e->possibleActions());
  if (a == Qt::IgnoreAction) {
    e->ignore();
    return;
  }
  e->setDropAction(a);
  e->accept();
}

void TProStringGrid::dropEvent(QDropEvent* e) {
  if (!DragDropSettings.OleDropTarget || !dropTarget_) {
    e->ignore();
    return;
  }
  const Qt::DropAction a = dropTarget_->Drop(e->mimeData(), e->position().toPoint(), e->modifiers(), e->possibleActions());
  HideDropIndicators();
  if (a == Qt::IgnoreAction) {
    // A source offering a move looks at the resulting action to decide whether to remove its data.
    // Reporting that nothing happened keeps its cells in place.
    e->setDropAction(Qt::IgnoreAction);
    e->ignore();
    return;
  }
  e->setDropAction(a);
  e->accept();
}

// Runs the enter, over and drop steps from code, without Qt events, in the order a real drag has
// them. With move set, both move and copy are offered and the target chooses.
bool TProStringGrid::DropData(const QMimeData* data, const QPoint& pos, bool move) {
  TPSGDropTarget* t = DropTarget();
  const Qt::DropActions possible = move ? Qt::DropActions(Qt::MoveAction | Qt::CopyAction) : Qt::DropActions(Qt::CopyAction);
  if (t->DragEnter(data, Qt::NoModifier, possible) == Qt::IgnoreAction) return false;
  QPoint pt = pos;
  if (t->DragOver(pt, Qt::NoModifier, possible) == Qt::IgnoreAction) {
    // DragOver may already have shown the mark, and no drop follows to hide it.
    HideDropIndicators();
    return false;
  }
  return t->Drop(data, pos, Qt::NoModifier, possible) != Qt::IgnoreAction;
}

QMimeData* TProStringGrid::SelectionMimeData() const {
  const QRect s = SelectedCells();
  // Stores an edit in progress before either text is read. The returned object belongs to the
  // caller.
  EditStoredFirst stored(*this, s);
  return new TSourceDataObject(SelectionAsText(), -1, ReadCellText(s.left(), s.top()));
}

// ---- drag source ----

bool TProStringGrid::ArmOleDrag(const QPoint& pos, Qt::KeyboardModifiers modifiers) {
  // Cleared first, so a press that is refused below can't leave an earlier one armed. Presses with
  // Shift or Ctrl are refused.
  oleDragArmed_ = false;
  if (!DragDropSettings.OleDropSource || (modifiers & (Qt::ShiftModifier | Qt::ControlModifier))) return false;
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  if (cell.x() < 0 || cell.y() < 0) return false;
  if (ColumnBorderAt(pos) >= 0) return false;
  const bool fixedRow = cell.y() < FixedRows();
  // A press on a header cell right of the fixed columns arms a column drag. Any other press has to
  // meet the stricter conditions for dragging cells.
  if (fixedRow && DragDropSettings.OleColumnDragDrop && cell.x() >= FixedCols()) {
    oleDragArmed_ = true;
    oleColumnDrag_ = true;
  } else {
    // Cells can be dragged just from inside the selection and while editing is off. Buttons and
    // check boxes are refused too, as they react to the press themselves.
    if (!CellInSelection(cell.x(), cell.y()) || (GridOptions() & grid::goEditing)) return false;
    if (IsButtonCell(cell.x(), cell.y()) || IsCheckBoxCell(cell.x(), cell.y())) return false;
    if (fixedRow && (MouseActions.ColSelect || MouseActions.AllSelect)) return false;
    if (cell.x() < FixedCols()) return false;
    if (GridOptions() & grid::goColSizing) {
      const QRect r = CellRect(cell.x(), cell.y());
      // Leaves a strip near both side edges free for column sizing. With the cell's left edge at
      // 100, a press at 103 is refused and one at 104 can arm the drag.
      if (pos.x() - r.left() < 4 || r.right() - pos.x() < 4) return false;
    }
    oleDragArmed_ = true;
    oleColumnDrag_ = false;
  }
  oleDragPress_ = pos;
  if (OnClickCell && !oleColumnDrag_) OnClickCell(this, cell.x(), cell.y());
  return true;
}

// Returns true while the press belongs to a possible drag, so the caller can leave the move alone.
// If the left button is no longer down, the press is forgotten.
bool TProStringGrid::OleDragMouseMove(QMouseEvent* e) {
  if (!oleDragArmed_) return false;
  if (!(e->buttons() & Qt::LeftButton)) {
    oleDragArmed_ = false;
    return false;
  }
  const QPoint pos = e->position().toPoint();
  // Up to 3 pixels in either direction still counts as a click; the fourth starts the drag.
  if (std::abs(pos.x() - oleDragPress_.x()) <= 3 && std::abs(pos.y() - oleDragPress_.y()) <= 3) return true;
  // Disarmed before the drag starts, so that mouse moves arriving during or after it can't start a
  // second one.
  oleDragArmed_ = false;
  StartOleDrag();
  return true;
}

bool TProStringGrid::OleDragRelease(QMouseEvent* e) {
  if (!oleDragArmed_) return false;
  oleDragArmed_ = false;
  // A press that never became a drag selects the cell as a plain click would.
  const QPoint cell = MouseCoord(oleDragPress_.x(), oleDragPress_.y());
  // Without Ctrl or Alt, a plain click replaces the earlier row marks with a mark on the clicked
  // row. Header rows change no marks.
  if (MouseActions.DisjunctRowSelect && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
      cell.y() >= FixedRows()) {
    ClearRowDisjunctSelection();
    SetRowDisjunctSelected(MarkedRowIndex(cell.y()), true);
  }
  // The press is replayed at the point where it happened, not where the button came up.
  // EndCellDrag follows at once because the button is already released.
  PressCell(oleDragPress_, e->modifiers());
  EndCellDrag();
  return true;
}

void TProStringGrid::StartOleDrag() {
  TGridDropSource source(this);
  const QPoint cell = MouseCoord(oleDragPress_.x(), oleDragPress_.y());
  if (oleColumnDrag_) {
    QPixmap button(ColWidths(cell.x()), RowHeights(cell.y()));
    button.fill(Qt::lightGray);
    {
      // The inner scope ends the painter before the pixmap is passed on, as a pixmap should not be
      // used elsewhere while it is being painted.
      QPainter p(&button);
      p.drawRect(button.rect().adjusted(0, 0, -1, -1));
      p.drawText(button.rect(), Qt::AlignCenter, ReadCellText(cell.x(), cell.y()));
    }
    const Qt::DropAction a = source.DragColumn(this, cell.x(), Qt::CopyAction | Qt::MoveAction, &button);
    HideDropIndicators();
    if (!source.Cancelled() && OnOleDragStop) OnOleDragStop(this, a);
    return;
  }
  QRect sel = SelectedCells();
  if ((GridOptions() & grid::goRowSelect) && DragDropSettings.OleEntireRows) {
    sel.setLeft(0);
    sel.setRight(ColCount() - 1);
  }
  EditStoredFirst stored(*this, sel);  // the picture and the text show what was typed
  // OleTextDropped may shift this rectangle while the drag runs, so the cleanup below reads it
  // back instead of using sel.
  oleDragRect_ = sel;
  // Reset so that the place of an earlier drop can't protect cells in this drag's cleanup.
  lastSelfDrop_ = QRect();
  QPixmap picture;
  if (DragDropSettings.ShowCells) picture = CreateDragImage(sel);
  QString data = SelectionAsText();
  // The rows whose marks chose what is dragged (the text holds just those).
  std::vector<int> draggedRows;
  if (MouseActions.DisjunctRowSelect) {
    for (int row = FixedRows(); row < RowCount(); ++row)
      if (RowDisjunctSelected(MarkedRowIndex(row))) draggedRows.push_back(row);
  }
  bool allow = true;
  if (OnOleDrag) OnOleDrag(this, cell.y(), RealColIndex(cell.x()), data, allow);
  if (!allow) return;
  if (OnOleDragStart) OnOleDragStart(this, cell.y(), RealColIndex(cell.x()));
  // Set just around the drag call. This is how OleTextDropped knows that the text comes from the
  // same grid.
  oleDragging_ = true;
  const Qt::DropAction a =
      source.DragText(this, data, ReadCellText(sel.left(), sel.top()), Qt::CopyAction | Qt::MoveAction, &picture);
  oleDragging_ = false;
  if (source.Cancelled()) return;
  if (a == Qt::MoveAction && !draggedRows.empty()) {
    // Scattered rows went out: those rows move, wherever the drop made room above them.
    const bool shifted = lastSelfDrop_.isValid() && DragDropSettings.OleInsertRows;
    const bool remove = DragDropSettings.OleRemoveRows && (GridOptions() & grid::goRowSelect);
    // Works from the bottom up, so deleting a row does not move those still to be handled.
    for (auto it = draggedRows.rbegin(); it != draggedRows.rend(); ++it) {
      // A dragged row at or below the drop has been pushed down by the inserted rows. With a
      // two-line drop at row 3, row 5 is now found at 7, while row 2 stays where it was.
      const int row = shifted && *it >= lastSelfDrop_.top() ? *it + lastSelfDrop_.height() : *it;
      if (lastSelfDrop_.isValid() && row >= lastSelfDrop_.top() && row <= lastSelfDrop_.bottom()) continue;
      if (remove) DeleteRowKeepingNodes(row);
      else if (!DragDropSettings.OleCopyAlways)
        for (int c = sel.left(); c <= sel.right(); ++c) WriteCellText(RealColIndex(c), row, QString());
    }
    viewport()->update();
  } else if (a == Qt::MoveAction) {
    const QRect r = oleDragRect_;
    // A grouped grid's header and summary rows in the range stay, with their titles: they are no
    // books, and the books around them keep their groups.
    if (DragDropSettings.OleRemoveRows && (GridOptions() & grid::goRowSelect)) {
      // Rows that received the drop are not the dragged ones, even when they overlap.
      for (int row = r.bottom(); row >= r.top(); --row) {
        // Group rows are passed over, and the bottom-up order keeps the remaining row numbers
        // valid after each deletion.
        if (IsGroupRow(row)) continue;
        if (!lastSelfDrop_.isValid() || row < lastSelfDrop_.top() || row > lastSelfDrop_.bottom()) DeleteRowKeepingNodes(row);
      }
    } else if (!DragDropSettings.OleCopyAlways) {
      for (int row = r.top(); row <= r.bottom(); ++row) {
        if (IsGroupRow(row)) continue;
        for (int c = r.left(); c <= r.right(); ++c) {
          // Tested cell by cell, so where source and drop overlap just the uncovered part is
          // emptied. The test uses the displayed column, the write the real one.
          if (!lastSelfDrop_.contains(c, row)) WriteCellText(RealColIndex(c), row, QString());
        }
      }
    }
    viewport()->update();
  }
  // Raised for copies and refused drops as well, but not for a cancelled drag, which has returned
  // above.
  if (OnOleDragStop) OnOleDragStop(this, a);
}

QPixmap TProStringGrid::CreateDragImage(const QRect& cells) {
  // The visible part of the range, without the selection colour.
  const QRect area = CellRect(cells.left(), cells.top()).united(CellRect(cells.right(), cells.bottom()));
  if (area.isEmpty()) return {};
  // The grid is painted once without its selection colour, and the earlier setting is put back
  // right after the grab.
  const bool show = ShowSelection();
  SetShowSelection(false);
  QPixmap picture = viewport()->grab(area.adjusted(0, 0, 1, 1));
  SetShowSelection(show);
  // A range that starts in the fixed cells keeps their outer line.
  QPainter p(&picture);
  p.setPen(ToQColor(GridFixedLineColor()));
  // The left line is drawn just for a range that starts at column 0 of a grid with fixed columns
  // and vertical fixed lines. The top line follows the same rule for rows.
  if (cells.left() == 0 && FixedCols() > 0 && (GridOptions() & grid::goFixedVertLine))
    p.drawLine(0, 0, 0, picture.height() - 1);
  if (cells.top() == 0 && FixedRows() > 0 && (GridOptions() & grid::goFixedHorzLine))
    p.drawLine(0, 0, picture.width() - 1, 0);
  return picture;
}

}  // namespace stringgrid
