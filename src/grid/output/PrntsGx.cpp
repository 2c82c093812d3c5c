/*
 * Runs a print job on a print sink: BeginDocument opens it, StartNewPage advances it, and
 * EndDocument finishes or drops it. An abort only sets a flag, which EndDocument turns into the
 * sink's AbortJob.
 */
#include "grid/output/PrntsGx.h"

#include <stdexcept>

#include "platform/print/PrinterCatalogue.h"

namespace grid {

QStringList TVirtualPrinter::PrinterNames() const { return platform::print::Catalogue().PrinterNames(); }

TSinkPrinter::TSinkPrinter(platform::print::PrintSink& sink, platform::print::PaperSetup paper)
    : sink_(sink), paper_(paper) {}

platform::print::DeviceMetrics TSinkPrinter::Metrics() const {
  platform::print::DeviceMetrics m = sink_.Metrics();
  if (!printing_) {
    // Before a job the sink reports its last job's paper; ours is the one that counts.
    const double scale = m.dpiX / 254.0;
    // Paper sizes are in tenths of a millimetre, 254 to the inch, and 0.5 rounds to the nearest
    // pixel: 2100 at 300 dpi gives 2480.
    m.physicalWidth = static_cast<int>(paper_.width * scale + 0.5);
    m.physicalHeight = static_cast<int>(paper_.height * m.dpiY / 254.0 + 0.5);
    m.printableWidth = m.physicalWidth - 2 * m.offsetX;
    m.printableHeight = m.physicalHeight - 2 * m.offsetY;
  }
  return m;
}

void TSinkPrinter::BeginDocument() {
  platform::print::PrintJob job;
  job.title = DocumentTitle();
  job.paper = paper_;
  // The state below changes only once the sink has accepted the job, so a refused start leaves it
  // as it was.
  if (!sink_.BeginJob(job)) throw std::runtime_error("Printing in progress");
  aborted_ = false;
  printing_ = true;
  page_ = 1;
}

void TSinkPrinter::EndDocument() {
  if (!printing_) return;
  printing_ = false;
  page_ = -1;
  if (aborted_) {
    sink_.AbortJob();
    return;
  }
  if (!sink_.EndJob()) throw std::runtime_error("Printer error: the document could not be finished");
}

void TSinkPrinter::StartNewPage() {
  if (!sink_.NewPage()) throw std::runtime_error("Printer error: no new page");
  ++page_;
}

}  // namespace grid
