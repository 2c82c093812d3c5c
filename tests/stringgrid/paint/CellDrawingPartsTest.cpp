// The grid's drawing steps called by their own names on a picture of their own (check boxes,
// radio groups, sort glyphs, borders, the outer background, graphics, rich and plain text), the
// room graphics take beside text, interface cells that draw themselves, the group count in a
// node's title, the rich-text measurer behind automatic sizing, and the small free routines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryFile>
#include <QTest>
#include <cstring>

#include "stringgrid/GridImageList.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/editing/ProGridEditors.h"
#include "stringgrid/paint/ProXPVS.h"

using namespace stringgrid;

namespace {

// Opens the drawing steps to the tests.
class DrawingGrid : public TProStringGrid {
 public:
  using TProStringGrid::DrawCellBorders;
  using TProStringGrid::DrawCellGraphic;
  using TProStringGrid::DrawCellText;
  using TProStringGrid::DrawCheckBox;
  using TProStringGrid::DrawRadioGroup;
  using TProStringGrid::DrawRichTextCell;
  using TProStringGrid::DrawSortIndicator;
  using TProStringGrid::PaintOuterBackground;
};

QImage Blank(int w = 120, int h = 40) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

int Count(const QImage& img, const QRect& area, const std::function<bool(QColor)>& match) {
  int n = 0;
  const QRect a = area & img.rect();
  for (int y = a.top(); y <= a.bottom(); ++y)
    for (int x = a.left(); x <= a.right(); ++x) n += match(img.pixelColor(x, y));
  return n;
}

bool NotWhite(QColor c) { return c != QColor(Qt::white); }

// A drawing object that fills what it is given and says how much room it takes.
class Swatch : public TCellDrawInterface {
 public:
  Swatch(QColor c, bool before) : colour_(c), before_(before) {}
  QSize GetSize() const override { return {14, 9}; }
  bool DrawBeforeText() const override { return before_; }
  void Draw(QPainter& canvas, const QRect& rect, TProStringGrid*, bool selected, int row, int col) override {
    canvas.fillRect(rect, colour_);
    drawn = rect;
    wasSelected = selected;
    at = QPoint(col, row);
  }
  QRect drawn;
  bool wasSelected = false;
  QPoint at{-1, -1};

 private:
  QColor colour_;
  bool before_;
};

}  // namespace

TEST(CellDrawingParts, CheckBoxAndRadioStylesByName) {
  DrawingGrid g;
  g.resize(300, 200);
  // Each box style draws its own pixels; unchecked and checked differ in every style.
  const TControlStyle styles[] = {csClassic, csFlat, csWinXP, csCorvel, csZarn};
  std::vector<QImage> checked;
  for (TControlStyle style : styles) {
    SCOPED_TRACE(int(style));
    QImage on = Blank(), off = Blank();
    {
      QPainter p(&on);
      g.DrawCheckBox(p, QRect(2, 2, 15, 15), true, true, style);
    }
    {
      QPainter p(&off);
      g.DrawCheckBox(p, QRect(2, 2, 15, 15), false, true, style);
    }
    EXPECT_NE(on, off);
    EXPECT_EQ(Count(on, QRect(18, 0, 100, 40), NotWhite), 0) << "nothing outside the box";
    checked.push_back(on);
  }
  EXPECT_NE(checked[2], checked[4]) << "the Zarn boxes are not the XP ones";
  // Disabled boxes differ from enabled ones until the look keeps them active.
  QImage enabled = Blank(), disabled = Blank();
  {
    QPainter p(&enabled);
    g.DrawCheckBox(p, QRect(2, 2, 15, 15), true, true, csZarn);
  }
  {
    QPainter p(&disabled);
    g.DrawCheckBox(p, QRect(2, 2, 15, 15), true, false, csZarn);
  }
  EXPECT_NE(enabled, disabled);
  g.ControlLook.CheckAlwaysActive = true;
  {
    QPainter p(&disabled);
    g.DrawCheckBox(p, QRect(2, 2, 15, 15), true, false, csZarn);
  }
  EXPECT_EQ(enabled, disabled);

  // A radio group checks the button whose caption is the cell text when no index is given.
  g.WriteCellText(1, 1, QStringLiteral("乙"));
  auto radios = [&](int index, bool inRow) {
    QImage img = Blank(200, 80);
    QPainter p(&img);
    g.DrawRadioGroup(p, QRect(0, 0, 200, 80), false, 1.0, csClassic, 1, 1, false, {"甲", "乙"}, false, inRow, index, 2);
    return img;
  };
  EXPECT_EQ(radios(-1, true), radios(1, true));
  EXPECT_NE(radios(-1, true), radios(0, true));
  // In a row both buttons sit side by side, centred in the height; in a column one below the other.
  const QImage row = radios(1, true), column = radios(1, false);
  const int line = QFontMetrics(QApplication::font()).height();
  EXPECT_EQ(Count(row, QRect(0, 0, 200, 40 - line), NotWhite), 0);
  EXPECT_EQ(Count(row, QRect(0, 40 + line, 200, 40), NotWhite), 0);
  EXPECT_GT(Count(column, QRect(0, line + 4, 200, 80), NotWhite), 0);
  QImage none = Blank(200, 80);
  {
    QPainter p(&none);
    g.DrawRadioGroup(p, QRect(0, 0, 200, 80), false, 1.0, csClassic, 1, 1, false, {}, false, true, 0, 0);
  }
  EXPECT_EQ(Count(none, none.rect(), NotWhite), 0);
}

