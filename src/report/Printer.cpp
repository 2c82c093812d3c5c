#include "report/Printer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/print/PrinterCatalogue.h"
#include "report/LangStrings.h"

namespace report {
namespace {

constexpr int kMaxPapers = 256;
constexpr int kMaxBins = 64;

int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

const QList<TPaperInfo>& PaperTable() {
  static const QList<TPaperInfo> table = {
      {1, 2159, 2794, 55008},
      {2, 2159, 2794, 55009},
      {3, 2794, 4318, 55010},
      {4, 4318, 2794, 55011},
      {5, 2159, 3556, 55012},
      {6, 1397, 2159, 55013},
      {7, 1842, 2667, 55014},
      {8, 2970, 4200, 55015},
      {9, 2100, 2970, 55016},
      {10, 2100, 2970, 55017},
      {11, 1480, 2100, 55018},
      {12, 2500, 3540, 55019},
      {13, 1820, 2570, 55020},
      {14, 2159, 3302, 55021},
      {15, 2150, 2750, 55022},
      {16, 2540, 3556, 55023},
      {17, 2794, 4318, 55024},
      {18, 2159, 2794, 55025},
      {19, 984, 2254, 55026},
      {20, 1048, 2413, 55027},
      {21, 1143, 2635, 55028},
      {22, 1207, 2794, 55029},
      {23, 1270, 2921, 55030},
      {24, 4318, 5588, 55031},
      {25, 5588, 8636, 55032},
      {26, 8636, 11176, 55033},
      {27, 1100, 2200, 55034},
      {28, 1620, 2290, 55035},
      {29, 3240, 4580, 55036},
      {30, 2290, 3240, 55037},
      {31, 1140, 1620, 55038},
      {32, 1140, 2290, 55039},
      {33, 2500, 3530, 55040},
      {34, 1760, 2500, 55041},
      {35, 1760, 1250, 55042},
      {36, 1100, 2300, 55043},
      {37, 984, 1905, 55044},
      {38, 920, 1651, 55045},
      {39, 3778, 2794, 55046},
      {40, 2159, 3048, 55047},
      {41, 2159, 3302, 55048},
      {42, 2500, 3530, 55049},
      {43, 1000, 1480, 55050},
      {44, 2286, 2794, 55051},
      {45, 2540, 2794, 55052},
      {46, 3810, 2794, 55053},
      {47, 2200, 2200, 55054},
      {50, 2355, 3048, 55055},
      {51, 2355, 3810, 55056},
      {52, 2969, 4572, 55057},
      {53, 2354, 3223, 55058},
      {54, 2101, 2794, 55059},
      {55, 2100, 2970, 55060},
      {56, 2355, 3048, 55061},
      {57, 2270, 3560, 55062},
      {58, 3050, 4870, 55063},
      {59, 2159, 3223, 55064},
      {60, 2100, 3300, 55065},
      {61, 1480, 2100, 55066},
      {62, 1820, 2570, 55067},
      {63, 3220, 4450, 55068},
      {64, 1740, 2350, 55069},
      {65, 2010, 2760, 55070},
      {66, 4200, 5940, 55071},
      {67, 2970, 4200, 55072},
      {68, 3220, 4450, 55073},
      {256, 0, 0, 55074},
  };
  return table;
}

TrpPrinter::TrpPrinter() {}

void TrpPrinter::AssignPrinter() {
  auto& catalogue = platform::print::Catalogue();
  PrinterNames.clear();
  SelectedIndex = 0;
  QStringList system = catalogue.PrinterNames();
  if (!system.isEmpty()) {
    // The system's default printer heads the list, the others follow in the catalogue's order.
    const int d = catalogue.DefaultPrinterIndex();
    if (d > 0 && d < system.size()) system.move(d, 0);
    PrinterNames = system;
    SelectedIndex = 0;
  }
  PrinterNames << LoadLangString(55007);
  VirtualIndex = static_cast<int>(PrinterNames.size()) - 1;
  if (system.isEmpty()) {
    SelectedIndex = VirtualIndex;
    ApplyPaperSettings();
  } else {
    ReadPrinterSettings();
  }
}

void TrpPrinter::SelectPrinter(int index) {
  if (index == SelectedIndex || index < 0 || index >= PrinterNames.size()) return;
  SelectedIndex = index;
  if (IsVirtual()) ApplyPaperSettings();
  else ReadPrinterSettings();
}

void TrpPrinter::ReadPrinterSettings() {
  auto& catalogue = platform::print::Catalogue();
  QString name = SelectedName();
  auto setup = catalogue.CurrentSetup(name);
  if (!setup) {
    SelectPrinter(VirtualIndex);
    return;
  }
  platform::print::DeviceMetrics m = catalogue.Metrics(name);
  PaperCode = setup->paperCode;
  if (m.dpiX > 0 && m.dpiY > 0) {
    SheetWidth = RoundEven(static_cast<double>(m.physicalWidth) / m.dpiX * 254);
    SheetHeight = RoundEven(static_cast<double>(m.physicalHeight) / m.dpiY * 254);
  } else {
    SheetWidth = setup->width;
    SheetHeight = setup->height;
  }
  PaperTitles.clear();
  PaperCodes.clear();
  for (const auto& p : catalogue.Papers(name)) {
    if (PaperCodes.size() >= kMaxPapers) break;
    PaperCodes << p.code;
    PaperTitles << p.name;
  }
  PaperCount = static_cast<int>(PaperCodes.size());
  SourceBin = setup->bin;
  BinTitles = QStringList{LoadLangString(55435)};
  BinCodes = QList<int>{-1};
  for (const auto& b : catalogue.Bins(name)) {
    if (BinCodes.size() > kMaxBins) break;
    BinCodes << b.code;
    BinTitles << b.name.left(24);
  }
  BinCount = static_cast<int>(BinCodes.size());
  SheetOrientation = setup->landscape ? 1 : 0;
}

void TrpPrinter::ApplyPaperSettings() {
  if (IsVirtual()) {
    PaperTitles.clear();
    PaperCodes.clear();
    for (const auto& p : PaperTable()) {
      PaperTitles << LoadLangString(p.titleId);
      PaperCodes << p.code;
    }
    PaperCount = static_cast<int>(PaperCodes.size());
    BinTitles = QStringList{LoadLangString(55435)};
    BinCodes = QList<int>{-1};
    BinCount = 1;
    if (PaperCode != 256) {
      for (const auto& p : PaperTable()) {
        if (p.code != PaperCode) continue;
        SheetWidth = SheetOrientation == 1 ? p.height : p.width;
        SheetHeight = SheetOrientation == 1 ? p.width : p.height;
        break;
      }
    }
    return;
  }
  platform::print::PaperSetup wanted;
  wanted.paperCode = PaperCode;
  wanted.width = SheetWidth;
  wanted.height = SheetHeight;
  wanted.landscape = SheetOrientation == 1;
  wanted.bin = (SourceBin & 0xFFFF) == 0xFFFF ? -1 : SourceBin;
  platform::print::Catalogue().Apply(SelectedName(), wanted);
  ReadPrinterSettings();
}

void TrpPrinter::SetPaper(int code, int width, bool force, int orientation, int bin, int height) {
  if (Printing) return;
  if (!force && IsSameSettings(code, width, orientation, bin, height)) return;
  PaperCode = code;
  // Sizes in tenths of a millimetre. No sheet is ten metres long; a damaged template's millions
  // would make each page millions of pixels tall.
  constexpr int kLongestSheet = 100000;
  SheetWidth = std::clamp(width, 0, kLongestSheet);
  SheetHeight = std::clamp(height, 0, kLongestSheet);
  SheetOrientation = orientation;
  SourceBin = bin;
  ApplyPaperSettings();
}

bool TrpPrinter::IsSameSettings(int code, int width, int orientation, int bin, int height) const {
  if (code != PaperCode) return false;
  if (code == 256)
    return orientation == SheetOrientation && std::abs(width - SheetWidth) <= 1 && std::abs(height - SheetHeight) <= 1;
  return orientation == SheetOrientation && (bin == SourceBin || (bin & 0xFFFF) == 0xFFFF);
}

void TrpPrinter::FillPageGeometry(TrpPageGeometry& g) const {
  if (IsVirtual()) {
    g.DesignPageWidth = RoundEven(SheetWidth * kDesignDpi / 254);
    g.DesignPageHeight = RoundEven(SheetHeight * kDesignDpi / 254);
    g.DesignOffsetX = g.DesignOffsetY = RoundEven(50 * kDesignDpi / 254);
    g.DesignPrintWidth = g.DesignPageWidth - 2 * g.DesignOffsetX;
    g.DesignPrintHeight = g.DesignPageHeight - 2 * g.DesignOffsetY;
    return;
  }
  platform::print::DeviceMetrics m = platform::print::Catalogue().Metrics(SelectedName());
  double kx = m.dpiX > 0 ? kDesignDpi / m.dpiX : 0;
  double ky = m.dpiY > 0 ? kDesignDpi / m.dpiY : 0;
  g.DevPageWidth = m.physicalWidth;
  g.DevPageHeight = m.physicalHeight;
  g.DevOffsetX = m.offsetX;
  g.DevOffsetY = m.offsetY;
  g.DevPrintWidth = m.printableWidth;
  g.DevPrintHeight = m.printableHeight;
  g.DesignPageWidth = RoundEven(kx * g.DevPageWidth);
  g.DesignPageHeight = RoundEven(ky * g.DevPageHeight);
  g.DesignOffsetX = RoundEven(kx * g.DevOffsetX);
  g.DesignOffsetY = RoundEven(ky * g.DevOffsetY);
  g.DesignPrintWidth = RoundEven(kx * g.DevPrintWidth);
  g.DesignPrintHeight = RoundEven(ky * g.DevPrintHeight);
}

void TrpPrinter::UpdateFromPrinter() {
  if (!IsVirtual()) ReadPrinterSettings();
}

int TrpPrinter::PaperSizeIndex(int code) const {
  int i = static_cast<int>(PaperCodes.indexOf(code));
  return i < 0 ? PaperCount - 1 : i;
}

int TrpPrinter::BinIndex(int code) const {
  int i = static_cast<int>(BinCodes.indexOf(code));
  return i < 0 ? 0 : i;
}

TPaperChoices PaperChoices(const TrpPrinter& printer, int kept) {
  TPaperChoices c;
  const int n = static_cast<int>(std::min(printer.PaperCodes.size(), printer.PaperTitles.size()));
  c.codes = printer.PaperCodes.mid(0, n);
  c.titles = printer.PaperTitles.mid(0, n);
  c.index = static_cast<int>(c.codes.indexOf(kept));
  if (c.index < 0) {
    QString title = QStringLiteral("纸张%1").arg(kept);
    for (const TPaperInfo& p : PaperTable())
      if (p.code == kept) title = LoadLangString(p.titleId);
    c.codes << kept;
    c.titles << title;
    c.index = n;
  }
  return c;
}

namespace {

struct EngineGlobals {
  TrpPrinter printer;
  int defaultPaperCode = 9;
};

std::unique_ptr<EngineGlobals>& Globals() {
  static std::unique_ptr<EngineGlobals> g;
  return g;
}

EngineGlobals& Started() {
  auto& g = Globals();
  if (!g) {
    g = std::make_unique<EngineGlobals>();
    // A printer service that fails at start leaves the empty lists and paper code 9.
    try {
      g->printer.AssignPrinter();
      g->defaultPaperCode = g->printer.PaperCode;
    } catch (const std::exception&) {
    }
  }
  return *g;
}

}  // namespace

TrpPrinter& EnginePrinter() { return Started().printer; }
int DefaultPaperCode() { return Started().defaultPaperCode; }
void ResetEnginePrinter() { Globals().reset(); }
bool PrinterReady() { return Globals() != nullptr; }

}  // namespace report
