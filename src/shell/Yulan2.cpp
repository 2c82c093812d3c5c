/*
 * Shows a grid's printout in a maximized preview window with a bar of buttons. The constructor
 * builds the bar and the preview box and wires the buttons, which act on PreviewBox1 or close the
 * window. PreviewGridPrint renders the grid into that box's printer, shows the window modally and
 * then frees it.
 */
#include "shell/Yulan2.h"

#include <QStyle>
#include <QVBoxLayout>

#include "grid/output/PrViewGx.h"
#include "grid/output/PrnDbgGx.h"
#include "platform/base/ProgramDir.h"

namespace shell {

using namespace platform::ui;

TfrmYulan2* frmYulan2 = nullptr;

// Does not set frmYulan2 itself; PreviewGridPrint stores the new window there.
TfrmYulan2::TfrmYulan2() {
  SetName(QStringLiteral("frmYulan2"));
  SetCaption(QStringLiteral("预览"));
  SetClientWidth(800);
  SetClientHeight(560);
  SetWindowState(wsMaximized);

  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(50);
  Image1 = new TImage(Panel1);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetAlign(alClient);
  Image1->SetStretch(true);
  Image1->LoadFromFile(platform::ProgramPath(QStringLiteral("photo/banner.jpg")));

  int x = 4;
  // Takes x by reference and moves it on by 54, so the order of the calls is the order on the bar:
  // lefts 4, 58, 112 and so on, 52 wide with a gap of 2. An empty hint leaves the hint switched
  // off.
  auto button = [&](const char* name, const char* caption, QStyle::StandardPixmap glyph,
                    const char* hint) {
    auto* b = new TSpeedButton(Panel1, QString::fromUtf8(caption));
    b->SetName(QString::fromUtf8(name));
    b->SetFlat(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->SetGlyph(style()->standardIcon(glyph));
    b->SetBounds(x, 2, 52, 46);
    if (*hint) {
      b->SetHint(QString::fromUtf8(hint));
      b->SetShowHint(true);
    }
    x += 54;
    return b;
  };
  SpeedButton3 = button("SpeedButton3", "上页", QStyle::SP_ArrowBack, "");
  SpeedButton4 = button("SpeedButton4", "下页", QStyle::SP_ArrowForward, "");
  SpeedButton5 = button("SpeedButton5", "停止", QStyle::SP_BrowserStop, "");
  SpeedButton6 = button("SpeedButton6", "设置", QStyle::SP_FileDialogDetailedView, "设置打印机");
  SpeedButton7 = button("SpeedButton7", "打印", QStyle::SP_DialogSaveButton, "开始打印");
  SpeedButton8 = button("SpeedButton8", "关闭", QStyle::SP_DialogCloseButton, "");

  Panel2 = new TPanel(this);
  Panel2->SetName(QStringLiteral("Panel2"));
  Panel2->SetAlign(alClient);
  auto* layout = new QVBoxLayout(Panel2);
  layout->setContentsMargins(0, 0, 0, 0);
  PreviewBox1 = new grid::TPreviewBox(Panel2);
  PreviewBox1->setObjectName(QStringLiteral("PreviewBox1"));
  layout->addWidget(PreviewBox1);

  SpeedButton3->OnClick = [this](TObject*) { PreviewBox1->GoToPage(PreviewBox1->CurrentPage() - 1); };
  SpeedButton4->OnClick = [this](TObject*) { PreviewBox1->GoToPage(PreviewBox1->CurrentPage() + 1); };
  SpeedButton5->OnClick = [this](TObject*) { PreviewBox1->PreviewPrinter()->AbortDocument(); };
  SpeedButton6->OnClick = [this](TObject*) { PreviewBox1->ShowPrinterSetup(); };
  SpeedButton7->OnClick = [this](TObject*) { PreviewBox1->PrintPagesWithDialog(); };
  SpeedButton8->OnClick = [this](TObject*) { Close(); };
}

TfrmYulan2::~TfrmYulan2() {
  // Clears the global only while it names this window, so destroying one window cannot drop the
  // pointer to another.
  if (frmYulan2 == this) frmYulan2 = nullptr;
}

void PreviewGridPrint(grid::TPrintDBGridGx& printer) {
  if (!frmYulan2) frmYulan2 = new TfrmYulan2();
  TfrmYulan2* form = frmYulan2;
  // Rendering comes before ShowModal, so the pages are there when the window opens.
  printer.RenderToPrinter(*form->PreviewBox1->PreviewPrinter());
  form->ShowModal();
  // One window per print: the next print starts from a new one.
  form->Free();
  // Reset here too, so that the next print makes a new window whenever the destructor happens to
  // run.
  frmYulan2 = nullptr;
}

}  // namespace shell
