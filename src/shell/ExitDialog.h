#pragma once
// The exit dialog: exit, back up and exit, or stay.
#include <QString>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace shell {

class TfrmExit : public platform::ui::TForm {
  Q_OBJECT
 public:
  TfrmExit();
  ~TfrmExit() override;
  void FormShow() override;

  // Caption of the chosen action; closing the dialog otherwise leaves "直接退出".
  QString ExitChoice;

  platform::ui::TGroupBox* GroupBox1;
  platform::ui::TBitBtn* BitBtn1;
  platform::ui::TBitBtn* BitBtn2;
  platform::ui::TBitBtn* BitBtn4;

 private:
  void Choose(platform::ui::TBitBtn* button);
};

extern TfrmExit* frmExit;

}  // namespace shell
