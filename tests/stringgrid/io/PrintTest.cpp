// Printing the grid: pages, titles and page numbers read back from a PDF, fitting and repeated
// fixed cells, and the borders and colours seen on a replayed page.
#include <gtest/gtest.h>

#include <QDate>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "platform/print/PdfSink.h"
#include "platform/print/RecordingSink.h"
#include "stringgrid/ProGrid.h"
#include "support/PdfText.h"

#include "stringgrid/support/PrintedPages.h"

using namespace stringgrid;
using platform::print::PdfSink;
using platform::print::RecordingSink;

namespace {

// Holds a grid that is already on screen, because these tests compare the printout with its screen
// sizes, fonts and resolution. The window lives as long as this object.
struct Shown {
  explicit Shown(int cols, int rows) {
    grid.SetColCount(cols);
    grid.SetRowCount(rows);
    grid.resize(400, 300);
    grid.show();
    // The fatal ASSERT form returns from the function and cannot be used in a constructor, so a
    // window that does not appear is reported and the test goes on.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  TProStringGrid grid;
};


// Prints to a PDF at 300 dots per inch and gives back the folded text of each page. Every call
// writes the same file name again, but the result is a copy, so earlier pages stay valid after the
// next print.
QStringList PrintPdf(TProStringGrid& grid, const QTemporaryDir& dir) {
  const QString file = dir.filePath(QStringLiteral("grid.pdf"));
  PdfSink sink(file, 300);
  EXPECT_TRUE(grid.PrintTo(sink));
  // The file is read while the sink still exists, so PrintTo must have completed it by the time it
  // returns.
  QStringList pages = testing_support::PdfPages(file);
  for (QString& p : pages) p = testing_support::FoldedPdfText(p);
  return pages;
}

// The first page of a print at screen resolution, so one screen pixel is one page pixel.
QImage PrintedPage(TProStringGrid& grid) { return stringgrid_test::PrintedPages(grid).at(0); }

// The grey value weighs red, green and blue 11 : 16 : 5. Black gives 0, but pure red gives 87 and
// pure blue 39, which also count as dark, while pure green gives 127 and does not. Use it for
// lines only where the background is light.
bool Dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 100; }

}  // namespace

// Row 0 is the heading and rows 1 to 80 are data, enough for at least two pages. Text on page one
// alone can thus be told from text that returns on the next.
TEST(GridPrint, TitlesDatePageNumbersAndRepeatedHeaderRows) {
  QTemporaryDir dir;
  for (bool repeat : {true, false}) {
    SCOPED_TRACE(repeat);
    Shown s(3, 81);
    s.grid.WriteCellText(0, 0, QStringLiteral("书名"));
    s.grid.WriteCellText(1, 0, QStringLiteral("作者"));
    for (int r = 1; r < 81; ++r) s.grid.WriteCellText(0, r, QStringLiteral("书%1号").arg(r));
    TPrintSettings& ps = s.grid.PrintSettings;
    ps.TitleText = QStringLiteral("借阅清单");
    ps.Title = ppTopCenter;
    ps.Date = ppTopLeft;
    // The grid reads the small mm as the month. In Qt's own format mm means minutes, which is why
    // the expected date below is written with MM.
    ps.DateFormat = QStringLiteral("yyyy-mm-dd");
    ps.PageNr = ppBottomRight;
    ps.PagePrefix = QStringLiteral("第");
    ps.PageSuffix = QStringLiteral("页");
    // One offset shifts the number of the page, the other the total. A print of two pages is
    // therefore labelled 11/12 and 12/12.
    ps.PageNumberOffset = 10;
    ps.MaxPagesOffset = 10;
    ps.TitleLines = {QStringLiteral("城东分馆")};
    ps.RepeatFixedRows = repeat;
    // Margins are in tenths of a millimetre, so 150 is 15 mm, room for the header and footer
    // texts.
    ps.LeftSize = ps.RightSize = ps.HeaderSize = ps.FooterSize = 150;
    const QStringList pages = PrintPdf(s.grid, dir);
    ASSERT_GE(pages.size(), 2);
    EXPECT_EQ(s.grid.PrintPageCount(), pages.size());
    const QString total = QString::number(pages.size() + 10);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("借阅清单"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("城东分馆")));
    EXPECT_TRUE(pages[0].contains(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("第11/%1页").arg(total))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("第12/%1页").arg(total)));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("借阅清单")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("城东分馆")));  // the title block opens the print only
    // The heading row returns on page two exactly when RepeatFixedRows is set.
    EXPECT_EQ(pages[1].contains(QStringLiteral("书名")), repeat);
    EXPECT_TRUE(pages.join(QString()).contains(QStringLiteral("书80号")));
  }
}

