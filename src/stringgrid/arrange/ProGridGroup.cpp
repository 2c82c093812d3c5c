// Row nodes that contract and expand ranges of rows, grouping of rows by equal values with
// group headers and summary rows, and sub-grouping inside groups. Node rows are display rows.
#include <QHash>
#include <QScrollBar>
#include <algorithm>
#include <utility>

#include "stringgrid/CurrentCellKeeper.h"
#include "stringgrid/ProUtil.h"

namespace stringgrid {

namespace {

// A text no cell holds: the first value of a walk always differs from it.
const QString kNoValue = QStringLiteral("\x01\x02no value\x02\x01");

}  // namespace

// ---- node model ----

bool TProStringGrid::IsNodeRow(int row) const {
  if (row < 0) return false;
  const TCellGraphic* g = GetGraphicOfCell(0, row);
  return g && g->CellType == ctNode;
}

bool TProStringGrid::IsSummaryRow(int row) const {
  if (row < 0) return false;
  const TCellGraphic* g = GetGraphicOfCell(0, row);
  return g && g->CellType == ctSummary;
}

bool TProStringGrid::IsContractedNode(int row) const { return IsNodeRow(row) && GetGraphicOfCell(0, row)->CellBoolean; }

int TProStringGrid::RowNodeLevel(int row) const {
  if (!IsNodeRow(row)) return -1;
  const TCellProperties* p = CellPropertiesOrNull(0, row);
  return p ? p->NodeLevel : 0;
}

int TProStringGrid::NodeSpan(int row) const { return IsNodeRow(row) ? GetGraphicOfCell(0, row)->CellIndex : -1; }

int TProStringGrid::NodeExtraRows(int row) const { return IsNodeRow(row) ? GetGraphicOfCell(0, row)->CellErrFrom : 0; }

void TProStringGrid::AddNodeSpan(int row, int delta) {
  if (IsNodeRow(row)) GetGraphicOfCell(0, row)->CellIndex += delta;
}

void TProStringGrid::AddNodeExtraRows(int row, int delta) {
  if (IsNodeRow(row)) GetGraphicOfCell(0, row)->CellErrFrom += delta;
}

int TProStringGrid::RowIndent(int row) const {
  if (nodeCount_ == 0) return 0;
  const TCellProperties* p = CellPropertiesOrNull(0, row);
  return p ? p->NodeLevel * CellNode.NodeIndent() : 0;
}

void TProStringGrid::AddNode(int row, int span) {
  if (!InGrid(0, row)) return;
  TCellGraphic* g = AddGraphic(0, row, ctNode);
  g->CellIndex = span;
  g->CellBoolean = false;
  g->CellErrFrom = 0;
  g->CellAngle = row;
  g->CellHAlign = haBeforeText;
  g->CellVAlign = vaCenter;
  g->CellVariant = -1;
  for (int r = row; r < row + span && r < RowCount(); ++r) ++GetCellProperties(0, r)->NodeLevel;
  if (nodeCount_ == 0) InvalidateCol(0);
  ++nodeCount_;
  if (Col() == 0 && ColCount() > 1) SetCol(1);
}

void TProStringGrid::MarkSummaryRow(int row) {
  if (InGrid(0, row)) AddGraphic(0, row, ctSummary);
}

void TProStringGrid::RemoveNode(int row) {
  if (!IsNodeRow(row)) return;
  ExpandNode(row);
  const int span = NodeSpan(row);
  for (int r = row; r < row + span && r < RowCount(); ++r) {
    if (TCellProperties* p = CellPropertiesOrNull(0, r)) p->NodeLevel = std::max(0, p->NodeLevel - 1);
  }
  RemoveGraphic(0, row);
  nodeCount_ = std::max(0, nodeCount_ - 1);
}

// Nested nodes go too: walking past an outer node's span alone would leave its inner ones.
void TProStringGrid::RemoveAllNodes() {
  // Every node opens; the rows the program hid stay hidden.
  const std::vector<quint64> byProgram = ProgramHiddenRecords();
  ShowEveryRow();
  // Rows the filter left out are regrouped with the rest, then left out again; the footer
  // totals what is shown then.
  struct Refilter {
    TProStringGrid& grid;
    const std::vector<quint64>& byProgram;
    ~Refilter() {
      grid.HideProgramRecords(byProgram);
      grid.HideFilteredRows(grid.FixedRows(), grid.RowCount());
      grid.UpdateFooterCalc(-1);
    }
  } refilter{*this, byProgram};
  for (int r = FixedRows(); r < RowCount(); ++r) {
    if (IsNodeRow(r)) RemoveGraphic(0, r);
    if (TCellProperties* p = CellPropertiesOrNull(0, r)) p->NodeLevel = 0;
  }
  nodeCount_ = 0;
  for (ColumnRecord& c : columns_) c.subGroupMade = 0;
  viewport()->update();
}

int TProStringGrid::ParentNodeRow(int row) const {
  if (nodeCount_ == 0) return -1;
  int limit = 65535, result = -1;
  if (IsNodeRow(row)) {
    limit = RowNodeLevel(row);
    result = row;
  }
  // Spans count real rows: the rows a contracted node or the filter hides are counted by the
  // real indexes.
  const int real = RealRowIndex(row);
  for (int i = row; i >= FixedRows(); --i) {
    if (!IsNodeRow(i) || RowNodeLevel(i) >= limit) continue;
    if (real < RealRowIndex(i) + NodeSpan(i)) return i;
  }
  return result;
}

bool TProStringGrid::IsInNodeGlyph(int row, int x) const {
  const int level = RowNodeLevel(row);
  if (level < 0) return false;
  int d = 4;
  switch (CellNode.NodeType()) {
    case cn3D: d = 6; break;
    case cnGlyph: d = CellNode.ExpandGlyph.isNull() ? 0 : CellNode.ExpandGlyph.width() / 2; break;
    case cnLeaf: d = 8; break;
    case cnFlat:
    case cnXP: d = 4; break;
  }
  const int indent = CellNode.NodeIndent();
  if (layoutDirection() != Qt::RightToLeft) return (level - 1) * indent < x && x < d + level * indent;
  const int e = VisibleRowCount() + FixedRows() < RowCount() ? verticalScrollBar()->width() : 0;
  return x + e >= width() - level * indent - d - 2 && x + e < width() - (level - 1) * indent;
}

int TProStringGrid::TreeLineKind(int row) const {
  if (IsNodeRow(row)) return 0;
  const int next = row + 1;
  if (next < DataRowEnd()) {
    const TCellProperties* n = CellPropertiesOrNull(0, next);
    const TCellProperties* p = CellPropertiesOrNull(0, row);
    if (n && n->NodeLevel >= (p ? p->NodeLevel : 0)) return 2;
  }
  return 1;
}

void TProStringGrid::UpdateCellControls() {
  ResolveCellControls();
  for (const TControlEntry& e : CellControls) {
    if (!e.Control) continue;
    const int row = DisplRowIndex(e.Row), col = DisplColIndexOf(e.Col);
    if (IsHiddenRow(e.Row) || IsHiddenColumn(e.Col) || row >= RowCount() || col >= ColCount()) {
      e.Control->hide();
      continue;
    }
    // A data cell's control goes when its cell scrolls out and comes back with it (a contracted
    // node's controls too, once the node opens again).
    const bool data = row >= FixedRows() && col >= FixedCols();
    // Footer rows and right columns do not scroll, so their controls stay in view.
    // A cell cut by them keeps its control hidden, or the control would cover them.
    const bool scrollCol = col <= LastScrollCol(), scrollRow = row <= LastScrollRow();
    const int lastCol = LeftCol() + VisibleColCount() - (FixedRightCols() > 0 ? 1 : 0);
    const int lastRow = TopRow() + VisibleRowCount() - (FixedFooters() > 0 ? 1 : 0);
    if (data && ((scrollCol && (col < LeftCol() || col > lastCol)) ||
                 (scrollRow && (row < TopRow() || row > lastRow)))) {
      e.Control->hide();
      continue;
    }
    const QRect r = MergedCellRect(col, row);
    e.Control->setGeometry(QRect(r.topLeft(), r.size() - QSize(1, 1)));
    if (data) e.Control->show();
  }
}

// ---- expanding and contracting ----

void TProStringGrid::ExpandNode(int row) {
  if (!IsContractedNode(row)) return;
  if (editingActive_ && !EndEdit()) return;
  GetGraphicOfCell(0, row)->CellBoolean = false;
  int next = row + 1;
  if (NodeSpan(row) == 0) {
    next = row + 1;
    while (next < RowCount() && !IsNodeRow(next)) ++next;
  }
  const bool rowSelect = GridOptions() & grid::goRowSelect;
  const int top = TopRow();
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Follow);
  if (rowSelect) SetGridOptions(GridOptions() & ~grid::goRowSelect);
  const bool lock = CellControls.empty();
  if (lock) SuspendRedraw();
  const int real = RealRowIndex(row);
  const int realNext = next < RowCount() ? RealRowIndex(next) : RowCount() + HiddenRowCount();
  // A span counts real rows: the node's hidden rows are the real rows up to the next shown one.
  const int end = NodeSpan(row) > 0 ? real + NodeSpan(row) - 1 : realNext - 1;
  ShowRealRange(real + 1, end, false);
  HideFilteredRows(row + 1, DisplRowIndex(end + 1));
  if (lock) ResumeRedraw();
  if (rowSelect) SetGridOptions(GridOptions() | grid::goRowSelect);
  keep.Restore();
  if (rowSelect) SetTopRow(std::min(top, RowCount() - 1));
  UpdateCellControls();
  UpdateFooterCalc(-1);
}

