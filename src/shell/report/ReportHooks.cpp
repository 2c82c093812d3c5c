/*
 * Connects the report engine to the program's message boxes, password prompt, print dialog,
 * preview window and designer, and registers its optional object types. Everything is installed by
 * one call to InstallReportHooks, after which the engine calls back through the stored functions.
 * The preview hook shares frmYulan with PreviewReport, so the two do not open windows over each
 * other.
 */
#include "shell/report/ReportHooks.h"

#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "report/EngineState.h"
#include "report/DesignerSeam.h"
#include "report/Report.h"
#include "report/barcode/BarCodeView.h"
#include "report/chart/ChartView.h"
#include "report/dialog/DialogPageForm.h"
#include "report/metafile/Metafile.h"
#include "report/designer/DesignerForm.h"
#include "report/engine/ReportBuild.h"
#include "report/preview/PasswordForm.h"
#include "report/preview/Preview.h"
#include "report/preview/PreviewForm.h"
#include "report/preview/PrintForm.h"
#include "report/preview/ProgressForm.h"
#include "report/script/ReportScope.h"
#include "shell/report/ReportPreview.h"

namespace shell::report {

using namespace platform::ui;

void InstallReportHooks() {
  ::report::SetErrorBoxHook([](const QString& text, const QString& caption) {
    // An error without a caption gets the title 错误; the information box passes its caption on as
    // it is.
    MessageBox(text, caption.isEmpty() ? QStringLiteral("错误") : caption, MB_ICONERROR);
  });
  ::report::SetInfoBoxHook([](const QString& text, const QString& caption) {
    MessageBox(text, caption, MB_ICONINFORMATION);
  });
  ::report::SetPasswordPromptHook([](QString* password) { return ::report::AskPassword(password); });
  ::report::RegisterBarCodeView();
  ::report::RegisterChartView();
  ::report::InstallDialogPages();
  ::report::InstallMetafileRenderer();
  ::report::InstallProgressWindow();
  ::report::engine::SetPrintDialogHook([](::report::TrpReport& report) { ::report::PrintPreparedWithDialog(report, 0); });
  ::report::designer::RegisterDesigner();
  // Reports without a preview of their own are shown in the preview window; a report being
  // designed in the engine's own preview window.
  ::report::InstallPreviewWindow();
  ::report::engine::SetPreviewWindowHook([engineWindow = ::report::PreviewWindowHookOf()](::report::TrpReport& report,
                                                                                         const QString& caption) {
    // engineWindow was captured before this function was set as the hook, so the call goes to the
    // earlier window function and does not come back here.
    if (::report::DesignerInstance) {
      engineWindow(report, caption);
      return;
    }
    if (frmYulan) return;  // already showing one
    auto* form = new TfrmYulan();
    // Set before ShowModal, because the modal loop handles events and a further preview request
    // must find the variable filled.
    frmYulan = form;
    form->Report = &report;
    ::report::TrpPreviewTarget* previous = report.Preview;
    report.Preview = form->rpPreview1;
    form->rpPreview1->AttachReport(report);
    form->ShowModal();
    // The panel lets go of the report first, then the report gets its earlier target back;
    // otherwise its Preview would still point into the form freed next.
    form->rpPreview1->DetachReport();
    report.Preview = previous;
    form->Free();
    frmYulan = nullptr;
  });
  // Both functions are handed over as a pair, so the script engine's start and stop stay tied to
  // the application.
  Application::Instance().AddStartStop([] { ::report::script::StartScriptEngine(); },
                                       [] { ::report::script::StopScriptEngine(); });
}

bool DesignerAvailable() { return ::report::DesignerRegistered(); }

void OpenDesigner(::report::TrpReport& report) { report.OpenDesigner(); }

}  // namespace shell::report
