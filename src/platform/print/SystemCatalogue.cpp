// The installed printers through Qt's print support. The paper each printer holds is kept here
// per printer (Qt has no lasting per-printer setting) and is applied to every QPrinter we make.
#include <QHash>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

#include "platform/print/PrinterCatalogue.h"
#include "platform/print/ServiceTrays.h"

namespace platform::print {
namespace {

// The setups last only as long as this object. Once SetCatalogue replaces it or the program ends,
// they are gone and CurrentSetup starts again from each printer's default page size.
class SystemCatalogue : public PrinterCatalogue {
 public:
  QStringList PrinterNames() const override { return QPrinterInfo::availablePrinterNames(); }

  int DefaultPrinterIndex() const override {
    QStringList names = PrinterNames();
    if (names.isEmpty()) return -1;
    int i = names.indexOf(QPrinterInfo::defaultPrinterName());
    // A system without a default printer, or with one that is not in the list, gets the first; -1
    // is kept for having no printers.
    return i < 0 ? 0 : i;
  }

  QList<PaperInfo> Papers(const QString& printer) const override {
    QList<PaperInfo> list;
    for (const QPageSize& size : QPrinterInfo::printerInfo(printer).supportedPageSizes()) {
      PaperInfo p;
      p.code = PaperCodeOf(size);
      p.name = size.name();
      PaperSizeOf(size, &p.width, &p.height);
      list << p;
    }
    return list;
  }

  QList<BinInfo> Bins(const QString& printer) const override { return ServiceTrays(printer); }

  std::optional<PaperSetup> CurrentSetup(const QString& printer) const override {
    QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    // The printer is looked up before the kept setups, so one removed after an Apply reports
    // nothing instead of its old paper.
    if (info.isNull()) return std::nullopt;
    auto it = setups_.find(printer);
    if (it != setups_.end()) return *it;
    PaperSetup s;
    QPageSize size = info.defaultPageSize();
    // When the printer names no valid default size, the PaperSetup keeps its own default paper.
    if (size.isValid()) {
      s.paperCode = PaperCodeOf(size);
      PaperSizeOf(size, &s.width, &s.height);
    }
    return s;
  }

  void Apply(const QString& printer, const PaperSetup& wanted) override {
    // A printer the system does not know is passed over without a word, so setups_ gains no entry
    // for it.
    if (QPrinterInfo::printerInfo(printer).isNull()) return;
    PaperSetup s = wanted;
    int w = s.landscape ? s.height : s.width;
    int h = s.landscape ? s.width : s.height;
    // The wanted paper goes through a QPageSize and back, so what is kept is the size Qt will
    // really use, with the code that belongs to it; CurrentSetup may therefore differ from what
    // was asked. Sides are swapped on the way in and again on the way out for landscape, and the
    // remaining fields, such as the bin, are kept as given.
    QPageSize size = PageSizeOf(s.paperCode, w, h);
    s.paperCode = PaperCodeOf(size);
    PaperSizeOf(size, &w, &h);
    s.width = s.landscape ? h : w;
    s.height = s.landscape ? w : h;
    setups_[printer] = s;
  }

  DeviceMetrics Metrics(const QString& printer) const override {
    QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull()) return {};
    PaperSetup s = CurrentSetup(printer).value_or(PaperSetup{});
    // This printer exists only to be measured and no job is started on it. It gets the same
    // resolution mode, size and orientation as in PrinterSink::BeginJob, so that a layout worked
    // out from these figures fits the job printed later.
    QPrinter qp(info, QPrinter::HighResolution);
    int w = s.landscape ? s.height : s.width;
    int h = s.landscape ? s.width : s.height;
    qp.setPageSize(PageSizeOf(s.paperCode, w, h));
    qp.setPageOrientation(s.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    DeviceMetrics m;
    m.dpiX = m.dpiY = qp.resolution();
    QRectF paper = qp.paperRect(QPrinter::DevicePixel);
    // With full-page mode off this is the printable area within the paper. If the paper is 4960
    // dots wide and the area starts at 100 and is 4760 wide, offsetX is 100 and another 100 dots
    // stay blank on the right.
    QRectF page = qp.pageRect(QPrinter::DevicePixel);
    m.physicalWidth = static_cast<int>(std::lround(paper.width()));
    m.physicalHeight = static_cast<int>(std::lround(paper.height()));
    m.offsetX = static_cast<int>(std::lround(page.left()));
    m.offsetY = static_cast<int>(std::lround(page.top()));
    m.printableWidth = static_cast<int>(std::lround(page.width()));
    m.printableHeight = static_cast<int>(std::lround(page.height()));
    return m;
  }

 private:
  // Keyed by printer name; a printer is listed only once Apply has been called for it.
  mutable QHash<QString, PaperSetup> setups_;
};

// Held inside a function so that it exists at its first use, whatever order the program's globals
// are set up in. It is returned by reference because SetCatalogue assigns through it.
std::unique_ptr<PrinterCatalogue>& Installed() {
  static std::unique_ptr<PrinterCatalogue> catalogue;
  return catalogue;
}

}  // namespace

std::unique_ptr<PrinterCatalogue> MakeSystemCatalogue() { return std::make_unique<SystemCatalogue>(); }

// The system catalogue is made on the first call that finds none installed. The reference holds
// only until SetCatalogue puts another in place, which destroys this one.
PrinterCatalogue& Catalogue() {
  auto& c = Installed();
  if (!c) c = MakeSystemCatalogue();
  return *c;
}

// A nullptr just empties the holder; the next Catalogue() call then makes a new system catalogue,
// with no kept setups.
void SetCatalogue(std::unique_ptr<PrinterCatalogue> catalogue) { Installed() = std::move(catalogue); }

QString PrinterToUse(const QString& named) {
  const PrinterCatalogue& catalogue = Catalogue();
  const QStringList names = catalogue.PrinterNames();
  if (names.isEmpty()) return {};
  if (!named.isEmpty() && names.contains(named)) return named;
  // A catalogue that gives -1 although it lists printers is read as the first one, and value()
  // returns an empty name for an index past the end.
  return names.value(std::max(0, catalogue.DefaultPrinterIndex()));
}

}  // namespace platform::print
