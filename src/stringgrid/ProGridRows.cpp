// Hidden rows and columns, and the operations that insert, remove and clear rows and columns
// with everything that hangs on them kept in step.
#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "stringgrid/CurrentCellKeeper.h"

namespace stringgrid {

std::vector<int> TProStringGrid::AllRowHeights() const {
  std::vector<int> h(static_cast<size_t>(RowCount()));
  for (int r = 0; r < RowCount(); ++r) h[static_cast<size_t>(r)] = RowHeights(r);
  return h;
}

void TProStringGrid::SetRowsAndHeights(std::vector<RowCells> rows, const std::vector<int>& heights) {
  const int count = static_cast<int>(rows.size());
  Rows() = std::move(rows);
  ApplyRowCount(count, false);
  Rows().resize(static_cast<size_t>(count));
  SetRowHeightList(heights);
  for (int r = 0; r < count; ++r) {
    Rows()[static_cast<size_t>(r)].resize(static_cast<size_t>(ColCount()));
    RenumberRow(r);
  }
  SetEventRowLimit(RowCount());
  viewport()->update();
}

// ---- hidden rows ----

namespace {

// The first hidden row at or after a real row.
std::vector<TGridItem>::const_iterator HiddenFrom(const std::vector<TGridItem>& hidden, int realRow) {
  return std::lower_bound(hidden.begin(), hidden.end(), realRow,
                          [](const TGridItem& a, int idx) { return a.Idx < idx; });
}

}  // namespace

bool TProStringGrid::IsHiddenRow(int realRow) const {
  const auto it = HiddenFrom(hiddenRows_, realRow);
  return it != hiddenRows_.end() && it->Idx == realRow;
}

int TProStringGrid::RealRowIndex(int displayRow) const {
  // The i-th hidden row has Idx - i rows shown before it, a count that never falls: the rows
  // hidden before a shown row are those with at most that many shown before them.
  size_t low = 0, high = hiddenRows_.size();
  while (low < high) {
    const size_t mid = (low + high) / 2;
    if (hiddenRows_[mid].Idx - static_cast<int>(mid) <= displayRow) low = mid + 1;
    else high = mid;
  }
  return displayRow + static_cast<int>(low);
}

int TProStringGrid::DisplRowIndex(int realRow) const {
  return realRow - static_cast<int>(HiddenFrom(hiddenRows_, realRow) - hiddenRows_.begin());
}

TProStringGrid::ColumnRecord& TProStringGrid::ColumnAt(int col) const {
  // A record made late was never moved: its first index is where it stands.
  while (static_cast<int>(columns_.size()) <= col) {
    columns_.push_back(NewColumn());
    columns_.back().firstIndex = static_cast<int>(columns_.size()) - 1;
  }
  return columns_[static_cast<size_t>(col)];
}

int TProStringGrid::ColumnOf(int id) const {
  for (size_t c = 0; c < columns_.size(); ++c)
    if (columns_[c].id == id) return static_cast<int>(c);
  return -1;
}

std::vector<int> TProStringGrid::ColumnOrder() const {
  std::vector<int> order;
  for (int c = 0; c < ColCount(); ++c) order.push_back(ColumnAt(c).firstIndex);
  return order;
}

void TProStringGrid::ResetColumnOrder() {
  for (int c = 0; c < ColCount(); ++c) ColumnAt(c).firstIndex = c;
}

TProStringGrid::ColumnNames TProStringGrid::NoteColumnNames() const {
  ColumnNames names;
  names.idsBefore = ColumnIds();
  const auto id = [&](int col) { return col >= 0 && col < ColCount() ? ColumnAt(col).id : 0; };
  names.sortColumn = id(SortSettings.Column);
  // Without IndexShow the sort index is the program's own list and stays as set.
  for (int i = 0; i < SortIndexes.Count(); ++i)
    names.sortIndexes.push_back(SortSettings.IndexShow ? id(SortIndexes.SortColumn(i)) : 0);
  for (const int col : UnsortableColumns.Values()) names.unsortable.push_back(id(col));
  for (const int col : MergeColumns.Values()) names.merged.push_back(id(col));
  for (const TFilterData& f : Filter) names.filters.push_back(id(f.Column));
  names.footerColumn = id(FloatingFooter.Column);
  names.stretchColumn = id(ColumnSize.StretchColumn);
  names.searchColumn = id(SearchFooter.SearchColumn);
  return names;
}

void TProStringGrid::FollowColumnNames(const ColumnNames& names) {
  SubHeadersFollowColumns(names.idsBefore);
  if (names.sortColumn != 0) SortSettings.Column = ColumnOf(names.sortColumn);
  // A list keeps its entries that named no column and loses those whose column went.
  const auto followList = [&](const std::vector<int>& values, const std::vector<int>& ids, auto withCol) {
    std::vector<int> kept;
    for (size_t i = 0; i < values.size(); ++i) {
      if (ids[i] == 0) kept.push_back(values[i]);
      else if (const int now = ColumnOf(ids[i]); now >= 0) kept.push_back(withCol(values[i], now));
    }
    return kept;
  };
  SortIndexes.SetValues(followList(SortIndexes.Values(), names.sortIndexes, [](int entry, int now) {
    return static_cast<int>((static_cast<unsigned>(entry) & TSortIndexList::kDescending) | static_cast<unsigned>(now));
  }));
  const auto column = [](int, int now) { return now; };
  UnsortableColumns.SetValues(followList(UnsortableColumns.Values(), names.unsortable, column));
  // The merges themselves moved with their cells.
  MergeColumns.SetValues(followList(MergeColumns.Values(), names.merged, column));
  TFilter filters;
  for (size_t i = 0; i < Filter.size(); ++i) {
    TFilterData f = Filter[i];
    if (names.filters[i] != 0) f.Column = ColumnOf(names.filters[i]);
    if (f.Column >= 0 || names.filters[i] == 0) filters.push_back(std::move(f));
  }
  Filter = std::move(filters);
  const int footer = names.footerColumn != 0 ? std::max(0, ColumnOf(names.footerColumn)) : FloatingFooter.Column;
  if (footer != FloatingFooter.Column) FloatingFooter.SetColumn(footer);
  if (names.stretchColumn != 0) ColumnSize.StretchColumn = ColumnOf(names.stretchColumn);
  if (names.searchColumn != 0) SearchFooter.SearchColumn = ColumnOf(names.searchColumn);
}

TBaseGrid::RowCells* TProStringGrid::RowRecordAt(int realRow) {
  if (realRow < 0) return nullptr;
  const auto it = std::lower_bound(hiddenRows_.begin(), hiddenRows_.end(), realRow,
                                   [](const TGridItem& item, int real) { return item.Idx < real; });
  if (it != hiddenRows_.end() && it->Idx == realRow) return &it->Items;
  const int d = realRow - static_cast<int>(it - hiddenRows_.begin());
  return d < RowCount() ? &Rows()[static_cast<size_t>(d)] : nullptr;
}

void TProStringGrid::AdoptCellControls() {
  for (TControlEntry& e : CellControls) {
    if (e.rowId != 0 && e.Col == e.placedCol && e.Row == e.placedRow) continue;
    e.rowId = 0;
    RowCells* record = e.Col >= 0 && e.Col < ColCount() ? RowRecordAt(e.Row) : nullptr;
    // A cell outside the grid stays named by its indexes until it is there.
    if (!record) continue;
    if (record->id == 0) record->id = ++lastRowId_;
    e.rowId = record->id;
    e.colId = ColumnAt(e.Col).id;
    e.placedCol = e.Col;
    e.placedRow = e.Row;
  }
}

void TProStringGrid::ResolveCellControls() {
  AdoptCellControls();
  if (CellControls.empty()) return;
  std::unordered_map<quint64, int> realOf;
  for (const TGridItem& item : hiddenRows_)
    if (item.Items.id != 0) realOf.emplace(item.Items.id, item.Idx);
  size_t hiddenBefore = 0;
  for (int d = 0; d < RowCount(); ++d) {
    while (hiddenBefore < hiddenRows_.size() && hiddenRows_[hiddenBefore].Idx - static_cast<int>(hiddenBefore) <= d) ++hiddenBefore;
    const quint64 id = Rows()[static_cast<size_t>(d)].id;
    if (id != 0) realOf.emplace(id, d + static_cast<int>(hiddenBefore));
  }
  std::erase_if(CellControls, [&](TControlEntry& e) {
    if (e.rowId == 0) return false;
    const auto row = realOf.find(e.rowId);
    const int col = ColumnOf(e.colId);
    if (row == realOf.end() || col < 0 || col >= ColCount()) {
      if (e.Control) e.Control->hide();
      return true;
    }
    e.Col = e.placedCol = col;
    e.Row = e.placedRow = row->second;
    return false;
  });
}

bool TProStringGrid::IsHiddenColumn(int realCol) const {
  if (realCol < 0 || realCol >= kMaxHiddenColumns || realCol >= static_cast<int>(columns_.size())) return false;
  return !columns_[static_cast<size_t>(realCol)].visible;
}

int TProStringGrid::RealColIndex(int displayCol) const {
  if (displayCol >= kMaxHiddenColumns || hiddenColCount_ == 0) return displayCol;
  int shown = 0;
  for (int j = 0; j < kMaxHiddenColumns; ++j) {
    if (IsHiddenColumn(j)) continue;
    if (shown == displayCol) return j;
    ++shown;
  }
  return 0;
}

int TProStringGrid::DisplColIndexOf(int realCol) const {
  if (realCol >= kMaxHiddenColumns || hiddenColCount_ == 0) return realCol;
  int hidden = 0;
  for (int j = 0; j < realCol; ++j) hidden += IsHiddenColumn(j) ? 1 : 0;
  return realCol - hidden;
}

// The program's calls: the footer totals what they leave shown.
void TProStringGrid::HideRows(int fromReal, int toReal) {
  HideRealRange(fromReal, toReal, true);
  UpdateFooterCalc(-1);
}

void TProStringGrid::HideRowList(const std::vector<int>& realRows) {
  HideRealList(realRows, true);
  UpdateFooterCalc(-1);
}

void TProStringGrid::HideRealRange(int fromReal, int toReal, bool byProgram) {
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Follow);
  const int realCount = RowCount() + HiddenRowCount();
  toReal = std::min(toReal, realCount - 1);
  if (fromReal < 0 || fromReal > toReal) return;
  std::vector<int> reals;
  auto hidden = hiddenRows_.begin() + (HiddenFrom(hiddenRows_, fromReal) - hiddenRows_.cbegin());
  for (int r = fromReal; r <= toReal; ++r) {
    if (hidden != hiddenRows_.end() && hidden->Idx == r) {
      // Hidden already (by a node or the filter): the program's hiding is noted all the same.
      if (byProgram) hidden->ByProgram = true;
      ++hidden;
      continue;
    }
    reals.push_back(r);
  }
  if (reals.empty()) return;
  HideShownRows(reals, byProgram);
}

