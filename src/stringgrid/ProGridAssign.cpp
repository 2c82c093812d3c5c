// Copying a whole grid into another, and forgetting components the grid refers to when they go.
#include "stringgrid/ProGrid.h"

namespace stringgrid {

// Settings are copied first, then the shape of the grid, then its contents. The order matters: the
// counts are set before the sizes, because the two size loops run over this grid's own ColCount()
// and RowCount(), which by then have been set from the source. Assigning a grid to itself returns
// before anything is touched.
void TProStringGrid::Assign(const TProStringGrid& source) {
  if (&source == this) return;
  // A named local, so it stays alive until Assign returns and spans the whole copy.
  EditStoredFirst stored(source);
  setFont(source.font());
  ActiveCellColor = source.ActiveCellColor;
  ActiveCellColorTo = source.ActiveCellColorTo;
  SetActiveCellFont(source.ActiveCellFont);
  ActiveCellShow = source.ActiveCellShow;
  SetActiveRowShow(source.ActiveRowShow());
  AnchorHint = source.AnchorHint;
  AutoNumAlign = source.AutoNumAlign;
  autoSize_ = source.autoSize_;  // the value only: the columns keep their widths
  SetAutoThemeAdapt(source.AutoThemeAdapt());
  // The settings are copied before MouseActionsChanged() runs, so that the reaction sees the new
  // values; Navigation below follows the same order.
  MouseActions.Assign(source.MouseActions);
  MouseActionsChanged();
  Navigation.Assign(source.Navigation);
  NavigationChanged();
  Grouping.Assign(source.Grouping);
  SearchFooter.Assign(source.SearchFooter);
  PrintSettings.Assign(source.PrintSettings);
  Filter = source.Filter;
  HTMLSettings.Assign(source.HTMLSettings);
  Bands.Assign(source.Bands);
  CellNode.Assign(source.CellNode);
  SortSettings.Assign(source.SortSettings);
  DragScrollOptions.Assign(source.DragScrollOptions);
  DragDropSettings.Assign(source.DragDropSettings);
  ProgressAppearance.Assign(source.ProgressAppearance);
  OfficeHint.Assign(&source.OfficeHint);
  SetFixedRowAlways(source.FixedRowAlways());
  SetColCount(source.ColCount());
  SetRowCount(source.RowCount());
  SetFixedRows(source.FixedRows());
  SetFixedCols(source.FixedCols());
  // The defaults come before the loops that set columns and rows one by one, so an individual
  // width or height has the last word over a default.
  SetDefaultColWidth(source.DefaultColWidth());
  SetDefaultRowHeight(source.DefaultRowHeight());
  SetFixedRowHeight(source.FixedRowHeight());
  SetFixedColWidth(source.FixedColWidth());
  SetGridOptions(source.GridOptions());
  for (int c = 0; c < ColCount(); ++c) SetColWidths(c, source.ColWidths(c));
  SetColumnHeaders(source.ColumnHeaders());
  for (int r = 0; r < RowCount(); ++r) SetRowHeights(r, source.RowHeights(r));
  ScrollProportional = source.ScrollProportional;
  SetScrollSynch(source.ScrollSynch());
  ScrollHints = source.ScrollHints;
  SetScrollBarAlways(source.ScrollBarAlways());
  SetScrollBars(source.ScrollBars());
  SetScrollColor(source.ScrollColor());
  SetScrollType(source.ScrollType);
  SetScrollWidth(source.ScrollWidth());
  AssignCells(source);
}

// The pointer is only compared, not dereferenced, so its type does not matter here. The tests are
// not chained with else: an object held in several of these references is cleared from each of
// them.
void TProStringGrid::Notification(const void* component) {
  if (!component) return;
  if (component == GridImages) GridImages = nullptr;
  if (component == PictureContainer) PictureContainer = nullptr;
  if (component == CellChecker) CellChecker = nullptr;
  if (component == FixedDropDownMenu) FixedDropDownMenu = nullptr;
  if (component == UndoRedo()) SetUndoRedo(nullptr);
}

}  // namespace stringgrid
