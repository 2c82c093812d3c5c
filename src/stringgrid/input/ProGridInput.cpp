// Keyboard, mouse and wheel over the grid base's navigation, selection, sizing and moving: check
// boxes, radio groups and buttons by click and key, anchors, sort clicks, zoom and proportional
// scrolling.
#include <QScopeGuard>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QHelpEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "stringgrid/hints/HTMLHintWindow.h"
#include "stringgrid/CurrentCellKeeper.h"
#include "stringgrid/editing/ProGridEditors.h"
#include "stringgrid/editing/ProInplaceEdit.h"
#include "stringgrid/ProUtil.h"
#include "stringgrid/html/PsgHTMLE.h"

namespace stringgrid {

bool TProStringGrid::CanSelectCell(int col, int row) { return AllowCellSelect(col, row); }

bool TProStringGrid::RangeSelectAllowed() const { return RangeSelect || TBaseGrid::RangeSelectAllowed(); }

bool TProStringGrid::RowSizingAllowed() const {
  return RowSizing || MouseActions.AllRowSize || TBaseGrid::RowSizingAllowed();
}

int TProStringGrid::FirstSizableCol() const { return MouseActions.SizeFixedCol ? 0 : FixedCols(); }

int TProStringGrid::FirstSizableRow() const { return MouseActions.SizeFixedRow ? 0 : FixedRows(); }

void TProStringGrid::ColumnSized(int col) { UserColumnSized(col); }

void TProStringGrid::RowSized(int row) { UserRowSized(row); }

void TProStringGrid::ColumnMoved(int fromIndex, int toIndex) {
  HideArrows();
  RestoreGridCursor();
  // A drop where OnColumnMoving said no moves nothing.
  if (!columnDropAllowed_) return;
  MoveColumn(fromIndex, toIndex);
}

void TProStringGrid::ColumnSizeFit(int col) {
  AutoSizeColumn(col);
  // The release that follows the double click is not a sort click.
  suppressClickSort_ = true;
}

void TProStringGrid::keyPressEvent(QKeyEvent* e) {
  if (editingActive_ && editor_ && editor_->isVisible()) {
    // Keys that reach the grid during an edit belong to the editor.
    if (!forwardingKey_) {
      forwardingKey_ = true;
      QApplication::sendEvent(editor_, e);
      forwardingKey_ = false;
    }
    e->accept();
    return;
  }
  if (!inKeyWrap_) {
    KeyDownWrapped(e);
    return;
  }
  if (KeptByEditLink(e)) return;
  HandleKeyPress(e);
}

void TProStringGrid::HandleKeyPress(QKeyEvent* e) {
  const int col = Col(), row = Row();
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  // Esc restores the cell before the handler hears of it; other characters may be dropped by it.
  if (e->key() == Qt::Key_Escape) {
    CancelEdit();
    QChar key(27);
    if (OnKeyPress) OnKeyPress(this, key);
    return;
  }
  if (OnKeyPress) {
    QChar key;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) key = QChar(13);
    else if (e->key() == Qt::Key_Backspace) key = QChar(8);
    else if (!e->text().isEmpty() && e->key() != Qt::Key_Tab) key = e->text()[0];
    if (!key.isNull()) {
      OnKeyPress(this, key);
      if (key.isNull()) return;
    }
  }
  switch (e->key()) {
    case Qt::Key_F2:
      ShowEditor();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (Navigation.AdvanceOnEnter) {
        AdvanceToNextCell();
        if (Navigation.AlwaysEdit) ShowEditorAtCurrent();
      } else if (GridOptions() & grid::goEditing) {
        ShowEditor();
      }
      return;
    case Qt::Key_Space:
      if (!ctrl && IsCheckBoxCell(col, row)) {
        ToggleCheckBox(col, row, true);
        return;
      }
      if (!ctrl && IsRadioCell(col, row)) {
        NextRadioItem(col, row, true);
        return;
      }
      break;
    default: break;
  }
  const QString t = e->text();
  if (!ctrl && grid::TypesPrintable(t) && !IsToggleCell(col, row)) {
    PendingKey = t;
    if (ShowEditor()) {
      // A control editor was handed the character itself.
      if (activeControl_ || !editor_ || !editor_->isVisible()) return;
      PendingKey.clear();
      editor_->setText(QString());
      QApplication::sendEvent(editor_, e);
      // A key the cell's editor refuses (a letter in a number cell) leaves the cell as it was:
      // the editor, emptied for the key, closes again rather than store an empty text.
      if (editor_->text().isEmpty()) CancelEdit();
      return;
    }
    PendingKey.clear();
  }
  // Navigation, Tab and Ctrl+A (which never toggles the check box under the cursor).
  TBaseGrid::keyPressEvent(e);
}

