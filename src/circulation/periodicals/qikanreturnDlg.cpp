#include "circulation/periodicals/qikanreturnDlg.h"

namespace circulation::periodicals {

Tfrmqikanreturn* frmqikanreturn = nullptr;

Tfrmqikanreturn::Tfrmqikanreturn() : desks::Tfrmbookreturn(desks::PeriodicalDesk()) {
  frmqikanreturn = this;
}

Tfrmqikanreturn::~Tfrmqikanreturn() {
  if (frmqikanreturn == this) frmqikanreturn = nullptr;
}

}  // namespace circulation::periodicals
