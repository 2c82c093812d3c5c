#pragma once
// Unit ModiPassDlg: the logged-in operator changes his own password.
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace shell {

class TfrmModiPass : public platform::ui::TForm {
  Q_OBJECT
 public:
  TfrmModiPass();
  ~TfrmModiPass() override;
  void FormShow() override;
  void BitBtn1Click();

  platform::ui::TEdit* Edit1;  // user name, read-only
  platform::ui::TEdit* Edit4;  // old password
  platform::ui::TEdit* Edit2;  // new password
  platform::ui::TEdit* Edit3;  // confirmation
  platform::ui::TBitBtn* BitBtn1;
  platform::ui::TBitBtn* BitBtn2;
  platform::db::Query ADOQuery1;
};

extern TfrmModiPass* frmModiPass;

}  // namespace shell
