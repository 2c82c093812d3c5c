/*
 * Sets up a fixed-size window that stays on top, filled by one image.
 */
#include "shell/ShowPic.h"

namespace shell {

using namespace platform::ui;

TfrmShowPic* frmShowPic = nullptr;

TfrmShowPic::TfrmShowPic() {
  SetName(QStringLiteral("frmShowPic"));
  SetCaption(QStringLiteral("放大"));
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  SetPosition(poDesktopCenter);
  SetClientWidth(420);
  SetClientHeight(520);
  Image1 = new TImage(this);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetAlign(alClient);
  Image1->SetStretch(true);
  // Stored here, so making the window is enough for callers to reach it through frmShowPic.
  frmShowPic = this;
}

TfrmShowPic::~TfrmShowPic() {
  if (frmShowPic == this) frmShowPic = nullptr;
}

}  // namespace shell
