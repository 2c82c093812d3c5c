/*
 * Sets up the shared withdrawn-items list for periodicals, publishes it in frmQikanZxMan and gives
 * it the kept periodical dialog to open.
 */
#include "catalogue/withdraw/WithdrawnPeriodicalsList.h"

#include "catalogue/withdraw/PeriodicalWithdrawDialog.h"
#include "platform/ui/Application.h"

namespace catalogue::withdraw {

TfrmQikanZxMan* frmQikanZxMan = nullptr;

TfrmQikanZxMan::TfrmQikanZxMan(platform::db::Connection* connection) : TWithdrawnList(PeriodicalKind(), connection) {
  frmQikanZxMan = this;
  Dialog = [connection]() -> TWithdrawDialog* { return platform::ui::Kept(frmQikanZx, connection); };
  SetName(QStringLiteral("frmQikanZxMan"));
}

TfrmQikanZxMan::~TfrmQikanZxMan() {
  // Leaves the pointer alone if a later instance holds it.
  if (frmQikanZxMan == this) frmQikanZxMan = nullptr;
}

}  // namespace catalogue::withdraw
