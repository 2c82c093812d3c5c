#include "stringgrid/ProGrid.h"

#include "stringgrid/CellGraphic.h"

namespace stringgrid {

TProStringGrid::TProStringGrid(QWidget* parent) : TBaseGrid(parent) {
  columnVisible_.fill(true);
  Bands.OnChange = [this] { viewport()->update(); };
  ProgressAppearance.OnChange = [this] { viewport()->update(); };
  ResetColumnOrder();
}

TProStringGrid::~TProStringGrid() { destroying_ = true; }

void TProStringGrid::ResetColumnOrder() {
  columnOrder_.resize(static_cast<size_t>(ColCount()));
  for (int i = 0; i < ColCount(); ++i) columnOrder_[static_cast<size_t>(i)] = i;
}

void TProStringGrid::CellsChanged(const QRect& cells) {
  if (OnCellsChanged) OnCellsChanged(this, cells);
}

}  // namespace stringgrid
