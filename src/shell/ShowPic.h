#pragma once
// The enlarged picture: the caller loads a cover or a photo into Image1 and shows it modally.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace shell {

class TfrmShowPic : public platform::ui::TForm {
  Q_OBJECT
 public:
  TfrmShowPic();
  ~TfrmShowPic() override;

  platform::ui::TImage* Image1;
};

extern TfrmShowPic* frmShowPic;

}  // namespace shell
