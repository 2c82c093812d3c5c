#pragma once
// The periodical lend desk: the lend desk over 期刊资料 and 期刊借阅清单.
#include "circulation/desks/booklendDlg.h"

namespace circulation::periodicals {

class Tfrmqikanlend : public desks::TfrmbookLend {
  Q_OBJECT
 public:
  Tfrmqikanlend();
  ~Tfrmqikanlend() override;

  // On this desk the reader picker sits in SpeedButton8 and the periodical picker in
  // SpeedButton5 (the book desk's reader picker name).
  void SpeedButton8Click() { desks::TfrmbookLend::SpeedButton5Click(); }
  void SpeedButton5Click() { SpeedButton9Click(); }
  platform::ui::TSpeedButton* SpeedButton8;
  platform::ui::TSpeedButton* SpeedButton5;
};

extern Tfrmqikanlend* frmqikanlend;

}  // namespace circulation::periodicals
