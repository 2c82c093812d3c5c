// Feeds arbitrary bytes to the template reader: it must fail cleanly or load, never crash.
#include <QBuffer>
#include <QGuiApplication>
#include <cstdint>

#include "platform/print/FixedCatalogue.h"
#include "report/EngineState.h"
#include "report/Report.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(*argc, *argv);
  (void)app;
  platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>());
  report::SetErrorBoxHook([](const QString&, const QString&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  report::TrpReport r;
  if (r.ReadTemplate(buffer)) {
    // What was read can be written again.
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    r.WriteTemplate(out);
  }
  return 0;
}