void TProStringGrid::ContractNode(int row) {
  if (editingActive_ && !EndEdit()) return;
  if (!IsNodeRow(row) || IsContractedNode(row)) return;
  // A book hidden now hands the current row to the nearest row shown above it: its group's header.
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Follow);
  const int span = NodeSpan(row);
  const int real = RealRowIndex(row);
  // The node's last real row. A span counts real rows: with rows filtered out the node shows
  // fewer, and the rows shown after them belong to the next node.
  int realLast = real + span - 1;
  if (span == 0) {
    int end = row + 1;
    while (end < RowCount() && !IsNodeRow(end)) ++end;
    realLast = end < RowCount() ? RealRowIndex(end) - 1 : RowCount() + HiddenRowCount() - 1;
  }
  // Inner contracted nodes are opened first, so one expand of this node shows the whole range.
  for (int r = row + 1; r < RowCount() && RealRowIndex(r) <= realLast; ++r) {
    if (IsContractedNode(r)) {
      GetGraphicOfCell(0, r)->CellBoolean = false;
      ShowRealRange(RealRowIndex(r) + 1, RealRowIndex(r) + NodeSpan(r) - 1, false);
    }
  }
  GetGraphicOfCell(0, row)->CellBoolean = true;
  if (realLast > real) HideRealRange(real + 1, realLast, false);
  keep.Restore();
  UpdateCellControls();
  UpdateFooterCalc(-1);
}

void TProStringGrid::ExpandNodeOne(int row) {
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Follow);
  if (CellNode.ExpandOne && IsNodeRow(row)) {
    // Nodes above close and move the row: it is found again by its graphic. The nodes it lies in
    // stay open, or closing them would hide the node being opened (a sub-group in its group).
    const TCellGraphic* target = GetGraphicOfCell(0, row);
    const int targetReal = RealRowIndex(row);
    const auto holdsTarget = [&](int r) {
      const int real = RealRowIndex(r), span = NodeSpan(r);
      return span > 0 && real < targetReal && targetReal <= real + span - 1;
    };
    for (int r = FixedRows(); r < RowCount(); ++r) {
      if (IsNodeRow(r) && GetGraphicOfCell(0, r) != target && !IsContractedNode(r) && !holdsTarget(r)) ContractNode(r);
    }
    for (int r = FixedRows(); r < RowCount(); ++r) {
      if (GetGraphicOfCell(0, r) == target) row = r;
    }
  }
  ExpandNode(row);
}

void TProStringGrid::ShowEveryRow() {
  if (!hiddenRows_.empty()) ShowRealRange(hiddenRows_.front().Idx, hiddenRows_.back().Idx, true);
  for (int r = FixedRows(); r < RowCount(); ++r) {
    if (IsNodeRow(r)) GetGraphicOfCell(0, r)->CellBoolean = false;
  }
}

void TProStringGrid::ExpandAll() {
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Follow);
  // Every node opens; the rows the program hid stay hidden.
  const std::vector<int> byProgram = ProgramHiddenRows();
  ShowEveryRow();
  HideRealList(byProgram, true);
  HideFilteredRows(FixedRows(), RowCount());
  keep.Restore();
  UpdateCellControls();
  UpdateFooterCalc(-1);
}

void TProStringGrid::ContractAll() {
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Follow);
  SuspendRedraw();
  ExpandAll();
  std::vector<int> rows;
  for (int r = FixedRows(); r < RowCount();) {
    if (IsNodeRow(r)) {
      GetGraphicOfCell(0, r)->CellBoolean = true;
      // Spans count real rows: rows filtered out are not among those shown.
      const int realLast = RealRowIndex(r) + std::max(1, NodeSpan(r)) - 1;
      int i = r + 1;
      for (; i < RowCount() && RealRowIndex(i) <= realLast; ++i) rows.push_back(RealRowIndex(i));
      r = i;
    } else {
      ++r;
    }
  }
  HideRealList(rows, false);
  keep.Restore();
  UpdateCellControls();
  ResumeRedraw();
  UpdateFooterCalc(-1);
}

bool TProStringGrid::ToggleNodeByUser(int row) {
  if (!IsNodeRow(row)) return false;
  bool allow = true;
  const int real = RealRowIndex(row);
  if (IsContractedNode(row)) {
    if (OnBeforeExpandNode) OnBeforeExpandNode(this, row, real, allow);
    if (!allow) return true;
    ExpandNodeOne(row);
    if (OnExpandNode) OnExpandNode(this, row, real);
  } else {
    if (OnBeforeContractNode) OnBeforeContractNode(this, row, real, allow);
    if (!allow) return true;
    ContractNode(row);
    if (OnContractNode) OnContractNode(this, row, real);
  }
  if (Grouping.AutoSelectGroup && !IsContractedNode(row)) {
    const int last = std::min(RowCount() - 1, row + std::max(1, NodeSpan(row)) - 1);
    SetSelection(QRect(QPoint(FixedCols(), row), QPoint(ColCount() - 1, last)));
  }
  viewport()->update();
  return true;
}

