/*
 * Checks what the grid and its drawing helpers put on screen by reading pixels back. The grid
 * tests fill a BookList, bind a grid to it, set options or handlers, and only then render to an
 * image, since the paint handlers run during that rendering. Colours are read at spots that hold
 * no text, such as the right end of a cell, so the font does not matter. The text, image and
 * tree-line helpers are drawn straight onto small images whose coordinates can be worked out by
 * hand. The style tests use state shared by the whole process, namely the default style, the
 * button face cache and the application palette, so a changed palette has to be put back.
 */
#include <QApplication>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include "GridFixture.h"
#include "grid/EditButtonsGx.h"
#include "grid/GridStyleGx.h"
#include "grid/TextPaintingGx.h"
#include "platform/db/DataSet.h"

using namespace grid_test;

namespace {

QColor Centre(const QImage& image, const QRect& r) { return image.pixelColor(r.center()); }

}  // namespace

TEST(GridPainting, CellEventsTintOddRowsAndDrawInTheCell) {
  BookList books(5);
  auto grid = MakeGrid(&books.source, 520, 220);
  // A column without a field for a running number, as the list windows have.
  grid->BeginLayout();
  grid->Columns()->Add()->Title()->SetCaption("序号");
  grid->Columns()->Add()->SetFieldName("书名");
  grid->EndLayout();
  const QColor tint(255, 230, 230);
  const QColor mark(0, 0, 255);
  grid->OnGetCellParams = [&](QObject*, TColumnGx*, CellFont&, QColor& background, TGridDrawState) {
    // The handler gets no row number; it relies on the grid having moved the data set to the
    // record being painted.
    if (books.data.RecNo() % 2 == 1) background = tint;
  };
  std::vector<int> numbers;
  grid->OnDrawColumnCell = [&](QObject*, const QRect& rect, int dataCol, TColumnGx*, TGridDrawState) {
    if (dataCol != 0) return;
    numbers.push_back(books.data.RecNo());
    // Painting goes through the grid's own canvas, which is in use while the event runs. The
    // two-pixel inset keeps the mark off the cell's edges.
    grid->Canvas()->fillRect(rect.adjusted(2, 2, -2, -2), mark);
  };
  ASSERT_EQ(grid->DataLink()->RecordCount(), 5);
  const QImage image = Render(*grid);
  // The exact list means that one rendering draws each record once, from top to bottom, and that
  // nothing was painted before it.
  EXPECT_EQ(numbers, std::vector<int>({1, 2, 3, 4, 5}));
  for (int row = 1; row <= 5; ++row) {
    // Column 0 is the indicator and row 0 the titles, so the running number is in column 1, the
    // book title in column 2, and record n in row n.
    const QRect title = grid->CellRect(2, row);
    const QRect number = grid->CellRect(1, row);
    // The right end of the title cell holds no text: only the row colour.
    const QColor background = image.pixelColor(title.right() - 3, title.center().y());
    EXPECT_EQ(background, row % 2 == 1 ? tint : grid->Color()) << row;
    EXPECT_EQ(Centre(image, number), mark) << row;
  }
  // The record the data set is on stays current.
  EXPECT_EQ(books.data.RecNo(), 1);
}

TEST(GridPainting, CheckBoxesPaintTheirThreeStates) {
  BookList books(3);
  books.data.SetRecNo(3);
  books.data.Edit();
  // Clearing the field makes it null, which is the third state beside false and true.
  books.data.FieldByName("选中")->Clear();
  books.data.Post();
  books.data.First();
  auto grid = MakeGrid(&books.source);
  const QImage image = Render(*grid);
  // Rows: false, true, null.
  QImage cells[3];
  // One pixel is trimmed on each side so that grid lines cannot make two cells differ.
  for (int row = 1; row <= 3; ++row) cells[row - 1] = image.copy(grid->CellRect(4, row).adjusted(1, 1, -1, -1));
  EXPECT_NE(cells[0], cells[1]);
  EXPECT_NE(cells[1], cells[2]);
  EXPECT_NE(cells[0], cells[2]);
}