void TProStringGrid::HideRealList(const std::vector<int>& realRows, bool byProgram) {
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Follow);
  std::vector<int> sorted = realRows;
  // The filter hands its rows over in order already.
  if (!std::is_sorted(sorted.begin(), sorted.end())) std::sort(sorted.begin(), sorted.end());
  const int realCount = RowCount() + HiddenRowCount();
  // Each row once, within the grid, and not hidden already: one walk beside the hidden list.
  size_t kept = 0;
  auto hidden = hiddenRows_.begin();
  for (size_t i = 0; i < sorted.size(); ++i) {
    const int r = sorted[i];
    if (r < 0 || r >= realCount || (kept > 0 && sorted[kept - 1] == r)) continue;
    while (hidden != hiddenRows_.end() && hidden->Idx < r) ++hidden;
    if (hidden != hiddenRows_.end() && hidden->Idx == r) {
      if (byProgram) hidden->ByProgram = true;
      continue;
    }
    sorted[kept++] = r;
  }
  sorted.resize(kept);
  if (!sorted.empty()) HideShownRows(sorted, byProgram);
}

void TProStringGrid::HideShownRows(const std::vector<int>& realRows, bool byProgram) {
  std::vector<RowCells> rows = std::move(Rows());
  std::vector<int> heights = AllRowHeights();
  std::vector<RowCells> kept;
  std::vector<int> keptHeights;
  kept.reserve(rows.size() - std::min(rows.size(), realRows.size()));
  keptHeights.reserve(kept.capacity());
  std::vector<TGridItem> taken;
  taken.reserve(realRows.size());
  // Each shown row with its real index: the hidden rows before it step the index on.
  size_t hidden = 0, next = 0;
  int real = 0;
  for (size_t d = 0; d < rows.size(); ++d, ++real) {
    while (hidden < hiddenRows_.size() && hiddenRows_[hidden].Idx == real) ++hidden, ++real;
    if (next < realRows.size() && realRows[next] == real) {
      TGridItem item;
      item.Idx = real;
      item.Height = heights[d];
      item.Items = std::move(rows[d]);
      item.ByProgram = byProgram;
      taken.push_back(std::move(item));
      ++next;
      continue;
    }
    kept.push_back(std::move(rows[d]));
    keptHeights.push_back(heights[d]);
  }
  std::vector<TGridItem> merged;
  merged.reserve(hiddenRows_.size() + taken.size());
  std::merge(std::make_move_iterator(hiddenRows_.begin()), std::make_move_iterator(hiddenRows_.end()),
             std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()), std::back_inserter(merged),
             [](const TGridItem& a, const TGridItem& b) { return a.Idx < b.Idx; });
  hiddenRows_ = std::move(merged);
  SetRowsAndHeights(std::move(kept), keptHeights);
  // A hidden row's control goes with it; the others take their rows' new places.
  UpdateCellControls();
}

