#pragma once
// Unit bookxulendDlg: the book renewal desk: the renewal desk over 书籍借阅清单 and the book
// limits.
#include "circulation/desks/RenewDesk.h"

namespace circulation::desks {

class Tfrmbookxulend;
extern Tfrmbookxulend* frmbookxulend;

class Tfrmbookxulend : public TRenewDesk {
  Q_OBJECT
 public:
  Tfrmbookxulend() : TRenewDesk(BookDesk()), SpeedButton2(TickAllButton) {}
  platform::ui::TSpeedButton* SpeedButton2;  // 选中全部

 private:
  InstanceSlot<Tfrmbookxulend> slot_{frmbookxulend, this};
};

}  // namespace circulation::desks
