/*
 * Records a print job as page pictures, shows them in a scrolling, zooming view and sends a chosen
 * range of them to a printer or a PDF. A job runs BeginDocument, StartNewPage for each further
 * page, then EndDocument; each step ends the painter of the page before and passes the counts to
 * the box. The box sizes one panel to the full sheet, and the panel replays the current picture
 * whenever it paints. Recording, layout and painting share the target printer's metrics, so page
 * coordinates are that printer's device pixels.
 */
#include "grid/output/PrViewGx.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>

#include "grid/output/PrnDbgGx.h"
#include "platform/print/PrinterCatalogue.h"
#include "platform/print/PrintOutput.h"
#include "platform/ui/Dialogs.h"

namespace grid {

using platform::print::DeviceMetrics;

// An unknown printer, or one without a resolution or printable width, gets built-in metrics, so
// recording works with no printer installed. The sheet is the printable area plus the offset on
// both sides: 4676 + 2 * 130 = 4936 wide, 6744 + 2 * 150 = 7044 high.
DeviceMetrics PreviewMetricsFor(const QString& printer) {
  auto& catalogue = platform::print::Catalogue();
  if (!printer.isEmpty() && catalogue.PrinterNames().contains(printer)) {
    DeviceMetrics m = catalogue.Metrics(printer);
    if (m.dpiX > 0 && m.printableWidth > 0) return m;
  }
  DeviceMetrics m;
  m.dpiX = m.dpiY = 600;
  m.printableWidth = 4676;
  m.printableHeight = 6744;
  m.offsetX = 130;
  m.offsetY = 150;
  m.physicalWidth = 4676 + 2 * 130;
  m.physicalHeight = 6744 + 2 * 150;
  return m;
}

TPrinterPreview::TPrinterPreview(TPreviewBox* box) : box_(box) {
  SetTargetPrinter(platform::print::PrinterToUse({}));
}

TPrinterPreview::~TPrinterPreview() {
  if (painter_ && painter_->isActive()) painter_->end();
}

// Only the metrics change; pages already recorded stay as they are until the next BeginDocument.
void TPrinterPreview::SetTargetPrinter(const QString& name) {
  target_ = name;
  metrics_ = PreviewMetricsFor(name);
}

void TPrinterPreview::RecordPage() {
  // Pictures keep device pixels of the printable area, so text is measured as on the printer.
  DeviceMetrics m = metrics_;
  m.physicalWidth = m.printableWidth;
  m.physicalHeight = m.printableHeight;
  auto page = std::make_shared<platform::print::PagePicture>(m);
  pages_.push_back(page);
  // The new painter starts before the assignment drops the old one, so callers end the old one
  // first. The painter holds a bare pointer to the picture, which pages_ keeps alive.
  painter_ = std::make_unique<QPainter>(page.get());
}

void TPrinterPreview::BeginDocument() {
  // The painter must end before clear() can destroy the picture it draws on.
  if (painter_ && painter_->isActive()) painter_->end();
  pages_.clear();
  metrics_ = PreviewMetricsFor(target_);
  RecordPage();
  page_ = 1;
  aborted_ = false;
  printing_ = true;
  if (box_) {
    box_->SetCounts(1, 1);
    box_->Changed();
  }
}

void TPrinterPreview::StartNewPage() {
  if (painter_ && painter_->isActive()) painter_->end();
  // The layout is done once, when the first page is complete; a job of one page gets it in
  // EndDocument instead.
  const bool firstDone = pages_.size() == 1;
  RecordPage();
  ++page_;
  if (box_) {
    if (firstDone) box_->LayoutPages();
    // The page just started is left out of the count: starting page 2 reports one page.
    box_->SetCounts(RecordedPages() - 1, box_->currentPage_);
    box_->OpenPreviewer();
    box_->Changed();
  }
}

void TPrinterPreview::EndDocument() {
  if (painter_ && painter_->isActive()) painter_->end();
  painter_.reset();
  page_ = -1;
  printing_ = false;
  if (!box_) return;
  box_->SetCounts(RecordedPages(), box_->currentPage_);
  if (RecordedPages() == 1) box_->LayoutPages();
  // The hook and the pending grid serve one job. Clearing them keeps the next job from inheriting
  // them, and a job without a hook empties the box's handler, which brings back the built-in
  // printer setup.
  box_->PrinterSetupHandler = std::move(PrinterSetupHook);
  PrinterSetupHook = nullptr;
  box_->SetPrintGrid(PendingGrid);
  PendingGrid = nullptr;
  box_->OpenPreviewer();
  box_->Changed();
}

void TPrinterPreview::DrawPage(QPainter& painter, int n) const {
  if (n < 1 || n > RecordedPages()) return;
  platform::print::ReplayPage(painter, *pages_[static_cast<std::size_t>(n - 1)]);
}

namespace {

// The white page surface: the full sheet mapped onto the panel, the printable area inside it.
class TDrawPanel : public QWidget {
 public:
  explicit TDrawPanel(TPreviewBox* box) : QWidget(box), box_(box) {
    setAutoFillBackground(false);
    setCursor(MagnifierCursor());
  }

