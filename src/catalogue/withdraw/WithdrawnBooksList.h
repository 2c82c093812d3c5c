#pragma once
// Unit bookzxmandDlg: the list of withdrawn books.
#include "catalogue/withdraw/Withdrawal.h"

namespace catalogue::withdraw {

class TfrmBookZxMan : public TWithdrawnList {
  Q_OBJECT
 public:
  explicit TfrmBookZxMan(platform::db::Connection* connection);
  ~TfrmBookZxMan() override;
};

// Made on first use and kept for the run.
extern TfrmBookZxMan* frmBookZxMan;

}  // namespace catalogue::withdraw
