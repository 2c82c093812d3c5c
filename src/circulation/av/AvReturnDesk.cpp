#include "circulation/av/AvReturnDesk.h"

#include "platform/ui/Keys.h"

namespace circulation::av {

TfrmYinXiangReturn* frmYinXiangReturn = nullptr;

void TfrmYinXiangReturn::FormKeyDown(int& Key, platform::ui::TShiftState Shift) {
  // No cancel button on this desk: Esc is its close key.
  if (Shift == 0 && Key == platform::ui::VK_ESCAPE) {
    Key = 0;
    SpeedButton11Click();
    return;
  }
  TReturnDesk::FormKeyDown(Key, Shift);
}

}  // namespace circulation::av