// Twelve columns of long text are wider than a page. They must either be scaled down to one page
// or be split over several, depending on FitToPage and, for fpCustom, on the handler's answer.
TEST(GridPrint, WideGridsSplitOrFitByFitToPage) {
  QTemporaryDir dir;
  struct Case {
    TFitToPage fit;
    bool veto;
    bool onePage;
  } cases[] = {{fpNever, false, false}, {fpShrink, false, true}, {fpAlways, false, true},
               {fpCustom, false, true}, {fpCustom, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.fit) * 10 + c.veto);
    Shown s(12, 3);
    s.grid.SetFixedCols(1);
    for (int col = 1; col < 12; ++col) s.grid.WriteCellText(col, 1, QStringLiteral("COLUMN%1ABCDEFGHIJKLMNOPQRSTUV").arg(col));
    s.grid.WriteCellText(0, 1, QStringLiteral("行首"));
    s.grid.PrintSettings.FitToPage = c.fit;
    s.grid.PrintSettings.RepeatFixedCols = true;
    // The handler gets the scale needed to fit, which is below 1 because the grid is too wide.
    // Clearing allow rejects the scaling, and the grid is then split as with fpNever.
    s.grid.OnFitToPage = [&](TProStringGrid*, double& scale, bool& allow) {
      EXPECT_LT(scale, 1.0);
      allow = !c.veto;
    };
    const QStringList pages = PrintPdf(s.grid, dir);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pages.size() == 1, c.onePage);
    // With RepeatFixedCols the fixed column must stand on every page of a split print, so the rows
    // can still be told apart there.
    for (const QString& page : pages) EXPECT_TRUE(page.contains(QStringLiteral("行首"))) << page.toStdString();
    // The last column must be printed in full, whichever page it ends up on.
    EXPECT_TRUE(pages.join(QString()).contains(QStringLiteral("COLUMN11ABCDEFGHIJKLMNOPQRSTUV")));
  }
}

TEST(GridPrint, OnPrintStartNarrowsThePagesAndNewPageBreaksBeforeARow) {
  QTemporaryDir dir;
  Shown s(2, 10);
  for (int r = 1; r < 10; ++r) s.grid.WriteCellText(1, r, QStringLiteral("R%1").arg(r));
  // Breaks before rows 4 and 7 divide the ten rows into 0 to 3, 4 to 6 and 7 to 9, which makes the
  // three pages offered to OnPrintStart.
  s.grid.OnPrintNewPage = [](TProStringGrid*, int row, bool& brk) { brk = row == 4 || row == 7; };
  int offered = 0;
  s.grid.OnPrintStart = [&](TProStringGrid*, int count, int& from, int& to) {
    offered = count;
    // Pages count from 1 and both ends are included, so 2 to 2 prints the middle page with rows 4
    // to 6 and nothing else.
    from = to = 2;
  };
  int done = 0, cancelled = 0;
  s.grid.OnPrintPageDone = [&](TProStringGrid*) { ++done; };
  s.grid.OnPrintCancel = [&](TProStringGrid*) { ++cancelled; };
  const QStringList pages = PrintPdf(s.grid, dir);
  EXPECT_EQ(offered, 3);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("R4R5R6"))) << pages[0].toStdString();
  EXPECT_FALSE(pages[0].contains(QStringLiteral("R3")));
  EXPECT_FALSE(pages[0].contains(QStringLiteral("R7")));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(cancelled, 0);
  // No page left to print: the job is given up and says so.
  s.grid.OnPrintStart = [](TProStringGrid*, int, int& from, int& to) { from = 3, to = 2; };
  RecordingSink sink(s.grid.logicalDpiX());
  EXPECT_FALSE(s.grid.PrintTo(sink));
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(done, 1);
}

