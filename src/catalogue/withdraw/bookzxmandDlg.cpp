/*
 * Sets up the shared withdrawn-items list for books and creates the withdrawal dialog when it is
 * first asked for.
 */
#include "catalogue/withdraw/bookzxmandDlg.h"

#include "catalogue/withdraw/bookzxDlg.h"
#include "platform/ui/Application.h"

namespace catalogue::withdraw {

TfrmBookZxMan* frmBookZxMan = nullptr;

TfrmBookZxMan::TfrmBookZxMan(platform::db::Connection* connection) : TWithdrawnList(BookKind(), connection) {
  frmBookZxMan = this;
  Dialog = [connection]() -> TWithdrawDialog* {
    // The result is dropped, so this relies on the form setting frmbookZx itself.
    if (!frmbookZx) platform::ui::Application::Instance().CreateForm<TfrmbookZx>(connection);
    return frmbookZx;
  };
  SetName(QStringLiteral("frmBookZxMan"));
}

TfrmBookZxMan::~TfrmBookZxMan() {
  if (frmBookZxMan == this) frmBookZxMan = nullptr;
}

}  // namespace catalogue::withdraw
