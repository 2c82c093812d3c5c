// Each mode of middle-button panning and of the thumb hints, driven on a shown grid with more rows
// and columns than fit: which directions the pointer moves the grid in, which bar names its place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QScrollBar>
#include <QTest>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace pan_hint_modes {

struct LargeGrid {
  LargeGrid() {
    grid.resize(420, 300);
    grid.SetColCount(30);
    grid.SetRowCount(60);
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
  }
  QWidget* vp() { return grid.viewport(); }
  TProStringGrid grid;
};

}  // namespace pan_hint_modes

using pan_hint_modes::LargeGrid;

TEST(PanAndHintModes, PanningMovesAlongTheAxesOfItsMode) {
  struct Case {
    TIntelliPan pan;
    bool starts, down, right;
  };
  const Case cases[] = {
      {ipVertical, true, true, false},
      {ipHorizontal, true, false, true},
      {ipBoth, true, true, true},
      {ipNone, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.pan));
    LargeGrid g;
    g.grid.IntelliPan = c.pan;
    g.grid.FocusCell(3, 4);
    const QPoint origin = g.grid.UnclippedCellRect(3, 4).center();
    QCursor::setPos(g.vp()->mapToGlobal(origin));
    QTest::mousePress(g.vp(), Qt::MiddleButton, {}, origin);
    ASSERT_EQ(g.grid.Panning(), c.starts);
    // Held down and to the right of where it started: each step moves the current cell.
    QCursor::setPos(g.vp()->mapToGlobal(origin + QPoint(40, 30)));
    // The pan timer's steps come when they come: wait until each axis of the mode has moved.
    if (c.starts) {
      EXPECT_TRUE(QTest::qWaitFor(
          [&] { return (!c.down || g.grid.Row() > 4) && (!c.right || g.grid.Col() > 3); }, 10000));
    }
    QCursor::setPos(g.vp()->mapToGlobal(origin));
    QTest::keyClick(&g.grid, Qt::Key_Escape);
    EXPECT_FALSE(g.grid.Panning());
    EXPECT_EQ(g.grid.Row() > 4, c.down);
    EXPECT_EQ(g.grid.Col() > 3, c.right);
  }
}

TEST(PanAndHintModes, ThumbHintsShowOnTheBarsOfTheirMode) {
  struct Case {
    TScrollHintType hints;
    bool vertical, horizontal;
  };
  const Case cases[] = {
      {shNone, false, false},
      {shVertical, true, false},
      {shHorizontal, false, true},
      {shBoth, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.hints));
    LargeGrid g;
    g.grid.ScrollHints = c.hints;
    auto dragged = [&](QScrollBar* bar) {
      bar->setSliderDown(true);
      bar->setSliderPosition(bar->maximum() / 2);
      const QString shown = g.grid.ScrollHintText();
      bar->setSliderDown(false);
      EXPECT_TRUE(g.grid.ScrollHintText().isEmpty());
      return shown;
    };
    const QString v = dragged(g.grid.verticalScrollBar());
    const QString h = dragged(g.grid.horizontalScrollBar());
    EXPECT_EQ(v.startsWith("Row : "), c.vertical) << v.toStdString();
    EXPECT_EQ(v.isEmpty(), !c.vertical);
    EXPECT_EQ(h.startsWith("Col : "), c.horizontal) << h.toStdString();
    EXPECT_EQ(h.isEmpty(), !c.horizontal);
  }
}
