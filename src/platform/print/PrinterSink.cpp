/*
 * Runs one job at a time on a QPrinter made afresh for each job. BeginJob looks the printer up,
 * sets paper, tray and copies, and starts the painter last; a set printer_ is what marks a job as
 * open. Pages are then drawn through painter_, and EndJob or AbortJob drops both objects so that
 * the sink can take another job.
 */
#include "platform/print/PrinterSink.h"

#include <QPaintEngine>
#include <QPrinterInfo>

#include "platform/print/PrinterCatalogue.h"
#include "platform/print/ServiceTrays.h"
#include <cmath>

namespace platform::print {
namespace {

// Bin numbers 1 to 11 sit one above Qt's enumeration: 1 becomes 0 (Upper) and 7 becomes 6 (Auto).
// 14 and 15 are named outright because the offset does not hold for them, and other codes, such as
// 257, leave the choice to the printer.
QPrinter::PaperSource SourceOf(int bin) {
  switch (bin) {
    case 14: return QPrinter::Cassette;
    case 15: return QPrinter::FormSource;
    default:
      return bin >= 1 && bin <= 11 ? static_cast<QPrinter::PaperSource>(bin - 1) : QPrinter::Auto;
  }
}

}  // namespace

PrinterSink::PrinterSink(QString printerName) : name_(std::move(printerName)) {}

PrinterSink::~PrinterSink() { AbortJob(); }

bool PrinterSink::BeginJob(const PrintJob& job) {
  if (printer_) return false;
  QPrinterInfo info = QPrinterInfo::printerInfo(name_);
  if (info.isNull()) return false;
  // A queue the print service has stopped would hold the job unseen: it is refused here so the
  // caller says so and keeps its pages for another try.
  if (info.state() == QPrinter::Aborted || info.state() == QPrinter::Error) return false;
  printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  const PaperSetup& p = job.paper;
  int w = p.landscape ? p.height : p.width;
  int h = p.landscape ? p.width : p.height;
  printer_->setPageSize(PageSizeOf(p.paperCode, w, h));
  printer_->setPageOrientation(p.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  // Like the source platform: the origin is the printable area's corner.
  printer_->setFullPage(false);
  // Pages that leave the tray to the printer take the one its setup holds.
  int bin = p.bin;
  if (bin == kDefaultBin) bin = Catalogue().CurrentSetup(name_).value_or(PaperSetup{}).bin;
  // The tray is asked for twice: by Qt's number, and by the service's keyword, which also reaches
  // trays whose code SourceOf can only turn into Auto.
  if (bin != kDefaultBin) {
    printer_->setPaperSource(SourceOf(bin));
    for (const BinInfo& b : Catalogue().Bins(name_))
      if (b.code == bin) AskForTray(*printer_, b.keyword);
  }
  // Keeps the bin as the job asked for it, not the one looked up above. NewPageOn compares
  // requests, so a later page that also leaves the tray open still fits this job.
  bin_ = p.bin;
  printer_->setCopyCount(qMax(1, job.copies));
  printer_->setCollateCopies(job.collate);
  printer_->setDocName(job.title);
  painter_ = std::make_unique<QPainter>();
  // The settings come before this call because an active QPrinter no longer takes many of them. On
  // failure both objects are dropped, or the check at the top would refuse every later job.
  if (!painter_->begin(printer_.get())) {
    painter_.reset();
    printer_.reset();
    return false;
  }
  return true;
}

QPainter* PrinterSink::Painter() { return painter_.get(); }

bool PrinterSink::NewPage() { return printer_ && printer_->newPage(); }

bool PrinterSink::NewPageOn(const PaperSetup& p) {
  if (!printer_ || !painter_ || p.bin != bin_) return false;
  // Only Qt's PDF engine is accepted here; with another engine the caller gets false and starts a
  // new job for the new paper.
  if (!printer_->paintEngine() || printer_->paintEngine()->type() != QPaintEngine::Pdf) return false;
  const int w = p.landscape ? p.height : p.width;
  const int h = p.landscape ? p.width : p.height;
  const QPageLayout layout(PageSizeOf(p.paperCode, w, h), p.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           printer_->pageLayout().margins(), printer_->pageLayout().units());
  // The layout must be set before newPage, since it applies to the page about to start and not to
  // the one already drawn.
  if (!printer_->setPageLayout(layout)) return false;
  return printer_->newPage();
}

bool PrinterSink::EndJob() {
  if (!painter_) return false;
  // Ending the painter finishes the document, so its result is the job's result; the painter must
  // also go before the printer it draws on.
  bool ok = painter_->end();
  painter_.reset();
  printer_.reset();
  return ok;
}

void PrinterSink::AbortJob() {
  if (!printer_) return;
  // The abort comes before the painter ends, because ending it first would complete the job and
  // send it to print.
  printer_->abort();
  if (painter_ && painter_->isActive()) painter_->end();
  painter_.reset();
  printer_.reset();
}

DeviceMetrics PrinterSink::Metrics() const {
  DeviceMetrics m;
  // Outside a job there is no device to measure, so the metrics keep their default values.
  if (!printer_) return m;
  m.dpiX = m.dpiY = printer_->resolution();
  QRectF paper = printer_->paperRect(QPrinter::DevicePixel);
  QRectF page = printer_->pageRect(QPrinter::DevicePixel);
  m.physicalWidth = static_cast<int>(std::lround(paper.width()));
  m.physicalHeight = static_cast<int>(std::lround(paper.height()));
  m.offsetX = static_cast<int>(std::lround(page.left()));
  m.offsetY = static_cast<int>(std::lround(page.top()));
  m.printableWidth = static_cast<int>(std::lround(page.width()));
  m.printableHeight = static_cast<int>(std::lround(page.height()));
  return m;
}

}  // namespace platform::print
