// The text layer of painted cells: the background picture and gradient, numbers shown by the
// float format, filter buttons, ellipses and rich-text cells.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QPainter>
#include <QTest>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace {

template <class Grid = TProStringGrid>
struct Shown {
  Shown() {
    grid.SetColCount(4);
    grid.SetRowCount(4);
    grid.resize(520, 300);
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  QImage Image() {
    grid.viewport()->repaint();
    return grid.viewport()->grab().toImage();
  }
  QRect Cell(int col, int row) { return grid.UnclippedCellRect(col, row); }
  Grid grid;
};

int Count(const QImage& img, const QRect& r, const std::function<bool(QColor)>& test) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += test(img.pixelColor(x, y));
  return n;
}

bool Reddish(QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }
bool Bluish(QColor c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; }
bool Dark(QColor c) { return c.lightness() < 90; }

QImage RedTile() {
  QImage tile(8, 8, QImage::Format_RGB32);
  tile.fill(Qt::red);
  return tile;
}

struct FilteredGrid : TProStringGrid {
  bool HasFilterButton(int col) const override { return col == 2; }
};

}  // namespace

TEST(TextLayer, BackGroundPictureFillsTheCellsItsSettingNames) {
  struct Case {
    TBackGroundCells cells;
    bool inData, inFixed;
  } cases[] = {{bcNormal, true, false}, {bcFixed, false, true}, {bcAll, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.cells));
    Shown s;
    s.grid.WriteCellText(3, 2, QStringLiteral("x"));
    s.grid.SetCellColor(3, 3, 0xFF0000);  // its own blue stays
    s.grid.BackGround.Bitmap = RedTile();
    s.grid.BackGround.Cells = c.cells;
    const QImage img = s.Image();
    auto redIn = [&](int col, int row) { return Count(img, s.Cell(col, row).adjusted(3, 3, -3, -3), Reddish) > 20; };
    EXPECT_EQ(redIn(2, 2), c.inData);
    EXPECT_EQ(redIn(2, 0), c.inFixed);
    EXPECT_FALSE(redIn(3, 3));
    // Right of the last column the picture fills the window, except for fixed-only pictures.
    const int right = s.Cell(3, 1).right() + 20;
    EXPECT_EQ(Reddish(img.pixelColor(right, 40)), c.cells != bcFixed);
  }
}

TEST(TextLayer, BackGroundGradientSpreadsOverTheGridAndOutside) {
  Shown s;
  s.grid.BackGround.Display = bdGradientHorz;
  s.grid.BackGround.Color = 0x0000FF;    // red
  s.grid.BackGround.ColorTo = 0xFF0000;  // blue
  const QImage img = s.Image();
  const QRect first = s.Cell(1, 2), last = s.Cell(3, 2);
  const QColor a = img.pixelColor(first.left() + 3, first.center().y());
  const QColor b = img.pixelColor(last.right() - 3, last.center().y());
  EXPECT_GT(a.red(), b.red());
  EXPECT_LT(a.blue(), b.blue());
  EXPECT_TRUE(Bluish(img.pixelColor(img.width() - 3, 40)));  // outer background at the far right
  // The current, selected cell keeps the selection colour.
  s.grid.setFocus();
  QTest::keyClick(&s.grid, Qt::Key_Right);
  const QImage sel = s.Image();
  EXPECT_EQ(sel.pixelColor(s.Cell(2, 1).center()), ToQColor(s.grid.SelectionColor));
}

