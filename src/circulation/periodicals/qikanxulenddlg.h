#pragma once
// The periodical renewal desk: the renewal desk over 期刊借阅清单 and the periodical limits.
#include "circulation/desks/bookxulendDlg.h"

namespace circulation::periodicals {

class Tfrmqikanxulend : public desks::Tfrmbookxulend {
  Q_OBJECT
 public:
  Tfrmqikanxulend();
  ~Tfrmqikanxulend() override;

  // The 选中全部 picture button is named SpeedButton3 on this desk.
  platform::ui::TSpeedButton* SpeedButton3;
};

extern Tfrmqikanxulend* frmqikanxulend;

}  // namespace circulation::periodicals
