/*
 * Passes the calls of the MarcGrid interface on to a string grid and translates the options,
 * scroll bars and scroll type between the two sets of enumerations. Most of the methods are plain
 * forwards through grid_, which they use without a null check. The settings with side effects on
 * each other are the options, row selection and column stretching.
 */
#include "exchange/marcgrid/MarcGridBinding.h"

namespace exchange::marc {

TProGridMarcBinding::TProGridMarcBinding(stringgrid::TProStringGrid* grid) : QObject(grid), grid_(grid) {}

void TProGridMarcBinding::SetColCount(int count) { grid_->SetColCount(count); }
int TProGridMarcBinding::RowCount() const { return grid_->RowCount(); }
void TProGridMarcBinding::SetRowCount(int count) { grid_->SetRowCount(count); }
void TProGridMarcBinding::SetFixedColAlways(bool on) { grid_->SetFixedColAlways(on); }
void TProGridMarcBinding::SetFixedRowAlways(bool on) { grid_->SetFixedRowAlways(on); }

void TProGridMarcBinding::SetOptions(GridOptions o) {
  // The mask keeps four flags that the options tested below do not cover; the other flags are
  // rebuilt from o. If the grid has goRowSelect and goTabs and o holds just goEditing, the result
  // is goRowSelect and goEditing.
  grid::TGridOptions g = grid_->GridOptions() & (grid::goColSizing | grid::goColMoving | grid::goRowSelect |
                                                 grid::goAlwaysShowEditor);
  if (o.testFlag(MarcGrid::goFixedVertLine)) g |= grid::goFixedVertLine;
  if (o.testFlag(MarcGrid::goFixedHorzLine)) g |= grid::goFixedHorzLine;
  if (o.testFlag(MarcGrid::goVertLine)) g |= grid::goVertLine;
  if (o.testFlag(MarcGrid::goHorzLine)) g |= grid::goHorzLine;
  if (o.testFlag(MarcGrid::goEditing)) g |= grid::goEditing;
  if (o.testFlag(MarcGrid::goTabs)) g |= grid::goTabs;
  grid_->SetGridOptions(g);
  // Range selection and row sizing are separate properties of this grid, so they are set outside
  // the flag word.
  grid_->RangeSelect = o.testFlag(MarcGrid::goRangeSelect);
  grid_->RowSizing = o.testFlag(MarcGrid::goRowSizing);
}

void TProGridMarcBinding::SetWordWrap(bool on) { grid_->SetWordWrap(on); }
void TProGridMarcBinding::SetSizeWhileTypingHeight(bool on) { grid_->SizeWhileTyping.Height = on; }
void TProGridMarcBinding::SetColumnStretch(bool on) { grid_->SetColumnStretch(on); }

void TProGridMarcBinding::SetStretchColumn(int column) {
  // The column is stored first and applied at once only if stretching is on.
  grid_->ColumnSize.StretchColumn = column;
  if (grid_->ColumnSize.Stretch) grid_->StretchColumn(column);
}

void TProGridMarcBinding::SetDirectEdit(bool on) { grid_->MouseActions.DirectEdit = on; }

void TProGridMarcBinding::SetRowSelect(bool on) {
  // Row selection is held both as a mouse action and as a grid option, so both change together.
  // SetOptions keeps the option, so a later call there does not undo this one.
  grid_->MouseActions.RowSelect = on;
  grid::TGridOptions g = grid_->GridOptions();
  grid_->SetGridOptions(on ? (g | grid::goRowSelect) : (g & ~grid::goRowSelect));
}

void TProGridMarcBinding::SetGridFont(const QString& family, int pointSize) {
  // Changing a copy of the current font keeps its other attributes, such as weight and italics.
  QFont f = grid_->font();
  f.setFamily(family);
  f.setPointSize(pointSize);
  grid_->setFont(f);
}

void TProGridMarcBinding::SetScrollBars(ScrollBars bars) {
  // The cast needs both enumerations to give the same numbers to the same scroll bar choices.
  grid_->SetScrollBars(static_cast<stringgrid::TScrollStyle>(bars));
}

void TProGridMarcBinding::SetScrollType(ScrollType type) {
  grid_->ScrollType = type == MarcGrid::ssFlat ? stringgrid::ssFlat : stringgrid::ssNormal;
}

void TProGridMarcBinding::SetAutoSize(bool on) { grid_->SetAutoSize(on); }
void TProGridMarcBinding::SetColWidth(int column, int width) { grid_->SetColWidths(column, width); }
QString TProGridMarcBinding::ReadCellText(int column, int row) const { return grid_->ReadCellText(column, row); }
void TProGridMarcBinding::WriteCellText(int column, int row, const QString& text) {
  grid_->WriteCellText(column, row, text);
}
void TProGridMarcBinding::SetCellReadOnly(int column, int row, bool readOnly) {
  grid_->SetCellReadOnly(column, row, readOnly);
}
void TProGridMarcBinding::AutoSizeColumn(int column) { grid_->AutoSizeColumn(column); }
void TProGridMarcBinding::AutoSizeRows(bool fixedRowsToo, int extraHeight) {
  grid_->AutoSizeRows(fixedRowsToo, extraHeight);
}
void TProGridMarcBinding::AutoSizeRow(int row) { grid_->AutoSizeRow(row); }
// This schedules a paint of the viewport through the event loop and does not draw at once.
void TProGridMarcBinding::Repaint() { grid_->viewport()->update(); }

}  // namespace exchange::marc
