#pragma once
// The reader picker the desks and reader dialogs open beside their reader-number edit.
#include "shell/lists/NumberPicker.h"

namespace circulation {

class TfrmSelReader : public shell::lists::TNumberPicker {
  Q_OBJECT
 public:
  explicit TfrmSelReader(platform::db::Connection* connection);
  ~TfrmSelReader() override;
};

// The program's reader picker, created at start.
extern TfrmSelReader* frmSelReader;

// Shows the reader picker under `edit` (made on first use); the chosen number, or empty.
QString PickReader(platform::ui::TEdit* edit);

}  // namespace circulation
