#pragma once
// The data-aware edit base lives with the grid, whose find dialog is built on it;
// the editors use it under their own names.
#include "editors/DropDownsGx.h"
#include "editors/EditButtonsGx.h"
#include "editors/FieldDataLinkGx.h"
#include "editors/MaskEngine.h"
#include "grid/DBEditGx.h"

namespace editors {

using grid::IInplaceEditHolderGx;
using grid::TUpdateDataEventGx;
using grid::TCustomDBEditGx;
using grid::GxBeep;

}  // namespace editors
