#pragma once
// Pictures of windows: what a test checks on them, and a copy kept for a person to look at when
// LIBRARY_SCREENSHOTS names a folder (the one variable for pictures; the checks run regardless).
#include <QDir>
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
