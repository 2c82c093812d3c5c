// Header colours, the sort glyph, borders, modified marks and the small painters of the grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>

#include "stringgrid/paint/ProDraw.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/ProUtil.h"

using namespace stringgrid;

namespace {

// Gives each grid test a shown 520 by 300 grid and reads its pixels. The exposure check is an
// EXPECT, so a window that never appears is reported but does not stop the test.
struct Shown {
  Shown() {
    grid.resize(520, 300);
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  // Repaints at once and then grabs the whole viewport, so a setting changed on the line before is
  // already in the picture. The point is in viewport coordinates, the same as the rectangles from
  // Cell.
  QColor Pixel(const QPoint& at) {
    grid.viewport()->repaint();
    return grid.viewport()->grab().toImage().pixelColor(at);
  }
  QRect Cell(int col, int row) { return grid.UnclippedCellRect(col, row); }
  TProStringGrid grid;
};

// Opaque white to start with, so a pixel that is still white was left alone by the painter under
// test.
QImage Canvas() {
  QImage img(60, 40, QImage::Format_ARGB32);
  img.fill(Qt::white);
  return img;
}

// Counts exact matches only, so blended edge pixels of text do not count. QRect's right and bottom
// belong to the rectangle, hence the <= in both loops: a 30 by 20 area gives at most 600. The
// rectangle must lie inside the image.
int CountColour(const QImage& img, const QRect& r, const QColor& c) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) n += img.pixelColor(x, y) == c;
  }
  return n;
}

}  // namespace

TEST(PaintLayers, SortedHeaderActiveHeadersAndGlyph) {
  Shown s;
  s.grid.SetRowCount(5);
  s.grid.WriteCellText(2, 1, "b");
  s.grid.WriteCellText(2, 2, "a");
  s.grid.SortSettings.Show = true;
  // Colour numbers keep red in the lowest byte and blue in the third, so 0x0000FF is QColor(255,
  // 0, 0).
  s.grid.SortSettings.SetHeaderColors(0x0000FF, clNone, clNone, clNone);  // red
  QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, s.Cell(2, 0).center());
  EXPECT_EQ(s.grid.SortSettings.Column, 2);
  const QRect header = s.Cell(2, 0);
  // Sampled near the top right corner, away from the text and the glyph, where only the header
  // fill shows.
  EXPECT_EQ(s.Pixel(QPoint(header.right() - 3, header.top() + 2)), QColor(255, 0, 0));
  const QRect inner = header.adjusted(2, 2, -2, -2);  // inside the look's white edges
  // The ascending glyph's white base line, beside the (empty) header text.
  const QImage img = s.grid.viewport()->grab().toImage();
  EXPECT_GT(CountColour(img, inner, Qt::white), 3);
  // No glyph with two rows or fewer.
  s.grid.SetRowCount(2);
  // The earlier image is a copy, so the smaller grid has to be painted and grabbed again.
  s.grid.viewport()->repaint();
  EXPECT_EQ(CountColour(s.grid.viewport()->grab().toImage(), inner, Qt::white), 0);

  s.grid.SetRowCount(5);
  s.grid.ActiveCellShow = true;
  s.grid.ActiveCellColor = 0x00FF00;
  // Column 3, row 2: the top header of column 3 and the left header of row 2 light up, while row
  // 3's header keeps its colour.
  s.grid.FocusCell(3, 2);
  EXPECT_EQ(s.Pixel(s.Cell(3, 0).center()), QColor(0, 255, 0));
  EXPECT_EQ(s.Pixel(s.Cell(0, 2).center()), QColor(0, 255, 0));
  EXPECT_NE(s.Pixel(s.Cell(0, 3).center()), QColor(0, 255, 0));
}

