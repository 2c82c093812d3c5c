/*
 * Shows a report's prepared pages in a window with paging, zoom, file and print commands.
 * PreviewReport points the form and the report at each other, runs the build, shows the window if
 * pages came out, and then undoes the links and frees the form. The strip buttons mostly pass
 * straight on to rpPreview1, while opening and saving go through OpenPrepared and SavePrepared,
 * which the panel's own commands use too. frmYulan holds the window for as long as a preview runs.
 */
#include "shell/report/ReportPreview.h"

#include <QCursor>
#include <QStyle>

#include "platform/base/ProgramDir.h"
#include "platform/print/PrintOutput.h"
#include "platform/ui/Dialogs.h"
#include "report/LangStrings.h"
#include "report/engine/ReportBuild.h"
#include "report/export/ExportFilter.h"
#include "report/preview/FormPosition.h"
#include "report/preview/Preview.h"
#include "report/preview/PrintForm.h"

namespace shell::report {

using namespace platform::ui;
using ::report::TrpPreview;
using ::report::TrpReport;

TfrmYulan* frmYulan = nullptr;

namespace {

// Does nothing without a report or when the file box is cancelled. The loaded pages replace those
// inside the given report object, and the panel is attached to it again only if loading succeeded.
void OpenPrepared(TrpReport* report, TrpPreview& preview) {
  if (!report) return;
  const QString file = OpenFileDialog(QStringLiteral("打开"), QStringLiteral("报表文件(*.rpp)|*.rpp"),
                                      platform::ProgramPath(QStringLiteral("report")));
  if (file.isEmpty()) return;
  if (report->LoadPreparedFile(file)) preview.AttachReport(*report);
}

void SavePrepared(TrpReport* report) {
  // A report without prepared pages has nothing to write, so the file box is not even shown.
  if (!report || report->PreparedPages().Count() == 0) return;
  // The prepared-report file, or text, web page and Excel: the type chosen in the box decides.
  // A report with a title proposes it and the day, as its print to PDF does.
  int type = 1;
  // A blank title, or one made of spaces, leaves the name field empty.
  const QString proposed =
      report->Title.trimmed().isEmpty() ? QString() : platform::print::SuggestedFileName(report->Title, QStringLiteral("rpp"));
  const QString file = SaveFileDialog(QStringLiteral("保存"), ::report::SaveDialogFilter(),
                                      platform::ProgramPath(QStringLiteral("report")), proposed,
                                      QStringLiteral("rpp"), &type);
  // type starts at 1 and is passed to the box by address, so by now it holds the file type picked
  // there.
  if (!file.isEmpty()) ::report::SaveOrExport(*report, file, type);
}

}  // namespace

void PrintPreparedWithDialog(TrpReport& report) { ::report::PrintPreparedWithDialog(report, 0); }

// Takes the report pointer by reference because the report may be set or exchanged after the
// wiring. Both that pointer variable and the preview must outlive the handlers stored here.
void AttachPreviewCommands(TrpPreview& preview, TrpReport*& report) {
  // Keeping the address of the caller's pointer makes each handler look up the report when it
  // runs; copying the pointer would freeze the null it holds in the TfrmYulan constructor.
  TrpReport** source = &report;
  preview.OnPrint = [source, &preview] {
    // Passes the page on view and the panel to the dialog, whereas the print command outside a
    // preview passes page 0 and no panel.
    if (*source) ::report::PrintPreparedWithDialog(**source, preview.CurrentPage(), &preview);
  };
  preview.OnOpen = [source, &preview] { OpenPrepared(*source, preview); };
  preview.OnSave = [source] { SavePrepared(*source); };
}

TfrmYulan::TfrmYulan() : TPreviewForm(QStringLiteral("frmYulan"), QStringLiteral("打印预览")) {
  SpeedButton1 = StripButton("SpeedButton1", "100%", QStyle::SP_FileDialogContentsView);
  SpeedButton2 = StripButton("SpeedButton2", "页宽", QStyle::SP_ToolBarHorizontalExtensionButton);
  SpeedButton3 = StripButton("SpeedButton3", "首页", QStyle::SP_MediaSkipBackward);
  SpeedButton4 = StripButton("SpeedButton4", "上页", QStyle::SP_ArrowBack);
  SpeedButton5 = StripButton("SpeedButton5", "下页", QStyle::SP_ArrowForward);
  SpeedButton6 = StripButton("SpeedButton6", "末页", QStyle::SP_MediaSkipForward);
  SpeedButton7 = StripButton("SpeedButton7", "打开", QStyle::SP_DialogOpenButton);
  SpeedButton8 = StripButton("SpeedButton8", "保存", QStyle::SP_DialogSaveButton,
                              "保存报表到文本文件｜网页文件｜ＥＸＣＥＬ");
  SpeedButton9 = StripButton("SpeedButton9", "查找", QStyle::SP_FileDialogContentsView);
  SpeedButton10 = StripButton("SpeedButton10", "设置", QStyle::SP_FileDialogDetailedView, "设置打印机");
  SpeedButton11 = StripButton("SpeedButton11", "打印", QStyle::SP_DialogApplyButton, "开始打印");
  SpeedButton12 = StripButton("SpeedButton12", "关闭", QStyle::SP_DialogCloseButton);

  rpPreview1 = Fill<TrpPreview>("rpPreview1", 1);
  Panel2->SetBevelOuter(bvLowered);
  // Report is still null here; PreviewReport fills it later, and the handlers see the new value.
  AttachPreviewCommands(*rpPreview1, Report);
  rpPreview1->OnExit = [this] { Close(); };
  rpPreview1->OnZoomMenu = [this] { PopupZoomMenu(); };

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
  auto item = [this](const QString& caption, int zoom) {
    auto* m = new TMenuItem(PopupMenu1, caption);
    // Zoom 0 marks the separator, which gets no handler; positive values are percentages, -1 is
    // one whole page and -2 two pages.
    if (zoom != 0) m->OnClick = [this, zoom](TObject*) { ZoomMenuClick(zoom); };
    PopupMenu1->Items()->Add(m);
  };
  for (int percent : {200, 150, 100, 75, 50, 25, 10}) item(QString::number(percent) + "%", percent);
  item(QStringLiteral("-"), 0);
  item(QStringLiteral("一页"), -1);
  item(QStringLiteral("双页"), -2);
  // Returns the item, unlike the helper above, because PopupZoomMenu later shows, hides and
  // disables these four.
  auto editItem = [this](const char* name, const QString& caption, std::function<void()> act) {
    auto* m = new TMenuItem(PopupMenu1, caption);
    m->SetName(QString::fromLatin1(name));
    if (act) m->OnClick = [act](TObject*) { act(); };
    PopupMenu1->Items()->Add(m);
    return m;
  };
  N4 = editItem("N4", QStringLiteral("-"), nullptr);
  N5 = editItem("N5", ::report::LoadLangString(53029), [this] { rpPreview1->EditPage(); });
  N6 = editItem("N6", ::report::LoadLangString(53030), [this] { rpPreview1->NewPage(); });
  N7 = editItem("N7", ::report::LoadLangString(53031), [this] { rpPreview1->DeletePage(); });

  SpeedButton1->OnClick = [this](TObject*) {
    // Must come before PopupZoomMenu, which reads the flag for both the contents and the place of
    // the menu.
    rpPreview1->EditItemsVisible = false;  // the zoom button shows the zoom alone
    PopupZoomMenu();
  };
  SpeedButton2->OnClick = [this](TObject*) { rpPreview1->ZoomPageWidth(); };
  SpeedButton3->OnClick = [this](TObject*) { rpPreview1->FirstPage(); };
  SpeedButton4->OnClick = [this](TObject*) { rpPreview1->PriorPage(); };
  SpeedButton5->OnClick = [this](TObject*) { rpPreview1->NextPage(); };
  SpeedButton6->OnClick = [this](TObject*) { rpPreview1->LastPage(); };
  SpeedButton7->OnClick = [this](TObject*) { OpenClick(); };
  SpeedButton8->OnClick = [this](TObject*) { SaveClick(); };
  SpeedButton9->OnClick = [this](TObject*) { FindClick(); };
  SpeedButton10->OnClick = [this](TObject*) { SetupClick(); };
  SpeedButton11->OnClick = [this](TObject*) { rpPreview1->PrintReport(); };
  SpeedButton12->OnClick = [this](TObject*) { Close(); };
}

// A window destroyed by some other route than PreviewReport must not leave the shared variable
// dangling; the comparison spares a newer window.
TfrmYulan::~TfrmYulan() {
  if (frmYulan == this) frmYulan = nullptr;
}

void TfrmYulan::ZoomMenuClick(int zoom) {
  if (zoom == -1)
    rpPreview1->ZoomWholePage();
  else if (zoom == -2)
    rpPreview1->ZoomTwoPages();
  else
    rpPreview1->SetZoomPercent(zoom);
}

// FormClose saves under the same key, and the two must stay equal for the position to be found
// again.
void TfrmYulan::FormShow() { ::report::RestoreFormPosition(*this, QStringLiteral("TrpPreviewForm")); }

void TfrmYulan::FormClose(TCloseAction&) { ::report::SaveFormPosition(*this, QStringLiteral("TrpPreviewForm")); }

// Serves both the zoom button and the panel's OnZoomMenu; EditItemsVisible tells the two uses
// apart.
void TfrmYulan::PopupZoomMenu() {
  const bool edit = rpPreview1->EditItemsVisible;
  for (TMenuItem* m : {N4, N5, N6, N7}) m->SetVisible(edit);
  // The last remaining page cannot be deleted: with one page the item is grey, with two it is
  // enabled.
  N7->SetEnabled(rpPreview1->PageCount() > 1);
  // With edit items the menu opens at the mouse; otherwise it hangs from the button's lower left
  // corner, so a button 28 pixels high at screen position (100, 50) opens it at (100, 78).
  const QPoint at = rpPreview1->EditItemsVisible ? QCursor::pos() : SpeedButton1->mapToGlobal(QPoint(0, SpeedButton1->height()));
  PopupMenu1->Popup(at.x(), at.y());
}

void TfrmYulan::OpenClick() { OpenPrepared(Report, *rpPreview1); }
void TfrmYulan::SaveClick() { SavePrepared(Report); }
void TfrmYulan::FindClick() { rpPreview1->FindText(); }
void TfrmYulan::SetupClick() { rpPreview1->PageSetup(); }

// Returns only after the window is closed, so the caller may change or free the report afterwards.
void PreviewReport(TrpReport& report) {
  if (!frmYulan) frmYulan = new TfrmYulan();
  TfrmYulan* form = frmYulan;
  ::report::TrpPreviewTarget* previous = report.Preview;
  form->Report = &report;
  // The target has to be in place before the build runs, since the page count tested below is read
  // from this panel.
  report.Preview = form->rpPreview1;
  ::report::engine::RunAndPreview(report);
  // A build that made no page (failed, stopped or empty) shows no window.
  if (form->rpPreview1->PageCount() > 0) form->ShowModal();
  // Runs also when no window was shown, because the links were made before the build.
  form->rpPreview1->DetachReport();
  report.Preview = previous;
  // One window per print: the next print starts from a new one.
  form->Free();
  // Cleared so that the next preview request creates a new window; the engine's preview hook also
  // refuses to open one while this is set.
  frmYulan = nullptr;
}

}  // namespace shell::report
