// The current cell and the selection's anchor kept on their row records and columns through the
// operations that change the rows or columns.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "stringgrid/CurrentCellKeeper.h"

namespace stringgrid {

quint64 TProStringGrid::RowRecordId(int realRow) {
  RowCells* record = RowRecordAt(realRow);
  if (!record) return 0;
  if (record->id == 0) record->id = ++lastRowId_;
  return record->id;
}

TProStringGrid::RecordPlace TProStringGrid::PlaceOfRow(quint64 id, int hint) const {
  RecordPlace place;
  if (id == 0) return place;
  const std::vector<RowCells>& rows = Rows();
  if (hint >= 0 && hint < static_cast<int>(rows.size()) && rows[static_cast<size_t>(hint)].id == id) {
    place.row = hint;
    place.shown = true;
    return place;
  }
  for (size_t d = 0; d < rows.size(); ++d) {
    if (rows[d].id != id) continue;
    place.row = static_cast<int>(d);
    place.shown = true;
    return place;
  }
  for (const TGridItem& item : hiddenRows_) {
    if (item.Items.id != id) continue;
    // The rows shown before it, less one: the nearest row shown above it.
    place.row = DisplRowIndex(item.Idx) - 1;
    place.hidden = true;
    return place;
  }
  return place;
}

void TProStringGrid::SplitAreasMovedApart(int onlyCol) {
  if (!MergeAreasNamed()) return;
  // Each area as its shown cells tell it: the row its base stands on, the row each covered cell
  // counts back to, and which of its rows have a cell shown.
  struct Seen {
    int bases = 0, baseRow = -1, span = 0, from = 0;
    bool counted = false, apart = false;  // `from`: the row the first cell met counts back to (above the grid too)
    std::vector<bool> rows;
  };
  std::unordered_map<quint64, Seen> areas;
  for (int r = 0; r < RowCount(); ++r) {
    const RowCells& cells = Rows()[static_cast<size_t>(r)];
    for (size_t c = 0; c < cells.size(); ++c) {
      if (onlyCol >= 0 && static_cast<int>(c) != onlyCol) continue;
      const TCellProperties* p = cells[c].props.get();
      // The cells of an area's first row tell nothing its base does not: an area of one row (a
      // group's header) goes whole with its row.
      if (!p || p->MergeArea == 0 || p->CellSpanY <= 0) continue;
      Seen& a = areas[p->MergeArea];
      const int offset = p->IsBaseCell ? 0 : p->CellSpanY;
      if (p->IsBaseCell) {
        ++a.bases;
        a.baseRow = r;
        a.span = std::max(0, p->CellSpanY);
      }
      if (!a.counted) a.from = r - offset;
      a.counted = true;
      a.apart = a.apart || a.from != r - offset;
      if (a.rows.size() <= static_cast<size_t>(offset)) a.rows.resize(static_cast<size_t>(offset) + 1);
      a.rows[static_cast<size_t>(offset)] = true;
    }
  }
  std::unordered_set<quint64> split;
  for (const auto& [area, a] : areas) {
    const bool whole = a.bases == 1 && !a.apart && a.from == a.baseRow && a.rows.size() == static_cast<size_t>(a.span) + 1 &&
                       std::all_of(a.rows.begin(), a.rows.end(), [](bool shown) { return shown; });
    if (!whole) split.insert(area);
  }
  if (split.empty()) return;
  const auto splitRow = [&](RowCells& cells) {
    for (Cell& cell : cells) {
      TCellProperties* p = cell.props.get();
      if (!p || split.count(p->MergeArea) == 0) continue;
      p->IsBaseCell = true;
      p->CellSpanX = -1;
      p->CellSpanY = -1;
      p->MergeArea = 0;
    }
  };
  for (RowCells& cells : Rows()) splitRow(cells);
  for (TGridItem& item : hiddenRows_) splitRow(item.Items);
  // A control placed in a cell the area covered goes back to its own cell.
  if (!CellControls.empty()) UpdateCellControls();
  viewport()->update();
}

TProStringGrid::CurrentCellKeeper::CurrentCellKeeper(TProStringGrid& grid, Policy policy) : g_(grid), policy_(policy) {
  // What was typed goes to its own cell before the rows or columns move under the editor.
  if (g_.keepingCurrentCell_ == 0) EditStoredFirst stored(g_);
  outer_ = g_.keepingCurrentCell_++ == 0;
  lastToEnd_ = g_.keepersAlive_++ == 0;
  if (!outer_ || g_.RowCount() == 0 || g_.ColCount() == 0) return;
  const auto mark = [&](const QPoint& cell) {
    Mark m;
    m.place = cell;
    if (cell.y() >= 0 && cell.y() < g_.RowCount()) m.row = g_.RowRecordId(g_.RealRowIndex(cell.y()));
    if (cell.x() >= 0 && cell.x() < g_.ColCount()) m.colId = g_.ColumnAt(cell.x()).id;
    return m;
  };
  const QPoint current(g_.Col(), g_.Row());
  // A hidden selection is no range the user sees: only the current cell is kept.
  range_ = g_.selectionHidden_ ? QRect(current, QSize(1, 1)) : g_.SelectedCells();
  current_ = mark(current);
  // A current cell the program moved outside the range starts a new one: it is its own anchor.
  const QPoint anchor = range_.contains(current) ? g_.SelectionAnchor() : current;
  anchor_ = anchor == current ? current_ : mark(anchor);
  noted_ = true;
}

void TProStringGrid::CurrentCellKeeper::NoteBooksForRowsGoing(const std::function<bool(const TCellGraphic&)>& goes) {
  if (!noted_) return;
  const auto graphic = [&](int realRow) -> const TCellGraphic* {
    const RowCells* cells = g_.RowRecordAt(realRow);
    return cells && !cells->empty() && (*cells)[0].props ? (*cells)[0].props->Graphic() : nullptr;
  };
  const auto book = [&](Mark& m) {
    if (m.place.y() < g_.FixedRows() || m.place.y() >= g_.RowCount()) return;
    int real = g_.RealRowIndex(m.place.y());
    const TCellGraphic* g = graphic(real);
    if (!g || !goes(*g)) return;
    // Past the headers and summaries between (a sub-header under the group's header).
    const int step = g->CellType == ctSummary ? -1 : 1;
    for (real += step; real >= g_.FixedRows() && g_.RowRecordAt(real); real += step) {
      const TCellGraphic* next = graphic(real);
      if (next && (next->CellType == ctNode || next->CellType == ctSummary)) continue;
      m.row = g_.RowRecordId(real);
      return;
    }
  };
  const bool same = anchor_.row == current_.row;
  book(current_);
  if (same) anchor_.row = current_.row;
  else book(anchor_);
}

TProStringGrid::RecordPlace TProStringGrid::CurrentCellKeeper::CurrentRecord() const {
  return g_.PlaceOfRow(current_.row, SeenAt(current_));
}

void TProStringGrid::CurrentCellKeeper::RowsExchanged(int a, int b) { exchanged_.emplace_back(a, b); }

int TProStringGrid::CurrentCellKeeper::SeenAt(const Mark& m) const {
  int row = m.place.y();
  for (const auto& [a, b] : exchanged_) row = row == a ? b : (row == b ? a : row);
  return row;
}

TProStringGrid::CurrentCellKeeper::~CurrentCellKeeper() {
  --g_.keepersAlive_;
  if (lastToEnd_) g_.SplitAreasMovedApart();
  Restore();
}

void TProStringGrid::CurrentCellKeeper::Restore() {
  if (done_) return;
  done_ = true;
  --g_.keepingCurrentCell_;
  if (!outer_ || !noted_ || policy_ == StayPut || g_.RowCount() == 0 || g_.ColCount() == 0) return;
  const int firstRow = std::min(g_.FixedRows(), g_.RowCount() - 1);
  // Never onto the footer rows: a header gone from below the last book leaves it on that book.
  const int lastRow = std::max(firstRow, lastRow_ >= 0 ? std::min(lastRow_, g_.RowCount() - 1) : g_.DataRowEnd() - 1);
  const int firstCol = std::min(g_.FixedCols(), g_.ColCount() - 1);
  const auto colOf = [&](const Mark& m) {
    const int c = g_.ColumnOf(m.colId);
    return c >= 0 && c < g_.ColCount() ? c : std::clamp(m.place.x(), firstCol, g_.ColCount() - 1);
  };
  // A record gone from the grid leaves the current cell at its old place.
  const auto rowOf = [&](const Mark& m) {
    const RecordPlace p = g_.PlaceOfRow(m.row, SeenAt(m));
    return std::clamp(p.shown || p.hidden ? p.row : m.place.y(), firstRow, lastRow);
  };
  const int col = colOf(current_);
  const int row = putOn_ >= 0       ? std::clamp(putOn_, firstRow, lastRow)
                  : policy_ == FirstRow ? firstRow
                  : policy_ == Place    ? std::clamp(current_.place.y(), firstRow, lastRow)
                                        : rowOf(current_);
  const bool oneCell = range_.width() == 1 && range_.height() == 1;
  const RecordPlace anchor = g_.PlaceOfRow(anchor_.row, SeenAt(anchor_));
  const int anchorCol = g_.ColumnOf(anchor_.colId);
  const bool anchorShown = anchor.shown && anchorCol >= 0;
  if (policy_ == Carry && range_.height() == 1 && !oneCell && anchorShown && !g_.selectionHidden_ &&
      putOn_ < 0 && (row != g_.Row() || col != g_.Col())) {
    // A row picked whole moves with its book.
    g_.SetCol(col);
    g_.SetRow(row);
    g_.SetSelectedRange(QRect(range_.left(), row, range_.width(), 1), QPoint(anchorCol, row));
    return;
  }
  const QRect now = g_.SelectedCells();
  const bool inGrid = std::max(now.top(), now.bottom()) < g_.RowCount() && std::max(now.left(), now.right()) < g_.ColCount();
  const bool follow = policy_ == Follow || policy_ == Carry;
  if (!follow || putOn_ >= 0 || row != g_.Row() || col != g_.Col()) {
    g_.FollowCurrentCell(col, row);
    return;
  }
  // The current cell kept its place: a range runs from the anchor's record to it, each way the
  // two kept their places keeping the range's extent, also when rows gone from its end left the
  // old range past the grid.
  if ((oneCell || g_.selectionHidden_) && inGrid) return;
  if (oneCell || g_.selectionHidden_ || !anchorShown) {
    g_.FollowCurrentCell(col, row);
    return;
  }
  QRect next = range_;
  if (anchor.row != anchor_.place.y() || row != current_.place.y()) {
    next.setTop(std::min(anchor.row, row));
    next.setBottom(std::max(anchor.row, row));
  }
  if (anchorCol != anchor_.place.x() || col != current_.place.x()) {
    next.setLeft(std::min(anchorCol, col));
    next.setRight(std::max(anchorCol, col));
  }
  if (std::max(next.top(), next.bottom()) >= g_.RowCount() || std::max(next.left(), next.right()) >= g_.ColCount()) {
    g_.FollowCurrentCell(col, row);
    return;
  }
  if (next != now) g_.SetSelectedRange(next, QPoint(anchorCol, anchor.row));
}

}  // namespace stringgrid