// ---- node-aware rows ----

void TProStringGrid::InsertRowShiftItems(int row) {
  const int real = RealRowIndex(row);
  InsertRows(row, 1);
  // InsertRows moved the hidden rows at and after the real position; those above stay.
  (void)real;
}

void TProStringGrid::RemoveRowCountingMax(int row) { RemoveRows(row, 1); }

int TProStringGrid::InsertNodeRow(int row, int after) {
  // Opening a node may close others (ExpandOne) and move the rows shown: rows are followed by
  // their real index.
  const int realC = RealRowIndex(row);
  // The row goes into a node row's own range, or into the innermost node around a plain row.
  int p = IsNodeRow(row) ? row : ParentNodeRow(row);
  int level = 0;
  if (p >= 0) {
    const int realP = RealRowIndex(p);
    AddNodeSpan(p, 1);
    AddNodeExtraRows(p, 1);
    // Only a closed node opens: under ExpandOne an open one would close the others.
    if (IsContractedNode(p)) ExpandNodeOne(p);
    p = DisplRowIndex(realP);
    level = RowNodeLevel(p);
    int f = level;
    int q = p;
    while (f > 1) {
      const int outer = ParentNodeRow(q);  // a node row answers itself when nothing encloses it
      if (outer < 0 || outer == q || RowNodeLevel(outer) >= f) break;
      const int realOuter = RealRowIndex(outer);
      AddNodeSpan(outer, 1);
      if (IsContractedNode(outer)) ExpandNodeOne(outer);
      q = DisplRowIndex(realOuter);
      AddNodeExtraRows(DisplRowIndex(realP), 1);
      f = RowNodeLevel(q);
    }
  }
  const int c = DisplRowIndex(realC);
  int at = c + after;
  const bool moveNodeRow = IsNodeRow(c) && after == 0;
  if (moveNodeRow) at = c + 1;
  InsertRows(at, 1);
  if (moveNodeRow) {
    // The node row's texts and objects move into the new row; the node row is emptied.
    for (int col = 0; col < ColCount(); ++col) {
      WriteRawCellText(col, at, ReadRawCellText(col, c));
      WriteRawCellText(col, c, QString());
      if (col == 0) continue;
      if (TCellProperties* from = CellPropertiesOrNull(col, c)) {
        GetCellProperties(col, at)->Assign(*from);
        FreeCellProperties(col, c);
      }
    }
  }
  if (p >= 0) {
    TCellProperties* np = GetCellProperties(0, at);
    np->NodeLevel = level;
  }
  return at;
}

void TProStringGrid::DeleteNodeRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  // A header taken out stops being a node first: its rows stay, in the nodes around it.
  if (IsNodeRow(row)) {
    const int real = RealRowIndex(row);
    RemoveNode(row);
    row = DisplRowIndex(real);
  }
  // The controls placed in cells move with their rows in RemoveRows.
  const int realC = RealRowIndex(row);
  int p = ParentNodeRow(row);
  if (p >= 0) {
    const int limit = RowNodeLevel(p);
    if (NodeSpan(p) > 1) {
      AddNodeSpan(p, -1);
      AddNodeExtraRows(p, -1);
    }
    for (int guard = 0; guard < RowCount(); ++guard) {
      const int realP = RealRowIndex(p);
      if (IsContractedNode(p)) ExpandNodeOne(p);
      p = DisplRowIndex(realP);
      if (RowNodeLevel(p) <= 1) break;
      const int outer = ParentNodeRow(p);
      if (outer < 0 || outer == p || RowNodeLevel(outer) >= limit) break;
      p = outer;
      if (NodeSpan(p) > 1) {
        AddNodeSpan(p, -1);
        AddNodeExtraRows(p, -1);
      }
    }
  }
  RemoveRows(DisplRowIndex(realC), 1);
}

void TProStringGrid::InsertRowKeepingNodes(int row) {
  if (!HasNodes()) {
    InsertRows(row, 1);
    return;
  }
  // Where InsertRows puts it, in real rows: the rows hidden between the shown ones (a contracted
  // node's, the filter's) decide which nodes the new row stands in.
  row = std::clamp(row, 0, RowCount());
  const int at = FooterRowShown() && row == RowCount() && RowCount() - 1 >= FixedRows() ? row - 1 : row;
  const int real = RealRowIndex(at);
  const int level = NodeLevelBetween(real - 1, real);
  const std::vector<TCellGraphic*> nodes = NodesAbove(real, level);
  InsertRows(row, 1);
  if (level > 0) GetCellProperties(0, DisplRowIndex(real))->NodeLevel = level;
  for (TCellGraphic* g : nodes) {
    ++g->CellIndex;
    ++g->CellErrFrom;
  }
  // A contracted node the row went into opens, or the new row would show inside it.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    if (!(*it)->CellBoolean) continue;
    for (int r = FixedRows(); r < RowCount(); ++r) {
      if (IsNodeRow(r) && GetGraphicOfCell(0, r) == *it) {
        ExpandNodeOne(r);
        break;
      }
    }
  }
  UpdateFooterCalc(-1);
}

bool TProStringGrid::DeleteRowKeepingNodes(int row) {
  if (!HasNodes()) {
    RemoveRows(row, 1);
    return true;
  }
  if (row < FixedRows() || row >= RowCount()) return false;
  // A header goes only with its group: while it has rows, they would stand under no header.
  if (IsNodeRow(row)) {
    if (NodeSpan(row) > 1) return false;
    DeleteNodeRow(row);
  } else if (ParentNodeRow(row) >= 0) {
    DeleteNodeRow(row);
  } else {
    RemoveRowCountingMax(row);
  }
  return true;
}

int TProStringGrid::RealNodeLevel(int real) const {
  const TCellProperties* p = RealRowCellObject(0, real);
  return p ? p->NodeLevel : 0;
}

bool TProStringGrid::IsRealPlainRow(int real) const {
  const TCellProperties* p = RealRowCellObject(0, real);
  const TCellGraphic* g = p ? p->Graphic() : nullptr;
  return !g || (g->CellType != ctNode && g->CellType != ctSummary);
}

int TProStringGrid::NodeLevelBetween(int before, int after) const {
  const int end = DataRowEnd() + HiddenRowCount();
  if (after >= FixedRows() && after < end && IsRealPlainRow(after)) return RealNodeLevel(after);
  if (before >= FixedRows() && before < end) return RealNodeLevel(before);
  return 0;
}

std::vector<TCellGraphic*> TProStringGrid::NodesAbove(int real, int level) const {
  std::vector<TCellGraphic*> nodes;
  for (int i = real - 1; i >= FixedRows() && level > 0; --i) {
    const TCellProperties* p = RealRowCellObject(0, i);
    TCellGraphic* g = p ? p->Graphic() : nullptr;
    if (!g || g->CellType != ctNode || p->NodeLevel > level) continue;
    nodes.push_back(g);
    level = p->NodeLevel - 1;
  }
  return nodes;
}

