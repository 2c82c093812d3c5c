#pragma once
// Prints into a PDF file: pages are recorded and the file is (re)written at the end of each job,
// with the copies and collation of the jobs, so it always holds everything printed so far.
#include "platform/print/RecordingSink.h"

namespace platform::print {

class PdfSink : public PrintSink {
 public:
  explicit PdfSink(QString fileName, int dpi = 600);

  bool BeginJob(const PrintJob& job) override { return recorder_.BeginJob(job); }
  QPainter* Painter() override { return recorder_.Painter(); }
  bool NewPage() override { return recorder_.NewPage(); }
  bool EndJob() override;
  void AbortJob() override { recorder_.AbortJob(); }
  DeviceMetrics Metrics() const override { return recorder_.Metrics(); }

  const RecordingSink& Recorder() const { return recorder_; }

 private:
  QString fileName_;
  int dpi_;
  RecordingSink recorder_;
};

}  // namespace platform::print