  static QCursor MagnifierCursor() { return QCursor(Qt::PointingHandCursor); }
  static QCursor HandCursor() { return QCursor(Qt::ClosedHandCursor); }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    box_->setFocus();
    if (event->button() != Qt::LeftButton) return;
    // Global positions are used because scrolling moves the panel under the mouse, which would
    // shift positions measured in the panel.
    anchor_ = event->globalPosition().toPoint();
    press_ = anchor_;
    panning_ = false;
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPoint now = event->globalPosition().toPoint();
    // A small movement still counts as a click: (1, 1) adds up to 2 and is ignored, (2, 1) makes 3
    // and starts panning.
    if (!panning_ && (now - press_).manhattanLength() < 3) return;
    if (!panning_) {
      panning_ = true;
      setCursor(HandCursor());
    }
    // The page follows the hand; where a bar cannot move the anchor follows the mouse.
    QScrollBar* h = box_->horizontalScrollBar();
    QScrollBar* v = box_->verticalScrollBar();
    const int hx = h->value(), vy = v->value();
    h->setValue(hx - (now.x() - anchor_.x()));
    v->setValue(vy - (now.y() - anchor_.y()));
    anchor_ = now;
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    if (panning_) {
      panning_ = false;
      setCursor(MagnifierCursor());
      return;
    }
    // Only a release without panning zooms. The point is in panel coordinates, as ZoomAt expects.
    box_->ZoomAt(event->position().toPoint());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const TPrinterPreview* pr = box_->PreviewPrinter();
    const DeviceMetrics& m = pr->Metrics();
    if (box_->PageCount() <= 0 || m.physicalWidth <= 0 || m.physicalHeight <= 0) return;
    const double sx = double(width()) / m.physicalWidth;
    const double sy = double(height()) / m.physicalHeight;
    // The shift comes before the scale, so it is in panel pixels: on a panel 617 wide for a sheet
    // of 4936, sx is 0.125 and an offset of 130 becomes 16.
    p.translate(std::round(m.offsetX * sx), std::round(m.offsetY * sy));
    p.scale(sx, sy);
    pr->DrawPage(p, box_->CurrentPage());
  }

 private:
  TPreviewBox* box_;
  QPoint anchor_, press_;
  bool panning_ = false;
};

// Percentages for view scales 0 to 7, by index; scale 8 fits the width and scale 9 shows the whole
// page.
const int kZooms[] = {500, 200, 150, 100, 75, 50, 25, 10};

}  // namespace

// The preview printer is built before panel_ exists, so its constructor may store the box pointer
// but not call SetCounts or LayoutPages.
TPreviewBox::TPreviewBox(QWidget* parent)
    : QScrollArea(parent), TControl(this), printer_(std::make_unique<TPrinterPreview>(this)) {
  setWidgetResizable(false);
  setBackgroundRole(QPalette::Dark);
  panel_ = new TDrawPanel(this);
  panel_->resize(10, 10);
  setWidget(panel_);
  setFocusPolicy(Qt::StrongFocus);
}

TPreviewBox::~TPreviewBox() = default;

void TPreviewBox::SetCounts(int pageCount, int currentPage) {
  pageCount_ = pageCount;
  // The current page is at least 1 even with no pages. Listeners are not told here; callers follow
  // up with Changed.
  currentPage_ = std::clamp(currentPage, 1, std::max(1, pageCount));
  panel_->update();
}

void TPreviewBox::Changed() {
  if (OnPrinterPreviewChanged) OnPrinterPreviewChanged(this);
}

void TPreviewBox::OpenPreviewer() {
  if (OnOpenPreviewer) OnOpenPreviewer(this);
}

void TPreviewBox::GoToPage(int n) {
  n = std::clamp(n, 1, std::max(1, pageCount_));
  // A step past either end is clamped to the current page and stops here without a notice.
  if (n == currentPage_) return;
  currentPage_ = n;
  RepaintPage();
  Changed();
}

void TPreviewBox::SetViewScale(int mode) {
  mode = std::clamp(mode, 0, 9);
  if (mode != viewScale_) {
    viewScale_ = mode;
    LayoutPages();
  }
  Changed();
}

