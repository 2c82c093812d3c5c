// The control look and the background as the user sees them: a changed setting reaches the
// screen at once (read back from the window's backing store, no repaint asked for), progress
// cells label themselves in their own format and colours, and each check box and radio look
// draws its own boxes at its own size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "stringgrid/support/ShownGrid.h"
#include "platform/ui/Guard.h"
#include "stringgrid/ProGrid.h"

using namespace stringgrid;
using stringgrid_test::ShownGrid;

namespace look_settings {

QImage OnScreen(TProStringGrid& grid) {
  // Repaints are posted events: once they are delivered the window holds the new picture.
  QCoreApplication::sendPostedEvents();
  QApplication::processEvents();
  const QImage window = grid.screen()->grabWindow(grid.winId()).toImage();
  return window.copy(QRect(grid.viewport()->mapTo(&grid, QPoint(0, 0)), grid.viewport()->size()));
}

int CountColour(const QImage& img, const QRect& r, const QColor& c) {
  int n = 0;
  const QRect in = r.intersected(img.rect());
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x) n += img.pixelColor(x, y) == c;
  return n;
}

// Columns between the first and last pixel of colour c in the rectangle; 0 when none.
int SpanOf(const QImage& img, const QRect& r, const std::function<bool(QColor)>& is) {
  int first = -1, last = -1;
  for (int x = r.left(); x <= r.right(); ++x)
    for (int y = r.top(); y <= r.bottom(); ++y)
      if (is(img.pixelColor(x, y))) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return first < 0 ? 0 : last - first + 1;
}

QImage Solid(QColor c, int side = 8) {
  QImage img(side, side, QImage::Format_ARGB32);
  img.fill(c);
  return img;
}

// Draws radio groups on a picture of its own.
struct RadioPainter : TProStringGrid {
  using TProStringGrid::DrawRadioGroup;
};

}  // namespace look_settings

using namespace look_settings;