void TProStringGrid::keyReleaseEvent(QKeyEvent* e) {
  if (OnKeyUp) {
    int key = e->key();
    OnKeyUp(this, key, e->modifiers());
  }
  TBaseGrid::keyReleaseEvent(e);
  const int k = e->key();
  const bool arrow = k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down;
  const bool tab = k == Qt::Key_Tab && (GridOptions() & grid::goTabs);
  // The cell reached by the key is edited at once.
  if (Navigation.AlwaysEdit && (arrow || tab) && !editingActive_ && hasFocus()) ShowEditorAtCurrent();
  if (MouseActions.DisjunctCellSelect && k == Qt::Key_Space && !(GridOptions() & grid::goEditing))
    PickDisjunctCell(QPoint(Col(), Row()), e->modifiers());
}

void TProStringGrid::focusInEvent(QFocusEvent* e) {
  TBaseGrid::focusInEvent(e);
  if (destroying_) return;
  const QPoint b = BaseCell(Col(), Row());
  if (!IsCheckBoxCell(b.x(), b.y())) {
    if (rich_ && rich_->isVisible()) EndEdit();
    const bool inView = Row() >= TopRow() && Row() < TopRow() + VisibleRowCount() + 1 && Col() >= LeftCol() &&
                        Col() < LeftCol() + VisibleColCount() + 1;
    const bool busy = editingActive_ || ColumnMoving() || Panning();
    if (Navigation.AlwaysEdit && inView && !busy && InGrid(Col(), Row()) && !IsFixed(Col(), Row())) {
      bool open = editor_ != nullptr;
      if (!open && !MouseActions.DirectEdit && !ControlLook.DropDownAlwaysVisible) open = HasComboBox(Col(), Row());
      // Only the can-edit event may let a focus gain open the editor.
      bool canEdit = false;
      if (open) CanEditCell(Col(), Row(), canEdit);
      if (open && canEdit) ShowEditor();
    }
  }
  if (!editingActive_) NoteEditCell(Col(), Row());
  // A grid of nothing but its fixed row or column shows no selection.
  if ((FixedRowAlways() && RowCount() == 1) || (FixedColAlways() && ColCount() == 1)) HideSelection();
}

bool TProStringGrid::ShowEditorAtCurrent() {
  const QPoint b = BaseCell(Col(), Row());
  if (IsControlCell(b.x(), b.y())) return false;
  if (Row() < TopRow()) SetTopRow(Row());
  if (Col() < LeftCol()) SetLeftCol(Col());
  return ShowEditor();
}

QString TProStringGrid::CellHint(int col, int row) const {
  QString hint;
  QPoint at;
  GetCellHintInfo(QPoint(col, row), hint, at);
  return hint;
}

bool TProStringGrid::GetCellHintInfo(const QPoint& cell, QString& hint, QPoint& at) const {
  hint.clear();
  if (cell.x() < 0 || cell.y() < 0) return false;
  const int col = cell.x(), row = cell.y();
  const QRect r = MergedCellRect(col, row);
  // Below the cell, unless the text shows over the cell or a comment at its corner.
  at = QPoint(r.left(), r.top() + r.height() + 6);
  QString wide;
  GetCellHint(col, row, hint, wide);
  if (!hint.isEmpty()) return true;
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (g && g->CellType == ctComment) {
    hint = g->CellText;
    at = QPoint(r.left() + r.width(), r.top());
    return !hint.isEmpty();
  }
  const QString shown = ScreenText(col, row, ReadCellText(col, row));
  // A plain hint shows the text the cell shows: a text of markup read as the cell draws it, a
  // plain one as it stands.
  QString text = shown;
  if (!HTMLHint && DetectCellTextKind(text, EnableHTML) == ctkHtml) text = HtmlShownText(text);
  const bool dataCell = !IsFixedForNavigation(col, row);
  bool show = HintShowCells && dataCell;
  if (!show && HintShowLargeText) show = MeasureCellText(col, row, false).width() > r.width() - CellPaddingX;
  if (!show) return false;
  hint = text;
  at = r.topLeft();
  return !hint.isEmpty();
}

