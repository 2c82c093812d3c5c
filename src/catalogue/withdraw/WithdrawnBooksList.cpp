/*
 * Sets up the shared withdrawn-items list for books, publishes it in frmBookZxMan and gives it the
 * kept book dialog to open.
 */
#include "catalogue/withdraw/WithdrawnBooksList.h"

#include "catalogue/withdraw/BookWithdrawDialog.h"
#include "platform/ui/Application.h"

namespace catalogue::withdraw {

TfrmBookZxMan* frmBookZxMan = nullptr;

TfrmBookZxMan::TfrmBookZxMan(platform::db::Connection* connection) : TWithdrawnList(BookKind(), connection) {
  frmBookZxMan = this;
  Dialog = [connection]() -> TWithdrawDialog* { return platform::ui::Kept(frmbookZx, connection); };
  SetName(QStringLiteral("frmBookZxMan"));
}

TfrmBookZxMan::~TfrmBookZxMan() {
  // A later instance may have taken the pointer over.
  if (frmBookZxMan == this) frmBookZxMan = nullptr;
}

}  // namespace catalogue::withdraw
