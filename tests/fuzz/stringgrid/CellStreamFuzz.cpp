// Reads arbitrary bytes as a cell stream and as a delimited-text line, then uses what was read.
#include <QApplication>
#include <QByteArray>
#include <cstdint>

#include "stringgrid/ProGrid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
  // static like the application itself.
  static int argc = 1;
  static char name[] = "cell_stream_fuzz";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    // Qt picks its platform plugin while the application is constructed, so the variable must be
    // set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  (void)app;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  stringgrid::TProStringGrid grid;
  grid.SetRowCount(20);
  try {
    grid.ReadCellStream(QPoint(1, 1), bytes);
  } catch (const stringgrid::EProGridReadError&) {
  }
  // Reached after a read error as well, so whatever the grid holds by then is still read.
  for (int r = 0; r < grid.RowCount(); ++r) {
    for (int c = 0; c < grid.ColCount(); ++c) (void)grid.ReadCellText(c, r);
  }
  (void)grid.WriteCellStream(QRect(0, 0, grid.ColCount(), grid.RowCount()));
  const QString line = QString::fromUtf8(bytes);
  (void)stringgrid::TProStringGrid::DetectDelimiter(line, line);
  return 0;
}
