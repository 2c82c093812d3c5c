#pragma once
// The grid library's own preview window: one per process, made on first use; the grid
// printer's preview renders into its box's printer and the window shows with the first page.
// A toolbar (print, printer setup, the scale menu, paging with auto-repeat, stop, close) whose
// look the splitter under it switches, the box filling the rest, a status line.
#include <QIcon>
#include <QPointer>
#include <vector>

#include "grid/output/PrViewGx.h"
#include "grid/output/SplitterGx.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"

namespace grid {

// What the toolbar's buttons show.
enum TToolBarLookGx { tlCaptions, tlPictures, tlPicturesAndCaptions };

class TPreviewFormGx : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TPreviewFormGx(QWidget* owner = nullptr);

  platform::ui::TPanel* tbrMain;
  platform::ui::TSpeedButton* tbtPrint;
  platform::ui::TSpeedButton* tbtPrinterSetupDialog;
  platform::ui::TSpeedButton* tbtScale;
  platform::ui::TSpeedButton* tbtPrevPage;
  platform::ui::TSpeedButton* tbtNextPage;
  platform::ui::TSpeedButton* tbStop;
  platform::ui::TSpeedButton* tbClose;
  // The buttons' pictures, in the order of the buttons.
  std::vector<QIcon> imlMain;
  TSplitterGx* Splitter;
  TPreviewBox* PreviewGx1;
  platform::ui::TStatusBar* stbMain;
  platform::ui::TPopupMenu* pmnScale;
  platform::ui::TMenuItem *mni500, *mni200, *mni150, *mni100, *mni75, *mni50, *mni25, *mni10, *mniWidth, *mniFull;
  platform::ui::TTimer* Timer1;

  TToolBarLookGx ToolBarLook() const { return look_; }
  // The page button held down for auto-repeat, or none.
  platform::ui::TSpeedButton* RepeatButton() const { return repeatButton_; }

  void tbtPrintClick();
  void tbtPrintDialogClick() { tbtPrintClick(); }
  void tbtPrinterSetupDialogClick();
  void tbtScaleClick();
  void mniScaleClick(platform::ui::TMenuItem* item);
  // fromTimer: a step of the auto-repeat, not the click that ends a press.
  void tbtPrevPageClick(bool fromTimer = false);
  void tbtNextPageClick(bool fromTimer = false);
  void tbtPrevPageMouseDown() { PageButtonDown(tbtPrevPage); }
  void tbtNextPageMouseDown() { PageButtonDown(tbtNextPage); }
  void PageButtonUp();
  void Timer1Timer();
  void tbStopClick();
  void tbCloseClick();
  void SplitterCanResize(int& newHeight, bool& accept);
  void PreviewGx1PrinterPreviewChanged();
  void PreviewGx1OpenPreviewer();

 protected:
  void FormKeyDown(int& key, platform::ui::TShiftState shift) override;
  void FormClose(platform::ui::TCloseAction& action) override;

 private:
  void PageButtonDown(platform::ui::TSpeedButton* button);
  void SetToolBarLook(TToolBarLookGx look);
  std::vector<platform::ui::TSpeedButton*> Buttons() const;

  TToolBarLookGx look_ = tlCaptions;
  QPointer<platform::ui::TSpeedButton> repeatButton_;
  bool closePending_ = false;
};

// The preview printer of the shared preview window.
TPrinterPreview* SharedPreviewPrinter();
TPreviewFormGx* SharedPreviewForm();

}  // namespace grid
