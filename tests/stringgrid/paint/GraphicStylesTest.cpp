// Check boxes and radio groups in each control style, enabled or not, and rotated text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include "stringgrid/ProGrid.h"
#include "stringgrid/GridUnit.h"
#include "stringgrid/paint/ProXPVS.h"

using namespace stringgrid;

namespace {

// A glyph whose one-pixel frame is in its key colour (the top-left pixel's): drawn, the frame
// lets the cell show through.
QImage Framed(int w, int h, QColor c) {
  // RGB32 has no alpha, so only the key colour can make the frame transparent. What remains is the
  // inside: 8 by 8, or 64 pixels, for a 10 by 10 glyph and 100 for a 12 by 12 one, the counts the
  // tests expect.
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::yellow);
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x) img.setPixelColor(x, y, c);
  return img;
}

// Each channel may differ by up to 23, which lets slightly blended pixels match.
bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 && std::abs(a.blue() - b.blue()) < 24;
}

int Count(const QImage& image, const QRect& r, QColor c) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += Near(image.pixelColor(x, y), c);
  return n;
}

struct Shown {
  TProStringGrid grid;
  Shown() {
    grid.SetDefaultColWidth(120);
    grid.resize(600, 300);
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  // grab renders the viewport anew, so settings written straight to fields show up without an
  // update first.
  QImage Shot() { return grid.viewport()->grab().toImage(); }
  QRect Cell(int c, int r) { return grid.UnclippedCellRect(c, r); }
};

}  // namespace

TEST(GraphicStyles, RadioGlyphsMarkTheCheckedButton) {
  Shown s;
  TProStringGrid& g = s.grid;
  g.ControlLook.ControlStyle = csGlyph;
  g.ControlLook.RadioOnGlyph = Framed(10, 10, Qt::blue);
  g.ControlLook.RadioOffGlyph = Framed(10, 10, Qt::red);
  // Column 1 picks its button by index. Columns 2 and 3 pass -1, so the cell text decides: "zz"
  // matches no caption and "a" matches the first.
  g.AddRadio(1, 2, true, {"a", "b"}, 1);
  g.AddRadio(2, 2, true, {"a", "b"}, -1);
  g.WriteCellText(2, 2, "zz");  // no caption matches: nothing checked
  g.AddRadio(3, 2, true, {"a", "b"}, -1);
  g.WriteCellText(3, 2, "a");
  const QImage img = s.Shot();
  struct Case {
    int col, blueLeft, blueRight;
  } cases[] = {{1, 0, 64}, {2, 0, 0}, {3, 64, 0}};
  for (const Case& c : cases) {
    const QRect cell = s.Cell(c.col, 2);
    // The first 14 pixels hold the first button's 10-pixel glyph, and the second button falls in
    // the rest. Index 1 therefore puts the 64 blue pixels in the rest, and text "a" puts them
    // here.
    const QRect firstHalf(cell.left(), cell.top(), 14, cell.height());
    const QRect rest(cell.left() + 14, cell.top(), cell.width() - 14, cell.height());
    EXPECT_EQ(Count(img, firstHalf, Qt::blue), c.blueLeft) << c.col;
    EXPECT_EQ(Count(img, rest, Qt::blue), c.blueRight) << c.col;
    EXPECT_EQ(Count(img, cell, Qt::yellow), 0) << c.col;
  }
}

TEST(GraphicStyles, RefusedEditsDrawDisabledUnlessAlwaysActive) {
  Shown s;
  TProStringGrid& g = s.grid;
  g.ControlLook.ControlStyle = csClassic;
  g.AddRadio(1, 2, true, {"甲乙丙", "丁"}, 0);
  g.AddCheckBox(2, 2, true);
  // Refuses editing for every cell, which is what makes both controls draw disabled.
  g.OnCanEditCell = [](TProStringGrid*, int, int, bool& can) { can = false; };
  const QColor face = ToQColor(clBtnFace);
  const QImage off = s.Shot();
  // Narrows the cell to the 12 columns from left + 2 to left + 13, where the box stands. A
  // disabled box shows the button face there.
  const QRect box = s.Cell(2, 2).adjusted(2, 2, -s.Cell(2, 2).width() + 14, -2);
  EXPECT_GT(Count(off, box, face), 20);
  EXPECT_EQ(Count(off, s.Cell(1, 2), Qt::black), 0);
  // These two flags override the refusal for drawing: the face fill leaves the box and black
  // returns to the radio cell.
  g.ControlLook.CheckAlwaysActive = true;
  g.ControlLook.RadioAlwaysActive = true;
  g.viewport()->update();
  const QImage on = s.Shot();
  EXPECT_LT(Count(on, box, face), 5);
  EXPECT_GT(Count(on, s.Cell(1, 2), Qt::black), 10);
}

