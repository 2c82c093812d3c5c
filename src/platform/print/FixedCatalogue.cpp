/*
 * Answers printer queries from a list in memory. Calls that take a printer name look it up through
 * Find, and an unknown name gives an empty answer or changes nothing. Apply stores a setup in the
 * printer, and CurrentSetup and Metrics then answer from it.
 */
#include "platform/print/FixedCatalogue.h"

namespace platform::print {

// With no printers the default index is -1, whatever was passed.
FixedCatalogue::FixedCatalogue(QList<FixedPrinter> printers, int defaultIndex)
    : printers_(std::move(printers)), default_(printers_.isEmpty() ? -1 : defaultIndex) {}

QStringList FixedCatalogue::PrinterNames() const {
  QStringList names;
  for (const auto& p : printers_) names << p.name;
  return names;
}

int FixedCatalogue::DefaultPrinterIndex() const { return default_; }

FixedPrinter* FixedCatalogue::Find(const QString& name) {
  for (auto& p : printers_)
    if (p.name == name) return &p;
  return nullptr;
}

const FixedPrinter* FixedCatalogue::Find(const QString& name) const {
  return const_cast<FixedCatalogue*>(this)->Find(name);
}

QList<PaperInfo> FixedCatalogue::Papers(const QString& printer) const {
  const FixedPrinter* p = Find(printer);
  return p ? p->papers : QList<PaperInfo>{};
}

QList<BinInfo> FixedCatalogue::Bins(const QString& printer) const {
  const FixedPrinter* p = Find(printer);
  return p ? p->bins : QList<BinInfo>{};
}

std::optional<PaperSetup> FixedCatalogue::CurrentSetup(const QString& printer) const {
  const FixedPrinter* p = Find(printer);
  if (!p || !p->readable) return std::nullopt;
  return p->current;
}

void FixedCatalogue::Apply(const QString& printer, const PaperSetup& wanted) {
  FixedPrinter* p = Find(printer);
  if (!p) return;
  // Like a driver: a listed paper takes its own size, anything else becomes a custom size.
  PaperSetup s = wanted;
  bool listed = false;
  for (const auto& paper : p->papers) {
    // Listed sizes are portrait, so landscape swaps them: A4 at 2100 by 2970 is stored as 2970 by
    // 2100. The custom code matches no entry and keeps the caller's size.
    if (paper.code == wanted.paperCode && wanted.paperCode != kCustomPaper) {
      s.width = wanted.landscape ? paper.height : paper.width;
      s.height = wanted.landscape ? paper.width : paper.height;
      listed = true;
    }
  }
  if (!listed) s.paperCode = kCustomPaper;
  bool binKnown = wanted.bin == kDefaultBin;
  for (const auto& b : p->bins) binKnown = binKnown || b.code == wanted.bin;
  // An unknown bin leaves the printer on the one it holds, which must be read before the setup is
  // replaced below.
  if (!binKnown) s.bin = p->current.bin;
  p->current = s;
}

DeviceMetrics FixedCatalogue::Metrics(const QString& printer) const {
  const FixedPrinter* p = Find(printer);
  if (!p) return {};
  return MetricsFor(p->current, p->dpi, p->offsetX, p->offsetY);
}

}  // namespace platform::print
