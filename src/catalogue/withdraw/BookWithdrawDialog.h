#pragma once
// Unit bookzxDlg: the book withdrawal dialog.
#include "catalogue/withdraw/Withdrawal.h"

namespace catalogue::withdraw {

class TfrmbookZx : public TWithdrawDialog {
  Q_OBJECT
 public:
  explicit TfrmbookZx(platform::db::Connection* connection);
  ~TfrmbookZx() override;
};

// Made on first use and kept for the run.
extern TfrmbookZx* frmbookZx;

}  // namespace catalogue::withdraw
