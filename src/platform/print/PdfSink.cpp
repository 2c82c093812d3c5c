/*
 * Writes print jobs to a PDF by one of two paths, which BeginJob chooses for each job through
 * recording_. A streamed job paints through painter_ into writer_, and both exist only while that
 * job is open. A recorded job goes to recorder_, and EndJob then replays its sheets into a new
 * writer.
 */
#include "platform/print/PdfSink.h"

#include <QFile>

namespace platform::print {
namespace {

// A PaperSetup holds its size as oriented, while the layout wants the portrait size plus an
// orientation. A landscape 2970 by 2100 is therefore turned back to 2100 by 2970.
QPageLayout LayoutOf(const PaperSetup& paper) {
  int w = paper.landscape ? paper.height : paper.width;
  int h = paper.landscape ? paper.width : paper.height;
  return QPageLayout(PageSizeOf(paper.paperCode, w, h),
                     paper.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

}  // namespace

PdfSink::PdfSink(QString fileName, int dpi, Mode mode)
    : fileName_(std::move(fileName)), dpi_(dpi), mode_(mode), recorder_(dpi) {}

PdfSink::~PdfSink() {
  if (painter_ && painter_->isActive()) painter_->end();
}

bool PdfSink::BeginJob(const PrintJob& job) {
  paper_ = job.paper;
  // Copies are repeated from a recording; a single copy streams.
  recording_ = mode_ == Recorded || job.copies > 1;
  if (recording_) return recorder_.BeginJob(job);
  // A streamed job still open refuses a second one.
  if (writer_) return false;
  writer_ = std::make_unique<PdfTextWriter>(fileName_);
  writer_->setResolution(dpi_);
  writer_->setTitle(job.title);
  writer_->setPageLayout(LayoutOf(job.paper));
  painter_ = std::make_unique<QPainter>();
  if (!writer_->IsOpen() || !painter_->begin(writer_.get())) {
    painter_.reset();
    writer_.reset();
    return false;
  }
  return true;
}

QPainter* PdfSink::Painter() { return recording_ ? recorder_.Painter() : painter_.get(); }

bool PdfSink::NewPage() {
  if (recording_) return recorder_.NewPage();
  return writer_ && writer_->newPage();
}

bool PdfSink::NewPageOn(const PaperSetup& paper) {
  if (!Streaming()) return false;
  paper_ = paper;
  // The layout must be set before newPage, since it applies to the page that call starts.
  writer_->setPageLayout(LayoutOf(paper));
  return writer_->newPage();
}

bool PdfSink::EndJob() {
  if (recording_) {
    if (!recorder_.EndJob()) return false;
    return WriteRecorded();
  }
  if (!writer_) return false;
  // The painter has to finish before the file is committed; if it fails, Commit is not called and
  // the job fails.
  const bool ok = painter_->end() && writer_->Commit();
  painter_.reset();
  writer_.reset();
  return ok;
}

void PdfSink::AbortJob() {
  if (recording_) {
    recorder_.AbortJob();
  } else {
    if (painter_ && painter_->isActive()) painter_->end();
    painter_.reset();
    writer_.reset();
  }
  // A cancelled print leaves no file: the pages written so far would pass for the whole print.
  QFile::remove(fileName_);
}

DeviceMetrics PdfSink::Metrics() const {
  return recording_ ? recorder_.Metrics() : MetricsFor(paper_, dpi_);
}

bool PdfSink::WriteRecorded() {
  QList<QPair<int, int>> sheets = recorder_.Sheets();
  // With nothing recorded this succeeds without opening the file.
  if (sheets.isEmpty()) return true;
  const auto& jobs = recorder_.Jobs();
  PdfTextWriter writer(fileName_);
  writer.setResolution(dpi_);
  writer.setTitle(jobs.front().job.title);
  writer.setPageLayout(LayoutOf(jobs[sheets.front().first].job.paper));
  QPainter painter;
  if (!writer.IsOpen() || !painter.begin(&writer)) return false;
  bool first = true;
  // Each entry pairs a job's index with a page's index in that job, so the paper can change
  // between sheets.
  for (const auto& [job, page] : sheets) {
    if (!first) {
      writer.setPageLayout(LayoutOf(jobs[job].job.paper));
      if (!writer.newPage()) return false;
    }
    first = false;
    ReplayPage(painter, *jobs[job].pages[page]);
  }
  return painter.end() && writer.Commit();
}

}  // namespace platform::print
