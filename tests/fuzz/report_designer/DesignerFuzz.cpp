// Arbitrary bytes as a template opened in the designer: every page shown on the design surface
// and painted, everything selected, the bands put in order, copied, pasted and the paste undone.
// Whatever the bytes say, the designer shows what it could read, never crashes.
#include <QApplication>
#include <QBuffer>
#include <QTemporaryDir>
#include <cstdint>

#include "platform/base/ProgramDir.h"
#include "platform/print/FixedCatalogue.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "report/EngineState.h"
#include "report/Printer.h"
#include "report/Report.h"
#include "report/barcode/BarCodeView.h"
#include "report/designer/DesignSurface.h"
#include "report/designer/DesignerForm.h"

namespace {

constexpr int kMaxPages = 6;

void SetUp(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(*argc, *argv);
  (void)app;
  static QTemporaryDir home;
  platform::SetProgramDir(home.path());
  // Every box and dialog is answered with a cancel at once.
  static platform::ui::ScriptedResponder* boxes = new platform::ui::ScriptedResponder;
  (void)boxes;
  platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>());
  report::ResetEnginePrinter();
  report::RegisterBarCodeView();
  report::designer::RegisterDesigner();
  report::SetErrorBoxHook([](const QString&, const QString&) {});
  report::SetPasswordPromptHook([](QString*) { return false; });
}

// One designer window serves every input, as the librarian opens one template after another:
// a window per input would cost seconds each.
void OpenInDesigner(const QByteArray& bytes) {
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  {
    report::TrpReport scratch;
    if (!scratch.ReadTemplate(buffer) || scratch.Pages().Count() == 0) return;
  }
  static report::TrpReport* r = new report::TrpReport;
  static report::designer::TrpDesignerForm* form = nullptr;
  report::ActiveReport = r;
  if (form) {
    form->SetModified(false);
    form->NewTemplate();
  }
  buffer.seek(0);
  if (!r->ReadTemplate(buffer) || r->Pages().Count() == 0) {
    if (form) form->NewTemplate();  // the window never shows pages that are gone
    return;
  }
  if (!form) {
    form = platform::ui::Application::Instance().CreateForm<report::designer::TrpDesignerForm>(true);
    form->resize(900, 700);
    form->Show();
  }
  form->ClearUndo();
  form->ClearRedo();
  for (int i = 0; i < r->Pages().Count() && i < kMaxPages; ++i) {
    form->SetCurrentPage(i);
    form->Surface()->grab(QRect(0, 0, 800, 600));  // what a window shows of it
    form->SelAllBClick();
    form->ReorderBands();
    form->ShowSelectionAttributes();
    form->Surface()->grab(QRect(0, 0, 800, 600));  // what a window shows of it
    form->CopyBClick();
    form->PstBClick();
    form->UndoBClick();
    form->SelAllBClick();
    form->DeleteSelection();
    form->UndoBClick();
    form->Surface()->grab(QRect(0, 0, 800, 600));  // what a window shows of it
  }
  form->SetCurrentPage(0);
  QCoreApplication::processEvents();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  SetUp(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OpenInDesigner(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  return 0;
}
