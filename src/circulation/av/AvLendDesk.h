#pragma once
// Unit yinxiangLenddlg: the audio-visual lend desk: the lend desk over 音像制品 and 音像借阅清单,
// with one item field and no limits from the reader type.
#include "circulation/desks/LendDesk.h"

namespace circulation::av {

class TfrmYinXiangLend;
extern TfrmYinXiangLend* frmYinXiangLend;

class TfrmYinXiangLend : public desks::TLendDesk {
  Q_OBJECT
 public:
  TfrmYinXiangLend()
      : TLendDesk(desks::AudioVisualDesk()), SpeedButton8(ReaderPicker), SpeedButton5(ItemButton) {}
  // Beside the item number sits no picker but the look-up itself.
  platform::ui::TSpeedButton *SpeedButton8, *SpeedButton5;
  void SpeedButton8Click() { PickReader(); }

 private:
  desks::InstanceSlot<TfrmYinXiangLend> slot_{frmYinXiangLend, this};
};

}  // namespace circulation::av
