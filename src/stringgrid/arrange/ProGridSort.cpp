// Sorting: the single-column, indexed and in-group sorts over keys read once per cell (SortKeys), the
// unsorted row order; the footer rows, column statistics, footer calculation and template.
#include <utility>
#include <algorithm>
#include <QElapsedTimer>
#include <numeric>

#include "stringgrid/arrange/ProFilter.h"
#include "stringgrid/arrange/SortKeys.h"
#include "stringgrid/CurrentCellKeeper.h"

namespace stringgrid {

// ---- sort settings ----

void TSortSettings::SetRow(int row) {
  if (grid_ && row >= grid_->FixedRows()) throw EProGridError("Sort row should be smaller than number of fixed rows");
  row_ = row;
}

void TSortSettings::SetHeaderColors(TColor from, TColor to, TColor mirrorFrom, TColor mirrorTo) {
  HeaderColor = from;
  HeaderColorTo = to;
  HeaderMirrorColor = mirrorFrom;
  HeaderMirrorColorTo = mirrorTo;
  if (grid_ && grid_->FixedRows() > 0) grid_->RepaintRow(grid_->FixedRows() - 1);
}

void TSortSettings::Assign(const TSortSettings& o) {
  AutoSortForGrouping = o.AutoSortForGrouping;
  AutoColumnMerge = o.AutoColumnMerge;
  Column = o.Column;
  Show = o.Show;
  IndexShow = o.IndexShow;
  IndexColor = o.IndexColor;
  Full = o.Full;
  SingleColumn = o.SingleColumn;
  IgnoreBlanks = o.IgnoreBlanks;
  BlankPos = o.BlankPos;
  AutoFormat = o.AutoFormat;
  Direction = o.Direction;
  UpGlyph = o.UpGlyph;
  DownGlyph = o.DownGlyph;
  IndexUpGlyph = o.IndexUpGlyph;
  IndexDownGlyph = o.IndexDownGlyph;
  InitSortDirection = o.InitSortDirection;
  FixedCols = o.FixedCols;
  NormalCellsOnly = o.NormalCellsOnly;
  row_ = o.row_;
  UndoSort = o.UndoSort;
  HeaderColor = o.HeaderColor;
  HeaderColorTo = o.HeaderColorTo;
  HeaderMirrorColor = o.HeaderMirrorColor;
  HeaderMirrorColorTo = o.HeaderMirrorColorTo;
}

// ---- footer rows ----

void TProStringGrid::SetFixedFooters(int n) {
  fixedFooters_ = std::max(0, n);
  PinnedCellsChanged();
}

void TProStringGrid::SetFixedRightCols(int n) {
  fixedRightCols_ = std::max(0, n);
  PinnedCellsChanged();
}

// Footer rows and right columns are pinned to the view's far edges: the scroll position may
// have to come back so the last data row or column is not left under them.
void TProStringGrid::PinnedCellsChanged() {
  SetTopRow(TopRow());
  SetLeftCol(LeftCol());
  UpdateScrollBars();
  UpdateEditorPosition();
  UpdateCellControls();
  viewport()->update();
}

int TProStringGrid::DataRowEnd() const {
  int end = RowCount() - fixedFooters_;
  // A floating footer set up without its setter still owns the last row.
  if (fixedFooters_ == 0 && FloatingFooter.Visible && FloatingFooter.FooterStyle == fsFixedLastRow) --end;
  return std::max(FixedRows(), end);
}

// ---- comparison ----

// Inside a sort the keys of its rows are read once (SortKeys); a comparison on its own reads
// its two cells.
int TProStringGrid::CompareCells(int col, int row1, int row2, TSortDirection direction) {
  ++sortCompares_;
  if (sortKeys_) return sortKeys_->Compare(col, row1, row2, direction);
  SortKeys keys(*this, row1, row1);
  return keys.Compare(col, row1, row2, direction);
}

int TProStringGrid::CompareRows(int col, int row1, int row2) {
  for (int c = col; c < ColCount(); ++c) {
    if (UnsortableColumns.Has(c)) return 0;
    const int r = CompareCells(c, row1, row2, SortSettings.Direction);
    if (r != 0 || !SortSettings.Full) return r;
  }
  return 0;
}

int TProStringGrid::CompareRowsIndexed(int level, int row1, int row2) {
  for (int i = level; i < SortIndexes.Count(); ++i) {
    const int col = SortIndexes.ColumnAt(i);
    const bool ascending = SortIndexes.SortAscending(i);
    if (UnsortableColumns.Has(col)) return 0;
    const int r = CompareCells(col, row1, row2, ascending ? sdAscending : sdDescending);
    if (r != 0 || !SortSettings.Full) return ascending ? r : -r;
  }
  return 0;
}

// ---- sorting ----

void TProStringGrid::SortRows(int first, int last, const std::function<int(int, int)>& compare) {
  if (last <= first) return;
  ApplyRowOrder(first, MergeSortedOrder(first, last, compare));
}

std::vector<int> TProStringGrid::MergeSortedOrder(int first, int last, const std::function<int(int, int)>& compare) {
  std::vector<int> order(static_cast<size_t>(std::max(0, last - first + 1)));
  std::iota(order.begin(), order.end(), first);
  MergeSortRows(order, compare);
  return order;
}

void TProStringGrid::ApplyRowOrder(int first, const std::vector<int>& order) {
  const int n = static_cast<int>(order.size());
  AdoptCellControls();
  bool moved = false;
  for (int i = 0; i < n; ++i) moved = moved || order[static_cast<size_t>(i)] != first + i;
  if (!moved) return;
  std::vector<RowCells>& rows = Rows();
  if (!unsortedKnown_) ResetRowOrder();
  std::vector<RowCells> taken(static_cast<size_t>(n));
  std::vector<int> takenHeights(static_cast<size_t>(n)), takenOrder(static_cast<size_t>(n));
  const int sortCol = SortSettings.Column;
  std::vector<char> placePicks(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) placePicks[static_cast<size_t>(i)] = rows[static_cast<size_t>(first + i)].picked;
  for (int i = 0; i < n; ++i) {
    const size_t from = static_cast<size_t>(order[static_cast<size_t>(i)]);
    takenHeights[static_cast<size_t>(i)] = RowHeights(static_cast<int>(from));
    takenOrder[static_cast<size_t>(i)] = rows[from].unsortedPlace;
    if (SortSettings.SingleColumn) {
      taken[static_cast<size_t>(i)].resize(1);
      if (sortCol >= 0 && sortCol < static_cast<int>(rows[from].size()))
        taken[static_cast<size_t>(i)][0] = std::move(rows[from][static_cast<size_t>(sortCol)]);
    } else {
      taken[static_cast<size_t>(i)] = std::move(rows[from]);
    }
  }
  for (int i = 0; i < n; ++i) {
    const size_t to = static_cast<size_t>(first + i);
    if (order[static_cast<size_t>(i)] != first + i) ++sortSwaps_;
    if (SortSettings.SingleColumn) {
      // The rows stay; their places in the unsorted order go with the sort column's cells.
      rows[to].unsortedPlace = takenOrder[static_cast<size_t>(i)];
      if (sortCol >= 0 && sortCol < static_cast<int>(rows[to].size()))
        rows[to][static_cast<size_t>(sortCol)] = std::move(taken[static_cast<size_t>(i)][0]);
    } else {
      rows[to] = std::move(taken[static_cast<size_t>(i)]);
    }
  }
  // The marks go with their rows' records; the picks keep their places unless the rows move for
  // the user.
  if (!SortSettings.SingleColumn && !(MouseActions.DisjunctRowSelect && Navigation.MoveRowOnSort)) {
    for (int i = 0; i < n; ++i) rows[static_cast<size_t>(first + i)].picked = placePicks[static_cast<size_t>(i)];
  }
  // Only the rows of the range changed places: the others are neither renumbered nor measured, so a
  // few rows sorted cost as much in a large grid as in a small one.
  if (!SortSettings.SingleColumn) {
    bool heightsMove = false;
    for (int i = 0; i < n && !heightsMove; ++i) heightsMove = RowHeights(first + i) != takenHeights[static_cast<size_t>(i)];
    if (heightsMove) {
      std::vector<int> heights = AllRowHeights();
      std::copy(takenHeights.begin(), takenHeights.end(), heights.begin() + first);
      SetRowHeightList(heights);
    }
  }
  for (int i = 0; i < n; ++i) RenumberRow(first + i);
  viewport()->update();
}

void TProStringGrid::ResetRowOrder() {
  // The rows as they stand, hidden ones among them by their real places.
  for (int d = 0; d < RowCount(); ++d) Rows()[static_cast<size_t>(d)].unsortedPlace = RealRowIndex(d);
  for (TGridItem& item : hiddenRows_) item.Items.unsortedPlace = item.Idx;
  unsortedKnown_ = true;
}

const TIntList& TProStringGrid::UnsortedRowOrder() const {
  unsortedView_ = TIntList();
  for (int d = 0; unsortedKnown_ && d < RowCount(); ++d) unsortedView_.Insert(d, Rows()[static_cast<size_t>(d)].unsortedPlace);
  return unsortedView_;
}

namespace {

// The keys the comparisons read while a sort runs; a sort inside it hands the outer keys back.
struct ActiveSortKeys {
  ActiveSortKeys(SortKeys*& slot, SortKeys* keys) : slot_(slot), outer_(std::exchange(slot, keys)) {}
  ~ActiveSortKeys() { slot_ = outer_; }
  SortKeys*& slot_;
  SortKeys* outer_;
};

}  // namespace

// The comparisons of one sort share the keys of its rows, read as they are first needed.
std::vector<int> TProStringGrid::KeyedSortedOrder(int first, int last, const std::function<int(int, int)>& compare) {
  SortKeys keys(*this, first, last);
  const ActiveSortKeys active(sortKeys_, &keys);
  return MergeSortedOrder(first, last, compare);
}

void TProStringGrid::SortRowsByKeys(int first, int last, const std::function<int(int, int)>& compare) {
  if (last > first) ApplyRowOrder(first, KeyedSortedOrder(first, last, compare));
}

std::vector<int> TProStringGrid::ColumnSortedOrder(int col, int first, int last, std::shared_ptr<SortRowKeys> read) {
  if (last <= first) return {};
  if (!UnsortableColumns.Has(col)) {
    // One kind of key for the whole column: the merge sort compares the flat list of keys.
    SortKeys keys(*this, first, last);
    if (read) keys.UseKeys(col, std::move(read));
    const ActiveSortKeys active(sortKeys_, &keys);
    std::vector<int> order;
    const auto rest = [&](int a, int b) { return CompareRows(col + 1, a, b); };
    if (keys.SortOnKeys(col, SortSettings.Direction, sortSign_, SortSettings.Full, rest, order, sortCompares_))
      return order;
  }
  return KeyedSortedOrder(first, last, [&](int a, int b) { return CompareRows(col, a, b) * sortSign_; });
}

std::vector<int> TProStringGrid::UnsortedPlaceOrder(int first, int last) {
  // The places of the rows of the range, read before any of them moves.
  std::vector<int> places(static_cast<size_t>(std::max(0, last - first + 1)));
  for (size_t i = 0; i < places.size(); ++i) places[i] = Rows()[static_cast<size_t>(first) + i].unsortedPlace;
  return MergeSortedOrder(first, last, [&](int a, int b) {
    const int x = places[static_cast<size_t>(a - first)], y = places[static_cast<size_t>(b - first)];
    return x < y ? -1 : (x > y ? 1 : 0);
  });
}

void TProStringGrid::QuickSortRows(int col, int first, int last) {
  ReorderRowsByCall([&] {
    if (last > first) ApplyRowOrder(first, ColumnSortedOrder(col, first, last));
  });
}

void TProStringGrid::QuickSortRowsIndexed(int level, int first, int last) {
  ReorderRowsByCall([&] { SortRowsByKeys(first, last, [&](int a, int b) { return CompareRowsIndexed(level, a, b); }); });
}

void TProStringGrid::QuickSortByUnsortedOrder(int first, int last) {
  if (first < 0 || last < first) return;
  ReorderRowsByCall([&] {
    if (last > first) ApplyRowOrder(first, UnsortedPlaceOrder(first, last));
  });
}

void TProStringGrid::SortRangeIndexed(int first, int last) { QuickSortRowsIndexed(0, first, last); }

// An editor names its cell by index: what was typed is stored (or, refused, taken back) before the
// rows move under it. The current cell goes with its book, the selection collapsed onto it: the
// range it spanned holds other books now. Controls placed in cells go with their books.
void TProStringGrid::ReorderRowsByCall(const std::function<void()>& reorder, int exchangedA, int exchangedB) {
  if (keepingCurrentCell_ > 0) {
    reorder();
    return;
  }
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Collapse);
  reorder();
  // The book is looked for where the exchange took it, not row by row.
  if (exchangedA >= 0) keep.RowsExchanged(exchangedA, exchangedB);
  keep.Restore();
  UpdateCellControls();
}

