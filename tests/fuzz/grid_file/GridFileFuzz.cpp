// Feeds arbitrary bytes to the string grid's file loaders: a compound file goes to the .xls
// reader, a package to the .xlsx reader, anything else to the delimited-text reader. The grid's
// cells are read back after each load.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdint>

#include "stringgrid/ProGrid.h"

namespace {

QString FilePath(const char* suffix) {
  return QDir::tempPath() + QStringLiteral("/grid-file-fuzz-%1.%2").arg(QCoreApplication::applicationPid()).arg(suffix);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "grid_file_fuzz";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  (void)app;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const bool xls = bytes.startsWith("\xD0\xCF\x11\xE0");
  const bool xlsx = bytes.startsWith("PK");
  const QString path = FilePath(xls ? "xls" : xlsx ? "xlsx" : "csv");
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(bytes);
  }
  stringgrid::TProStringGrid grid;
  try {
    if (xls || xlsx) grid.LoadFromXLS(path);
    else grid.LoadFromCSV(path, 200);
  } catch (const stringgrid::EProGridReadError&) {
  }
  // Bounded, so a far cell does not make one run slow.
  for (int r = 0; r < qMin(grid.RowCount(), 200); ++r) {
    for (int c = 0; c < qMin(grid.ColCount(), 50); ++c) (void)grid.ReadCellText(c, r);
  }
  QFile::remove(path);
  return 0;
}
