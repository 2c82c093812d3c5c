/*
 * Sets up the shared withdrawal dialog for books and keeps frmbookZx on the last instance made
 * until its destruction.
 */
#include "catalogue/withdraw/BookWithdrawDialog.h"

namespace catalogue::withdraw {

TfrmbookZx* frmbookZx = nullptr;

TfrmbookZx::TfrmbookZx(platform::db::Connection* connection) : TWithdrawDialog(BookKind(), connection) {
  frmbookZx = this;
  SetName(QStringLiteral("frmbookZx"));
}

TfrmbookZx::~TfrmbookZx() {
  if (frmbookZx == this) frmbookZx = nullptr;
}

}  // namespace catalogue::withdraw
