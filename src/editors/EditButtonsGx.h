#pragma once
// The edit buttons live with the grid, whose cell editor and columns carry them too; the editors
// use them under their own names.
#include "grid/EditButtonsGx.h"

namespace editors {

using platform::ui::TObject;
using grid::TEditButtonStyleGx;
using grid::ebsDropDownGx;
using grid::ebsEllipsisGx;
using grid::ebsGlyphGx;
using grid::ebsUpDownGx;
using grid::ebsPlusGx;
using grid::ebsMinusGx;
using grid::TButtonFaceKindGx;
using grid::bfkDropDown;
using grid::bfkEllipsis;
using grid::bfkUpDown;
using grid::bfkCheckBox;
using grid::bfkPlus;
using grid::bfkMinus;
using grid::FaceKindOfStyle;
using grid::scShift;
using grid::scCtrl;
using grid::scAlt;
using grid::ShortCutOf;
using grid::kAltDown;
using grid::TButtonClickEventGx;
using grid::TButtonDownEventGx;
using grid::TEditButtonGx;
using grid::TVisibleEditButtonGx;
using grid::TEditButtonsGx;
using grid::TEditButtonControlGx;
using grid::DrawEditButtonFace;
using grid::FlushButtonFaceCache;
using grid::ButtonFaceCacheSize;
using grid::DefaultFlatButtonWidth;
using grid::EditButtonHeightForWidth;
using grid::CheckBoxWidth;
using grid::CheckBoxHeight;
using grid::PlaceCheckBoxInRect;

}  // namespace editors
