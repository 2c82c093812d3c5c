// Queries and bulk changes of cell graphics: whole-column check boxes, radio groups, rotated
// text, comments, error ranges, and whether a point lies in a check box.
#include "stringgrid/ProGrid.h"

namespace stringgrid {

// Only rows on display change: hiding a row moves it out of the grid's row list, so RowCount()
// does not count it and its check box keeps its state.
void TProStringGrid::CheckAllInColumn(int col) {
  for (int r = FixedRows(); r < RowCount(); ++r) SetCheckBoxState(col, r, true);
}

void TProStringGrid::UncheckAllInColumn(int col) {
  for (int r = FixedRows(); r < RowCount(); ++r) SetCheckBoxState(col, r, false);
}

// The result must be tested before index is used: with any other kind of graphic, index still
// receives that graphic's CellIndex while the call returns false. Without a graphic, index is left
// as it was.
bool TProStringGrid::GetRadioIndex(int col, int row, int& index) const {
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (!g) return false;
  index = g->CellIndex;
  return g->CellType == ctRadio;
}

QStringList TProStringGrid::GetRadioItems(int col, int row) const {
  const TCellGraphic* g = GetCellGraphic(col, row);
  return g && g->CellType == ctRadio ? g->RadioItems : QStringList();
}

bool TProStringGrid::IsRotatedCell(int col, int row, int& angle) const {
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (!g || g->CellType != ctRotated) return false;
  angle = g->CellAngle;
  return true;
}

bool TProStringGrid::GetCellComment(int col, int row, QString& comment) const {
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (!g || g->CellType != ctComment) return false;
  comment = g->CellText;
  return true;
}

void TProStringGrid::GetCellErrorRange(int col, int row, int& from, int& len) const {
  const TCellGraphic* g = GetCellGraphic(col, row);
  from = g ? g->CellErrFrom : 0;
  len = g ? g->CellErrLen : 0;
}

// Node cells are refused because their CellBoolean records whether the node is contracted.
// Changing it here would leave the flag at odds with the rows that are really hidden.
void TProStringGrid::SetCellBooleanFlag(int col, int row, bool value) {
  TCellGraphic* g = GetGraphicOfCell(col, row);
  if (!g || g->CellType == ctNode) return;
  g->CellBoolean = value;
  RepaintCell(col, row);
}

bool TProStringGrid::IsPointInCheckBox(int col, int row, int x, int y) const {
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (!g || !(g->CellType == ctCheckBox || g->CellType == ctDataCheckBox || g->CellType == ctVirtCheckBox ||
              g->CellType == ctRowCheckBox))
    return false;
  // Without the precise check the whole cell counts as the box, and x and y are not looked at.
  if (!MouseActions.PreciseCheckBoxCheck) return true;
  const QRect r = MergedCellRect(col, row);
  const int s = ControlLook.CheckSize;
  int top = r.top() + 2;
  // QRect::bottom() is the last line inside the rectangle, top + height - 1. A cell at 0 that is
  // 24 high, with a box of 14, gives 23 - 14 - 2 = 7 here and (24 - 14) / 2 = 5 when centred.
  if (g->CellVAlign == vaBottom) top = r.bottom() - s - 2;
  else if (g->CellVAlign == vaCenter) top = r.top() + (r.height() - s) / 2;
  // The box's side follows the graphic's placement, as the painter draws it.
  int left = r.left() + 2;
  if (g->CellHAlign == haRight) left = r.right() - s - 2;
  else if (g->CellHAlign == haCenter) left = r.left() + (r.width() - s) / 2;
  return QRect(left, top, s, s).contains(x, y);
}

}  // namespace stringgrid