void TProStringGrid::ShowCellHint(const QPoint& cell, const QPoint& /*globalPos*/) {
  THTMLHintWindow::HintFontName() = font().family();
  QString hint;
  QPoint at;
  GetCellHintInfo(cell, hint, at);
  OfficeHint.Notes.clear();
  if ((OnGridHint || OnGridWideHint) && !hint.isEmpty()) OfficeHint.Notes = hint.split(QLatin1Char('\n'));
  const bool office = OnOfficeHint && cell.x() >= 0;
  if (office) OnOfficeHint(this, cell.x(), cell.y(), &OfficeHint);
  hintWindow_->OfficeHint = office ? &OfficeHint : nullptr;
  hintCell_ = cell;
  // An office hint shows its notes instead of the text they came from.
  const QString text = office ? QString() : hint;
  if (text.isEmpty() && !(office && !OfficeHint.IsEmpty())) {
    hintWindow_->hide();
    return;
  }
  hintWindow_->Color = HintColor;
  hintWindow_->ActivateHint(QRect(viewport()->mapToGlobal(at), QSize()), text);
}

bool TProStringGrid::viewportEvent(QEvent* event) {
  // A raised redraw lock (SuspendRedraw or AddRedrawLock) paints nothing.
  if (event->type() == QEvent::Paint && redrawLock_ > 0) return true;
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QPoint cell = MouseCoord(help->pos().x(), help->pos().y());
    if (ShowAnchorHint(cell, help->pos(), help->globalPos())) return true;
    ShowCellHint(MouseCoord(help->pos().x(), help->pos().y()), help->globalPos());
    return true;
  }
  if ((event->type() == QEvent::MouseMove || event->type() == QEvent::Leave) && hintWindow_->isVisible()) {
    // The hint belongs to its cell: another cell (or leaving the grid) takes it down.
    const QPoint at = event->type() == QEvent::MouseMove ? static_cast<QMouseEvent*>(event)->position().toPoint()
                                                         : QPoint(-1, -1);
    if (event->type() == QEvent::Leave || MouseCoord(at.x(), at.y()) != hintCell_) hintWindow_->hide();
  }
  return TBaseGrid::viewportEvent(event);
}

bool TProStringGrid::ClickRadioAt(int col, int row, const QPoint& pos) {
  const int item = RadioItemAt(col, row, pos);
  TCellGraphic* g = GetCellGraphic(col, row);
  bool can = true;
  if (!ControlLook.RadioAlwaysActive) CanEdit(col, row, can);
  if (item < 0 || !can) return false;
  if (g->CellIndex >= 0) g->CellIndex = item;
  g->CellVariant = item;
  WriteCellText(col, row, g->RadioItems.at(item));
  if (OnRadioClick) OnRadioClick(this, col, row, item);
  return true;
}

int TProStringGrid::RadioItemAt(int col, int row, const QPoint& pos) const {
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (!g || g->CellType != ctRadio) return -1;
  const QRect r = MergedCellRect(col, row);
  const QFontMetrics fm(font());
  // The buttons where the painter put them: RadioSize apart in the classic and flat looks, 16
  // in the others; in a row each option spans its button and caption.
  const TControlStyle look = ControlLook.ControlStyle;
  const int size = look == csClassic || look == csFlat ? ControlLook.RadioSize : 16;
  const int line = std::max(size, fm.height());
  int x = r.left() + 2;
  for (int i = 0; i < g->RadioItems.size(); ++i) {
    const int w = size + fm.horizontalAdvance(g->RadioItems[i]);
    const bool first = i == 0, last = i + 1 == g->RadioItems.size();
    const QRect item = g->CellBoolean
                           ? QRect(first ? r.left() : x, r.top(), w + (first ? 2 : 0) + (last ? r.width() : 0), r.height())
                           : QRect(r.left(), first ? r.top() : r.top() + 2 + i * line, r.width(), line + (first ? 2 : 0));
    if (item.intersected(r).contains(pos)) return i;
    x += w;
  }
  return -1;
}