void TProStringGrid::MoveRowInNodes(int from, int to) {
  if (IsNodeRow(from) || IsSummaryRow(from)) return;
  const int realFrom = RealRowIndex(from);
  // A row dropped on a group's header from below lands above it, among the rows of the group
  // before, and one dropped on a summary from above lands below it, among the rows after. Where
  // no rows of a group stand there (above the first header, after the last summary, beside a
  // header or a summary) it joins the group of the header or the summary instead, as a row of its
  // innermost group: a row never stands in no group, nor between a header and its sub-groups.
  const int realEnd = DataRowEnd() + HiddenRowCount();
  const auto groupRow = [&](int real) {
    return real >= FixedRows() && real < realEnd && IsRealPlainRow(real) && RealNodeLevel(real) > 0;
  };
  const auto header = [&](int real) {
    const TCellProperties* p = real >= FixedRows() && real < realEnd ? RealRowCellObject(0, real) : nullptr;
    const TCellGraphic* g = p ? p->Graphic() : nullptr;
    return g && g->CellType == ctNode;
  };
  int realTo = RealRowIndex(to);
  // Only the target's sub-group headers are passed: the header after an empty group is another group's.
  const int toLevel = RealNodeLevel(realTo);
  const auto subHeader = [&](int real) { return header(real) && RealNodeLevel(real) > toLevel; };
  if (from > to && IsNodeRow(to) && !groupRow(realTo - 1)) {
    ++realTo;
    while (subHeader(realTo)) ++realTo;
  } else if (from < to && IsNodeRow(to)) {
    while (subHeader(realTo + 1)) ++realTo;
  } else if (from < to && IsSummaryRow(to) && !groupRow(realTo + 1)) {
    --realTo;
  }
  const auto follow = [&](int r) {
    if (r == realFrom) return realTo;
    if (realFrom < r && r <= realTo) return r - 1;
    if (realTo <= r && r < realFrom) return r + 1;
    return r;
  };
  // With rows hidden the row moves among the real rows, so that the rows a contracted node or
  // the filter hides keep to their neighbours; the nodes closed before close again after.
  const bool hidden = HiddenRowCount() > 0;
  const int top = TopRow();
  // The current row stays on its book; with rows hidden a row picked whole goes with it.
  CurrentCellKeeper keep(*this, hidden ? CurrentCellKeeper::Carry : CurrentCellKeeper::Follow);
  std::vector<const TCellGraphic*> closed;
  const std::vector<int> byProgram = ProgramHiddenRows();
  SuspendRedraw();
  if (hidden) {
    for (int r = FixedRows(); r < RowCount(); ++r)
      if (IsContractedNode(r)) closed.push_back(GetGraphicOfCell(0, r));
    ShowEveryRow();
  }
  const std::vector<TCellGraphic*> left = NodesAbove(realFrom, RealNodeLevel(realFrom));
  {
    // The event follows once the nodes are right, with the rows as the user saw them.
    struct Quiet {
      TProStringGrid& g;
      std::function<void(TProStringGrid*, int, int)> event = std::move(g.OnRowMoved);
      ~Quiet() {
        g.OnRowMoved = std::move(event);
        g.rowMoveInNodes_ = false;
      }
    } quiet{*this};
    rowMoveInNodes_ = true;
    MoveRow(realFrom, realTo);
  }
  // Every row is shown now: the moved row joins the nodes around the place it landed.
  const int t = realTo, level = NodeLevelBetween(t - 1, t + 1);
  if (level > 0) GetCellProperties(0, t)->NodeLevel = level;
  else if (TCellProperties* p = CellPropertiesOrNull(0, t)) p->NodeLevel = 0;
  const std::vector<TCellGraphic*> joined = NodesAbove(t, level);
  // A book moved, not made or taken out: the groups it left count one less, those it joined one
  // more (the adjustment stays theirs).
  for (TCellGraphic* g : left) --g->CellIndex;
  for (TCellGraphic* g : joined) ++g->CellIndex;
  if (hidden) {
    // The rows the program hid stay hidden where the move put them.
    std::vector<int> hide;
    for (const int r : byProgram) hide.push_back(follow(r));
    HideRealList(hide, true);
    HideFilteredRows(FixedRows(), RowCount());
    // Closed again from the bottom, so the rows above keep their places; a node the row went
    // into stays open, or the row would vanish where it was dropped.
    for (int r = RowCount() - 1; r >= FixedRows(); --r) {
      const TCellGraphic* g = IsNodeRow(r) ? GetGraphicOfCell(0, r) : nullptr;
      if (!g || std::find(closed.begin(), closed.end(), g) == closed.end()) continue;
      if (std::find(joined.begin(), joined.end(), g) == joined.end()) ContractNode(r);
    }
    keep.Restore();
    SetTopRow(std::min(top, RowCount() - 1));
  } else {
    // Nothing was hidden, yet the group the row went into may be closed (an empty one): it opens.
    for (TCellGraphic* g : joined) g->CellBoolean = false;
  }
  keep.Restore();
  ResumeRedraw();
  UpdateCellControls();
  UpdateFooterCalc(-1);
  if (OnRowMoved) OnRowMoved(this, from, to);
}

// ---- grouping ----

void TProStringGrid::GetDisplText(int col, int row, QString& value) const {
  TBaseGrid::GetDisplText(col, row, value);
  if (!Grouping.ShowGroupCount || !IsNodeRow(row)) return;
  // The node's title sits in column 1, or beside the column a sub-group was made on.
  const int sub = GetGraphicOfCell(0, row)->CellVariant.toInt();
  if (col == (sub > 0 ? SubGroupTitleCol(sub) : GroupTitleCol())) value += GroupCountText(row);
}

bool TProStringGrid::DisplTextHooked(int col, int row) const {
  return TBaseGrid::DisplTextHooked(col, row) || (Grouping.ShowGroupCount && IsNodeRow(row));
}

QString TProStringGrid::GroupCountText(int row) const {
  if (!Grouping.ShowGroupCount || !IsNodeRow(row)) return {};
  const int count = NodeSpan(row) - NodeExtraRows(row) - 1;
  if (Grouping.GroupCountFormat.isEmpty()) return QStringLiteral(" (%1)").arg(count);
  bool ok = false;
  const QString text = FormatNumberText(Grouping.GroupCountFormat, count, &ok);
  return ok ? text : QStringLiteral(" (%1)").arg(count);
}

void TProStringGrid::GetCellBorder(int col, int row, QPen& pen, TCellBorders& borders) const {
  if (col > 0 && Grouping.HeaderUnderline && IsNodeRow(row)) {
    borders = cbBottom;
    pen = QPen(ToQColor(Grouping.HeaderLineColor), Grouping.HeaderLineWidth);
  } else if (col > 0 && Grouping.SummaryLine && IsSummaryRow(row)) {
    borders = cbTop;
    pen = QPen(ToQColor(Grouping.SummaryLineColor), Grouping.SummaryLineWidth);
  }
  if (OnGetCellBorder) OnGetCellBorder(const_cast<TProStringGrid*>(this), row, col, pen, borders);
}

