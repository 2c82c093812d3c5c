#include "grid/output/PrvFrmGx.h"

#include <QPointer>

namespace grid {

using namespace platform::ui;

TPreviewFormGx::TPreviewFormGx(QWidget* owner) : TForm(owner) {
  SetName("PreviewFormGx");
  SetCaption("Preview");
  SetKeyPreview(true);
  SetBounds(0, 0, 800, 600);
  auto* bar = new TPanel(Client());
  bar->SetAlign(alTop);
  bar->SetBounds(0, 0, 800, 27);
  int x = 2;
  auto button = [&](const char* name, const char* caption) {
    auto* b = new TButton(bar, caption);
    b->SetName(name);
    b->SetBounds(x, 3, 66, 21);
    x += 68;
    return b;
  };
  tbtPrint = button("tbtPrint", "Print");
  tbtPrinterSetupDialog = button("tbtPrinterSetupDialog", "Printer setup");
  tbtPrevPage = button("tbtPrevPage", "Previous");
  tbtNextPage = button("tbtNextPage", "Next");
  tbStop = button("tbStop", "Stop");
  tbClose = button("tbClose", "Close");
  tbtPrevPage->setToolTip("Previous page");
  tbtNextPage->setToolTip("Next page");
  tbClose->setToolTip("Close preview");
  stbMain = new TStatusBar(Client());
  stbMain->SetName("stbMain");
  stbMain->SetSimplePanel(true);
  PreviewGx1 = new TPreviewBox(Client());
  PreviewGx1->setObjectName("PreviewGx1");
  PreviewGx1->setGeometry(0, 27, 800, 550);

  tbtPrint->OnClick = [this](QObject*) { PreviewGx1->PrintPagesWithDialog(); };
  tbtPrinterSetupDialog->OnClick = [this](QObject*) { PreviewGx1->ShowPrinterSetup(); };
  tbtPrevPage->OnClick = [this](QObject*) { PreviewGx1->GoToPage(PreviewGx1->CurrentPage() - 1); };
  tbtNextPage->OnClick = [this](QObject*) { PreviewGx1->GoToPage(PreviewGx1->CurrentPage() + 1); };
  tbStop->OnClick = [this](QObject*) { PreviewGx1->PreviewPrinter()->AbortDocument(); };
  tbClose->OnClick = [this](QObject*) { Close(); };
  PreviewGx1->OnPrinterPreviewChanged = [this](QObject*) { PreviewGx1PrinterPreviewChanged(); };
  PreviewGx1->OnOpenPreviewer = [this](QObject*) { PreviewGx1OpenPreviewer(); };
  PreviewGx1PrinterPreviewChanged();
}

void TPreviewFormGx::PreviewGx1PrinterPreviewChanged() {
  TPrinterPreview* printer = PreviewGx1->PreviewPrinter();
  const bool printing = printer->IsPrinting();
  if (!printing && closePending_) {
    closePending_ = false;
    Close();
  }
  tbStop->setEnabled(printing);
  tbClose->setEnabled(!printing);
  tbtPrint->setEnabled(!printing && !printer->PrinterNames().isEmpty());
  tbtPrinterSetupDialog->setEnabled(!printing && PreviewGx1->PrinterSetupHandler && PreviewGx1->PrintGrid());
  tbtPrevPage->setEnabled(PreviewGx1->CurrentPage() > 1);
  tbtNextPage->setEnabled(PreviewGx1->CurrentPage() < PreviewGx1->PageCount());
  stbMain->SetSimpleText(QString("Page %1 of %2").arg(PreviewGx1->CurrentPage()).arg(PreviewGx1->PageCount()));
  SetCaption("Preview - " + printer->DocumentTitle());
}

void TPreviewFormGx::PreviewGx1OpenPreviewer() {
  if (WindowState() == wsMinimized) SetWindowState(wsNormal);
  if (!isVisible()) Show();
  raise();
}

void TPreviewFormGx::FormKeyDown(int& key, TShiftState) {
  if (key != Qt::Key_Escape) return;
  if (PreviewGx1->PreviewPrinter()->IsPrinting()) PreviewGx1->PreviewPrinter()->AbortDocument();
  else Close();
  key = 0;
}

void TPreviewFormGx::FormClose(TCloseAction& action) {
  // Closing while a document renders waits for its end.
  if (PreviewGx1->PreviewPrinter()->IsPrinting()) {
    PreviewGx1->PreviewPrinter()->AbortDocument();
    closePending_ = true;
    action = caNone;
  }
}

TPreviewFormGx* SharedPreviewForm() {
  static QPointer<TPreviewFormGx> form;
  if (!form) {
    form = new TPreviewFormGx();
    form->SetWindowState(wsMaximized);
  }
  return form;
}

TPrinterPreview* SharedPreviewPrinter() { return SharedPreviewForm()->PreviewGx1->PreviewPrinter(); }

}  // namespace grid
