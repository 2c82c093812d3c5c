// Arbitrary bytes as a prepared-report file: read it, draw every page, point at its objects, print
// a few pages and write it back. Whatever the bytes say, a page is drawn or refused, never a crash.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>

#include "PreparedFuzz.h"
#include "../report_build/TemplateBuildFuzz.h"
#include "platform/print/FixedCatalogue.h"
#include "platform/print/RecordingSink.h"
#include "report/EngineState.h"
#include "report/PreparedPages.h"
#include "report/Printer.h"
#include "report/Report.h"
#include "report/barcode/BarCodeView.h"
#include "report/engine/ReportBuild.h"

namespace {

constexpr int kMaxPages = 20;  // a file may hold millions of pages; these are enough to use them

void DrawPages(report::TrpEMFPages& pages) {
  QImage image(210, 297, QImage::Format_RGB32);
  for (int i = 0; i < pages.Count() && i < kMaxPages; ++i) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setClipRect(QRect(20, 20, 150, 200));  // the preview draws a page clipped to its view
    pages.PageAt(i).PageVisible = true;
    pages.DrawPage(i, painter, image.rect());
    pages.DrawPage(i, painter, QRect(-400, -600, 840, 1188), true);
    pages.ObjectAtPoint(i, image.rect(), QPoint(50, 80));
    pages.PageAt(i).PageVisible = false;
  }
}

}  // namespace

void PreparedFuzzSetUp(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(*argc, *argv);
  (void)app;
  platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>());
  report::ResetEnginePrinter();
  report::RegisterBarCodeView();
  report::SetErrorBoxHook([](const QString&, const QString&) {});
  report::SetPasswordPromptHook([](QString*) { return false; });
}

void PreparedFuzzOne(const QByteArray& bytes) {
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  report::TrpReport r;
  report::ActiveReport = &r;
  if (r.PreparedPages().LoadFromStream(buffer)) {
    DrawPages(r.PreparedPages());
    if (r.PreparedPages().Count() > 0) {
      platform::print::RecordingSink sink(72);
      report::engine::PrintPrepared(r, sink, QStringLiteral("1-3"), 1, 0, true);
    }
    // What was read is written back and reads again.
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    r.PreparedPages().SaveToStream(out);
    out.seek(0);
    report::TrpReport again;
    if (!again.PreparedPages().LoadFromStream(out)) std::abort();
  }
  report::ActiveReport = nullptr;
}

QList<QByteArray> PreparedFuzzSeeds() {
  QList<QByteArray> seeds;
  for (const QByteArray& bytes : TemplateFuzzSeeds()) {
    QByteArray copy = bytes;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    report::TrpReport r;
    if (!r.ReadTemplate(in) || !report::engine::BuildReport(r)) continue;
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    r.PreparedPages().SaveToStream(out);
    seeds << out.data();
    report::ActiveReport = nullptr;
  }
  return seeds;
}

#ifdef LIBRARY_LIBFUZZER
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  PreparedFuzzSetUp(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PreparedFuzzOne(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  return 0;
}
#endif
