#pragma once
// The field data link of the data-aware controls lives with the grid, whose find dialog is built on it;
// the editors use it under their own names.
#include "grid/FieldDataLinkGx.h"

namespace editors {

using grid::TFieldDataLinkGx;

}  // namespace editors