// With fixed cell sizes the lines fall on known pixels, so single points can be tested. From the
// corner (x0, y0) the columns are 50 wide and the rows 20 high.
TEST(GridPrint, BordersFollowTheSettings) {
  struct Case {
    TPrintBorders borders;
    bool frame, innerVert, innerHorz;
  } cases[] = {{pbSingle, true, true, true},       {pbNoborder, false, false, false},
               {pbVertical, false, true, false},   {pbHorizontal, false, false, true},
               {pbAround, true, false, false},     {pbAroundVertical, true, true, false},
               {pbAroundHorizontal, true, false, true}, {pbDouble, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.borders));
    Shown s(3, 3);
    TPrintSettings& ps = s.grid.PrintSettings;
    // A centred grid would move with the page width. Placed at the margin, it starts exactly one
    // inch in, which is logicalDpiX pixels at screen resolution.
    ps.Centered = false;
    ps.LeftSize = 254;  // 1 inch
    ps.HeaderSize = 254;
    ps.UseFixedWidth = ps.UseFixedHeight = true;
    ps.FixedWidth = 50;
    ps.FixedHeight = 20;
    ps.Borders = c.borders;
    const QImage img = PrintedPage(s.grid);
    const int x0 = s.grid.logicalDpiX(), y0 = s.grid.logicalDpiY();
    // Halfway down row 1, on the left edge. Vertical borders include this edge although they draw
    // no full frame.
    EXPECT_EQ(Dark(img, x0, y0 + 30), c.frame || c.borders == pbVertical);  // left edge
    // The first point lies on the line between columns 0 and 1, and the next on the line between
    // rows 0 and 1, halfway across column 1. Both keep away from crossings, where the other kind
    // of line would be hit.
    EXPECT_EQ(Dark(img, x0 + 50, y0 + 30), c.innerVert);
    EXPECT_EQ(Dark(img, x0 + 75, y0 + 20), c.innerHorz);
    EXPECT_FALSE(Dark(img, x0 + 75, y0 + 30));  // inside a cell
    // The double frame has its second line three pixels outside the first, so this point is dark
    // for pbDouble alone.
    EXPECT_EQ(Dark(img, x0 - 3, y0 + 30), c.borders == pbDouble);
  }
}

TEST(GridPrint, PrintColoursBandsFontsAndCustomBorders) {
  Shown s(3, 5);
  TPrintSettings& ps = s.grid.PrintSettings;
  ps.Centered = false;
  ps.UseFixedWidth = ps.UseFixedHeight = true;
  ps.FixedWidth = 50;
  ps.FixedHeight = 20;
  ps.Borders = pbCustom;
  // Both print handlers take the row before the column, unlike the grid's own cell calls. The
  // colour has red in its lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
  s.grid.OnGetCellPrintColor = [](TProStringGrid*, int row, int col, grid::TGridDrawState, TColor& brush, QFont&) {
    if (col == 2 && row == 1) brush = 0x0000FF;  // red
  };
  s.grid.OnGetCellPrintBorder = [](TProStringGrid*, int row, int col, QPen& pen, TCellBorders& edges) {
    if (col == 1 && row == 2) edges = cbLeft;
  };
  s.grid.Bands.SetActive(true);
  s.grid.Bands.SetPrimaryColor(0x00FF00);  // green
  s.grid.Bands.SetSecondaryColor(0xFF0000);  // blue
  // The screen paints bands; paper only with Bands.Print.
  QImage img = PrintedPage(s.grid);
  // With columns of 50 and rows of 20, the point (125, 30) is the middle of column 2, row 1, and
  // (75, 50) the middle of column 1, row 2.
  EXPECT_EQ(QColor(img.pixel(125, 30)), QColor(Qt::red));
  EXPECT_EQ(QColor(img.pixel(75, 50)), QColor(Qt::white));
  // x = 50 is the left edge of column 1. Row 2 has the line there, but its right edge at 100 and
  // the same edge one row further down must stay empty.
  EXPECT_TRUE(Dark(img, 50, 50));    // the one custom edge
  EXPECT_FALSE(Dark(img, 100, 50));
  EXPECT_FALSE(Dark(img, 50, 70));
  s.grid.Bands.Print = true;
  img = PrintedPage(s.grid);
  // Row 1 takes the primary band colour and row 2 the secondary, so the two points lie one above
  // the other.
  EXPECT_EQ(QColor(img.pixel(75, 30)), QColor(Qt::green));
  EXPECT_EQ(QColor(img.pixel(75, 50)), QColor(Qt::blue));

  // Automatic widths measure the text in the print font.
  ps.UseFixedWidth = false;
  s.grid.WriteCellText(1, 1, QStringLiteral("WWWW"));
  int narrow = 0, wide = 0;
  s.grid.OnPrintSetColumnWidth = [&](TProStringGrid*, int col, int& w) {
    // The condition chooses which variable receives the width: the first print uses the display
    // font and fills narrow, the second uses the print font and fills wide.
    if (col == 1) (s.grid.PrintSettings.UseDisplayFont ? narrow : wide) = w;
  };
  RecordingSink sink(96);
  ASSERT_TRUE(s.grid.PrintTo(sink));
  ps.UseDisplayFont = false;
  ps.Font.setPointSize(s.grid.font().pointSize() * 3);
  ASSERT_TRUE(s.grid.PrintTo(sink));
  // The font is three times as large, but the column width need not grow by the same factor, so
  // more than double is enough.
  EXPECT_GT(wide, narrow * 2);
}

