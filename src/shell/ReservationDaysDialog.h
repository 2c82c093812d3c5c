#pragma once
// Unit yyDayDlg: the reservation period in days, one field of 系统信息 (the design is in
// LibraryNameDialog.h).
#include "shell/LibraryNameDialog.h"

namespace shell {

class TfrmyyDay : public TSysInfoFieldForm {
  Q_OBJECT
 public:
  TfrmyyDay();
  ~TfrmyyDay() override;
};

extern TfrmyyDay* frmyyDay;

}  // namespace shell