namespace {

void ColourRow(TProStringGrid& g, int row, TColor color, TColor colorTo, TColor text) {
  for (int c = 0; c < g.ColCount(); ++c) {
    if (color == clNone && colorTo == clNone && text == clNone) {
      if (TCellProperties* p = g.CellPropertiesOrNull(c, row)) {
        p->BrushColor = p->BrushColorTo = p->FontColor = clNone;
      }
      continue;
    }
    TCellProperties* p = g.GetCellProperties(c, row);
    if (color != clNone) p->BrushColor = color;
    if (colorTo != clNone) p->BrushColorTo = colorTo;
    if (text != clNone) p->FontColor = text;
  }
}

}  // namespace

void TCellNode::SetNodeType(TNodeType t) { Store(nodeType_, t); }
void TCellNode::SetShowTree(bool on) { Store(showTree_, on); }
void TCellNode::SetShowTreeFull(bool on) { Store(showTreeFull_, on); }
void TCellNode::SetTreeColor(TColor c) { Store(treeColor_, c); }
void TCellNode::SetNodeIndent(int n) { Store(nodeIndent_, n); }

void TCellNode::Assign(const TCellNode& o) {
  Color = o.Color;
  ExpandOne = o.ExpandOne;
  NodeColor = o.NodeColor;
  ExpandGlyph = o.ExpandGlyph;
  ContractGlyph = o.ContractGlyph;
  nodeType_ = o.nodeType_;
  showTree_ = o.showTree_;
  showTreeFull_ = o.showTreeFull_;
  treeColor_ = o.treeColor_;
  nodeIndent_ = o.nodeIndent_;
  if (OnChange) OnChange();
}

void TProStringGrid::GroupCustomCalc(int col) {
  const TGroupCalcEvent& calc = OnGroupCalc;
  if (!calc || col < 0 || col >= ColCount()) return;
  EditStoredFirst stored(*this);  // the program's calculation may read any cell
  for (int b = FixedRows(); b < RowCount(); ++b) {
    const int span = NodeSpan(b), summary = b + span;
    // A contracted group hides its rows, so its summary does not follow at b + span.
    if (span < 1 || IsContractedNode(b) || summary >= RowCount() || !IsSummaryRow(summary)) continue;
    double result = 0;
    calc(this, col, b + 1, b + span - 1, result);
    WriteCellText(col, summary, FormatFloat(result));
  }
}

void TProStringGrid::Group(int col) {
  // Column 0 carries the node glyphs and could not be given back by UnGroup.
  if (col < FixedCols() || col <= 0 || col >= ColCount()) return;
  if (GroupedColumn() != -1) UnGroup();
  if (editingActive_ && !EndEdit()) return;
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Follow);
  // Rows the filter left out are grouped with the rest, then left out again: a filter that
  // leaves none shown still groups them.
  ShowEveryRow();
  // An area of the column merged while the filter hid a row among its books has that row inside
  // it again: it is split before the rows are sorted and filed, each under the text it shows.
  SplitAreasMovedApart(col);
  if (DataRowEnd() <= FixedRows()) {
    HideFilteredRows(FixedRows(), RowCount());
    return;
  }
  SuspendRedraw();
  grouping_ = true;
  groupedColumn_ = col;
  // The column goes while grouped; UnGroup gives it back its place in the list of merged columns.
  groupedMergePlace_ = MergeColumns.IndexOf(col);
  groupedWidth_ = ColWidths(col);
  groupedHeader_ = FixedRows() > 0 ? ReadCellText(col, 0) : QString();
  groupedFooter_ = DataRowEnd() < RowCount() ? ReadCellText(col, RowCount() - 1) : QString();
  if (SortSettings.AutoSortForGrouping) {
    SortSettings.Column = col;
    SortByColumn();
    // An area of the column the sort parted is split before its rows are filed, not once Group is
    // done: each row is filed under the text it shows.
    SplitAreasMovedApart(col);
  }
  const TGrouping& gs = Grouping;
  // The rows as they will stand, laid out in one walk: each group's header (a new row), its
  // rows, and its summary (a new row) in front of the next header.
  struct Made {
    int header = 0, span = 0;
    QString value;
  };
  std::vector<Made> groups;
  std::vector<int> summaries, source;
  source.reserve(static_cast<size_t>(RowCount()));
  const int first = FixedRows(), end = DataRowEnd();
  for (int r = 0; r < first; ++r) source.push_back(r);
  auto closeGroup = [&] {
    Made& m = groups.back();
    m.span = static_cast<int>(source.size()) - m.header;
    if (!gs.Summary) return;
    summaries.push_back(static_cast<int>(source.size()));
    source.push_back(-1);
  };
  // Rows that show one text make one group, whatever order the sort left them in (a comparison
  // may hold two texts equal, or the sort may be off): the groups stand in the order of their
  // first rows, each with its rows in their order.
  std::vector<std::pair<QString, std::vector<int>>> byText;
  QHash<QString, size_t> groupOf;
  for (int r = first; r < end; ++r) {
    QString v = ReadCellText(col, r);
    // A row is filed under the text its cell shows; one whose own text differs (a merge covers
    // its cell) keeps that text aside for UnGroup.
    const QString& own = ReadRawCellText(col, r);
    Rows()[static_cast<size_t>(r)].groupedOwnText = own != v ? std::optional(std::pair(v, own)) : std::nullopt;
    auto it = groupOf.find(v);
    if (it == groupOf.end()) {
      it = groupOf.insert(v, byText.size());
      byText.emplace_back(std::move(v), std::vector<int>());
    }
    byText[*it].second.push_back(r);
  }
  for (auto& [value, rows] : byText) {
    groups.push_back({static_cast<int>(source.size()), 0, std::move(value)});
    source.push_back(-1);
    source.insert(source.end(), rows.begin(), rows.end());
    closeGroup();
  }
  for (int r = end; r < RowCount(); ++r) source.push_back(r);
  RebuildRows(source);
  const int h = col == 1 ? 2 : 1;  // the column that becomes column 1 once `col` is out
  for (const Made& m : groups) {
    WriteCellText(h, m.header, m.value);
    if (!gs.MergeHeader) ColourRow(*this, m.header, gs.HeaderColor, gs.HeaderColorTo, gs.HeaderTextColor);
    AddNode(m.header, m.span);
  }
  for (const int at : summaries) {
    MarkSummaryRow(at);
    if (!gs.MergeSummary) ColourRow(*this, at, gs.SummaryColor, gs.SummaryColorTo, gs.SummaryTextColor);
  }
  // The filter keeps to its columns (taking the grouped one out moves those right of it left),
  // and an item on the grouped column tests the group values.
  for (TFilterData& f : Filter)
    if (f.Column == col) f.Column = -1;
  // The grouped column's cells go; the rows keep their names, so a change of one logged before
  // can still be undone once UnGroup gives the column back.
  for (RowCells& cells : Rows()) cells.groupedCellId = cells[static_cast<size_t>(col)].id;
  ColumnAt(h).groupTitles = true;
  RemoveCols(col, 1);
  if (gs.MergeHeader || (gs.MergeSummary && gs.Summary)) {
    for (int b = FixedRows(); b < DataRowEnd(); ++b) {
      if (gs.MergeHeader && IsNodeRow(b)) {
        MergeCells(1, b, ColCount() - 1, 1);
        if (gs.HeaderColor != clNone) SetCellColor(1, b, gs.HeaderColor);
        if (gs.HeaderColorTo != clNone) GetCellProperties(1, b)->BrushColorTo = gs.HeaderColorTo;
        if (gs.HeaderTextColor != clNone) SetCellFontColor(1, b, gs.HeaderTextColor);
      } else if (gs.MergeSummary && gs.Summary && IsSummaryRow(b)) {
        MergeCells(1, b, ColCount() - 1, 1);
        if (gs.SummaryColor != clNone) SetCellColor(1, b, gs.SummaryColor);
        if (gs.SummaryColorTo != clNone) GetCellProperties(1, b)->BrushColorTo = gs.SummaryColorTo;
        if (gs.SummaryTextColor != clNone) SetCellFontColor(1, b, gs.SummaryTextColor);
      }
    }
  }
  keep.SetPolicy(CurrentCellKeeper::FirstRow);
  keep.Restore();
  grouping_ = false;
  HideFilteredRows(FixedRows(), RowCount());
  ResumeRedraw();
  UpdateFooterCalc(-1);
}

