#pragma once
// The data-aware check box lives with the grid, whose find dialog is built on it;
// the editors use it under their own names.
#include "grid/DBCheckBoxGx.h"

namespace editors {

using grid::TCheckBoxState;
using grid::cbUnchecked;
using grid::cbChecked;
using grid::cbGrayed;
using grid::TCustomDBCheckBoxGx;
using grid::TDBCheckBoxGx;

}  // namespace editors
