#pragma once
// The periodical return desk: the return desk over 期刊借阅清单, 期刊归还清单 and the
// periodical rates.
#include "circulation/desks/bookreturnDlg.h"

namespace circulation::periodicals {

class Tfrmqikanreturn : public desks::Tfrmbookreturn {
  Q_OBJECT
 public:
  Tfrmqikanreturn();
  ~Tfrmqikanreturn() override;
};

extern Tfrmqikanreturn* frmqikanreturn;

}  // namespace circulation::periodicals