TEST(PaintLayers, IndexNumbersOnHeaders) {
  Shown s;
  s.grid.SetRowCount(5);
  s.grid.SortSettings.Show = true;
  s.grid.SortSettings.IndexShow = true;
  s.grid.SortSettings.IndexColor = 0x00FFFF;  // yellow
  QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, s.Cell(1, 0).center());
  // The Shift click adds column 3 to the sort and keeps column 1, so both headers carry a number
  // and column 2's has none.
  QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, s.Cell(3, 0).center());
  const QImage img = s.grid.viewport()->grab().toImage();
  EXPECT_GT(CountColour(img, s.Cell(1, 0), QColor(255, 255, 0)), 10);
  EXPECT_GT(CountColour(img, s.Cell(3, 0), QColor(255, 255, 0)), 10);
  EXPECT_EQ(CountColour(img, s.Cell(2, 0), QColor(255, 255, 0)), 0);
}

TEST(PaintLayers, BordersModifiedMarksAndDrawEvents) {
  Shown s;
  // The pen and the border set are references the handler changes in place; cells it leaves alone
  // keep what the grid passed in. The row comes before the column here, the reverse of OnDrawCell
  // below.
  s.grid.OnGetCellBorder = [](TProStringGrid*, int row, int col, QPen& pen, TCellBorders& borders) {
    if (row == 2 && col == 2) {
      borders = cbLeft | cbRight;
      pen = QPen(QColor(0, 0, 255), 1);
    }
  };
  // Runs on top of OnGetCellBorder: only the right pen is recoloured, so the left edge of cell (2,
  // 2) stays blue and its right edge turns magenta.
  s.grid.OnGetCellBorderProp = [](TProStringGrid*, int, int, QPen&, QPen&, QPen& right, QPen&) {
    right.setColor(QColor(255, 0, 255));
  };
  const QRect c = s.Cell(2, 2);
  EXPECT_EQ(s.Pixel(QPoint(c.left(), c.center().y())), QColor(0, 0, 255));
  EXPECT_EQ(s.Pixel(QPoint(c.right() - 1, c.center().y())), QColor(255, 0, 255));

  s.grid.ShowModified.SetColor(0x00FF00);
  // The row is marked while the marks are still disabled. The flag is kept, so enabling them later
  // shows the mark without marking the row again.
  s.grid.SetRowModified(3, true);
  const QRect m = s.Cell(0, 3);
  EXPECT_NE(s.Pixel(QPoint(m.right() - 2, m.center().y())), QColor(0, 255, 0));  // not enabled
  s.grid.ShowModified.Enabled = true;
  EXPECT_EQ(s.Pixel(QPoint(m.right() - 2, m.center().y())), QColor(0, 255, 0));

  std::vector<QPoint> drawn;
  s.grid.OnDrawCell = [&](TProStringGrid*, int col, int row, const QRect&, grid::TGridDrawState) { drawn.emplace_back(col, row); };
  s.grid.OnCustomCellDraw = [](TProStringGrid*, QPainter* p, int col, int row, grid::TGridDrawState, const QRect& r, bool) {
    if (col == 1 && row == 1) p->fillRect(r, Qt::red);
  };
  // Reading this pixel also runs the paint that fills the drawn list, so it has to come before the
  // search below.
  EXPECT_EQ(s.Pixel(s.Cell(1, 1).center()), QColor(255, 0, 0));
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), QPoint(3, 4)), drawn.end());
}

