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

  platform::ui::TSpeedButton* SpeedButton1;   // 100%
  platform::ui::TSpeedButton* SpeedButton2;   // 页宽
  platform::ui::TSpeedButton* SpeedButton3;   // 首页
  platform::ui::TSpeedButton* SpeedButton4;   // 上页
  platform::ui::TSpeedButton* SpeedButton5;   // 下页
  platform::ui::TSpeedButton* SpeedButton6;   // 末页
  platform::ui::TSpeedButton* SpeedButton7;   // 打开
  platform::ui::TSpeedButton* SpeedButton8;   // 保存
  platform::ui::TSpeedButton* SpeedButton9;   // 查找
  platform::ui::TSpeedButton* SpeedButton10;  // 设置
  platform::ui::TSpeedButton* SpeedButton11;  // 打印
  platform::ui::TSpeedButton* SpeedButton12;  // 关闭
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
