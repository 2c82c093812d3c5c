#pragma once
// The one view of the installed printers for the grid printer, the report engine and the
// designer. Having no printer is a normal state: every list is then empty. Tests replace the
// system catalogue with a FixedCatalogue through SetCatalogue.
#include <QStringList>
#include <memory>
#include <optional>

#include "platform/print/Paper.h"

namespace platform::print {

class PrinterCatalogue {
 public:
  virtual ~PrinterCatalogue() = default;

  virtual QStringList PrinterNames() const = 0;
  // Index of the system's default printer in PrinterNames(); -1 without printers.
  virtual int DefaultPrinterIndex() const = 0;
  virtual QList<PaperInfo> Papers(const QString& printer) const = 0;
  virtual QList<BinInfo> Bins(const QString& printer) const = 0;
  // The paper the printer holds now; nothing when its settings cannot be read.
  virtual std::optional<PaperSetup> CurrentSetup(const QString& printer) const = 0;
  // Asks the printer to take a paper; it keeps what its driver accepts (see CurrentSetup).
  virtual void Apply(const QString& printer, const PaperSetup& wanted) = 0;
  // Device metrics of the printer's current paper.
  virtual DeviceMetrics Metrics(const QString& printer) const = 0;
};

// The process-wide catalogue (the system's printers unless a test installed another).
PrinterCatalogue& Catalogue();
// Installs a catalogue; nullptr goes back to the system's.
void SetCatalogue(std::unique_ptr<PrinterCatalogue> catalogue);

std::unique_ptr<PrinterCatalogue> MakeSystemCatalogue();

// The printer a print asked to go to `named` reaches: that one when this machine has it, else
// the system's default (a template naming no printer, the virtual one or another desk's);
// empty only without any printer, where the print goes to a PDF file.
QString PrinterToUse(const QString& named);

}  // namespace platform::print
