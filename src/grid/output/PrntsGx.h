#pragma once
// The printer the grid printer draws on: the operations of one print job. TSinkPrinter sends
// the job to a print sink (an installed printer, a PDF file, a recorder); TPrinterPreview
// (PrViewGx.h) records the pages for the preview.
#include <QPainter>
#include <QString>
#include <QStringList>

#include "platform/print/PrintSink.h"

namespace grid {

class TVirtualPrinter {
 public:
  virtual ~TVirtualPrinter() = default;

  virtual bool IsAborted() const = 0;
  // The painter of the page being drawn (device pixels, origin at the printable area).
  virtual QPainter* PageCanvas() = 0;
  virtual int PrintableWidth() const = 0;
  virtual int PrintableHeight() const = 0;
  virtual int FullPageWidth() const = 0;
  virtual int FullPageHeight() const = 0;
  virtual int PixelsPerInchX() const = 0;
  virtual int PixelsPerInchY() const = 0;
  virtual int CurrentPageNumber() const = 0;
  virtual bool IsPrinting() const = 0;
  virtual QStringList PrinterNames() const;
  QString DocumentTitle() const { return title_; }
  void SetDocumentTitle(const QString& title) { title_ = title; }

  virtual void AbortDocument() = 0;
  virtual void BeginDocument() = 0;
  virtual void EndDocument() = 0;
  virtual void StartNewPage() = 0;

 private:
  QString title_;
};

// A print job on a sink with a given paper.
class TSinkPrinter : public TVirtualPrinter {
 public:
  explicit TSinkPrinter(platform::print::PrintSink& sink, platform::print::PaperSetup paper = {});

  bool IsAborted() const override { return aborted_; }
  QPainter* PageCanvas() override { return sink_.Painter(); }
  int PrintableWidth() const override { return Metrics().printableWidth; }
  int PrintableHeight() const override { return Metrics().printableHeight; }
  int FullPageWidth() const override { return Metrics().physicalWidth; }
  int FullPageHeight() const override { return Metrics().physicalHeight; }
  int PixelsPerInchX() const override { return Metrics().dpiX; }
  int PixelsPerInchY() const override { return Metrics().dpiY; }
  int CurrentPageNumber() const override { return page_; }
  bool IsPrinting() const override { return printing_; }

  void AbortDocument() override { aborted_ = true; }
  void BeginDocument() override;
  void EndDocument() override;
  void StartNewPage() override;

 private:
  platform::print::DeviceMetrics Metrics() const;
  platform::print::PrintSink& sink_;
  platform::print::PaperSetup paper_;
  bool aborted_ = false;
  bool printing_ = false;
  int page_ = -1;
};

}  // namespace grid