void TProStringGrid::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  const QPoint pos = e->position().toPoint();
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  pressCell_ = cell;
  glyphPress_ = false;
  if (e->button() == Qt::LeftButton && hoverCell_ == cell && cell.x() >= 0 && IsHoverFixedCell(cell.x(), cell.y())) {
    hoverPressed_ = true;
    RepaintCell(cell.x(), cell.y());
  }
  if (e->button() == Qt::LeftButton && SelectionResizePress(pos)) return;
  if (MousePressFront(e)) {
    pressCell_ = QPoint(-1, -1);
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  SpinStepUp = SpinStepDown = false;
  suppressClickSort_ = false;
  NoteSizingStart();
  if (ArmOleDrag(pos, e->modifiers())) return;
  if (StartColumnMouse(pos, true)) return;
  if (FormulaPicking && cell.x() >= 0 && cell.y() >= 0) {
    // Picking a reference for a formula: the cell is reported, not selected.
    FormulaClickHook(RealColIndex(cell.x()), cell.y());
    return;
  }
  if (cell.x() == 0 && IsNodeRow(cell.y()) &&
      IsInNodeGlyph(cell.y(), pos.x() - UnclippedCellRect(0, cell.y()).left())) {
    const int node = cell.y();
    if (node < FixedRows()) {
      // The header's node opens or closes every node at once and shows the new state.
      if (MouseActions.NodeAllExpandContract) {
        TCellGraphic* g = GetCellGraphic(0, node);
        if (g->CellBoolean) ExpandAll();
        else ContractAll();
        g->CellBoolean = !g->CellBoolean;
        viewport()->update();
      }
    } else {
      // Nodes above may close (ExpandOne) and move the clicked one: it is found by its record.
      const quint64 clicked = MouseActions.MoveRowOnNodeClick ? RowRecordId(RealRowIndex(node)) : 0;
      ToggleNodeByUser(node);
      const RecordPlace now = PlaceOfRow(clicked);
      if (MouseActions.MoveRowOnNodeClick && now.shown) FollowCurrentCell(Col(), now.row);
    }
    glyphPress_ = true;
    suppressClickSort_ = true;
    return;
  }
  if (MouseActions.HotmailRowSelect && cell.x() == 0 && cell.y() >= FixedRows() && cell.y() <= LastDataRow()) {
    RowCheckPress(cell.y());
    return;
  }
  // A press on a partly shown last row or column: it may stay where it is, and the drag it
  // starts may not scroll.
  const int topBefore = TopRow(), leftBefore = LeftCol();
  const bool partial = cell.y() >= TopRow() + VisibleRowCount() || cell.x() >= LeftCol() + VisibleColCount();
  if (!PressCell(pos, e->modifiers())) return;
  if (MouseActions.NoScrollOnPartialRow && (TopRow() != topBefore || LeftCol() != leftBefore)) {
    SetTopRow(topBefore);
    SetLeftCol(leftBefore);
  }
  if (MouseActions.NoAutoRangeScroll && partial) EndCellDrag();
  if ((e->modifiers() & Qt::ShiftModifier) && RangeSelectAllowed()) return;  // stretched the range
  if (DirectEditPress(pos)) return;
  const QPoint b = BaseCell(cell.x(), cell.y());
  if (ToggleCellControl(b.x(), b.y(), pos)) return;
  if (IsCheckBoxCell(b.x(), b.y())) {
    if (IsPointInCheckBox(b.x(), b.y(), pos.x(), pos.y())) ToggleCheckBox(b.x(), b.y(), true);
  } else if (IsRadioCell(b.x(), b.y())) {
    ClickRadioAt(b.x(), b.y(), pos);
  } else if (IsButtonCell(b.x(), b.y()) && GetButtonRect(b.x(), b.y()).contains(pos)) {
    GetCellGraphic(b.x(), b.y())->CellBoolean = true;
    RepaintCell(b.x(), b.y());
  }
}

// The row check box of column 0 (HotmailRowSelect) marks or unmarks its row.
void TProStringGrid::RowCheckPress(int row) {
  if (EditMode()) EndEdit();
  const int mark = MouseActions.RowSelectPersistent ? RealRowIndex(row) : row;
  const bool now = !RowDisjunctSelected(mark);
  SetRowDisjunctSelected(mark, now);
  if (ShowModified.Enabled) SetRowModified(row, true);
  if (!Navigation.AlwaysEdit) SelectCell(std::max(Col(), FixedCols()), row);
  if (!now && row == Row()) HideSelection();
  if (OnCheckBoxClick) OnCheckBoxClick(this, 0, row);
  RepaintRow(row);
}

