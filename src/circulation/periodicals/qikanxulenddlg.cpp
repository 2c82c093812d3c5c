#include "circulation/periodicals/qikanxulenddlg.h"

namespace circulation::periodicals {

Tfrmqikanxulend* frmqikanxulend = nullptr;

Tfrmqikanxulend::Tfrmqikanxulend()
    : desks::Tfrmbookxulend(desks::PeriodicalDesk()), SpeedButton3(SpeedButton2) {
  SpeedButton3->SetName(QStringLiteral("SpeedButton3"));
  frmqikanxulend = this;
}

Tfrmqikanxulend::~Tfrmqikanxulend() {
  if (frmqikanxulend == this) frmqikanxulend = nullptr;
}

}  // namespace circulation::periodicals