void TPreviewBox::LayoutPages() {
  const DeviceMetrics& m = printer_->Metrics();
  const int screenDpi = std::max(1, logicalDpiX());
  const int pw = std::max(1, m.physicalWidth), ph = std::max(1, m.physicalHeight);
  const QSize client = viewport()->size();
  int w, h;
  if (viewScale_ <= 7) {
    zoom_ = kZooms[viewScale_];
    // At 100% with a sheet of 4936 by 7044 at 600 dpi on a 96 dpi screen, w is 4936 * 96 / 600 =
    // 789 and h is 1125.
    w = zoom_ * m.physicalWidth / 100 * screenDpi / std::max(1, m.dpiX);
    h = w * ph / pw;
  } else if (viewScale_ == 8) {
    // The room for the scroll bar is taken off the outer width whether or not the bar shows, so
    // its coming and going cannot change the result.
    w = std::max(1, width() - verticalScrollBar()->sizeHint().width() - 20);
    h = w * ph / pw;
    zoom_ = w * 100 / std::max(1, m.physicalWidth * screenDpi / std::max(1, m.dpiX));
  } else {
    // Height decides first, and width takes over if the page is too wide: a 400 by 600 view gives
    // 584 high and 409 wide, over the 384 allowed, so the page becomes 384 by 547. The margin of
    // 16 keeps scroll bars away.
    h = std::max(1, client.height() - 16);
    w = h * pw / ph;
    if (client.width() - 16 < w) {
      w = std::max(1, client.width() - 16);
      h = w * ph / pw;
    }
    // Not the real percentage here; 100 leaves the wheel step in wheelEvent unscaled.
    zoom_ = 100;
  }
  panel_->resize(std::max(1, w), std::max(1, h));
  setAlignment(Qt::AlignCenter);
  panel_->update();
}

void TPreviewBox::RepaintPage() {
  viewport()->update();
  panel_->update();
}

void TPreviewBox::ZoomAt(const QPoint& point) {
  // A click in any other scale returns to the whole page; only from there does it zoom in.
  if (viewScale_ != 9) {
    SetViewScale(9);
    return;
  }
  // Size and position must be read before SetViewScale resizes the panel. With heights 500 and
  // 1500, a click at 200 and the panel at 8, the bar goes to 600 + 16 - 8 - 200 = 408.
  const QSize oldSize = panel_->size();
  const QPoint oldPos = panel_->pos();
  SetViewScale(2);  // 150%
  const QSize newSize = panel_->size();
  // Keep the clicked spot of the page near the mouse.
  verticalScrollBar()->setValue(newSize.height() * point.y() / std::max(1, oldSize.height()) + 16 - oldPos.y() -
                                point.y());
  horizontalScrollBar()->setValue(newSize.width() * point.x() / std::max(1, oldSize.width()) + 16 - oldPos.x() -
                                  point.x());
}

void TPreviewBox::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  // A fixed zoom lays out again only where the page no longer fills the view, so a page that
  // fits stays centred and a larger one keeps its scroll position.
  const QSize client = viewport()->size();
  // Scales 8 and 9 depend on the size of the view, so they are laid out at each resize.
  if (viewScale_ >= 8 || panel_->width() + 16 < client.width() || panel_->height() + 16 < client.height())
    LayoutPages();
}

void TPreviewBox::wheelEvent(QWheelEvent* event) {
  // A page that fits pages with the wheel; a larger one scrolls.
  const int notches = event->angleDelta().y() / 120;
  if (verticalScrollBar()->maximum() == 0) {
    if (notches) GoToPage(currentPage_ + (notches < 0 ? 1 : -1));
    event->accept();
    return;
  }
  // A zoomed page scrolls farther the larger it is drawn.
  QScrollBar* v = verticalScrollBar();
  // One notch with a single step of 20, 3 wheel lines and 150% moves 20 * 3 * 150 / 100 = 90
  // pixels.
  v->setValue(v->value() - notches * v->singleStep() * QApplication::wheelScrollLines() * zoom_ / 100);
  event->accept();
}

