#pragma once
// The data-aware combo box lives with the grid, whose find dialog is built on it;
// the editors use it under their own names.
#include "grid/DBComboBoxGx.h"

namespace editors {

using grid::TDropDownAlign;
using grid::daLeft;
using grid::daRight;
using grid::daCenter;
using grid::TDropDownBoxGx;
using grid::TNotInListEventGx;
using grid::TCustomDBComboBoxGx;
using grid::TDBComboBoxGx;

}  // namespace editors
