#pragma once
// Unit qikanreturnDlg: the periodical return desk: the return desk over 期刊借阅清单, 期刊归还清单
// and the periodical rates.
#include "circulation/desks/ReturnDesk.h"

namespace circulation::periodicals {

class Tfrmqikanreturn;
extern Tfrmqikanreturn* frmqikanreturn;

class Tfrmqikanreturn : public desks::TReturnDesk {
  Q_OBJECT
 public:
  Tfrmqikanreturn() : TReturnDesk(desks::PeriodicalDesk()) {}

 private:
  desks::InstanceSlot<Tfrmqikanreturn> slot_{frmqikanreturn, this};
};

}  // namespace circulation::periodicals
