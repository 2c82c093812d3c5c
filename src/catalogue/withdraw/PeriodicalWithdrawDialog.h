#pragma once
// Unit qikanzxDlg: the periodical withdrawal dialog.
#include "catalogue/withdraw/Withdrawal.h"

namespace catalogue::withdraw {

class TfrmQikanZx : public TWithdrawDialog {
  Q_OBJECT
 public:
  explicit TfrmQikanZx(platform::db::Connection* connection);
  ~TfrmQikanZx() override;
};

// Made on first use and kept for the run.
extern TfrmQikanZx* frmQikanZx;

}  // namespace catalogue::withdraw
