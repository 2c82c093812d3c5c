#pragma once
// What the data-aware edits share for the windows they drop down: the host interface the
// drop-downs report to, and the grid's placement rule, list boxes and list of recent texts.
#include <QObject>

#include <functional>

#include "grid/DropDownListsGx.h"
#include "grid/MRUListGx.h"

namespace editors {

using grid::TCloseUpEventGx;

using grid::IDropDownHostGx;

// The placement rule and the list boxes live with the grid, whose cell editor drops them too.
using grid::kDropDownWindowFlags;
using grid::PlaceDropDownAtControl;
using grid::PlaceDropDownAtRect;
using grid::TDropDownPlacementGx;
using grid::TMRUListboxGx;
using grid::TPopupListboxGx;
using grid::TSizeGripGx;

// The MRU list's settings live with the grid, whose columns carry one too.
using grid::TMRUListGx;

}  // namespace editors