TEST(CellDrawingParts, SortGlyphBordersAndOuterBackgroundByName) {
  DrawingGrid g;
  g.resize(300, 200);
  // Without glyphs the sort mark is a small outlined triangle around its centre point.
  QImage img = Blank(40, 40);
  {
    QPainter p(&img);
    g.DrawSortIndicator(p, 1, 20, 20);
  }
  EXPECT_GT(Count(img, QRect(15, 15, 11, 11), NotWhite), 8);
  EXPECT_EQ(Count(img, QRect(0, 0, 40, 14), NotWhite), 0);
  // Own glyphs replace it, drawn at 4 pixels up and left of the point.
  QImage up(8, 8, QImage::Format_RGB32), down(8, 8, QImage::Format_RGB32);
  up.fill(Qt::red);
  down.fill(Qt::blue);
  g.SortSettings.UpGlyph = up;
  g.SortSettings.DownGlyph = down;
  g.SortSettings.Direction = sdDescending;
  img = Blank(40, 40);
  {
    QPainter p(&img);
    g.DrawSortIndicator(p, 1, 20, 20);
  }
  EXPECT_EQ(img.pixelColor(16, 16), QColor(Qt::blue));
  EXPECT_EQ(img.pixelColor(23, 23), QColor(Qt::blue));
  EXPECT_EQ(img.pixelColor(24, 24), QColor(Qt::white));

  // The border hook names the sides; each side takes its own pen.
  g.OnGetCellBorder = [](TProStringGrid*, int, int, QPen& pen, TCellBorders& borders) {
    borders = cbLeft | cbBottom;
    pen = QPen(Qt::black, 1);
  };
  g.OnGetCellBorderProp = [](TProStringGrid*, int, int, QPen& left, QPen&, QPen&, QPen& bottom) {
    left.setColor(Qt::red);
    bottom.setColor(Qt::blue);
  };
  img = Blank(60, 40);
  {
    QPainter p(&img);
    g.DrawCellBorders(p, 1, 1, QRect(10, 10, 30, 20));
  }
  EXPECT_EQ(img.pixelColor(10, 20), QColor(Qt::red));
  EXPECT_EQ(img.pixelColor(25, 29), QColor(Qt::blue));
  EXPECT_EQ(Count(img, QRect(11, 0, 60, 29), [](QColor c) { return c == QColor(Qt::red); }), 0);
  EXPECT_EQ(Count(img, QRect(0, 0, 60, 9), NotWhite), 0) << "no top border asked for";

  // Beyond the last column and row the background shows: a gradient by display, or nothing.
  g.SetColCount(2);
  g.SetRowCount(2);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  g.BackGround.Color = 0x0000FF;    // red
  g.BackGround.ColorTo = 0xFF0000;  // blue
  const QRect client = g.viewport()->rect();
  const QPoint farRight(client.right() - 2, 5), farDown(5, client.bottom() - 2);
  struct Case {
    TBackGroundDisplay display;
    bool redLeft;  // the left of the outside area is red-ish (horizontal gradient)
    bool painted;
  } cases[] = {{bdGradientHorz, true, true}, {bdGradientVert, false, true}, {bdTile, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.display));
    g.BackGround.Display = c.display;
    QImage out(client.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    {
      QPainter p(&out);
      g.PaintOuterBackground(p);
    }
    const QColor right = out.pixelColor(farRight), below = out.pixelColor(farDown);
    if (!c.painted) {
      EXPECT_EQ(right, QColor(Qt::white));
      continue;
    }
    EXPECT_NE(right, QColor(Qt::white));
    EXPECT_NE(below, QColor(Qt::white));
    // Horizontal: the far right is bluest; vertical: the bottom is bluest.
    EXPECT_EQ(right.blue() > below.blue(), c.redLeft);
    EXPECT_EQ(out.pixelColor(g.UnclippedCellRect(1, 1).center()), QColor(Qt::white)) << "cells are left alone";
  }
}