void TProStringGrid::RunSortFrame(const std::function<void()>& sort, bool fireRowUpdate) {
  if (editingActive_ && !EndEdit()) return;
  if (!unsortedKnown_) ResetRowOrder();
  // Column 0 stays where it is with NormalCellsOnly: its cells are taken aside and put back.
  const bool keepFirst = SortSettings.NormalCellsOnly && FixedCols() > 0;
  std::vector<Cell> first;
  if (keepFirst) {
    for (int r = 0; r < RowCount(); ++r) first.push_back(std::move(Rows()[static_cast<size_t>(r)][0]));
  }
  const int top = TopRow();
  const int oldRow = Row();
  // The current cell goes with its book when the sort moves rows for the user; else it stays.
  CurrentCellKeeper keep(*this, Navigation.MoveRowOnSort ? CurrentCellKeeper::Collapse : CurrentCellKeeper::StayPut);
  SuspendRedraw();
  auto finish = [&] {
    if (keepFirst) {
      for (int r = 0; r < RowCount() && r < static_cast<int>(first.size()); ++r) {
        Rows()[static_cast<size_t>(r)][0] = std::move(first[static_cast<size_t>(r)]);
        RenumberRow(r);
      }
    }
    if (Navigation.KeepScrollOnSort) SetTopRow(std::min(top, RowCount() - 1));
    ResumeRedraw();
    if (!CellControls.empty()) UpdateCellControls();
  };
  try {
    sort();
  } catch (...) {
    finish();
    throw;
  }
  const RecordPlace book = keep.CurrentRecord();
  const int newRow = book.shown ? book.row : oldRow;
  keep.Restore();
  if (Navigation.MoveRowOnSort) MakeCellVisible(Col(), Row());
  finish();
  if (fireRowUpdate && !Navigation.MoveRowOnSort && OnRowUpdate) OnRowUpdate(this, oldRow, newRow);
}