TEST(GridPainting, SortMarkerShowsInTheTitle) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  const QRect title = grid->CellRect(1, 0);
  // The strip covers 14 columns, from right() - 16 to right() - 3, near the title's right edge.
  // Its ink is counted before and after, so any caption text inside it cancels out.
  const QRect markerArea(title.right() - 16, title.top() + 2, 14, title.height() - 4);
  const int before = InkIn(Render(*grid), markerArea, grid->FixedColor());
  grid->ColumnAt(0)->Title()->SetSortMarker(smDownGx);
  const int after = InkIn(Render(*grid), markerArea, grid->FixedColor());
  EXPECT_GT(after, before + 10);
}

TEST(GridPainting, DataLinesAreGreyOnASilverGrid) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  // Without the indicator, column 0 is the first data column, and the pixel at right() + 1 is on
  // the line beside its cell.
  grid->SetOptions(grid->Options() & ~dgIndicator);
  const QRect cell = grid->CellRect(0, 2);
  EXPECT_EQ(Render(*grid).pixelColor(cell.right() + 1, cell.center().y()), QColor(0xC0, 0xC0, 0xC0));
  // Silver lines would vanish on a silver background, so the grid must switch to the darker grey.
  grid->SetColor(QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(Render(*grid).pixelColor(cell.right() + 1, cell.center().y()), QColor(0x80, 0x80, 0x80));
}

TEST(TextPainting, RightAlignedTextEndsThreePixelsInside) {
  QImage image(120, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(Qt::black);
  const QRect rect(10, 5, 100, 20);
  DrawTextInRect(p, rect, false, false, 0, 0, false, false, tlTop, taRightJustify, "HHH", 2, 2);
  p.end();
  // Starting at -1 makes the lower bound fail if no text was drawn at all.
  int rightmost = -1;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      // Smoothed glyph edges count only when darker than mid-grey. As x rises, the last hit is the
      // rightmost one; the three positions accepted below leave room for the font's own side
      // spacing.
      if (qGray(image.pixel(x, y)) < 128) rightmost = x;
    }
  }
  EXPECT_LE(rightmost, RightOf(rect) - 4);
  EXPECT_GE(rightmost, RightOf(rect) - 6);
}

TEST(TextPainting, ShorteningCutsFromTheEnd) {
  // The braces matter: with round brackets this line would declare a function.
  const QFontMetrics fm{QFont()};
  const QString text = "WWWWWWW";
  // A width exactly equal to the text's keeps it whole. The other widths are measured from the
  // expected results, so the checks hold in any font.
  EXPECT_EQ(ShortenTextToWidth(text, fm, fm.horizontalAdvance(text)), text);
  EXPECT_EQ(ShortenTextToWidth(text, fm, fm.horizontalAdvance("WWWWW...")), "WWWWW...");
  EXPECT_EQ(ShortenTextToWidth(text, fm, fm.horizontalAdvance("WWW...")), "WWW...");
  EXPECT_EQ(ShortenTextToWidth("书名很长的书", fm, fm.horizontalAdvance("书名...")), "书名...");
}

TEST(TextPainting, LargeImageIsCentredAndClipped) {
  QImage image(60, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPixmap big(40, 40);
  big.fill(Qt::red);
  QPainter p(&image);
  // A 40-pixel image centred on this 20-pixel box would cover 10 to 49 in both directions.
  // Clipping leaves 20 to 39, so x 19 and x 40, the first pixels outside, must stay white.
  DrawImageClipped(p, QRect(20, 20, 20, 20), 0, big, taCenter);
  p.end();
  EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(19, 30), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(40, 30), QColor(Qt::white));
}

TEST(GridStyle, BlendsTowardsTheGlassColour) {
  struct Case {
    QColor colour, glass;
    bool darken;
    QColor expected;
  } cases[] = {
      {QColor(255, 255, 255), QColor(10, 36, 106), true, QColor(204, 211, 228)},
      {QColor(255, 255, 255), QColor(128, 128, 128), false, QColor(212, 212, 212)},
  };
  for (const auto& c : cases) EXPECT_EQ(BlendColour(c.colour, c.glass, c.darken), c.expected);
  // Channels stop at 255: red has room and goes from 100 to 150, while green and blue end at the
  // limit.
  EXPECT_EQ(BrightenColor(QColor(100, 200, 250), 2), QColor(150, 255, 255));
}

