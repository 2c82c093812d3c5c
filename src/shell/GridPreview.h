#pragma once
// The grid print preview: the caller's grid printer renders into PreviewBox1's printer, the
// window is shown modally and destroyed afterwards, so every print gets a fresh one.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "shell/PreviewForm.h"

namespace grid {
class TPreviewBox;
class TPrintDBGridGx;
}  // namespace grid

namespace shell {

class TfrmYulan2 : public TPreviewForm {
  Q_OBJECT
 public:
  TfrmYulan2();
  ~TfrmYulan2() override;

  // The strip, left to right: 上页 下页 停止 设置 打印 关闭
  platform::ui::TSpeedButton *SpeedButton3, *SpeedButton4, *SpeedButton5, *SpeedButton6, *SpeedButton7, *SpeedButton8;
  grid::TPreviewBox* PreviewBox1;
};

// The shared grid-preview variable: set while a grid print is previewed.
extern TfrmYulan2* frmYulan2;

// The grid print of the list windows: renders the whole grid into a new preview window, shows
// it modally, then destroys it and clears the variable.
void PreviewGridPrint(grid::TPrintDBGridGx& printer);

}  // namespace shell