void TProStringGrid::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint pressed = pressCell_;
  // An ended sizing or move leaves no cursor: the grid's own comes back.
  const auto cursorBack = qScopeGuard([this] {
    if (!viewport()->testAttribute(Qt::WA_SetCursor)) RestoreGridCursor();
  });
  if (e->button() == Qt::LeftButton) ReleaseFixedButton();
  if (e->button() == Qt::LeftButton && std::exchange(hoverPressed_, false) && hoverCell_.x() >= 0)
    RepaintCell(hoverCell_.x(), hoverCell_.y());
  if (std::exchange(fixedDropPressed_, false) && hoverCell_.x() >= 0) RepaintCell(hoverCell_.x(), hoverCell_.y());
  if (e->button() == Qt::LeftButton && SelectionResizeRelease()) return;
  // A press on a row header that armed a row move, or on a node's glyph, selected nothing: its
  // release picks nothing.
  const bool picks = !(e->button() == Qt::LeftButton && (rowMove_.armed || std::exchange(glyphPress_, false)));
  if (e->button() == Qt::LeftButton && EndRowMove()) return;
  MouseReleaseInner(e);
  MouseReleaseBack(e, pressed, picks);
}

void TProStringGrid::MouseReleaseInner(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  if (e->button() == Qt::LeftButton && OleDragRelease(e)) return;
  if (e->button() == Qt::LeftButton) EndCellDrag();
  if (e->button() == Qt::LeftButton && ColumnMouseRelease(pos)) return;
  if (suppressClickSort_) {
    suppressClickSort_ = false;
    return;
  }
  if (cell.x() < 0 || cell != pressCell_) return;
  if (cell.y() < FixedRows()) {
    if (cell.y() == SortSettings.Row() && (cell.x() >= FixedCols() || SortSettings.FixedCols) &&
        !OnFixedDropDownButton(cell, pos)) {
      if (SortSettings.Show && RowCount() > 2) ClickSort(cell.x(), e->modifiers() & Qt::ShiftModifier);
      else if (OnClickSort) OnClickSort(this, cell.x());
    }
    return;
  }
  const QPoint b = BaseCell(cell.x(), cell.y());
  if (IsButtonCell(b.x(), b.y())) {
    TCellGraphic* g = GetCellGraphic(b.x(), b.y());
    const bool wasPressed = g->CellBoolean;
    g->CellBoolean = false;
    RepaintCell(b.x(), b.y());
    if (wasPressed && OnButtonClick) OnButtonClick(this, b.x(), b.y());
  }
  // Only a link the cell shows is followed.
  const QString text = ScreenText(b.x(), b.y(), ReadCellText(b.x(), b.y()));
  if (EnableHTML && DetectCellTextKind(text, true) == ctkHtml) {
    CellFormat f;
    GetCellFormat(b.x(), b.y(), f);
    grid::TGridDrawState state = 0;
    GetCellAppearance(b.x(), b.y(), state, false, false, f);
    const QRect r = MergedCellRect(b.x(), b.y());
    HtmlRenderParams params;
    params.noPaint = true;
    params.hit = pos;
    params.wordWrap = f.wordWrap;
    const auto hit = RenderHtmlText(nullptr, text, r.adjusted(CellPaddingX, CellPaddingY / 2, -CellPaddingX / 2, 0),
                                    f.font, Qt::black, params);
    if (hit.anchorIndex > 0 && !hit.hitAnchor.isEmpty()) FollowAnchor(b.x(), b.y(), hit.hitAnchor);
  }
  if (OnClickCell) OnClickCell(this, cell.x(), cell.y());
}

void TProStringGrid::mouseDoubleClickEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  const QPoint cell = MouseCoord(pos.x(), pos.y());
  if (DoubleClickFront(cell)) return;
  if (cell.y() >= 0 && cell.y() < FixedRows()) {
    if (MouseActions.AutoSizeColOnDblClick) ColumnMouseDoubleClick(pos);
    return;
  }
  if (cell.x() < FixedCols() || cell.x() < 0) return;
  if (OnDblClickCell) OnDblClickCell(this, cell.x(), cell.y());
  if (!IsToggleCell(cell.x(), cell.y()) && ShowEditor()) PlaceEditorCaret(pos);
}

void TProStringGrid::ZoomBy(int n) {
  const int z = zoom_ + n;
  if (n == 0 || z < -10 || z > 10) return;
  zoom_ = z;
  // The cells grow and shrink with their fonts.
  SuspendRedraw();
  for (int c = 0; c < ColCount(); ++c) {
    if (ColWidths(c) > 0 && ColWidths(c) + n > 0) SetColWidths(c, ColWidths(c) + n);
  }
  for (int r = 0; r < RowCount(); ++r) {
    if (RowHeights(r) > 0 && RowHeights(r) + n > 0) SetRowHeights(r, RowHeights(r) + n);
  }
  ResumeRedraw();
  UpdateScrollBars();
}

