#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace cellqueries {

// Columns of the cell that hold ink darker than the background.
std::pair<int, int> InkSpan(TProStringGrid& grid, int col, int row) {
  const QImage img = grid.viewport()->grab().toImage();
  const QRect r = grid.UnclippedCellRect(col, row).adjusted(1, 1, -1, -1) & img.rect();
  int lo = -1, hi = -1;
  for (int x = r.left(); x <= r.right(); ++x)
    for (int y = r.top(); y <= r.bottom(); ++y)
      if (qGray(img.pixel(x, y)) < 128) {
        if (lo < 0) lo = x;
        hi = x;
        break;
      }
  return {lo - r.left(), hi - r.left()};
}

void Show(TProStringGrid& grid) {
  grid.resize(400, 260);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
}

}  // namespace cellqueries

using namespace cellqueries;

TEST(CellQueries, AlignmentHookMovesTheTextItPaints) {
  struct Case {
    int align;
    bool inkLeft, inkRight;
  };
  const std::vector<Case> cases = {
      {grid::taLeftJustify, true, false}, {grid::taRightJustify, false, true}, {grid::taCenter, false, false}};
  for (const Case& c : cases) {
    TProStringGrid g;
    g.SetColWidths(1, 160);
    g.WriteCellText(1, 2, "WW");  // off the current cell, whose frame is ink too;
    std::vector<QPoint> asked;
    g.OnGetAlignment = [&](TProStringGrid*, int col, int row, int& h) {
      asked.emplace_back(col, row);
      if (col == 1 && row == 2) h = c.align;
    };
    Show(g);
    const auto [lo, hi] = InkSpan(g, 1, 2);
    const int w = g.ColWidths(1);
    ASSERT_GE(lo, 0) << c.align;
    EXPECT_EQ(lo < w / 4, c.inkLeft) << c.align << " lo " << lo;
    EXPECT_EQ(hi > w * 3 / 4, c.inkRight) << c.align << " hi " << hi;
    if (!c.inkLeft && !c.inkRight) EXPECT_NEAR((lo + hi) / 2, w / 2, 12);
    EXPECT_NE(std::find(asked.begin(), asked.end(), QPoint(1, 2)), asked.end());
    // The query answers as the paint does.
    EXPECT_EQ(g.ResolveCellAlignment(1, 2).first, c.align);
  }
}

TEST(CellQueries, MergedCellExtentAndShownText) {
  TProStringGrid g;
  Show(g);
  g.MergeCells(1, 1, 2, 3);
  const QSize ext = g.CellExtent(2, 2);  // any cell of the block answers for the block
  EXPECT_GE(ext.width(), g.ColWidths(1) + g.ColWidths(2));
  EXPECT_GE(ext.height(), g.RowHeights(1) + g.RowHeights(2) + g.RowHeights(3));
  EXPECT_EQ(g.CellExtent(4, 4), QSize(g.ColWidths(4), g.RowHeights(4)));

  // The shown text goes through OnGetDisplText; the stored text is untouched.
  g.WriteCellText(3, 5, "x");
  g.OnGetDisplText = [](TBaseGrid*, int col, int row, QString& v) {
    if (col == 3 && row == 5) v = QStringLiteral("WWWWWW");
  };
  g.viewport()->update();
  const auto [lo, hi] = InkSpan(g, 3, 5);
  EXPECT_GT(hi - lo, 20);
  g.OnGetDisplText = nullptr;
  EXPECT_EQ(g.ReadCellText(3, 5), "x");
}

TEST(CellQueries, ColourHookPaintsBrushAndFont) {
  TProStringGrid g;
  g.WriteCellText(2, 3, "WW");
  int seenCol = -1, seenRow = -1;
  g.OnGetCellColor = [&](TProStringGrid*, int row, int col, grid::TGridDrawState, TColor& brush, QFont& font) {
    if (col == 2 && row == 3) {
      seenCol = col;
      seenRow = row;
      brush = 0x0000FF;  // red
      font.setPixelSize(30);
    }
  };
  Show(g);
  const QImage img = g.viewport()->grab().toImage();
  const QRect r = g.UnclippedCellRect(2, 3);
  EXPECT_EQ(img.pixelColor(r.left() + 2, r.bottom() - 2), QColor(255, 0, 0));
  EXPECT_NE(g.UnclippedCellRect(2, 4).isEmpty(), true);
  EXPECT_NE(img.pixelColor(g.UnclippedCellRect(2, 4).topLeft() + QPoint(2, 2)), QColor(255, 0, 0));
  EXPECT_EQ(seenCol, 2);
  EXPECT_EQ(seenRow, 3);
  // A bigger font fills more of the cell than the plain one next to it.
  g.WriteCellText(3, 3, "WW");
  const auto big = InkSpan(g, 2, 3);
  const auto plain = InkSpan(g, 3, 3);
  EXPECT_GT(big.second - big.first, plain.second - plain.first + 5);
}

