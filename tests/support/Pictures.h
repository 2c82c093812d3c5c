#pragma once
// Pictures of windows: what a test checks on them, and a copy kept for a person to look at when
// LIBRARY_SCREENSHOTS names a folder (the one variable for pictures, printed files and pages;
// the checks run regardless, and nothing is kept without it).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QWidget>

namespace test_support {

inline void KeepPicture(const QImage& image, const QString& name) {
  const QString dir = qEnvironmentVariable("LIBRARY_SCREENSHOTS");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  image.save(QDir(dir).filePath(name + ".png"));
}

// A copy of a file a test wrote (a PDF, a page), under `name` or its own name.
inline void KeepFile(const QString& file, const QString& name = QString()) {
  const QString dir = qEnvironmentVariable("LIBRARY_SCREENSHOTS");
  if (dir.isEmpty() || !QFile::exists(file)) return;
  QDir().mkpath(dir);
  const QString target = QDir(dir).filePath(name.isEmpty() ? QFileInfo(file).fileName() : name);
  QFile::remove(target);
  QFile::copy(file, target);
}

// The window as painted; kept under `name` when pictures are asked for.
inline QImage Picture(QWidget* w, const QString& name) {
  const QImage image = w->grab().toImage();
  KeepPicture(image, name);
  return image;
}

// Distinct colours inside `area` (all of the picture when empty), counted up to `cap`: text,
// frames and edges give many, a window that painted nothing gives one or two.
inline int Colours(const QImage& image, QRect area = {}, int cap = 64) {
  if (area.isEmpty()) area = image.rect();
  area &= image.rect();
  QSet<QRgb> seen;
  for (int y = area.top(); y <= area.bottom(); y += 2)
    for (int x = area.left(); x <= area.right(); x += 2) {
      seen.insert(image.pixel(x, y));
      if (seen.size() >= cap) return cap;
    }
  return static_cast<int>(seen.size());
}

// A child's rectangle on its window's picture (device pixels of the grab).
inline QRect AreaOf(const QImage& shot, QWidget* window, QWidget* child) {
  const qreal ratio = shot.devicePixelRatio();
  const QRect r(child->mapTo(window, QPoint(0, 0)), child->size());
  return QRect(int(r.x() * ratio), int(r.y() * ratio), int(r.width() * ratio), int(r.height() * ratio));
}

}  // namespace test_support