void TProStringGrid::wheelEvent(QWheelEvent* e) {
  const int notches = e->angleDelta().y() / 120;
  if (notches == 0 || WheelMessage == 0) return;
  // Ctrl+wheel zooms even where the wheel does not move the cells.
  // Turned towards the user it zooms in, by the wheel's lines.
  if ((e->modifiers() & Qt::ControlModifier) && IntelliZoom) {
    const int lines = std::max(1, WheelScrollLines);
    ZoomBy(notches < 0 ? lines : -lines);
    e->accept();
    return;
  }
  if (!EnableWheel || (FixedRowAlways() && RowCount() == 1)) return;
  const QRect before = SelectedCells();
  const int left = LeftCol();
  const int step = MouseActions.WheelIncrement > 0 ? MouseActions.WheelIncrement : std::max(1, WheelScrollLines);
  const int delta = -notches * step;
  const int lastRow = std::max(FixedRows(), LastDataRow());
  const TWheelAction action = MouseActions.WheelAction;
  if (action == waScroll) {
    SetTopRow(std::clamp(TopRow() + delta, FixedRows(), std::max(FixedRows(), RowCount() - 1)));
  } else if (action == waMoveSelection) {
    SelectCell(Col(), std::clamp(Row() + delta, FixedRows(), lastRow));
  }
  if ((GridOptions() & grid::goRowSelect) && Navigation.KeepHorizScroll) SetLeftCol(left);
  FocusBaseCell();
  if (SelectedCells() != before) SelectionChanged(SelectedCells());
  e->accept();
}

QPair<int, int> TProStringGrid::VertProportional() const {
  const int lw = GridLineWidth();
  double fixed = lw, total = lw;
  for (int r = 0; r < FixedRows(); ++r) fixed += lw + RowHeights(r);
  for (int r = FixedRows(); r < RowCount(); ++r) total += lw + RowHeights(r);
  const float e = static_cast<float>((height() - fixed) / total);
  if (e >= 0.9999f) return {0, 0};
  const int nMax = static_cast<int>((127 + e) / (1 - e));
  return {nMax, nMax - 126};
}

void TProStringGrid::MoveColumn(int from, int to) {
  if (from == to || from < 0 || to < 0 || from >= ColCount() || to >= ColCount()) return;
  AdoptCellControls();
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Follow);
  std::vector<int> widths;
  for (int c = 0; c < ColCount(); ++c) widths.push_back(ColWidths(c));
  for (RowCells& cells : Rows()) {
    Cell moved = std::move(cells[static_cast<size_t>(from)]);
    cells.erase(cells.begin() + from);
    cells.insert(cells.begin() + to, std::move(moved));
  }
  // Rows hidden by a filter or a contracted node keep their cells aside: they turn the same way,
  // or they come back with their texts under the wrong headers.
  for (TGridItem& item : hiddenRows_) {
    RowCells& cells = item.Items;
    if (static_cast<int>(cells.size()) <= std::max(from, to)) cells.resize(static_cast<size_t>(std::max(from, to)) + 1);
    Cell moved = std::move(cells[static_cast<size_t>(from)]);
    cells.erase(cells.begin() + from);
    cells.insert(cells.begin() + to, std::move(moved));
  }
  // The widths travel with their columns only with EnhRowColMove.
  if (EnhRowColMove) {
    const int w = widths[static_cast<size_t>(from)];
    widths.erase(widths.begin() + from);
    widths.insert(widths.begin() + to, w);
    for (int c = 0; c < ColCount(); ++c) SetColWidths(c, widths[static_cast<size_t>(c)]);
  }
  for (int r = 0; r < RowCount(); ++r) RenumberRow(r);
  // The column's record (its pick, sub-grouping, group titles and first index) goes with it, and
  // what names a column by its index follows.
  const ColumnNames names = NoteColumnNames();
  const ColumnRecord record = columns_[static_cast<size_t>(from)];
  columns_.erase(columns_.begin() + from);
  columns_.insert(columns_.begin() + to, record);
  if (!CellControls.empty()) UpdateCellControls();
  FollowColumnNames(names);
  keep.Restore();
  if (OnColumnMoved) OnColumnMoved(this, from, to);
  viewport()->update();
}

}  // namespace stringgrid
