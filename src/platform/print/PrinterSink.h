#pragma once
// Prints on an installed printer through QPrinter; the printer applies copies and collation.
#include <QPrinter>
#include <memory>

#include "platform/print/PrintSink.h"

namespace platform::print {

class PrinterSink : public PrintSink {
 public:
  explicit PrinterSink(QString printerName);
  ~PrinterSink() override;

  bool BeginJob(const PrintJob& job) override;
  QPainter* Painter() override;
  bool NewPage() override;
  // Within a job the paper may change where the system's print engine writes one document of
  // pages of any size; a page asking for another tray needs a job of its own.
  bool NewPageOn(const PaperSetup& paper) override;
  bool EndJob() override;
  void AbortJob() override;
  DeviceMetrics Metrics() const override;

 private:
  QString name_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  int bin_ = kDefaultBin;
};

}  // namespace platform::print
