// Mouse, keyboard, selection moves, auto-scroll and cell tooltips of the data grid.
#include <QApplication>
#include <QScopedValueRollback>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QToolTip>

#include "grid/DBGridGx.h"
#include "grid/DataServiceGx.h"
#include "grid/GridStyleGx.h"
#include "grid/InplaceEdit.h"
#include "grid/TextPaintingGx.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

namespace grid {

using platform::db::DataSetState;

// ---------------------------------------------------------------------------------------------
// Selection helpers

bool TCustomDBGridGx::SelectionTypeAllowed(TGridSelectionType kind) const {
  // "No selection" is no kind one could allow, whatever the set holds.
  if (kind == gstNon || !(options_ & dgMultiSelect) || !(AllowedSelections & kind)) return false;
  // A row-select grid has no focused cell to span a rectangle or column range from, so those two
  // kinds are refused there even when the set holds them.
  if ((kind == gstRectangle || kind == gstColumns) && (options_ & dgRowSelect)) return false;
  return true;
}

// Changing the set drops a selection whose kind is no longer allowed. SelectionTypeAllowed
// decides, so the grid's options count here as well.
void TCustomDBGridGx::SetAllowedSelections(TAllowedSelections kinds) {
  AllowedSelections = kinds;
  const TDBGridGxSelectionType t = selection_.SelectionType();
  const bool allowed = (t == gstSelRecordBookmarks && SelectionTypeAllowed(gstRecordBookmarks)) ||
                       (t == gstSelRectangle && SelectionTypeAllowed(gstRectangle)) ||
                       (t == gstSelColumns && SelectionTypeAllowed(gstColumns)) ||
                       (t == gstSelAll && SelectionTypeAllowed(gstAll)) || t == gstSelNon;
  if (!allowed) selection_.DropSelection();
}

// An empty array stands for having no record, which covers closed data, no data set and an empty
// one. Callers can then compare the results without testing for these cases.
QByteArray TCustomDBGridGx::CurrentBookmarkOrEmpty() const {
  DataSet* ds = dataLink_->GetDataSet();
  return dataLink_->Active() && ds && !ds->IsEmpty() ? ds->GetBookmark() : QByteArray();
}

bool TCustomDBGridGx::IsCellSelected(int dataCol, int dataRow) {
  if (selection_.SelectionType() == gstSelNon || !dataLink_->Active()) return false;
  if (selection_.SelectionType() == gstSelAll) return true;
  // Reading another row's bookmark needs the link's active record moved there for a moment. It
  // goes back at once, or the grid would take that row for the current one.
  const int saved = dataLink_->ActiveRecord();
  dataLink_->SetActiveRecord(dataRow);
  const QByteArray bookmark = dataLink_->GetDataSet()->GetBookmark();
  dataLink_->SetActiveRecord(saved);
  return selection_.IsDataCellSelected(dataCol, bookmark);
}

void TCustomDBGridGx::ClearSelectionByKey() {
  if ((options_ & dgMultiSelect) && (optionsGx_ & dghClearSelection)) selectedRows_.Clear();
  // The anchor is forgotten even when the selection stays, so the next Shift move starts a new run
  // from the row it begins on.
  anchorTaken_ = false;
  if (selection_.SelectionType() != gstSelNon && (optionsGx_ & dghClearSelection)) {
    selection_.DropSelection();
    InvalidateGrid();
  }
}

// Moves by distance records, selecting on the way in one of three manners: marking records one by
// one, stretching a rectangle, or just moving. With toEnd the sign of distance gives the direction
// and the move runs to the end of the data.
void TCustomDBGridGx::SelectRowsByMove(bool select, int distance, bool rowsMode, bool toEnd) {
  DataSet* ds = dataLink_->GetDataSet();
  if (!dataLink_->Active() || !ds) return;
  if (rowsMode || (options_ & dgRowSelect)) {
    const bool possible = select && SelectionTypeAllowed(gstRecordBookmarks);
    auto mark = [&] {
      // In toggle mode the rows passed get the opposite of the state the anchor row had, so
      // dragging from a marked row unmarks. Otherwise they are marked.
      selectedRows_.SetCurrentRowSelected(toggleMode_ ? !anchorSelected_ : true);
    };
    BeginUpdate();
    try {
      while (distance != 0) {
        bool marks = false;
        if (options_ & dgMultiSelect) {
          if (!possible) {
            // A move that does not select gives up the old selection, as far as the options ask
            // for that.
            ClearSelectionByKey();
          } else if (!anchorTaken_) {
            anchorTaken_ = true;
            anchorBookmark_ = ds->GetBookmark();
            // The anchor's state is read before mark changes it, because mark works from that
            // value in toggle mode.
            anchorSelected_ = selectedRows_.CurrentRowSelected();
            mark();
            marks = true;
          } else {
            const int c = ds->CompareBookmarks(ds->GetBookmark(), anchorBookmark_);
            // Moving back towards the anchor takes the selection back. With the anchor at record 5
            // and the cursor at 8, a step up finds c > 0 and distance < 0, so 8 is unmarked and 7
            // stays marked. At the anchor itself c is 0 and the step marks again.
            const bool towards = (c < 0 && distance > 0) || (c > 0 && distance < 0);
            if (towards) {
              selectedRows_.SetCurrentRowSelected(toggleMode_ ? anchorSelected_ : false);
            } else {
              marks = true;
            }
          }
        }
        const int step = distance > 0 ? 1 : -1;
        // MoveBy returning 0 means the end of the data. It is the way out of the loop for toEnd,
        // where distance never shrinks.
        if (dataLink_->MoveBy(step) == 0) break;
        if (marks) mark();
        if (!toEnd) distance -= step;
      }
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  } else if (select && SelectionTypeAllowed(gstRectangle)) {
    BeginUpdate();
    try {
      // A new rectangle gets its fixed corner on the current cell before the move; the call after
      // the move sets the opposite corner.
      if (selection_.SelectionType() != gstSelRectangle) {
        selection_.Rect().SelectRectCell(SelectedColumnIndex(), ds->GetBookmark(), false);
      }
      if (toEnd) {
        distance == 1 ? ds->Last() : ds->First();
      } else {
        dataLink_->MoveBy(distance);
      }
      selection_.Rect().SelectRectCell(SelectedColumnIndex(), ds->GetBookmark(), true);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  } else {
    dataLink_->MoveBy(distance);
  }
  InvalidateGrid();
}

// Makes col the focused column and scrolls it into view. A direction of 1 or -1 skips hidden
// columns and those without width that way; 0 takes the column as given. With extendRectangle the
// rectangle selection follows the focus.
void TCustomDBGridGx::FocusColumn(int col, int direction, bool extendRectangle) {
  if (columns_->Count() == 0) return;
  DataSet* ds = dataLink_->GetDataSet();
  // The fixed corner belongs to the column being left, so it has to be set before the focus
  // changes.
  if (extendRectangle && SelectionTypeAllowed(gstRectangle) && selection_.SelectionType() != gstSelRectangle && ds &&
      dataLink_->Active()) {
    selection_.DropSelection();
    selection_.Rect().SelectRectCell(SelectedColumnIndex(), ds->GetBookmark(), false);
  }
  col = std::clamp(col, 0, columns_->Count() - 1);
  if (direction != 0) {
    // With columns 0 to 3 and column 1 hidden, a step right from 0 asks for 1 and lands on 2. If
    // no visible column is left in that direction, the focus stays.
    while (col >= 0 && col < columns_->Count() &&
           (!columns_->ColumnAt(col)->Visible() || columns_->ColumnAt(col)->Width() < 1)) {
      col += direction;
    }
    if (col < 0 || col >= columns_->Count()) return;
  }
  if (col != SelectedColumnIndex() && !(options_ & dgRowSelect)) {
    SetSelectedColumnIndex(col);
    // Keep the focused column in view.
    const int gc = col + indicatorOffset_;
    // Fixed and frozen columns do not scroll. A column to the left becomes the first one shown;
    // for one to the right the grid scrolls a column at a time until its cell has a rectangle, at
    // the latest when it is the leftmost.
    if (gc >= FixedCols() + FrozenCols()) {
      if (gc < LeftCol()) {
        SetLeftCol(gc);
      } else {
        while (LeftCol() < gc && CellRect(gc, Row()).isNull()) SetLeftCol(LeftCol() + 1);
      }
    }
  }
  if (extendRectangle && ds && dataLink_->Active()) {
    selection_.Rect().SelectRectCell(SelectedColumnIndex(), ds->GetBookmark(), true);
  }
}

// Goes to the next tab stop in reading order, moving to the next or previous record at the row's
// end.
void TCustomDBGridGx::TabToColumn(bool forward) {
  ClearSelectionByKey();
  const int start = Col();
  int col = start;
  BeginUpdate();
  try {
    for (;;) {
      col += forward ? 1 : -1;
      // With an indicator offset of 1 and 5 grid columns, going on from column 4 gives 5, so the
      // record moves on and the walk resumes at 1.
      if (col >= ColCount()) {
        dataLink_->MoveBy(1);
        col = indicatorOffset_;
      } else if (col < indicatorOffset_) {
        dataLink_->MoveBy(-1);
        col = ColCount() - 1;
      }
      // One full round ends the loop even if no column is a tab stop. With a single stop the
      // record has moved by now and the column stays the same.
      if (col == start) break;
      if (TabStops(col)) {
        FocusColumn(col - indicatorOffset_, 0, false);
        break;
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCustomDBGridGx::StepCheckBox(bool back, int dataCol) {
  // A click steps the box it hit, which in a row-select grid is not the current column.
  TColumnGx* c = dataCol < 0 ? CurrentColumn() : (dataCol < columns_->Count() ? columns_->ColumnAt(dataCol) : nullptr);
  // Each condition under which the value may not change is tested here, so the mouse and keyboard
  // callers need not repeat them.
  if (!c || readOnly_ || !(options_ & dgEditing) || c->ReadOnly() || !dataLink_->Active()) return;
  c->StepValue(back ? -1 : 1);
  // Remembers that the change came from the grid; hideEvent uses this to decide whether to post
  // when the window goes away.
  changedRecord_ = dataLink_->Editing() || changedRecord_;
  InvalidateRow(Row());
}

// ---------------------------------------------------------------------------------------------
// Keyboard

bool TCustomDBGridGx::focusNextPrevChild(bool next) {
  // Tab walks the columns while the grid takes tabs.
  if ((options_ & dgTabs) && dataLink_->Active()) return false;
  return TCustomGrid::focusNextPrevChild(next);
}

// The desktop's input method composes for the grid only where a composition can open the
// cell's editor.
QVariant TCustomDBGridGx::inputMethodQuery(Qt::InputMethodQuery query) const {
  // The input method attribute follows the current column's mode, set in ApplyColumnIme; here a
  // cell that cannot open an editor rules composing out as well.
  if (query == Qt::ImEnabled)
    return isEnabled() && testAttribute(Qt::WA_InputMethodEnabled) && CanEditShow();
  return TCustomGrid::inputMethodQuery(query);
}

void TCustomDBGridGx::inputMethodEvent(QInputMethodEvent* event) {
  // Starting a composition shows the cell's editor, so the composed text goes into the cell: it
  // replaces the value, as a typed character does.
  const bool composing = !event->preeditString().isEmpty() || !event->commitString().isEmpty();
  TInplaceEdit* editor = InplaceEditor();
  // The editor takes the focus without the input method starting over.
  const QScopedValueRollback keep(editorFocusReason_, platform::ui::kComposingFocus);
  if (composing && !(EditorMode() && editor && editor->isVisible()) && CanEditShow()) {
    ShowCellEditor();
    // Asked for again because showing the cell editor may have created it.
    editor = InplaceEditor();
    if (editor && editor->isVisible()) editor->ComposeOver();
  }
  if (editor && editor->isVisible()) {
    editor->setFocus(editorFocusReason_);
    // The editor gets the very event that opened it, so the first composed character is not lost.
    // The base class is skipped, as the event has been dealt with.
    QApplication::sendEvent(editor, event);
    return;
  }
  TCustomGrid::inputMethodEvent(event);
}

// The order of the tests matters. The context menu key works without open data; a running record
// drag, the tree and the editing keys get their turn before navigation; Ctrl combinations are
// handled apart from plain keys.
void TCustomDBGridGx::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool ctrl = mods & Qt::ControlModifier;
  const bool shift = mods & Qt::ShiftModifier;
  // Tells SelectRowsByMove to go by the anchor row's state rather than simply marking: with Ctrl
  // held, or when moves do not clear the selection.
  toggleMode_ = ctrl || !(optionsGx_ & dghClearSelection);
  if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
    event->accept();
    KeyboardContextPopup();
    return;
  }
  DataSet* ds = dataLink_->GetDataSet();
  if (!dataLink_->Active() || !ds) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  if (dragTimer_ && event->key() == Qt::Key_Escape) {
    EndRecordDrag(false);
    return;
  }
  if (TreeKey(event)) {
    event->accept();
    return;
  }
  if (EditKeyPress(event)) {
    event->accept();
    return;
  }
  const bool multi = options_ & dgMultiSelect;
  const bool rowSelect = options_ & dgRowSelect;
  const bool rectAllowed = SelectionTypeAllowed(gstRectangle);
  const int lastCol = columns_->Count() - 1;
  const bool editable = ds->CanModify() && !readOnly_ && (options_ & dgEditing);
  // Accepted in advance because most branches return straight away. The paths that find no use for
  // the key call ignore() again.
  event->accept();
  if (ctrl) {
    switch (event->key()) {
      case Qt::Key_PageUp:
      case Qt::Key_Up:
        if (!shift) ClearSelectionByKey();
        if (shift && multi) {
          // The active record is the row number within the rows shown, counted from 0, so moving
          // by its negative reaches the top row: from row 4 that is -4.
          SelectRowsByMove(true, -dataLink_->ActiveRecord(), rowSelect, false);
        } else {
          dataLink_->MoveBy(-dataLink_->ActiveRecord());
        }
        return;
      case Qt::Key_PageDown:
      case Qt::Key_Down: {
        if (!shift) ClearSelectionByKey();
        // The distance to the last row of the buffer: with 10 rows and row 3 active it is 10 - 3 -
        // 1 = 6, which ends on row 9.
        const int d = dataLink_->BufferCount() - dataLink_->ActiveRecord() - 1;
        if (shift && multi) {
          SelectRowsByMove(true, d, rowSelect, false);
        } else {
          dataLink_->MoveBy(d);
        }
        return;
      }
      case Qt::Key_Home:
      case Qt::Key_End: {
        const bool end = event->key() == Qt::Key_End;
        if (shift && multi) {
          // Here 1 and -1 give the direction only, as toEnd is set.
          SelectRowsByMove(true, end ? 1 : -1, false, true);
        } else {
          ClearSelectionByKey();
          end ? ds->Last() : ds->First();
        }
        return;
      }
      // Starts at the outermost column and searches inwards, so a hidden first or last column is
      // passed over. Ctrl+Right does the same from the other end.
      case Qt::Key_Left: FocusColumn(0, 1, false); return;
      case Qt::Key_Right: FocusColumn(lastCol, -1, false); return;
      case Qt::Key_A:
        ExecuteAction(geaSelectAllGx);
        return;
      case Qt::Key_Delete: {
        // A selection goes through the delete action when the grid offers it.
        if ((EditActions & geaDeleteGx) && selection_.SelectionType() != gstSelNon) {
          ExecuteAction(geaDeleteGx);
          return;
        }
        // Deleting needs a writable grid, a data set that can be modified and has records, and the
        // delete operation allowed; otherwise the key does nothing.
        if (readOnly_ || ds->IsEmpty() || !ds->CanModify() || !(AllowedOperations & alopDeleteGx)) return;
        const bool many = selectedRows_.BookmarkCount() >= 2;
        if (options_ & dgConfirmDelete) {
          const int answer = platform::ui::MessageDlg(
              many ? QStringLiteral("是否删除选中的全部记录？") : QStringLiteral("是否删除当前记录？"),
              platform::ui::mtConfirmation, platform::ui::mbOKCancel);
          if (answer == platform::ui::mrCancel) return;
        }
        // Marked records are deleted together, even a single one that is not the current record.
        // With none marked the current record goes.
        if (selectedRows_.BookmarkCount() > 0) {
          selectedRows_.DeleteSelectedRecords();
        } else {
          ds->Delete();
        }
        return;
      }
      default: break;
    }
    // An unused Ctrl combination is ignored again so that the surrounding window may act on it.
    event->ignore();
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (!(mods & Qt::AltModifier)) TabToColumn(!(shift || event->key() == Qt::Key_Backtab));
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter is used up even without dghEnterAsTab, so it does not reach the window.
      if (optionsGx_ & dghEnterAsTab) TabToColumn(!shift);
      return;
    case Qt::Key_Escape:
      dataLink_->Reset();
      ClearSelectionByKey();
      // Esc also calls off a mouse action in progress, such as a pressed title or a drag
      // selection.
      EndMouseTracking();
      return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      const int d = event->key() == Qt::Key_PageDown ? VisibleDataRows() : -VisibleDataRows();
      if (shift && multi) {
        // Where rectangles are not allowed Shift+Page marks whole records; otherwise it stretches
        // the rectangle.
        SelectRowsByMove(true, d, !rectAllowed, false);
      } else {
        ClearSelectionByKey();
        dataLink_->MoveBy(d);
      }
      return;
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
      const bool end = event->key() == Qt::Key_End;
      // Home and End move across the columns when there are several to move between. In a
      // row-select grid, or with a single visible column, they go to the first or last record
      // instead.
      if (visibleColumns_.size() > 1 && !rowSelect) {
        if (!(shift && multi)) ClearSelectionByKey();
        FocusColumn(end ? lastCol : 0, end ? -1 : 1, shift && multi);
      } else if (shift && multi) {
        SelectRowsByMove(true, end ? 1 : -1, true, true);
      } else {
        ClearSelectionByKey();
        end ? ds->Last() : ds->First();
      }
      return;
    }
    case Qt::Key_Left:
    case Qt::Key_Right: {
      const int step = event->key() == Qt::Key_Right ? 1 : -1;
      if (rowSelect) {
        // A row-select grid has no focused column to move, so the arrows scroll sideways: left
        // until the first scrolling column is reached, right until the last column has come into
        // view.
        if (step < 0 && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
        if (step > 0 && CellRect(ColCount() - 1, Row()).isNull()) SetLeftCol(LeftCol() + 1);
      } else {
        if (!(shift && multi)) ClearSelectionByKey();
        // The step doubles as the search direction, which makes the arrows skip hidden columns.
        FocusColumn(SelectedColumnIndex() + step, step, shift && multi);
      }
      return;
    }
    case Qt::Key_Up:
      // An untouched new record at the end goes away again.
      if (ds->State() == DataSetState::Insert && !ds->Modified() && !dataLink_->IsModified()) {
        ds->Cancel();
        return;
      }
      // Without Shift the row branch is taken as well, because it clears the old selection before
      // moving. With Shift, a rectangle is stretched if the grid allows one.
      SelectRowsByMove(shift, -1, !rectAllowed || !shift, false);
      return;
    case Qt::Key_Down:
      // An untouched new record is left without starting another: the return comes before the
      // append below.
      if (ds->State() == DataSetState::Insert && !ds->Modified() && !dataLink_->IsModified()) {
        ds->MoveBy(1);
        if (!ds->Eof()) ds->Cancel();
        return;
      }
      SelectRowsByMove(shift, 1, !rectAllowed || !shift, false);
      // Eof after the move means there was no further record, so Down on the last one starts a new
      // record when appending is allowed.
      if (ds->Eof() && editable && (AllowedOperations & alopAppendGx)) ds->Append();
      return;
    case Qt::Key_Insert:
      if (!shift && editable) {
        ClearSelectionByKey();
        // Inserting at the cursor is preferred; a grid that allows only appending adds the record
        // at the end.
        if (AllowedOperations & alopInsertGx) {
          ds->Insert();
        } else if (AllowedOperations & alopAppendGx) {
          ds->Append();
        }
      }
      return;
    case Qt::Key_Space: {
      TColumnGx* c = CurrentColumn();
      if (c && !rowSelect && (c->CellKind() == cckCheckBox || c->CellKind() == cckImage)) {
        char16_t key = u' ';
        // The handler may change the key. The box steps only if a space comes back, so a handler
        // can suppress it.
        if (OnKeyPress) OnKeyPress(this, key);
        if (key == u' ') StepCheckBox(shift);
        return;
      }
      break;
    }
    case Qt::Key_Delete: {
      TColumnGx* c = CurrentColumn();
      Field* f = c ? c->BoundField() : nullptr;
      // Delete empties check box and image cells alone. A required field keeps its value, since
      // null would not be accepted there.
      if (f && !rowSelect && !readOnly_ && (c->CellKind() == cckCheckBox || c->CellKind() == cckImage) &&
          !f->Required() && c->IsEditable(true)) {
        f->SetValue(QVariant());
      }
      return;
    }
    default: break;
  }
  // Records are navigated above; the base's cell navigation does not apply to them.
  event->ignore();
  QAbstractScrollArea::keyPressEvent(event);
}

void TCustomDBGridGx::keyReleaseEvent(QKeyEvent* event) {
  // Titles clicked with Ctrl held only collect sort markers. The sorting itself runs once, when
  // Ctrl is let go.
  if (event->key() == Qt::Key_Control && pendingSortMarking_) {
    pendingSortMarking_ = false;
    SortMarkingChanged();
  }
  TCustomGrid::keyReleaseEvent(event);
}

void TCustomDBGridGx::focusInEvent(QFocusEvent* event) {
  // The column the grid opens on was never entered: its input method mode is taken here.
  ApplyColumnIme();
  TCustomGrid::focusInEvent(event);
  if (SelectionHasFocus() != selectionActive_) SelectionActivityChanged();
}

void TCustomDBGridGx::SelectionActivityChanged() {
  selectionActive_ = SelectionHasFocus();
  // Without a selection just the current row looks different with and without focus, so the rest
  // need not be painted again.
  if (selection_.SelectionType() != gstSelNon) InvalidateGrid();
  else InvalidateGridRow(this, Row());
}

void TCustomDBGridGx::focusOutEvent(QFocusEvent* event) {
  // The release of Ctrl would go to another widget from now on, so a sort still waiting for it is
  // carried out here.
  if (pendingSortMarking_) {
    pendingSortMarking_ = false;
    SortMarkingChanged();
  }
  // Leaving for a window outside the grid (not for its own editor).
  QWidget* now = QApplication::focusWidget();
  // Focus going to a popup or to a child of the grid does not count as leaving.
  if (event->reason() != Qt::PopupFocusReason && !(now && (now == this || isAncestorOf(now)))) EditorExit();
  TCustomGrid::focusOutEvent(event);
  if (SelectionHasFocus() != selectionActive_) SelectionActivityChanged();
}

void TCustomDBGridGx::hideEvent(QHideEvent* event) {
  TCustomGrid::hideEvent(event);
  // The grid's window closes: a change made in the grid and not yet posted (a ticked box, a
  // typed cell) is posted now, or the data set closing after the window would drop it. Changes
  // made elsewhere (a form's own fields) are left to their form.
  DataSet* ds = dataLink_->GetDataSet();
  // A window that is still visible means that the grid alone was hidden, for example by a page
  // change; the edit then simply goes on.
  if (window()->isVisible() || !dataLink_->Active() || !ds) return;
  if (!changedRecord_ && !dataLink_->IsModified()) return;
  if (ds->State() != DataSetState::Edit && ds->State() != DataSetState::Insert) return;
  platform::ui::Guard([&] {
    // Typed text is passed to the record first, because Post writes what the record holds.
    if (dataLink_->IsModified()) dataLink_->UpdateRecord();
    ds->Post();
  });
}

// Sorting is done in one place only: by the grid's own handler if there is one, else locally if
// that is chosen and no SortingHandler is installed, else by the data service.
void TCustomDBGridGx::SortMarkingChanged() {
  if (!(optionsGx_ & dghAutoSortMarking)) return;
  if (OnSortMarkingChanged) OnSortMarkingChanged(this);
  else if (SortLocal() && !DBGridGxDataService().SortingHandler) SortRowsByMarkers();
  else DBGridGxDataService().ApplySorting(this);
}

void TCustomDBGridGx::SortRowsByMarkers() {
  DataSet* ds = dataLink_->GetDataSet();
  if (!ds || !dataLink_->Active()) return;
  QStringList keys;
  for (TColumnGx* c : sortedColumns_) {
    const Field* f = c->BoundField();
    if (!f || c->Title()->SortMarker() == smNoneGx) continue;
    // The order of sortedColumns_ decides which key comes first. Field A marked smDownGx followed
    // by B marked smUpGx gives "[A],[B] DESC"; with no marker left the text is empty.
    keys << "[" + f->FieldName() + "]" + (c->Title()->SortMarker() == smUpGx ? QStringLiteral(" DESC") : QString());
  }
  // The rows keep their order when a marked field cannot be sorted (a calculated one, say).
  const QString before = ds->Sort();
  try {
    ds->SetSort(keys.join(QLatin1Char(',')));
  } catch (const platform::db::DbError&) {
    ds->SetSort(before);
  }
}

void TCustomDBGridGx::CurrentColLeaving() {
  if (OnColExit) OnColExit(this);
}

void TCustomDBGridGx::CurrentColEntered() {
  // The input method mode is set before the handler runs, so a handler that changes it has the
  // last word.
  ApplyColumnIme();
  if (OnColEnter) OnColEnter(this);
}

void TCustomDBGridGx::SetImeMode(TImeMode mode) {
  imeMode_ = mode;
  ApplyColumnIme();
}

void TCustomDBGridGx::ApplyColumnIme() {
  const TColumnGx* c = CurrentColumn();
  // A current column's own mode goes before the grid's, which applies when there is no current
  // column. Grid and cell editor both get the result, since either may hold the focus.
  const bool composes = ImeModeComposes(c ? c->ImeMode() : imeMode_);
  setAttribute(Qt::WA_InputMethodEnabled, composes);
  if (TInplaceEdit* editor = InplaceEditor()) editor->setAttribute(Qt::WA_InputMethodEnabled, composes);
}

// ---------------------------------------------------------------------------------------------
// Mouse

bool TCustomDBGridGx::InDataArea(const QPoint& cell) const {
  // With footers the data ends one row above the separator: a separator in row 11 leaves row 10 as
  // the last. Rows below the last record still count as data area, so callers compare with
  // RecordCount themselves.
  const int last = footerRowCount_ > 0 ? SeparatorRow() - 1 : RowCount() - 1;
  return cell.x() >= indicatorOffset_ && cell.y() >= topDataOffset_ && cell.y() <= last;
}

// Puts every mouse action back to rest and can be called when none is running. clickedCell_ is
// left alone on purpose: mouseReleaseEvent reads it after calling this.
void TCustomDBGridGx::EndMouseTracking() {
  EndRecordDrag(false);
  StopAutoScrollTimer();
  // The title is repainted before its column number is lost, or it would go on looking pressed.
  if (pressedTitleColumn_ >= 0) InvalidateCell(pressedTitleColumn_, 0);
  pressedTitleColumn_ = -1;
  titlePressedLook_ = false;
  trackingMouse_ = false;
  areaTracking_ = false;
  rowDragSelecting_ = false;
  dragPending_ = false;
  mouseMode_ = 0;
}

// Works out which part of the grid was hit and lets the first one that claims the press have it:
// filter row, row border, titles, footers, tree node, record drag and last the data cells.
void TCustomDBGridGx::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
    TCustomGrid::mousePressEvent(event);
    return;
  }
  mouseDownPoint_ = pos;
  mouseDownModifiers_ = event->modifiers();
  lastMousePos_ = pos;
  // Forgets the box of an earlier press, so that a later release cannot step it.
  clickedCell_ = {-1, -1};
  if (!TakeFocus()) return;
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  if (cell.x() < 0) return;
  const int dataCol = cell.x() - indicatorOffset_;
  if (FilterRowCount() > 0 && cell.y() == TitleRowCount()) {
    if (dataCol >= 0) StartFilterEdit(dataCol);
    return;
  }
  // A press on a row border in the indicator column sizes the rows.
  if (event->button() == Qt::LeftButton && dataCol < 0 && RowBorderAt(pos) >= 0 && StartColumnMouse(pos, false)) {
    return;
  }
  if (cell.y() < topDataOffset_) {
    if (dataCol < 0) {
      // The corner above the indicator column switches between selecting everything and nothing.
      if ((options_ & dgMultiSelect) && SelectionTypeAllowed(gstAll)) {
        if (selection_.SelectionType() != gstSelNon) {
          selection_.DropSelection();
        } else {
          selection_.SelectEverything();
        }
      }
      return;
    }
    // A press on a title border sizes the column; a press on a title may become a move.
    if (event->button() == Qt::LeftButton && StartColumnMouse(pos, false)) {
      if (dataLink_->Active() && dataLink_->IsModified()) dataLink_->UpdateRecord();
      return;
    }
    if (event->button() == Qt::LeftButton && (options_ & dgColumnResize) && dataCol >= FrozenCols()) {
      // This only arms a possible move, and the press goes on to the title button below.
      // mouseMoveEvent decides later whether it becomes a column move.
      StartColumnMouse(pos, true);
    }
    TColumnGx* column = columns_->ColumnAt(dataCol);
    // Under a multi-line title only the lowest BandHeight pixels belong to the column itself. With
    // the cell's bottom at 59 and a height of 20, a press above y = 40 hits the shared band and is
    // no button click.
    const bool onBand = useMultiTitle_ && dataCol < static_cast<int>(leafColumns_.size()) && leafColumns_[dataCol] &&
                        pos.y() < CellRect(cell.x(), 0).bottom() - leafColumns_[dataCol]->BandHeight + 1;
    if (event->button() == Qt::LeftButton && column->Title()->TitleButton() && !onBand) {
      bool enabled = true;
      // The handler can refuse the button for this column by clearing enabled.
      if (OnCheckButton) OnCheckButton(this, dataCol, column, enabled);
      if (enabled) {
        trackingMouse_ = true;
        pressedTitleColumn_ = cell.x();
        titlePressedLook_ = true;
        InvalidateCell(cell.x(), 0);
        return;
      }
    }
    if (options_ & dgColumnResize) return;
    // Without column sizing a title press focuses its column like a data press.
    DataPress(event, cell);
    return;
  }
  if (footerRowCount_ > 0 && cell.y() >= SeparatorRow()) return;
  if (event->button() == Qt::LeftButton && TreeNodeClick(pos.x(), pos.y(), false)) return;
  if (event->button() == Qt::LeftButton && StartRecordDrag(pos.x(), pos.y(), false)) return;
  DataPress(event, cell);
}

// Carries out a press on a cell: settles pending changes, finds the pressed record again, moves
// there, focuses the column, updates the selection and notes a box to step on release. It runs
// between BeginUpdate and EndUpdate, so each way out must call EndUpdate.
void TCustomDBGridGx::DataPress(QMouseEvent* event, const QPoint& cell) {
  DataSet* ds = dataLink_->GetDataSet();
  if (!dataLink_->Active() || !ds) return;
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool shift = mods & Qt::ShiftModifier;
  const bool ctrl = mods & Qt::ControlModifier;
  const bool left = event->button() == Qt::LeftButton;
  const bool multi = options_ & dgMultiSelect;
  const bool rowSelect = options_ & dgRowSelect;
  const bool clearSel = optionsGx_ & dghClearSelection;
  const bool rectUsable = SelectionTypeAllowed(gstRectangle);
  const bool recordsUsable = SelectionTypeAllowed(gstRecordBookmarks);
  const int dataCol = cell.x() - indicatorOffset_;
  const bool indicator = dataCol < 0;
  // Cell and record are noted before anything moves, because a Shift press uses them as the fixed
  // corner of a new rectangle.
  const int oldCol = SelectedColumnIndex();
  const QByteArray oldBookmark = CurrentBookmarkOrEmpty();
  toggleMode_ = ctrl || !clearSel;
  BeginUpdate();
  try {
    // Posting may take a row away (an untouched new row is cancelled) and move the others up:
    // a box then acts only when the record under it is still the one pressed.
    const int pressedRow = cell.y() - topDataOffset_;
    const QByteArray pressedRecord = cell.y() >= topDataOffset_ && pressedRow < dataLink_->RecordCount() && !ds->IsEmpty()
                                         ? BookmarkOfBufferRow(pressedRow)
                                         : QByteArray();
    // A press on the record being added keeps it being added, so the typing that follows fills it:
    // it is posted, or dropped when untouched, as the cursor leaves it. Whatever else is pending
    // is posted before the press acts.
    const bool onNewRecord = ds->State() == DataSetState::Insert && cell.y() >= topDataOffset_ &&
                             pressedRow == dataLink_->ActiveRecord();
    if (!onNewRecord) ds->CheckBrowseMode();
    else if (dataLink_->IsModified()) dataLink_->UpdateRecord();
    // The press acts on the record pressed, wherever posting left it among the rows shown.
    int dataRow = cell.y() - topDataOffset_;
    if (!pressedRecord.isEmpty() && (dataRow >= dataLink_->RecordCount() || BookmarkOfBufferRow(dataRow) != pressedRecord))
      for (int row = 0; row < dataLink_->RecordCount(); ++row)
        if (BookmarkOfBufferRow(row) == pressedRecord) dataRow = row;
    const bool onDataRow = cell.y() >= topDataOffset_ && dataRow < dataLink_->RecordCount();
    // A Shift press that marks rows must not move the cursor yet: SelectRowsByMove below does so
    // and marks the rows between. In cell mode with rectangles allowed the cursor may move at
    // once, as the old corner was noted above.
    const bool shiftSelects = shift && multi && !(rowSelect == false && !indicator && rectUsable);
    if (onDataRow && dataRow != dataLink_->ActiveRecord() && !shiftSelects) {
      // Set for this one move and taken back on failure too, or later moves would pass for mouse
      // selection.
      selectingByMouse_ = true;
      try {
        dataLink_->MoveBy(dataRow - dataLink_->ActiveRecord());
      } catch (...) {
        selectingByMouse_ = false;
        throw;
      }
      selectingByMouse_ = false;
    }
    if (!indicator) FocusColumn(dataCol, 0, false);
    // A press on a selected cell may start dragging the selection: only a move decides.
    if (DragMode == dmAutomatic && !shift && left && !indicator && onDataRow &&
        IsCellSelected(dataCol, dataRow)) {
      // The selection is left untouched for now. If the button comes up without a move,
      // mouseReleaseEvent treats it as a plain click.
      dragPending_ = true;
      EndUpdate();
      return;
    }
    if (multi && !rowSelect && InDataArea(cell) && !indicator) {
      areaTracking_ = true;
      trackingMouse_ = true;
      if (!ctrl && !shift && clearSel) {
        // A press with the right button inside the selection keeps it, so that a context menu can
        // act on it.
        const bool keep = !left && selection_.IsDataCellSelected(dataCol, CurrentBookmarkOrEmpty());
        if (!keep) selection_.DropSelection();
      }
      if (rectUsable && left && !ds->IsEmpty()) {
        if (shift) {
          // An existing rectangle keeps its fixed corner under Shift; otherwise the cell focused
          // before the press becomes that corner.
          if (selection_.SelectionType() != gstSelRectangle) selection_.Rect().SelectRectCell(oldCol, oldBookmark, false);
          selection_.Rect().SelectRectCell(dataCol, ds->GetBookmark(), true);
        } else {
          selection_.Rect().SelectRectCell(dataCol, ds->GetBookmark(), false);
        }
        // Mode 3 is a rectangle drag and mode 1, set below, a drag over records. DataMove and
        // AutoScrollStep go by this value.
        mouseMode_ = 3;
      }
    }
    // Whole records are marked by a press in the indicator column, in a row-select grid, or where
    // rectangles are not allowed.
    if (recordsUsable && (rowSelect || indicator || !rectUsable) && !ds->IsEmpty()) {
      if (shift && onDataRow && dataRow != dataLink_->ActiveRecord()) {
        SelectRowsByMove(true, dataRow - dataLink_->ActiveRecord(), true, false);
      } else if (ctrl || !clearSel) {
        // The right button changes no mark here, while the left one switches the pressed row and
        // leaves the others.
        if (left) selectedRows_.SetCurrentRowSelected(!selectedRows_.CurrentRowSelected());
        anchorTaken_ = false;
      } else if (left) {
        if (clearSel) selection_.DropSelection();
        selectedRows_.SetCurrentRowSelected(true);
        anchorTaken_ = false;
      }
      mouseMode_ = 1;
      trackingMouse_ = true;
      rowDragSelecting_ = true;
    }
    if (left && !indicator && onDataRow) {
      const TColumnCellKind kind = columns_->ColumnAt(dataCol)->CellKind();
      // The box is noted here and stepped on release. The bookmark test refuses it when the cursor
      // did not end on the pressed record.
      if ((kind == cckCheckBox || kind == cckImage) && CurrentBookmarkOrEmpty() == pressedRecord) {
        clickedCell_ = cell;
        clickedRecord_ = pressedRecord;
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  InvalidateGrid();
  // The editor moved to the pressed cell keeps the focus, so the typing goes into that cell.
  TInplaceEdit* editor = InplaceEditor();
  if (EditorMode() && editor && editor->isVisible() && !editor->hasFocus()) editor->setFocus(Qt::MouseFocusReason);
}

// A record drag has the mouse to itself. After it come column sizing and moving, a pressed title,
// a selection about to be dragged, and drag selection.
void TCustomDBGridGx::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  lastMousePos_ = pos;
  if (dragTimer_) {
    TrackRecordDrag(pos, false);
    return;
  }
  if ((event->buttons() & Qt::LeftButton) && ColumnMouseArmed() && ColumnMouseMove(pos)) {
    // Dragged sideways: the title press became a column move.
    if (pressedTitleColumn_ >= 0) {
      InvalidateCell(pressedTitleColumn_, 0);
      pressedTitleColumn_ = -1;
      titlePressedLook_ = false;
      trackingMouse_ = false;
    }
    return;
  }
  if (pressedTitleColumn_ >= 0) {
    const QPoint cell = MouseCoord(pos.x(), pos.y());
    const bool over = viewport()->rect().contains(pos) && cell.y() == 0 && cell.x() == pressedTitleColumn_;
    // The title looks pressed only while the mouse is over it, and is repainted when that changes,
    // not on each move.
    if (over != titlePressedLook_) {
      titlePressedLook_ = over;
      InvalidateCell(pressedTitleColumn_, 0);
    }
    // Dragged sideways: the press becomes a column move, no longer a button click.
    if (std::abs(pos.x() - mouseDownPoint_.x()) > 3 && (options_ & dgColumnResize)) EndMouseTracking();
    return;
  }
  if (DragPending() && (event->buttons() & Qt::LeftButton)) {
    // The first move after a press on the selection drags it, and does nothing else.
    dragPending_ = false;
    BeginDrag();
    return;
  }
  if (TrackingMouse() && (event->buttons() & Qt::LeftButton) && (RowDragSelecting() || MouseMode() == 3 || AreaTracking())) {
    DataMove(pos, event->modifiers(), true);
    return;
  }
  TCustomGrid::mouseMoveEvent(event);
}

// Extends the selection to the cell under the mouse. The position is pulled inside the viewport,
// so a mouse beyond the edge still hits the edge cell, while the raw position is kept for
// scrolling.
void TCustomDBGridGx::DataMove(const QPoint& rawPos, Qt::KeyboardModifiers, bool leftHeld) {
  const QPoint pos(std::clamp(rawPos.x(), 0, std::max(0, viewport()->width() - 1)),
                   std::clamp(rawPos.y(), 0, std::max(0, viewport()->height() - 1)));
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  // The test uses the first data column and so judges the row alone; a drag along the indicator
  // column counts as well.
  if (cell.y() >= topDataOffset_ && InDataArea(QPoint(indicatorOffset_, cell.y()))) {
    const int dataRow = cell.y() - topDataOffset_;
    if (dataRow < dataLink_->RecordCount() && dataRow != dataLink_->ActiveRecord()) {
      // As long as the mouse is still on the press point the move does not select.
      SelectRowsByMove(leftHeld && rawPos != mouseDownPoint_, dataRow - dataLink_->ActiveRecord(), RowDragSelecting(),
                       false);
    }
  }
  if (AreaTracking() && cell.x() >= indicatorOffset_ && cell.x() - indicatorOffset_ != SelectedColumnIndex()) {
    const int col = cell.x() - indicatorOffset_;
    FocusColumn(col, col > SelectedColumnIndex() ? 1 : -1, false);
    if (mouseMode_ == 3) {
      // The column actually focused is used, since FocusColumn may have skipped a hidden one.
      selection_.Rect().SelectRectCell(SelectedColumnIndex(), CurrentBookmarkOrEmpty(), true);
    }
  }
  lastMousePos_ = rawPos;
  AutoScrollStep();
}

// Scrolls while the mouse is held outside the data rows and restarts the timer for the next step.
// Back inside, the distance is 0 and the timer stops.
void TCustomDBGridGx::AutoScrollStep() {
  const QPoint pos = lastMousePos_;
  const int lastRow = footerRowCount_ > 0 ? SeparatorRow() - 1 : RowCount() - 1;
  const QRect first = CellRect(0, topDataOffset_);
  const QRect last = CellRect(0, lastRow);
  const int top = first.isNull() ? 0 : first.top();
  const int bottom = last.isNull() ? viewport()->height() : BottomOf(last);
  const DragOutside out = DistanceOutside(pos, top, bottom);
  const int vdir = out.vdir, hdir = out.hdir, d = out.distance;
  if (d == 0) {
    StopAutoScrollTimer();
    return;
  }
  const bool leftHeld = QApplication::mouseButtons() & Qt::LeftButton;
  BeginUpdate();
  try {
    if (vdir != 0) {
      // The step grows with the distance: 20 pixels outside move 20 / 6 = 3 records, 60 pixels are
      // capped at 8, and fewer than 6 move none.
      const int rows = vdir * std::min(d / 6, 8);
      if (rows != 0) {
        if (mouseMode_ == 3) {
          dataLink_->MoveBy(rows);
          selection_.Rect().SelectRectCell(SelectedColumnIndex(), CurrentBookmarkOrEmpty(), true);
        } else {
          SelectRowsByMove(leftHeld || TrackingMouse(), rows, RowDragSelecting(), false);
        }
      }
    }
    if (hdir != 0 && AreaTracking()) {
      const int target = SelectedColumnIndex() + hdir;
      // Sideways the focus goes one column per step, stretching the rectangle only in mode 3.
      if (target >= 0 && target < columns_->Count()) FocusColumn(target, hdir, mouseMode_ == 3);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  viewport()->update();
  StartAutoScrollTimer(AutoScrollDelay(d));
}

void TCustomDBGridGx::AutoScrollTick() {
  // The timer is stopped when no selecting drag is in progress, for example after EndMouseTracking
  // has set the mode to 0.
  if (AutoScrollTimerOn() && MouseMode() >= 1 && MouseMode() <= 3) {
    AutoScrollStep();
  } else {
    StopAutoScrollTimer();
  }
}

void TCustomDBGridGx::timerEvent(QTimerEvent* event) {
  // A timer field of 0 means that no timer runs, so it must not be matched against an event.
  if (event->timerId() == dragTimer_ && dragTimer_ != 0) {
    TrackRecordDrag(lastMousePos_, true);
    return;
  }
  if (event->timerId() == searchTimer_ && searchTimer_ != 0) {
    StopIncrementalSearch();
    return;
  }
  TCustomGrid::timerEvent(event);
}

// Finishes what the press began. Record drags and column sizing end here without any click; a
// title button or a check box acts only if the mouse is let go where it was pressed.
void TCustomDBGridGx::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (dragTimer_) {
    // Letting go of the left button completes the drag; any other button calls it off.
    EndRecordDrag(event->button() == Qt::LeftButton);
    return;
  }
  if (event->button() == Qt::LeftButton && ColumnMouseArmed() && ColumnMouseRelease(pos)) {
    EndMouseTracking();
    return;
  }
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  if (DragPending()) {
    // Pressed on the selection and let go without a move: a plain click after all.
    dragPending_ = false;
    if (ctrl && (options_ & dgRowSelect)) {
      selectedRows_.SetCurrentRowSelected(!selectedRows_.CurrentRowSelected());
    } else if (optionsGx_ & dghClearSelection) {
      selection_.DropSelection();
    }
    InvalidateGrid();
  }
  if (pressedTitleColumn_ >= 0) {
    // Copied because EndMouseTracking resets the field to -1.
    const int gridCol = pressedTitleColumn_;
    const bool over = viewport()->rect().contains(pos) && cell.y() == 0 && cell.x() == gridCol;
    EndMouseTracking();
    if (over) {
      TColumnGx* column = columns_->ColumnAt(gridCol - indicatorOffset_);
      if (OnTitleBtnClick) OnTitleBtnClick(this, gridCol - indicatorOffset_, column);
      // With Ctrl held the sort waits for the key's release, which lets the user mark several
      // titles before the rows are sorted.
      pendingSortMarking_ = ctrl;
      if (optionsGx_ & dghAutoSortMarking) {
        column->Title()->ToggleSortMarker(ctrl && (optionsGx_ & dghMultiSortMarking));
        RebuildSortedColumns();
        InvalidateGrid();
      }
      if (!ctrl) SortMarkingChanged();
    }
  }
  EndMouseTracking();
  TCustomGrid::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || cell.x() < indicatorOffset_) return;
  TColumnGx* column = columns_->ColumnAt(cell.x() - indicatorOffset_);
  if (cell.y() < topDataOffset_) {
    if (OnTitleClick) OnTitleClick(this, column);
    return;
  }
  // Empty space below the last record is no cell, so neither a box nor OnCellClick reacts there.
  if (!dataLink_->Active() || !InDataArea(cell) || cell.y() - topDataOffset_ >= dataLink_->RecordCount()) return;
  // Cell and record must both be those of the press. Columns that step on a double click are left
  // to mouseDoubleClickEvent.
  if (cell == ClickedCell() && CurrentBookmarkOrEmpty() == clickedRecord_ && !column->DblClickNextVal())
    StepCheckBox(event->modifiers() & Qt::ShiftModifier, cell.x() - indicatorOffset_);
  clickedCell_ = {-1, -1};
  if (OnCellClick) OnCellClick(column);
}

void TCustomDBGridGx::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // A double click on a title border is tried first, and then nothing else happens.
  if (event->button() == Qt::LeftButton && (optionsGx_ & dghDblClickOptimizeColWidth) &&
      ColumnMouseDoubleClick(pos)) {
    return;
  }
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  if (event->button() == Qt::LeftButton && cell.x() >= indicatorOffset_ && InDataArea(cell)) {
    TColumnGx* column = columns_->ColumnAt(cell.x() - indicatorOffset_);
    const TColumnCellKind kind = column->CellKind();
    // The release handler skips these columns, so the value steps once per double click and not on
    // single clicks.
    if ((kind == cckCheckBox || kind == cckImage) && column->DblClickNextVal()) {
      StepCheckBox(event->modifiers() & Qt::ShiftModifier, cell.x() - indicatorOffset_);
    }
  }
  // A double click is also a press of its own; on a cell it opens the editor.
  mousePressEvent(event);
  // Using at least 1 lets the first row of an empty data set open the editor too.
  if (event->button() == Qt::LeftButton && cell.x() >= indicatorOffset_ && InDataArea(cell) &&
      cell.y() - topDataOffset_ < std::max(1, dataLink_->RecordCount())) {
    ShowEditor();
  }
  // The click lands on the viewport, which the control's own event filter never sees.
  if (event->button() == Qt::LeftButton && OnDblClick) {
    event->accept();
    platform::ui::Guard([&] { OnDblClick(this); });
  }
}

// ---------------------------------------------------------------------------------------------
// Tooltips

bool TCustomDBGridGx::CellHintAt(const QPoint& pos, QString& text, QRect& area) {
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  if (cell.x() < indicatorOffset_ || cell.y() < 0) return false;
  if (QApplication::keyboardModifiers() & Qt::ControlModifier) return false;
  TColumnGx* column = columns_->ColumnAt(cell.x() - indicatorOffset_);
  const QRect rect = CellRect(cell.x(), cell.y());
  if (rect.isNull()) return false;
  CellFont font = column->Font();
  TAlignment alignment = column->Alignment();
  bool wrap = false;
  bool alwaysTip = false;
  if (cell.y() < topDataOffset_) {
    // A hint set on the title goes before its caption and does not depend on the ToolTips setting.
    if (!column->Title()->Hint.isEmpty()) {
      text = column->Title()->Hint;
      area = rect;
      return true;
    }
    if (!column->Title()->ToolTips()) return false;
    font = column->Title()->Font();
    alignment = column->Title()->Alignment();
    text = column->Title()->Caption();
  } else if (footerRowCount_ > 0 && cell.y() > SeparatorRow()) {
    if (!column->ToolTips() || !dataLink_->Active()) return false;
    // Footer rows are counted from the one after the separator: with the separator in row 11, grid
    // row 12 is footer row 0.
    const int footerRow = cell.y() - SeparatorRow() - 1;
    const TColumnFooterGx* footer = column->FooterForRow(footerRow);
    font = footer->Font();
    alignment = footer->Alignment();
    text = FooterValueText(footerRow, column->Index());
  } else {
    const int dataRow = cell.y() - topDataOffset_;
    if (!column->ToolTips() || !dataLink_->Active() || dataRow >= dataLink_->RecordCount()) return false;
    const int saved = dataLink_->ActiveRecord();
    // The column reads its values from the active record, so the row under the mouse becomes
    // active for a moment. It is set back on failure as well.
    dataLink_->SetActiveRecord(dataRow);
    try {
      TColCellParamsGx params;
      params.Font = &font;
      params.Text = column->CurrentDisplayText();
      params.Alignment = alignment;
      const TColumnCellKind kind = column->CellKind();
      if (kind == cckCheckBox || kind == cckImage) {
        alignment = taLeftJustify;
        // A box or picture does not show its value as text, so the tip appears even though nothing
        // is cut off.
        alwaysTip = true;
        if (kind == cckCheckBox) params.Text = column->CheckState() == 1 ? QStringLiteral("True") : QStringLiteral("False");
      }
      // The handler may change text, alignment and, through the pointer, the local font, so what
      // is measured below includes its changes.
      column->RaiseGetCellParams(false, params);
      text = params.Text;
      alignment = params.Alignment;
    } catch (...) {
      dataLink_->SetActiveRecord(saved);
      throw;
    }
    dataLink_->SetActiveRecord(saved);
    wrap = column->WordWrap() && multiLineRows_;
  }
  if (text.isEmpty()) return false;
  const QFontMetrics fm(font.font);
  const int margin = CellTextMargin();
  const int room = rect.width() - margin;
  int needed = 0;
  if (wrap) {
    // Wrapped text is measured by the height it takes at the cell's width. That width is kept at 1
    // or more for very narrow columns.
    needed = fm.boundingRect(QRect(0, 0, std::max(room, 1), 0), Qt::TextWordWrap, text).height();
  }
  const bool fits = wrap ? needed <= rect.height() : fm.horizontalAdvance(text) <= room;
  const int columnRight = RightOf(rect);
  // Right-aligned text may fit its column and still be out of sight when the column runs past the
  // right edge of the viewport.
  const bool cutRight = alignment == taRightJustify && RightOf(rect) > viewport()->width() + 2;
  if (fits && !alwaysTip && !cutRight) return false;
  (void)columnRight;
  area = rect;
  return true;
}

}  // namespace grid

namespace grid {

bool TCustomDBGridGx::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ContextMenu) return ContextPopup(static_cast<QContextMenuEvent*>(event));
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    QString text;
    QRect area;
    if (CellHintAt(help->pos(), text, area)) {
      QToolTip::showText(help->globalPos(), text, viewport(), area);
    } else {
      // Without a hint for this place, a tip left from another cell is taken away.
      QToolTip::hideText();
    }
    return true;
  }
  return TCustomGrid::viewportEvent(event);
}

// Fits the column to its widest text in title, records and footers. If columns are selected, those
// are fitted along with it, and with everything selected all columns are.
void TCustomDBGridGx::OptimizeColumnWidth(TColumnGx* column) {
  std::vector<TColumnGx*> list{column};
  if (selection_.SelectionType() == gstSelColumns) {
    for (int i = 0; i < selection_.Columns().Count(); ++i) {
      if (selection_.Columns().ColumnAt(i) != column) list.push_back(selection_.Columns().ColumnAt(i));
    }
  } else if (selection_.SelectionType() == gstSelAll) {
    list.clear();
    for (const auto& c : columns_->Items()) list.push_back(c.get());
  }
  std::vector<int> widths;
  for (TColumnGx* c : list) {
    const QFontMetrics fm(c->Title()->Font().font);
    // Allows 4 pixels of margin and 16 for a sort marker: a marked caption 50 pixels wide asks for
    // 4 + 50 + 16 = 70.
    widths.push_back(4 + fm.horizontalAdvance(c->Title()->Caption()) + (c->Title()->SortMarker() != smNoneGx ? 16 : 0));
  }
  DataSet* ds = dataLink_->GetDataSet();
  if (!dataLink_->Active() || !ds) return;
  // Every record is visited with the real cursor, so controls are switched off and the view is
  // saved. This takes longer the more records there are.
  ds->DisableControls();
  SaveViewPosition();
  try {
    const TColumnGx* treeColumn = visibleColumns_.empty() ? nullptr : visibleColumns_.front();
    for (ds->First(); !ds->Eof(); ds->Next()) {
      for (std::size_t i = 0; i < list.size(); ++i) {
        const QFontMetrics fm(list[i]->Font().font);
        // The first visible column of a tree holds the record's indent as well.
        const int indent = list[i] == treeColumn ? TreeIndentWidth() : 0;
        widths[i] = std::max(widths[i], fm.horizontalAdvance(list[i]->CurrentDisplayText()) + 4 + indent);
      }
    }
  } catch (...) {
    RestoreViewPosition();
    ds->EnableControls();
    throw;
  }
  // The position is restored before controls are switched on again, here as in the error path, so
  // the grid wakes up on its old record.
  RestoreViewPosition();
  ds->EnableControls();
  for (std::size_t i = 0; i < list.size(); ++i) {
    for (int r = 0; r < footerRowCount_; ++r) {
      const QFontMetrics fm(list[i]->FooterForRow(r)->Font().font);
      widths[i] = std::max(widths[i], fm.horizontalAdvance(FooterValueText(r, list[i]->Index())) + 5);
    }
    // Widths are set at the very end, so an error while reading the records leaves all columns as
    // they were.
    list[i]->SetWidth(widths[i]);
  }
}

}  // namespace grid