void TProStringGrid::SortByColumn() {
  if (SortSettings.Column < 0 || SortSettings.Column >= ColCount()) return;
  // Rows under nodes sort inside their groups: a sort over the whole grid would carry data rows
  // out of their groups, and ungrouping would then lose them.
  if (HasNodes()) {
    SortGroups();
    return;
  }
  SortIndexes.Clear();
  sortSign_ = SortSettings.Direction == sdAscending ? 1 : -1;
  RunSortFrame([&] { QuickSortRows(SortSettings.Column, FixedRows(), DataRowEnd() - 1); }, true);
}

void TProStringGrid::SortByColumn(int col, bool ascending) {
  SortSettings.Column = col;
  SortSettings.Direction = ascending ? sdAscending : sdDescending;
  SortByColumn();
}

void TProStringGrid::SortByIndex() {
  if (SortIndexes.Count() == 0) throw EProGridError("No indexes specified for indexed sort");
  if (HasNodes()) {
    SortGroupsIndexed();
    return;
  }
  RunSortFrame([&] { QuickSortRowsIndexed(0, FixedRows(), DataRowEnd() - 1); }, false);
}

namespace {

// The runs of rows that sort among themselves: the shown rows standing straight under one expanded
// node, between its header, its sub-groups and its end, in order. Mostly these are the groups of the
// deepest level; a book may also stand straight under a header beside sub-groups (one dropped into
// a group that had no books when it was sub-grouped), and it sorts with the books beside it.
// Rows under no node and summary rows stay where they are. The rows are walked once.
std::vector<std::pair<int, int>> InnerGroups(TProStringGrid& g) {
  const int end = g.DataRowEnd();
  std::vector<int> nodeRows;
  for (int r = g.FixedRows(); r < end; ++r)
    if (g.IsNodeRow(r)) nodeRows.push_back(r);
  struct Open {
    int row, end;
    bool contracted;
  };
  std::vector<Open> open;
  std::vector<std::pair<int, int>> groups;
  int runStart = -1, runOwner = -1;
  const auto closeRun = [&](int last) {
    if (runStart >= 0 && last > runStart) groups.emplace_back(runStart, last);
    runStart = -1;
  };
  size_t nextNode = 0;
  for (int r = g.FixedRows(); r < end; ++r) {
    while (!open.empty() && open.back().end <= r) open.pop_back();
    if (nextNode < nodeRows.size() && nodeRows[nextNode] == r) {
      ++nextNode;
      closeRun(r - 1);
      // A span counts real rows: with rows filtered out the group shows fewer, and the rows
      // shown after them belong to the next group.
      const int span = g.NodeSpan(r);
      const int stop = span > 0 ? g.DisplRowIndex(g.RealRowIndex(r) + span) : (nextNode < nodeRows.size() ? nodeRows[nextNode] : end);
      open.push_back({r, std::min(stop, end), g.IsContractedNode(r)});
      continue;
    }
    const int owner = open.empty() || open.back().contracted ? -1 : open.back().row;
    if (owner < 0 || g.IsSummaryRow(r)) {
      closeRun(r - 1);
      continue;
    }
    if (runStart >= 0 && owner != runOwner) closeRun(r - 1);
    if (runStart < 0) runStart = r, runOwner = owner;
  }
  closeRun(end - 1);
  return groups;
}

}  // namespace

