// Drawing helpers and prepared skin pieces, checked pixel by pixel.
#include <QPainter>
#include <gtest/gtest.h>

#include "SkinFixture.h"
#include "skin/SkinDraw.h"
#include "skin/SkinItems.h"
#include "skin/SkinReader.h"
#include "skin/SkinRes.h"

using namespace skin;

namespace {

// A bitmap whose every pixel tells where it came from: red = x, green = y.
QImage Coded(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 10 + 5, y * 10 + 5, 200));
  return image;
}

QImage Canvas(int w, int h) {
  QImage c(w, h, QImage::Format_RGB32);
  c.fill(Qt::black);
  return c;
}

QPoint Source(const QImage& c, int x, int y) {
  const QRgb p = c.pixel(x, y);
  if (qBlue(p) != 200) return QPoint(-1, -1);
  return QPoint((qRed(p) - 5) / 10, (qGreen(p) - 5) / 10);
}

}  // namespace

TEST(SkinDraw, NineGridCornersOfANineByNineBitmap) {
  QImage c = Canvas(40, 20);
  QPainter p(&c);
  const NineGridResult r = DrawNineGridBitmap(p, Coded(9, 9), {0, 0, 40, 20}, false, -1);
  p.end();
  EXPECT_EQ(r.tl.Rect(), QRect(0, 0, 4, 4));
  EXPECT_EQ(r.tr.Rect(), QRect(37, 0, 3, 4));
  EXPECT_EQ(r.bl.Rect(), QRect(0, 17, 4, 3));
  EXPECT_EQ(r.br.Rect(), QRect(37, 17, 3, 3));
  // Corners are copied 1:1 from their own corner of the source.
  EXPECT_EQ(Source(c, 0, 0), QPoint(0, 0));
  EXPECT_EQ(Source(c, 37, 0), QPoint(6, 0));
  EXPECT_EQ(Source(c, 0, 17), QPoint(0, 6));
  EXPECT_EQ(Source(c, 39, 19), QPoint(8, 8));
  // The left edge is stretched from source row 4, the right edge from row 5.
  EXPECT_EQ(Source(c, 0, 10).y(), 4);
  EXPECT_EQ(Source(c, 39, 10).y(), 5);
}

TEST(SkinDraw, NineGridIntoThreePixelsDrawsOnlyTheTopLeftCorner) {
  QImage c = Canvas(40, 3);
  QPainter p(&c);
  const NineGridResult r = DrawNineGridBitmap(p, Coded(9, 9), {0, 0, 40, 3}, false, -1);
  p.end();
  EXPECT_EQ(r.tl.Rect(), QRect(0, 0, 4, 1));
  EXPECT_EQ(r.tr.Width(), 0);
  EXPECT_EQ(r.br.Width(), 0);
  EXPECT_EQ(Source(c, 39, 0), QPoint(-1, -1));  // nothing else drawn
  EXPECT_EQ(Source(c, 3, 0), QPoint(3, 0));
}

