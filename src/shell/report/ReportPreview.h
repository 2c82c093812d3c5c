#pragma once
// The report preview window "打印预览": shows a report's prepared pages in rpPreview1 with zoom,
// paging, open, save, find, page setup and print. One window per print.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "shell/PreviewForm.h"
#include "platform/ui/Menus.h"

namespace report {
class TrpPreview;
class TrpReport;
}  // namespace report

namespace shell::report {

class TfrmYulan : public shell::TPreviewForm {
  Q_OBJECT
 public:
  TfrmYulan();
  ~TfrmYulan() override;

  // The strip, left to right: 100% 页宽 首页 上页 下页 末页 打开 保存 查找 设置 打印 关闭
  platform::ui::TSpeedButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5,
      *SpeedButton6, *SpeedButton7, *SpeedButton8, *SpeedButton9, *SpeedButton10, *SpeedButton11, *SpeedButton12;
  ::report::TrpPreview* rpPreview1;
  platform::ui::TPopupMenu* PopupMenu1;
  // The zoom menu's page-edit items: shown after a right press on the pages when editing is allowed.
  platform::ui::TMenuItem *N4, *N5, *N6, *N7;
  // The report shown (set by PreviewReport).
  ::report::TrpReport* Report = nullptr;

  void ZoomMenuClick(int percent);  // 0 whole page, -2 two pages
  void PopupZoomMenu();
  // The window comes back where the librarian last left it.
  void FormShow() override;
  void FormClose(platform::ui::TCloseAction& Action) override;
  void OpenClick();
  void SaveClick();
  void FindClick();
  void SetupClick();
};

// The shared preview variable: set while a report is previewed.
extern TfrmYulan* frmYulan;

// Builds the report into a new preview window, shows it modally, then destroys the window and
// clears the variable. The report's previous preview target comes back afterwards.
void PreviewReport(::report::TrpReport& report);

// The report's print command outside a preview: the print dialog, then the chosen printer or PDF.
void PrintPreparedWithDialog(::report::TrpReport& report);

// Wires a preview panel's print, open and save commands to the dialogs above.
void AttachPreviewCommands(::report::TrpPreview& preview, ::report::TrpReport*& report);

}  // namespace shell::report
