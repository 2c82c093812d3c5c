// Scroll bar looks, bars kept visible, thumb hints and scrolling while a drag nears an edge.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace {

// Checks the grid's scrolling on a real exposed window. Each test builds its own Shown, changes
// options on the grid, and then reads the outcome from the grid's accessors, from the QScrollBar
// itself or from grabbed pixels. The constructor waits for exposure, so sizes and bar ranges come
// from a laid-out viewport. Thumb moves and drags are simulated by direct calls, while repeated
// scrolling needs the event loop that QTest::qWait runs.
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
  // The handler receives the ready-made text by reference: asked keeps it as it came, and the
  // suffix must then show up in ScrollHintText.
  s.grid.OnScrollHint = [&](TProStringGrid*, int, QString& hint) {
    asked = hint;
    hint += " *";
  };
  QScrollBar* bar = s.grid.horizontalScrollBar();
  // Only a slider that is held down emits sliderMoved when its position is set, so this stands in
  // for a thumb drag.
  bar->setSliderDown(true);
  bar->setSliderPosition(bar->maximum());
  // At the far end the first scrolled column is the count less the visible ones: with 6 of 20
  // visible the hint would read "Col : 14".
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
  // Colours given to the grid hold red in the low byte, so 0x0000FF must be painted as QColor(255,
  // 0, 0).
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
  // Called directly in place of a drag event; the point lies 5 pixels above the viewport's lower
  // edge.
  s.grid.DragScrollOver(nearBottom, false);
  EXPECT_EQ(s.grid.DragScrollDirections(), 2);
  const int top = s.grid.TopRow();
  QTest::qWait(60);
  EXPECT_GT(s.grid.TopRow(), top);
  // The event may stop the scrolling.
  s.grid.OnDragScroll = [](TProStringGrid*, int, int, int&, bool& can) { can = false; };
  // Read after the handler is set, so rows scrolled earlier don't count; 30 ms leaves room for
  // several 5 ms repeats.
  const int held = s.grid.TopRow();
  QTest::qWait(30);
  EXPECT_EQ(s.grid.TopRow(), held);
  s.grid.DragScrollOver(nearBottom, true);
  EXPECT_EQ(s.grid.DragScrollDirections(), 0);
}