TEST(GridStyle, HintMeasureReportsOverflowBeyondTheBox) {
  const QFontMetrics fm{QFont()};
  const QString text = "书名很长";
  const int width = fm.horizontalAdvance(text);
  int h = 0, w = 0;
  // The two boxes differ by one pixel and pin the limit: the text's width plus the 5 passed in
  // plus 2 fits, one pixel less is reported as overflow. The height is the same, so only the width
  // decides.
  EXPECT_FALSE(MeasureHintText(fm, 5, h, w, false, QRect(0, 0, width + 5 + 2, 40), text, 0));
  EXPECT_TRUE(MeasureHintText(fm, 5, h, w, false, QRect(0, 0, width + 5 + 1, 40), text, 0));
}

TEST(GridStyle, DestroyedStyleHandsItsGridsToTheDefault) {
  TDBGridGx grid;
  auto own = std::make_unique<TDBGridGxStyle>();
  grid.AttachStyle(own.get());
  EXPECT_TRUE(own->HasGrid(&grid));
  // The style goes first while the grid lives on, so the grid must not keep a pointer to it; both
  // sides of the new link are checked.
  own.reset();
  EXPECT_EQ(grid.Style(), DefaultGridStyle());
  EXPECT_TRUE(DefaultGridStyle()->HasGrid(&grid));
}

// A change of the application's colours reaches every style: the button faces painted in the
// old colours are dropped and the style's grids repaint.
TEST(GridStyle, AColourChangeRepaintsInTheNewColours) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  auto own = std::make_unique<TDBGridGxStyle>();
  grid->AttachStyle(own.get());
  ASSERT_EQ(own->AttachedGrids(), std::vector<TCustomDBGridGx*>{grid.get()});
  QPixmap target(40, 20);
  QPainter p(&target);
  DrawEditButtonFace(p, QRect(0, 0, 16, 18), Qt::white, 0, true, false, false, 0, bfkEllipsis);
  p.end();
  // The cache must hold something here, or finding it empty after the colour change would prove
  // nothing.
  ASSERT_GT(ButtonFaceCacheSize(), 0);
  const QPalette before = QApplication::palette();
  QPalette changed = before;
  changed.setColor(QPalette::Button, QColor(200, 100, 50));
  QApplication::setPalette(changed);
  // No events are processed in between, so the faces must be gone by the time setPalette returns.
  EXPECT_EQ(ButtonFaceCacheSize(), 0);
  QApplication::setPalette(before);
  // Detaches the grid before `own` is destroyed at the end of the test.
  grid->AttachStyle(nullptr);
}

TEST(GridPainting, TreeElementsAndDottedLinesJoinAcrossCells) {
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(Qt::black);
  DrawDottedLine(p, QPoint(0, 0), 10, false, false);
  DrawDottedLine(p, QPoint(1, 2), 10, false, false);  // odd start: one pixel later
  DrawTreeElement(p, QRect(20, 0, 20, 20), 3, 1.0, 1.0, false);
  p.end();
  // The lines start at x 0 and x 1, yet both have their dots on even x, so pieces drawn by
  // neighbouring cells join without a doubled dot or a gap.
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(1, 0), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(1, 2), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::black));
  // A plus box: the vertical bar crosses the box's centre; its outline in the shadow colour.
  const QRgb text = QApplication::palette().color(QPalette::Text).rgb();
  // The element's rectangle starts at (20, 0) and is 20 pixels wide and high, so its centre is
  // (30, 10). The pixels read are 2 above it, 2 left of it, and 4 left of it on the box outline.
  EXPECT_EQ(image.pixel(30, 8), text);
  EXPECT_EQ(image.pixel(28, 10), text);
  EXPECT_EQ(image.pixel(26, 10), QApplication::palette().color(QPalette::Dark).rgb());
  // Both calls use the same two nearby points, so only the elapsed time, one millisecond over the
  // limit in the second, makes the difference.
  EXPECT_TRUE(CountsAsDoubleClick(QPoint(5, 5), QPoint(6, 6), 10));
  EXPECT_FALSE(CountsAsDoubleClick(QPoint(5, 5), QPoint(6, 6), QApplication::doubleClickInterval() + 1));
}