// Each group's rows are sorted on their own and the rows of all groups are moved at once: moving
// them group by group would give every row of the grid back once per group.
void TProStringGrid::SortInnerGroups(const std::vector<std::pair<int, int>>& groups,
                                     const std::function<std::vector<int>(size_t, int, int)>& orderOf) {
  if (groups.empty()) return;
  const int first = groups.front().first;
  std::vector<int> order;
  for (size_t i = 0; i < groups.size(); ++i) {
    const auto [a, b] = groups[i];
    // The node rows and other levels between the groups stay where they are.
    for (int r = first + static_cast<int>(order.size()); r < a; ++r) order.push_back(r);
    const std::vector<int> part = orderOf(i, a, b);
    order.insert(order.end(), part.begin(), part.end());
  }
  ApplyRowOrder(first, order);
}

void TProStringGrid::SortGroups() {
  if (SortSettings.Column < 0 || SortSettings.Column >= ColCount()) return;
  sortSign_ = SortSettings.Direction == sdAscending ? 1 : -1;
  RunSortFrame([&] {
    const int col = SortSettings.Column;
    const std::vector<std::pair<int, int>> groups = InnerGroups(*this);
    // The sorted column's keys of every group are read in one pass.
    std::vector<std::shared_ptr<SortRowKeys>> keys;
    if (!groups.empty() && !UnsortableColumns.Has(col))
      keys = SortKeys(*this, groups.front().first, groups.back().second).ReadRangeKeys(col, groups);
    SortInnerGroups(groups, [&](size_t i, int a, int b) { return ColumnSortedOrder(col, a, b, keys.empty() ? nullptr : keys[i]); });
  }, false);
}