TEST(SkinDraw, ThreeFramesGradientsAndText) {
  // Three frames: ends unstretched, middle stretched; narrower than a frame: frame 1 cut.
  QImage strip = Coded(9, 2);
  QImage c = Canvas(20, 2);
  {
    QPainter p(&c);
    DrawThreeFrameBitmap(p, strip, {0, 0, 20, 2}, false, -1);
  }
  EXPECT_EQ(Source(c, 0, 0), QPoint(0, 0));
  EXPECT_EQ(Source(c, 19, 0), QPoint(8, 0));
  EXPECT_EQ(Source(c, 10, 0).x() / 3, 1);

  // A two-pixel gradient is one row of each end colour.
  QImage g = Canvas(4, 2);
  {
    QPainter p(&g);
    GradientFillVertical(p, {0, 0, 4, 2}, Qt::red, Qt::blue);
  }
  EXPECT_EQ(g.pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(g.pixelColor(0, 1), QColor(Qt::blue));

  const QFontMetrics fm(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
  EXPECT_EQ(FitTextWithEllipsis(fm, QStringLiteral("书籍管理"), 1000), QStringLiteral("书籍管理"));
  EXPECT_EQ(FitTextWithEllipsis(fm, QStringLiteral("书籍管理"), 1), QStringLiteral("书..."));
  EXPECT_EQ(FitTextWithEllipsis(fm, QStringLiteral("书"), 1), QStringLiteral("书"));
}

TEST(SkinDraw, RegionKeepsOnlyOpaqueTitlePixels) {
  // A title row whose last pixel is opaque and all others transparent gives that one pixel.
  QImage title(6, 3, QImage::Format_RGB32);
  title.fill(qRgb(255, 0, 255));
  title.setPixel(5, 0, qRgb(1, 2, 3));
  const QRegion r = ApplySkinWindowRegion(title, QImage(), true, false, 0, 1, -1, -1, 0xFF00FF, 10, 6);
  EXPECT_TRUE(r.contains(QPoint(5, 0)));
  EXPECT_FALSE(r.contains(QPoint(4, 0)));
  EXPECT_FALSE(r.contains(QPoint(0, 1)));
  EXPECT_TRUE(r.contains(QPoint(0, 2)));  // rows after the scanned ones are whole
  EXPECT_TRUE(r.contains(QPoint(3, 9)));
  // -1/-1 scans every row of the title.
  const QRegion all = ApplySkinWindowRegion(title, QImage(), true, false, -1, -1, -1, -1, 0xFF00FF, 10, 6);
  EXPECT_FALSE(all.contains(QPoint(0, 2)));
}

TEST(SkinRes, ScrollThumbPiecesAndProgressCaps) {
  QList<skinmaker::SkinItem> items = skintest::Items();
  // A 10-pixel-high thumb: caps rows 0-2 and 7-9, upper stretch row 4, grip rows 5-6, lower row 6.
  for (auto& item : items)
    if (item.name == "SKIN2_SCROLLBAR") item = skinmaker::BitmapItem("SKIN2_SCROLLBAR", Coded(3, 10));
  items.removeIf([](const skinmaker::SkinItem& i) { return i.name == "SKIN2_PROGRESSBAR4"; });
  skintest::SkinFiles files;
  TskSkinReader reader;
  reader.LoadSkinFile(files.Write(QStringLiteral("t.skz"), skintest::Archive(items)), {});
  ASSERT_TRUE(reader.Loaded());
  TskSkinScrollBtnRes scroll;
  scroll.SetReader(&reader);
  const int rows[5][2] = {{0, 3}, {4, 1}, {5, 2}, {6, 1}, {7, 3}};  // first row, height
  for (int n = 1; n <= 5; ++n) {
    const QImage& piece = scroll.VertThumbBitmap(n);
    ASSERT_EQ(piece.height(), rows[n - 1][1]) << n;
    EXPECT_EQ(Source(piece, 1, 0).y(), rows[n - 1][0]) << n;
  }
  EXPECT_EQ(scroll.HorzThumbBitmap(3).width(), 2);  // turned for horizontal bars
  EXPECT_FALSE(scroll.UsesWholeScrollBar());
  EXPECT_EQ(scroll.VertArrowBitmap(1).width(), 16);

  TskSkinProgressBarRes progress;
  progress.SetReader(&reader);
  EXPECT_EQ(progress.LastCapWidth(), 0);
  EXPECT_EQ(progress.FirstCapWidth(), 3);
}

TEST(SkinDraw, ArrowsSeparatorsAndInclusiveRectangles) {
  // Each arrow's corners, black when enabled; disabled: grey over a white copy one pixel down-right.
  struct Case {
    void (*draw)(QPainter&, int, int, bool);
    QList<QPoint> corners;
  };
  const QList<Case> cases = {
      {DrawDownArrow, {{10, 10}, {16, 10}, {13, 13}}},
      {DrawUpArrow, {{10, 10}, {7, 13}, {13, 13}}},
      {DrawLeftArrow, {{10, 10}, {13, 13}, {13, 7}}},
      {DrawRightArrow, {{10, 10}, {10, 16}, {13, 13}}},
  };
  for (const Case& c : cases) {
    for (bool enabled : {true, false}) {
      QImage image(24, 24, QImage::Format_RGB32);
      image.fill(Qt::blue);
      {
        QPainter p(&image);
        c.draw(p, 10, 10, enabled);
      }
      const QColor ink = enabled ? QColor(Qt::black) : QColor(128, 128, 128);
      for (const QPoint& pt : c.corners) EXPECT_EQ(image.pixelColor(pt), ink) << pt.x() << "," << pt.y();
      EXPECT_EQ(image.pixelColor(c.corners.at(2) + QPoint(1, 1)) == QColor(Qt::white), !enabled);
    }
  }
  QImage menu(100, 10, QImage::Format_RGB32);
  menu.fill(Qt::white);
  {
    QPainter p(&menu);
    DrawMenuSeparator(p, QRect(0, 0, 100, 5), QColor(132, 130, 132), true, 26);
  }
  EXPECT_EQ(menu.pixelColor(29, 2), QColor(Qt::white));
  EXPECT_EQ(menu.pixelColor(30, 2), QColor(132, 130, 132));
  EXPECT_EQ(menu.pixelColor(97, 2), QColor(132, 130, 132));
  EXPECT_EQ(menu.pixelColor(98, 2), QColor(Qt::white));
  EXPECT_EQ(menu.pixelColor(50, 1), QColor(Qt::white));
  // Right and bottom edges count as inside.
  const QRect r(0, 0, 10, 10);
  EXPECT_TRUE(XYWithinRect(10, 10, r));
  EXPECT_FALSE(XYWithinRect(11, 10, r));
  EXPECT_FALSE(PointWithinRect(QPoint(-1, 0), r));
}
