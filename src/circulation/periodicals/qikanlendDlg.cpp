#include "circulation/periodicals/qikanlendDlg.h"

namespace circulation::periodicals {

Tfrmqikanlend* frmqikanlend = nullptr;

Tfrmqikanlend::Tfrmqikanlend()
    : desks::TfrmbookLend(desks::PeriodicalDesk()),
      SpeedButton8(desks::TfrmbookLend::SpeedButton5),
      SpeedButton5(SpeedButton9) {
  SpeedButton8->SetName(QStringLiteral("SpeedButton8"));
  SpeedButton5->SetName(QStringLiteral("SpeedButton5"));
  frmqikanlend = this;
}

Tfrmqikanlend::~Tfrmqikanlend() {
  if (frmqikanlend == this) frmqikanlend = nullptr;
}

}  // namespace circulation::periodicals
