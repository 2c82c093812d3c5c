// Scroll bar looks, bars kept visible, thumb hints and scrolling while a drag nears an edge.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace {

struct Shown {
  Shown() {
    grid.resize(400, 300);
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  TProStringGrid grid;
};

}  // namespace

TEST(Scrolling, BarKeptVisibleButDisabled) {
  Shown s;
  s.grid.SetRowCount(3);
  s.grid.SetScrollBarAlways(saVert);
  EXPECT_EQ(s.grid.ScrollBarAlways(), saVert);
  QApplication::processEvents();
  EXPECT_TRUE(s.grid.verticalScrollBar()->isVisible());
  EXPECT_FALSE(s.grid.verticalScrollBar()->isEnabled());
  s.grid.SetRowCount(60);
  s.grid.UpdateScrollBarVisibility(false);
  EXPECT_TRUE(s.grid.verticalScrollBar()->isEnabled());
}

TEST(Scrolling, ThumbHintsNameTheRowOrColumn) {
  Shown s;
  s.grid.SetColCount(20);
  s.grid.ScrollHints = shBoth;
  QString asked;
  s.grid.OnScrollHint = [&](TProStringGrid*, int, QString& hint) {
    asked = hint;
    hint += " *";
  };
  QScrollBar* bar = s.grid.horizontalScrollBar();
  bar->setSliderDown(true);
  bar->setSliderPosition(bar->maximum());
  const int expected = s.grid.ColCount() - s.grid.VisibleColCount();
  EXPECT_EQ(asked, QStringLiteral("Col : %1").arg(expected));
  EXPECT_EQ(s.grid.ScrollHintText(), QStringLiteral("Col : %1 *").arg(expected));
  bar->setSliderDown(false);
  EXPECT_TRUE(s.grid.ScrollHintText().isEmpty());
  // Without hints nothing is shown.
  s.grid.ScrollHints = shVertical;
  bar->setSliderDown(true);
  bar->setSliderPosition(0);
  EXPECT_TRUE(s.grid.ScrollHintText().isEmpty());
  bar->setSliderDown(false);
}

TEST(Scrolling, FlatStyleColourAndWidth) {
  Shown s;
  s.grid.SetRowCount(60);
  s.grid.SetScrollType(ssFlat);
  EXPECT_EQ(s.grid.ScrollType, ssFlat);
  EXPECT_TRUE(s.grid.FlatScrollActive());
  s.grid.SetScrollWidth(30);
  s.grid.SetScrollColor(0x0000FF);
  QApplication::processEvents();
  QScrollBar* bar = s.grid.verticalScrollBar();
  EXPECT_TRUE(bar->styleSheet().contains("width: 30px"));
  EXPECT_EQ(s.grid.ScrollWidth(), 30);
  EXPECT_EQ(s.grid.ScrollColor(), 0x0000FFu);
  const QImage img = bar->grab().toImage();
  EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() - 3), QColor(255, 0, 0));
  s.grid.SetScrollType(ssNormal);
  EXPECT_FALSE(s.grid.FlatScrollActive());
  EXPECT_TRUE(bar->styleSheet().isEmpty());
  s.grid.SetScrollSynch(true);
  EXPECT_TRUE(s.grid.ScrollSynch());
  EXPECT_TRUE(bar->hasTracking());
}

TEST(Scrolling, DragNearTheBottomScrolls) {
  Shown s;
  s.grid.SetRowCount(60);
  s.grid.DragScrollOptions.Active = true;
  s.grid.DragScrollOptions.Delays.InitialDelay = 5;
  s.grid.DragScrollOptions.Delays.RepeatDelay = 5;
  s.grid.viewport()->setAcceptDrops(true);
  const QPoint nearBottom(100, s.grid.viewport()->height() - 5);
  s.grid.DragScrollOver(nearBottom, false);
  EXPECT_EQ(s.grid.DragScrollDirections(), 2);
  const int top = s.grid.TopRow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return s.grid.TopRow() > top; }));
  // The event may stop the scrolling: the ticks go on asking, yet the rows stay.
  int asked = 0;
  s.grid.OnDragScroll = [&](TProStringGrid*, int, int, int&, bool& can) {
    ++asked;
    can = false;
  };
  const int held = s.grid.TopRow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return asked >= 3; }, 10000));
  EXPECT_EQ(s.grid.TopRow(), held);
  s.grid.DragScrollOver(nearBottom, true);
  EXPECT_EQ(s.grid.DragScrollDirections(), 0);
}

TEST(Scrolling, ScrollBarsChooseTheBarsShown) {
  Shown s;
  s.grid.SetRowCount(60);
  s.grid.SetColCount(20);
  struct Case {
    TScrollStyle bars;
    bool vertical, horizontal;
  };
  for (const Case& c : {Case{ssNone, false, false}, Case{ssVertical, true, false}, Case{ssHorizontal, false, true},
                        Case{ssBoth, true, true}}) {
    s.grid.SetScrollBars(c.bars);
    QApplication::processEvents();
    EXPECT_EQ(s.grid.ScrollBars(), c.bars);
    EXPECT_EQ(s.grid.verticalScrollBar()->isVisible(), c.vertical) << c.bars;
    EXPECT_EQ(s.grid.horizontalScrollBar()->isVisible(), c.horizontal) << c.bars;
  }
  // The flat bars keep to the same choice: a bar the grid may not show stays hidden.
  s.grid.SetScrollBars(ssVertical);
  s.grid.SetScrollType(ssEncarta);
  QApplication::processEvents();
  EXPECT_TRUE(s.grid.verticalScrollBar()->isVisible());
  EXPECT_FALSE(s.grid.horizontalScrollBar()->isVisible());
}

