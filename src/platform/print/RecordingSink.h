#pragma once
// Records every page of every job as a picture in device pixels, with the job's copies and
// collation, so that tests (and previews) can replay them and see what a device would output.
#include <QList>
#include <QPicture>
#include <memory>
#include <vector>

#include "platform/print/PrintSink.h"

namespace platform::print {

// A picture that reports the recording device's metrics, so text is measured as on that device.
class PagePicture : public QPicture {
 public:
  explicit PagePicture(const DeviceMetrics& metrics) : metrics_(metrics) {}
  const DeviceMetrics& DeviceMetricsOf() const { return metrics_; }

 protected:
  int metric(PaintDeviceMetric m) const override;

 private:
  DeviceMetrics metrics_;
};

// Draws a recorded page at the painter's origin so that one recorded pixel covers one pixel of
// the painter's coordinates. Playing a picture directly scales it by the target device's
// resolution over the screen's, which blows a 600-dpi page up on a printer or a PDF.
void ReplayPage(QPainter& painter, const QPicture& page);

struct RecordedJob {
  PrintJob job;
  std::vector<std::shared_ptr<PagePicture>> pages;
  bool ended = false;
  bool aborted = false;
};

class RecordingSink : public PrintSink {
 public:
  explicit RecordingSink(int dpi = 600, int offsetX = 0, int offsetY = 0);
  ~RecordingSink() override;

  bool BeginJob(const PrintJob& job) override;
  QPainter* Painter() override;
  bool NewPage() override;
  bool EndJob() override;
  void AbortJob() override;
  DeviceMetrics Metrics() const override;

  const std::vector<RecordedJob>& Jobs() const { return jobs_; }
  // The sheets the device puts out, in order: (job index, page index) after copies and collation.
  QList<QPair<int, int>> Sheets() const;

 private:
  void StartPage();
  void FinishPage();

  int dpi_, offsetX_, offsetY_;
  std::vector<RecordedJob> jobs_;
  std::unique_ptr<QPainter> painter_;
  bool open_ = false;
};

}  // namespace platform::print
