#pragma once
// The print preview: TPrinterPreview records each page as a picture in device pixels; TPreviewBox
// shows the recorded pages one at a time, pages through them and prints them.
#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <memory>
#include <vector>

#include "grid/output/PrntsGx.h"
#include "platform/print/RecordingSink.h"
#include "platform/ui/Control.h"

namespace grid {

class TPreviewBox;
class TPrintDBGridGx;

class TPrinterPreview : public TVirtualPrinter {
 public:
  explicit TPrinterPreview(TPreviewBox* box = nullptr);
  ~TPrinterPreview() override;

  bool IsAborted() const override { return aborted_; }
  QPainter* PageCanvas() override { return painter_.get(); }
  int PrintableWidth() const override { return metrics_.printableWidth; }
  int PrintableHeight() const override { return metrics_.printableHeight; }
  int FullPageWidth() const override { return metrics_.physicalWidth; }
  int FullPageHeight() const override { return metrics_.physicalHeight; }
  int PixelsPerInchX() const override { return metrics_.dpiX; }
  int PixelsPerInchY() const override { return metrics_.dpiY; }
  int CurrentPageNumber() const override { return page_; }
  bool IsPrinting() const override { return printing_; }

  // Only raises the flag: the renderer stops at its next check; recorded pages stay.
  void AbortDocument() override { aborted_ = true; }
  void BeginDocument() override;
  void EndDocument() override;
  void StartNewPage() override;

  int RecordedPages() const { return static_cast<int>(pages_.size()); }
  // Replays recorded page n (from 1) at the painter's origin.
  void DrawPage(QPainter& painter, int n) const;
  const platform::print::DeviceMetrics& Metrics() const { return metrics_; }
  // The printer whose page the preview imitates (empty: none installed, an A4 page at 600 dpi).
  QString TargetPrinter() const { return target_; }
  void SetTargetPrinter(const QString& name);

  // Set by the grid printer's preview before it renders; handed to the box at the end.
  TPrintDBGridGx* PendingGrid = nullptr;
  std::function<void()> PrinterSetupHook;

 private:
  void RecordPage();
  TPreviewBox* box_;
  QString target_;
  platform::print::DeviceMetrics metrics_;
  std::vector<std::shared_ptr<platform::print::PagePicture>> pages_;
  std::unique_ptr<QPainter> painter_;
  bool aborted_ = false;
  bool printing_ = false;
  int page_ = -1;
};

// Device metrics of a printer, or the no-printer page: 4676 x 6744 printable at 600 dpi with
// offsets 130 and 150.
platform::print::DeviceMetrics PreviewMetricsFor(const QString& printer);

// A control of its window: it takes an Align (the preview window lets it fill the client) and
// keeps the arrow keys for scrolling.
class TPreviewBox : public QScrollArea, public platform::ui::TControl {
  Q_OBJECT
 public:
  explicit TPreviewBox(QWidget* parent = nullptr);
  ~TPreviewBox() override;

  TPrinterPreview* PreviewPrinter() const { return printer_.get(); }
  int PageCount() const { return pageCount_; }
  int CurrentPage() const { return currentPage_; }
  // Held within 1 .. PageCount; a change repaints and notifies.
  void GoToPage(int n);
  // 0..7 fixed zoom (500% .. 10%), 8 page width, 9 whole page.
  int ViewScale() const { return viewScale_; }
  void SetViewScale(int mode);
  int ZoomPercent() const { return zoom_; }
  // A click on the page: a whole page zooms to 150% around the point, any other zoom returns
  // to the whole page.
  void ZoomAt(const QPoint& panelPoint);
  void LayoutPages();
  // Paints the box and the page again.
  void RepaintPage();
  // Print dialog with the page range, then the chosen pages on the chosen printer.
  void PrintPagesWithDialog();
  // The grid printer's setup when one is attached, else the printer-setup dialog; without an
  // installed printer the librarian is told there is none to set up.
  void ShowPrinterSetup();
  TPrintDBGridGx* PrintGrid() const { return printGrid_; }
  void SetPrintGrid(TPrintDBGridGx* grid);
  std::function<void()> PrinterSetupHandler;

  std::function<void(QObject* Sender)> OnOpenPreviewer;
  std::function<void(QObject* Sender)> OnPrinterPreviewChanged;

  QWidget* PagePanel() const { return panel_; }
  int DialogCodes() const override { return platform::ui::dlgWantArrows; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class TPrinterPreview;
  void Changed();
  void OpenPreviewer();
  void SetCounts(int pageCount, int currentPage);

  std::unique_ptr<TPrinterPreview> printer_;
  QWidget* panel_;
  TPrintDBGridGx* printGrid_ = nullptr;
  int pageCount_ = 0;
  int currentPage_ = 1;
  int viewScale_ = 9;
  int zoom_ = 100;
};

}  // namespace grid
