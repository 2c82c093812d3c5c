#pragma once
// A catalogue of made-up printers: the seam tests (and machines without a print system) use.
#include <QList>

#include "platform/print/PrinterCatalogue.h"

namespace platform::print {

struct FixedPrinter {
  QString name;
  QList<PaperInfo> papers;
  QList<BinInfo> bins;
  PaperSetup current;
  int dpi = 600;
  int offsetX = 0;  // device pixels
  int offsetY = 0;
  bool readable = true;  // false: its settings cannot be read
};

class FixedCatalogue : public PrinterCatalogue {
 public:
  explicit FixedCatalogue(QList<FixedPrinter> printers = {}, int defaultIndex = 0);

  QStringList PrinterNames() const override;
  int DefaultPrinterIndex() const override;
  QList<PaperInfo> Papers(const QString& printer) const override;
  QList<BinInfo> Bins(const QString& printer) const override;
  std::optional<PaperSetup> CurrentSetup(const QString& printer) const override;
  void Apply(const QString& printer, const PaperSetup& wanted) override;
  DeviceMetrics Metrics(const QString& printer) const override;

  FixedPrinter* Find(const QString& name);
  const FixedPrinter* Find(const QString& name) const;

 private:
  QList<FixedPrinter> printers_;
  int default_;
};

}  // namespace platform::print
