#include "stringgrid/ProGridSettings.h"

namespace stringgrid {

void TMouseActions::Assign(const TMouseActions& o) {
  // Not copied: SizeFixedRow, HotmailRowSelect, EditOnDblClickOnly.
  const bool sizeFixedRow = SizeFixedRow, hotmail = HotmailRowSelect, dblOnly = EditOnDblClickOnly;
  *this = o;
  SizeFixedRow = sizeFixedRow;
  HotmailRowSelect = hotmail;
  EditOnDblClickOnly = dblOnly;
}

void TNavigation::Assign(const TNavigation& o) {
  const bool keep = KeepScrollOnSort;
  *this = o;
  KeepScrollOnSort = keep;
}

void TBalloonSettings::Assign(const TBalloonSettings& o) {
  const unsigned char transparency = Transparency;
  auto handler = OnEnableChange;
  *this = o;
  Transparency = transparency;
  OnEnableChange = handler;
}

void TControlLook::Assign(const TControlLook& o) {
  const bool flat = FlatButton, noCheck = NoDisabledCheckRadioLook, noButton = NoDisabledButtonLook,
             xp = ProgressXP, fixedDrop = FixedDropDownButton;
  *this = o;
  FlatButton = flat;
  NoDisabledCheckRadioLook = noCheck;
  NoDisabledButtonLook = noButton;
  ProgressXP = xp;
  FixedDropDownButton = fixedDrop;
}

}  // namespace stringgrid