TEST(TextLayer, FloatFormatShowsNumbersAndSavingFollowsIoSavesDisplayText) {
  Shown s;
  s.grid.Navigation.AllowClipboardShortCuts = true;
  s.grid.WriteCellText(1, 1, QStringLiteral("3.14159"));
  s.grid.WriteCellText(2, 1, QStringLiteral("书"));
  int asked = 0;
  s.grid.OnGetFloatFormat = [&](TProStringGrid*, int col, int, bool& isFloat, QString& format) {
    ++asked;
    EXPECT_EQ(format, QStringLiteral("%.2f"));
    format = QStringLiteral("%.3f");
    isFloat = col == 1;
  };
  struct Case {
    bool displayText;
    QString copied;
  } cases[] = {{true, QStringLiteral("3.142")}, {false, QStringLiteral("3.14159")}};
  for (const Case& c : cases) {
    s.grid.IoSavesDisplayText = c.displayText;
    s.grid.setFocus();
    QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, s.Cell(1, 1).center());
    QTest::keyClick(&s.grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().trimmed(), c.copied);
  }
  EXPECT_GT(asked, 0);
  // Text that is not a number is never offered for formatting.
  asked = 0;
  QString shown;
  s.grid.GetDisplayText(2, 1, shown);
  EXPECT_EQ(shown, QStringLiteral("书"));
  EXPECT_EQ(asked, 0);
}

TEST(TextLayer, FilterButtonShowsInTheHeadersThatHaveOne) {
  Shown<FilteredGrid> s;
  const QImage img = s.Image();
  auto funnel = [&](int col) {
    const QRect c = s.Cell(col, 0);
    return Count(img, QRect(c.right() - 16, c.top() + 2, 14, c.height() - 4), Dark);
  };
  EXPECT_GT(funnel(2), 10);
  EXPECT_EQ(funnel(1), 0);
  Shown<> plain;
  const QImage none = plain.Image();
  const QRect c = plain.Cell(2, 0);
  EXPECT_EQ(Count(none, QRect(c.right() - 16, c.top() + 2, 14, c.height() - 4), Dark), 0);
}

TEST(TextLayer, EnhTextSizeEndsCutTextInAnEllipsis) {
  for (bool wrap : {false, true}) {
    SCOPED_TRACE(wrap);
    Shown s;
    s.grid.SetColWidths(1, 70);
    s.grid.SetWordWrap(wrap);
    s.grid.WriteCellText(1, 2, QStringLiteral("MMMMMMMM MMMMMMMM MMMMMMMM MMMMMMMM MMMMMMMM"));
    auto tail = [&](bool enh) {
      s.grid.EnhTextSize = enh;
      const QImage img = s.Image();
      const QRect c = s.Cell(1, 2);
      return Count(img, QRect(c.right() - 14, c.top() + 1, 12, c.height() - 2), Dark);
    };
    const int cut = tail(false), dots = tail(true);
    EXPECT_GT(cut, 0);
    EXPECT_LT(dots, cut);  // three dots instead of dense letters
  }
}

TEST(TextLayer, RichTextCellsDrawTheirTextAndTakeTheSelectionColourUnlessKept) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    Shown s;
    s.grid.SetColWidths(2, 120);
    s.grid.WriteCellText(2, 1, QStringLiteral("{\\rtf1 \\b WWWWWW\\b0}"));
    s.grid.SelectionTextColor = 0x0000FF;  // red
    s.grid.SelectionColor = 0xFFFFFF;
    s.grid.SelectionRTFKeep = keep;
    s.grid.SetGridOptions(s.grid.GridOptions() | grid::goRangeSelect);
    s.grid.setFocus();
    QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, s.Cell(1, 1).center());
    QTest::keyClick(&s.grid, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&s.grid, Qt::Key_Right, Qt::ShiftModifier);
    const QImage img = s.Image();
    const QRect cell = s.Cell(2, 1);
    EXPECT_GT(Count(img, cell, Dark) + Count(img, cell, Reddish), 20);  // the text, not the markup
    EXPECT_EQ(Count(img, cell, Reddish) > 10, !keep);
    // The markup itself never shows: its width would run past the letters.
    EXPECT_EQ(Count(img, QRect(cell.left() + 90, cell.top() + 1, 28, cell.height() - 2), Dark), 0);
  }
}