void TProStringGrid::UnHideRows(int fromReal, int toReal) {
  if (!IsHiddenRow(fromReal)) return;
  // The program shows what it hid and what the filter left out; a row inside a contracted node
  // stays hidden until the node opens.
  std::vector<std::pair<int, int>> closed;
  for (int r = FixedRows(); nodeCount_ > 0 && r < RowCount(); ++r) {
    if (IsContractedNode(r)) closed.push_back({RealRowIndex(r) + 1, RealRowIndex(r) + std::max(1, NodeSpan(r)) - 1});
  }
  ShowRealRange(fromReal, toReal, true, [&](int real) {
    return std::none_of(closed.begin(), closed.end(), [real](const auto& c) { return c.first <= real && real <= c.second; });
  });
  UpdateFooterCalc(-1);
}

void TProStringGrid::ShowRealRange(int fromReal, int toReal, bool byProgramToo, const std::function<bool(int)>& shows) {
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Follow);
  const auto first = hiddenRows_.begin() + (HiddenFrom(hiddenRows_, fromReal) - hiddenRows_.cbegin());
  const auto last = std::upper_bound(first, hiddenRows_.end(), toReal,
                                     [](int idx, const TGridItem& a) { return idx < a.Idx; });
  if (first == last) return;
  // The rows that stay hidden keep their places in the list, those shown leave it.
  std::vector<TGridItem> back;
  auto stay = first;
  for (auto it = first; it != last; ++it) {
    if (byProgramToo) it->ByProgram = false;
    if (it->ByProgram || (shows && !shows(it->Idx))) {
      if (stay != it) *stay = std::move(*it);
      ++stay;
    } else {
      back.push_back(std::move(*it));
    }
  }
  hiddenRows_.erase(stay, last);
  if (back.empty()) return;
  std::vector<RowCells> rows = std::move(Rows());
  std::vector<int> heights = AllRowHeights();
  std::vector<RowCells> merged;
  std::vector<int> mergedHeights;
  merged.reserve(rows.size() + back.size());
  mergedHeights.reserve(merged.capacity());
  size_t shown = 0;
  auto keepShown = [&] {
    merged.push_back(std::move(rows[shown]));
    mergedHeights.push_back(heights[shown++]);
  };
  for (TGridItem& item : back) {  // ascending Idx: each goes where it stands among the rows shown
    const size_t d = static_cast<size_t>(DisplRowIndex(item.Idx));
    while (merged.size() < d && shown < rows.size()) keepShown();
    merged.push_back(std::move(item.Items));
    mergedHeights.push_back(item.Height);
  }
  while (shown < rows.size()) keepShown();
  SetRowsAndHeights(std::move(merged), mergedHeights);
  UpdateCellControls();
}

