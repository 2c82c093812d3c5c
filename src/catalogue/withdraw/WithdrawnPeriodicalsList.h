#pragma once
// Unit qikanzxManDlg: the list of withdrawn periodicals.
#include "catalogue/withdraw/Withdrawal.h"

namespace catalogue::withdraw {

class TfrmQikanZxMan : public TWithdrawnList {
  Q_OBJECT
 public:
  explicit TfrmQikanZxMan(platform::db::Connection* connection);
  ~TfrmQikanZxMan() override;
};

// Made on first use and kept for the run.
extern TfrmQikanZxMan* frmQikanZxMan;

}  // namespace catalogue::withdraw
