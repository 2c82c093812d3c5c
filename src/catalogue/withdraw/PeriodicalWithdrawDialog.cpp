/*
 * Sets up the shared withdrawal dialog for periodicals; frmQikanZx holds the last instance made
 * and turns null on its destruction.
 */
#include "catalogue/withdraw/PeriodicalWithdrawDialog.h"

namespace catalogue::withdraw {

TfrmQikanZx* frmQikanZx = nullptr;

TfrmQikanZx::TfrmQikanZx(platform::db::Connection* connection) : TWithdrawDialog(PeriodicalKind(), connection) {
  frmQikanZx = this;
  SetName(QStringLiteral("frmQikanZx"));
}

TfrmQikanZx::~TfrmQikanZx() {
  if (frmQikanZx == this) frmQikanZx = nullptr;
}

}  // namespace catalogue::withdraw