// A fixed picture stands once at its place; a tiled one continues across cell edges; a vertical
// gradient runs from the top of the grid to its bottom.
TEST(TextLayer, BackGroundFixedTiledAndVertical) {
  Shown s;
  QImage stripes(10, 10, QImage::Format_RGB32);
  stripes.fill(Qt::red);
  for (int y = 0; y < 10; ++y)
    for (int x = 5; x < 10; ++x) stripes.setPixelColor(x, y, Qt::blue);
  s.grid.BackGround.Bitmap = stripes;
  s.grid.BackGround.Display = bdTile;
  s.grid.SetColWidths(1, 63);  // not a multiple of the tile
  QImage img = s.Image();
  // Tiles line up: the pattern's phase at a point is its distance from the first data cell.
  const int x0 = s.Cell(1, 1).left(), y = s.Cell(2, 2).center().y();
  for (int x = s.Cell(2, 2).left() + 2; x < s.Cell(2, 2).left() + 30; x += 3)
    EXPECT_EQ(img.pixelColor(x, y), ((x - x0) % 10) < 5 ? QColor(Qt::red) : QColor(Qt::blue)) << x;

  s.grid.BackGround.Display = bdFixed;
  s.grid.BackGround.Left = s.Cell(2, 2).left() + 20;
  s.grid.BackGround.Top = s.Cell(2, 2).top() + 5;
  img = s.Image();
  EXPECT_EQ(img.pixelColor(s.grid.BackGround.Left + 2, s.grid.BackGround.Top + 2), QColor(Qt::red));
  EXPECT_EQ(img.pixelColor(s.grid.BackGround.Left + 7, s.grid.BackGround.Top + 2), QColor(Qt::blue));
  EXPECT_EQ(Count(img, s.Cell(1, 2).adjusted(2, 2, -2, -2), Reddish), 0);  // once, not tiled
  EXPECT_EQ(Count(img, s.Cell(3, 3).adjusted(2, 2, -2, -2), Bluish), 0);

  s.grid.BackGround.Bitmap = QImage();
  s.grid.BackGround.Display = bdGradientVert;
  s.grid.BackGround.Color = 0x0000FF;
  s.grid.BackGround.ColorTo = 0xFF0000;
  img = s.Image();
  const QColor top = img.pixelColor(s.Cell(2, 1).center().x(), s.Cell(2, 1).top() + 2);
  const QColor low = img.pixelColor(s.Cell(2, 3).center().x(), s.Cell(2, 3).bottom() - 2);
  EXPECT_GT(top.red(), low.red());
  EXPECT_LT(top.blue(), low.blue());
  // Both sides of one cell show the same colour across its width.
  EXPECT_EQ(img.pixelColor(s.Cell(2, 2).left() + 2, s.Cell(2, 2).center().y()),
            img.pixelColor(s.Cell(2, 2).right() - 2, s.Cell(2, 2).center().y()));
  // Below the last row the gradient goes on to the window's bottom.
  EXPECT_TRUE(Bluish(img.pixelColor(40, img.height() - 3)));
}

// Saving a rich-text cell writes its plain text unless IoKeepsRtf keeps the markup; a copy to the
// clipboard always carries the plain text.
TEST(TextLayer, IoKeepsRtfDecidesWhatASaveCarries) {
  Shown s;
  s.grid.Navigation.AllowClipboardShortCuts = true;
  s.grid.WriteCellText(1, 1, QStringLiteral("{\\rtf1 \\b Bold\\b0  words}"));
  QTemporaryDir dir;
  const QString file = dir.filePath("cells.csv");
  for (const bool keep : {false, true}) {
    s.grid.IoKeepsRtf = keep;
    s.grid.SaveToCSV(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(f.readAll());
    EXPECT_EQ(saved.contains(QLatin1String("{\\rtf1")), keep) << saved.toStdString();
    EXPECT_EQ(saved.contains(QLatin1String("Bold words")), !keep) << saved.toStdString();
    s.grid.setFocus();
    QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, s.Cell(1, 1).center());
    QTest::keyClick(&s.grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().trimmed(), QStringLiteral("Bold words"));
  }
}