void TProStringGrid::UnHideAllRows() {
  if (hiddenRows_.empty()) return;
  UnHideRows(hiddenRows_.front().Idx, hiddenRows_.back().Idx);
}

std::vector<int> TProStringGrid::ProgramHiddenRows() const {
  std::vector<int> reals;
  for (const TGridItem& item : hiddenRows_) {
    if (item.ByProgram) reals.push_back(item.Idx);
  }
  return reals;
}

std::vector<quint64> TProStringGrid::ProgramHiddenRecords() {
  std::vector<quint64> ids;
  for (TGridItem& item : hiddenRows_) {
    if (!item.ByProgram) continue;
    if (item.Items.id == 0) item.Items.id = ++lastRowId_;
    ids.push_back(item.Items.id);
  }
  return ids;
}

void TProStringGrid::HideProgramRecords(const std::vector<quint64>& ids) {
  if (ids.empty()) return;
  const std::unordered_set<quint64> wanted(ids.begin(), ids.end());
  // A record hidden already (a closed node, the filter) is noted as the program's all the same.
  for (TGridItem& item : hiddenRows_) {
    if (wanted.count(item.Items.id) > 0) item.ByProgram = true;
  }
  std::vector<int> reals;
  for (int d = 0; d < RowCount(); ++d) {
    if (wanted.count(Rows()[static_cast<size_t>(d)].id) > 0) reals.push_back(RealRowIndex(d));
  }
  HideRealList(reals, true);
}

