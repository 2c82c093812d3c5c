#pragma once
// "打印书标条码": before every label print, keep the list's rows or replace them with a range of
// accession numbers.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace catalogue {

class TfrmSelShubiao : public platform::ui::TForm {
  Q_OBJECT
 public:
  TfrmSelShubiao();
  ~TfrmSelShubiao() override;
  void FormShow() override;
  void Button1Click();
  void Button2Click();

  bool Confirmed = false;
  platform::ui::TGroupBox* GroupBox1;
  platform::ui::TRadioButton *RadioButton1, *RadioButton2;
  platform::ui::TEdit *Edit1, *Edit2;
  platform::ui::TButton *Button1, *Button2;
};

extern TfrmSelShubiao* frmSelShubiao;

}  // namespace catalogue