void TPreviewBox::keyPressEvent(QKeyEvent* event) {
  // When the page fits there is nothing to scroll, so these keys turn pages, as the wheel does.
  if (verticalScrollBar()->maximum() == 0 && (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp)) {
    GoToPage(currentPage_ + (event->key() == Qt::Key_PageDown ? 1 : -1));
    return;
  }
  QScrollBar* v = verticalScrollBar();
  QScrollBar* h = horizontalScrollBar();
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const int vStep = v->singleStep(), hStep = h->singleStep();
  const int height = viewport()->height(), width = viewport()->width();
  switch (event->key()) {
    // A page step leaves one single step of overlap: a view 600 high with a step of 20 moves 580.
    // Ctrl with an arrow key moves the same way.
    case Qt::Key_PageUp: ctrl ? v->setValue(0) : v->setValue(v->value() + vStep - height); return;
    case Qt::Key_PageDown: ctrl ? v->setValue(v->maximum()) : v->setValue(v->value() + height - vStep); return;
    case Qt::Key_Up: v->setValue(ctrl ? v->value() + vStep - height : v->value() - vStep); return;
    case Qt::Key_Down: v->setValue(ctrl ? v->value() + height - vStep : v->value() + vStep); return;
    case Qt::Key_Home:
      h->setValue(0);
      if (ctrl) v->setValue(0);
      return;
    case Qt::Key_End:
      h->setValue(h->maximum());
      if (ctrl) v->setValue(v->maximum());
      return;
    case Qt::Key_Left: h->setValue(ctrl ? h->value() + hStep - width : h->value() - hStep); return;
    case Qt::Key_Right: h->setValue(ctrl ? h->value() + width - hStep : h->value() + hStep); return;
    default: break;
  }
  QScrollArea::keyPressEvent(event);
}

void TPreviewBox::SetPrintGrid(TPrintDBGridGx* grid) {
  if (grid == printGrid_) return;
  printGrid_ = grid;
  Changed();
}

void TPreviewBox::ShowPrinterSetup() {
  if (PrinterSetupHandler) {
    PrinterSetupHandler();
    return;
  }
  if (platform::print::Catalogue().PrinterNames().isEmpty()) {
    platform::ui::Warn(QStringLiteral("本机没有安装打印机，无法设置打印机。"));
    return;
  }
  QString printer = printer_->TargetPrinter();
  if (platform::print::SetUpPrinter(&printer)) {
    printer_->SetTargetPrinter(printer);
    // Another printer can have another sheet size or resolution, and the panel's size depends on
    // both.
    LayoutPages();
  }
}

void TPreviewBox::PrintPagesWithDialog() {
  if (pageCount_ <= 0) return;
  platform::print::PrintQuestion question;
  question.title = printer_->DocumentTitle();
  question.printer = printer_->TargetPrinter();
  question.pageCount = pageCount_;
  const auto output = platform::print::ChoosePrintOutput(question);
  if (!output) return;
  const int from = std::clamp(output->fromPage > 0 ? output->fromPage : 1, 1, pageCount_);
  // A bound of 0 or less means the first or last page. The end is never below the start, so 5 to 2
  // of 10 pages prints page 5 alone.
  const int to = std::clamp(output->toPage > 0 ? output->toPage : pageCount_, from, pageCount_);
  const auto sink = platform::print::OpenPrintOutput(*output);
  platform::print::PrintJob job;
  job.title = printer_->DocumentTitle();
  job.copies = output->copies;
  job.collate = output->collate;
  const DeviceMetrics& m = printer_->Metrics();
  if (!output->printer.isEmpty()) {
    if (auto setup = platform::print::Catalogue().CurrentSetup(output->printer)) job.paper = *setup;
  }
  if (!sink->BeginJob(job)) {
    platform::ui::MessageBox(QStringLiteral("无法打印到：") + (output->pdfFile.isEmpty() ? output->printer : output->pdfFile),
                             QStringLiteral("错误"), platform::ui::MB_ICONERROR);
    return;
  }
  for (int n = from; n <= to; ++n) {
    // BeginJob leaves the first page open, so a new one is asked for only between pages.
    if (n > from) sink->NewPage();
    QPainter* painter = sink->Painter();
    // Saving and restoring keeps the PDF scale from piling up from page to page if the painter is
    // the same one.
    painter->save();
    if (output->printer.isEmpty()) {
      // A PDF page is the whole sheet: the pages keep the printable area's place and size.
      const DeviceMetrics d = sink->Metrics();
      const double k = double(d.dpiX) / std::max(1, m.dpiX);
      // The scale comes first here, so the offset is in recorded pixels: from 600 to 1200 dpi k is
      // 2, and an offset of 130 lands at 260.
      painter->scale(k, k);
      painter->translate(m.offsetX, m.offsetY);
    }
    printer_->DrawPage(*painter, n);
    painter->restore();
  }
  if (!sink->EndJob()) {
    platform::ui::MessageBox(QStringLiteral("打印失败！"), QStringLiteral("错误"), platform::ui::MB_ICONERROR);
    return;
  }
  platform::print::TellWhereSaved(*output);
}

}  // namespace grid
