#pragma once
// The audio-visual lend desk: the lend desk over 音像制品 and 音像借阅清单, with one item field
// and no limits from the reader type.
#include "circulation/desks/LendDesk.h"

namespace circulation::av {

class TfrmYinXiangLend;
extern TfrmYinXiangLend* frmYinXiangLend;

class TfrmYinXiangLend : public desks::TLendDesk {
  Q_OBJECT
 public:
  TfrmYinXiangLend()
      : TLendDesk(desks::AudioVisualDesk()), SpeedButton8(ReaderPicker), SpeedButton5(ItemButton) {}
  void SpeedButton8Click() { PickReader(); }
  platform::ui::TSpeedButton* SpeedButton8;  // reader picker
  platform::ui::TSpeedButton* SpeedButton5;  // the item look-up beside the number

 private:
  desks::InstanceSlot<TfrmYinXiangLend> slot_{frmYinXiangLend, this};
};

}  // namespace circulation::av