TEST(CellQueries, FlatBarsShowOnlyWhereAllowedAndProportionalThumb) {
  TProStringGrid g;
  g.SetColCount(40);
  g.SetRowCount(200);
  Show(g);
  g.InitFlatScrollBars();
  g.FlatShowScrollBar(Qt::Vertical, false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !g.verticalScrollBar()->isVisible(); }));
  g.FlatShowScrollBar(Qt::Vertical, true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return g.verticalScrollBar()->isVisible(); }));

  g.SetScrollBars(ssHorizontal);
  g.FlatShowScrollBar(Qt::Vertical, true);  // not allowed: stays hidden
  EXPECT_EQ(g.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !g.verticalScrollBar()->isVisible(); }, 5000));
  g.SetScrollBars(ssBoth);

  // A proportional thumb covers the share of the columns in view.
  g.ScrollProportional = true;
  g.UpdateHorzProportional();
  QScrollBar* h = g.horizontalScrollBar();
  const double share = double(h->pageStep()) / (h->maximum() - h->minimum() + h->pageStep());
  const double inView = double(g.viewport()->width()) / (40 * (g.ColWidths(1) + g.GridLineWidth()));
  EXPECT_NEAR(share, inView, 0.05);
  // Moving to the last column with the keyboard takes the thumb to the end.
  g.setFocus();
  QTest::keyClick(g.viewport(), Qt::Key_End, Qt::ControlModifier);
  g.UpdateHorzProportional();
  EXPECT_GE(h->value(), h->maximum() - 2);
  g.DoneFlatScrollBars();
}

TEST(CellQueries, CheckBoxPlaceLookAndCheckTexts) {
  // Where the box sits follows the graphic's horizontal alignment.
  struct Place {
    TCellHAlign align;
    int expectLeft;  // -1: right edge, -2: centred
  };
  for (const Place& c : std::vector<Place>{{haLeft, 2}, {haCenter, -2}, {haRight, -1}}) {
    TProStringGrid g;
    g.SetColWidths(1, 120);
    g.AddCheckBox(1, 2, false);
    g.GetCellGraphic(1, 2)->CellHAlign = c.align;
    g.ControlLook.NoDisabledCheckRadioLook = true;  // a dark frame to find
    Show(g);
    const auto [lo, hi] = InkSpan(g, 1, 2);
    const int s = g.ControlLook.CheckSize, w = g.ColWidths(1);
    const int expected = c.expectLeft >= 0 ? c.expectLeft : c.expectLeft == -1 ? w - s - 2 : (w - s) / 2;
    EXPECT_NEAR(lo, expected, 3) << c.align;
    EXPECT_NEAR(hi - lo, s - 1, 3) << c.align;
  }

  // A cell that cannot be edited shows a greyed box unless NoDisabledCheckRadioLook says otherwise.
  TProStringGrid g;
  g.ControlLook.ControlStyle = csFlat;
  g.AddCheckBox(1, 2, false);
  Show(g);
  const QRect r = g.UnclippedCellRect(1, 2);
  const int s = g.ControlLook.CheckSize;
  const QPoint inBox(r.left() + 2 + s / 2, r.top() + (r.height() - s) / 2 + s / 2);
  EXPECT_EQ(g.viewport()->grab().toImage().pixelColor(inBox), ToQColor(clBtnFace));
  g.ControlLook.NoDisabledCheckRadioLook = true;
  g.viewport()->update();
  EXPECT_EQ(g.viewport()->grab().toImage().pixelColor(inBox), QColor(Qt::white));

  // A data check box is ticked when its text is the check-true text the hook names; a click writes
  // the check-false text back.
  TProStringGrid d;
  d.SetGridOptions(d.GridOptions() | grid::goEditing);
  d.OnGetCheckTrue = [](TProStringGrid*, int, int, QString& v) { v = QStringLiteral("是"); };
  d.OnGetCheckFalse = [](TProStringGrid*, int, int, QString& v) { v = QStringLiteral("否"); };
  d.AddCheckBox(1, 2, false, true);
  d.WriteCellText(1, 2, QStringLiteral("是"));
  Show(d);
  bool state = false;
  ASSERT_TRUE(d.GetCheckBoxState(1, 2, state));
  EXPECT_TRUE(state);
  QTest::mouseClick(d.viewport(), Qt::LeftButton, {}, inBox);
  EXPECT_EQ(d.ReadCellText(1, 2), QStringLiteral("否"));
  EXPECT_EQ(d.CellTextForSaving(1, 2), QStringLiteral("否"));
}