// ---- structure ----

void TProStringGrid::InsertRows(int row, int count, bool moveControls) {
  if (count < 1) return;
  unsortedKnown_ = false;
  AdoptCellControls();
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Follow);
  row = std::clamp(row, 0, RowCount());
  // Rows added at the end go before the floating footer's row.
  if (FooterRowShown() && row == RowCount() && RowCount() - 1 >= FixedRows()) --row;
  // Rows inserted at the current row take the current cell: the first new one is where it was.
  if (row == Row()) keep.PutCurrentOn(row);
  // Hidden rows at or after the insertion point keep their own data: their real index moves.
  const int real = RealRowIndex(row);
  for (TGridItem& item : hiddenRows_) {
    if (item.Idx >= real) item.Idx += count;
  }
  std::vector<RowCells> rows = std::move(Rows());
  std::vector<int> heights = AllRowHeights();
  for (int i = 0; i < count; ++i) rows.emplace(rows.begin() + row);
  heights.insert(heights.begin() + row, static_cast<size_t>(count), DefaultRowHeight());
  SetRowsAndHeights(std::move(rows), heights);
  // The current cell is back on its row before OnCellsChanged, which may read it or move rows.
  keep.Restore();
  if (moveControls) {
    UpdateCellControls();
  } else {
    // The controls keep their indexes: each is placed anew where it stood.
    for (TControlEntry& e : CellControls) e.rowId = 0;
  }
  if (!destroying_) CellsChanged(QRect(0, row, ColCount(), count));
}

void TProStringGrid::RebuildRows(const std::vector<int>& source) {
  // The rows kept carry their places in the unsorted order; a new row takes the place of the row
  // above it, so the order stays known through Group and UnGroup.
  AdoptCellControls();
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Collapse);
  std::vector<RowCells> rows = std::move(Rows());
  const std::vector<int> heights = AllRowHeights();
  std::vector<RowCells> built;
  std::vector<int> builtHeights;
  built.reserve(source.size());
  builtHeights.reserve(source.size());
  for (const int from : source) {
    if (from < 0 || from >= static_cast<int>(rows.size())) {
      built.emplace_back();
      if (built.size() > 1) built.back().unsortedPlace = built[built.size() - 2].unsortedPlace;
      builtHeights.push_back(DefaultRowHeight());
      continue;
    }
    built.push_back(std::move(rows[static_cast<size_t>(from)]));
    builtHeights.push_back(heights[static_cast<size_t>(from)]);
  }
  SetRowsAndHeights(std::move(built), builtHeights);
  keep.Restore();
  UpdateCellControls();
  CellsChanged(QRect(0, 0, ColCount(), RowCount()));
}