TEST(CellGraphics, ColumnChecksQueriesAndPreciseClicks) {
  Shown s;
  // Rows 2 and 4 start checked and rows 1 and 3 unchecked, so checking the whole column must turn
  // some on and leave the others on.
  for (int r = 1; r < 5; ++r) s.grid.AddCheckBox(1, r, r % 2 == 0);
  s.grid.CheckAllInColumn(1);
  for (int r = 1; r < 5; ++r) {
    // Starts as the opposite of the expected answer, so a true can only come from the call.
    bool on = false;
    EXPECT_TRUE(s.grid.GetCheckBoxState(1, r, on));
    EXPECT_TRUE(on);
  }
  s.grid.UncheckAllInColumn(1);
  bool on = true;
  s.grid.GetCheckBoxState(1, 3, on);
  EXPECT_FALSE(on);
  // Precise clicks: only the box counts.
  s.grid.SetGridOptions(s.grid.GridOptions() | grid::goEditing);
  s.grid.MouseActions.PreciseCheckBoxCheck = true;
  const QRect c = s.Cell(1, 2);
  // Four pixels from the right edge is inside the cell but off the box, so the state left by
  // UncheckAllInColumn stays.
  QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, QPoint(c.right() - 4, c.center().y()));
  s.grid.GetCheckBoxState(1, 2, on);
  EXPECT_FALSE(on);
  const QRect c3 = s.Cell(1, 3);
  // Waits longer than the double-click interval first; otherwise this click could be taken as the
  // second half of a double click with the one before.
  QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, QPoint(c3.left() + 6, c3.top() + 6),
                    QApplication::doubleClickInterval() + 50);
  s.grid.GetCheckBoxState(1, 3, on);
  EXPECT_TRUE(on);

  s.grid.AddRadio(2, 1, false, {"x", "y"}, 1);
  int index = -1;
  EXPECT_TRUE(s.grid.GetRadioIndex(2, 1, index));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(s.grid.GetRadioItems(2, 1), QStringList({"x", "y"}));
  // Cell (1, 1) holds a check box, so the radio query reports false.
  EXPECT_FALSE(s.grid.GetRadioIndex(1, 1, index));
  s.grid.AddRotated(3, 1, 45, "turned");
  int angle = 0;
  EXPECT_TRUE(s.grid.IsRotatedCell(3, 1, angle));
  EXPECT_EQ(angle, 45);
  s.grid.AddComment(3, 2, "note");
  QString comment;
  EXPECT_TRUE(s.grid.GetCellComment(3, 2, comment));
  EXPECT_EQ(comment, "note");
  s.grid.SetCellBooleanFlag(1, 4, true);
  s.grid.GetCheckBoxState(1, 4, on);
  EXPECT_TRUE(on);
  int from = -1, len = -1;
  // No error was set on this cell: both values are overwritten with 0 and do not keep their -1.
  s.grid.GetCellErrorRange(4, 4, from, len);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(len, 0);
}

TEST(Painters, PieBarTriangleAndUnderline) {
  QImage pie = Canvas();
  {
    // The inner block ends the painter before the image is read; the other painter tests do the
    // same.
    QPainter p(&pie);
    // The circle's centre is (30, 20). A quarter runs clockwise from the top to the right, so (38,
    // 10) is filled and (22, 30), in the opposite quarter, is not.
    DrawPercentPie(p, QRect(10, 0, 40, 40), 0x0000FF, false, 25);
  }
  EXPECT_EQ(pie.pixelColor(38, 10), QColor(255, 0, 0));  // top right quarter
  EXPECT_EQ(pie.pixelColor(22, 30), QColor(Qt::white));  // bottom left stays empty

  QImage bar = Canvas();
  {
    QPainter p(&bar);
    // The middle of the 60 pixels is x = 30. A negative value grows to the left from there in the
    // second colour, so x = 20 is red and x = 40 stays white.
    DrawSignedBar(p, QRect(0, 0, 60, 40), -50, 0x00FF00, 0x0000FF, false, 100);
  }
  EXPECT_EQ(bar.pixelColor(20, 20), QColor(255, 0, 0));  // left of the middle
  EXPECT_EQ(bar.pixelColor(40, 20), QColor(Qt::white));

  QImage tri = Canvas();
  {
    QPainter p(&tri);
    DrawSmallTriangle(p, 30, 10, 0xFF0000);
  }
  EXPECT_EQ(tri.pixelColor(30, 11), QColor(0, 0, 255));

  QWidget owner;
  QImage under(200, 30, QImage::Format_ARGB32);
  under.fill(Qt::white);
  {
    QPainter p(&under);
    DrawErrorUnderline(&owner, p, "some wrong text", 5, 5, 0, QRect(0, 0, 200, 30));
  }
  EXPECT_GT(CountColour(under, under.rect(), QColor(255, 0, 0)), 10);

  QWidget window;
  QImage glyphs(60, 20, QImage::Format_ARGB32);
  glyphs.fill(Qt::white);
  {
    QPainter p(&glyphs);
    DrawSpinGlyphs(p, &window, QRect(0, 0, 60, 20), false);
  }
  // Of the 320 pixels in this 16 by 20 strip more than 30 must be painted; the left half of the
  // area must stay white.
  EXPECT_GT(16 * 20 - CountColour(glyphs, QRect(43, 0, 16, 20), Qt::white), 30);
  EXPECT_EQ(CountColour(glyphs, QRect(0, 0, 30, 20), Qt::white), 600);
}

