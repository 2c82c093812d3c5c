#pragma once
// Where printed pages go: a system printer, a PDF file or a recorder. A job is BeginJob, drawing
// on Painter(), NewPage() between pages and EndJob() (or AbortJob()). Copies and collation are
// the device's: with collate the whole sequence repeats, without it each page repeats in a row.
#include <QPainter>
#include <QString>

#include "platform/print/Paper.h"

namespace platform::print {

struct PrintJob {
  QString title;
  PaperSetup paper;
  int copies = 1;
  bool collate = false;
};

class PrintSink {
 public:
  virtual ~PrintSink() = default;
  // Starts a job with its first page; false when the device refuses it.
  virtual bool BeginJob(const PrintJob& job) = 0;
  // The painter of the current page (device pixels); nullptr outside a job.
  virtual QPainter* Painter() = 0;
  virtual bool NewPage() = 0;
  // A new page on other paper within the job; false when the device cannot change paper inside
  // a job (the caller then ends the job and starts another).
  virtual bool NewPageOn(const PaperSetup& paper) { return false; }
  virtual bool EndJob() = 0;
  virtual void AbortJob() = 0;
  // Metrics of the current job's paper on this device.
  virtual DeviceMetrics Metrics() const = 0;
};

}  // namespace platform::print
