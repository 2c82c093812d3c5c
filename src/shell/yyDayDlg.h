/*
 * Declares a form derived from TSysInfoFieldForm, and its global pointer.
 */
#pragma once
#include "shell/NameDlg.h"

namespace shell {

class TfrmyyDay : public TSysInfoFieldForm {
  Q_OBJECT
 public:
  TfrmyyDay();
  ~TfrmyyDay() override;
};

extern TfrmyyDay* frmyyDay;

}  // namespace shell
