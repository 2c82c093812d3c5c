// How a painted cell looks: its own font, colour, alignment and gradient, the fixed font, the
// edges each look gives fixed cells, list-view headers and the fixed right columns.
#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace cell_looks {

// Paints a small grid in a real window and judges it by its pixels. Shown builds a grid of 5
// columns and 6 rows; a test sets looks on it, takes an image with Shot and samples the rectangles
// that Cell returns. Those rectangles index the image directly, so one logical pixel must be one
// image pixel. An image is a snapshot: after a change a new Shot is needed. Colour numbers hold
// red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
struct Shown {
  Shown() {
    grid.SetColCount(5);
    grid.SetRowCount(6);
    grid.SetDefaultColWidth(90);
    grid.SetDefaultRowHeight(30);
    grid.resize(520, 300);
    grid.show();
    // An EXPECT because a constructor cannot use the ASSERT macros, which return from the
    // function. If the window is not exposed the failure is recorded and the test runs on.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  QImage Shot() {
    // repaint paints at once instead of queuing an event, so the viewport is up to date before it
    // is grabbed.
    grid.viewport()->repaint();
    return grid.viewport()->grab().toImage();
  }
  QRect Cell(int col, int row) { return grid.UnclippedCellRect(col, row); }
  TProStringGrid grid;
};

// The channel sum runs from 0 to 765. Black gives 0 and pure red 255, so both count as ink; mid
// grey 0x808080 gives 384 and does not, nor do the pale pixels of smoothed glyph edges.
bool Inky(QColor c) { return c.red() + c.green() + c.blue() < 300; }

