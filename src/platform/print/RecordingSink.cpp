/*
 * Stands in for a printer by keeping each page as a picture in memory. BeginJob, NewPage and
 * EndJob or AbortJob move one painter from picture to picture, with open_ refusing calls out of
 * order, and each job collects its pages in jobs_. Paper is fixed for a job, as NewPageOn is left
 * to the base class, which declines. Kept pages can be drawn elsewhere with ReplayPage, and Sheets
 * works out the output order from the finished jobs.
 */
#include "platform/print/RecordingSink.h"

namespace platform::print {

int PagePicture::metric(PaintDeviceMetric m) const {
  switch (m) {
    case PdmWidth: return metrics_.physicalWidth;
    case PdmHeight: return metrics_.physicalHeight;
    // Dots become millimetres at 25.4 to the inch, with the fraction cut off: 4961 dots at 600 dpi
    // give 210. The qMax keeps a resolution of 0 from dividing by zero.
    case PdmWidthMM: return static_cast<int>(metrics_.physicalWidth * 25.4 / qMax(1, metrics_.dpiX));
    case PdmHeightMM: return static_cast<int>(metrics_.physicalHeight * 25.4 / qMax(1, metrics_.dpiY));
    case PdmDpiX:
    case PdmPhysicalDpiX: return metrics_.dpiX;
    case PdmDpiY:
    case PdmPhysicalDpiY: return metrics_.dpiY;
    default: return QPicture::metric(m);
  }
}

namespace {

// The scale a picture's playback applies on a device of the given resolution, measured by playing
// a known square into a picture that reports that resolution.
QPointF PlaybackScale(int dpiX, int dpiY) {
  QPicture probe;
  {
    // The inner block ends the painter, which completes the picture before it is played; the
    // second block does the same before the bounds are read.
    QPainter p(&probe);
    p.fillRect(0, 0, 1000, 1000, Qt::black);
  }
  DeviceMetrics m;
  m.dpiX = dpiX;
  m.dpiY = dpiY;
  m.physicalWidth = m.physicalHeight = 1000;
  PagePicture target(m);
  {
    QPainter p(&target);
    p.drawPicture(0, 0, probe);
  }
  const QRect r = target.boundingRect();
  // An empty result counts as no scaling, because ReplayPage divides by both values.
  if (r.width() <= 0 || r.height() <= 0) return {1, 1};
  return {r.width() / 1000.0, r.height() / 1000.0};
}

}  // namespace

void ReplayPage(QPainter& painter, const QPicture& page) {
  const QPaintDevice* device = painter.device();
  const QPointF scale = device ? PlaybackScale(device->logicalDpiX(), device->logicalDpiY()) : QPointF(1, 1);
  painter.save();
  // Cancels the scaling that drawPicture is about to apply. If the probe's 1000 dots came out as
  // 6250, the scale is 6.25 and the painter is set to 0.16, so 1000 recorded dots cover 1000
  // again.
  painter.scale(1 / scale.x(), 1 / scale.y());
  painter.drawPicture(0, 0, page);
  painter.restore();
}

RecordingSink::RecordingSink(int dpi, int offsetX, int offsetY)
    : dpi_(dpi), offsetX_(offsetX), offsetY_(offsetY) {}

RecordingSink::~RecordingSink() {
  if (painter_ && painter_->isActive()) painter_->end();
}

DeviceMetrics RecordingSink::Metrics() const {
  // Before the first job the default paper is measured; after a job has closed, its paper still
  // counts until the next one begins.
  PaperSetup paper = jobs_.empty() ? PaperSetup{} : jobs_.back().job.paper;
  return MetricsFor(paper, dpi_, offsetX_, offsetY_);
}

void RecordingSink::StartPage() {
  // Metrics reads the last entry of jobs_, so BeginJob must add the job before it calls this.
  auto page = std::make_shared<PagePicture>(Metrics());
  jobs_.back().pages.push_back(page);
  // The painter holds a plain pointer to the picture, which stays valid when the page list grows
  // because the picture has its own place on the heap.
  painter_ = std::make_unique<QPainter>(page.get());
}

void RecordingSink::FinishPage() {
  if (painter_ && painter_->isActive()) painter_->end();
  painter_.reset();
}

bool RecordingSink::BeginJob(const PrintJob& job) {
  if (open_) return false;
  jobs_.push_back(RecordedJob{job, {}, false, false});
  open_ = true;
  StartPage();
  return true;
}

QPainter* RecordingSink::Painter() { return open_ ? painter_.get() : nullptr; }

bool RecordingSink::NewPage() {
  if (!open_) return false;
  FinishPage();
  StartPage();
  return true;
}

bool RecordingSink::EndJob() {
  if (!open_) return false;
  FinishPage();
  jobs_.back().ended = true;
  open_ = false;
  return true;
}

void RecordingSink::AbortJob() {
  if (!open_) return;
  FinishPage();
  jobs_.back().aborted = true;
  open_ = false;
}

QList<QPair<int, int>> RecordingSink::Sheets() const {
  QList<QPair<int, int>> sheets;
  for (int j = 0; j < static_cast<int>(jobs_.size()); ++j) {
    const RecordedJob& r = jobs_[j];
    // Aborted jobs and one still open put out no sheets, though their pages remain in Jobs().
    if (!r.ended) continue;
    int pages = static_cast<int>(r.pages.size());
    int copies = qMax(1, r.job.copies);
    // Two pages in two copies come out as 0, 1, 0, 1 when collated and as 0, 0, 1, 1 when not.
    if (r.job.collate) {
      for (int c = 0; c < copies; ++c)
        for (int p = 0; p < pages; ++p) sheets << qMakePair(j, p);
    } else {
      for (int p = 0; p < pages; ++p)
        for (int c = 0; c < copies; ++c) sheets << qMakePair(j, p);
    }
  }
  return sheets;
}

}  // namespace platform::print