// Flat and encarta bars look different from each other and from the plain bar; a flat bar that
// has nothing to scroll is hidden.
TEST(Scrolling, FlatStylesPaintTheirOwnThumbs) {
  Shown s;
  s.grid.SetRowCount(60);
  QScrollBar* bar = s.grid.verticalScrollBar();
  auto thumb = [&](TScrollType type) {
    s.grid.SetScrollType(type);
    s.grid.ApplyFlatScrollBars();
    QApplication::processEvents();
    const QImage img = bar->grab().toImage();
    return img.pixelColor(img.width() / 2, bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
  };
  const QColor flat = thumb(ssFlat), encarta = thumb(ssEncarta);
  EXPECT_EQ(flat, QColor(0xa0, 0xa0, 0xa0));
  EXPECT_NE(encarta, flat);
  EXPECT_TRUE(bar->isVisible());
  s.grid.SetRowCount(3);
  s.grid.ApplyFlatScrollBars();
  QApplication::processEvents();
  EXPECT_FALSE(bar->isVisible());
}

// Without ScrollSynch the rows follow the thumb when it is let go; with it, while it moves.
TEST(Scrolling, SynchScrollsWhileTheThumbMoves) {
  Shown s;
  s.grid.SetRowCount(200);
  QScrollBar* bar = s.grid.verticalScrollBar();
  for (const bool synch : {false, true}) {
    s.grid.SetTopRow(s.grid.FixedRows());
    s.grid.SetScrollSynch(synch);
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->maximum() / 2);
    EXPECT_EQ(s.grid.TopRow() > 50, synch) << synch;
    bar->setSliderDown(false);
    EXPECT_GT(s.grid.TopRow(), 50) << synch;
  }
}

// Each tick scrolls one row or column the way the pointer's margin points; the event can turn the
// direction, and a tick after the option is switched off stops the timer.
TEST(Scrolling, DragScrollTickByMargin) {
  Shown s;
  s.grid.SetRowCount(60);
  s.grid.SetColCount(30);
  TDragScrollOptions& o = s.grid.DragScrollOptions;
  o.Active = true;
  o.Delays.InitialDelay = o.Delays.RepeatDelay = 10000;  // the test ticks by hand
  const int w = s.grid.width(), h = s.grid.height();
  struct Case {
    QPoint at;
    int dirs, dRow, dCol;
  };
  const std::vector<Case> cases = {
      {{w / 2, h - 3}, 2, 1, 0}, {{w / 2, 3}, 1, -1, 0}, {{3, h / 2}, 4, 0, -1},
      {{w - 3, h / 2}, 8, 0, 1}, {{w - 3, h - 3}, 10, 1, 1}, {{w / 2, h / 2}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    s.grid.SetTopRow(10);
    s.grid.SetLeftCol(10);
    s.grid.DragScrollOver(c.at, false);
    EXPECT_EQ(s.grid.DragScrollDirections(), c.dirs);
    s.grid.DragScrollTick();
    EXPECT_EQ(s.grid.TopRow(), 10 + c.dRow) << c.dirs;
    EXPECT_EQ(s.grid.LeftCol(), 10 + c.dCol) << c.dirs;
  }
  // At the first row nothing goes further up.
  s.grid.SetTopRow(s.grid.FixedRows());
  s.grid.DragScrollOver({w / 2, 3}, false);
  s.grid.DragScrollTick();
  EXPECT_EQ(s.grid.TopRow(), s.grid.FixedRows());
  // The event sees where the grid stands and turns "down" into "right".
  int seenTop = -1;
  s.grid.OnDragScroll = [&](TProStringGrid*, int top, int, int& dirs, bool&) {
    seenTop = top;
    dirs = 8;
  };
  s.grid.SetTopRow(10);
  s.grid.SetLeftCol(10);
  s.grid.DragScrollOver({w / 2, h - 3}, false);
  s.grid.DragScrollTick();
  EXPECT_EQ(seenTop, 10);
  EXPECT_EQ(s.grid.TopRow(), 10);
  EXPECT_EQ(s.grid.LeftCol(), 11);
  // A tick that finds the option off stops the timer for good.
  s.grid.OnDragScroll = nullptr;
  o.Delays.InitialDelay = o.Delays.RepeatDelay = 5;
  s.grid.DragScrollOver({w / 2, h / 2}, false);
  // The scroll timer is the one child timer that nearing the edge adds.
  const QList<QTimer*> idle = s.grid.findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
  s.grid.DragScrollOver({w / 2, h - 3}, false);
  QList<QTimer*> started = s.grid.findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
  started.removeIf([&](QTimer* t) { return idle.contains(t); });
  ASSERT_EQ(started.size(), 1);
  const QPointer<QTimer> timer = started.front();
  EXPECT_TRUE(QTest::qWaitFor([&] { return s.grid.TopRow() > 10; }, 10000));
  o.Active = false;
  EXPECT_TRUE(QTest::qWaitFor([&] { return timer.isNull(); }, 10000));
  o.Active = true;
  const int held = s.grid.TopRow();
  QApplication::processEvents();
  EXPECT_EQ(s.grid.TopRow(), held);
}