// The box around the dark pixels of a rectangle (empty when there are none).
QRect Ink(const QImage& img, const QRect& r, const std::function<bool(QColor)>& is = Inky) {
  // Starts as a null rectangle, and uniting a null rectangle with a pixel gives just that pixel.
  // With no match it stays empty, which callers test with isEmpty.
  QRect box;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (is(img.pixelColor(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

}  // namespace cell_looks

using namespace cell_looks;

// Each record field changes what the cell shows; the neighbour with the same text stays plain.
TEST(CellLooks, OwnFontColourAndAlignment) {
  Shown s;
  const QString text = QStringLiteral("Wide text");
  // set changes the record of cell (1, 2). shows then gets that cell's ink, the plain neighbour's
  // ink moved up to the same row, the cell rectangle and the whole image.
  struct Case {
    const char* name;
    std::function<void(TCellProperties*)> set;
    std::function<bool(const QRect& own, const QRect& plain, const QRect& cell, const QImage& img)> shows;
  };
  const std::vector<Case> cases = {
      {"FontColor", [](TCellProperties* p) { p->FontColor = 0x0000FF; },
       [](const QRect& own, const QRect&, const QRect&, const QImage& img) {
         // Pure red still passes Inky, so own encloses the red text; the second pass counts only
         // clearly red pixels, which black text would not give.
         return Ink(img, own, [](QColor c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; }).width() > 10;
       }},
      {"FontStyle", [](TCellProperties* p) { p->FontStyle = fsBold; },
       [](const QRect& own, const QRect& plain, const QRect&, const QImage&) { return own.width() > plain.width(); }},
      {"FontSize", [](TCellProperties* p) { p->FontSize = 16; },
       [](const QRect& own, const QRect& plain, const QRect&, const QImage&) { return own.height() > plain.height() + 3; }},
      {"FontName", [](TCellProperties* p) { p->FontName = QStringLiteral("Monospace"); },
       [](const QRect& own, const QRect& plain, const QRect&, const QImage&) { return own.width() != plain.width(); }},
      {"Alignment", [](TCellProperties* p) { p->Alignment = grid::taRightJustify; },
       [](const QRect& own, const QRect& plain, const QRect& cell, const QImage&) {
         // The cell's left edge cancels out: the ink's right end must lie more than 20 pixels
         // further right than the plain text's.
         return own.right() - cell.left() > plain.right() - cell.left() + 20;
       }},
      {"VAlignment", [](TCellProperties* p) { p->VAlignment = vtaBottom; },
       [](const QRect& own, const QRect& plain, const QRect&, const QImage&) { return own.top() > plain.top() + 5; }},
  };
  for (const Case& c : cases) {
    // The cases share one grid, so the last case's record must go first, or a bold font would
    // still be there when the size is measured.
    s.grid.FreeAllCellProperties();
    s.grid.WriteCellText(1, 2, text);
    s.grid.WriteCellText(1, 3, text);
    c.set(s.grid.GetCellProperties(1, 2));
    const QImage img = s.Shot();
    // Trimming the rectangle keeps grid lines and cell edges out of the ink: 90 by 30 becomes 87
    // by 27.
    const QRect own = Ink(img, s.Cell(1, 2).adjusted(1, 1, -2, -2)), plain = Ink(img, s.Cell(1, 3).adjusted(1, 1, -2, -2));
    // Without ink in the plain cell its size would be 0, and checks such as "wider than plain"
    // would pass without meaning.
    ASSERT_FALSE(plain.isEmpty()) << c.name;
    // Compare the plain cell's ink as if it stood in row 2.
    const QRect plainThere = plain.translated(0, s.Cell(1, 2).top() - s.Cell(1, 3).top());
    EXPECT_TRUE(c.shows(own, plainThere, s.Cell(1, 2), img)) << c.name;
  }
}

TEST(CellLooks, FixedFontPaintsHeaders) {
  Shown s;
  s.grid.WriteCellText(1, 0, QStringLiteral("Title"));
  s.grid.WriteCellText(1, 2, QStringLiteral("Title"));
  // A copy of the grid's font with only the size changed, and the same word in both cells, so any
  // growth of the header's ink comes from the fixed font.
  QFont big = s.grid.font();
  big.setPointSize(18);
  s.grid.SetFixedFont(big);
  const QImage img = s.Shot();
  const QRect header = Ink(img, s.Cell(1, 0).adjusted(1, 1, -2, -2)), data = Ink(img, s.Cell(1, 2).adjusted(1, 1, -2, -2));
  ASSERT_FALSE(data.isEmpty());
  EXPECT_GT(header.height(), data.height() + 4);
  EXPECT_GT(header.width(), data.width() + 10);
}

TEST(CellLooks, GradientRunsTheWayTheCellSays) {
  Shown s;
  TCellProperties* p = s.grid.GetCellProperties(2, 2);
  p->BrushColor = 0x0000FF;    // red
  p->BrushColorTo = 0xFF0000;  // blue
  // Both passes use the same record and colours; only the direction changes.
  for (const TCellGradientDirection d : {GradientHorizontal, GradientVertical}) {
    p->GradientDirection = d;
    const QImage img = s.Shot();
    const QRect c = s.Cell(2, 2);
    // Samples sit 3 pixels inside the edges to miss the borders. An even blend over 90 pixels has
    // red near 246 at the left sample and near 9 at the right, well over the 150 asked for, while
    // samples across the blend should hardly differ.
    const QColor left = img.pixelColor(c.left() + 3, c.center().y()), right = img.pixelColor(c.right() - 3, c.center().y());
    const QColor top = img.pixelColor(c.center().x(), c.top() + 3), bottom = img.pixelColor(c.center().x(), c.bottom() - 3);
    if (d == GradientHorizontal) {
      EXPECT_GT(left.red(), right.red() + 150);
      EXPECT_LT(std::abs(top.red() - bottom.red()), 30);
    } else {
      EXPECT_GT(top.red(), bottom.red() + 150);
      EXPECT_LT(std::abs(left.red() - right.red()), 30);
    }
  }
}

// The edges of the fixed cells by look, sampled on a header cell's borders; Flat draws none.
TEST(CellLooks, FixedEdgesByLook) {
  Shown s;
  s.grid.SetFixedColor(0xC0C0C0);
  const QColor white(255, 255, 255), black(0, 0, 0);
  struct Case {
    TGridLook look;
    bool flat;
    // Pixels along the cell's edges: left column, left + 1, right - 2, right - 1, bottom - 1.
    std::optional<QColor> left, left1, right2, right1, bottom1;
  };
  // darker(160) divides the brightness by 1.6, so 192 becomes 120 in each channel, distinct from
  // the 128 of the classic look's inner line.
  const QColor dark = QColor(0xC0, 0xC0, 0xC0).darker(160);
  const std::vector<Case> cases = {
      {glClassic, false, white, {}, QColor(0x80, 0x80, 0x80), black, black},
      {glXP, false, white, {}, {}, {}, dark},
      {glZarn, false, white, {}, {}, {}, dark},
      {glSoft, false, white, {}, dark, white, dark},
      {glVista, false, white, {}, white, {}, {}},
      {glClassic, true, {}, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    s.grid.SetLook(c.look);
    s.grid.Flat = c.flat;
    // Colours are set again after each SetLook, so they hold whatever the look brings. Equal
    // gradient ends and no mirror give an even grey fill, against which only the edges stand out.
    s.grid.SetFixedColor(0xC0C0C0);
    s.grid.ControlLook.FixedGradientFrom = s.grid.ControlLook.FixedGradientTo = 0xC0C0C0;
    s.grid.ControlLook.FixedGradientMirrorFrom = s.grid.ControlLook.FixedGradientMirrorTo = clNone;
    const QImage img = s.Shot();
    const QRect r = s.Cell(2, 0);
    const int y = r.center().y(), x = r.center().x();
    auto check = [&](const std::optional<QColor>& want, QPoint at, const char* where) {
      const QColor got = img.pixelColor(at);
      // An empty entry in the table does not skip the pixel: it demands that the pixel is not
      // white.
      if (want) EXPECT_EQ(got, *want) << c.look << " flat " << c.flat << " " << where;
      else EXPECT_NE(got, white) << c.look << " flat " << c.flat << " " << where;
    };
    check(c.left, {r.left(), y}, "left");
    check(c.left1, {r.left() + 1, y}, "left+1");
    // The labels count from the edge just past the cell, while QRect's right() is the last pixel
    // inside. For a cell at 100 with width 90 that edge is 190 and right() is 189, so "right-2" is
    // 188, or right() - 1.
    check(c.right2, {r.right() - 1, y}, "right-2");
    check(c.right1, {r.right(), y}, "right-1");
    check(c.bottom1, {x, r.bottom()}, "bottom-1");
  }
}

// List-view headers: a platform header section under a themed style, a button-face cell in a
// white frame under the classic one.
TEST(CellLooks, ListViewHeaders) {
  // The name is kept, not the pointer, because setStyle deletes the application's previous style.
  const QString styleName = QApplication::style()->name();
  Shown s;
  s.grid.SetFixedColor(0x00FFFF);  // yellow, which neither header look uses
  auto header = [&] {
    const QImage img = s.Shot();
    // The copy has its own origin, so the samples below count from the header's top-left corner.
    return img.copy(s.Cell(2, 0));
  };
  const QImage standard = header();
  s.grid.SetLook(glListView);
  s.grid.SetFixedColor(0x00FFFF);
  const QImage themed = header();
  EXPECT_NE(themed, standard);
  EXPECT_EQ(themed.pixelColor(themed.width() / 2, 0), QColor(255, 255, 255));
  EXPECT_NE(themed.pixelColor(themed.width() / 2, themed.height() / 2), QColor(255, 255, 0));
  // The style applies to the whole application and would leak into later tests. The checks up to
  // the restore are EXPECTs, which do not return, so the old style comes back even when they fail.
  QApplication::setStyle(QStyleFactory::create("Windows"));
  const QImage classic = header();
  EXPECT_EQ(classic.pixelColor(themed.width() / 2, themed.height() / 2), ToQColor(clBtnFace));
  EXPECT_EQ(classic.pixelColor(0, classic.height() / 2), QColor(255, 255, 255));
  QApplication::setStyle(QStyleFactory::create(styleName));
  // Data cells keep the grid's own look.
  EXPECT_EQ(s.Shot().pixelColor(s.Cell(2, 2).center()), ToQColor(s.grid.Color()));
}

// The fixed right columns paint in the fixed colour, out of the bands, and a flat grid sets them
// off with grey lines.
TEST(CellLooks, FixedRightColumns) {
  Shown s;
  s.grid.SetLook(glStandard);
  s.grid.SetFixedRightCols(1);
  s.grid.SetFixedColor(0x00FFFF);
  // Both band colours are the same red, so the check on column 3 does not depend on which band row
  // 2 falls in.
  s.grid.Bands.SetPrimaryColor(0x0000FF);
  s.grid.Bands.SetSecondaryColor(0x0000FF);
  s.grid.Bands.SetActive(true);
  QImage img = s.Shot();
  EXPECT_EQ(img.pixelColor(s.Cell(4, 2).center()), QColor(255, 255, 0));
  EXPECT_EQ(img.pixelColor(s.Cell(3, 2).center()), QColor(255, 0, 0));
  s.grid.Flat = true;
  img = s.Shot();
  const QRect r = s.Cell(4, 2);
  // One pixel left of column 4 is the line between it and column 3. Sampling it again with Flat
  // off shows that the grey belongs to the flat look.
  EXPECT_EQ(img.pixelColor(r.left() - 1, r.center().y()), QColor(0x80, 0x80, 0x80));
  s.grid.Flat = false;
  img = s.Shot();
  EXPECT_NE(img.pixelColor(r.left() - 1, r.center().y()), QColor(0x80, 0x80, 0x80));
}

TEST(CellLooks, ShowSelectionOffPaintsSelectedCellsPlain) {
  Shown s;
  s.grid.SelectionColor = 0x0000FF;
  s.grid.SetGridOptions(s.grid.GridOptions() | grid::goRangeSelect);
  s.grid.setFocus();
  // The click anchors the range at (1, 1) and the shifted click extends it to (3, 3). Cell (2, 2)
  // then lies inside the range without being either clicked cell, and it has no text to disturb
  // the centre pixel.
  QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, s.Cell(1, 1).center());
  QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, s.Cell(3, 3).center());
  EXPECT_EQ(s.Shot().pixelColor(s.Cell(2, 2).center()), QColor(255, 0, 0));
  // The range itself is left alone; only its painting is switched off.
  s.grid.SetShowSelection(false);
  EXPECT_EQ(s.Shot().pixelColor(s.Cell(2, 2).center()), ToQColor(s.grid.Color()));
}
