#pragma once
// Unit booklendDlg: the book lend desk: the lend desk over 书籍资料 and 书籍借阅清单.
#include "circulation/desks/LendDesk.h"

namespace circulation::desks {

class TfrmbookLend;
extern TfrmbookLend* frmbookLend;

class TfrmbookLend : public TLendDesk {
  Q_OBJECT
 public:
  TfrmbookLend() : TLendDesk(BookDesk()), SpeedButton5(ReaderPicker), SpeedButton9(ItemButton) {}
  void SpeedButton5Click() { PickReader(); }
  void SpeedButton9Click() { ItemButtonClick(); }
  platform::ui::TSpeedButton* SpeedButton5;  // reader picker
  platform::ui::TSpeedButton* SpeedButton9;  // book picker

 private:
  InstanceSlot<TfrmbookLend> slot_{frmbookLend, this};
};

}  // namespace circulation::desks
