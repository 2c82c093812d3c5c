/*
 * Prints grids without a physical printer and checks what reaches the paper: pictures and shading
 * by counting pixels of one exact colour, texts by searching the printed pages, widths by reading
 * the printer's own column list. A test fills a table, hangs a grid on its data source, gives the
 * grid to TPrintDBGridGx and renders. Grids and picture lists are handed on by address, so they
 * have to live as long as a rendering uses them. After a change to the data or a column the same
 * printer renders again, and the new result is compared with sizes from Scaled.
 */
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "../GridFixture.h"
#include "PrintedPages.h"
#include "../TreeTable.h"
#include "grid/output/PrnDbgGx.h"
#include "platform/print/RecordingSink.h"

namespace grid_test {
namespace {

// Resolution of the recorded pages. Scaled converts with the same number, so its expected sizes
// hold for a sink opened at kDpi.
constexpr int kDpi = 150;

QPixmap Solid(const QColor& colour, QSize size) {
  QPixmap pm(size);
  pm.fill(colour);
  return pm;
}

// How many pixels of the first printed page have the colour.
int Pixels(TPrintDBGridGx& printer, QColor colour) {
  platform::print::RecordingSink sink(kDpi);
  TSinkPrinter target(sink);
  printer.RenderToPrinter(target);
  const auto& page = *sink.Jobs().at(0).pages.at(0);
  const auto& m = page.DeviceMetricsOf();
  QImage image(m.physicalWidth, m.physicalHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The painter ends with this block, before the pixels are read back from the image it draws
    // on.
    QPainter p(&image);
    platform::print::ReplayPage(p, page);
  }
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    // RGB32 pixels carry full alpha, as an opaque colour's rgb() does, so whole words compare. The
    // match is exact: an edge pixel blended with the paper does not count.
    for (int x = 0; x < image.width(); ++x) n += line[x] == colour.rgb();
  }
  return n;
}

QString PrintedText(TPrintDBGridGx& printer) { return PrintedPages(printer).join(""); }

// Four books whose 选中 holds the image numbers 1, 0, 1, 0.
struct NumberedBooks {
  BookList books{4, FieldType::Integer};
  NumberedBooks() {
    for (books.data.First(); !books.data.Eof(); books.data.Next()) {
      books.data.Edit();
      books.data.FieldByName("选中")->SetAsInteger(books.data.RecNo() % 2);
      books.data.Post();
    }
    books.data.First();
  }
};

// Screen pixels to printed ones. On a 96 dpi screen 16 pixels become 16 * 150 / 96 = 25.
int Scaled(int screenPixels, const QWidget& grid) { return qRound(screenPixels * double(kDpi) / grid.logicalDpiX()); }

TEST(GridPrintCells, PictureColumnsPrintEachRecordsPictureAtThePrintersResolution) {
  NumberedBooks numbered;
  auto grid = MakeGrid(&numbered.books.source);
  const std::vector<QPixmap> small{Solid(Qt::red, {16, 16}), Solid(Qt::blue, {16, 16})};
  TColumnGx* column = grid->ColumnAt(3);
  column->SetImageList(&small);
  TPrintDBGridGx printer;
  printer.SetDBGridGx(grid.get());
  const int side = Scaled(16, *grid);
  // The cell's number is the index into the list: 0 picks red, 1 blue, and the four books hold two
  // of each. With a side of 25 each colour covers 2 * 25 * 25 = 1250 pixels.
  EXPECT_EQ(Pixels(printer, Qt::red), 2 * side * side);
  EXPECT_EQ(Pixels(printer, Qt::blue), 2 * side * side);
  // The first book costs 10.5 and holds 1, so its number, if printed, follows the price.
  const QRegularExpression valueAfterPrice("10\\.5\\s+1\\b");
  EXPECT_FALSE(valueAfterPrice.match(PrintedText(printer)).hasMatch());  // a picture-only column has no text

  // A picture beside the text: a tall one makes its row tall enough to print it whole.
  const std::vector<QPixmap> tall{Solid(Qt::red, {16, 80}), Solid(Qt::blue, {16, 80})};
  column->SetImageList(&tall);
  column->SetShowImageAndText(true);
  EXPECT_EQ(Pixels(printer, Qt::red), 2 * side * Scaled(80, *grid));
  EXPECT_TRUE(valueAfterPrice.match(PrintedText(printer)).hasMatch());

  // A repeated value hidden on paper hides its picture too.
  column->SetHideDuplicates(true);
  numbered.books.data.SetRecNo(2);  // 1, 1, 1, 0
  numbered.books.data.Edit();
  numbered.books.data.FieldByName("选中")->SetAsInteger(1);
  numbered.books.data.Post();
  // Blue prints for the first of the three equal values; the 0 in record 4 differs from its
  // predecessor and keeps its red picture.
  EXPECT_EQ(Pixels(printer, Qt::blue), side * Scaled(80, *grid));
  EXPECT_EQ(Pixels(printer, Qt::red), side * Scaled(80, *grid));
}

TEST(GridPrintCells, OptimalWidthOfAPictureColumnFollowsItsPicture) {
  NumberedBooks numbered;
  auto grid = MakeGrid(&numbered.books.source);
  TPrintDBGridGx printer;
  printer.SetDBGridGx(grid.get());
  printer.Options = pghOptimalColWidths;
  const auto widthWith = [&](int pictureWidth) {
    const std::vector<QPixmap> images{Solid(Qt::red, {pictureWidth, 16})};
    grid->ColumnAt(3)->SetImageList(&images);
    platform::print::RecordingSink sink(kDpi);
    TSinkPrinter target(sink);
    printer.RenderToPrinter(target);
    // The list dies with this call, so the column lets go of its address first.
    grid->ColumnAt(3)->SetImageList(nullptr);
    return printer.PrintedColumnWidths.at(3);
  };
  // The difference cancels the padding, which this test need not know. On a 96 dpi screen it is
  // 150 - 100 = 50.
  EXPECT_EQ(widthWith(96) - widthWith(64), Scaled(96, *grid) - Scaled(64, *grid));
}

TEST(GridPrintCells, ATitleImageTakesThePlaceOfTheCaption) {
  BookList books(2);
  auto grid = MakeGrid(&books.source);
  const std::vector<QPixmap> images{Solid(Qt::green, {8, 8})};
  grid->SetTitleImages(&images);
  grid->ColumnAt(1)->Title()->SetImageIndex(0);
  TPrintDBGridGx printer;
  printer.SetDBGridGx(grid.get());
  const int side = Scaled(8, *grid);
  EXPECT_EQ(Pixels(printer, Qt::green), side * side);
  EXPECT_EQ(PrintedText(printer).count(QStringLiteral("作者")), 2);  // the cells only
}

TEST(GridPrintCells, YesNoColumnsPrintABoxShadedWhenTheValueIsMissing) {
  BookList books(3);
  auto grid = MakeGrid(&books.source);
  TPrintDBGridGx printer;
  printer.SetDBGridGx(grid.get());
  const QColor shade(Qt::lightGray);
  const int before = Pixels(printer, shade);  // a few from smoothed letter edges
  books.data.Last();
  books.data.Edit();
  books.data.FieldByName("选中")->Clear();
  books.data.Post();
  const int box = Scaled(10, *grid);
  EXPECT_GT(Pixels(printer, shade) - before, box * box);
  EXPECT_EQ(PrintedText(printer).count(QStringLiteral("✓")), 2);  // the missing value's shaded mark too
}

// Books as a tree of memory-table records, one level per record.
TEST(GridPrintTree, TreeRowsIndentTheFirstColumnOnlyInTheViewMode) {
  // All four records share one title, so their texts are equally wide and a wider column can come
  // from the indent alone.
  const QString title = QStringLiteral("一本书名很长的书");
  TreeTable tree({{title, 1}, {title, 2}, {title, 3}, {title, 1}});
  platform::db::DataSource source(&tree);
  auto grid = MakeGrid(&source);
  EXPECT_TRUE(grid->ViewMode());
  TPrintDBGridGx printer;
  printer.SetDBGridGx(grid.get());
  printer.Options = pghOptimalColWidths;
  const auto firstWidth = [&] {
    platform::print::RecordingSink sink(kDpi);
    TSinkPrinter target(sink);
    printer.RenderToPrinter(target);
    return printer.PrintedColumnWidths.at(0);
  };
  const int indented = firstWidth();
  tree.treeShown = false;
  const int plain = firstWidth();
  // The deepest record's three levels widen the column, with a little room before the text.
  const double scale = double(kDpi) / grid->logicalDpiX();
  EXPECT_EQ(indented - plain, qRound(scale + scale * 3 * kTreeLevelWidth));

  // With footers the memory table is shown like any data set: no tree.
  tree.treeShown = true;
  grid->SetFooterRowCount(1);
  EXPECT_FALSE(grid->ViewMode());
  // The tree is switched on again here, so it is the footer row that brings the plain width back.
  EXPECT_EQ(firstWidth(), plain);
}

}  // namespace
}  // namespace grid_test
