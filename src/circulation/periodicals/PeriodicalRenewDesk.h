#pragma once
// Unit qikanxulenddlg: the periodical renewal desk: the renewal desk over 期刊借阅清单 and the
// periodical limits.
#include "circulation/desks/RenewDesk.h"

namespace circulation::periodicals {

class Tfrmqikanxulend;
extern Tfrmqikanxulend* frmqikanxulend;

class Tfrmqikanxulend : public desks::TRenewDesk {
  Q_OBJECT
 public:
  Tfrmqikanxulend() : TRenewDesk(desks::PeriodicalDesk()), SpeedButton3(TickAllButton) {}
  platform::ui::TSpeedButton* SpeedButton3;  // 选中全部

 private:
  desks::InstanceSlot<Tfrmqikanxulend> slot_{frmqikanxulend, this};
};

}  // namespace circulation::periodicals
