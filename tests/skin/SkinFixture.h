#pragma once
// Skin archives for the tests: the shipped drawings of one scheme, written to a temporary
// folder, with the item list open to changes.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include "SkinDesign.h"
#include "SkinWriter.h"

namespace skintest {

inline QList<skinmaker::SkinItem> Items(int scheme = 0) {
  return skinmaker::DrawSkin(skinmaker::ShippedSkins().at(scheme));
}

inline QByteArray Archive(const QList<skinmaker::SkinItem>& items,
                          const skinmaker::ArchiveOptions& options = {}) {
  return skinmaker::SkinArchive(skinmaker::ItemFile(items), options);
}

class SkinFiles {
 public:
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
  }
  QString Shipped(int scheme = 0) { return Write(QStringLiteral("s%1.skz").arg(scheme), Archive(Items(scheme))); }
  QString Path(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
};

}  // namespace skintest
