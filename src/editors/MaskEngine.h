#pragma once
// The edit-mask engine lives with the grid, whose find dialog is built on it;
// the editors use it under their own names.
#include "grid/MaskEngine.h"

namespace editors {

using grid::kMaskInvalidInputText;
using grid::EditMask;
using grid::MaskEditState;

}  // namespace editors
