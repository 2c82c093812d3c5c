#pragma once
// The grid library's own preview window: one per process, made on first use; the grid
// printer's preview renders into its box's printer and the window shows with the first page.
#include "grid/output/PrViewGx.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace grid {

class TPreviewFormGx : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TPreviewFormGx(QWidget* owner = nullptr);

  platform::ui::TButton* tbtPrint;
  platform::ui::TButton* tbtPrinterSetupDialog;
  platform::ui::TButton* tbtPrevPage;
  platform::ui::TButton* tbtNextPage;
  platform::ui::TButton* tbStop;
  platform::ui::TButton* tbClose;
  TPreviewBox* PreviewGx1;
  platform::ui::TStatusBar* stbMain;

  void PreviewGx1PrinterPreviewChanged();
  void PreviewGx1OpenPreviewer();

 protected:
  void FormKeyDown(int& key, platform::ui::TShiftState shift) override;
  void FormClose(platform::ui::TCloseAction& action) override;

 private:
  bool closePending_ = false;
};

// The preview printer of the shared preview window.
TPrinterPreview* SharedPreviewPrinter();
TPreviewFormGx* SharedPreviewForm();

}  // namespace grid