TEST(GridPainting, RowSelectHighlightsOnlyTheCurrentRow) {
  BookList books(5);
  books.data.SetRecNo(3);
  auto grid = MakeGrid(&books.source);
  grid->SetOptions(grid->Options() | dgRowSelect | dgAlwaysShowSelection);
  const QImage image = Render(*grid);
  const QColor shadow = grid->palette().color(QPalette::Dark);
  for (int row = 1; row <= 5; ++row) {
    const QRect cell = grid->CellRect(2, row);
    const QColor background = image.pixelColor(cell.right() - 3, cell.center().y());
    // Comparing the two conditions checks both ways: the current row must have the shadow colour
    // and the other rows must not.
    EXPECT_EQ(background.rgb() == shadow.rgb(), row == grid->Row()) << row;
  }
  EXPECT_EQ(grid->Row(), grid->TopDataOffset() + grid->DataLink()->ActiveRecord());
}

TEST(GridPainting, AHeldTitleButtonIsDrawnPressedAndReportedDown) {
  BookList books;
  auto grid = MakeGrid(&books.source);
  grid->ColumnAt(0)->Title()->SetTitleButton(true);
  std::vector<bool> downs;
  grid->OnGetBtnParams = [&](QObject*, TColumnGx* column, CellFont&, QColor&, TSortMarkerGx&, bool isDown) {
    if (column == grid->ColumnAt(0)) downs.push_back(isDown);
  };
  grid->show();
  const QRect title = grid->CellRect(1, 0);
  const QImage up = Render(*grid).copy(title);
  // Stops the test here if the handler never ran, because back() on an empty vector is undefined.
  ASSERT_FALSE(downs.empty());
  EXPECT_FALSE(downs.back());
  // The press is not released until the second rendering is done, since the pressed look lasts
  // only while the button is held.
  QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, title.center());
  const QImage down = Render(*grid).copy(title);
  EXPECT_TRUE(downs.back());
  EXPECT_NE(down, up);
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, title.center());
  // The title must match the first image exactly, so the click may leave nothing behind, not even
  // a sort marker.
  EXPECT_EQ(Render(*grid).copy(title), up);
  EXPECT_FALSE(downs.back());
}

TEST(GridPainting, AGridOnItsParentsColourRepaintsInTheParentsNewColour) {
  QWidget host;  // outlives the grid, which it holds
  host.resize(540, 240);
  BookList books(5);
  auto grid = MakeGrid(&books.source, 520, 220);
  grid->setParent(&host);
  auto paintHost = [&](const QColor& colour) {
    QPalette p = host.palette();
    // Window and Base get the same colour, so the result does not depend on which of the two roles
    // is read.
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Base, colour);
    host.setPalette(p);
  };
  const QColor green(200, 230, 200), sand(250, 235, 200);
  paintHost(green);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  // The right end of a title cell of a row that is not current holds only the background.
  const QRect cell = grid->CellRect(1, grid->TopDataOffset() + 2);
  const QPoint blank(cell.right() - 3, cell.center().y());
  const QColor own = grid->Color();
  // The host is already green at this point, so having a parent is not enough; following starts
  // with SetParentColor(true).
  EXPECT_EQ(Render(*grid).pixelColor(blank), own);  // a grid starts on its own colour
  grid->SetParentColor(true);
  EXPECT_EQ(Render(*grid).pixelColor(blank), green);
  paintHost(sand);
  EXPECT_EQ(grid->FooterColor(), sand);
  EXPECT_EQ(Render(*grid).pixelColor(blank), sand);
  // A colour of its own ends the following.
  grid->SetColor(QColor(Qt::white));
  // The host changes once more, from sand to green, to show that the grid no longer reacts after
  // SetColor.
  paintHost(green);
  EXPECT_EQ(Render(*grid).pixelColor(blank), QColor(Qt::white));
  EXPECT_FALSE(grid->ParentColor());
}