void TProStringGrid::UnGroup() {
  if (GroupedColumn() <= 0) return;
  if (editingActive_ && !EndEdit()) return;
  // The current cell stays on its book; one on a header goes to its group's first book.
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Collapse);
  keep.NoteBooksForRowsGoing([](const TCellGraphic& g) { return g.CellType == ctNode || g.CellType == ctSummary; });
  // The sub-groups hold their column's values in their headers: those go back first.
  for (std::vector<int> subs; !(subs = SubGroupedColumns()).empty();) RemoveSubGroup(subs.back());
  // Rows the filter left out are given back their values with the rest, then left out again.
  ShowEveryRow();
  SuspendRedraw();
  // Columns taken out since may leave the old place past the end: it comes back last.
  const int col = std::min(GroupedColumn(), ColCount());
  // Headers and summaries go; each row keeps the title of the group it stood in, read from
  // wherever the title column stands now.
  std::vector<int> source;
  std::vector<QString> values(static_cast<size_t>(RowCount()));
  source.reserve(static_cast<size_t>(RowCount()));
  const int first = FixedRows(), end = DataRowEnd();
  for (int r = 0; r < first; ++r) source.push_back(r);
  QString value;
  const int titles = GroupTitleCol();
  for (int r = first; r < end; ++r) {
    if (IsSummaryRow(r)) continue;
    if (IsNodeRow(r)) {
      if (IsGroupHeader(r)) value = ReadRawCellText(titles, r);
      continue;
    }
    values[static_cast<size_t>(r)] = value;
    source.push_back(r);
  }
  for (int r = end; r < RowCount(); ++r) source.push_back(r);
  InsertCols(col, 1);
  SetColWidths(col, GroupedColumnWidth());
  if (groupedMergePlace_ >= 0) MergeColumns.Insert(std::min(groupedMergePlace_, MergeColumns.Count()), col);
  groupedMergePlace_ = -1;
  for (int r = first; r < end; ++r) {
    // A row still in the group it was filed under gets its own text back; one refiled (moved to
    // another group, or its group renamed) takes its group's title.
    QString text = values[static_cast<size_t>(r)];
    auto& own = Rows()[static_cast<size_t>(r)].groupedOwnText;
    if (own && own->first == text) text = own->second;
    own.reset();
    if (!text.isEmpty()) WriteRawCellText(col, r, text);
  }
  for (RowCells& cells : Rows()) cells[static_cast<size_t>(col)].id = std::exchange(cells.groupedCellId, 0);
  if (FixedRows() > 0) WriteCellText(col, 0, GroupedHeaderText());
  if (DataRowEnd() < RowCount()) WriteCellText(col, RowCount() - 1, GroupedFooterText());
  RebuildRows(source);
  keep.Restore();
  for (int r = FixedRows(); r < RowCount(); ++r) {
    if (TCellProperties* p = CellPropertiesOrNull(0, r)) p->NodeLevel = 0;
  }
  nodeCount_ = 0;
  groupedColumn_ = -1;
  for (ColumnRecord& c : columns_) c.groupTitles = false;
  for (TFilterData& f : Filter)
    if (f.Column == -1) f.Column = col;
  HideFilteredRows(FixedRows(), RowCount());
  ResumeRedraw();
  viewport()->update();
  UpdateFooterCalc(-1);
}

bool TProStringGrid::IsGroupHeader(int row) const {
  return IsNodeRow(row) && GetGraphicOfCell(0, row)->CellVariant.toInt() < 1;
}

QString TProStringGrid::GroupValueOf(int row) const {
  const bool run = !preparedFilter_.empty();
  QString value;
  if (IsGroupHeader(row)) {
    value = ReadRawCellText(GroupTitleCol(), row);
  } else if (run && groupValueAt_.first == row - 1 && row > FixedRows()) {
    value = groupValueAt_.second;
  } else {
    for (int r = row - 1; r >= FixedRows(); --r) {
      if (IsGroupHeader(r)) {
        value = ReadRawCellText(GroupTitleCol(), r);
        break;
      }
    }
  }
  if (run) groupValueAt_ = {row, value};
  return value;
}

int TProStringGrid::GroupTitleCol() const {
  for (size_t c = 0; c < columns_.size(); ++c)
    if (columns_[c].groupTitles) return static_cast<int>(c);
  return 1;
}

std::vector<int> TProStringGrid::ColumnIds() const {
  ColumnAt(ColCount() - 1);
  std::vector<int> ids;
  for (const ColumnRecord& c : columns_) ids.push_back(c.id);
  return ids;
}

void TProStringGrid::SubHeadersFollowColumns(const std::vector<int>& idsBefore) {
  if (SubGroupedColumns().empty()) return;
  // A sub-header shows the index of its column: it is read afresh from where that column went.
  const auto renumber = [&](RowCells& cells) {
    TCellGraphic* g = !cells.empty() && cells[0].props ? cells[0].props->Graphic() : nullptr;
    if (!g || g->CellType != ctNode) return;
    const int was = g->CellVariant.toInt();
    if (was <= 0 || was >= static_cast<int>(idsBefore.size())) return;
    const int now = ColumnOf(idsBefore[static_cast<size_t>(was)]);
    if (now >= 0) g->CellVariant = now;
  };
  for (RowCells& cells : Rows()) renumber(cells);
  for (TGridItem& item : hiddenRows_) renumber(item.Items);
}

std::vector<int> TProStringGrid::SubGroupedColumns() const {
  std::vector<int> cols;
  for (size_t c = 0; c < columns_.size(); ++c)
    if (columns_[c].subGroupMade > 0) cols.push_back(static_cast<int>(c));
  std::sort(cols.begin(), cols.end(), [this](int a, int b) {
    return columns_[static_cast<size_t>(a)].subGroupMade < columns_[static_cast<size_t>(b)].subGroupMade;
  });
  return cols;
}

int TProStringGrid::SubGroupTitleCol(int col) const {
  if (col < 0) return -1;
  if (col < static_cast<int>(columns_.size()) && columns_[static_cast<size_t>(col)].subGroupMade > 0) {
    const int title = ColumnOf(columns_[static_cast<size_t>(col)].subGroupTitle);
    if (title >= 0) return title;
  }
  return col + 1;
}

