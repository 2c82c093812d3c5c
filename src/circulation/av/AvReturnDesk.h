#pragma once
// Unit yinxiangReturnDlg: the audio-visual return desk: the return desk over 音像借阅清单 and
// 音像归还清单 with nothing charged (days on loan and overdue days are still worked out), driven
// from its tool bar.
#include "circulation/desks/ReturnDesk.h"

namespace circulation::av {

class TfrmYinXiangReturn;
extern TfrmYinXiangReturn* frmYinXiangReturn;

class TfrmYinXiangReturn : public desks::TReturnDesk {
  Q_OBJECT
 public:
  TfrmYinXiangReturn() : TReturnDesk(desks::AudioVisualDesk()) {}

  void FormKeyDown(int& Key, platform::ui::TShiftState Shift) override;  // Esc closes
  void SpeedButton6Click() { BitBtn1Click(); }   // commit
  void SpeedButton4Click() { BitBtn2Click(); }   // tick all
  void SpeedButton7Click() { BitBtn5Click(); }   // untick all
  void SpeedButton10Click() { BitBtn3Click(); }  // clear
  void SpeedButton11Click() { BitBtn4Click(); }  // close

 private:
  desks::InstanceSlot<TfrmYinXiangReturn> slot_{frmYinXiangReturn, this};
};

}  // namespace circulation::av
