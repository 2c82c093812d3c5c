#pragma once
// A number picker shown under an edit: the chosen number goes into `target`.
#include "platform/ui/Build.h"
#include "platform/ui/Controls.h"

namespace shell {

// Shows `picker` below `below`; true, with the chosen number in `target`, when one was confirmed.
template <class Picker>
bool PickNumberBelow(Picker* picker, QWidget* below, platform::ui::TEdit* target) {
  platform::ui::PlaceBelow(picker, below);
  picker->ShowModal();
  if (!picker->Confirmed) return false;
  target->SetText(picker->SelectedNumber);
  return true;
}

}  // namespace shell