void TProStringGrid::MoveGroupTitlesOutOf(int col, int count) {
  const auto inside = [&](int c) { return c >= col && c < col + count; };
  const int to = col + count < ColCount() ? col + count : col - 1;
  // A sub-grouped column taken out ends its sub-grouping first; sub-headers whose titles stand
  // in a column taken out keep them in the neighbour, as the group headers do.
  const std::vector<int> subs = SubGroupedColumns();
  for (auto c = subs.rbegin(); c != subs.rend(); ++c)
    if (inside(*c)) RemoveSubGroup(*c);
  for (const int sub : SubGroupedColumns()) {
    const int title = SubGroupTitleCol(sub);
    if (!inside(title) || to < 1) continue;
    const auto copy = [&](RowCells& cells) {
      const TCellGraphic* g = !cells.empty() && cells[0].props ? cells[0].props->Graphic() : nullptr;
      if (!g || g->CellType != ctNode || g->CellVariant.toInt() != sub) return;
      if (static_cast<int>(cells.size()) <= std::max(to, title)) return;
      cells[static_cast<size_t>(to)].text = cells[static_cast<size_t>(title)].text;
    };
    for (RowCells& cells : Rows()) copy(cells);
    for (TGridItem& item : hiddenRows_) copy(item.Items);
    ColumnAt(sub).subGroupTitle = ColumnAt(to).id;
  }
  // The titles are the group values ungrouping gives back: a column taken out with them hands
  // them to its neighbour first.
  const int titles = GroupTitleCol();
  if (groupedColumn_ <= 0 || !inside(titles) || to < 1) return;
  for (int r = FixedRows(); r < DataRowEnd(); ++r)
    if (IsGroupHeader(r)) WriteRawCellText(to, r, ReadRawCellText(titles, r));
  ColumnAt(titles).groupTitles = false;
  ColumnAt(to).groupTitles = true;
}

void TProStringGrid::SubGroup(int col) {
  if (col < FixedCols() || col <= 0 || col >= ColCount() - 1) return;
  if (editingActive_ && !EndEdit()) return;
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Follow);
  // Made again on the same column, the first one gives its values back before they are taken.
  if (ColumnAt(col).subGroupMade > 0) RemoveSubGroup(col);
  // The rows the program hid are sub-grouped with the rest, then hidden again.
  const std::vector<quint64> byProgram = ProgramHiddenRecords();
  ShowEveryRow();
  // Rows the filter left out are regrouped with the rest, then left out again; the footer
  // totals what is shown then.
  struct Refilter {
    TProStringGrid& grid;
    ~Refilter() {
      grid.HideFilteredRows(grid.FixedRows(), grid.RowCount());
      grid.UpdateFooterCalc(-1);
    }
  } refilter{*this};
  SuspendRedraw();
  // The column stays in the grid, emptied, and its values go into the sub-headers: the record of
  // the grouped column (which UnGroup puts back) is not this one's.
  ColumnAt(col).subGroupMade = ++subGroupsMade_;
  ColumnAt(col).subGroupTitle = ColumnAt(col + 1).id;
  const TGrouping& gs = Grouping;
  auto styleHeader = [&](int row) { StyleSubHeader(col, row); };
  auto plain = [&](int row) { return row >= 0 && row < RowCount() && !IsNodeRow(row) && !IsSummaryRow(row); };
  auto closeSub = [&](int header, int end) {
    // An open sub-header is a plain row until its node is made.
    if (header == -1 || !plain(header)) return;
    AddNode(header, end - header);
    GetGraphicOfCell(0, header)->CellVariant = col;
  };
  QString prev = kNoValue;
  int b = -1;
  int r = FixedRows() + 1;
  while (r < DataRowEnd()) {
    const QString v = ReadCellText(col, r);
    if (!(v == prev && plain(r))) {
      closeSub(b, r);
      if (plain(r)) {
        InsertNodeRow(r, 0);
        WriteCellText(col + 1, r, v);
        styleHeader(r);
      }
      b = r;
      ++r;
    }
    if (r < DataRowEnd() && plain(r - 1) && plain(r)) {
      prev = ReadCellText(col, r);
      WriteCellText(col, r, QString());
      ++r;
    } else {
      prev = kNoValue;
    }
  }
  if (!IsSummaryRow(b)) {
    closeSub(b, r);
    if (gs.Summary && b != -1) {
      InsertNodeRow(r - 1, 1);
      MarkSummaryRow(r);
      if (gs.MergeSummary) MergeCells(col + 1, r, ColCount() - col - 1, 1);
      else ColourRow(*this, r, gs.SummaryColor, gs.SummaryColorTo, gs.SummaryTextColor);
    }
  }
  HideProgramRecords(byProgram);
  keep.SetPolicy(CurrentCellKeeper::FirstRow);
  keep.Restore();
  ResumeRedraw();
}

void TProStringGrid::StyleSubHeader(int col, int row) {
  const TGrouping& gs = Grouping;
  if (gs.MergeHeader) {
    MergeCells(col + 1, row, ColCount() - col - 1, 1);
    if (gs.HeaderColor != clNone) SetCellColor(col + 1, row, gs.HeaderColor);
    if (gs.HeaderTextColor != clNone) SetCellFontColor(col + 1, row, gs.HeaderTextColor);
  } else {
    ColourRow(*this, row, gs.HeaderColor, gs.HeaderColorTo, gs.HeaderTextColor);
  }
}

void TProStringGrid::CellsRestored() {
  RegroupSubGroupedValues();
  restoredRows_.clear();
  UpdateFooterCalc(-1);
}

int TProStringGrid::SubHeaderOf(int col, int row) const {
  const int real = RealRowIndex(row);
  for (int r = row - 1; r >= FixedRows(); --r) {
    if (!IsNodeRow(r)) continue;
    const int made = GetGraphicOfCell(0, r)->CellVariant.toInt();
    if (made < 1) return -1;  // its group's header: no sub-header of `col` above it
    if (made == col) return RealRowIndex(r) + NodeSpan(r) > real ? r : -1;
  }
  return -1;
}

