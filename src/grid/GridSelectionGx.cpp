/*
 * Carries out the kinds of multiple selection and keeps them exclusive. A change made through one
 * part drops a selection of another kind, alters its own list or corners, sets the shared type_
 * and calls SelectionChanged, which runs the grid's handler. IsDataCellSelected then consults only
 * the part that type_ names. Records and rectangle corners are held as bookmarks and compared
 * through the data set, so they do not depend on which rows are in view.
 */
#include "grid/GridSelectionGx.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <algorithm>

#include "grid/DBGridGx.h"
#include "platform/db/DataSet.h"

namespace grid {

using platform::db::DbError;

// ---------------------------------------------------------------------------------------------
// Selected records

int TBookmarkListGx::CompareBookmarks(const QByteArray& a, const QByteArray& b) const {
  return CompareBookmarkStrings(grid_->DataLink()->GetDataSet(), a, b);
}

QByteArray TBookmarkListGx::CurrentBookmark() const {
  if (!grid_->DataLink()->Active()) throw DbError(QStringLiteral("Cannot perform this operation on a closed dataset"));
  return grid_->DataLink()->GetDataSet()->GetBookmark();
}

// Bisects list_ and returns whether the bookmark is present; index gets its position, or the place
// where it would be inserted. With records 10, 20, 30 and a search for 25, the compare with 20
// sets low to 2, the compare with 30 sets high to 1, and index is 2. The last answer is cached,
// found or not, so a changed list_ needs Changed() before the next lookup.
bool TBookmarkListGx::LocateBookmark(const QByteArray& bookmark, int& index) const {
  if (cacheIndex_ >= 0 && bookmark == cacheBookmark_) {
    index = cacheIndex_;
    return cacheFound_;
  }
  int low = 0, high = BookmarkCount() - 1;
  bool found = false;
  while (low <= high) {
    const int mid = (low + high) / 2;
    const int c = CompareBookmarks(list_[static_cast<std::size_t>(mid)], bookmark);
    if (c < 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
      // On a match high is already below mid, so setting low to mid ends the loop with index on
      // the match.
      if (c == 0) {
        found = true;
        low = mid;
      }
    }
  }
  index = low;
  cacheBookmark_ = bookmark;
  cacheIndex_ = low;
  cacheFound_ = found;
  return found;
}

int TBookmarkListGx::IndexOf(const QByteArray& bookmark) const {
  int index = -1;
  return LocateBookmark(bookmark, index) ? index : -1;
}

bool TBookmarkListGx::CurrentRowSelected() const {
  // Tested first because CurrentBookmark throws on an inactive link.
  if (!grid_->DataLink()->Active() || list_.empty()) return false;
  return IndexOf(CurrentBookmark()) >= 0;
}

void TBookmarkListGx::SetCurrentRowSelected(bool value) {
  const QByteArray current = CurrentBookmark();
  int index = 0;
  // index serves both branches below: the insertion place of a missing bookmark or the position of
  // a present one.
  if (LocateBookmark(current, index) == value) return;
  if (value) {
    list_.insert(list_.begin() + index, current);
  } else {
    list_.erase(list_.begin() + index);
  }
  Changed();
  grid_->InvalidateRow(grid_->Row());
  TDBGridGxSelection& selection = grid_->Selection();
  if (selection.type_ != gstSelRecordBookmarks && !list_.empty()) {
    // The record kind replaces any other selection.
    std::vector<QByteArray> keep;
    // The list is parked while DropSelection runs, so a handler called from there finds no
    // selected records. A lookup made meanwhile would cache an answer for the empty list, hence
    // the second Changed().
    keep.swap(list_);
    selection.DropSelection();
    list_.swap(keep);
    Changed();
    selection.type_ = gstSelRecordBookmarks;
  }
  // Unselecting the last record leaves the record kind with an empty list; this turns it into no
  // selection.
  selection.FallBackWhenEmpty();
  selection.SelectionChanged();
}

// An empty list returns at once, without a repaint or a handler call. Otherwise the list must be
// emptied before FallBackWhenEmpty, which goes by the count.
void TBookmarkListGx::Clear() {
  if (list_.empty()) return;
  list_.clear();
  Changed();
  grid_->Selection().FallBackWhenEmpty();
  grid_->InvalidateGrid();
  grid_->Selection().SelectionChanged();
}

void TBookmarkListGx::DeleteSelectedRecords() {
  DataSet* ds = grid_->DataLink()->GetDataSet();
  if (!ds) return;
  // All the selected records go, or none: one transaction over the deletes.
  auto* query = dynamic_cast<platform::db::Query*>(ds);
  // Stays null for a data set that is not a Query; the deletes then run without a transaction.
  platform::db::Connection* connection = query ? query->GetConnection() : nullptr;
  // Kept for the failure path: after a rollback the records exist again, so the full list is put
  // back.
  const std::vector<QByteArray> selected = list_;
  ds->DisableControls();
  bool open = false;  // the transaction is ours to roll back: a failed commit rolls back itself
  try {
    if (connection) connection->BeginTrans();
    open = connection != nullptr;
    // Working from the back lets each deleted record leave by pop_back while the rest keep their
    // order.
    while (!list_.empty()) {
      ds->GotoBookmark(list_.back());
      ds->Delete();
      list_.pop_back();
    }
    open = false;
    if (connection) connection->CommitTrans();
    Changed();
  } catch (...) {
    if (connection) {
      if (open) connection->RollbackTrans();
      list_ = selected;
      Changed();
    }
    ds->EnableControls();
    grid_->Selection().FallBackWhenEmpty();
    throw;
  }
  ds->EnableControls();
  grid_->Selection().FallBackWhenEmpty();
}

// Empties the list whether the link opens or closes, without calling the selection handler itself.
void TBookmarkListGx::LinkActiveChanged(bool active) {
  list_.clear();
  Changed();
  grid_->Selection().FallBackWhenEmpty();
  linkActive_ = active;
}

void TBookmarkListGx::Resort() {
  DataSet* ds = grid_->DataLink()->GetDataSet();
  if (list_.empty() || !ds) return;
  // Invalid bookmarks go before the sort, so that only bookmarks the data set still accepts are
  // compared.
  std::erase_if(list_, [ds](const QByteArray& b) { return !ds->BookmarkValid(b); });
  std::sort(list_.begin(), list_.end(),
            [ds](const QByteArray& a, const QByteArray& b) { return ds->CompareBookmarks(a, b) < 0; });
  Changed();
  grid_->Selection().FallBackWhenEmpty();
}

// Makes each record in the link's buffer active in turn and looks up its bookmark. The result is
// in grid cells and runs from the first selected row to the last, including unselected rows
// between them: buffer rows 1 and 4 with a TopDataOffset of 1 give grid rows 2 to 5. If none is
// selected there, both corners are (-1, -1).
QRect TBookmarkListGx::SelectedRowsRect() const {
  TGridDataLinkGx* link = grid_->DataLink();
  int first = -1, last = -1;
  if (link->Active() && !list_.empty()) {
    const int saved = link->ActiveRecord();
    DataSet* ds = link->GetDataSet();
    for (int r = 0; r < link->RecordCount(); ++r) {
      link->SetActiveRecord(r);
      if (IndexOf(ds->GetBookmark()) >= 0) {
        if (first < 0) first = r;
        last = r;
      }
    }
    // The walk moved the link's active record, so the former one is put back.
    link->SetActiveRecord(saved);
  }
  if (first < 0) return QRect(QPoint(-1, -1), QPoint(-1, -1));
  return QRect(QPoint(0, first + grid_->TopDataOffset()), QPoint(grid_->ColCount() - 1, last + grid_->TopDataOffset()));
}

// ---------------------------------------------------------------------------------------------
// Rectangle

void TDBGridGxSelectionRect::CheckUsable(const char* message) const {
  TGridDataLinkGx* link = grid_->DataLink();
  if (!link->GetDataSet() || !link->Active()) RaiseGridError(message);
}

// Sets the moving corner, and the fixed one too when extend is false or no anchor exists. A single
// cell counts as no selection, yet its anchor stays, so a later call with extend grows the
// rectangle from it.
void TDBGridGxSelectionRect::SelectRectCell(int column, const QByteArray& bookmark, bool extend) {
  TDBGridGxSelection& selection = grid_->Selection();
  // gstSelNon is let through because DropSelection would clear the anchor left by a one-cell
  // rectangle.
  if (selection.type_ != gstSelRectangle && selection.type_ != gstSelNon) selection.DropSelection();
  if (anchorCol_ < 0 || !extend) {
    anchorCol_ = column;
    anchorRow_ = bookmark;
  }
  reachCol_ = column;
  reachRow_ = bookmark;
  const bool single = anchorCol_ == reachCol_ && grid_->SelectedRows().CompareBookmarks(anchorRow_, reachRow_) == 0;
  selection.type_ = single ? gstSelNon : gstSelRectangle;
  grid_->InvalidateGrid();
  selection.SelectionChanged();
}

// Compares no bookmarks, so unlike the row getters it does not require an active link.
void TDBGridGxSelectionRect::ResetRect() {
  anchorCol_ = reachCol_ = -1;
  anchorRow_.clear();
  reachRow_.clear();
  grid_->InvalidateGrid();
  grid_->Selection().SelectionChanged();
}

QByteArray TDBGridGxSelectionRect::GetUpperRow() const {
  CheckUsable("Error in TDBGridGxSelectionRect.GetUpperRow");
  return grid_->SelectedRows().CompareBookmarks(anchorRow_, reachRow_) <= 0 ? anchorRow_ : reachRow_;
}

// When both corners lie on the same record, this and GetUpperRow both return the anchor.
QByteArray TDBGridGxSelectionRect::GetBottomRow() const {
  CheckUsable("Error in TDBGridGxSelectionRect.GetBottomRow");
  return grid_->SelectedRows().CompareBookmarks(anchorRow_, reachRow_) < 0 ? reachRow_ : anchorRow_;
}

// The edges are inclusive on all four sides. The usability check comes first, so an inactive link
// raises an error even when there is no rectangle.
bool TDBGridGxSelectionRect::CellSelected(int column, const QByteArray& bookmark) const {
  CheckUsable("Error in function TDBGridGxSelectionRect.CellSelected");
  if (anchorCol_ < 0) return false;
  const TBookmarkListGx& rows = grid_->SelectedRows();
  return rows.CompareBookmarks(GetUpperRow(), bookmark) <= 0 && rows.CompareBookmarks(bookmark, GetBottomRow()) <= 0 &&
         column >= GetLeftmostColumn() && column <= GetRightmostColumn();
}

// ---------------------------------------------------------------------------------------------
// Columns

bool TDBGridGxSelectionCols::Contains(const TColumnGx* column) const {
  return std::find(list_.begin(), list_.end(), column) != list_.end();
}

// Inserts before the first column with a higher Index, which keeps list_ in column order: 4 goes
// between 2 and 7.
void TDBGridGxSelectionCols::InsertInOrder(TColumnGx* column) {
  auto at = std::find_if(list_.begin(), list_.end(), [column](TColumnGx* c) { return c->Index() > column->Index(); });
  list_.insert(at, column);
}

// Repaints the column but calls no handler, so a caller that changes several columns can report
// once at the end.
void TDBGridGxSelectionCols::SetState(TColumnGx* column, bool selected) {
  if (Contains(column) == selected) return;
  if (selected) {
    InsertInOrder(column);
  } else {
    std::erase(list_, column);
  }
  grid_->InvalidateCol(column->Index() + grid_->IndicatorOffset());
}

void TDBGridGxSelectionCols::UnselectAllColumns() {
  for (TColumnGx* c : list_) grid_->InvalidateCol(c->Index() + grid_->IndicatorOffset());
  list_.clear();
  // Without an anchor the next ExtendToColumn goes through SelectColumn, which also clears
  // shiftChanged_.
  anchor_ = nullptr;
  grid_->Selection().SelectionChanged();
}

void TDBGridGxSelectionCols::ToggleColumn(TColumnGx* column) {
  TDBGridGxSelection& selection = grid_->Selection();
  if (selection.type_ != gstSelColumns) selection.DropSelection();
  SetState(column, !Contains(column));
  // The column becomes the anchor even when it was just unselected; ExtendToColumn then spreads
  // the unselected state.
  anchor_ = shift_ = column;
  selection.type_ = list_.empty() ? gstSelNon : gstSelColumns;
  shiftChanged_.clear();
  selection.SelectionChanged();
}

void TDBGridGxSelectionCols::SelectColumn(TColumnGx* column, bool keepOthers) {
  TDBGridGxSelection& selection = grid_->Selection();
  if (selection.type_ != gstSelColumns) selection.DropSelection();
  if (!keepOthers) {
    for (TColumnGx* c : list_) grid_->InvalidateCol(c->Index() + grid_->IndicatorOffset());
    list_.clear();
  }
  SetState(column, true);
  anchor_ = shift_ = column;
  selection.type_ = gstSelColumns;
  shiftChanged_.clear();
  selection.SelectionChanged();
}

// Gives the columns from the anchor to the target the anchor's state. With a selected anchor at 2,
// extending to 5 selects 3, 4 and 5; extending next to 3 first flips those three back and then
// selects 3 alone.
void TDBGridGxSelectionCols::ExtendToColumn(TColumnGx* column) {
  TDBGridGxSelection& selection = grid_->Selection();
  if (selection.type_ != gstSelColumns) selection.DropSelection();
  if (!anchor_) {
    SelectColumn(column, true);
    return;
  }
  // Columns changed by the previous extension get their former state back first.
  for (TColumnGx* c : shiftChanged_) SetState(c, !Contains(c));
  shiftChanged_.clear();
  const bool state = Contains(anchor_);
  const int a = anchor_->Index(), t = column->Index();
  for (int i = std::min(a, t); i <= std::max(a, t); ++i) {
    TColumnGx* c = grid_->Columns()->ColumnAt(i);
    // Columns already in the wanted state are not recorded, so undoing the extension leaves them
    // alone.
    if (c == anchor_ || Contains(c) == state) continue;
    // Hidden columns are skipped when selecting, but not when unselecting.
    if (state && !c->Visible()) continue;
    SetState(c, state);
    shiftChanged_.push_back(c);
  }
  shift_ = column;
  selection.type_ = list_.empty() ? gstSelNon : gstSelColumns;
  selection.SelectionChanged();
}

void TDBGridGxSelectionCols::DropMissingColumns() {
  TDBGridColumnsGx* columns = grid_->Columns();
  std::erase_if(list_, [columns](TColumnGx* c) { return columns->IndexOf(c) < 0; });
  // InsertInOrder relies on ascending Index, which moved columns may have broken.
  std::sort(list_.begin(), list_.end(), [](TColumnGx* a, TColumnGx* b) { return a->Index() < b->Index(); });
}

// ---------------------------------------------------------------------------------------------
// Selection

TDBGridGxSelection::TDBGridGxSelection(TCustomDBGridGx* grid) : grid_(grid), rect_(grid), columns_(grid) {}

TBookmarkListGx& TDBGridGxSelection::RowList() const { return grid_->SelectedRows(); }

// A negative columnIndex is never selected for the rectangle and column kinds; the record and
// select-all kinds ignore it.
bool TDBGridGxSelection::IsDataCellSelected(int columnIndex, const QByteArray& bookmark) const {
  switch (type_) {
    case gstSelRecordBookmarks: return RowList().Contains(bookmark);
    case gstSelRectangle: return columnIndex >= 0 && rect_.CellSelected(columnIndex, bookmark);
    case gstSelColumns:
      return columnIndex >= 0 && columnIndex < grid_->Columns()->Count() &&
             columns_.Contains(grid_->Columns()->ColumnAt(columnIndex));
    case gstSelAll: return true;
    default: return false;
  }
}

void TDBGridGxSelection::DropSelection() {
  switch (type_) {
    case gstSelRecordBookmarks: RowList().Clear(); break;
    case gstSelRectangle: rect_.ResetRect(); break;
    case gstSelColumns: columns_.UnselectAllColumns(); break;
    case gstSelAll: grid_->InvalidateGrid(); break;
    default:
      // A one-cell rectangle is no selection, but its anchor must not outlive it.
      if (!rect_.Empty()) rect_.ResetRect();
      break;
  }
  type_ = gstSelNon;
}

void TDBGridGxSelection::DataLinkSwitched(bool active) {
  // If records were selected, this already falls back to gstSelNon; DropSelection then clears what
  // another kind holds.
  RowList().LinkActiveChanged(active);
  DropSelection();
}

void TDBGridGxSelection::SelectEverything() {
  if (type_ == gstSelAll) return;
  // Has to come before type_ is set, because it ends by setting gstSelNon.
  DropSelection();
  type_ = gstSelAll;
  grid_->InvalidateGrid();
  SelectionChanged();
}

// Switches the kind only: the record list, rectangle and column list stay as they are, and the
// handler is not called.
void TDBGridGxSelection::ChangeKind(TDBGridGxSelectionType kind) {
  if (kind == type_) return;
  type_ = kind;
  // An editor shown over a cell that is now part of a selection goes, or follows the cell.
  grid_->RefreshEditor();
}

// Callers change their list first, then call this. The rectangle is not checked, since
// SelectRectCell settles its own kind, and reporting the change is left to the caller.
void TDBGridGxSelection::FallBackWhenEmpty() {
  if ((type_ == gstSelRecordBookmarks && RowList().BookmarkCount() == 0) ||
      (type_ == gstSelColumns && columns_.Count() == 0)) {
    type_ = gstSelNon;
    grid_->InvalidateGrid();
  }
}

void TDBGridGxSelection::SelectionChanged() {
  if (grid_->OnSelectionChanged) grid_->OnSelectionChanged(grid_);
}

}  // namespace grid