// The job's name and paper turn, the page number separator, the time, and the spacing added to
// rows that pushes the cells onto more pages.
TEST(GridPrint, JobOrientationSeparatorTimeAndSpacing) {
  QTemporaryDir dir;
  Shown s(3, 40);
  for (int r = 0; r < 40; ++r) s.grid.WriteCellText(1, r, QStringLiteral("行%1").arg(r));
  TPrintSettings& ps = s.grid.PrintSettings;
  ps.TitleText = QStringLiteral("清单");
  ps.JobName = QStringLiteral("借阅打印");
  ps.Orientation = poLandscape;
  struct Case {
    bool useDefault;
    bool landscape;
  };
  // The same landscape setting is printed twice. It must apply in the first round and be ignored
  // in the second, where the default orientation takes over.
  for (const Case& c : {Case{false, true}, Case{true, false}}) {
    ps.UseDefaultOrientation = c.useDefault;
    RecordingSink sink(s.grid.logicalDpiX());
    ASSERT_TRUE(s.grid.PrintTo(sink));
    const auto& job = sink.Jobs().at(0);
    // TitleText is set as well, so this also shows that JobName comes first when the job is named.
    EXPECT_EQ(job.job.title, "借阅打印");
    EXPECT_EQ(job.job.paper.landscape, c.landscape);
    EXPECT_EQ(job.job.paper.width > job.job.paper.height, c.landscape);
  }
  ps.Orientation = poPortrait;
  ps.PageNr = ppBottomCenter;
  ps.PageNumSep = QStringLiteral("-of-");
  ps.Time = ppTopRight;
  const QStringList pages = PrintPdf(s.grid, dir);
  ASSERT_FALSE(pages.isEmpty());
  EXPECT_TRUE(pages[0].contains(QStringLiteral("1-of-%1").arg(pages.size()))) << pages[0].toStdString();
  // The hour alone is compared, so a minute that passes between printing and checking does no
  // harm.
  EXPECT_TRUE(pages[0].contains(QTime::currentTime().toString("hh:")));
  const int plain = s.grid.PrintPageCount();
  ps.RowSpacing = 40;
  // The returned text is not needed; the print is run again because PrintPageCount reports on the
  // latest one.
  PrintPdf(s.grid, dir);
  EXPECT_GT(s.grid.PrintPageCount(), plain);
}

// What sets the printed column widths and row heights: measured text, the screen sizes with
// NoAutoSize/NoAutoSizeRow, room for graphics with PrintGraphics, and the added column spacing.
TEST(GridPrint, SizingByTextGraphicsAndSpacing) {
  Shown s(4, 3);
  s.grid.WriteCellText(1, 1, QStringLiteral("WWWWWWWWWWWWWWWW"));
  s.grid.AddCheckBox(2, 1, true);
  s.grid.WriteCellText(2, 1, QStringLiteral("x"));
  TPrintSettings& ps = s.grid.PrintSettings;
  std::map<int, int> widths, heights;
  // The events hand over the size worked out for a column or row. The maps keep the latest value,
  // so each print must run before its numbers are read.
  s.grid.OnPrintSetColumnWidth = [&](TProStringGrid*, int col, int& w) { widths[col] = w; };
  s.grid.OnPrintSetRowHeight = [&](TProStringGrid*, int row, int& h) { heights[row] = h; };
  auto print = [&] {
    RecordingSink sink(96);
    EXPECT_TRUE(s.grid.PrintTo(sink));
  };
  print();
  const int measured = widths[1], plainBox = widths[2];
  EXPECT_GT(measured, s.grid.ColWidths(1));
  ps.PrintGraphics = true;
  print();
  // Printing the check box adds exactly its size to the width needed for the text "x" beside it.
  EXPECT_EQ(widths[2], plainBox + s.grid.ControlLook.CheckSize);
  ps.NoAutoSize = true;
  ps.NoAutoSizeRow = true;
  // A height of 33 is set so that the row's printed height can be traced back to the screen
  // setting and not to a measured text.
  s.grid.SetRowHeights(1, 33);
  print();
  EXPECT_EQ(widths[1], s.grid.ColWidths(1));
  EXPECT_EQ(heights[1], 33);

  // Spacing widens every printed column: the second column's edge moves right by it.
  ps.Centered = false;
  ps.UseFixedWidth = ps.UseFixedHeight = true;
  ps.FixedWidth = 50;
  ps.FixedHeight = 20;
  s.grid.OnPrintSetColumnWidth = nullptr;
  s.grid.OnPrintSetRowHeight = nullptr;
  for (const int spacing : {0, 12}) {
    ps.ColumnSpacing = spacing;
    const QImage img = PrintedPage(s.grid);
    // Without spacing the edge of column 0 is at 50, with 12 it is at 62. The point four pixels
    // further on must be light, which shows a line there and not a filled area.
    EXPECT_TRUE(Dark(img, 50 + spacing, 30)) << spacing;
    EXPECT_FALSE(Dark(img, 50 + spacing + 4, 30)) << spacing;
  }
}

