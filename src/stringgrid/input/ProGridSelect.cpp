// Disjunct row and column selections, modified-row marks, header lists, merged columns, the
// footer rows and right columns, the hidden selection, and the row operations built on them
// (automatic insertion and deletion, removal of the selected rows, incremental look-up).
#include <QRegularExpression>
#include <algorithm>

#include "platform/ui/Dialogs.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/ProUtil.h"
#include "stringgrid/html/PsgHTMLE.h"

namespace stringgrid {

// ---- disjunct selections ----

TBaseGrid::RowCells* TProStringGrid::PickedRecord(int mark) const {
  // The const is cast away so that the reader RowDisjunctSelected and the writer
  // SetRowDisjunctSelected can share one look-up. The pointer returned goes straight into the
  // grid's own row storage, so use it at once and do not keep it across an insertion, removal or
  // hiding of rows.
  auto& rows = const_cast<std::vector<RowCells>&>(Rows());
  // What a mark means depends on the mode. Without RowSelectPersistent it is a display row and
  // indexes Rows() directly; with it, it is a real row index, which may belong to a hidden row.
  if (!MouseActions.RowSelectPersistent) return mark >= 0 && mark < static_cast<int>(rows.size()) ? &rows[static_cast<size_t>(mark)] : nullptr;
  // The binary search needs hiddenRows_ in ascending order of Idx. With hidden rows 3 and 7, mark
  // 5 lands on the entry for 7, fails the equality test and is looked up among the shown rows
  // instead.
  const auto it = std::lower_bound(hiddenRows_.begin(), hiddenRows_.end(), mark, [](const TGridItem& a, int idx) { return a.Idx < idx; });
  if (it != hiddenRows_.end() && it->Idx == mark) return const_cast<RowCells*>(&it->Items);
  const int d = DisplRowIndex(mark);
  return d >= 0 && d < static_cast<int>(rows.size()) ? &rows[static_cast<size_t>(d)] : nullptr;
}

// The bound counts hidden rows in both modes. With 10 shown and 2 hidden rows, 11 is accepted;
// without RowSelectPersistent PickedRecord then finds no record for it and the answer is false,
// while 12 throws.
bool TProStringGrid::RowDisjunctSelected(int row) const {
  if (row < 0 || row >= RowCount() + HiddenRowCount()) throw EProGridError("Invalid row accessed");
  if (MouseActions.DisjunctRowSelect) {
    const RowCells* record = PickedRecord(row);
    return record && record->picked;
  }
  const QRect sel = SelectedCells();
  return row >= std::min(sel.top(), sel.bottom()) && row <= std::max(sel.top(), sel.bottom());
}

void TProStringGrid::SetRowDisjunctSelected(int row, bool value) {
  if (row < 0 || row >= RowCount() + HiddenRowCount()) throw EProGridError("Invalid row accessed");
  // Marking a group row is refused silently, before the handler is asked. Taking a mark off is let
  // through, so a row that has become a group row can still lose its mark.
  if (value && MarksGroupRow(row)) return;
  bool allow = true;
  if (OnRowDisjunctSelect) OnRowDisjunctSelect(this, row, value, allow);
  if (!allow) return;
  RowCells* record = PickedRecord(row);
  if (!record) return;
  // The old value decides only whether the row is repainted. OnRowDisjunctSelected fires even when
  // the mark already had this value, so a handler cannot take the event as proof of a change.
  const bool was = record->picked;
  record->picked = value;
  if (was != value) RepaintRow(row);
  if (OnRowDisjunctSelected) OnRowDisjunctSelected(this, row);
}

// The reference is to selectedRows_, which the next call clears and fills again, and
// SelectedRowCount makes such a call too. A caller that may trigger one while walking the list
// needs its own copy.
const std::vector<int>& TProStringGrid::SelectedRows() const {
  // Read off the rows: real indexes with RowSelectPersistent (hidden rows too), else display rows.
  selectedRows_.clear();
  if (MouseActions.RowSelectPersistent) {
    for (const TGridItem& item : hiddenRows_) {
      if (item.Items.picked) selectedRows_.push_back(item.Idx);
    }
  }
  for (int d = 0; d < static_cast<int>(Rows().size()); ++d) {
    if (Rows()[static_cast<size_t>(d)].picked) selectedRows_.push_back(RowSelectIndex(d));
  }
  // Hidden rows were added first, so the list is not in order yet: hidden row 4 and shown rows 1,
  // 2 and 6 arrive as 4, 1, 2, 6 and leave as 1, 2, 4, 6.
  std::sort(selectedRows_.begin(), selectedRows_.end());
  return selectedRows_;
}

bool TProStringGrid::ColDisjunctSelected(int col) const {
  if (col < 0 || col >= ColCount()) throw EProGridError("Invalid column accessed");
  return ColumnAt(col).picked;
}

// Unlike the row marks, a column mark asks no handler and reports to none, and setting the value
// it already has ends without a repaint.
void TProStringGrid::SetColDisjunctSelected(int col, bool value) {
  if (col < 0 || col >= ColCount()) throw EProGridError("Invalid column accessed");
  ColumnRecord& record = ColumnAt(col);
  if (record.picked == value) return;
  record.picked = value;
  RepaintCol(col);
}

// The flags are reset directly, so neither OnRowDisjunctSelect nor OnRowDisjunctSelected is called
// and no handler can keep a row marked.
void TProStringGrid::ClearRowDisjunctSelection() {
  for (size_t r = 0; r < Rows().size(); ++r) {
    if (!Rows()[r].picked) continue;
    Rows()[r].picked = false;
    RepaintRow(static_cast<int>(r));
  }
  // Hidden rows carry their own flag in their stored record. Left set here, it would still be
  // listed by SelectedRows with RowSelectPersistent. They are not shown, so no repaint is needed.
  for (TGridItem& item : hiddenRows_) item.Items.picked = false;
}

void TProStringGrid::ClearColDisjunctSelection() {
  for (size_t c = 0; c < columns_.size(); ++c) {
    if (!columns_[c].picked) continue;
    columns_[c].picked = false;
    RepaintCol(static_cast<int>(c));
  }
}

// A position outside the grid simply counts as not picked here, where the row and column queries
// throw. Picks are stored in the row under the column's id, so the position is turned into an id
// before the search.
bool TProStringGrid::CellDisjunctSelected(int col, int row) const {
  if (row < 0 || row >= static_cast<int>(Rows().size()) || col < 0 || col >= ColCount()) return false;
  const auto& picks = Rows()[static_cast<size_t>(row)].pickedCells;
  if (picks.empty()) return false;
  const int id = ColumnAt(col).id;
  return std::any_of(picks.begin(), picks.end(), [id](const auto& p) { return p.first == id; });
}

// Rows are scanned from the top, but each pick carries the counter value PickCell gave it, and the
// sort puts the cells in the order they were picked. Picking column 2, row 5 and then column 1,
// row 1 returns them in that order, although the scan meets row 1 first. A pick whose column id
// has no place among the present columns is left out. The returned list is a shared member,
// refilled by the next call.
const std::vector<QPoint>& TProStringGrid::DisjunctCells() const {
  std::vector<std::pair<int, QPoint>> picks;
  for (size_t r = 0; r < Rows().size(); ++r) {
    for (const auto& [id, when] : Rows()[r].pickedCells) {
      const int col = ColumnOf(id);
      if (col >= 0 && col < ColCount()) picks.emplace_back(when, QPoint(col, static_cast<int>(r)));
    }
  }
  std::sort(picks.begin(), picks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  disjunctCells_.clear();
  for (const auto& p : picks) disjunctCells_.push_back(p.second);
  return disjunctCells_;
}

void TProStringGrid::DropCellPicks() {
  for (size_t r = 0; r < Rows().size(); ++r) {
    if (Rows()[r].pickedCells.empty()) continue;
    Rows()[r].pickedCells.clear();
    RepaintRow(static_cast<int>(r));
  }
  for (TGridItem& item : hiddenRows_) item.Items.pickedCells.clear();
}

void TProStringGrid::ClearDisjunctCells() { DropCellPicks(); }

// Neither looks for an earlier pick of the same cell nor repaints. Callers must do both, or
// DisjunctCells lists the cell twice.
void TProStringGrid::PickCell(const QPoint& cell) {
  if (cell.y() < 0 || cell.y() >= static_cast<int>(Rows().size()) || cell.x() < 0 || cell.x() >= ColCount()) return;
  Rows()[static_cast<size_t>(cell.y())].pickedCells.emplace_back(ColumnAt(cell.x()).id, ++cellPicks_);
}

// A click released on a cell, or Space on the current one, with DisjunctCellSelect.
void TProStringGrid::PickDisjunctCell(const QPoint& at, Qt::KeyboardModifiers mods) {
  const bool ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier;
  // A click on a heading, footer or right-hand fixed cell is no pick. Without Ctrl it drops all
  // the picks, and with Ctrl it leaves them as they are.
  if (IsFixed(at.x(), at.y()) || IsFixedForNavigation(at.x(), at.y())) {
    if (!ctrl) {
      DropCellPicks();
      viewport()->update();
    }
    return;
  }
  const QPoint cell = BaseCell(at.x(), at.y());
  bool allow = true;
  if (OnSelectCell) OnSelectCell(this, cell.x(), cell.y(), allow);
  if (!allow) return;
  // Without Shift, a plain click starts again with this cell alone, while Ctrl toggles it and
  // keeps the other picks. With Shift the existing picks stay and the selected range below is
  // added to them.
  if (!shift) {
    if (ctrl && CellDisjunctSelected(cell.x(), cell.y())) {
      const int id = ColumnAt(cell.x()).id;
      std::erase_if(Rows()[static_cast<size_t>(cell.y())].pickedCells, [id](const auto& p) { return p.first == id; });
    } else {
      if (!ctrl) ClearDisjunctCells();
      PickCell(cell);
    }
  }
  const QRect sel = SelectedCells();
  if (sel.width() * sel.height() > 1) {
    for (int r = sel.top(); r <= sel.bottom(); ++r) {
      for (int c = sel.left(); c <= sel.right(); ++c) {
        // The clicked cell is passed over because it was dealt with above: otherwise a Ctrl click
        // that has just taken its pick off would put it back. The second test keeps PickCell from
        // storing a cell twice.
        if (QPoint(c, r) != cell && !CellDisjunctSelected(c, r)) PickCell(QPoint(c, r));
      }
    }
    RepaintCellRange(sel);
  }
  RepaintCell(cell.x(), cell.y());
}

// With all set, the marks of the shown rows are made to match the range; without it, the range is
// only added. If row 8 is marked and rows 3 to 5 are selected, row 8 loses its mark in the first
// case and keeps it in the second. Each row goes through SetRowDisjunctSelected, so a handler may
// refuse it and group rows stay unmarked. Marks of hidden rows are not touched.
void TProStringGrid::SelectRowsOfRange(bool all) {
  const QRect sel = SelectedCells();
  for (int r = FixedRows(); r < RowCount(); ++r) {
    const bool inside = r >= sel.top() && r <= sel.bottom();
    if (!all && !inside) continue;
    SetRowDisjunctSelected(MouseActions.RowSelectPersistent ? RealRowIndex(r) : r, inside);
  }
}

void TProStringGrid::SelectColsOfRange(bool all) {
  const QRect sel = SelectedCells();
  for (int c = FixedCols(); c < ColCount(); ++c) {
    const bool inside = c >= sel.left() && c <= sel.right();
    if (all || inside) SetColDisjunctSelected(c, inside);
  }
}

// With DisjunctRowSelect the count is taken from the marks, which includes hidden rows if
// RowSelectPersistent is on. Otherwise it comes from the range, whose ends both count: rows 3 to 5
// give 5 - 3 + 1 = 3.
int TProStringGrid::SelectedRowCount() const {
  if (MouseActions.DisjunctRowSelect) return static_cast<int>(SelectedRows().size());
  const QRect sel = SelectedCells();
  return std::abs(sel.bottom() - sel.top()) + 1;
}

// Takes a display row in both selection modes, since the flag sits on the row record itself. Cells
// picked one by one do not count here; CellDisjunctSelected answers for those.
bool TProStringGrid::DisjunctSelectedCell(int col, int row) const {
  if (MouseActions.DisjunctRowSelect && row >= 0 && row < static_cast<int>(Rows().size()) && Rows()[static_cast<size_t>(row)].picked)
    return true;
  if (MouseActions.DisjunctColSelect && col >= 0 && col < static_cast<int>(columns_.size()) && columns_[static_cast<size_t>(col)].picked)
    return true;
  return false;
}

int TProStringGrid::RowSelectIndex(int displayRow) const {
  return MouseActions.RowSelectPersistent ? RealRowIndex(displayRow) : displayRow;
}

// Node and summary rows count only while a column is grouped. In a grid with nodes but no grouping
// they are ordinary rows, which can be marked, cleared and removed.
bool TProStringGrid::IsGroupRow(int row) const {
  return GroupedColumn() > 0 && (IsNodeRow(row) || IsSummaryRow(row));
}

int TProStringGrid::BookRowFrom(int row) const {
  while (row < RowCount() && IsGroupRow(row)) ++row;
  // The result is RowCount() when nothing but group rows follows, so it has to be checked before
  // it is used as a row.
  return row;
}

bool TProStringGrid::MarksGroupRow(int mark) const {
  if (GroupedColumn() <= 0) return false;
  if (!MouseActions.RowSelectPersistent) return IsGroupRow(mark);
  if (!IsHiddenRow(mark)) return IsGroupRow(DisplRowIndex(mark));
  // A contracted group's inner header keeps its graphic among its hidden cells.
  const RowCells* cells = HiddenRowCells(mark);
  // Only the first cell of the hidden row is looked at. A row with no cells, or whose first cell
  // has no properties or graphic, is taken as an ordinary row.
  const TCellGraphic* g = cells && !cells->empty() && cells->front().props ? cells->front().props->Graphic() : nullptr;
  return g && (g->CellType == ctNode || g->CellType == ctSummary);
}

// ---- modified marks ----

void TProStringGrid::ShowModifiedChanged() { InvalidateCol(0); }

// ---- repainting ----

void TProStringGrid::RepaintTwoCells(int col1, int row1, int row2, int col2) {
  // Mind the parameter order: the first cell is given as column, row, but the second as row,
  // column.
  RepaintCell(col1, row1);
  RepaintCell(col2, row2);
}

void TProStringGrid::RepaintCellRange(const QRect& cells) {
  if (cells.left() < 0 || cells.top() < 0 || cells.right() < 0 || cells.bottom() < 0) return;
  const QRect a = CellRect(cells.left(), cells.top()), b = CellRect(cells.right(), cells.bottom());
  // With an empty rectangle at either corner, the united area would miss part of the range, so the
  // whole viewport is repainted instead.
  if (a.isEmpty() || b.isEmpty()) viewport()->update();
  else viewport()->update(a.united(b));
}

// ---- headers ----

QStringList TProStringGrid::ColumnHeaders() const { return columnHeaders_.ToStringList(); }

void TProStringGrid::SetColumnHeaders(const QStringList& headers) {
  // ApplyColumnHeaders writes no further than the new list reaches, so row 0 is blanked first.
  // Going from five headings to three would otherwise leave the old texts over columns 3 and 4.
  if (FixedRows() > 0) {
    for (int c = 0; c < ColCount(); ++c) WriteCellText(c, 0, QString());
  }
  columnHeaders_.Assign(headers);  // reports the change: the cells follow
}

void TProStringGrid::ColumnHeadersListChanged() {
  ColumnHeadersChanged();
  ApplyColumnHeaders();
}

void TProStringGrid::ApplyColumnHeaders() {
  if (FixedRows() <= 0) return;
  const int n = std::min(columnHeaders_.Count(), AllColCount());
  for (int i = 0; i < n; ++i) {
    // Works on a copy, so the list keeps the text as it was given. The two characters backslash
    // and n in a heading become a carriage return in the cell, which the measuring code treats as
    // a line break.
    QString t = columnHeaders_.Get(i);
    WriteCellText(i, 0, t.replace(QLatin1String("\\n"), QStringLiteral("\r")));
  }
}

QStringList TProStringGrid::RowHeaders() const { return rowHeaders_.ToStringList(); }

void TProStringGrid::SetRowHeaders(const QStringList& headers) { rowHeaders_.Assign(headers); }

void TProStringGrid::RowHeadersListChanged() { ApplyRowHeaders(); }

void TProStringGrid::ApplyRowHeaders() {
  if (FixedCols() <= 0) return;
  const int n = std::min(rowHeaders_.Count(), RowCount());
  for (int i = 0; i < n; ++i) {
    QString t = rowHeaders_.Get(i);
    WriteCellText(0, i, t.replace(QLatin1String("\\n"), QStringLiteral("\r")));
  }
}

// ---- merging equal cells ----

void TProStringGrid::MergeCells(int col, int row, int nCols, int nRows) {
  TBaseGrid::MergeCells(col, row, nCols, nRows);
  // Comes after the base class has changed the spans, so that the embedded controls are updated
  // against the new cell areas.
  if (!CellControls.empty()) UpdateCellControls();
}

void TProStringGrid::SplitCells(int col, int row) {
  TBaseGrid::SplitCells(col, row);
  if (!CellControls.empty()) UpdateCellControls();
}

// Covers every column, not just those in MergeColumns, and leaves alone cells that span columns
// without spanning rows. The scan ends one row above the last one before the footers, since a
// merge of two rows must begin there or higher: with 10 rows and 1 footer it ends at row 7.
void TProStringGrid::SplitAllMergedColumns() {
  for (int c = 0; c < ColCount(); ++c) {
    int r = 0;
    while (r <= RowCount() - FixedFooters() - 2) {
      if (IsBaseCell(c, r) && SpansRows(c, r)) {
        // CellSpan counts the extra rows, hence the + 1: a y of 2 means three rows, and a base
        // cell at row 4 moves the scan on to row 7. It is read before SplitCells, which takes the
        // span away.
        const int span = std::max(1, CellSpan(c, r).y() + 1);
        SplitCells(c, r);
        r += span;
      } else {
        ++r;
      }
    }
  }
}

void TProStringGrid::MergeListedColumns() {
  const int last = RowCount() - FixedFooters() - 1;
  // The merges are worked out from the listed columns' texts: an edit open there is stored first.
  QRect read;
  for (const int col : MergeColumns.Values()) read |= QRect(col, FixedRows(), 1, std::max(0, last - FixedRows() + 1));
  EditStoredFirst stored(*this, read);
  for (int i = 0; i < MergeColumns.Count(); ++i) {
    const int col = MergeColumns.Item(i);
    if (col < 0 || col >= ColCount()) continue;
    int r = FixedRows();
    while (r <= last) {
      // Merges runs of equal neighbouring texts, empty ones included. The first listed column is
      // merged on text alone; later ones also need the rows to share a merged area already, so the
      // order of the list matters. If the first column reads X, X, Y, Y and the second 1, 1, 1, 2,
      // the second merges its first two rows and stops there, as the third row belongs to Y.
      const QString text = ReadCellText(col, r);
      int end = r;
      while (end + 1 <= last && ReadCellText(col, end + 1) == text && (i == 0 || RowsShareMergedArea(r, end + 1))) ++end;
      if (end > r) MergeCells(col, r, 1, end - r + 1);
      r = end + 1;
    }
  }
  viewport()->update();
}

// The split must come first, or runs whose texts no longer agree would stay joined. It undoes
// row-spanning merges in all columns, and only those MergeListedColumns finds again come back.
void TProStringGrid::RemergeColumns() {
  SplitAllMergedColumns();
  MergeListedColumns();
}

// ---- dimensions ----

int TProStringGrid::FixedColWidth() const { return ColCount() > 0 ? ColWidths(0) : DefaultColWidth(); }

int TProStringGrid::FixedRowHeight() const { return fixedRowHeight_; }

QRect TProStringGrid::GetSelectionRect() const { return SelectedCells(); }

void TProStringGrid::SetFixedColWidth(int width) {
  if (width == DefaultColWidth()) return;
  for (int c = 0; c < FixedCols(); ++c) SetColWidths(c, width);
}

void TProStringGrid::SetFixedRowHeight(int height) {
  fixedRowHeight_ = height;
  if (height == DefaultRowHeight()) {
    SetDefaultRowHeight(height);
    return;
  }
  for (int r = 0; r < FixedRows(); ++r) SetRowHeights(r, height);
}

// Wider than IsFixed: the footer rows and the fixed right columns count too. With 10 rows and 2
// footers, rows 8 and 9 are closed to navigation.
bool TProStringGrid::IsFixedForNavigation(int col, int row) const {
  return row >= RowCount() - fixedFooters_ || col >= ColCount() - fixedRightCols_ || IsFixed(col, row);
}

double TProStringGrid::ReadRealCellFloat(int col, int realRow) const {
  if (IsHiddenRow(realRow)) {
    auto* items = HiddenRowCells(realRow);
    QString t = items && col < static_cast<int>(items->size()) ? (*items)[static_cast<size_t>(col)].text : QString();
    GetDisplText(col, DisplRowIndex(realRow), t);
    const QString n = NormalizeNumberText(t);
    // An empty text or a lone minus sign counts as 0; other text that does not read as a number
    // throws.
    if (n.isEmpty() || n == QLatin1String("-")) return 0;
    bool ok = false;
    const double v = n.toDouble(&ok);
    if (!ok) throw EProGridError("Cell does not contain a float value");
    return v;
  }
  return ReadCellFloat(col, DisplRowIndex(realRow));
}

// ---- hidden selection ----

void TProStringGrid::HideSelection() {
  // A second call must not overwrite the remembered range, so it is stored only on the change from
  // shown to hidden.
  if (!selectionHidden_) hiddenSelection_ = SelectedCells();
  selectionHidden_ = true;
  viewport()->update();
}

void TProStringGrid::RestoreSelection() {
  if (!selectionHidden_) {
    // Nothing hidden: the current cell is only brought back inside the grid.
    const int row = std::clamp(Row(), std::min(FixedRows(), RowCount() - 1), RowCount() - 1);
    // The lower bound is itself limited, because std::clamp needs it to be no greater than the
    // upper one. With one column that is also fixed, both bounds are 0. In a grid without columns
    // both are -1, and the test below then leaves the focus alone.
    const int col = std::clamp(Col(), std::min(FixedCols(), ColCount() - 1), ColCount() - 1);
    if (row >= 0 && col >= 0 && (row != Row() || col != Col())) FocusCell(col, row);
    return;
  }
  selectionHidden_ = false;
  // Only a remembered selection that lies wholly inside the grid comes back.
  if (hiddenSelection_.isValid() && hiddenSelection_.bottom() < RowCount() && hiddenSelection_.right() < ColCount()) {
    SetSelectedCells(hiddenSelection_);
  } else {
    // The fallback is the first ordinary cell. If fixed rows or columns fill the grid and are
    // allowed to, there is no such cell on that axis and index 0 is used.
    const int top = FixedRowAlways() && FixedRows() == RowCount() ? 0 : FixedRows();
    const int left = FixedColAlways() && FixedCols() == ColCount() ? 0 : FixedCols();
    SetSelectedCells(QRect(left, top, 1, 1));
  }
  viewport()->update();
}

void TProStringGrid::SetSelectionRect(const QRect& cells) {
  SetSelectedCells(cells);
  if (ActiveCellShow) {
    InvalidateRow(0);
    InvalidateCol(0);
  }
}

// ---- saved range, points ----

int TProStringGrid::FirstSavedCol() const { return SaveFixedCells ? 0 : FixedCols(); }
int TProStringGrid::FirstSavedRow() const { return SaveFixedCells ? 0 : FixedRows(); }
int TProStringGrid::LastSavedCol() const { return SaveFixedCells ? ColCount() - 1 : ColCount() - FixedRightCols() - 1; }
int TProStringGrid::LastSavedRow() const { return SaveFixedCells ? RowCount() - 1 : RowCount() - FixedFooters() - 1; }
// Both ends count. With 8 columns, 1 fixed on the left and 1 on the right, columns 1 to 6 are
// saved, which makes 6, and with SaveFixedCells all 8. The result is 0 or less when fixed columns
// take up the whole grid, so loops must allow for that.
int TProStringGrid::SavedColCount() const { return LastSavedCol() - FirstSavedCol() + 1; }
int TProStringGrid::SavedRowCount() const { return LastSavedRow() - FirstSavedRow() + 1; }

void TProStringGrid::ScreenToCell(const QPoint& global, int& col, int& row) const {
  const QPoint p = viewport()->mapFromGlobal(global);
  const QPoint cell = MouseCoord(p.x(), p.y());
  col = cell.x();
  row = cell.y();
}

bool TProStringGrid::IsOnSizingEdge(int x, int y) const {
  const QPoint cell = MouseCoord(x, y);
  if (cell.x() < 0 || cell.y() < 0) return false;
  // The merged area is measured, so borders inside a merge are no sizing edges. QRect::right() is
  // the last pixel inside, hence the + 1 below: a cell from 100 with width 50 ends at 149, its
  // edge is 150, and x from 147 to 153 hits it.
  const QRect r = MergedCellRect(cell.x(), cell.y());
  if (cell.y() <= FixedRows() && (GridOptions() & grid::goColSizing) &&
      (std::abs(x - r.left()) < 4 || std::abs(x - (r.right() + 1)) < 4))
    return true;
  if (cell.x() <= FixedCols() && (GridOptions() & grid::goRowSizing) &&
      (std::abs(y - r.top()) <= 3 || std::abs(y - (r.bottom() + 1)) <= 3))
    return true;
  return false;
}

int TProStringGrid::CurrentRow() const { return Row(); }

int TProStringGrid::RealCurrentCol() const { return RealColIndex(Col()); }

int TProStringGrid::DisplColIndex(int col) const { return DisplColIndexOf(col); }

bool TProStringGrid::ColumnVisible(int realCol) const {
  return !IsHiddenColumn(realCol);
}

bool TProStringGrid::IsIgnoredColumn(int col) const {
  return std::find(ignoredColumns_.begin(), ignoredColumns_.end(), col) != ignoredColumns_.end();
}

void TProStringGrid::GotoCell(int col, int row) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return;
  int left = LeftCol(), top = TopRow();
  const int visCols = VisibleColCount(), visRows = VisibleRowCount();
  // A cell out of view is brought near the middle, then the position is kept within the grid's
  // ends. With 100 rows, 1 fixed and 10 visible, going to row 50 from the top gives top row 45,
  // while row 98 gives 93, cut back to 90. A cell already in view causes no centring.
  if (col < LeftCol() || col >= LeftCol() + visCols) left = std::max(FixedCols(), col - visCols / 2);
  if (row < TopRow() || row >= TopRow() + visRows) top = std::max(FixedRows(), row - visRows / 2);
  left = std::max(FixedCols(), std::min(left, ColCount() - visCols));
  top = std::max(FixedRows(), std::min(top, RowCount() - visRows));
  SetLeftCol(left);
  SetTopRow(top);
  SetCol(col);
  SetCurrentRow(row);
}

void TProStringGrid::SetCurrentRow(int row) {
  SetRow(row);
  // The row is read back rather than taken from the argument. LastUpdatedRow moves on only when a
  // handler is set, and after the call, so the handler receives the row last reported and the new
  // one.
  if (Row() != LastUpdatedRow && OnRowUpdate) {
    OnRowUpdate(this, LastUpdatedRow, Row());
    LastUpdatedRow = Row();
  }
}

void TProStringGrid::FollowCurrentCell(int col, int row) {
  SetCol(col);
  SetRow(row);
  // The position is read back after the move, and the selection shrinks to that one cell. While
  // the selection is hidden it is left alone, so that RestoreSelection decides what comes back.
  const QRect here(Col(), Row(), 1, 1);
  if (!selectionHidden_ && SelectedCells() != here) SetSelectedCells(here);
}

// ---- cell and row operations ----

TColor TProStringGrid::CellColor(int col, int row) const {
  const TCellProperties* p = CellPropertiesOrNull(col, row);
  return p ? p->BrushColor : clNone;
}

void TProStringGrid::SetCellColorTo(int col, int row, TColor color) {
  if (TCellProperties* p = GetCellProperties(col, row)) {
    p->BrushColorTo = color;
    RepaintCell(col, row);
  }
}

void TProStringGrid::SetRowColorTo(int row, TColor color) {
  if (color == clNone) {
    ResetRowCellSettings(*this, row);
  } else {
    for (int c = FixedCols(); c < ColCount(); ++c) {
      if (TCellProperties* p = GetCellProperties(c, row)) p->BrushColorTo = color;
    }
  }
  RepaintRow(row);
}

const TBaseGrid::RowCells* TProStringGrid::HiddenRowCells(int realRow) const {
  const RowCells* found = nullptr;
  for (const TGridItem& item : HiddenRowItems()) {
    if (item.Idx == realRow) found = &item.Items;
  }
  return found;
}

namespace {

// A check box kept in a cell's graphic is logged by its check texts: an undo sets its state, and
// the cell's own text stays.
TCellGraphic* GraphicCheckBox(const TBaseGrid::Cell& cell) {
  TCellGraphic* g = cell.props ? cell.props->Graphic() : nullptr;
  return g && g->CellType == ctCheckBox ? g : nullptr;
}

}  // namespace

void TProStringGrid::WriteLoggedCell(int col, int row, const QString& text) {
  if (!InGrid(col, row)) return;
  restoredRows_.push_back(RowRecordId(RealRowIndex(row)));  // filed again once the step is done
  // For a check box the logged text is compared with the cell's checked text: a match checks the
  // box, and any other text unchecks it.
  if (GraphicCheckBox(*CellAt(col, row))) SetCheckBoxState(col, row, text == GetCheckTrue(col, row));
  else TBaseGrid::WriteLoggedCell(col, row, text);
}

// Finds a cell by its id in the places where it is kept while off the grid, and writes there
// directly. On success col and row tell where it belongs; for a hidden row, row is the real index
// and not a display row. An id of 0 names no cell.
bool TProStringGrid::WriteKeptCell(quint64 id, const QString& text, int& col, int& row) {
  if (id == 0) return false;
  for (TGridItem& item : hiddenRows_) {
    for (size_t c = 0; c < item.Items.size(); ++c) {
      if (item.Items[c].id != id) continue;
      col = static_cast<int>(c);
      row = item.Idx;
      if (TCellGraphic* box = GraphicCheckBox(item.Items[c])) box->CellBoolean = text == GetCheckTrue(col, row);
      else item.Items[c].text = text;
      return true;
    }
  }
  // The grouped column's heading waits aside for UnGroup, which gives the column back.
  if (GroupedColumn() > 0 && FixedRows() > 0 && Rows()[0].groupedCellId == id) {
    groupedHeader_ = text;
    col = GroupedColumn();
    row = 0;
    return true;
  }
  return false;
}

// The real row is looked up among the hidden rows first. A column beyond the stored cells starts
// as an empty text, which GetDisplText may still fill in.
QString TProStringGrid::RealRowCellText(int col, int realRow) const {
  if (IsHiddenRow(realRow)) {
    auto* items = HiddenRowCells(realRow);
    QString t = items && col >= 0 && col < static_cast<int>(items->size()) ? (*items)[static_cast<size_t>(col)].text
                                                                           : QString();
    GetDisplText(col, DisplRowIndex(realRow), t);
    return t;
  }
  return ReadCellText(col, DisplRowIndex(realRow));
}

TCellProperties* TProStringGrid::RealRowCellObject(int col, int realRow) const {
  if (IsHiddenRow(realRow)) {
    auto* items = HiddenRowCells(realRow);
    // The properties stay owned by the cell; the caller gets a plain pointer that must not be
    // deleted or kept beyond the cell's life.
    return items && col >= 0 && col < static_cast<int>(items->size()) ? (*items)[static_cast<size_t>(col)].props.get()
                                                                      : nullptr;
  }
  return CellPropertiesOrNull(col, DisplRowIndex(realRow));
}

QString TProStringGrid::PlainCellText(int col, int row) const { return HtmlToPlainText(ReadCellText(col, row)); }

QWidget* TProStringGrid::CellControl(int col, int row) const {
  const TCellProperties* p = CellPropertiesOrNull(col, row);
  return p ? p->Control : nullptr;
}

int TProStringGrid::FindRowByPrefix(const QString& text) const {
  if (RowCount() < 2) return -1;
  int key = FixedCols();
  // The column searched follows the sorting: the first sort index if indexes are shown, else the
  // sorted column, else the first column after the fixed ones.
  if (SortSettings.Show && SortSettings.IndexShow) key = SortIndexes.Count() > 0 ? SortIndexes.SortColumn(0) : FixedCols();
  else if (SortSettings.Show) key = SortSettings.Column;
  if (key < 0 || key >= ColCount()) return -1;
  const QString want = text.toUpper();
  for (int r = FixedRows(); r < RowCount(); ++r) {
    const QString t = HtmlToPlainText(ReadCellText(key, r));
    if (t.size() < want.size()) continue;
    // The comparison ignores case and HTML tags and takes the first match from the top, whether or
    // not the rows are in order. An empty search text matches the first row scanned.
    if (t.left(want.size()).toUpper() == want) return r;
  }
  return -1;
}

int TProStringGrid::MaxLinesInRow(int row) const {
  if (ColCount() == 0 || !Multilinecells) return 1;
  int most = 1;
  for (int c = 0; c < ColCount(); ++c) most = std::max(most, CountTextLines(ReadRawCellText(c, row), true));
  return most;
}

void TProStringGrid::NoteColumnWidths() {
  notedWidths_.clear();
  for (int c = 0; c < ColCount(); ++c) notedWidths_.push_back(ColWidths(c));
  // The widths mean something only together with the grid width they belong to. resizeEvent
  // replaces this value with the old width, because width() is already the new one by then.
  notedGridWidth_ = width();
}

void TProStringGrid::SelectionChanged(const QRect& cells) {
  if (OnSelectionChanged) OnSelectionChanged(this, cells.left(), cells.top(), cells.right(), cells.bottom());
}

void TProStringGrid::AutoInsertRow(int row) {
  InsertRowKeepingNodes(row);
  if (OnAutoInsertRow) OnAutoInsertRow(this, row);
}

void TProStringGrid::AutoDeleteRow(int row) {
  // The last remaining data row is emptied rather than removed, unless FixedRowAlways allows a
  // grid of headings alone. With 3 rows, 1 fixed and 1 footer, 3 - 1 - 1 = 1 and the row is
  // cleared. If a removal is refused, the user hears a beep and OnAutoDeleteRow is not called.
  if (!HasNodes() && RowCount() - FixedRows() - FixedFooters() == 1 && !FixedRowAlways()) {
    ClearRows(row, 1);
  } else if (!DeleteRowKeepingNodes(row)) {
    platform::ui::Beep();
    return;
  }
  if (OnAutoDeleteRow) OnAutoDeleteRow(this, row);
}

void TProStringGrid::RemoveSelectedRows() {
  if (MouseActions.DisjunctRowSelect) {
    // The rows are named (by real index) before any goes: a node-aware removal may open or close
    // groups, which moves the rows shown.
    std::vector<int> picked;
    for (int r = RowCount() - FixedFooters() - 1; r >= FixedRows(); --r) {
      if (IsGroupRow(r)) continue;
      if (Rows()[static_cast<size_t>(r)].picked) picked.push_back(RealRowIndex(r));
    }
    // From the last: taking a row out leaves the real indexes above it as they were.
    for (const int real : picked) {
      // An earlier removal may have closed a group over this row. It then has no display row to
      // delete and stays in the grid.
      if (!IsHiddenRow(real)) DeleteRowKeepingNodes(DisplRowIndex(real));
    }
    return;
  }
  const QRect sel = SelectedCells();
  // Goes from the bottom up, so a removal does not shift the rows still to come. Going down
  // through rows 3 to 5, the old row 5 would already have moved to 4 after the first removal.
  for (int r = sel.bottom(); r >= sel.top(); --r) {
    if (!IsGroupRow(r)) DeleteRowKeepingNodes(r);
  }
}

void TProStringGrid::RemoveRowsEx(int row, int count) { RemoveRows(row, count); }

void TProStringGrid::RemoveRowsQuick(int row, int count) { RemoveRows(row, count); }

void TProStringGrid::ClearSelection() {
  // A group's header and summary rows are left as they are: their titles are the group values
  // ungrouping gives back.
  const auto clearRect = [this](int left, int top, int right, int bottom) {
    int from = top;
    // Gathers runs of ordinary rows and clears each when a group row ends it. The step to bottom +
    // 1 acts as one more end, so the last run is cleared too. For rows 2 to 6 with a group row at
    // 4, it clears 2 to 3 at r = 4 and 5 to 6 at r = 7.
    for (int r = top; r <= bottom + 1; ++r) {
      if (r <= bottom && !IsGroupRow(r)) continue;
      if (r > from) ClearRect(left, from, right, r - 1);
      from = r + 1;
    }
  };
  if (MouseActions.DisjunctRowSelect) {
    // The flags are kept by real row with RowSelectPersistent: each shown row asks for its own.
    for (int r = FixedRows(); r < RowCount(); ++r) {
      if (IsGroupRow(r)) continue;
      if (!Rows()[static_cast<size_t>(r)].picked) continue;
      // A row inside a group stays in it: its node level is no cell content.
      const TCellProperties* p = CellPropertiesOrNull(0, r);
      // The level has to be read before ClearRows and written back after it; a level of 0 needs no
      // restoring.
      const int level = p ? p->NodeLevel : 0;
      ClearRows(r, 1);
      if (level > 0) GetCellProperties(0, r)->NodeLevel = level;
    }
  } else if (MouseActions.DisjunctColSelect) {
    for (size_t c = 0; c < columns_.size(); ++c) {
      // columns_ need not have as many records as the grid has columns, so the walk follows the
      // records and checks each one against ColCount().
      if (!columns_[c].picked || static_cast<int>(c) >= ColCount()) continue;
      // The books' cells alone: the heading and the floating footer's cell are not the column's books.
      clearRect(static_cast<int>(c), FixedRows(), static_cast<int>(c), DataRowEnd() - 1);
    }
  } else {
    const QRect sel = SelectedCells();
    clearRect(sel.left(), sel.top(), sel.right(), sel.bottom());
  }
  UpdateFooterCalc(-1);
  viewport()->update();
}

}  // namespace stringgrid
