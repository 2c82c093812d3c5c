// Writes the skins shipped in resources/skin/ (run by hand after a change):
//   make_skins <folder>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "SkinDesign.h"
#include "SkinWriter.h"

int main(int argc, char** argv) {
  // Must precede the QGuiApplication constructor, which picks the platform plugin; no display is
  // then needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Checked after Qt has removed the options it recognises from argc.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_skins <folder>\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  for (const skinmaker::SkinScheme& scheme : skinmaker::ShippedSkins()) {
    QFile out(folder.filePath(scheme.file));
    if (!out.open(QIODevice::WriteOnly)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
      // Stops at the first failure; skins already written stay in the folder.
      return 1;
    }
    out.write(skinmaker::SkinArchive(skinmaker::ItemFile(skinmaker::DrawSkin(scheme))));
  }
  return 0;
}
