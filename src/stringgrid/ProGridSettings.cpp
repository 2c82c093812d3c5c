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

TDragScrollDelays TDragScrollOptions::Delays() const { return {InitialDelay, RepeatDelay}; }

void TDragScrollOptions::SetDelays(const TDragScrollDelays& d) {
  InitialDelay = d.InitialDelay;
  RepeatDelay = d.RepeatDelay;
}

TDragScrollMargins TDragScrollOptions::Margins() const { return {TopMargin, BottomMargin, LeftMargin, RightMargin}; }

void TDragScrollOptions::SetMargins(const TDragScrollMargins& m) {
  TopMargin = m.TopMargin;
  BottomMargin = m.BottomMargin;
  LeftMargin = m.LeftMargin;
  RightMargin = m.RightMargin;
}

void TDragScrollOptions::Assign(const TDragScrollOptions& o) {
  SetMargins(o.Margins());
  SetDelays(o.Delays());
  Active = o.Active;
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
