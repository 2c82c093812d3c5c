/*
 * Checks the helpers for placing a popup, drawing or measuring edit text, and scaling integers,
 * using plain rectangles and an off-screen image instead of a real editor.
 */
#include "editors/Drawing.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace editors {
namespace {

TEST(KeepPopupOnScreen, PlacesThePopupByTheScreenRule) {
  const QRect work(0, 0, 1000, 800);
  struct Case {
    QPoint proposed;
    // The proposed point is the editor's bottom, so opening above subtracts both heights: 700 - 21
    // - 200 = 479. On the right, 1000 - 206 = 794.
    int width, height, editorHeight;
    QPoint expected;
  };
  const Case cases[] = {
      {{100, 300}, 206, 136, 21, {100, 300}},   // fits below: stays
      {{100, 700}, 206, 200, 21, {100, 479}},   // more room above: opens above the editor
      {{100, 650}, 206, 200, 21, {100, 429}},
      {{100, 90}, 206, 800, 21, {100, 90}},     // too tall, but less room above: stays
      {{900, 300}, 206, 136, 21, {794, 300}},   // right side meets the work area's
      {{-50, 300}, 206, 136, 21, {0, 300}},
  };
  for (const auto& c : cases) {
    QPoint p = c.proposed;
    KeepPopupOnScreen(p, c.width, c.height, c.editorHeight, work);
    EXPECT_EQ(p, c.expected) << c.proposed.x() << "," << c.proposed.y();
  }
}

TEST(DrawEditText, FillsOrKeepsTheBackgroundAndMeasures) {
  QImage image(80, 20, QImage::Format_RGB32);
  const QFont font;
  for (const bool noFill : {false, true}) {
    // Repainted white on each pass, or the yellow of the first would hide a missing dtNoFill in
    // the second.
    image.fill(Qt::white);
    QPainter p(&image);
    DrawEditText(&p, "ab", nullptr, Qt::black, Qt::yellow, font, QBrush(Qt::yellow),
                 noFill ? dtNoFill : 0, {0, 0, 80, 20}, {0, 0, 80, 20});
    p.end();
    EXPECT_EQ(image.pixelColor(79, 19), noFill ? QColor(Qt::white) : QColor(Qt::yellow));
  }
  // Starts at -1 so that the 0 expected below proves the height was written. Measuring needs no
  // painter.
  int height = -1;
  EXPECT_EQ(DrawEditText(nullptr, "", &height, Qt::black, Qt::white, font, QBrush(), dtMeasure,
                         {0, 0, 80, 20}, {0, 0, 80, 20}),
            0);
  EXPECT_EQ(height, 0);
}

TEST(MulDiv, RoundsToNearest) {
  // 28 * 17 / 10 is 47.6, giving 48, and 205 * 137 / 207 is about 135.7, giving 136. The half in
  // -2.5 goes away from zero.
  EXPECT_EQ(MulDiv(28, 17, 10), 48);
  EXPECT_EQ(MulDiv(22, 4, 22), 4);
  EXPECT_EQ(MulDiv(205, 137, 207), 136);
  EXPECT_EQ(MulDiv(-5, 1, 2), -3);
}

}  // namespace
}  // namespace editors