void TProStringGrid::SortGroupsIndexed() {
  if (SortIndexes.Count() == 0) throw EProGridError("No indexes specified for indexed sort");
  RunSortFrame([&] {
    SortInnerGroups(InnerGroups(*this), [&](size_t, int a, int b) {
      return KeyedSortedOrder(a, b, [&](int x, int y) { return CompareRowsIndexed(0, x, y); });
    });
  }, false);
}

void TProStringGrid::RestoreUnsortedOrder() {
  // A grouped grid keeps every row under its own header: the order comes back inside the groups.
  if (HasNodes()) {
    RunSortFrame([&] { SortInnerGroups(InnerGroups(*this), [&](size_t, int a, int b) { return UnsortedPlaceOrder(a, b); }); }, false);
    return;
  }
  RunSortFrame([&] { QuickSortByUnsortedOrder(0, RowCount() - 1); }, false);
}

void TProStringGrid::SplitColumnMerges(int col) {
  for (int r = FixedRows(); r < DataRowEnd(); ++r) {
    const QPoint b = BaseCell(col, r);
    if (b != QPoint(col, r)) continue;
    const QPoint span = CellSpan(col, r);
    if (span.y() > 0) {
      SplitCells(col, r);
      r += span.y();
    }
  }
}

void TProStringGrid::MergeEqualCells(int col, int first) {
  EditStoredFirst stored(*this, QRect(QPoint(col, FixedRows()), QPoint(col, DataRowEnd())));
  const int listPos = MergeColumns.IndexOf(col);
  const int prev = listPos > 0 ? MergeColumns.Item(listPos - 1) : -1;
  int start = first - 1;
  if (start < FixedRows()) start = FixedRows();
  for (int r = start + 1; r <= DataRowEnd(); ++r) {
    const bool same = r < DataRowEnd() && ReadCellText(col, r) == ReadCellText(col, start) &&
                      (prev < 0 || BaseCell(prev, r) == BaseCell(prev, start));
    if (same) continue;
    if (r - start > 1) MergeCells(col, start, 1, r - start);
    start = r;
  }
}

