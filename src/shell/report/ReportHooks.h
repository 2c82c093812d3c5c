#pragma once
// What the program block installs at start for the report engine: its error box and template
// password prompt, the barcode object, the preview window, and the script engine's start and
// stop with the application.

namespace report {
class TrpReport;
}

namespace shell::report {

void InstallReportHooks();

// Opens the template designer on a report; the program has no designer, so callers keep their
// design entries disabled while DesignerAvailable() is false.
bool DesignerAvailable();
void OpenDesigner(::report::TrpReport& report);

}  // namespace shell::report
