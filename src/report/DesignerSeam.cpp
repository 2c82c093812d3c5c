/*
 * Keeps the registered designer factory and runs a designer window on a report, returning its
 * modal result.
 */
#include "report/DesignerSeam.h"

#include <QCoreApplication>

#include "report/Report.h"

namespace report {
void SetDesignerClass(DesignerFactory factory) { DesignerClass = std::move(factory); }

bool DesignerRegistered() { return static_cast<bool>(DesignerClass); }

TrpReportDesigner* CreateDesigner(bool editsTemplate) { return DesignerClass ? DesignerClass(editsTemplate) : nullptr; }

QString DesignerSettingsKey() { return "Software/RadiRuzezu/" + QCoreApplication::applicationName(); }

// Returns 2 when no designer is registered, but by then the printer is selected, an empty report
// has its first page and ActiveReport is set.
int TrpReport::OpenDesigner() {
  SelectPrinterByName(PrinterName);
  if (Pages().Count() == 0) Pages().Add();
  ActiveReport = this;
  if (!DesignerRegistered()) return 2;
  // Remembered so that an outer designer becomes current again when this one closes, also after an
  // exception.
  TrpReportDesigner* previous = DesignerInstance;
  TrpReportDesigner* designer = CreateDesigner(true);
  DesignerInstance = designer;
  int result = 2;
  try {
    result = designer->ShowDesigner();
  } catch (...) {
    DesignerInstance = previous;
    designer->FreeDesigner();
    throw;
  }
  DesignerInstance = previous;
  designer->FreeDesigner();
  // The engine leaves the designer in design mode on this report.
  EngineMode = 0;
  ActiveReport = this;
  return result;
}

}  // namespace report
