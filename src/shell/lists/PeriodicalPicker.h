#pragma once
// Unit selqikanldDlg: the periodical picker of the periodical lend desk and the add-periodical
// form.
#include "shell/lists/NumberPicker.h"

namespace shell::lists {

class TfrmSelQikanLd : public TNumberPicker {
  Q_OBJECT
 public:
  explicit TfrmSelQikanLd(platform::db::Connection* connection);
  ~TfrmSelQikanLd() override;
};

// The program's periodical picker, created at start.
extern TfrmSelQikanLd* frmSelQikanLd;

}  // namespace shell::lists
