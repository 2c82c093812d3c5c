// Row nodes that contract and expand ranges of rows, and grouping of rows by equal values.
#include "stringgrid/ProGrid.h"

namespace stringgrid {

bool TProStringGrid::IsNode(int row) const {
  const TCellGraphic* g = GetGraphicOfCell(0, row);
  return g && g->CellType == ctNode;
}

// The span counts the node's own row, so a node with span 4 governs the three rows below it. The
// -1 tells a row without a node from a span of 0.
int TProStringGrid::NodeSpan(int row) const { return IsNode(row) ? GetGraphicOfCell(0, row)->CellIndex : -1; }

bool TProStringGrid::IsNodeContracted(int row) const { return IsNode(row) && GetGraphicOfCell(0, row)->CellBoolean; }

int TProStringGrid::RowIndent(int row) const {
  if (nodeCount_ == 0) return 0;
  const TCellProperties* p = CellPropertiesOrNull(0, row);
  return p ? p->NodeLevel * NodeIndent : 0;
}

// Every row of the span, the node's own included, goes one level deeper, so nested nodes add up:
// span 3 at row 2 raises rows 2, 3 and 4. RemoveNode lowers the same range again.
void TProStringGrid::AddNode(int row, int span) {
  if (!InGrid(0, row)) return;
  TCellGraphic* g = AddGraphic(0, row, ctNode);
  g->CellIndex = span;
  g->CellBoolean = false;
  g->CellErrFrom = 0;
  g->CellAngle = row;
  for (int r = row; r < row + span && r < RowCount(); ++r) ++GetCellProperties(0, r)->NodeLevel;
  ++nodeCount_;
  // Column 0 now shows the node, so the current cell moves off it.
  if (Col() == 0) SetCol(1);
  InvalidateCol(0);
}

void TProStringGrid::RemoveNode(int row) {
  if (!IsNode(row)) return;
  // The levels below are reached by display row, so the node's rows have to be back in the grid
  // before the loop counts through them.
  ExpandNode(row);
  const int span = NodeSpan(row);
  for (int r = row; r < row + span && r < RowCount(); ++r) {
    if (TCellProperties* p = CellPropertiesOrNull(0, r)) p->NodeLevel = std::max(0, p->NodeLevel - 1);
  }
  RemoveGraphic(0, row);
  nodeCount_ = std::max(0, nodeCount_ - 1);
}

void TProStringGrid::ExpandNode(int row) {
  if (!IsNodeContracted(row)) return;
  // The flag must fall before the rows are shown: UnHideRows keeps hidden whatever lies inside a
  // node that is still marked contracted, this one included.
  GetGraphicOfCell(0, row)->CellBoolean = false;
  const int real = RealRowIndex(row);
  UnHideRows(real + 1, real + NodeSpan(row) - 1);
}

void TProStringGrid::ContractNode(int row) {
  if (!IsNode(row) || IsNodeContracted(row)) return;
  const int span = NodeSpan(row);
  // Inner nodes count as expanded once hidden, so one expand shows the whole range again.
  for (int r = row + 1; r < row + span && r < RowCount(); ++r) {
    if (IsNode(r)) GetGraphicOfCell(0, r)->CellBoolean = false;
  }
  GetGraphicOfCell(0, row)->CellBoolean = true;
  const int real = RealRowIndex(row);
  // Hiding works on real indexes, which count hidden rows too. A node at real row 5 with span 4
  // hides 6 to 8 and stays visible itself.
  if (span > 1) HideRows(real + 1, real + span - 1);
}

void TProStringGrid::ExpandAll() {
  UnHideAllRows();
  for (int r = FixedRows(); r < RowCount(); ++r) {
    if (IsNode(r)) GetGraphicOfCell(0, r)->CellBoolean = false;
  }
}

void TProStringGrid::ContractAll() {
  ExpandAll();
  std::vector<int> rows;
  for (int r = FixedRows(); r < RowCount();) {
    if (IsNode(r)) {
      GetGraphicOfCell(0, r)->CellBoolean = true;
      // At least one row is stepped over, so a node with span 0 cannot stall the walk. Jumping the
      // whole span means that only outermost nodes are marked contracted. The rows are hidden in
      // one call after the loop, since hiding them here would shift the rows still to be visited.
      const int span = std::max(1, NodeSpan(r));
      for (int i = r + 1; i < r + span; ++i) rows.push_back(i);
      r += span;
    } else {
      ++r;
    }
  }
  HideRowList(rows);
}

void TProStringGrid::Group(int col) {
  // Column 0 carries the node glyphs and could not be given back by UnGroup.
  if (col <= 0 || col >= ColCount()) return;
  if (groupedColumn_ != -1) UnGroup();
  if (RowCount() <= FixedRows()) return;
  ExpandAll();
  std::vector<QString> values;
  // The values are read before the column is removed, as they are the only source for the
  // headings.
  for (int r = FixedRows(); r < RowCount(); ++r) values.push_back(ReadCellText(col, r));
  groupedWidth_ = ColWidths(col);
  groupedHeader_ = FixedRows() > 0 ? ReadCellText(col, 0) : QString();
  RemoveCols(col, 1);
  groupedColumn_ = col;
  int r = FixedRows(), header = -1;
  QString prev;
  for (size_t i = 0; i < values.size(); ++i) {
    // Only neighbouring equal values share a group, so an unsorted column can yield several groups
    // of one value. With one fixed row and the values A, A, B, headings go in at rows 1 and 4,
    // with spans 3 and 2.
    if (header == -1 || values[i] != prev) {
      if (header != -1) AddNode(header, r - header);
      InsertRows(r, 1);
      WriteCellText(1, r, values[i]);
      header = r;
      prev = values[i];
      ++r;
    }
    ++r;
  }
  // The last group has no following value to close it, so its node is added here.
  if (header != -1) AddNode(header, r - header);
}

void TProStringGrid::UnGroup() {
  if (groupedColumn_ <= 0) return;
  ExpandAll();
  const int col = groupedColumn_;
  InsertCols(col, 1);
  SetColWidths(col, groupedWidth_);
  if (FixedRows() > 0) WriteCellText(col, 0, groupedHeader_);
  // Group wrote the headings to column 1. Putting the grouped column back at 1 pushes them to
  // column 2; putting it back further right leaves them where they were.
  const int textCol = col == 1 ? 2 : 1;
  QString value;
  for (int r = FixedRows(); r < RowCount();) {
    if (IsNode(r)) {
      value = ReadCellText(textCol, r);
      RemoveNode(r);
      FreeCellProperties(0, r);
      // The next row moves up into r, so r is not advanced. The data rows that follow take the
      // heading's value until the next node.
      RemoveRows(r, 1);
      continue;
    }
    if (TCellProperties* p = CellPropertiesOrNull(0, r)) p->NodeLevel = 0;
    WriteCellText(col, r, value);
    ++r;
  }
  nodeCount_ = 0;
  groupedColumn_ = -1;
  viewport()->update();
}

}  // namespace stringgrid
