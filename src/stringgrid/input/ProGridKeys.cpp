// The keyboard front of the grid: what the navigation and mouse settings change around the base
// grid's cursor movement (scrolling only, Home/End by rows, skipping fixed cells, appending on
// Down, the Tab walk, clipboard keys, inserting and deleting rows, disjunct selection by key),
// and the may-select test with its changing events.
#include <QApplication>
#include <QKeyEvent>
#include <optional>

#include "stringgrid/ProGrid.h"
#include "stringgrid/html/PsgHTMLE.h"
#include "stringgrid/ProUtil.h"

namespace stringgrid {

namespace {
// The types whose cells react to a key themselves: GridKeyDown lets Space tick, choose or press
// them, and leaves them out of its tests for opening an editor.
bool IsControlType(TCellType t) {
  return t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRowCheckBox || t == ctRadio ||
         t == ctButton;
}
}  // namespace

// With no fixed columns but nodes present, column 0 carries the nodes, so the data starts at
// column 1. In the other cases it starts right after the fixed columns.
int TProStringGrid::FirstDataCol() const { return FixedCols() == 0 && NodeCount() > 0 ? 1 : FixedCols(); }

// Starts from the full count and takes off one for each hidden column, so three fixed right
// columns with one hidden give 2. The test for c >= 0 covers a grid with fewer columns than fixed
// right ones, and the result is not negative.
int TProStringGrid::VisibleFixedRightCols() const {
  int n = FixedRightCols();
  for (int c = ColCount() - FixedRightCols(); c < ColCount(); ++c) {
    if (c >= 0 && IsHiddenColumn(RealColIndex(c))) --n;
  }
  return std::max(0, n);
}

// Row indexes start at 0: 10 rows with 2 fixed footers give 7. Without data rows the result lies
// below FixedRows(), so callers compare the two before walking.
int TProStringGrid::LastDataRow() const { return RowCount() - FixedFooters() - 1; }

int TProStringGrid::LastDataCol() const { return ColCount() - FixedRightCols() - 1; }

bool TProStringGrid::IsControlCell(int col, int row) const { return IsControlType(GetCellType(col, row)); }

// The handler gets the key by reference, and true means it left the key as it was. AdvanceByTab
// gives up on false; GridKeyDown ignores the result and calls this just to report a key it has
// already dealt with.
bool TProStringGrid::FireKeyDown(int& key, Qt::KeyboardModifiers shift) {
  const int before = key;
  if (OnKeyDown) OnKeyDown(this, key, shift);
  return key == before;
}

// With goTabs, Tab walks the cells instead of leaving the grid.
bool TProStringGrid::focusNextPrevChild(bool next) {
  // Returning false tells Qt that the focus did not move, so the Tab goes on as an ordinary key
  // press and can reach GridKeyDown.
  if (GridOptions() & grid::goTabs) return false;
  return TBaseGrid::focusNextPrevChild(next);
}

void TProStringGrid::GotoFirstRow() { SetCurrentRow(FixedRows()); }

QPoint TProStringGrid::AdvanceOrigin() const { return advanceOrigin_; }
bool TProStringGrid::AdvancingMark() const { return advancingMark_; }
bool TProStringGrid::EditingSwitchedOff() const { return editingSwitchedOff_; }
bool TProStringGrid::EditingAdded() const { return editingAdded_; }

void TProStringGrid::MouseActionsChanged() {}
void TProStringGrid::NavigationChanged() {}

// goEditing follows the current cell: taken away on a cell that may not be edited, so the base
// grid offers no editor there, and given back on the next one that may.
void TProStringGrid::FollowCellEditing(int col, int row) {
  // A merged cell is judged by its base cell, for both the fixed test and CanEdit.
  const QPoint b = BaseCell(col, row);
  bool may = InGrid(col, row) && !IsFixed(b.x(), b.y());
  if (may) CanEdit(b.x(), b.y(), may);
  const bool editing = GridOptions() & grid::goEditing;
  // editingSwitchedOff_ records that the option was taken away here. Without it, moving onto an
  // editable cell would turn editing on in a grid that never had goEditing.
  if (may && editingSwitchedOff_) {
    editingSwitchedOff_ = false;
    if (!editing) {
      editingAdded_ = true;
      SetGridOptions(GridOptions() | grid::goEditing);
    }
  } else if (!may && editing) {
    // The open editor is closed while goEditing is still set. Both flags are raised before
    // SetGridOptions, so code it calls already sees them.
    if (editingActive_) EndEdit();
    editingSwitchedOff_ = editingAdded_ = true;
    SetGridOptions(GridOptions() & ~grid::goEditing);
  }
}

// More than a test: on the way to true it can close the editor, switch goEditing and fire
// OnRowUpdate. The refusals come first so that a refused move does not reach the later steps.
bool TProStringGrid::AllowCellSelect(int col, int row) {
  if (col < 0 || row < 0) return false;
  // The last row shows the floating footer: no cell of it becomes current.
  if (FloatingFooter.Visible && FloatingFooter.FooterStyle == fsFixedLastRow && row == RowCount() - 1 &&
      RowCount() > FixedRows() + 1)
    return false;
  // The handlers share one allow flag. The row, column and cell events are asked even after an
  // earlier one refused, while OnSelectCell is asked only if the move is still allowed.
  // advancingMark_ silences OnCellChanging alone.
  if (!selectBypass_) {
    bool allow = true;
    if (row != Row() && OnRowChanging) OnRowChanging(this, Row(), row, allow);
    if (col != Col() && OnColChanging) OnColChanging(this, Col(), col, allow);
    if ((row != Row() || col != Col()) && !advancingMark_ && OnCellChanging)
      OnCellChanging(this, Row(), Col(), row, col, allow);
    if (allow && (row != Row() || col != Col()) && OnSelectCell) OnSelectCell(this, col, row, allow);
    if (!allow) return false;
  }
  // Comes after the events, so a move vetoed by a handler leaves the editor open. An editor that
  // won't close keeps the cursor where it is, even under selectBypass_.
  if (editingActive_ && !EndEdit()) return false;
  // A cell made fixed (a footer, a fixed right column, OnIsFixedCell) never becomes current.
  if (!selectBypass_ && IsFixed(col, row)) return false;
  FollowCellEditing(col, row);
  // LastUpdatedRow changes only after the handler returns, so moves within one row raise the event
  // once, with the previous row and the new one.
  if (row != LastUpdatedRow && OnRowUpdate) {
    OnRowUpdate(this, LastUpdatedRow, row);
    LastUpdatedRow = row;
  }
  if (ActiveCellShow) {
    InvalidateRow(0);
    InvalidateCol(0);
  }
  return true;
}

// While editing is intended, Tab stops at editable cells only; otherwise it stops at any cell that
// navigation does not count as fixed.
bool TProStringGrid::IsTabStop(int col, int row) const {
  if (EditingIntended()) return IsCellEditable(col, row);
  return !IsFixedForNavigation(col, row);
}

void TProStringGrid::LeaveGridByTab() {
  // The next control of the window takes the focus, as a Tab to the parent would give it.
  if (QWidget* w = nextInFocusChain(); w && w != this) {
    QWidget* next = w;
    // The focus chain is a ring, so the walk ends at this grid when no other widget is enabled,
    // visible and open to Tab. The focus then stays here.
    while (next && next != this && (!next->isEnabled() || !next->isVisible() || !(next->focusPolicy() & Qt::TabFocus)))
      next = next->nextInFocusChain();
    if (next && next != this) next->setFocus(Qt::TabFocusReason);
  }
}

// Works out the target in local col and row, one step per loop, and calls SelectCell once at the
// end. GotoFirstRow and AddRow are the exceptions: they act on the grid during the walk.
void TProStringGrid::AdvanceByTab(bool backward) {
  int key = Qt::Key_Tab;
  if (!FireKeyDown(key, backward ? Qt::ShiftModifier : Qt::NoModifier)) return;
  const int firstRow = FixedRows(), lastRow = LastDataRow();
  // Hidden fixed right columns are not subtracted here, which is why this differs from
  // LastDataCol().
  const int firstCol = FirstDataCol(), lastCol = ColCount() - VisibleFixedRightCols() - 1;
  if (lastRow < firstRow || lastCol < firstCol) return;
  const bool editing = EditingIntended();
  // Bounds the walk when no cell is editable. Columns 1 to 4 and rows 1 to 10 give 5 * 11 = 55
  // steps. The product is taken in long long so that a large grid does not overflow int.
  const long long limit = static_cast<long long>(lastCol - firstCol + 2) * (lastRow - firstRow + 2);
  int col = Col(), row = Row();
  bool leave = false;
  for (long long step = 0; step < limit; ++step) {
    if (!backward && Navigation.TabAdvanceDirection == adLeftRight) {
      // CellSpan gives the extra columns a merged cell covers: from column 2 with a span of 1 the
      // cell ends at 3, and the search starts at 4.
      const int spanEnd = col + CellSpan(col, row).x();
      int found = -1;
      for (int c = spanEnd + 1; c <= lastCol; ++c) {
        if (IsBaseCell(c, row) && IsTabStop(c, row)) {
          found = c;
          break;
        }
      }
      if (found >= 0) {
        col = found;
      } else if (row < lastRow) {
        ++row;
        col = firstCol;
        while (col <= lastCol && !(IsBaseCell(col, row) && IsTabStop(col, row))) ++col;
        // A row with no stop still yields a position in it. When editing is intended, the outer
        // loop carries on from there to the next row.
        if (col > lastCol) col = FixedCols();
      } else if (!Navigation.TabToNextAtEnd && Navigation.AdvanceInsert) {
        // A row is appended only if Tab is not set to leave the grid at the end. If CanAddRow
        // refuses, the walk wraps to the first row instead.
        bool canAdd = true;
        CanAddRow(canAdd);
        if (canAdd) {
          AddRow();
          row = LastDataRow();
          if (OnAutoAddRow) OnAutoAddRow(this, LastDataRow());
        } else {
          GotoFirstRow();
          row = Row();
        }
        col = FixedCols();
      } else {
        // This moves the grid's current row at once. The row is read back rather than assumed,
        // because the move may have been refused.
        GotoFirstRow();
        row = Row();
        col = firstCol;
        while (col <= lastCol && !IsTabStop(col, row)) ++col;
        if (col > lastCol) col = FixedCols();
        // The cursor is first put on the first stop of the grid and only then does the focus
        // leave, so a later return starts from there.
        leave = Navigation.TabToNextAtEnd;
      }
    } else if (!backward && Navigation.TabAdvanceDirection == adTopBottom) {
      // Going down, the rows covered by a merged cell are passed in one step. After the last row
      // the walk restarts at the top of the next column, and after the last column at the first
      // one.
      const int spanEnd = row + CellSpan(col, row).y();
      if (spanEnd < lastRow) {
        row = spanEnd + 1;
      } else {
        GotoFirstRow();
        row = Row();
        if (col < lastCol) {
          ++col;
        } else {
          col = firstCol;
          leave = Navigation.TabToNextAtEnd;
        }
      }
    } else if (Navigation.TabAdvanceDirection == adLeftRight) {
      // Going backward, a row with no further stop on the left leads to the right end of the row
      // above, and the first row leads to the last. No backward step sets leave, so Shift+Tab
      // stays in the grid.
      if (col > firstCol) {
        --col;
        while (col > firstCol && !(IsBaseCell(col, row) && IsTabStop(col, row))) --col;
        if (!(IsBaseCell(col, row) && IsTabStop(col, row))) {
          row = row > firstRow ? row - 1 : lastRow;
          col = lastCol;
          while (col > FixedCols() && !IsTabStop(col, row)) --col;
        }
      } else {
        row = row > firstRow ? row - 1 : lastRow;
        col = lastCol;
        while (col > FixedCols() && !IsTabStop(col, row)) --col;
      }
      // The searches from the right end do not test for base cells and may stop inside a merged
      // cell, so the position is mapped to its base cell.
      const QPoint b = BaseCell(col, row);
      col = b.x();
      row = b.y();
    } else {  // backward, top to bottom
      if (row > firstRow) {
        --row;
      } else {
        row = lastRow;
        col = col > firstCol ? col - 1 : lastCol;
      }
    }
    // With editing intended the walk repeats until it meets an editable cell. A decision to leave
    // ends it at once, whatever the cell.
    if (!editing || IsCellEditable(col, row) || leave) break;
  }
  SelectCell(col, row);
  if (leave) {
    LeaveGridByTab();
    return;
  }
  if (Navigation.AlwaysEdit) {
    setFocus(Qt::TabFocusReason);
    ShowEditorAtCurrent();
  }
}

// Moves the top row and leaves the current cell alone. A key it knows returns true even at the
// limit where nothing scrolls, so the base grid does not move the cursor instead.
bool TProStringGrid::ScrollOnlyKey(int key) {
  const int visible = VisibleRowCount();
  switch (key) {
    case Qt::Key_PageUp:
      // With 10 visible rows and 1 fixed row, a top row of 25 becomes 15. A top row of 11 fails
      // the test 11 < 11 and goes to 1, the first data row.
      SetTopRow(visible + FixedRows() < TopRow() ? TopRow() - visible : FixedRows());
      return true;
    case Qt::Key_PageDown:
      // The minimum keeps the last page full: of 100 rows with 10 visible, a top row of 85 goes to
      // 90, not 95.
      if (visible + TopRow() < RowCount()) SetTopRow(std::min(TopRow() + visible, RowCount() - visible));
      return true;
    case Qt::Key_End: SetTopRow(std::max(FixedRows(), RowCount() - visible)); return true;
    case Qt::Key_Home: SetTopRow(FixedRows()); return true;
    case Qt::Key_Up:
      if (TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
      return true;
    case Qt::Key_Down:
      if (visible + TopRow() < RowCount()) SetTopRow(TopRow() + 1);
      return true;
    default: return false;
  }
}

// 0 cuts, 1 pastes and any other value copies. The matching event is asked first and can refuse by
// clearing allow.
void TProStringGrid::ClipboardKey(int which) {
  bool allow = true;
  const TClipboardEvent& ask = which == 0 ? OnClipboardCut : which == 1 ? OnClipboardPaste : OnClipboardCopy;
  if (ask) ask(this, allow);
  switch (which) {
    case 0:
      if (allow) CutSelectionToClipboard();
      break;
    case 1:
      if (allow) PasteSelectionFromClipboard();
      break;
    default:
      if (allow) CopySelectionToClipboard();
      break;
  }
}

void TProStringGrid::InsertRowByKey() {
  bool can = true;
  CanInsertRow(Row(), can);
  if (!can) return;
  int at = Row();
  const TInsertPosition position = Navigation.InsertPosition;
  if (position != pInsertBefore) {
    // With only the fixed rows left there is no data row to insert after, so the new row goes to
    // the end of the grid.
    if (FixedRowAlways() && RowCount() == FixedRows()) {
      AutoInsertRow(RowCount());
      SetCurrentRow(1);
      RecalcFooter();
      return;
    }
    at = Row() + 1;
  }
  AutoInsertRow(at);
  // Only pInsertAfter moves the cursor to the new row. The bound is checked against the row count
  // after the insertion.
  if (position == pInsertAfter && at < RowCount()) SelectCell(Col(), at);
  RecalcFooter();
}

void TProStringGrid::DeleteRowByKey() {
  // At least one row must remain between the fixed rows and the footers: 3 rows with 1 fixed and 2
  // footers give 0, and nothing is deleted.
  if (RowCount() - FixedRows() - FixedFooters() < 1 || Row() < FixedRows()) return;
  bool can = true;
  if (OnCanDeleteRow) OnCanDeleteRow(this, Row(), can);
  if (!can) return;
  AutoDeleteRow(Row());
  // The floating footer takes the last row, so the cursor must not end up there. With 5 rows left,
  // a cursor on row 4 goes to row 3, but not above the first data row.
  if (FloatingFooter.Visible && Row() >= RowCount() - 1) SetRow(std::max(FixedRows(), RowCount() - 2));
  NoteEditCell(Col(), Row());
  RecalcFooter();
}

bool TProStringGrid::AppendOnDown() {
  const bool footer = FloatingFooter.Visible;
  // False means the cursor is not on the last data row and the key goes on to the base grid. With
  // 10 rows, row 8 qualifies both with one fixed footer (9 == 9) and with a floating footer (8 + 2
  // == 10).
  if (!(Row() + 1 == RowCount() - FixedFooters() || (footer && Row() + 2 == RowCount()))) return false;
  bool canAdd = true;
  CanAddRow(canAdd);
  // A refused append still consumes the key.
  if (!canAdd) return true;
  // A last row inside a group's node: the new row joins that node, which grows by one. A
  // contracted last group opens first, so the row lands after its own last row; a summary row
  // closes the group, so the row goes in front of it. The data rows end above the floating
  // footer however it was shown.
  const bool summary = NodeCount() > 0 && IsSummaryRow(DataRowEnd() - 1) && DataRowEnd() - 2 >= FixedRows();
  // A lambda rather than a value, because opening the node below can change DataRowEnd() and the
  // row has to be worked out again.
  const auto lastOfGroup = [&] { return DataRowEnd() - (summary ? 2 : 1); };
  if (IsContractedNode(lastOfGroup())) ExpandNodeOne(lastOfGroup());
  const int last = lastOfGroup();
  const bool inNode = NodeCount() > 0 && ParentNodeRow(last) >= 0;
  // The new row is named where it is made: a node opening may move the rows.
  int added = last + 1;
  if (inNode) added = InsertNodeRow(last, 1);
  // The new row goes above fixed footer rows, which keep their texts and stay last.
  else if (FixedFooters() > 0 && !footer) InsertRows(last + 1, 1);
  else AddRow();
  // A new row inside a node keeps the level the node gave it.
  if (!inNode) ClearRows(last + 1, 1);
  SelectCell(Col(), added);
  if (footer) RecalcFooter();
  // Fired after SelectCell, so Row() is the cursor's place after the append and the footer has
  // been recalculated.
  if (OnAutoAddRow) OnAutoAddRow(this, Row());
  return true;
}

// The steps around the base grid's movement; true when the key was consumed here.
bool TProStringGrid::GridKeyDown(QKeyEvent* e) {
  int key = e->key();
  const Qt::KeyboardModifiers mods = e->modifiers();
  const bool ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier, alt = mods & Qt::AltModifier;
  const bool rowSelect = GridOptions() & grid::goRowSelect;
  const int col = Col(), row = Row();
  const bool navKey = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right ||
                      key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End;

  // Left and Right are kept out so that they still work as usual. Keys that ScrollOnlyKey does not
  // know carry on to the steps below.
  if (Navigation.MoveScrollOnly && key != Qt::Key_Left && key != Qt::Key_Right && ScrollOnlyKey(key)) return true;

  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2) {
    const bool wasEditing = GridOptions() & grid::goEditing;
    const bool control = IsControlCell(col, row);
    if (!control && (MouseActions.EditOnDblClickOnly || (MouseActions.RangeSelectAndEdit && !wasEditing))) {
      const bool keep = MouseActions.RangeSelectAndEdit;
      // IsCellEditable is asked with RangeSelectAndEdit held on, to learn whether the cell could
      // be edited on request. The setting is restored straight after, before any handler is
      // called.
      MouseActions.RangeSelectAndEdit = true;
      const bool editable = IsCellEditable(col, row);
      MouseActions.RangeSelectAndEdit = keep;
      if (!editable) {
        FireKeyDown(key, mods);
        return true;
      }
      SetGridOptions(GridOptions() | grid::goEditing);
      ShowEditor();
      return true;
    }
    // Consumed here so that the base grid does not get to open an editor on a cell that refuses
    // one.
    if (!control && wasEditing && !IsCellEditable(col, row)) {
      FireKeyDown(key, mods);
      return true;
    }
    const QString text = ReadCellText(col, row);
    // An HTML cell with controls in it goes to those controls instead of a cell editor. The
    // upper-casing makes the tag match in any case.
    if (DetectCellTextKind(text, true) == ctkHtml && text.toUpper().contains(QLatin1String("<CONTROL"))) {
      EditNextControl(col, row, QString());
      return true;
    }
    // Enter presses a button cell, F2 does not. The handler runs only if editing is possible in
    // the grid and CanEdit does not object.
    if (control && key != Qt::Key_F2 && GetCellType(col, row) == ctButton) {
      bool can = (GridOptions() & grid::goEditing) || MouseActions.RangeSelectAndEdit;
      if (can) CanEdit(col, row, can);
      if (can && OnButtonClick) OnButtonClick(this, col, row);
      RepaintCell(col, row);
      return true;
    }
  }

  if (key == Qt::Key_Space && !ctrl && IsControlCell(col, row)) {
    const TCellType t = GetCellType(col, row);
    // CanEdit is asked only if a setting allows editing at all. RadioAlwaysActive and
    // CheckAlwaysActive override a refusal for their types; a button has no such override.
    bool active = (GridOptions() & grid::goEditing) || MouseActions.RangeSelectAndEdit;
    if (active) CanEdit(col, row, active);
    if (t == ctRadio) {
      if (active || ControlLook.RadioAlwaysActive) NextRadioItem(col, row, false);
    } else if (t == ctButton) {
      if (active && OnButtonClick) OnButtonClick(this, col, row);
    } else if ((active || ControlLook.CheckAlwaysActive) && ToggleCheckBox(col, row, false)) {
      if (ShowModified.Enabled) SetRowModified(row, true);
    }
    RepaintCell(col, row);
    // Returning here keeps Space on a control cell from also toggling the disjunct selection
    // further down.
    return true;
  }

  if ((key == Qt::Key_Home || key == Qt::Key_End) && !(FixedRowAlways() && RowCount() == 1)) {
    const THomeEndAction homeEnd = Navigation.HomeEndKey;
    if (homeEnd == heFirstLastRow) {
      // Row() changes with the selection below, so the starting row is kept as the other end of a
      // Shift range.
      const int before = Row();
      int target = FixedRows();
      // End skips the footers: 10 rows with a floating footer lead to row 8, and 10 rows with 2
      // fixed footers to row 7.
      if (key == Qt::Key_End)
        target = FloatingFooter.Visible && RowCount() > 2 ? RowCount() - 2 : RowCount() - FixedFooters() - 1;
      const QPoint b = BaseCell(Col(), target);
      if (shift && !MouseActions.DisjunctRowSelect && RangeSelectAllowed()) {
        SetSelectedCells(QRect(QPoint(FixedCols(), std::min(before, target)),
                               QPoint(ColCount() - 1, std::max(before, target))));
        SetRow(target);
      } else {
        SelectCell(b.x(), b.y());
      }
      // Pinned footer rows leave the room above them to the data: the last data row goes to its
      // bottom.
      if (key == Qt::Key_End && FixedFooters() > 0)
        SetTopRow(std::max(FixedRows(), LastScrollRow() + 1 - VisibleRowCount()));
      else if (key == Qt::Key_End && FloatingFooter.Visible)
        SetTopRow(std::max(FixedRows(), RowCount() - VisibleRowCount()));
      // Without Shift the old disjunct selection is dropped first. With Shift the rows between
      // start and target are added to it.
      if (MouseActions.DisjunctRowSelect) {
        if (!shift) {
          ClearRowDisjunctSelection();
          SelectRowsOfRange(false);
        } else {
          for (int r = std::min(before, target); r <= std::max(before, target); ++r) SetRowDisjunctSelected(r, true);
        }
      }
      FireKeyDown(key, mods);
      return true;
    }
    // Handled here only under row selection; otherwise Home and End go on to the steps below and
    // the base grid.
    if (homeEnd == heFirstLastColumn && rowSelect) {
      if (key == Qt::Key_Home) {
        SetLeftCol(FirstDataCol());
        SelectCell(FirstDataCol(), Row());
      } else {
        SelectCell(ColCount() - 1, Row());
        SetLeftCol(std::max(FixedCols(), ColCount() - VisibleColCount()));
      }
      FireKeyDown(key, mods);
      return true;
    }
  }

  if ((key == Qt::Key_Left || key == Qt::Key_Right) && !ctrl) {
    // On a node row, Right opens and Left closes the node, but only if the cell is merged or whole
    // rows are selected. Elsewhere the arrows keep their usual use.
    if (GetCellType(0, row) == ctNode && IsNode(row) && (IsMergedCell(col, row) || rowSelect)) {
      if (key == Qt::Key_Right) ExpandNode(row);
      else ContractNode(row);
      return true;
    }
    // Under row selection without LeftRightRowSelect, the arrows scroll sideways by one column,
    // and only when the columns do not all fit.
    if (rowSelect && !Navigation.LeftRightRowSelect) {
      if (VisibleColCount() + FixedCols() < ColCount()) {
        if (key == Qt::Key_Left && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
        if (key == Qt::Key_Right && VisibleColCount() + LeftCol() < ColCount()) SetLeftCol(LeftCol() + 1);
      }
      FireKeyDown(key, mods);
      return true;
    }
  }
  // When plain arrows are left to move the cursor, Ctrl with an arrow takes over the scrolling.
  if ((key == Qt::Key_Left || key == Qt::Key_Right) && ctrl && rowSelect && Navigation.LeftRightRowSelect) {
    if (key == Qt::Key_Left && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
    if (key == Qt::Key_Right && VisibleColCount() + LeftCol() < ColCount()) SetLeftCol(LeftCol() + 1);
    return true;
  }

  if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && (GridOptions() & grid::goTabs)) {
    AdvanceByTab(key == Qt::Key_Backtab || shift);
    return true;
  }

  if (Navigation.SkipFixedCells && !shift &&
      (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
    int dx = 0, dy = 0;
    // In a right-to-left layout the column to the left on screen has the higher index, so the step
    // is reversed.
    if (key == Qt::Key_Left) dx = layoutDirection() == Qt::RightToLeft ? 1 : -1;
    if (key == Qt::Key_Right) dx = layoutDirection() == Qt::RightToLeft ? -1 : 1;
    if (key == Qt::Key_Up) dy = -1;
    if (key == Qt::Key_Down) dy = 1;
    int c = col + dx, r = row + dy;
    const bool inArea = c >= FixedCols() && c <= LastDataCol() && r >= FixedRows() && r <= LastDataRow();
    if (inArea && IsFixedForNavigation(c, r)) {
      // Walks on in the same direction to the first cell that is not fixed. If the data area ends
      // first, the cursor stays, but the key is still reported and consumed.
      while (c >= FixedCols() && c <= LastDataCol() && r >= FixedRows() && r <= LastDataRow() &&
             IsFixedForNavigation(c, r)) {
        c += dx;
        r += dy;
      }
      if (c >= FixedCols() && c <= LastDataCol() && r >= FixedRows() && r <= LastDataRow()) SelectCell(c, r);
      FireKeyDown(key, mods);
      return true;
    }
    // Footer rows and fixed right columns are no place for the cursor.
    if ((dy > 0 && row + 1 > LastDataRow() && row + 1 < RowCount()) ||
        (dx > 0 && col + 1 > LastDataCol() && col + 1 < ColCount())) {
      // Down on the last data row is let through when appending is on, so that AppendOnDown below
      // gets its turn.
      if (!(key == Qt::Key_Down && Navigation.AppendOnArrowDown)) {
        FireKeyDown(key, mods);
        return true;
      }
    }
  }

  if (key == Qt::Key_Down && !shift && Navigation.AppendOnArrowDown && AppendOnDown()) return true;

  if (Navigation.AllowClipboardShortCuts) {
    // These tests come before the row keys: Shift+Delete cuts here, while the row deletion below
    // excludes only Alt and would take it as well.
    if (ctrl && key == Qt::Key_X) return ClipboardKey(0), true;
    if (ctrl && key == Qt::Key_V) return ClipboardKey(1), true;
    if (ctrl && (key == Qt::Key_Insert || key == Qt::Key_C)) return ClipboardKey(2), true;
    if (shift && key == Qt::Key_Insert) return ClipboardKey(1), true;
    if (shift && key == Qt::Key_Delete) return ClipboardKey(0), true;
  }

  if (key == Qt::Key_Insert && !ctrl && !shift && !alt && Navigation.AllowInsertRow) {
    InsertRowByKey();
    return true;
  }
  if (key == Qt::Key_Delete && !alt && Navigation.AllowDeleteRow) {
    DeleteRowByKey();
    return true;
  }

  if (ctrl && key == Qt::Key_A && (GridOptions() & (grid::goRowSelect | grid::goRangeSelect))) {
    // The fixed cells, the node column, the footers and the fixed right columns stay out of Select
    // All.
    const QRect all(QPoint(FirstDataCol(), FixedRows()), QPoint(LastDataCol(), LastDataRow()));
    if (MouseActions.DisjunctRowSelect) {
      for (int r = all.top(); r <= all.bottom(); ++r) SetRowDisjunctSelected(RowSelectIndex(r), true);
    }
    SetSelectedCells(all);
    return true;
  }

  if (key == Qt::Key_Space && !ctrl && (MouseActions.DisjunctRowSelect || MouseActions.DisjunctColSelect)) {
    if (MouseActions.DisjunctRowSelect) {
      // With RowSelectPersistent the selection is kept by real row index instead of the row's
      // current position. GridKeyMoved makes the same choice, and the two must agree.
      const int r = MouseActions.RowSelectPersistent ? RealRowIndex(row) : row;
      SetRowDisjunctSelected(r, !RowDisjunctSelected(r));
    }
    if (MouseActions.DisjunctColSelect) SetColDisjunctSelected(col, !ColDisjunctSelected(col));
    return true;
  }

  // Typing goes to the row look-up of the key column instead of an editor.
  const QString typed = e->text();
  if (Navigation.AutoGotoWhenSorted && !(GridOptions() & grid::goEditing) && !ctrl &&
      (key == Qt::Key_Backspace || (!typed.isEmpty() && typed[0].isPrint()))) {
    // Without the incremental setting each key starts a new search: typing "b" and then "e" looks
    // for "E", with it for "BE".
    if (!Navigation.AutoGotoIncremental) lookupText_.clear();
    if (key == Qt::Key_Backspace) lookupText_.chop(1);
    else lookupText_ += typed;
    lookupTicks_ = 0;
    const int found = lookupText_.isEmpty() ? -1 : FindRowByPrefix(lookupText_.toUpper());
    // A failed search empties the text, so the next key starts afresh instead of extending a
    // prefix that has no match.
    if (found < 0) lookupText_.clear();
    else SelectCell(Col(), found);
    return true;
  }

  // The keypad's point types the decimal separator of the locale.
  if (Navigation.ExcelStyleDecimalSeparator && (mods & Qt::KeypadModifier) && typed == QLatin1String(".")) {
    const QString sep(TextLocale::Current().decimal);
    if (sep != typed) {
      // The key press is replayed with the separator as its text, under the same flag
      // KeyDownWrapped sets for its own call. Returning true then stops the original point from
      // being typed too.
      QKeyEvent local(QEvent::KeyPress, key, mods, sep);
      inKeyWrap_ = true;
      keyPressEvent(&local);
      inKeyWrap_ = false;
      return true;
    }
  }

  (void)navKey;
  return false;
}

QString TProStringGrid::LookupText() const { return lookupText_; }

// After the base movement: the disjunct selection follows the keys.
void TProStringGrid::GridKeyMoved(QKeyEvent* e) {
  const int key = e->key();
  const bool ctrl = e->modifiers() & Qt::ControlModifier, shift = e->modifiers() & Qt::ShiftModifier;
  // Qt numbers Home, End, the four arrows, PageUp and PageDown consecutively, so this range covers
  // exactly the movement keys.
  if (key < Qt::Key_Home || key > Qt::Key_PageDown) return;
  if (MouseActions.DisjunctRowSelect) {
    // A plain key leaves only the new row selected and Ctrl adds it to the others. Shift rebuilds
    // the set from the current range each time, so it can shrink as well as grow.
    if (!shift && !ctrl) ClearRowDisjunctSelection();
    if (shift) {
      ClearRowDisjunctSelection();
      SelectRowsOfRange(false);
    } else {
      SetRowDisjunctSelected(MouseActions.RowSelectPersistent ? RealRowIndex(Row()) : Row(), true);
    }
  }
  if (MouseActions.DisjunctColSelect) {
    if (!shift && !ctrl) ClearColDisjunctSelection();
    if (shift) {
      ClearColDisjunctSelection();
      SelectColsOfRange(false);
    } else {
      SetColDisjunctSelected(Col(), true);
    }
  }
}

// Offers the key to GridKeyDown first and to the base grid only if it was not consumed.
// GridKeyMoved runs only in the second case, since it relies on the base movement having taken
// place.
void TProStringGrid::KeyDownWrapped(QKeyEvent* e) {
  // During a pan any key just ends the pan and has no other effect.
  if (Panning()) {
    EndPan();
    e->accept();
    return;
  }
  const QRect before = SelectedCells();
  const int left = LeftCol();
  // Held up even when a handler throws, so later selections are not announced as key moves.
  struct Depth {
    int& n;
    explicit Depth(int& d) : n(d) { ++n; }
    ~Depth() { --n; }
  };
  // The optional lets reset() drop the count before SelectionChanged is called below, while an
  // exception still releases it.
  std::optional<Depth> depth(std::in_place, keySelecting_);
  const bool keepLeft = (GridOptions() & grid::goRowSelect) && Navigation.KeepHorizScroll &&
                        (e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown || e->key() == Qt::Key_Up ||
                         e->key() == Qt::Key_Down);
  if (!GridKeyDown(e)) {
    inKeyWrap_ = true;
    keyPressEvent(e);
    inKeyWrap_ = false;
    GridKeyMoved(e);
  }
  depth.reset();
  e->accept();
  // Restores the left column in case the vertical move also scrolled sideways.
  if (keepLeft) SetLeftCol(left);
  const QRect after = SelectedCells();
  // Compares the states before and after the whole key, so several selection steps within one key
  // lead to a single call here.
  if (after != before) SelectionChanged(after);
}

// Passes on only real changes, and only while KeyDownWrapped holds the count above zero. A counter
// rather than a flag lets such calls nest.
void TProStringGrid::SelectionAboutToChange(const QRect& cells) {
  if (keySelecting_ > 0 && cells != SelectedCells()) SelectionChanging(cells);
}

}  // namespace stringgrid
