#pragma once
// Unit selbookldDlg: the book picker of the lend desk and the catalogue windows.
#include "shell/lists/NumberPicker.h"

namespace shell::lists {

class TfrmSelBookLd : public TNumberPicker {
  Q_OBJECT
 public:
  explicit TfrmSelBookLd(platform::db::Connection* connection);
  ~TfrmSelBookLd() override;
};

// The program's book picker, created at start.
extern TfrmSelBookLd* frmSelBookLd;

}  // namespace shell::lists
