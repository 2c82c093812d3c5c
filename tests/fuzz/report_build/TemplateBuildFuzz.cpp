// Arbitrary bytes as a template: read it, build it, draw every page and print a few of them.
// Whatever the bytes say, the program must end the build (with pages or a message), never crash.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>

#include "TemplateBuildFuzz.h"
#include "platform/print/FixedCatalogue.h"
#include "platform/print/RecordingSink.h"
#include "report/EngineState.h"
#include "report/Printer.h"
#include "report/Report.h"
#include "report/barcode/BarCodeView.h"
#include "report/engine/ReportBuild.h"

namespace {

constexpr int kMaxPages = 40;  // a template may ask for millions of pages; this is enough to use them

}  // namespace

void TemplateFuzzSetUp(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(*argc, *argv);
  (void)app;
  platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>());
  report::ResetEnginePrinter();
  report::RegisterBarCodeView();
  report::SetErrorBoxHook([](const QString&, const QString&) {});
  report::SetPasswordPromptHook([](QString*) { return false; });
}

void TemplateFuzzOne(const QByteArray& bytes) {
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  report::TrpReport r;
  if (!r.ReadTemplate(buffer)) return;
  r.OnProgress = [&r](int page) {
    if (page > kMaxPages) r.TerminateRequested = true;
  };
  report::engine::BuildReport(r);
  report::TrpEMFPages& pages = r.PreparedPages();
  QImage image(210, 297, QImage::Format_RGB32);
  for (int i = 0; i < pages.Count() && i < kMaxPages; ++i) {
    image.fill(Qt::white);
    QPainter painter(&image);
    pages.PageAt(i).PageVisible = true;
    pages.DrawPage(i, painter, image.rect());
    pages.PageAt(i).PageVisible = false;
  }
  if (pages.Count() > 0) {
    platform::print::RecordingSink sink(72);
    report::engine::PrintPrepared(r, sink, QStringLiteral("1-3"), 1, 0, true);
  }
  report::ActiveReport = nullptr;
}

#ifdef LIBRARY_LIBFUZZER
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  TemplateFuzzSetUp(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TemplateFuzzOne(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  return 0;
}
#endif
