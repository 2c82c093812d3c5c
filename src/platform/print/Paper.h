#pragma once
// Paper sizes, bins and device metrics as the printing code of the system sees them. Paper codes
// are the Windows paper numbers (9 = A4, 256 = a custom size); sizes are tenths of a millimetre.
#include <QList>
#include <QPageSize>
#include <QString>

namespace platform::print {

inline constexpr int kCustomPaper = 256;
inline constexpr int kDefaultBin = -1;

struct PaperInfo {
  int code = kCustomPaper;
  QString name;
  int width = 0;   // portrait, tenths of a millimetre
  int height = 0;
};

struct BinInfo {
  int code = kDefaultBin;
  QString name;
  // The print service's own name of the tray (its media-source keyword); empty where the
  // printer is not reached through the print service.
  QString keyword;
};

// The paper a printer holds or a caller asks for.
struct PaperSetup {
  int paperCode = 9;
  int width = 2100;   // as oriented, tenths of a millimetre
  int height = 2970;
  bool landscape = false;
  int bin = kDefaultBin;
  bool operator==(const PaperSetup&) const = default;
};

// Device pixels of one page of a printer.
struct DeviceMetrics {
  int dpiX = 0;
  int dpiY = 0;
  int physicalWidth = 0;
  int physicalHeight = 0;
  int offsetX = 0;  // unprintable left margin
  int offsetY = 0;  // unprintable top margin
  int printableWidth = 0;
  int printableHeight = 0;
  bool operator==(const DeviceMetrics&) const = default;
};

// Windows paper code of a page size; kCustomPaper when it has none.
int PaperCodeOf(const QPageSize& size);
// Page size of a paper code; a custom (or unknown) code takes the given portrait size.
QPageSize PageSizeOf(int code, int width, int height);
// Portrait size of a page size in tenths of a millimetre.
void PaperSizeOf(const QPageSize& size, int* width, int* height);

// Metrics of a sheet on a device with the given resolution and unprintable margins (device pixels).
DeviceMetrics MetricsFor(const PaperSetup& paper, int dpi, int offsetX = 0, int offsetY = 0);

}  // namespace platform::print
