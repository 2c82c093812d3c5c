#pragma once
// Prints into a PDF file. Recorded (the default): pages are recorded and the file is (re)written
// at the end of each job, with the copies and collation of the jobs, so it always holds
// everything printed so far. Streamed: pages are painted straight into the file, which is
// complete at the end of the job (a further job starts the file again); the paper may change
// from page to page, and a job of several copies is recorded and repeated. An aborted job
// removes the file. Either way the file's text layer holds every character the pages show.
#include <memory>

#include "platform/print/PdfTextWriter.h"
#include "platform/print/RecordingSink.h"

namespace platform::print {

class PdfSink : public PrintSink {
 public:
  enum Mode { Recorded, Streamed };
  explicit PdfSink(QString fileName, int dpi = 600, Mode mode = Recorded);
  ~PdfSink() override;

  bool BeginJob(const PrintJob& job) override;
  QPainter* Painter() override;
  bool NewPage() override;
  bool NewPageOn(const PaperSetup& paper) override;
  bool EndJob() override;
  void AbortJob() override;
  DeviceMetrics Metrics() const override;

  const RecordingSink& Recorder() const { return recorder_; }

 private:
  bool WriteRecorded();
  bool Streaming() const { return writer_ != nullptr && !recording_; }

  QString fileName_;
  int dpi_;
  Mode mode_;
  RecordingSink recorder_;
  std::unique_ptr<PdfTextWriter> writer_;
  std::unique_ptr<QPainter> painter_;
  PaperSetup paper_;
  bool recording_ = true;
};

}  // namespace platform::print
