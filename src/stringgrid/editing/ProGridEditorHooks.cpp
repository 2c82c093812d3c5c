// The default editor walking into the neighbouring cells with the arrow keys, the editor
// opened by a single press with its caret where the pointer was, and the editor controls'
// buttons, list and calendar closing.
#include <QComboBox>
#include <QScopedValueRollback>

#include "stringgrid/controls/PSGEdit.h"
#include "stringgrid/controls/ProDateTimePicker.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/editing/ProInplaceEdit.h"

namespace stringgrid {

void TProStringGrid::CursorWalk(bool forward) {
  const int col = Col(), row = Row();
  int nextCol = col, nextRow = row;
  if (forward) {
    nextCol = col + CellSpan(col, row).x() + 1;
    if (nextCol > LastDataCol()) {
      nextCol = FixedCols();
      ++nextRow;
    }
  } else {
    nextCol = BaseCell(col, row).x() - 1;
    if (nextCol < FixedCols()) {
      nextCol = LastDataCol();
      --nextRow;
    }
  }
  if (nextRow < FixedRows() || nextRow > LastDataRow()) return;  // the walk stops at the grid's ends
  // A refused text keeps the editor open where it is.
  if (!EndEdit()) return;
  const QPoint b = BaseCell(nextCol, nextRow);
  FocusCell(b.x(), b.y());
  setFocus(Qt::OtherFocusReason);
  // A check box or radio cell is stepped onto, never edited.
  if (Navigation.CursorWalkAlwaysEdit && !IsControlCell(b.x(), b.y())) {
    ShowEditor();
    if (editor_ && editor_->isVisible() && !Navigation.EditSelectAll) {
      editor_->deselect();
      editor_->setCursorPosition(forward ? 0 : static_cast<int>(editor_->text().size()));
    }
  }
}

void TProStringGrid::PlaceEditorCaret(const QPoint& pos) {
  if (!MouseActions.CaretPositioning || !editingActive_ || !editor_ || !editor_->isVisible()) return;
  editor_->deselect();
  editor_->setCursorPosition(editor_->cursorPositionAt(editor_->mapFrom(viewport(), pos)));
}

bool TProStringGrid::DirectEditPress(const QPoint& pos) {
  const bool direct = MouseActions.DirectEdit;
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  if (cell.x() < 0 || cell.y() < 0 || IsFixed(cell.x(), cell.y())) return false;
  const QPoint b = BaseCell(cell.x(), cell.y());
  const bool combo = ControlLook.DropDownAlwaysVisible && HasComboBox(b.x(), b.y());
  const QRect cellRect = MergedCellRect(b.x(), b.y());
  // A press on the 18 pixels of a cell's spin buttons opens the spin editor stepped once.
  const bool spin = HasSpinEdit(b.x(), b.y()) && pos.x() > cellRect.right() - 18;
  if (!direct && !combo && !spin) return false;
  if (IsControlCell(b.x(), b.y()) || !IsCellEditable(b.x(), b.y())) return false;
  if (spin) {
    SpinStepUp = pos.y() < cellRect.center().y();
    SpinStepDown = !SpinStepUp;
    if (Col() != b.x() || Row() != b.y()) FocusCell(b.x(), b.y());
    EndCellDrag();
    const bool shown = ShowEditor();
    SpinStepUp = SpinStepDown = false;
    return shown;
  }
  // A press near the left or right edge may start a column sizing or a drag instead.
  const QRect r = MergedCellRect(b.x(), b.y());
  if (pos.x() < r.left() + 4 || pos.x() > r.right() - 4) return false;
  if (Col() != b.x() || Row() != b.y()) FocusCell(b.x(), b.y());
  EndCellDrag();
  if (!ShowEditor()) return false;
  PlaceEditorCaret(pos);
  return true;
}

TEditorType TProStringGrid::GetEditorType(int col, int row) {
  TEditorType kind = DefaultEditor;
  if (OnGetEditorType) OnGetEditorType(this, col, row, kind);
  return kind;
}

bool TProStringGrid::HasComboBox(int col, int row) {
  if (OnHasComboBox) {
    bool has = false;
    OnHasComboBox(this, col, row, has);
    return has;
  }
  if (!ControlLook.DropDownAlwaysVisible) return false;
  const TEditorType kind = GetEditorType(col, row);
  return kind == edComboEdit || kind == edComboList || kind == edUniComboEdit || kind == edUniComboList;
}

void TProStringGrid::EllipsClick() {
  if (buttonControl_ && activeControl_ == buttonControl_) {
    // The cell's button editor: the answer is its caption and the cell's text.
    QString s = buttonControl_->text();
    if (OnEllipsClick) OnEllipsClick(this, notedCol_, notedRow_, s);
    // The handler may have written the cell or moved or removed its row, which ended the edit:
    // its call stands, and the answer would land on whatever book stands there now.
    if (!editingActive_ || activeControl_ != buttonControl_) return;
    buttonControl_->setText(s);
    const QScopedValueRollback own(editorWrites_, true);
    WriteCellText(notedCol_, notedRow_, s);
    return;
  }
  TPsgEditBtn* e = editBtn_;
  if (!e || activeControl_ != e) return;
  QString s = e->text();
  if (OnEllipsClick) OnEllipsClick(this, notedCol_, notedRow_, s);
  e->setText(s);
  e->selectAll();
  e->update();
}

void TProStringGrid::WideEllipsClick() {
  TPsgEditBtn* e = uniEditBtn_;
  if (!e || activeControl_ != e) return;
  QString s = e->text();
  if (OnWideEllipsClick) OnWideEllipsClick(this, notedCol_, notedRow_, s);
  if (s != e->text()) e->setText(s);
}

void TProStringGrid::ComboClosed() {
  if (!combo_ || activeControl_ != combo_) return;
  if (MouseActions.DirectComboClose && combo_->currentIndex() >= 0) {
    combo_->setEditText(combo_->itemText(combo_->currentIndex()));
    if (EndEdit()) setFocus(Qt::OtherFocusReason);
  }
  if (OnComboCloseUp) OnComboCloseUp(this, Row(), RealColIndex(Col()));
}

void TProStringGrid::DatePickerClosed() {
  if (!picker_ || activeControl_ != picker_) return;
  if (OnDatePickerCloseUp) OnDatePickerCloseUp(this, Row(), Col());
  if (MouseActions.DirectDateClose && EndEdit()) setFocus(Qt::OtherFocusReason);
}

void TProStringGrid::DateTimePickerChanged() {
  if (picker_ && activeControl_ == picker_ && OnDateTimeChange) OnDateTimeChange(this, Col(), Row(), picker_->DateTime());
}

}  // namespace stringgrid