TEST(CellQueries, CommentCornerAndHtmlSwitch) {
  TProStringGrid g;
  g.ControlLook.CommentColor = 0x00FF00;  // green
  g.AddComment(2, 2, QStringLiteral("备注"));
  g.WriteCellText(1, 3, QStringLiteral("<b>W</b>"));
  Show(g);
  const QRect r = g.UnclippedCellRect(2, 2);
  QImage img = g.viewport()->grab().toImage();
  EXPECT_EQ(img.pixelColor(r.right() - 3, r.top() + 2), QColor(0, 255, 0));
  EXPECT_NE(img.pixelColor(r.left() + 2, r.bottom() - 2), QColor(0, 255, 0));

  // With HTML on the tags are markup; off, they show as text and take far more room.
  const auto html = InkSpan(g, 1, 3);
  g.EnableHTML = false;
  g.viewport()->update();
  const auto raw = InkSpan(g, 1, 3);
  EXPECT_GT(raw.second - raw.first, 2 * (html.second - html.first));

  // Saving keeps the tags unless told to drop them.
  EXPECT_EQ(g.CellTextForSaving(1, 3), QStringLiteral("<b>W</b>"));
  g.IoKeepsHtmlTags = false;
  EXPECT_EQ(g.CellTextForSaving(1, 3), QStringLiteral("W"));
}

TEST(CellQueries, ProportionalThumbsMapToRowsAndColumns) {
  TProStringGrid g;
  g.SetColCount(60);
  g.SetRowCount(300);
  Show(g);
  g.ScrollProportional = true;
  g.UpdateVertProportional();
  QScrollBar* v = g.verticalScrollBar();
  EXPECT_EQ(v->maximum(), 127);
  const double vShare = double(v->pageStep()) / (v->maximum() + v->pageStep());
  EXPECT_NEAR(vShare, double(g.VisibleRowCount()) / (300 - g.FixedRows()), 0.05);
  // The thumb half way shows the rows half way; Ctrl+End takes it to the end.
  v->setValue(64);
  const int span = 300 - g.VisibleRowCount() - g.FixedRows();
  EXPECT_NEAR(g.TopRow() - g.FixedRows(), span / 2, span / 64 + 1);
  g.setFocus();
  QTest::keyClick(g.viewport(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(v->value(), 127);

  // The same for columns.
  QScrollBar* h = g.horizontalScrollBar();
  EXPECT_EQ(h->maximum(), 127);  // the grid keeps the column thumb proportional on its own
  EXPECT_EQ(h->value(), 127);
  QTest::keyClick(g.viewport(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(h->value(), 0);
  h->setValue(h->maximum() / 2);
  const int colSpan = 60 - g.VisibleColCount() - g.FixedCols();
  EXPECT_NEAR(g.LeftCol() - g.FixedCols(), colSpan / 2, colSpan / 8 + 1);
}

TEST(CellQueries, FlatBarPropertiesReachTheBars) {
  TProStringGrid g;
  g.SetRowCount(100);
  g.SetColCount(30);
  Show(g);
  // Without the flat look the property calls leave the bars alone.
  g.FlatSetScrollProp(8, 30, true);
  // The bars take their width from their style sheets; with none set nothing can widen them later.
  EXPECT_TRUE(g.verticalScrollBar()->styleSheet().isEmpty());
  EXPECT_TRUE(g.horizontalScrollBar()->styleSheet().isEmpty());
  QCoreApplication::processEvents();
  EXPECT_NE(g.verticalScrollBar()->width(), 30);

  g.SetScrollType(ssFlat);
  EXPECT_TRUE(g.FlatScrollActive());
  g.SetScrollWidth(30);
  g.SetScrollColor(0x0000FF);
  EXPECT_TRUE(QTest::qWaitFor([&] { return g.verticalScrollBar()->width() == 30; })) << g.verticalScrollBar()->width();
  EXPECT_EQ(g.horizontalScrollBar()->height(), 30);
  const QImage bar = g.verticalScrollBar()->grab().toImage();
  int red = 0;
  for (int y = 0; y < bar.height(); ++y) red += bar.pixelColor(bar.width() / 2, y) == QColor(255, 0, 0);
  EXPECT_GT(red, 0);

  // Scroll info set through the flat interface moves the grid.
  EXPECT_EQ(g.FlatSetScrollInfo(Qt::Vertical, 0, g.verticalScrollBar()->maximum(), 5, 20, true), 20);
  EXPECT_EQ(g.TopRow(), g.FixedRows() + 20);

  g.SetScrollType(ssNormal);
  EXPECT_FALSE(g.FlatScrollActive());
  EXPECT_TRUE(QTest::qWaitFor([&] { return g.verticalScrollBar()->width() != 30; }, 5000))
      << g.verticalScrollBar()->width();
}
