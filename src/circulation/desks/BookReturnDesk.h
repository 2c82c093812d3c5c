#pragma once
// Unit bookreturnDlg: the book return desk: the return desk over 书籍借阅清单, 书籍归还清单 and the
// book rates.
#include "circulation/desks/ReturnDesk.h"

namespace circulation::desks {

class Tfrmbookreturn;
extern Tfrmbookreturn* frmbookreturn;

class Tfrmbookreturn : public TReturnDesk {
  Q_OBJECT
 public:
  Tfrmbookreturn() : TReturnDesk(BookDesk()) {}

 private:
  InstanceSlot<Tfrmbookreturn> slot_{frmbookreturn, this};
};

}  // namespace circulation::desks