TEST(CellDrawingParts, GraphicTextAndRichTextByName) {
  DrawingGrid g;
  g.resize(300, 200);
  g.SetDefaultRowHeight(30);
  // A transparent bitmap lets the cell show through where it has its top-left colour.
  QImage pic(10, 10, QImage::Format_RGB32);
  pic.fill(Qt::green);
  pic.setPixelColor(5, 5, Qt::blue);
  g.AddBitmap(1, 1, pic, true);
  const TCellGraphic* graphic = g.GetCellGraphic(1, 1);
  ASSERT_TRUE(graphic->CellTransparent);
  auto drawGraphic = [&] {
    QImage img = Blank(80, 30);
    QPainter p(&img);
    QRect r(0, 0, 80, 30);
    g.DrawCellGraphic(p, 1, 1, r, *g.GetCellGraphic(1, 1));
    return img;
  };
  QImage img = drawGraphic();
  EXPECT_GT(Count(img, img.rect(), [](QColor c) { return c == QColor(Qt::blue); }), 0);
  EXPECT_EQ(Count(img, img.rect(), [](QColor c) { return c == QColor(Qt::green); }), 0);
  g.GetCellGraphic(1, 1)->CellTransparent = false;
  img = drawGraphic();
  EXPECT_GT(Count(img, img.rect(), [](QColor c) { return c == QColor(Qt::green); }), 80);

  // Plain text keeps to its rectangle in the cell's font colour; rich text brings its own.
  g.WriteCellText(2, 1, QStringLiteral("文字"));
  g.SetCellFontColor(2, 1, 0x0000FF);
  TBaseGrid::CellFormat f;
  g.GetCellFormat(2, 1, f);
  f.fontColor = 0x0000FF;
  img = Blank(120, 30);
  {
    QPainter p(&img);
    g.DrawCellText(p, 2, 1, QRect(0, 0, 120, 30), QRect(0, 0, 120, 30), f, 0);
  }
  auto reddish = [](QColor c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; };
  EXPECT_GT(Count(img, QRect(0, 0, 60, 30), reddish), 5);
  EXPECT_EQ(Count(img, QRect(70, 0, 50, 30), NotWhite), 0);
  // Rich text carries its own colours: without one it is black, whatever the pen.
  g.WriteCellText(2, 2, "{\\rtf1\\ansi rich words}");
  img = Blank(120, 30);
  {
    QPainter p(&img);
    p.setPen(Qt::red);
    g.DrawRichTextCell(p, 2, 2, QRect(0, 0, 120, 30), 0);
  }
  EXPECT_GT(Count(img, img.rect(), [](QColor c) { return c.lightness() < 80; }), 5);
  EXPECT_EQ(Count(img, img.rect(), reddish), 0);
}