// Title lines in the header font, the title spacing below them, dashed borders, and header and
// footer texts only where a position is set.
TEST(GridPrint, TitleFontSpacingBorderStyleAndPositions) {
  Shown s(3, 3);
  TPrintSettings& ps = s.grid.PrintSettings;
  ps.Centered = false;
  ps.UseFixedWidth = ps.UseFixedHeight = true;
  ps.FixedWidth = 50;
  ps.FixedHeight = 20;
  // The grid's top edge: the first dark pixel down the right part of the first column.
  auto gridTop = [&] {
    const QImage img = PrintedPage(s.grid);
    for (int y = 0; y < img.height(); ++y)
      if (Dark(img, 45, y)) return y;
    return -1;
  };
  const int bare = gridTop();
  ps.TitleLines = {QStringLiteral("T")};
  const int titled = gridTop();
  EXPECT_GT(titled, bare);
  ps.TitleSpacing = 20;
  // The spacing must move the grid by exactly its value, while the larger font only has to add
  // more than 10 pixels, since its height depends on the font.
  EXPECT_EQ(gridTop(), titled + 20);
  ps.HeaderFont.setPointSize(ps.HeaderFont.pointSize() * 3);
  EXPECT_GT(gridTop(), titled + 20 + 10);
  // The title is removed again so that the grid starts at bare once more, the height from which
  // the next check counts.
  ps.TitleLines.clear();
  ps.TitleSpacing = 0;

  EXPECT_EQ(ps.BorderStyle, psSolid);
  auto darkDown = [&] {
    const QImage img = PrintedPage(s.grid);
    int n = 0;
    // Three rows of 20 make an edge 60 pixels long. Leaving out two at either end gives 56
    // samples: a solid line fills over 50 of them, a dashed one clearly fewer, though more than
    // 10.
    for (int y = bare + 2; y < bare + 58; ++y) n += Dark(img, 0, y);
    return n;
  };
  EXPECT_GT(darkDown(), 50);
  ps.BorderStyle = psDash;
  const int dashed = darkDown();
  EXPECT_GT(dashed, 10);
  EXPECT_LT(dashed, 45);

  QTemporaryDir dir;
  const QString today = QDate::currentDate().toString("dd/MM/yyyy");
  // The date must show up for either position and be absent for ppNone, so a position is what
  // switches the text on.
  for (const TPrintPosition pos : {ppNone, ppBottomLeft, ppTopRight}) {
    ps.Date = pos;
    const QStringList pages = PrintPdf(s.grid, dir);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pages[0].contains(today), pos != ppNone) << pos;
  }
  // The footer text is drawn in the footer font: a larger one puts more ink at the page's foot.
  ps.Date = ppBottomLeft;
  auto footInk = [&] {
    const QImage img = PrintedPage(s.grid);
    int n = 0;
    // Counts the lower 200 pixel rows in the left half of the page, where the date stands at
    // bottom left and the small grid at the top does not reach.
    for (int y = img.height() - 200; y < img.height(); ++y)
      for (int x = 0; x < img.width() / 2; ++x) n += Dark(img, x, y);
    return n;
  };
  const int smallInk = footInk();
  EXPECT_GT(smallInk, 0);
  ps.FooterFont.setPointSize(ps.FooterFont.pointSize() * 3);
  // Three times the font size covers roughly nine times the area, so asking for more than three
  // times the ink leaves room for rounding and thin strokes.
  EXPECT_GT(footInk(), smallInk * 3);
}