void TProStringGrid::ClickSort(int col, bool shift) {
  bool allow = !UnsortableColumns.Has(col);
  if (OnCanSort) OnCanSort(this, col, allow);
  if (!allow) {
    RepaintCell(col, SortSettings.Row());
    return;
  }
  if (editingActive_ && !EndEdit()) return;
  if (!unsortedKnown_) ResetRowOrder();
  QElapsedTimer timer;
  timer.start();
  if (SortSettings.AutoColumnMerge) {
    for (int c = 0; c < ColCount(); ++c) SplitColumnMerges(c);
  }
  const bool grouped = GroupedColumn() != -1;
  const int left = LeftCol();
  const bool keepLeft = (GridOptions() & grid::goRowSelect) && Navigation.KeepHorizScroll;
  if (keepLeft) SuspendRedraw();
  const bool initAscending = SortSettings.InitSortDirection == sdAscending;
  if (SortSettings.IndexShow) {
    const int pos = SortIndexes.FindColumn(col);
    if (shift) {
      if (pos < 0) SortIndexes.AddColumn(col, SortSettings.InitSortDirection);
      else SortIndexes.ToggleDirection(col);
    } else if (pos == 0 && SortIndexes.Count() == 1) {
      SortIndexes.ToggleDirection(col);
    } else {
      SortIndexes.Clear();
      SortIndexes.AddColumn(col, SortSettings.InitSortDirection);
    }
    grouped ? SortGroupsIndexed() : SortByIndex();
    SortSettings.Column = SortIndexes.Count() > 0 ? SortIndexes.ColumnAt(0) : -1;
  } else {
    bool restored = false;
    if (SortSettings.Column == col) {
      const TSortDirection before = SortSettings.Direction;
      SortSettings.Direction = before == sdAscending ? sdDescending : sdAscending;
      if (SortSettings.UndoSort && before != SortSettings.InitSortDirection && !grouped) {
        RestoreUnsortedOrder();
        SortSettings.Column = -1;
        restored = true;
      }
    } else {
      SortSettings.Direction = initAscending ? sdAscending : sdDescending;
      SortSettings.Column = col;
    }
    if (!restored) grouped ? SortGroups() : SortByColumn();
  }
  if (keepLeft) {
    SetLeftCol(left);
    ResumeRedraw();
  }
  sortTime_ = static_cast<int>(timer.elapsed());
  if (SortSettings.AutoColumnMerge) {
    for (int c : MergeColumns.Values()) MergeEqualCells(c, FixedRows() + 1);
  }
  if (OnClickSort) OnClickSort(this, SortSettings.Column);
}
namespace {

template <class Fn>
void ForColumnValues(const TProStringGrid& g, int col, int fromRow, int toRow, Fn fn) {
  const int shownEnd = g.FloatingFooter.Visible ? g.RowCount() - 1 : g.RowCount();
  for (int r = std::max(0, fromRow); r <= toRow && r < shownEnd; ++r) {
    if (g.IsNodeRow(r) || g.IsSummaryRow(r) || !g.IsBaseCell(col, r)) continue;
    try {
      fn(g.ReadCellFloat(col, r));
    } catch (const EProGridError&) {
      // Not a number: skipped.
    }
  }
  // A range past the shown rows takes in the hidden ones.
  if (toRow < shownEnd) return;
  for (const TGridItem& item : g.HiddenRowItems()) {
    if (col < 0 || col >= static_cast<int>(item.Items.size())) continue;
    const QString t = NormalizeNumberText(item.Items[static_cast<size_t>(col)].text.trimmed());
    bool ok = t.isEmpty() || t == QLatin1String("-");
    const double v = ok ? 0 : t.toDouble(&ok);
    if (ok) fn(v);
  }
}

}  // namespace