TEST(Painters, TextAndColourHelpers) {
  // Position 5 between 0 and 10 is halfway: half of 0xFF is 127.5, which comes out as 0x80. With
  // clNone as the second colour the first is returned unchanged.
  EXPECT_EQ(BlendColorAt(0x000000, 0x0000FF, 0, 5, 10), 0x000080u);
  EXPECT_EQ(BlendColorAt(0x123456, clNone, 0, 5, 10), 0x123456u);
  // Positions count from 1, which leaves 0 to mean not found; an empty search text and one longer
  // than the text also give 0.
  EXPECT_EQ(WideTextPos("书", "图书馆"), 2);
  EXPECT_EQ(WideTextPos("", "abc"), 0);
  EXPECT_EQ(WideTextPos("abcd", "abc"), 0);
  const char16_t text[] = u"grid cell";
  // The result points into the searched text itself: "cell" starts after the five characters of
  // "grid ".
  EXPECT_EQ(FindWideSubstring(u"cell", text), text + 5);
  EXPECT_EQ(FindWideSubstring(u"row", text), nullptr);
  int pos = 99;
  EXPECT_EQ(LocateChar('c', "abc", pos), 3);
  EXPECT_EQ(pos, 3);
  // Reset to 99 to show that a failed search returns 0 and leaves the position untouched.
  pos = 99;
  EXPECT_EQ(LocateChar('z', "abc", pos), 0);
  EXPECT_EQ(pos, 99);
}

