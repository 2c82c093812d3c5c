#pragma once
// Unit dailiDlg: proxy settings of the web look-ups: kept in the INI file and in the data module.
#include <memory>

#include "platform/text/IniFile.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace shell {

class TfrmDaiLi : public platform::ui::TForm {
  Q_OBJECT
 public:
  TfrmDaiLi();
  ~TfrmDaiLi() override;
  void FormCreate() override;
  void FormShow() override;
  void CheckBox1Click();
  void BitBtn1Click();

  platform::ui::TGroupBox* GroupBox1;
  platform::ui::TCheckBox* CheckBox1;
  platform::ui::TEdit* Edit1;  // address
  platform::ui::TEdit* Edit2;  // port
  platform::ui::TEdit* Edit3;  // user, hidden
  platform::ui::TEdit* Edit4;  // password, hidden
  platform::ui::TBitBtn* BitBtn1;
  platform::ui::TBitBtn* BitBtn2;

 private:
  std::unique_ptr<platform::text::TIniFile> ini_;
};

extern TfrmDaiLi* frmDaiLi;

}  // namespace shell
