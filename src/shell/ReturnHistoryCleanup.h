#pragma once
// Unit clearDlg: old-data clean-up: deletes return history of a date range, for everyone or for one
// reader, except the rows whose charge is still owed (shell::CleanReturnHistory), which it names.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace shell {

class TfrmClear : public platform::ui::TForm {
  Q_OBJECT
 public:
  TfrmClear();
  ~TfrmClear() override;
  void FormShow() override;
  void CheckBox3Click();
  void BitBtn1Click();

  platform::ui::TGroupBox* GroupBox1;
  platform::ui::TDateTimePicker* DateTimePicker1;
  platform::ui::TDateTimePicker* DateTimePicker2;
  platform::ui::TCheckBox* CheckBox1;
  platform::ui::TCheckBox* CheckBox2;
  platform::ui::TCheckBox* CheckBox3;
  platform::ui::TEdit* Edit1;
  platform::ui::TBitBtn* BitBtn1;
  platform::ui::TBitBtn* BitBtn2;
};

extern TfrmClear* frmClear;

}  // namespace shell
