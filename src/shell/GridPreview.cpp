/*
 * Shows a grid print on screen before it goes to paper. PreviewGridPrint has the caller's printer
 * draw into the printer object of PreviewBox1, then runs the form modally; the strip buttons act
 * on that same box and printer until the form closes.
 */
#include "shell/GridPreview.h"

#include "grid/output/PrViewGx.h"
#include "grid/output/PrnDbgGx.h"

namespace shell {

using namespace platform::ui;

TfrmYulan2* frmYulan2 = nullptr;

TfrmYulan2::TfrmYulan2() : TPreviewForm(QStringLiteral("frmYulan2"), QStringLiteral("预览")) {
  SpeedButton3 = StripButton("SpeedButton3", "上页", QStyle::SP_ArrowBack);
  SpeedButton4 = StripButton("SpeedButton4", "下页", QStyle::SP_ArrowForward);
  SpeedButton5 = StripButton("SpeedButton5", "停止", QStyle::SP_BrowserStop);
  SpeedButton6 = StripButton("SpeedButton6", "设置", QStyle::SP_FileDialogDetailedView, "设置打印机");
  SpeedButton7 = StripButton("SpeedButton7", "打印", QStyle::SP_DialogSaveButton, "开始打印");
  SpeedButton8 = StripButton("SpeedButton8", "关闭", QStyle::SP_DialogCloseButton);

  PreviewBox1 = Fill<grid::TPreviewBox>("PreviewBox1", 0);

  SpeedButton3->OnClick = [this](TObject*) { PreviewBox1->GoToPage(PreviewBox1->CurrentPage() - 1); };
  SpeedButton4->OnClick = [this](TObject*) { PreviewBox1->GoToPage(PreviewBox1->CurrentPage() + 1); };
  SpeedButton5->OnClick = [this](TObject*) { PreviewBox1->PreviewPrinter()->AbortDocument(); };
  SpeedButton6->OnClick = [this](TObject*) { PreviewBox1->ShowPrinterSetup(); };
  SpeedButton7->OnClick = [this](TObject*) { PreviewBox1->PrintPagesWithDialog(); };
  SpeedButton8->OnClick = [this](TObject*) { Close(); };
}

TfrmYulan2::~TfrmYulan2() {
  if (frmYulan2 == this) frmYulan2 = nullptr;
}

void PreviewGridPrint(grid::TPrintDBGridGx& printer) {
  if (!frmYulan2) frmYulan2 = new TfrmYulan2();
  TfrmYulan2* form = frmYulan2;
  // Rendering comes first because ShowModal does not return until the window closes; the other way
  // round, the user would face an empty preview.
  printer.RenderToPrinter(*form->PreviewBox1->PreviewPrinter());
  form->ShowModal();
  // One window per print: the next print starts from a new one.
  form->Free();
  // With the pointer null, the test at the top builds a new form next time instead of using the
  // freed one.
  frmYulan2 = nullptr;
}

}  // namespace shell