TEST(Looks, LookSetterComponentStylesAndSchemes) {
  Shown s;
  s.grid.SetLook(glVista);
  EXPECT_EQ(s.grid.SortSettings.HeaderColor, 0xFCF9F2u);
  EXPECT_EQ(s.grid.SelectionTextColor, 0xFFFFFFu);
  EXPECT_EQ(s.grid.GridFixedLineColor(), 0xD4D2D1u);
  s.grid.SetLook(glXP);
  EXPECT_EQ(s.grid.ControlLook.FixedGradientFrom, 0xFFFFFFu);
  EXPECT_EQ(s.grid.ControlLook.FixedGradientMirrorFrom, clNone);
  EXPECT_EQ(s.grid.SortSettings.HeaderColor, 0xFCF9F2u);  // left as glVista wrote it
  // A value glXP does not use, so a second write of the look would be noticed.
  s.grid.ControlLook.FixedGradientFrom = 0x0000FF;
  s.grid.SetLook(glXP);  // unchanged: nothing is written
  EXPECT_EQ(s.grid.ControlLook.FixedGradientFrom, 0x0000FFu);

  s.grid.SelectionColor = 0x123456;
  s.grid.SetComponentStyle(8);
  EXPECT_EQ(s.grid.SelectionTextColor, 0u);
  EXPECT_EQ(s.grid.SelectionColor, 0x123456u);
  // A style walk over the window reaches the grid (and only restylable controls).
  QWidget holder;
  s.grid.setParent(&holder);
  // Changing the parent hides a widget, so the grid must be shown again.
  s.grid.show();
  new QWidget(&holder);
  holder.resize(520, 300);
  holder.show();
  EXPECT_EQ(RestyleComponents(&holder, 2), 1);
  // The fixed cells take the olive gradient: its top starts at $CFF0EA.
  const QRect h = s.Cell(2, 0);
  // In 0xCFF0EA red is the low byte 0xEA and blue is 0xCF. One pixel below the edge the gradient
  // has already moved a little, hence the tolerance of 6.
  const QColor top = s.Pixel(QPoint(h.center().x(), h.top() + 1));
  EXPECT_NEAR(top.red(), 0xEA, 6);
  EXPECT_NEAR(top.green(), 0xF0, 6);
  EXPECT_NEAR(top.blue(), 0xCF, 6);
  EXPECT_EQ(s.grid.SearchFooter.Color(), 0xCFF0EAu);
  // The holder is destroyed before the grid and deletes its children. The grid is a member of s,
  // not a heap object, so it must be detached first.
  s.grid.setParent(nullptr);

  // This desktop offers no colour scheme: the plain colours apply.
  EXPECT_EQ(s.grid.GetXPColorScheme(), 0);
  s.grid.SetAutoThemeAdapt(true);
  EXPECT_EQ(s.grid.ActiveCellColorTo, 0xFFD9B3u);
  EXPECT_TRUE(IsWinXP());
  EXPECT_FALSE(HasVistaApi());
}

TEST(Looks, ControlStyleDrawsCheckBoxesAsSet) {
  Shown s;
  s.grid.AddCheckBox(1, 1, true);
  const QRect c = s.Cell(1, 1);
  const QPoint inBox(c.left() + 8, c.center().y());
  s.grid.ControlLook.ControlStyle = csGlyph;
  QImage glyph(15, 15, QImage::Format_ARGB32);
  glyph.fill(Qt::red);
  glyph.setPixelColor(0, 0, Qt::yellow);  // the key colour: only it is see-through
  s.grid.ControlLook.CheckedGlyph = glyph;
  EXPECT_EQ(s.Pixel(inBox), QColor(Qt::red));
  s.grid.ControlLook.ControlStyle = csTheme;
  const QImage themed = s.grid.viewport()->grab().toImage();
  s.grid.ControlLook.ControlStyle = csWinXP;
  s.grid.viewport()->repaint();
  const QImage plain = s.grid.viewport()->grab().toImage();
  EXPECT_NE(themed.copy(c), plain.copy(c));
  EXPECT_NE(themed.pixelColor(inBox), QColor(Qt::red));
}

// Cell buttons: greyed captions where the cell cannot be edited (unless NoDisabledButtonLook),
// a plain frame with FlatButton; progress bars through the platform style with ProgressXP.
TEST(Looks, CellButtonsAndProgressBarsFollowTheControlLook) {
  Shown s;
  // Wide enough for the whole 80 pixel button, so its caption and frame are not cut off by the
  // cell.
  s.grid.SetColWidths(2, 90);
  s.grid.AddButton(2, 2, 80, 18, QStringLiteral("WWWW"));
  const QRect br = s.grid.GetButtonRect(2, 2).intersected(s.grid.MergedCellRect(2, 2)).adjusted(1, 1, -2, -2);
  // Returns the darkest grey inside the button, skipping three pixels on each side so that the
  // frame does not count. A black caption gives a value near 0, a greyed one a clearly higher
  // value.
  auto darkest = [&] {
    s.grid.viewport()->repaint();
    const QImage img = s.grid.viewport()->grab().toImage();
    int least = 255;
    for (int y = br.top() + 3; y < br.bottom() - 2; ++y)
      for (int x = br.left() + 3; x < br.right() - 2; ++x) least = std::min(least, qGray(img.pixel(x, y)));
    return least;
  };
  EXPECT_GT(darkest(), 60);  // no editing: the caption is greyed
  s.grid.ControlLook.NoDisabledButtonLook = true;
  EXPECT_LT(darkest(), 40);
  const QPoint topEdge(br.center().x(), br.top());
  EXPECT_EQ(s.Pixel(topEdge), QColor(0x00, 0x3C, 0x74));
  s.grid.ControlLook.FlatButton = true;
  EXPECT_EQ(s.Pixel(topEdge), QColor(0x80, 0x80, 0x80));

  s.grid.AddProgress(1, 3);
  // The bar takes its value from the cell text, so "100" fills it completely.
  s.grid.WriteCellText(1, 3, "100");
  const QRect bar = s.Cell(1, 3);
  auto reds = [&] {
    s.grid.viewport()->repaint();
    return CountColour(s.grid.viewport()->grab().toImage(), bar, QColor(255, 0, 0));
  };
  EXPECT_GT(reds(), 20);  // the grid's own bar in CompleteColor
  s.grid.ControlLook.ProgressXP = true;
  EXPECT_EQ(reds(), 0);
  s.grid.ControlLook.ControlStyle = csClassic;  // only the XP and theme looks use the style
  EXPECT_GT(reds(), 20);
}