double TProStringGrid::ColumnSum(int col, int fromRow, int toRow) const {
  double sum = 0;
  ForColumnValues(*this, col, fromRow, toRow, [&](double v) { sum += v; });
  return sum;
}

double TProStringGrid::ColumnAvg(int col, int fromRow, int toRow) const {
  if (toRow < fromRow) return 0;
  return ColumnSum(col, fromRow, toRow) / (toRow - fromRow + 1);
}

// A cell that holds no number is skipped, the first one too.
double TProStringGrid::ColumnMin(int col, int fromRow, int toRow) const {
  bool any = false;
  double m = 0;
  ForColumnValues(*this, col, fromRow, toRow, [&](double v) {
    m = any ? std::min(m, v) : v;
    any = true;
  });
  return m;
}

double TProStringGrid::ColumnMax(int col, int fromRow, int toRow) const {
  bool any = false;
  double m = 0;
  ForColumnValues(*this, col, fromRow, toRow, [&](double v) {
    m = any ? std::max(m, v) : v;
    any = true;
  });
  return m;
}

void TProStringGrid::CalcFooter(int col) {
  if (!FloatingFooter.Visible || FloatingFooter.FooterStyle != fsFixedLastRow || !FloatingFooter.EnableCalculation) return;
  // The last row must be the footer, not a fixed row; with no data row shown (a filter that
  // lets none through) the totals are of what is shown: none.
  if (RowCount() - 1 < FixedRows()) return;
  const int footer = RowCount() - 1;
  const int hidden = FloatingFooter.CalculateHiddenRows ? HiddenRowCount() : 0;
  const int last = hidden + RowCount() - 2;
  const int from = col < 0 ? 0 : col, to = col < 0 ? ColCount() - 1 : col;
  for (int c = from; c <= to; ++c) {
    const TCellProperties* p = CellPropertiesOrNull(c, footer);
    if (!p || p->CalcKind == 0) continue;
    QString value;
    switch (p->CalcKind & 0x7F) {
      case 1: value = FormatFloat(ColumnSum(c, FixedRows(), last)); break;
      case 2: value = FormatFloat(ColumnAvg(c, FixedRows(), last)); break;
      case 3: value = QString::number(hidden + RowCount() - FixedRows() - 1); break;
      case 4: value = FormatFloat(ColumnMin(c, FixedRows(), last)); break;
      case 5: value = FormatFloat(ColumnMax(c, FixedRows(), last)); break;
      case 7: {
        const TCalcFooterEvent& calc = OnFooterCalc ? OnFooterCalc : FloatingFooter.OnCalcFooter;
        if (calc) calc(this, c, hidden + RowCount() - 1, value);
        break;
      }
      default: continue;
    }
    WriteRawCellText(c, footer, value);
  }
}

QString TProStringGrid::ExpandFooterTemplate(const QString& templ, int row) const {
  QString out;
  qsizetype i = 0;
  for (;;) {
    const qsizetype p = templ.indexOf(QLatin1String("<#"), i);
    if (p < 0) break;
    out += templ.mid(i, p - i);
    const qsizetype e = templ.indexOf('>', p);
    if (e < 0) {
      i = templ.size();
      break;
    }
    bool ok = false;
    const int col = templ.mid(p + 2, e - p - 2).toInt(&ok);
    if (ok) out += ScreenText(col, row, ReadRawCellText(col, row));
    i = e + 1;
  }
  out += templ.mid(i);
  return out;
}

}  // namespace stringgrid