TEST(GraphicStyles, CheckBoxLooks) {
  Shown s;
  TProStringGrid& g = s.grid;
  g.SetGridOptions(g.GridOptions() | grid::goEditing);
  g.AddCheckBox(1, 2, true);
  g.AddCheckBox(2, 2, false);
  // Keeps the 22 leftmost pixel columns, enough for the box.
  const QRect b1 = s.Cell(1, 2).adjusted(0, 0, -s.Cell(1, 2).width() + 22, 0);
  const QRect b2 = s.Cell(2, 2).adjusted(0, 0, -s.Cell(2, 2).width() + 22, 0);
  g.ControlLook.ControlStyle = csCorvel;
  g.ControlLook.Color = clRed;
  QImage img = s.Shot();
  // In this style the mark takes the control colour, so the unchecked box must show no red at all.
  EXPECT_GT(Count(img, b1, Qt::red), 5);
  EXPECT_EQ(Count(img, b2, Qt::red), 0);
  g.ControlLook.ControlStyle = csGlyph;
  g.ControlLook.CheckedGlyph = Framed(12, 12, Qt::green);
  g.ControlLook.UnCheckedGlyph = Framed(12, 12, Qt::magenta);
  img = s.Shot();
  EXPECT_EQ(Count(img, b1, Qt::green), 100);
  EXPECT_EQ(Count(img, b2, Qt::magenta), 100);
  EXPECT_EQ(Count(img, b1, Qt::yellow) + Count(img, b2, Qt::yellow), 0);
  // The theme look without an active theme is the classic one.
  if (!IsThemeActive()) {
    // Runs only when the desktop style is not a theme; ThemedBoxesFollowThePlatformStyle sets the
    // style itself and covers both sides.
    g.ControlLook.ControlStyle = csClassic;
    const QImage classic = s.Shot().copy(b1);
    g.ControlLook.ControlStyle = csTheme;
    EXPECT_EQ(s.Shot().copy(b1), classic);
  }
}

