#pragma once
// Unit qikanlendDlg: the periodical lend desk: the lend desk over 期刊资料 and 期刊借阅清单.
#include "circulation/desks/LendDesk.h"

namespace circulation::periodicals {

class Tfrmqikanlend;
extern Tfrmqikanlend* frmqikanlend;

class Tfrmqikanlend : public desks::TLendDesk {
  Q_OBJECT
 public:
  Tfrmqikanlend()
      : TLendDesk(desks::PeriodicalDesk()), SpeedButton8(ReaderPicker), SpeedButton5(ItemButton) {}
  void SpeedButton8Click() { PickReader(); }
  void SpeedButton5Click() { ItemButtonClick(); }
  platform::ui::TSpeedButton* SpeedButton8;  // reader picker
  platform::ui::TSpeedButton* SpeedButton5;  // periodical picker

 private:
  desks::InstanceSlot<Tfrmqikanlend> slot_{frmqikanlend, this};
};

}  // namespace circulation::periodicals
