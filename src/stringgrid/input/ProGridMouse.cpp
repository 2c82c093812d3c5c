// What the mouse settings change around the grid's clicks: the click veto, disjunct row and
// column selection by click, right clicks, check box and radio releases, editing of fixed cells
// and editing by double click only.
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "stringgrid/ProGrid.h"
#include "stringgrid/editing/ProGridEditors.h"

namespace stringgrid {

// Null until EditFixedCell first opens a fixed cell. From then on the same editor is reused,
// hidden or visible.
QLineEdit* TProStringGrid::FixedCellEditor() const { return fixedEdit_; }

void TProStringGrid::EditFixedCell(int col, int row) {
  auto* edit = static_cast<TGridTransEdit*>(fixedEdit_);
  // A visible editor still belongs to the fixed cell it was opened on, so its value is committed
  // before Col, Row and CellId are overwritten. If CommitValue returns false, the editor stays
  // open there and the new cell is not opened.
  if (edit && edit->isVisible() && !edit->CommitValue()) return;
  // The can-edit event is asked starting from "no"; a handler that answers yes keeps the
  // fixed cell closed.
  bool canEdit = false;
  CanEditCell(col, row, canEdit);
  if (canEdit) return;
  if (!edit) {
    // The grid is the Qt parent and so deletes the editor with itself.
    edit = new TGridTransEdit(this);
    fixedEdit_ = edit;
  }
  edit->Col = col;
  edit->Row = row;
  edit->CellId = CellIdentity(col, row);
  // The merged rectangle makes the editor span the whole merged cell, and the one-pixel inset
  // leaves the cell's edge uncovered.
  edit->setGeometry(MergedCellRect(col, row).adjusted(1, 1, -1, -1));
  // A masked heading is edited masked, as its cell shows it.
  edit->setEchoMode(IsPasswordCellQuery(col, row) ? QLineEdit::Password : QLineEdit::Normal);
  edit->setText(ReadCellText(col, row));
  edit->show();
  edit->setFocus();
}

// Turning this on takes goEditing away. DoubleClickFront gives it back when an editable cell is
// double clicked. Turning it off leaves the grid options as they stand.
void TProStringGrid::SetEditOnDblClickOnly(bool on) {
  MouseActions.EditOnDblClickOnly = on;
  if (on) SetGridOptions(GridOptions() & ~grid::goEditing);
}

void TProStringGrid::SetOleDropTarget(bool on) { DragDropSettings.SetOleDropTarget(on); }

// Returns true when the press is used up here and false when normal press handling should go on,
// which can happen even after marks were changed. The tests run in order of priority: the veto,
// panning, the other buttons, sizing, fixed cells, and only then the marks of data rows and
// columns.
bool TProStringGrid::MousePressFront(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  // Taken before anything can move the selection. RightPress and MouseReleaseBack compare against
  // it to decide whether SelectionChanged is due.
  pressSelection_ = SelectedCells();
  // -1 means no unmarking is pending. Resetting at each press keeps a value from an earlier press
  // from unmarking something at this one's release.
  pendingDeselect_ = -1;
  pendingColDeselect_ = -1;
  if (cell.x() >= 0 && cell.y() >= 0 && OnCanClickCell) {
    bool allow = true;
    // The handler gets the row first and the column second, the reverse of most calls here. The
    // veto covers every button, and it comes before the panning test, so a vetoed press does not
    // end a pan.
    OnCanClickCell(this, cell.y(), cell.x(), allow);
    if (!allow) return true;
  }
  // While panning, a press only ends the pan. It selects nothing.
  if (Panning()) {
    EndPan();
    return true;
  }
  if (e->button() == Qt::MiddleButton) return StartPan(pos);
  const bool ctrl = e->modifiers() & Qt::ControlModifier, alt = e->modifiers() & Qt::AltModifier;
  if (e->button() == Qt::RightButton) {
    RightPress(cell, ctrl);
    return true;
  }
  if (e->button() != Qt::LeftButton || cell.x() < 0 || cell.y() < 0) return false;
  if (SizingRefused(pos)) return true;
  if (FixedDropDownPress(cell, pos)) return true;
  // A column move can start only from a fixed row, and -1 rules it out for this press.
  columnMoveFrom_ = cell.y() < FixedRows() ? cell.x() : -1;
  columnMoveAsked_ = false;
  columnDropAllowed_ = true;
  if (StartRowMove(pos)) return true;
  // Each setting counts only where the cell lies in its own fixed area. A corner cell lies in
  // both, so either setting can open it.
  const TGridFixedCellEdit rowsEdit = cell.y() < FixedRows() ? MouseActions.FixedRowsEdit : fceNone;
  const TGridFixedCellEdit colsEdit = cell.x() < FixedCols() ? MouseActions.FixedColsEdit : fceNone;
  if (rowsEdit == fceLeftClick || colsEdit == fceLeftClick) {
    EditFixedCell(cell.x(), cell.y());
    return true;
  }
  PressFixedButton(cell, pos);
  if (FixedCellPress(e, cell)) return true;
  // A press beside the box still selects the cell, but it is taken here so that it does not go on
  // to toggle the box.
  if (PreciseCheckMiss(cell, pos)) {
    SelectCell(cell.x(), cell.y());
    return true;
  }
  const bool dataRow = cell.y() >= FixedRows() && cell.y() <= LastDataRow();
  // A press on a node's glyph opens or closes the node and leaves the picks as they are.
  const bool glyph = cell.x() == 0 && IsNodeRow(cell.y()) && IsInNodeGlyph(cell.y(), pos.x() - UnclippedCellRect(0, cell.y()).left());
  if (glyph) return false;
  if (MouseActions.DisjunctRowSelect && dataRow && !(MouseActions.HotmailRowSelect && cell.x() == 0)) {
    // Marks are keyed by real row when they must persist, otherwise by displayed row. If displayed
    // row 3 is real row 7, the persistent mark is 7. MouseReleaseBack and RightPress must use the
    // same key.
    const int mark = MouseActions.RowSelectPersistent ? RealRowIndex(cell.y()) : cell.y();
    // A press on a marked row may start dragging the marked rows: they stay marked until the
    // release shows it was a plain click.
    const bool mayDrag = DragDropSettings.OleDropSource && !(GridOptions() & grid::goEditing) && RowDisjunctSelected(mark);
    // A plain press clears the old marks, while Alt or a possible drag keeps them. A Ctrl press on
    // a marked row only notes it, because the release marks the selected rows and would otherwise
    // mark it again.
    if (!ctrl) {
      if (!alt && !mayDrag) ClearRowDisjunctSelection();
    } else if (RowDisjunctSelected(mark)) {
      pendingDeselect_ = mark;
    }
  }
  const bool dataCol = cell.x() >= FixedCols() && cell.x() <= LastDataCol();
  // A header press (a sort click, a column drag) leaves the picked columns as they are.
  if (MouseActions.DisjunctColSelect && dataCol && cell.y() >= FixedRows()) {
    if (!ctrl) ClearColDisjunctSelection();
    else if (ColDisjunctSelected(cell.x())) pendingColDeselect_ = cell.x();
  }
  if (MouseActions.DisjunctCellSelect && !ctrl) {
    DropCellPicks();
    viewport()->update();
  }
  return false;
}

void TProStringGrid::RightPress(const QPoint& cell, bool ctrl) {
  if (cell.x() < 0 || cell.y() < 0) return;
  const bool fixedRow = cell.y() < FixedRows(), fixedCol = cell.x() < FixedCols();
  if ((fixedRow && MouseActions.FixedRowsEdit == fceRightClick) || (fixedCol && MouseActions.FixedColsEdit == fceRightClick)) {
    EditFixedCell(cell.x(), cell.y());
  } else if (MouseActions.SelectOnRightClick && !IsFixedForNavigation(cell.x(), cell.y())) {
    // A right click inside the current selection leaves it alone, so a selected range survives.
    // Outside it, the base cell of any merged cell is selected.
    if (!SelectedCells().contains(cell)) {
      const int left = LeftCol();
      const QPoint b = BaseCell(cell.x(), cell.y());
      SelectCell(b.x(), b.y());
      // Puts back the left column read before SelectCell, in case selecting scrolled the grid
      // sideways.
      if (Navigation.KeepHorizScroll) SetLeftCol(left);
    }
    if (MouseActions.DisjunctRowSelect) {
      const int mark = MouseActions.RowSelectPersistent ? RealRowIndex(cell.y()) : cell.y();
      if (ctrl) {
        SetRowDisjunctSelected(mark, !RowDisjunctSelected(mark));
      } else if (!(SelectedRowCount() > 1 && contextMenuPolicy() != Qt::NoContextMenu && RowDisjunctSelected(mark))) {
        ClearRowDisjunctSelection();
        SetRowDisjunctSelected(mark, true);
      }
    }
  }
  if (OnRightClickCell) OnRightClickCell(this, cell.y(), cell.x());
  // Runs after OnRightClickCell, so the handler is called before the editor opens. The text match
  // is case sensitive.
  if (URLShow && URLEdit && !IsFixedForNavigation(cell.x(), cell.y())) {
    const QString text = ReadCellText(cell.x(), cell.y());
    if (text.contains(QLatin1String("://")) || text.contains(QLatin1String("mailto:"))) {
      const QPoint b = BaseCell(cell.x(), cell.y());
      SelectCell(b.x(), b.y());
      ShowEditor();
    }
  }
  if (SelectedCells() != pressSelection_) SelectionChanged(SelectedCells());
}

void TProStringGrid::MouseReleaseBack(QMouseEvent* e, const QPoint& pressCell, bool picks) {
  if (e->button() != Qt::LeftButton) return;
  // Sizing and the arrows are finished before the picks, whatever the settings below say.
  SizingEnded();
  HideArrows();
  const QPoint pos = e->position().toPoint();
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  // A row check box (HotmailRowSelect) has set its row's mark itself.
  const bool rowCheck = MouseActions.HotmailRowSelect && pressCell.x() == 0 && pressCell.y() >= FixedRows();
  // A press in a fixed row (a header click that sorts, a column drag) selected nothing: its
  // release picks nothing either, whatever the selection holds by then.
  const bool headerPress = !picks || (pressCell.y() >= 0 && pressCell.y() < FixedRows());
  if (MouseActions.DisjunctRowSelect && !(IsNode(Row()) && cell.x() == 0) && !rowCheck && !headerPress) {
    const QRect sel = SelectedCells();
    // The selection is cut down to data rows. With one fixed row and a last data row of 10, a
    // selection of rows 8 to 12 marks 8, 9 and 10.
    for (int r = std::max(sel.top(), FixedRows()); r <= std::min(sel.bottom(), LastDataRow()); ++r) {
      const int mark = MouseActions.RowSelectPersistent ? RealRowIndex(r) : r;
      // The row noted at the press is skipped and then unmarked. A Ctrl press on marked row 5 with
      // a selection of 5 to 7 by the release marks 6 and 7 and unmarks 5.
      if (mark != pendingDeselect_) SetRowDisjunctSelected(mark, true);
    }
    if (pendingDeselect_ >= 0) SetRowDisjunctSelected(pendingDeselect_, false);
  }
  if (MouseActions.DisjunctColSelect && !headerPress) {
    const QRect sel = SelectedCells();
    // Column marks use the displayed column index directly, with no counterpart to the real row
    // index used for persistent rows.
    for (int c = std::max(sel.left(), FixedCols()); c <= std::min(sel.right(), LastDataCol()); ++c) {
      if (c != pendingColDeselect_) SetColDisjunctSelected(c, true);
    }
    if (pendingColDeselect_ >= 0) SetColDisjunctSelected(pendingColDeselect_, false);
  }
  pendingDeselect_ = pendingColDeselect_ = -1;
  if (MouseActions.DisjunctCellSelect && cell.x() >= 0 && cell.y() >= 0) PickDisjunctCell(cell, e->modifiers());
  // The check box and radio events need press and release in the same cell, so dragging off a box
  // raises neither.
  if (cell.x() >= 0 && cell == pressCell && cell.x() >= FixedCols()) {
    const QPoint b = BaseCell(cell.x(), cell.y());
    bool state = false;
    if (IsCheckBoxCell(b.x(), b.y()) && GetCheckBoxState(b.x(), b.y(), state) && OnCheckBoxMouseUp)
      OnCheckBoxMouseUp(this, RealColIndex(b.x()), b.y(), state);
    if (IsRadioCell(b.x(), b.y()) && OnRadioMouseUp) {
      const TCellGraphic* g = GetCellGraphic(b.x(), b.y());
      // The handler receives the cell's CellVariant as a number, or -1 when the cell has no
      // graphic.
      OnRadioMouseUp(this, RealColIndex(b.x()), b.y(), g ? g->CellVariant.toInt() : -1);
    }
  }
  if (SelectedCells() != pressSelection_) SelectionChanged(SelectedCells());
}

// True when the double click was taken here (fixed-cell editing).
bool TProStringGrid::DoubleClickFront(const QPoint& cell) {
  if (cell.x() < 0 || cell.y() < 0) return false;
  if ((cell.y() < FixedRows() && MouseActions.FixedRowsEdit == fceDblClick) ||
      (cell.x() < FixedCols() && MouseActions.FixedColsEdit == fceDblClick)) {
    EditFixedCell(cell.x(), cell.y());
    return true;
  }
  if (MouseActions.EditOnDblClickOnly && !IsFixed(cell.x(), cell.y())) {
    const bool keep = MouseActions.RangeSelectAndEdit;
    // RangeSelectAndEdit is switched on only while IsCellEditable is asked and is then put back,
    // so the answer does not depend on that setting.
    MouseActions.RangeSelectAndEdit = true;
    const bool editable = IsCellEditable(cell.x(), cell.y());
    MouseActions.RangeSelectAndEdit = keep;
    // The method still returns false, so the rest of the double click handling runs with editing
    // now allowed.
    if (editable) SetGridOptions(GridOptions() | grid::goEditing);
  }
  return false;
}

// All-select corner, row and column headers, and check boxes in fixed rows; true when taken.
bool TProStringGrid::FixedCellPress(QMouseEvent* e, const QPoint& cell) {
  const bool fixedRow = cell.y() < FixedRows(), fixedCol = cell.x() < FixedCols();
  if (!fixedRow && !fixedCol) return false;
  const QPoint pos = e->position().toPoint();
  if (fixedRow && MouseActions.CheckAllCheck && IsCheckBoxCell(cell.x(), cell.y())) {
    bool state = false;
    GetCheckBoxState(cell.x(), cell.y(), state);
    SetCheckBoxState(cell.x(), cell.y(), !state);
    // Every check box below takes the header's new state instead of being flipped by itself. If
    // the header was checked and the rows were mixed, all end up unchecked.
    for (int r = FixedRows(); r < RowCount(); ++r) {
      if (IsCheckBoxCell(cell.x(), r)) SetCheckBoxState(cell.x(), r, !state);
    }
    if (OnCheckBoxClick) OnCheckBoxClick(this, cell.x(), cell.y());
    viewport()->update();
    return true;
  }
  // The header selections below need range selection. The check box above works without it.
  if (!(GridOptions() & grid::goRangeSelect)) return false;
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const QRect old = SelectedCells();
  if (fixedRow && fixedCol && MouseActions.AllSelect) {
    const QRect all(QPoint(FixedCols(), FixedRows()), QPoint(ColCount() - 1, RowCount() - 1));
    SelectAllHook(all);
    SetSelectedCells(all);
    if (ActiveCellShow) viewport()->update();
    return true;
  }
  if (fixedCol && !fixedRow && MouseActions.RowSelect && RowBorderAt(pos) < 0) {
    // With Shift the range runs between the old selection's top row and the pressed row, in either
    // direction. With an old top of 3, pressing row 7 gives 3 to 7 and pressing row 1 gives 1 to
    // 3.
    const int top = shift ? old.top() : cell.y();
    SetSelectedCells(QRect(QPoint(FixedCols(), std::min(top, cell.y())), QPoint(ColCount() - 1, std::max(top, cell.y()))));
    if (shift) SetRow(cell.y());
    return true;
  }
  if (fixedRow && !fixedCol && MouseActions.ColSelect && ColumnBorderAt(pos) < 0) {
    const int left = shift ? old.left() : cell.x();
    SetSelectedCells(QRect(QPoint(std::min(left, cell.x()), FixedRows()), QPoint(std::max(left, cell.x()), RowCount() - 1)));
    if (shift) SetCol(cell.x());
    return true;
  }
  return false;
}

// With PreciseCheckBoxCheck only a press on the box itself toggles it.
bool TProStringGrid::PreciseCheckMiss(const QPoint& cell, const QPoint& pos) const {
  if (!MouseActions.PreciseCheckBoxCheck) return false;
  const QPoint b = BaseCell(cell.x(), cell.y());
  if (!IsCheckBoxCell(b.x(), b.y())) return false;
  const TCellGraphic* g = GetCellGraphic(b.x(), b.y());
  const QRect r = MergedCellRect(b.x(), b.y());
  // This must agree with where the box is painted, or presses on it would be refused. In a cell 60
  // wide starting at 0, a 13 pixel box sits at x 2 on the left, 23 centred and 44 on the right,
  // since QRect::right() is 59.
  const int s = ControlLook.CheckSize;
  int x = r.left() + 2;
  if (g->CellHAlign == haRight) x = r.right() - s - 2;
  else if (g->CellHAlign == haCenter) x = r.left() + (r.width() - s) / 2;
  int y = r.top() + (r.height() - s) / 2;
  if (g->CellVAlign == vaBottom) y = r.bottom() - s - 1;
  else if (g->CellVAlign == vaTop) y = r.top() + 2;
  return !QRect(x, y, s, s).contains(pos);
}

}  // namespace stringgrid
