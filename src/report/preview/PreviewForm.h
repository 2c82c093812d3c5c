#pragma once
// The engine's own preview window "Print preview" (TrpPreviewForm): the tool bar of the report's
// preview buttons over a preview panel, with the zoom menu and the page-edit items. A report
// without a Preview panel of its own shows its prepared pages here.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "report/controls/ControlHelpers.h"
#include "report/controls/RpDock.h"
#include "report/engine/ReportBuild.h"
#include "report/preview/Preview.h"

namespace report {

class TrpPreviewForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  // With `host`, the window is the hidden one of a preview panel on a program's form: its tool
  // bar and commands act on that panel, and it has no page panel of its own.
  explicit TrpPreviewForm(QWidget* owner = nullptr, TrpPreview* host = nullptr);
  ~TrpPreviewForm() override;

  platform::ui::TPanel* ToolbarPanel;
  platform::ui::TBevel* Bevel2;
  platform::ui::TPanel* Panel1;
  TrpTBButton *ZoomBtn, *LoadBtn, *SaveBtn, *PrintBtn, *PageSetupBtn, *FindBtn, *HelpBtn, *ExitBtn;
  TrpTBSeparator *rpTBSeparator1, *rpTBSeparator2, *rpTBSeparator3;
  platform::ui::TPanel* PreviewPanel;
  TrpPreview* ScrollBox1;  // the pages, their scroll bars and the page label
  platform::ui::TPopupMenu* ProcMenu;
  platform::ui::TMenuItem *N2001, *N1501, *N1001, *N751, *N501, *N251, *N101, *N1, *N2, *N3, *N4, *N5, *N6, *N7;
  // Open and save of prepared reports.
  TrpFileDialog OpenDialog{TrpFileDialog::Open};
  TrpFileDialog SaveDialog{TrpFileDialog::Save};

  TrpReport* Report = nullptr;
  // The help mode of the help button: the next press on a control shows its help.
  bool HelpMode = false;

  // Shows the report's prepared pages: modally with the report's ModalPreview, else modeless.
  void ShowReport(TrpReport& report);
  // Buttons, page-edit items, zoom and grayed look from the report's settings.
  void ApplyReportSettings();
  void Localize();
  void SetGrayedButtons(bool on);

  void ZoomBtnClick();
  void N3Click(platform::ui::TMenuItem* item);  // every zoom item
  void LoadBtnClick();
  void SaveBtnClick();
  void PrintBtnClick();
  void PageSetupBtnClick();
  void FindBtnClick();
  void HelpBtnClick();
  void ExitBtnClick();
  // The text context help shows for a control's help context (its Tag).
  static QString HelpText(int context);

  void FormShow() override;
  void FormClose(platform::ui::TCloseAction& Action) override;
  void FormActivate() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateZoomCaption();
  bool hosted_ = false;
};

// Shows reports without a Preview panel in a TrpPreviewForm (installs the engine's hook).
void InstallPreviewWindow();
// The hook that InstallPreviewWindow installs (for a program that chooses per report).
engine::PreviewWindowHook PreviewWindowHookOf();

}  // namespace report