TEST(LookSettings, AssigningALookOrBackgroundSettingRepaintsAtOnce) {
  ShownGrid s;
  TProStringGrid& g = s.grid;
  g.SetColCount(3);
  g.SetColWidths(1, 90);
  g.SetColWidths(2, 90);
  g.SetGridOptions(g.GridOptions() | grid::goEditing);
  g.AddComment(1, 2, QStringLiteral("注"));
  g.GetCellGraphic(1, 2)->CellAngle = static_cast<int>(clNone);  // the marker takes the look's colour
  g.AddCheckBox(2, 3, true);
  g.ControlLook.ControlStyle = csClassic;
  const QRect note = g.UnclippedCellRect(1, 2), box = g.UnclippedCellRect(2, 3);
  const QPoint marker(note.right() - 3, note.top() + 2);
  // Right of the last column only the background shows.
  const QPoint outside(g.UnclippedCellRect(2, 1).right() + 40, g.UnclippedCellRect(2, 1).center().y());
  ASSERT_LT(outside.x(), g.viewport()->width());
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<bool(const QImage&)> shown;
  } cases[] = {
      {"CommentColor", [&] { g.ControlLook.CommentColor = 0x00FF00; },
       [&](const QImage& img) { return img.pixelColor(marker) == QColor(0, 255, 0); }},
      {"ControlStyle", [&] { g.ControlLook.ControlStyle = csZarn; },
       [&](const QImage& img) { return CountColour(img, box, QColor(0, 0, 0x80)) > 5; }},
      {"CheckSize", [&] { g.ControlLook.ControlStyle = csClassic; g.ControlLook.CheckSize = 21; },
       [&](const QImage& img) {
         return CountColour(img, QRect(box.left() + 19, box.top(), 6, box.height()), QColor(0x1C, 0x51, 0x80)) > 3;
       }},
      {"BackGround.Display", [&] { g.BackGround.Display = bdGradientHorz; },
       [&](const QImage& img) { return img.pixelColor(outside) != QColor(Qt::white); }},
      {"BackGround.Color", [&] { g.BackGround.Color = 0x0000FF; },
       [&](const QImage& img) { return img.pixelColor(outside).red() - img.pixelColor(outside).green() > 40; }},
      {"BackGround.Bitmap", [&] { g.BackGround.Display = bdTile; g.BackGround.Bitmap = Solid(Qt::green); },
       [&](const QImage& img) { return img.pixelColor(g.UnclippedCellRect(2, 5).center()) == QColor(0, 255, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.shown(OnScreen(g))) << "already showing before the change";
    c.change();
    EXPECT_TRUE(c.shown(OnScreen(g)));
  }
  // Copying a look copies values only: the copy repaints nothing and belongs to no grid.
  TControlLook copy = g.ControlLook;
  copy.CommentColor = 0xFF0000;
  EXPECT_EQ(OnScreen(g).pixelColor(marker), QColor(0, 255, 0));
  // The background has no copy of its own.
  TBackGround other;
  EXPECT_THROW(g.BackGround.Assign(&other), platform::ui::Exception);
}

TEST(LookSettings, ProgressCellsLabelInTheirFormatAndColours) {
  ShownGrid s;
  TProStringGrid& g = s.grid;
  g.SetColWidths(1, 160);
  g.SetDefaultRowHeight(30);
  const QColor done(0, 0, 255), rest(Qt::white);
  struct Case {
    const char* what;
    QString value, format;
    int min, max;
    bool ownColours;
    double share;    // of the bar drawn in the done colour
    QColor label;    // the label's colour over the rest of the bar
    QString shown;   // the label as drawn
  } cases[] = {
      {"percentage", "30", "", 0, 100, false, 0.30, QColor(0, 0, 0), "30%"},
      {"percentage ignores the range", "30", "", 0, 60, false, 0.30, QColor(0, 0, 0), "30%"},
      {"formatted share of the range", "30", "%d kg", 0, 60, false, 0.50, QColor(0, 0, 0), "30 kg"},
      {"real format", "7.25", "%.2f", 0, 10, true, 0.725, QColor(0, 255, 0), "7.25"},
      {"outside the range", "150", "", 0, 100, true, 0.0, QColor(0, 255, 0), "150%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g.AddProgress(1, 2, 0xFF0000, 0xFFFFFF);
    TCellGraphic* gr = g.GetCellGraphic(1, 2);
    gr->CellText = c.format;
    gr->CellErrFrom = c.min;
    gr->CellErrLen = c.max;
    gr->CellBoolean = c.ownColours;
    gr->CellIndex = 0x0000FF;  // red over the done part
    gr->CellAngle = 0x00FF00;  // green over the rest
    g.WriteCellText(1, 2, c.value);
    const QImage img = OnScreen(g);
    const QRect cell = g.UnclippedCellRect(1, 2);
    // Two pixels in from the cell, then the margins; the border just outside, then a ring in the
    // cell's colour.
    const int m = g.ControlLook.ProgressMarginX, my = g.ControlLook.ProgressMarginY;
    const QRect bar = cell.adjusted(m + 2, my + 2, -m - 3, -my - 3);
    const int mid = bar.center().y();
    EXPECT_EQ(img.pixelColor(bar.left() - 1, mid), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(img.pixelColor(bar.right() + 1, mid), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(img.pixelColor(bar.right() - 3, bar.top() - 1), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(img.pixelColor(bar.right() - 3, bar.bottom() + 1), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(img.pixelColor(bar.left() - 2, mid), QColor(Qt::white));
    // The done part, measured along the bar's top row where no label passes.
    const int doneWidth = SpanOf(img, QRect(bar.left(), bar.top() + 1, bar.width(), 1), [&](QColor p) { return p == done; });
    EXPECT_NEAR(doneWidth, c.share * bar.width(), 3);
    // The label's extent in its colour over the rest (text right of the done part only).
    QRect labelArea(bar.left(), bar.top(), bar.width(), bar.height());
    const int labelWidth = SpanOf(img, labelArea, [&](QColor p) {
      return p != done && p != rest && qAbs(p.red() - c.label.red()) < 60 && qAbs(p.green() - c.label.green()) < 60 &&
             qAbs(p.blue() - c.label.blue()) < 60;
    });
    const int expected = QFontMetrics(g.font()).horizontalAdvance(c.shown);
    if (c.share <= 0.3) EXPECT_NEAR(labelWidth, expected, 4);
    // Over the done part the label is in its own colour, else the done colour inverted.
    if (c.share >= 0.5) {
      const QColor over = c.ownColours ? QColor(255, 0, 0) : QColor(255, 255, 0);
      EXPECT_GT(CountColour(img, QRect(bar.left(), bar.top(), doneWidth, bar.height()), over), 3);
    }
  }
}

TEST(LookSettings, EachControlStyleDrawsItsOwnBoxesAndRadioSizes) {
  ShownGrid s;
  TProStringGrid& g = s.grid;
  g.SetColWidths(2, 120);
  g.SetDefaultRowHeight(26);
  g.SetGridOptions(g.GridOptions() | grid::goEditing);
  g.AddCheckBox(1, 2, true);
  g.AddCheckBox(1, 3, false);
  g.AddRadio(2, 2, true, {"", ""}, 0);
  const QColor xpFrame(0x1C, 0x51, 0x80), xpTick(0x21, 0xA1, 0x21), zarnFrame(0x40, 0x40, 0x40), zarnTick(0, 0, 0x80);
  struct Case {
    TControlStyle style;
    QColor frame, tick;
    int radioSide;  // the button's frame across
  } cases[] = {
      {csWinXP, xpFrame, xpTick, 13},
      {csZarn, zarnFrame, zarnTick, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.style));
    g.ControlLook.ControlStyle = c.style;
    QImage img = OnScreen(g);
    const QRect on = g.UnclippedCellRect(1, 2), off = g.UnclippedCellRect(1, 3), radio = g.UnclippedCellRect(2, 2);
    EXPECT_GT(CountColour(img, on, c.frame), 20);
    EXPECT_GT(CountColour(img, on, c.tick), 10);
    EXPECT_GT(CountColour(img, off, c.frame), 20);
    EXPECT_EQ(CountColour(img, off, c.tick), 0);
    // The first radio button is checked (the tick's colour as its dot), the second not.
    const QRect first(radio.left(), radio.top(), 18, radio.height());
    const QRect second(radio.left() + 18, radio.top(), 18, radio.height());
    EXPECT_GT(CountColour(img, first, c.tick), 5);
    EXPECT_EQ(CountColour(img, second, c.tick), 0);
    EXPECT_EQ(SpanOf(img, first, [&](QColor p) { return p == c.frame; }), c.radioSide);
    // Refused edits draw the disabled pictures: no enabled frame or tick remains.
    g.OnCanEditCell = [](TProStringGrid*, int, int, bool& can) { can = false; };
    g.viewport()->update();
    img = OnScreen(g);
    EXPECT_EQ(CountColour(img, on, c.frame), 0);
    EXPECT_EQ(CountColour(img, on, c.tick), 0);
    EXPECT_GT(CountColour(img, on, QColor(0x80, 0x80, 0x80)), 10) << "the grey tick";
    g.OnCanEditCell = nullptr;
  }
  // Classic buttons are RadioSize across, flat ones two pixels more; the picture looks 16.
  RadioPainter painter;
  auto buttonSpan = [&](TControlStyle style) {
    QImage img(120, 40, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    painter.DrawRadioGroup(p, QRect(0, 0, 120, 40), false, 1.0, style, 2, 2, false, {"", ""}, false, true, 0, 1);
    p.end();
    return SpanOf(img, img.rect(), [](QColor c) { return c != QColor(Qt::white); });
  };
  painter.ControlLook.RadioSize = 12;
  // (the classic circles are smoothed: a pixel either way)
  EXPECT_NEAR(buttonSpan(csClassic), 12, 1);
  EXPECT_NEAR(buttonSpan(csFlat), 14, 1);
  EXPECT_EQ(buttonSpan(csWinXP), 13);
  EXPECT_EQ(buttonSpan(csZarn), 13);
}

TEST(LookSettings, VerticalScrollHintAnswersThroughItsEvent) {
  ShownGrid s(200);
  TProStringGrid& g = s.grid;
  g.SetRowCount(60);
  g.ScrollHints = shVertical;
  int askedRow = -1;
  const TScrollHintEvent hint = [&](TProStringGrid*, int row, QString& text) {
    askedRow = row;
    text = QStringLiteral("第 %1 行").arg(row);
  };
  g.OnScrollHint = hint;
  QScrollBar* bar = g.verticalScrollBar();
  bar->setSliderDown(true);
  bar->setSliderPosition(bar->maximum());
  EXPECT_EQ(askedRow, g.RowCount() - g.VisibleRowCount());
  EXPECT_EQ(g.ScrollHintText(), QStringLiteral("第 %1 行").arg(askedRow));
  bar->setSliderDown(false);
  bar->setValue(0);
}

TEST(LookSettings, FixedLookColoursTakeOnlyRealColours) {
  ShownGrid s;
  TProStringGrid& g = s.grid;
  ASSERT_EQ(g.Look(), glXP);
  const QPoint header = g.UnclippedCellRect(3, 0).center();
  g.ControlLook.FixedGradientFrom = 0x0000FF;  // red
  g.ControlLook.FixedGradientTo = 0x0000FF;
  EXPECT_EQ(OnScreen(g).pixelColor(header), QColor(255, 0, 0));
  // clNone is stored in the look but the grid keeps painting its colour.
  g.ControlLook.FixedGradientTo = clNone;
  EXPECT_EQ(g.ControlLook.FixedGradientTo, clNone);
  EXPECT_EQ(OnScreen(g).pixelColor(header), QColor(255, 0, 0));
  // A copy of the look carries the colours, without touching any grid.
  g.ControlLook.FixedGradientTo = 0xFF0000;  // blue
  TControlLook copy;
  copy.Assign(g.ControlLook);
  EXPECT_EQ(copy.FixedGradientFrom, TColor(0x0000FF));
  EXPECT_EQ(copy.FixedGradientTo, TColor(0xFF0000));
  // Component style 3 paints its own pair and leaves the look's as it was.
  g.SetComponentStyle(3);
  EXPECT_EQ(g.ControlLook.FixedGradientFrom, TColor(0x0000FF));
  const QColor shown = OnScreen(g).pixelColor(header);
  EXPECT_GT(shown.green(), 200);
  EXPECT_GT(shown.blue(), 200);
}

TEST(LookSettings, ARadioButtonIsClickedWhereItIsDrawn) {
  ShownGrid s;
  TProStringGrid& g = s.grid;
  g.SetColWidths(2, 200);
  g.SetGridOptions(g.GridOptions() | grid::goEditing);
  const QStringList items{QStringLiteral("甲"), QStringLiteral("乙乙"), QStringLiteral("丙")};
  g.AddRadio(2, 2, true, items, -1);
  g.WriteCellText(2, 2, items[0]);
  const QFontMetrics fm(g.font());
  const QColor xpDot(0x21, 0xA1, 0x21);
  struct Case {
    TControlStyle style;
    int size;  // the step between buttons besides the captions
  } cases[] = {{csWinXP, 16}, {csZarn, 16}, {csClassic, 10}, {csFlat, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.style));
    g.ControlLook.ControlStyle = c.style;
    g.WriteCellText(2, 2, items[0]);
    const QRect cell = g.UnclippedCellRect(2, 2);
    // The third button's middle, and just left of where the second option ends.
    const int third = cell.left() + 2 + 2 * c.size + fm.horizontalAdvance(items[0]) + fm.horizontalAdvance(items[1]);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, QPoint(third + c.size / 2, cell.center().y()));
    EXPECT_EQ(g.ReadCellText(2, 2), items[2]);
    if (c.style == csWinXP) {
      const QImage img = OnScreen(g);
      EXPECT_GT(CountColour(img, QRect(third, cell.top(), 16, cell.height()), xpDot), 5);
    }
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, QPoint(third - 2, cell.center().y()));
    EXPECT_EQ(g.ReadCellText(2, 2), items[1]);
  }
}

TEST(LookSettings, NodeGlyphCatchesClicksAsWideAsItsType) {
  ShownGrid s;
  TProStringGrid& g = s.grid;
  g.SetRowCount(5);
  for (int r = 1; r < 5; ++r) g.WriteCellText(2, r, r < 3 ? "a" : "b");
  g.Group(2);
  ASSERT_TRUE(g.IsNodeRow(1));
  const QRect cell = g.UnclippedCellRect(0, 1);
  const int indent = g.CellNode.NodeIndent();
  // A level-1 glyph answers from the cell's left up to its half width past the indent.
  struct Case {
    TNodeType type;
    int half;
  } cases[] = {{cnFlat, 4}, {cnXP, 4}, {cn3D, 6}, {cnLeaf, 8}};
  for (const Case& c : cases) {
    g.CellNode.SetNodeType(c.type);
    SCOPED_TRACE(int(g.CellNode.NodeType()));
    g.ExpandAll();
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + indent + c.half + 1, cell.center().y()));
    EXPECT_FALSE(g.IsContractedNode(1)) << "just past the glyph";
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + indent + c.half - 1, cell.center().y()));
    EXPECT_TRUE(g.IsContractedNode(1)) << "at the glyph's edge";
  }
}
