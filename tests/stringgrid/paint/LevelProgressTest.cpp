// The level-coloured progress cell: its colours by threshold, stacking, blocks, gradient,
// border, percentage text and margins, sampled where it paints.
#include <gtest/gtest.h>

#include <QTest>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace {

// A shown grid whose cell (1,1) is a progress cell 200 pixels wide, with a solid, different colour
// for each level and for the part not done, so that one pixel tells which level was painted.
// Colours are written blue-green-red: 0x00FFFF is yellow.
struct LevelGrid {
  LevelGrid() {
    grid.resize(420, 200);
    grid.SetColWidths(1, 200);
    grid.SetDefaultRowHeight(24);
    TCellGraphic* g = grid.CreateCellGraphic(1, 1);
    g->CellType = ctXPProgress;
    // With a range of 0 to 100 the cell's number is also its percentage.
    g->CellErrFrom = 0;
    g->CellErrLen = 100;
    TGridProgressAppearance& a = grid.ProgressAppearance;
    // Gradient and text would both alter the pixels that At() compares exactly.
    a.ShowGradient = false;
    a.ShowPercentage = false;
    a.Level0Color = 0x00FF00;     // green
    a.Level1Color = 0x00FFFF;     // yellow
    a.Level2Color = 0xFF00FF;     // magenta
    a.Level3Color = 0x0000FF;     // red
    a.UnCompleteColor = 0xFF0000;  // blue
    grid.show();
    // EXPECT, because a fatal ASSERT returns from its function and cannot be used in a
    // constructor.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  // The colour at a fraction of the cell's width, on its middle line.
  QColor At(double fraction) {
    grid.viewport()->repaint();
    const QRect r = grid.UnclippedCellRect(1, 1);
    return grid.viewport()->grab().toImage().pixelColor(r.left() + static_cast<int>(r.width() * fraction), r.center().y());
  }
  TProStringGrid grid;
};

}  // namespace

TEST(LevelProgress, ColourByThresholdAndStacking) {
  LevelGrid s;
  struct Case {
    int value;
    bool stacked;
    QColor at10, at60, at80, at95;
  };
  const QColor green(0, 255, 0), yellow(255, 255, 0), magenta(255, 0, 255), red(255, 0, 0), blue(0, 0, 255);
  // The thresholds are the grid's defaults. Unstacked, the whole done part takes the colour of the
  // level reached: 80 is yellow even at a tenth of the width. Stacked, each stretch keeps its own
  // level's colour: 85 is green at 0.60, yellow at 0.80 and still blue at 0.95.
  const std::vector<Case> cases = {
      {50, false, green, blue, blue, blue},
      {80, false, yellow, yellow, blue, blue},
      {95, false, magenta, magenta, magenta, blue},
      {100, false, red, red, red, red},
      {85, true, green, green, yellow, blue},
      {100, true, green, green, yellow, red},
  };
  for (const Case& c : cases) {
    s.grid.ProgressAppearance.Stacked = c.stacked;
    s.grid.WriteCellText(1, 1, QString::number(c.value));
    EXPECT_EQ(s.At(0.10), c.at10) << c.value << c.stacked;
    EXPECT_EQ(s.At(0.60), c.at60) << c.value << c.stacked;
    EXPECT_EQ(s.At(0.80), c.at80) << c.value << c.stacked;
    EXPECT_EQ(s.At(0.95), c.at95) << c.value << c.stacked;
  }
  // Other thresholds move the colour change.
  s.grid.ProgressAppearance.Stacked = false;
  // The value 50 was green above; with level 1 starting at 40 it turns yellow.
  s.grid.ProgressAppearance.Level1Perc = 40;
  s.grid.WriteCellText(1, 1, "50");
  EXPECT_EQ(s.At(0.10), yellow);
  // 50 now passes both 40 and 45, and the higher level wins.
  s.grid.ProgressAppearance.Level2Perc = 45;
  EXPECT_EQ(s.At(0.10), magenta);
}

TEST(LevelProgress, BlocksGradientBorderTextAndMargins) {
  LevelGrid s;
  s.grid.WriteCellText(1, 1, "50");
  const QRect r = s.grid.UnclippedCellRect(1, 1);
  // Samples the middle line over the cell's left half only, which is the done part at a value of
  // 50.
  auto row = [&] {
    s.grid.viewport()->repaint();
    const QImage img = s.grid.viewport()->grab().toImage();
    std::vector<QColor> out;
    for (int x = r.left(); x < r.left() + r.width() / 2; ++x) out.push_back(img.pixelColor(x, r.center().y()));
    return out;
  };
  auto countOf = [](const std::vector<QColor>& v, QColor c) { return std::count(v.begin(), v.end(), c); };
  const QColor green(0, 255, 0);
  const long smooth = countOf(row(), green);
  s.grid.ProgressAppearance.CompletionSmooth = false;  // blocks with gaps between them
  const long blocks = countOf(row(), green);
  EXPECT_LT(blocks, smooth);
  // The gaps must take away some green, yet less than half of it.
  EXPECT_GT(blocks, smooth / 2);
  s.grid.ProgressAppearance.CompletionSmooth = true;
  // A gradient runs from the end colour at the edges to the colour in the middle.
  s.grid.ProgressAppearance.ShowGradient = true;
  s.grid.ProgressAppearance.Level0ColorTo = 0xFFFFFF;
  s.grid.ProgressAppearance.Steps = 4;
  s.grid.viewport()->repaint();
  QImage img = s.grid.viewport()->grab().toImage();
  // A quarter of the width lies well inside the done half.
  const int x = r.left() + r.width() / 4;
  EXPECT_EQ(img.pixelColor(x, r.center().y()), green);
  // Pure green has no blue, so blue near the top edge can only come from the white end colour.
  EXPECT_GT(img.pixelColor(x, r.top() + 4).blue(), 100);
  s.grid.ProgressAppearance.ShowGradient = false;
  // Border and percentage text.
  s.grid.ProgressAppearance.ShowBorder = true;
  s.grid.ProgressAppearance.BorderColor = 0x00FFFF;
  s.grid.ControlLook.ProgressMarginX = 6;
  s.grid.ControlLook.ProgressMarginY = 4;
  s.grid.viewport()->repaint();
  img = s.grid.viewport()->grab().toImage();
  // The border stands exactly at the margin, 6 pixels in; 3 pixels in is still outside the bar.
  EXPECT_EQ(img.pixelColor(r.left() + 6, r.center().y()), QColor(255, 255, 0));
  EXPECT_NE(img.pixelColor(r.left() + 3, r.center().y()), QColor(255, 255, 0));
  EXPECT_EQ(img.pixelColor(r.center().x(), r.top() + 4), QColor(255, 255, 0));
  s.grid.ProgressAppearance.ShowPercentage = true;
  s.grid.ProgressAppearance.CompleteFontColor = 0x000000;
  s.grid.viewport()->repaint();
  img = s.grid.viewport()->grab().toImage();
  int dark = 0;
  // Searches 60 columns around the cell's middle. Pure green, blue and yellow have a lightness of
  // about 127, so below 60 only the black text counts.
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int xx = r.left() + 70; xx < r.left() + 130; ++xx) dark += img.pixelColor(xx, y).lightness() < 60;
  EXPECT_GT(dark, 10);
}