void TProStringGrid::RemoveRows(int row, int count) {
  if (row < 0 || row >= RowCount() || count < 1) return;
  count = std::min(count, RowCount() - row);
  unsortedKnown_ = false;
  AdoptCellControls();
  // The current row keeps its place, within the data rows left.
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Place);
  std::vector<int> removedReal;
  for (int d = row; d < row + count; ++d) removedReal.push_back(RealRowIndex(d));
  for (TGridItem& item : hiddenRows_) {
    item.Idx -= static_cast<int>(std::count_if(removedReal.begin(), removedReal.end(),
                                               [&](int r) { return r < item.Idx; }));
  }
  const int oldRow = Row(), oldTop = TopRow();
  std::vector<RowCells> rows = std::move(Rows());
  std::vector<int> heights = AllRowHeights();
  rows.erase(rows.begin() + row, rows.begin() + row + count);
  heights.erase(heights.begin() + row, heights.begin() + row + count);
  SetRowsAndHeights(std::move(rows), heights);
  // The current row stays before the footer rows; with no data row left nothing is selected.
  const int lastData = FloatingFooter.Visible ? RowCount() - 2 : RowCount() - FixedFooters() - 1;
  if (lastData < FixedRows()) {
    keep.SetPolicy(CurrentCellKeeper::StayPut);
    keep.Restore();
    SetRow(std::max(0, std::min(oldRow, RowCount() - 1)));
    HideSelection();
  } else {
    keep.SetLastRow(lastData);
    keep.Restore();
  }
  SetTopRow(std::min(oldTop, RowCount() - 1));
  UpdateCellControls();
  CellsChanged(QRect(0, row, ColCount(), count));
}

void TProStringGrid::InsertCols(int col, int count) {
  if (count < 1) return;
  AdoptCellControls();
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Follow);
  col = std::clamp(col, 0, ColCount());
  std::vector<int> widths;
  for (int c = 0; c < ColCount(); ++c) widths.push_back(ColWidths(c));
  widths.insert(widths.begin() + col, static_cast<size_t>(count), DefaultColWidth());
  for (RowCells& cells : Rows()) {
    for (int i = 0; i < count; ++i) cells.emplace(cells.begin() + col);
  }
  for (TGridItem& item : hiddenRows_) {
    for (int i = 0; i < count; ++i) item.Items.emplace(item.Items.begin() + std::min<size_t>(col, item.Items.size()));
  }
  const ColumnNames names = NoteColumnNames();
  for (int i = 0; i < count; ++i) columns_.insert(columns_.begin() + col + i, NewColumn());
  SetColCount(ColCount() + count);
  FollowColumnNames(names);  // before the widths, which stretch the stretched column
  for (int c = 0; c < ColCount(); ++c) SetColWidths(c, widths[static_cast<size_t>(c)]);
  for (int r = 0; r < RowCount(); ++r) RenumberRow(r);
  ResetColumnOrder();
  UpdateCellControls();
  viewport()->update();
}

void TProStringGrid::RemoveCols(int col, int count) {
  if (col < 0 || col >= ColCount() || count < 1) return;
  count = std::min(count, ColCount() - col);
  AdoptCellControls();
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Follow);
  std::vector<int> widths;
  for (int c = 0; c < ColCount(); ++c) widths.push_back(ColWidths(c));
  widths.erase(widths.begin() + col, widths.begin() + col + count);
  TakeOutColumns(col, count);  // before the widths, which stretch the stretched column
  for (int c = 0; c < ColCount(); ++c) SetColWidths(c, widths[static_cast<size_t>(c)]);
  for (int r = 0; r < RowCount(); ++r) RenumberRow(r);
  ResetColumnOrder();
  keep.Restore();  // before OnCellsChanged, as for rows inserted
  UpdateCellControls();
  CellsChanged(QRect(col, 0, count, RowCount()));
}

void TProStringGrid::TakeOutColumns(int col, int count) {
  MoveGroupTitlesOutOf(col, count);
  for (RowCells& cells : Rows()) cells.erase(cells.begin() + col, cells.begin() + col + count);
  for (TGridItem& item : hiddenRows_) {
    const size_t from = std::min<size_t>(col, item.Items.size());
    const size_t to = std::min<size_t>(col + count, item.Items.size());
    item.Items.erase(item.Items.begin() + from, item.Items.begin() + to);
  }
  const ColumnNames names = NoteColumnNames();
  columns_.erase(columns_.begin() + col, columns_.begin() + col + count);
  ApplyColCount(ColCount() - count);
  FollowColumnNames(names);
}

