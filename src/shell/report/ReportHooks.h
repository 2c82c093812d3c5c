#pragma once
// What the program block installs at start for the report engine: its error box and template
// password prompt, the barcode object, the preview window, and the script engine's start and
// stop with the application.

namespace report {
class TrpReport;
}

namespace shell::report {

void InstallReportHooks();

// Opens the template designer on a report (modally); callers keep their design entries disabled
// while no designer is registered.
bool DesignerAvailable();
void OpenDesigner(::report::TrpReport& report);

}  // namespace shell::report