TEST(CellDrawingParts, GraphicRoomBesideTextByKind) {
  TProStringGrid g;
  g.resize(400, 300);
  TGridImageList images(16, 12);
  QImage tile(16, 12, QImage::Format_RGB32);
  tile.fill(Qt::red);
  images.Add(tile);
  g.GridImages = &images;
  const QFontMetrics fm(g.font());
  g.AddButton(1, 1, 40, 18, QStringLiteral("按"), haLeft, vaTop);     // no text: its own size
  g.AddButton(1, 2, 40, 18, QStringLiteral("按"), haLeft, vaTop);
  g.WriteCellText(1, 2, QStringLiteral("文字"));                       // beside text: no height
  g.AddButton(1, 3, 40, 18, QStringLiteral("按"), haCenter, vaUnderText);
  g.WriteCellText(1, 3, QStringLiteral("文字"));                       // centred over text
  g.AddButton(1, 4, 40, 18, QStringLiteral("按钮"), haFull, vaTop);   // full: the caption
  g.AddCheckBox(2, 1, true);
  g.AddDataImage(2, 2, 0, haAfterText, vaCenter);
  g.WriteCellText(2, 2, "0");
  g.AddDataImage(2, 3, 0, haLeft, vaUnderText);
  g.WriteCellText(2, 3, "0");
  TCellGraphic* own = g.CreateCellGraphic(3, 1);
  own->CellType = ctInterface;
  own->DrawObject = std::make_shared<Swatch>(Qt::red, false);
  struct Case {
    int col, row;
    TCellType type;
    QSize room;
  } cases[] = {
      {1, 1, ctButton, {40, 18}},
      {1, 2, ctButton, {40, 0}},
      {1, 3, ctButton, {0, 18}},
      {1, 4, ctButton, {fm.horizontalAdvance(QStringLiteral("按钮")) + 4, 18}},
      {2, 1, ctCheckBox, {g.ControlLook.CheckSize, g.ControlLook.CheckSize}},
      {2, 2, ctDataImage, {16, 0}},   // after the text: room across only
      {2, 3, ctDataImage, {0, 12}},   // under the text: room down only
      {3, 1, ctInterface, {14, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1,%2").arg(c.col).arg(c.row).toStdString());
    EXPECT_EQ(g.GetCellType(c.col, c.row), c.type);
    EXPECT_EQ(g.GetGraphicOfCell(c.col, c.row), g.GetCellGraphic(c.col, c.row));
    EXPECT_EQ(g.GetGraphicExtent(c.col, c.row), c.room);
  }
  g.GridImages = nullptr;
}

TEST(CellDrawingParts, InterfaceCellsDrawThemselvesUnderOrOverTheText) {
  TProStringGrid g;
  g.resize(600, 200);
  g.SetDefaultColWidth(100);
  auto over = std::make_shared<Swatch>(QColor(Qt::green), false);
  auto under = std::make_shared<Swatch>(QColor(Qt::green), true);
  g.WriteCellText(1, 1, QStringLiteral("WWWW"));
  g.WriteCellText(2, 1, QStringLiteral("WWWW"));
  g.CreateCellGraphic(1, 1)->CellType = ctInterface;
  g.GetCellGraphic(1, 1)->DrawObject = over;
  g.CreateCellGraphic(2, 1)->CellType = ctInterface;
  g.GetCellGraphic(2, 1)->DrawObject = under;
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  QApplication::setActiveWindow(&g);
  g.setFocus();
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.UnclippedCellRect(3, 1).center());
  g.viewport()->repaint();
  const QImage img = g.viewport()->grab().toImage();
  // Drawn over the text the swatch hides it; under it, the text shows on the swatch.
  auto text = [](QColor c) { return c.lightness() < 80; };
  EXPECT_EQ(Count(img, g.UnclippedCellRect(1, 1).adjusted(1, 1, -1, -1), text), 0);
  EXPECT_GT(Count(img, g.UnclippedCellRect(2, 1).adjusted(1, 1, -1, -1), text), 5);
  // Each is told its real cell and rectangle: the cell widened by one at the left and top.
  const QRect cell = g.UnclippedCellRect(1, 1);
  EXPECT_EQ(over->at, QPoint(1, 1));
  EXPECT_EQ(over->drawn.topLeft(), cell.topLeft() - QPoint(1, 1));
  EXPECT_EQ(under->at, QPoint(2, 1));
  EXPECT_FALSE(over->wasSelected);
}

TEST(CellDrawingParts, NodeTitleShowsItsGroupCount) {
  TProStringGrid g;
  g.SetColCount(4);
  g.SetRowCount(6);
  const char* kinds[] = {"x", "x", "x", "y", "y"};
  for (int r = 1; r < 6; ++r) {
    g.WriteCellText(1, r, kinds[r - 1]);
    g.WriteCellText(2, r, kinds[r - 1] + QString::number(r));
    g.WriteCellText(3, r, QString::number(r));
  }
  g.Grouping.ShowGroupCount = true;
  g.Group(1);
  ASSERT_TRUE(g.IsNodeRow(1));
  EXPECT_EQ(g.ReadCellText(1, 1), "x (3)");
  EXPECT_EQ(g.ReadCellText(1, 5), "y (2)");
  EXPECT_EQ(g.ReadCellText(2, 1), "");
  EXPECT_EQ(g.ReadCellText(1, 2), "x1");
  // Shown on screen in the title's cell: more ink with the count than without.
  g.resize(400, 300);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  auto ink = [&] {
    g.viewport()->repaint();
    const QImage img = g.viewport()->grab().toImage();
    return Count(img, g.UnclippedCellRect(1, 5), [](QColor c) { return c.lightness() < 100; });
  };
  const int withCount = ink();
  g.Grouping.ShowGroupCount = false;
  EXPECT_LT(ink(), withCount);
  EXPECT_EQ(g.ReadCellText(1, 1), "x");
  g.Grouping.ShowGroupCount = true;
  g.Grouping.GroupCountFormat = QStringLiteral("（%d 册）");
  EXPECT_EQ(g.ReadCellText(1, 1), "x（3 册）");
  // Ungrouping gives the rows back their values, not the titles with their counts.
  g.UnGroup();
  ASSERT_EQ(g.RowCount(), 6);
  for (int r = 1; r < 6; ++r) EXPECT_EQ(g.ReadCellText(1, r), kinds[r - 1]) << r;
}

TEST(CellDrawingParts, RichTextCellsSizeByTheMeasurersRoom) {
  TProStringGrid g;
  g.resize(400, 300);
  g.WriteCellText(2, 1, "{\\rtf1\\ansi some rich words to measure}");
  g.AutoSizeColumn(2);
  const TProRichEdit* m = g.RichMeasurer();
  ASSERT_GT(m->ReqWidth(), 20);
  ASSERT_GT(m->ReqHeight(), 5);
  EXPECT_FALSE(m->isVisible());
  EXPECT_TRUE(m->testAttribute(Qt::WA_TransparentForMouseEvents));
  // The cell asks for the measured room plus the text margins on both sides.
  EXPECT_EQ(g.MeasureCellText(2, 1, false), QSize(m->ReqWidth() + 2 * g.CellPaddingX, m->ReqHeight() + 2 * g.CellPaddingY));
  EXPECT_EQ(g.ColWidths(2), 2 * g.GridLineWidth() + m->ReqWidth() + 3 * g.CellPaddingX + 2);
}

TEST(CellDrawingParts, FileVersionAndTransparentWindows) {
  // A fixed version record anywhere in the file, aligned to 32 bits, gives its version's high half.
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  QByteArray bytes(64, '\0');
  const unsigned char record[] = {0xBD, 0x04, 0xEF, 0xFE, 0x00, 0x00, 0x01, 0x00, 0x0A, 0x00, 0x06, 0x00};
  std::memcpy(bytes.data() + 20, record, sizeof record);
  file.write(bytes);
  file.flush();
  EXPECT_EQ(GetFileVersionMS(file.fileName()), (6 << 16) | 10);
  QTemporaryFile plain;
  ASSERT_TRUE(plain.open());
  plain.write("no version here");
  plain.flush();
  EXPECT_EQ(GetFileVersionMS(plain.fileName()), -1);
  EXPECT_EQ(GetFileVersionMS(QStringLiteral("/nonexistent/file.dll")), -1);

  // A transparent window lets a click through to the window under it.
  TProStringGrid g;
  g.resize(300, 200);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  QWidget cover(g.viewport());
  cover.setGeometry(g.UnclippedCellRect(2, 2));
  cover.show();
  EXPECT_EQ(g.viewport()->childAt(g.UnclippedCellRect(2, 2).center()), &cover);
  SetWindowTransparent(&cover);
  EXPECT_EQ(g.viewport()->childAt(g.UnclippedCellRect(2, 2).center()), nullptr);
}

TEST(CellDrawingParts, BandsStyleAndScrollLookAppliedByName) {
  TProStringGrid g;
  g.resize(400, 300);
  g.SetRowCount(60);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  auto pixel = [&](int col, int row) {
    g.viewport()->repaint();
    return g.viewport()->grab().toImage().pixelColor(g.UnclippedCellRect(col, row).center() + QPoint(0, 4));
  };
  // Bands of two rows and one row, counted from the first data row.
  TBands& bands = g.Bands;
  bands.SetPrimaryColor(0x00FFFF);    // yellow
  bands.SetSecondaryColor(0xFFFF00);  // cyan
  bands.SetPrimaryLength(2);
  bands.SetActive(true);
  const QColor primary = ToQColor(bands.PrimaryColor()), secondary = ToQColor(bands.SecondaryColor());
  EXPECT_EQ(pixel(2, 1), primary);
  EXPECT_EQ(pixel(2, 2), primary);
  EXPECT_EQ(pixel(2, 3), secondary);
  EXPECT_EQ(pixel(2, 4), primary);
  EXPECT_EQ(pixel(2, 6), secondary);
  bands.SetSecondaryColor(0x00FF00);
  EXPECT_EQ(pixel(2, 3), QColor(0, 255, 0));

  // A style manager reaches the grid through the style interface: style 4's header gradient.
  ProStyleIF* styled = &g;
  styled->SetComponentStyle(4);
  EXPECT_EQ(g.ControlLook.FixedGradientFrom, TColor(0xFBF9F6));
  EXPECT_EQ(g.SelectionColor, TColor(0x5EC1F1));
  g.viewport()->repaint();
  const QImage img = g.viewport()->grab().toImage();
  const QRect header = g.UnclippedCellRect(2, 0);
  const QColor top = img.pixelColor(header.center().x(), header.top() + 2), from = ToQColor(0xFBF9F6);
  EXPECT_LE(std::abs(top.red() - from.red()) + std::abs(top.green() - from.green()) + std::abs(top.blue() - from.blue()), 12);
  EXPECT_GE(RestyleComponents(&g, 8), 1);
  EXPECT_EQ(g.SelectionTextColor, TColor(0));

  // The bar style stored, then applied: the flat thumb is a plain grey.
  g.InitFlatScrollBars();
  g.ScrollType = ssFlat;
  g.ApplyScrollStyle();
  QApplication::processEvents();
  QScrollBar* bar = g.verticalScrollBar();
  const QImage thumb = bar->grab().toImage();
  EXPECT_EQ(thumb.pixelColor(thumb.width() / 2, bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8),
            QColor(0xa0, 0xa0, 0xa0));
}

TEST(CellDrawingParts, PieAndRangeCellsPaint) {
  TProStringGrid g;
  g.resize(400, 200);
  g.SetDefaultColWidth(90);
  g.SetDefaultRowHeight(28);
  // A pie a quarter full in its 20-pixel square at the cell's top left.
  TCellGraphic* pie = g.CreateCellGraphic(2, 1);
  pie->CellType = ctProgressPie;
  pie->GraphicColor = 0x0000FF;  // red
  pie->CellAngle = 25;
  // Range indicators: a bar from the middle, right for 50 of 100, left for -50.
  for (int row : {2, 3}) {
    TCellGraphic* range = g.CreateCellGraphic(2, row);
    range->CellType = ctRangeIndicator;
    range->CellIndex = 100;
    range->IconColor = 0x00FF00;     // positive: green
    range->GraphicColor = 0xFF0000;  // negative: blue
    g.WriteCellText(2, row, row == 2 ? "50" : "-50");
  }
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  g.SetCol(1);
  g.SetRow(4);
  g.viewport()->repaint();
  const QImage img = g.viewport()->grab().toImage();
  const QRect pieCell = g.UnclippedCellRect(2, 1);
  const QRect square(pieCell.left() + 2, pieCell.top() + 2, 20, 20);
  auto red = [](QColor c) { return c == QColor(255, 0, 0); };
  // Clockwise from twelve o'clock: the top right quarter is red, the rest is not.
  EXPECT_GT(Count(img, QRect(square.center().x() + 2, square.top() + 2, 6, 6), red), 10);
  EXPECT_EQ(Count(img, QRect(square.left(), square.center().y() + 2, 20, 8), red), 0);
  EXPECT_EQ(Count(img, QRect(square.right() + 2, pieCell.top(), 40, pieCell.height()), red), 0);
  const QRect plus = g.UnclippedCellRect(2, 2), minus = g.UnclippedCellRect(2, 3);
  auto green = [](QColor c) { return c == QColor(0, 255, 0); };
  auto blue = [](QColor c) { return c == QColor(0, 0, 255); };
  const int mid = plus.left() + plus.width() / 2;
  EXPECT_GT(Count(img, QRect(mid + 4, plus.top() + 6, plus.right() - mid - 30, 6), green), 20);
  EXPECT_EQ(Count(img, QRect(plus.left(), plus.top(), mid - plus.left() - 2, plus.height()), green), 0);
  EXPECT_GT(Count(img, QRect(minus.left() + 28, minus.top() + 6, mid - minus.left() - 32, 6), blue), 20);
  EXPECT_EQ(Count(img, QRect(mid + 2, minus.top(), minus.right() - mid - 2, minus.height()), blue), 0);
  // The number is not shown as text unless the graphic asks for it.
  EXPECT_EQ(Count(img, plus.adjusted(2, 2, -2, -2), [](QColor c) { return c.lightness() < 60; }), 0);
}

TEST(CellDrawingParts, ButtonsAreClickedWhereTheyWereDrawn) {
  TProStringGrid g;
  g.resize(500, 200);
  g.SetDefaultColWidth(120);
  g.SetDefaultRowHeight(30);
  g.AddButton(2, 1, 40, 16, QStringLiteral("右下"), haRight, vaBottom);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  QApplication::setActiveWindow(&g);
  int clicks = 0;
  g.OnButtonClick = [&](TProStringGrid*, int col, int row) {
    EXPECT_EQ(QPoint(col, row), QPoint(2, 1));
    ++clicks;
  };
  g.viewport()->repaint();
  // Painted at the cell's bottom right, and its offset kept for the click.
  const QRect cell = g.UnclippedCellRect(2, 1);
  const QRect button = g.GetButtonRect(2, 1);
  EXPECT_EQ(button.size(), QSize(40, 16));
  EXPECT_GT(button.left(), cell.center().x());
  EXPECT_GT(button.top(), cell.top() + 5);
  const QImage img = g.viewport()->grab().toImage();
  EXPECT_NE(img.pixelColor(button.center()), ToQColor(g.Color()));
  EXPECT_EQ(img.pixelColor(cell.left() + 10, cell.top() + 8), ToQColor(g.Color()));
  // A click at the cell's top left misses the button; one on it presses and clicks it.
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.top() + 8));
  EXPECT_EQ(clicks, 0);
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, button.center());
  EXPECT_EQ(clicks, 1);
}
