/*
 * Paints the indicator images and sort markers in code and hands out references to one shared set.
 * The first IndicatorGlyph or SortMarkerGlyph call builds the whole set through Shared, so the GUI
 * application must already exist, as QPixmap requires. A cleanup routine frees the set with the
 * application object, so a returned reference must not be kept beyond that.
 */
#include "grid/GridGlyphsGx.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <memory>

namespace grid {
namespace {

struct Glyphs {
  std::array<QPixmap, 7> indicators;
  std::array<QPixmap, 2> markers;
};

Glyphs* glyphs = nullptr;

QPixmap Blank(int w, int h) {
  QPixmap pm(w, h);
  // A new QPixmap has undefined pixels, so it is cleared before anything is painted on it.
  pm.fill(Qt::transparent);
  return pm;
}

QPixmap Arrow(const QColor& colour, const QColor& background) {
  QPixmap pm = Blank(8, 11);
  QPainter p(&pm);
  // An invalid colour, as {} gives, leaves the background transparent.
  if (background.isValid()) p.fillRect(pm.rect(), background);
  p.setRenderHint(QPainter::Antialiasing, false);
  QPainterPath path;
  path.moveTo(2, 1);
  path.lineTo(7, 5.5);
  path.lineTo(2, 10);
  path.closeSubpath();
  p.fillPath(path, colour);
  return pm;
}

QPixmap EditGlyph() {
  QPixmap pm = Blank(8, 11);
  QPainter p(&pm);
  p.setPen(Qt::black);
  p.drawLine(4, 1, 4, 9);
  p.drawLine(2, 1, 6, 1);
  p.drawLine(2, 9, 6, 9);
  return pm;
}

QPixmap InsertGlyph() {
  QPixmap pm = Blank(8, 11);
  QPainter p(&pm);
  p.setPen(Qt::black);
  p.drawLine(4, 2, 4, 8);
  p.drawLine(1, 5, 7, 5);
  p.drawLine(2, 3, 6, 7);
  p.drawLine(2, 7, 6, 3);
  return pm;
}

QPixmap Dot() {
  QPixmap pm = Blank(8, 11);
  QPainter p(&pm);
  p.fillRect(3, 4, 3, 3, Qt::black);
  return pm;
}

QPixmap Marker(bool down) {
  QPixmap pm = Blank(11, 7);
  QPainter p(&pm);
  QPainterPath path;
  if (down) {
    path.moveTo(1, 1);
    path.lineTo(10, 1);
    path.lineTo(5.5, 6);
  } else {
    path.moveTo(1, 6);
    path.lineTo(10, 6);
    path.lineTo(5.5, 1);
  }
  path.closeSubpath();
  p.fillPath(path, QColor(0x40, 0x40, 0x40));
  return pm;
}

Glyphs& Shared() {
  if (!glyphs) {
    glyphs = new Glyphs;
    // The order must follow TIndicatorGlyph, whose values index this array: igEdit = 1 picks
    // EditGlyph().
    glyphs->indicators = {Arrow(Qt::black, {}), EditGlyph(), InsertGlyph(), Dot(), Arrow(Qt::black, {}),
                          Arrow(Qt::white, {}), Arrow(Qt::black, QColor(255, 255, 0))};
    glyphs->markers = {Marker(true), Marker(false)};
    qAddPostRoutine([] {
      delete glyphs;
      glyphs = nullptr;
    });
  }
  return *glyphs;
}

}  // namespace

const QPixmap& IndicatorGlyph(TIndicatorGlyph glyph) { return Shared().indicators[static_cast<std::size_t>(glyph)]; }

// An index other than 1 gives the down marker, so no value can overrun the array.
const QPixmap& SortMarkerGlyph(int index) { return Shared().markers[index == 1 ? 1 : 0]; }

QFont SortIndexFont() {
  QFont font(QStringLiteral("Arial"));
  // The markers are 7 pixels high, so this comes to max(6, 7 - 1) = 6.
  font.setPixelSize(std::max(6, SortMarkerGlyph(0).height() - 1));
  return font;
}

}  // namespace grid