TEST(GraphicStyles, RotatedTextOrigin) {
  Shown s;
  TProStringGrid& g = s.grid;
  const QFontMetrics fm(g.font());
  const int W = fm.horizontalAdvance("turn"), H = fm.height();
  const QRect r(0, 0, 100, 100);
  // The origin is where the text starts, placed so that the turned text keeps 2 pixels from the
  // edges. In the 100-pixel square right-aligned text starts at 98 - W. At 90 degrees it runs
  // upwards, so it starts W below the top margin; at 180 it runs left from the opposite corner; at
  // 270 it runs down from the right margin.
  struct Case {
    int angle;
    TVAlignment v;
    int h;
    QPoint origin;
  } cases[] = {
      {0, vtaTop, grid::taLeftJustify, {2, 2}},
      {0, vtaBottom, grid::taRightJustify, {98 - W, 98 - H}},
      {90, vtaTop, grid::taLeftJustify, {2, 2 + W}},
      {180, vtaTop, grid::taLeftJustify, {2 + W, 2 + H}},
      {270, vtaTop, grid::taRightJustify, {98, 2}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(g.GetRotatedTextOrigin(r, c.angle, c.v, c.h, "turn"), c.origin) << c.angle;
  // Drawn at 90 degrees the text stands in the cell's left strip, from the top down.
  g.SetRowHeights(2, 80);
  g.AddRotated(1, 2, 90, "ROTATED");
  const QImage img = s.Shot();
  const QRect cell = s.Cell(1, 2);
  EXPECT_GT(Count(img, QRect(cell.left(), cell.top(), H + 4, cell.height()), Qt::black), 10);
  // The area starts 2 pixels past the strip checked above and stops 2 short of the cell's right
  // edge, so neither the glyphs nor the grid line can add black.
  EXPECT_EQ(Count(img, QRect(cell.left() + H + 6, cell.top(), cell.width() - H - 8, cell.height()), Qt::black), 0);
}

TEST(GraphicStyles, AutoNumAlignPutsNumbersRight) {
  Shown s;
  TProStringGrid& g = s.grid;
  // Row i + 2 holds text i. Blanks around a number and an exponent still count as a number; "abc"
  // does not.
  const QString texts[] = {"42", " 12.5 ", "1E3", "abc", "7"};
  for (int i = 0; i < 5; ++i) g.WriteCellText(1, i + 2, texts[i]);
  g.SetCellAlignment(1, 6, grid::taCenter);  // an alignment of its own wins
  auto rightSide = [&](int row) {
    const QImage img = s.Shot();
    const QRect c = s.Cell(1, row);
    // For a 120-pixel cell this covers left + 79 to left + 118: short text aligned left or centred
    // does not reach it, and the last column is left out.
    return Count(img, QRect(c.center().x() + 20, c.top(), c.width() / 2 - 20, c.height()), Qt::black) > 0;
  };
  EXPECT_FALSE(rightSide(2));
  g.AutoNumAlign = true;
  const bool expected[] = {true, true, true, false, false};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(rightSide(i + 2), expected[i]) << texts[i].toStdString();
    // The resolved alignment must agree with what was painted; row 6 stays centred although its
    // text is a number.
    EXPECT_EQ(g.ResolveCellAlignment(1, i + 2).first,
              expected[i] ? grid::taRightJustify : i == 4 ? grid::taCenter : grid::taLeftJustify);
  }
}

// The XP-style looks fill the header with the fixed-look gradient and its mirror; the colour
// scheme of this desktop (none) gives the current column's header its white-to-orange look.
TEST(GraphicStyles, LooksFixedGradientsAndColourScheme) {
  Shown s;
  s.grid.SetRowCount(4);
  s.grid.ControlLook.FixedGradientFrom = s.grid.ControlLook.FixedGradientTo = 0x0000FF;           // red
  s.grid.ControlLook.FixedGradientMirrorFrom = s.grid.ControlLook.FixedGradientMirrorTo = 0xFF0000;  // blue
  const QRect h = s.Cell(2, 0);
  struct Case {
    TGridLook look;
    bool gradient;
  };
  for (const Case& c : {Case{glStandard, false}, Case{glXP, true}, Case{glZarn, true}, Case{glVista, true}}) {
    s.grid.SetLook(c.look);
    // Given again after SetLook, so the test colours hold whatever the look brings.
    s.grid.ControlLook.FixedGradientFrom = s.grid.ControlLook.FixedGradientTo = 0x0000FF;
    s.grid.ControlLook.FixedGradientMirrorFrom = s.grid.ControlLook.FixedGradientMirrorTo = 0xFF0000;
    EXPECT_EQ(s.grid.Look(), c.look);
    s.grid.viewport()->repaint();
    const QImage img = s.Shot();
    // Near the top the main gradient shows and near the bottom the mirror, each an even colour
    // because its ends are equal.
    EXPECT_EQ(Near(img.pixelColor(h.center().x(), h.top() + 3), QColor(255, 0, 0)), c.gradient) << c.look;
    EXPECT_EQ(Near(img.pixelColor(h.center().x(), h.bottom() - 3), QColor(0, 0, 255)), c.gradient) << c.look;
  }
  s.grid.SetLook(glStandard);
  s.grid.ActiveCellShow = true;
  // Makes column 2 the current one; h is its header.
  s.grid.FocusCell(2, 2);
  s.grid.ApplyXPColorScheme();
  // Blue is in the high byte, so 0xFFD9B3 paints as red 0xB3, green 0xD9, blue 0xFF, the colour
  // sampled at the header's bottom.
  EXPECT_EQ(s.grid.ActiveCellColorTo, 0xFFD9B3u);
  s.grid.viewport()->repaint();
  const QImage img = s.Shot();
  EXPECT_TRUE(Near(img.pixelColor(h.center().x(), h.top() + 2), QColor(255, 255, 255)));
  EXPECT_TRUE(Near(img.pixelColor(h.center().x(), h.bottom() - 2), QColor(0xB3, 0xD9, 0xFF)));
  // The grid line colour paints between data cells.
  s.grid.SetGridLineColor(0x00FF00);
  s.grid.viewport()->repaint();
  const QRect d = s.Cell(2, 2);
  EXPECT_EQ(s.grid.GridLineColor(), 0x00FF00u);
  // The strip is 3 pixels wide across the cell's right edge, so it catches the line on either side
  // of it; green over half the height is enough.
  EXPECT_GT(Count(s.Shot(), QRect(d.right() - 1, d.top() + 2, 3, d.height() - 4), QColor(0, 255, 0)), d.height() / 2);
}

// The theme look draws check boxes through the platform style; a classic style or the classic
// control style draws the grid's own box. Start-up loads the style access, shutdown releases it.
TEST(GraphicStyles, ThemedBoxesFollowThePlatformStyle) {
  StartGridUnits();
  EXPECT_TRUE(ThemeLibraryLoaded());
  EXPECT_TRUE(WindowsXPOrLater());
  StopGridUnits();
  EXPECT_FALSE(ThemeLibraryLoaded());
  ReleaseThemeLibrary();
  EXPECT_FALSE(ThemeLibraryLoadedNow());
  // Loads the style access again after the release, so it is there for the drawing below.
  LoadThemeLibrary();
  EXPECT_TRUE(ThemeLibraryLoadedNow());
  DetectThemedOS();
  EXPECT_TRUE(WindowsXPOrLaterNow());

  const QString styleName = QApplication::style()->name();
  Shown s;
  TProStringGrid& g = s.grid;
  g.SetGridOptions(g.GridOptions() | grid::goEditing);
  g.AddCheckBox(1, 2, true);
  const QRect box = s.Cell(1, 2).adjusted(0, 0, -s.Cell(1, 2).width() + 22, 0);
  // Both control styles are shot under the same platform style, so a difference can only come from
  // how the box is drawn.
  auto shot = [&](TControlStyle style) {
    g.ControlLook.ControlStyle = style;
    g.viewport()->repaint();
    return s.Shot().copy(box);
  };
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  ASSERT_TRUE(IsThemeActive());
  EXPECT_NE(shot(csTheme), shot(csClassic));
  // This platform style does not count as a theme, so the theme look must fall back to the grid's
  // own box, pixel for pixel.
  QApplication::setStyle(QStyleFactory::create("Windows"));
  EXPECT_FALSE(IsThemeActive());
  EXPECT_EQ(shot(csTheme), shot(csClassic));
  QApplication::setStyle(QStyleFactory::create(styleName));
}