// The undo log writes a book's value back where it stands: under a sub-header of another value it
// would be filed wrong, so it goes to its value's sub-group.
void TProStringGrid::RegroupSubGroupedValues() {
  // Only the books the undo log wrote, and only those whose own group shows every row: rows
  // hidden inside it (a closed sub-group, the filter's, the program's) would make the book's new
  // place uncertain. Rows hidden in other groups keep to their neighbours as the book moves.
  if (SubGroupedColumns().empty() || restoredRows_.empty()) return;
  const auto groupShowsEveryRow = [this](int row) {
    int group = ParentNodeRow(row);
    for (int outer = group; outer >= 0;) {
      group = outer;
      outer = ParentNodeRow(group);
      if (outer == group) break;
    }
    if (group < 0) return HiddenRowCount() == 0;
    const int from = RealRowIndex(group), to = from + NodeSpan(group);
    return std::none_of(HiddenRowItems().begin(), HiddenRowItems().end(),
                        [&](const TGridItem& item) { return item.Idx > from && item.Idx < to; });
  };
  // The current cell stays on its book wherever the book goes.
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Follow);
  for (const int col : SubGroupedColumns()) {
    const int title = SubGroupTitleCol(col);
    quint64 moved = 0;
    for (int guard = 0; guard < RowCount(); ++guard) {
      int book = -1, header = -1;
      QString value;
      for (int r = FixedRows(); r < DataRowEnd() && book < 0; ++r) {
        if (IsNodeRow(r) || IsSummaryRow(r)) continue;
        if (std::find(restoredRows_.begin(), restoredRows_.end(), Rows()[static_cast<size_t>(r)].id) == restoredRows_.end()) continue;
        value = ReadRawCellText(col, r);
        if (value.isEmpty()) continue;
        const int h = SubHeaderOf(col, r);
        if (h >= 0 && ReadRawCellText(title, h) != value && groupShowsEveryRow(r)) book = r, header = h;
      }
      // A book found again right after its move could not be filed: it is left where it stands.
      if (book < 0 || RowRecordId(RealRowIndex(book)) == moved) break;
      moved = RowRecordId(RealRowIndex(book));
      MoveIntoSubGroup(col, book, header, value);
    }
  }
}

void TProStringGrid::MoveIntoSubGroup(int col, int book, int header, const QString& value) {
  const int title = SubGroupTitleCol(col);
  const quint64 bookId = RowRecordId(RealRowIndex(book)), headerId = RowRecordId(RealRowIndex(header));
  const auto shownAt = [&](quint64 id) { return PlaceOfRow(id).shown ? PlaceOfRow(id).row : -1; };
  // The sub-headers of the book's group: the rows of the group's span, or of the data area.
  const int group = ParentNodeRow(header);
  const int from = group >= 0 ? group + 1 : FixedRows();
  const int to = group >= 0 ? std::min(DataRowEnd(), DisplRowIndex(RealRowIndex(group) + NodeSpan(group))) : DataRowEnd();
  int target = -1;
  for (int r = from; r < to && target < 0; ++r) {
    if (r != header && IsNodeRow(r) && GetGraphicOfCell(0, r)->CellVariant.toInt() == col && ReadRawCellText(title, r) == value)
      target = r;
  }
  if (target >= 0) {
    if (IsContractedNode(target)) {
      const quint64 targetId = RowRecordId(RealRowIndex(target));
      ExpandNode(target);
      target = shownAt(targetId);
      book = shownAt(bookId);
      if (target < 0 || book < 0) return;
    }
    MoveRowInNodes(book, target + 1 < RowCount() ? target + 1 : target);
  } else if (NodeSpan(header) <= 2) {
    // Alone in its sub-group: the sub-header takes its value.
    WriteCellText(title, header, value);
    return;
  } else {
    // A sub-header of its own, made after its old sub-group: the book goes to that one's end and
    // out of it, and the new sub-header is put above it.
    const int last = DisplRowIndex(RealRowIndex(header) + NodeSpan(header) - 1);
    if (last != book) MoveRowInNodes(book, last);
    book = shownAt(bookId);
    header = shownAt(headerId);
    if (book < 0 || header < 0) return;
    AddNodeSpan(header, -1);
    if (TCellProperties* p = CellPropertiesOrNull(0, book)) p->NodeLevel = std::max(0, p->NodeLevel - 1);
    InsertRowKeepingNodes(book);
    const int made = shownAt(bookId) - 1;
    AddNode(made, 2);
    GetGraphicOfCell(0, made)->CellVariant = col;
    WriteCellText(title, made, value);
    StyleSubHeader(col, made);
  }
  // A sub-header left with no book goes.
  header = shownAt(headerId);
  if (header >= 0 && NodeSpan(header) <= 1) DeleteNodeRow(header);
}

void TProStringGrid::RemoveSubGroup(int col) {
  if (col < 0 || col >= ColCount()) return;
  const int title = SubGroupTitleCol(col);
  ColumnAt(col).subGroupMade = 0;
  if (col < 1) return;
  // The current cell stays on its book; one on a sub-header goes to its sub-group's first book.
  CurrentCellKeeper keep(*this, CurrentCellKeeper::Collapse);
  keep.NoteBooksForRowsGoing([col](const TCellGraphic& g) { return g.CellType == ctNode && g.CellVariant.toInt() == col; });
  // The rows the program hid get their values back with the rest, then are hidden again.
  const std::vector<quint64> byProgram = ProgramHiddenRecords();
  ShowEveryRow();
  // Rows the filter left out are regrouped with the rest, then left out again; the footer
  // totals what is shown then.
  struct Refilter {
    TProStringGrid& grid;
    ~Refilter() {
      grid.HideFilteredRows(grid.FixedRows(), grid.RowCount());
      grid.UpdateFooterCalc(-1);
    }
  } refilter{*this};
  QString value;
  int left = 0;  // rows of the sub-group just removed still to be given its value
  for (int b = FixedRows(); b <= DataRowEnd() - 1;) {
    if (IsNodeRow(b) && GetGraphicOfCell(0, b)->CellVariant.toInt() == col) {
      value = title < ColCount() ? ReadRawCellText(title, b) : QString();
      left = NodeSpan(b) - 1;
      RemoveNode(b);
      FreeCellPropertiesRange(0, b, ColCount() - 1, b);
      DeleteNodeRow(b);
      continue;
    }
    // Only the rows a sub-header stood over had their values taken: no other row is written,
    // nor one written since (an undo of its value is what the user did last).
    if (left > 0 && !IsNodeRow(b) && !IsSummaryRow(b) && col < ColCount() && ReadRawCellText(col, b).isEmpty())
      WriteCellText(col, b, value);
    --left;
    ++b;
  }
  HideProgramRecords(byProgram);
  viewport()->update();
}

QString TProStringGrid::SubGroupedValue(int col, int row) const {
  const QString own = ReadRawCellText(col, row);
  if (!own.isEmpty() || col < 1 || col >= static_cast<int>(columns_.size()) || columns_[static_cast<size_t>(col)].subGroupMade == 0)
    return own;
  // Up to its sub-header: past the sub-headers of columns sub-grouped later, not past a group's.
  for (int r = row - 1; r >= FixedRows(); --r) {
    if (!IsNodeRow(r)) continue;
    const int made = GetGraphicOfCell(0, r)->CellVariant.toInt();
    if (made < 1) break;
    if (made == col) return r + NodeSpan(r) > row ? ReadRawCellText(SubGroupTitleCol(col), r) : own;
  }
  return own;
}

bool TProStringGrid::CellGroupedAway(quint64 id) const {
  if (id == 0 || GroupedColumn() <= 0) return false;
  const auto named = [id](const RowCells& cells) { return cells.groupedCellId == id; };
  return std::ranges::any_of(Rows(), named) ||
         std::ranges::any_of(hiddenRows_, [&](const TGridItem& item) { return named(item.Items); });
}

void TProStringGrid::LogCellChange(int col, int row, const QString& was, const QString& value) {
  if (UndoRedo()) UndoRedo()->AddChange(col, row, was.isEmpty() ? SubGroupedValue(col, row) : was, value);
}

}  // namespace stringgrid
