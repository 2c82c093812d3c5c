#pragma once
// The engine printer: the installed printers (from the platform's printer catalogue) and,
// always last, the virtual printer "虚拟打印机" with its own paper table, so templates can be
// designed, built and previewed with no printer at all; the current paper and its geometry in
// design pixels (91.6256157635468 to the inch).
#include <QList>
#include <QStringList>

namespace report {

inline constexpr double kDesignDpi = 91.6256157635468;  // 93 / 1.015

struct TrpPageGeometry {
  int DevPageWidth = 0, DevPageHeight = 0;
  int DesignPageWidth = 0, DesignPageHeight = 0;
  int DevOffsetX = 0, DevOffsetY = 0;
  int DesignOffsetX = 0, DesignOffsetY = 0;
  int DevPrintWidth = 0, DevPrintHeight = 0;
  int DesignPrintWidth = 0, DesignPrintHeight = 0;
  bool operator==(const TrpPageGeometry&) const = default;
};

struct TPaperInfo {
  int code;
  int width;   // portrait, tenths of a millimetre
  int height;
  int titleId;  // language string of the title
};
// The 67 papers of the virtual printer (the last one is the custom size 256).
const QList<TPaperInfo>& PaperTable();

class TrpPrinter {
 public:
  TrpPrinter();

  // Rebuilds the printer list from the platform's catalogue, the system's default printer first,
  // and selects that one.
  void AssignPrinter();
  void SelectPrinter(int index);
  void SetPaper(int code, int width, bool force, int orientation, int bin, int height);
  bool IsSameSettings(int code, int width, int orientation, int bin, int height) const;
  void FillPageGeometry(TrpPageGeometry& g) const;
  void UpdateFromPrinter();
  int PaperSizeIndex(int code) const;
  int BinIndex(int code) const;
  bool IsVirtual() const { return SelectedIndex == VirtualIndex; }
  QString SelectedName() const { return PrinterNames.value(SelectedIndex); }

  QStringList PaperTitles;
  QStringList BinTitles;
  QStringList PrinterNames;
  int SelectedIndex = 0;
  int VirtualIndex = -1;
  int SheetOrientation = 0;  // 0 portrait, 1 landscape
  int PaperCode = 9;
  int SheetWidth = 0, SheetHeight = 0;
  int SourceBin = -1;
  QList<int> PaperCodes;
  int PaperCount = 0;
  QList<int> BinCodes;
  int BinCount = 0;
  bool Printing = false;  // a job is open: paper changes wait

 private:
  void ReadPrinterSettings();
  void ApplyPaperSettings();
};

// The papers a paper dialog offers for a page on `kept`: the printer's, with `kept` after them
// when the printer lacks it (a raw queue lists none), so a template keeps its paper until the
// user picks another.
struct TPaperChoices {
  QStringList titles;
  QList<int> codes;  // parallel to titles
  int index = -1;    // of `kept`
};
TPaperChoices PaperChoices(const TrpPrinter& printer, int kept);

// The one engine printer of the process, bound to the catalogue on first use.
TrpPrinter& EnginePrinter();
// The paper code the engine printer had after its start; new template pages take it.
int DefaultPaperCode();
// Makes a fresh engine printer from the current catalogue (tests that install a catalogue).
void ResetEnginePrinter();
// The engine printer has been started (templates read after that take its paper).
bool PrinterReady();

}  // namespace report