void TProStringGrid::ClearRect(int col1, int row1, int col2, int row2) {
  for (int r = std::max(0, row1); r <= row2 && r < RowCount(); ++r) {
    for (int c = std::max(0, col1); c <= col2 && c < ColCount(); ++c) ClearCell(c, r);
  }
  if (!destroying_) CellsChanged(QRect(QPoint(col1, row1), QPoint(col2, row2)));
}

void TProStringGrid::ClearRows(int row, int count) {
  if (RowCount() == 0 || count < 1) return;
  ClearRect(0, row, ColCount() - 1, row + count - 1);
}

void TProStringGrid::ClearCols(int col, int count) {
  if (ColCount() == 0 || count < 1) return;
  ClearRect(col, 0, col + count - 1, RowCount() - 1);
}

void TProStringGrid::ClearAll() {
  // Every cell: a grouped grid is ungrouped first, and the rows kept aside (hidden by the program,
  // the filter or a closed node) are shown to be cleared with the rest, so that a file loaded
  // after this brings back no row of the last one. An open edit is done with first: its text would
  // land in the emptied grid, or in what is loaded next.
  StoreOpenEdit();
  UnGroup();
  ShowEveryRow();
  ClearRect(0, 0, ColCount() - 1, RowCount() - 1);
}

void TProStringGrid::AddRow() {
  InsertRows(RowCount(), 1);  // before the floating footer's row when it shows
  ClearRows(FooterRowShown() && RowCount() - 2 >= FixedRows() ? RowCount() - 2 : RowCount() - 1, 1);
}

// Exchanging two rows moves their place in the unsorted order and their marks along with them,
// so that undoing a sort still finds every row.
void TProStringGrid::ExchangeRows(int a, int b) {
  if (a == b || a < 0 || b < 0 || a >= RowCount() || b >= RowCount()) return;
  ReorderRowsByCall([&] {
    AdoptCellControls();
    ++sortSwaps_;
    const int sortCol = SortSettings.Column;
    if (SortSettings.SingleColumn) {
      // Only the sort column's cells change places, and their places in the unsorted order with them.
      RowCells& ra = Rows()[static_cast<size_t>(a)];
      RowCells& rb = Rows()[static_cast<size_t>(b)];
      std::swap(ra.unsortedPlace, rb.unsortedPlace);
      if (sortCol >= 0 && sortCol < static_cast<int>(ra.size()) && sortCol < static_cast<int>(rb.size()))
        std::swap(ra[static_cast<size_t>(sortCol)], rb[static_cast<size_t>(sortCol)]);
    } else {
      std::swap(Rows()[static_cast<size_t>(a)], Rows()[static_cast<size_t>(b)]);
      // The picks go with their rows only when the rows move for the user; else they keep their places.
      if (!(MouseActions.DisjunctRowSelect && Navigation.MoveRowOnSort))
        std::swap(Rows()[static_cast<size_t>(a)].picked, Rows()[static_cast<size_t>(b)].picked);
      const int ha = RowHeights(a), hb = RowHeights(b);
      if (ha != hb) {
        SetRowHeights(a, hb);
        SetRowHeights(b, ha);
      }
      // A book's depth in the tree is its place's: each takes that of the group it comes to, so
      // that closing the group hides it.
      if (HasNodes() && IsRealPlainRow(RealRowIndex(a)) && IsRealPlainRow(RealRowIndex(b))) {
        const TCellProperties* pa = CellPropertiesOrNull(0, a);
        const TCellProperties* pb = CellPropertiesOrNull(0, b);
        const int la = pa ? pa->NodeLevel : 0, lb = pb ? pb->NodeLevel : 0;
        if (la != lb) {
          GetCellProperties(0, a)->NodeLevel = lb;
          GetCellProperties(0, b)->NodeLevel = la;
        }
      }
    }
    RenumberRow(a);
    RenumberRow(b);
    InvalidateRow(a);
    InvalidateRow(b);
  }, a, b);
}

// A footer column is worked out again after its cells changed.
void TProStringGrid::RecalcFooterColumn(int col) { CalcFooter(col); }

}  // namespace stringgrid
