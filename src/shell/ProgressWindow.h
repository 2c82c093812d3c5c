#pragma once
// The progress window: made for one operation, shown beside the caller, updated, then freed.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace shell {

class TfrmDaoChu : public platform::ui::TForm {
  Q_OBJECT
 public:
  TfrmDaoChu();
  ~TfrmDaoChu() override;

  platform::ui::TImage* Image2;  // background; a click hides the window
  platform::ui::TImage* Image1;
  platform::ui::TLabel* Label1;
  platform::ui::TProgressBar* pb;
};

// The shared variable callers keep the window of the running operation in.
extern TfrmDaoChu* frmDaoChu;

}  // namespace shell