// The fills, keyed bitmaps and bars the painters build on, each sampled where it paints.
TEST(Painters, FillsKeyedBitmapsAndBars) {
  QImage img(100, 40, QImage::Format_ARGB32);
  // Has to run before each painter is opened, so that nothing from the previous step is counted.
  auto fresh = [&] { img.fill(Qt::white); };
  const QColor red(255, 0, 0), blue(0, 0, 255), green(0, 255, 0), yellow(255, 255, 0);

  fresh();
  {
    QPainter p(&img);
    FillSolidRect(p, QRect(10, 10, 5, 5), 0x00FF00);
  }
  EXPECT_EQ(CountColour(img, img.rect(), green), 25);

  // Gradients run from the first colour at the start to the second at the end, either way.
  for (const bool horizontal : {true, false}) {
    fresh();
    {
      QPainter p(&img);
      FillGradientRect(p, img.rect(), 0x0000FF, 0xFF0000, 16, horizontal);
    }
    const QPoint end = horizontal ? QPoint(99, 20) : QPoint(50, 39);
    EXPECT_EQ(img.pixelColor(0, 0), red) << horizontal;
    EXPECT_EQ(img.pixelColor(end), blue) << horizontal;
    const QColor mid = img.pixelColor(horizontal ? QPoint(50, 20) : QPoint(50, 20));
    // Halfway each end colour has about half its strength, near 127; 60 leaves room for the steps
    // of the gradient.
    EXPECT_GT(mid.red(), 60) << horizontal;
    EXPECT_GT(mid.blue(), 60) << horizontal;
  }
  // The mirror gradient's lower half takes the mirror colours; without them one gradient fills.
  fresh();
  {
    QPainter p(&img);
    // Each pair has equal ends, so each half is one flat colour and the change at y = 20 is easy
    // to sample.
    FillMirrorGradient(p, img.rect(), 0x0000FF, 0x0000FF, 0xFF0000, 0xFF0000);
  }
  EXPECT_EQ(img.pixelColor(50, 5), red);
  EXPECT_EQ(img.pixelColor(50, 35), blue);
  fresh();
  {
    QPainter p(&img);
    FillMirrorGradient(p, img.rect(), 0x0000FF, 0x0000FF, clNone, clNone);
  }
  EXPECT_EQ(img.pixelColor(50, 35), red);

  // A keyed bitmap: its top-left colour shows the back colour, the rest its own, at its own size.
  QImage bitmap(6, 6, QImage::Format_ARGB32);
  bitmap.fill(Qt::magenta);
  bitmap.setPixelColor(3, 3, green);
  fresh();
  {
    QPainter p(&img);
    DrawKeyedBitmap(p, bitmap, 0x00FFFF, QRect(20, 10, 40, 20));
  }
  EXPECT_EQ(img.pixelColor(20, 10), yellow);
  EXPECT_EQ(img.pixelColor(23, 13), green);
  // The picture has 6 by 6 = 36 pixels, one of them green, which leaves 35 in the back colour. It
  // is not stretched to the 40 by 20 rectangle, so (30, 20) stays white.
  EXPECT_EQ(CountColour(img, img.rect(), yellow), 35);
  EXPECT_EQ(img.pixelColor(30, 20), QColor(Qt::white));
  // The program's own pictures draw by name; an unknown name draws nothing.
  for (const char* name : {"PSGFILT", "PSGLEAFCLOSE", "PSGLEAFOPEN", "XPNODEC", "XPNODEO"}) {
    fresh();
    {
      QPainter p(&img);
      DrawKeyedResourceBitmap(p, 0x00FFFF, QRect(10, 10, 30, 30), name);
    }
    EXPECT_GT(CountColour(img, QRect(10, 10, 16, 16), yellow), 10) << name;
    EXPECT_GT(CountColour(img, QRect(10, 10, 16, 16), Qt::black), 4) << name;
  }
  fresh();
  {
    QPainter p(&img);
    DrawKeyedResourceBitmap(p, 0x00FFFF, QRect(10, 10, 30, 30), "NOSUCHPICTURE");
  }
  // 100 by 40 pixels, all still white.
  EXPECT_EQ(CountColour(img, img.rect(), Qt::white), 4000);

  // The text bar: the done part, the rest, and the label in two colours.
  fresh();
  {
    QPainter p(&img);
    // At 50 percent the colours meet at x = 50. The label crosses that line: green over the done
    // part, the other text colour to the right of it, so no green is found from x = 50 on.
    DrawTextProgressBar(p, img.rect(), 50, 0x0000FF, 0xFF0000, 0x00FF00, "50%", 0x00FFFF);
  }
  EXPECT_EQ(img.pixelColor(5, 5), red);
  EXPECT_EQ(img.pixelColor(95, 5), blue);
  EXPECT_GT(CountColour(img, QRect(30, 0, 20, 40), green), 3);
  EXPECT_GT(20 * 40 - CountColour(img, QRect(50, 0, 20, 40), blue), 3);
  EXPECT_EQ(CountColour(img, QRect(50, 0, 50, 40), green), 0);

  // The level bar directly: the first level's colour up to the percentage, then the background.
  ProgressLook look;
  // With the gradient and the label off the bar is flat and exact colours can be compared. At 40
  // percent of 100 pixels, x = 20 is filled and x = 70 is background.
  look.ShowGradient = false;
  look.ShowPercentage = false;
  look.Background = 0xFF0000;
  fresh();
  {
    QPainter p(&img);
    DrawLevelProgress(p, img.rect(), 40, look);
  }
  EXPECT_EQ(img.pixelColor(20, 20), green);
  EXPECT_EQ(img.pixelColor(70, 20), blue);

  // The drop-down glyph sits in the rightmost 18 pixels.
  QWidget window;
  fresh();
  {
    QPainter p(&img);
    DrawDropDownGlyph(p, &window, img.rect(), false);
  }
  EXPECT_GT(18 * 40 - CountColour(img, QRect(80, 0, 18, 40), Qt::white), 30);
  EXPECT_EQ(CountColour(img, QRect(0, 0, 78, 40), Qt::white), 78 * 40);

  // Fading sets the window's opacity.
  EXPECT_TRUE(SetLayeredAttributesIfPresent(&window, clNone, 51, 2));
  EXPECT_NEAR(window.windowOpacity(), 0.2, 0.01);
  EXPECT_TRUE(UpdateLayeredWindowIfPresent(&window, 255));
  EXPECT_NEAR(window.windowOpacity(), 1.0, 0.01);
}
