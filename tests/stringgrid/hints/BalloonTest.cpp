// Balloon tooltips over the cells of a shown grid.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTimer>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace {

// Runs `probe` from a precise timer of `ms` owned by `owner`. The event loop fires timers in the
// order they fall due, so the probe sees what every earlier timer did, however late they all run.
template <typename F>
void ProbeAfter(QObject* owner, int ms, F probe) {
  QTimer::singleShot(ms, Qt::PreciseTimer, owner, probe);
}

}  // namespace

TEST(Balloon, ShowsTheRestingCellAndGoesDownOnTheNext) {
  TProStringGrid grid;
  grid.resize(400, 300);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  grid.WriteCellText(1, 1, "<b>第一</b>");
  grid.WriteCellText(2, 1, "second");
  EXPECT_EQ(grid.BalloonWindow(), nullptr);
  grid.Balloon.InitialDelay = 10;
  grid.Balloon.ReshowDelay = 10;
  grid.Balloon.Transparency = 55;
  grid.Balloon.TextColor = 0x0000FF;
  grid.Balloon.BackgroundColor = 0x00FF00;
  grid.Balloon.SetEnable(true);
  QWidget* balloon = grid.BalloonWindow();
  ASSERT_NE(balloon, nullptr);
  EXPECT_NEAR(balloon->windowOpacity(), 200 / 255.0, 0.01);
  QString titleSeen;
  grid.OnCellBalloon = [&](TProStringGrid*, int, int, QString& title, QString&, int&) { titleSeen = title; };
  const QPoint first = grid.UnclippedCellRect(1, 1).center();
  QTest::mouseMove(grid.viewport(), first);
  EXPECT_TRUE(QTest::qWaitFor([&] { return balloon->isVisible(); }));
  EXPECT_EQ(grid.BalloonCell(), QPoint(1, 1));
  EXPECT_EQ(titleSeen, " ");
  EXPECT_EQ(balloon->grab().toImage().pixelColor(1, 1), QColor(0, 255, 0));
  const auto labels = balloon->findChildren<QLabel*>();
  bool shown = false;
  for (QLabel* l : labels) shown = shown || l->text().endsWith("第一");
  EXPECT_TRUE(shown);
  // Within the cell it stays; onto the next cell it goes down and the next pause asks again.
  QTest::mouseMove(grid.viewport(), first + QPoint(3, 1));
  EXPECT_TRUE(balloon->isVisible());
  QTest::mouseMove(grid.viewport(), grid.UnclippedCellRect(2, 1).center());
  EXPECT_FALSE(balloon->isVisible());
  EXPECT_EQ(grid.BalloonCell(), QPoint(-1, -1));
  EXPECT_TRUE(QTest::qWaitFor([&] { return grid.BalloonCell() == QPoint(2, 1); }, 5000));
  // Rich text shows as its readable words.
  grid.WriteCellText(3, 1, "{\\rtf1\\ansi {\\b plain} words}");
  QTest::mouseMove(grid.viewport(), grid.UnclippedCellRect(3, 1).center());
  EXPECT_TRUE(QTest::qWaitFor([&] { return grid.BalloonCell() == QPoint(3, 1); }, 5000));
  bool plain = false;
  for (QLabel* l : balloon->findChildren<QLabel*>()) plain = plain || l->text() == "plain words";
  EXPECT_TRUE(plain);
  grid.Balloon.SetEnable(false);
  EXPECT_EQ(grid.BalloonWindow(), nullptr);
}

TEST(Balloon, DelaysAndTransparencyTakeEffectWhenSwitchedOn) {
  struct Case {
    int initial, reshow, autoHide;
    unsigned char transparency;
    bool upAfterShortPause;  // up before a 250 ms timer started with the pointer's rest
    bool downLater;          // down before a 300 ms timer started as it came up
    double opacity;
  };
  const Case cases[] = {
      {10, 10, 150, 255, true, true, 0.0},    // quick balloon, hidden after its auto-hide time
      {10, 10, 5000, 0, true, false, 1.0},    // opaque, stays up
      {-1, -1, -1, 0, false, false, 1.0},     // all -1: the window's own timing (half a second)
  };
  for (const Case& c : cases) {
    TProStringGrid grid;
    QObject probes;  // destroyed before the grid, taking any probe not yet fired with it
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.WriteCellText(1, 1, "text");
    grid.Balloon.InitialDelay = c.initial;
    grid.Balloon.ReshowDelay = c.reshow;
    grid.Balloon.AutoHideDelay = c.autoHide;
    grid.Balloon.Transparency = c.transparency;
    int changes = 0;
    const auto installed = grid.Balloon.OnEnableChange;
    grid.Balloon.OnEnableChange = [&] {
      ++changes;
      installed();
    };
    grid.Balloon.SetEnable(true);
    EXPECT_EQ(changes, 1);
    QWidget* balloon = grid.BalloonWindow();
    ASSERT_NE(balloon, nullptr);
    EXPECT_NEAR(balloon->windowOpacity(), c.opacity, 0.01) << c.initial << "," << c.autoHide;
    // The balloon asks for its text just before it shows and starts its auto-hide time.
    bool popped = false, upAtPause = false, pauseProbed = false;
    bool upAfterPop = false, popProbed = false;
    grid.OnCellBalloon = [&](TProStringGrid*, int col, int row, QString&, QString&, int&) {
      if (QPoint(col, row) != QPoint(1, 1)) return;  // a late machine may ask on the way there
      popped = true;
      ProbeAfter(&probes, 300, [&] {
        upAfterPop = balloon->isVisible();
        popProbed = true;
      });
    };
    QTest::mouseMove(grid.viewport(), grid.UnclippedCellRect(3, 3).center());
    QTest::mouseMove(grid.viewport(), grid.UnclippedCellRect(1, 1).center());
    ProbeAfter(&probes, 250, [&] {
      upAtPause = popped;
      pauseProbed = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return pauseProbed && popped; }, 10000)) << c.initial;
    EXPECT_EQ(upAtPause, c.upAfterShortPause) << c.initial << "," << c.autoHide;
    ASSERT_TRUE(QTest::qWaitFor([&] { return popProbed; }, 10000)) << c.autoHide;
    EXPECT_EQ(upAfterPop, !c.downLater) << c.autoHide;
    // Switching off takes the window away; switching on builds a fresh one.
    grid.Balloon.SetEnable(false);
    EXPECT_EQ(grid.BalloonWindow(), nullptr);
    EXPECT_EQ(grid.BalloonCell(), QPoint(-1, -1));
    grid.RemoveBalloon();  // nothing left to remove
    grid.SetupBalloon();
    ASSERT_NE(grid.BalloonWindow(), nullptr);
    EXPECT_NEAR(grid.BalloonWindow()->windowOpacity(), c.opacity, 0.01);
    // The grid's own window can be made translucent too; alpha 255 is opaque.
    grid.SetWindowTranslucency(grid.BalloonWindow(), 128, {});
    EXPECT_NEAR(grid.BalloonWindow()->windowOpacity(), 128 / 255.0, 0.01);
    // The change handler itself follows the switch as it stands.
    grid.Balloon.Enable = false;
    grid.BalloonEnableChanged();
    EXPECT_EQ(grid.BalloonWindow(), nullptr);
    grid.Balloon.Enable = true;
    grid.BalloonEnableChanged();
    EXPECT_NE(grid.BalloonWindow(), nullptr);
    // Leave the pointer where later windows of the program do not open.
    QTest::mouseMove(grid.viewport(), QPoint(grid.viewport()->width() - 2, grid.viewport()->height() - 2));
  }
}

// Switched on while the grid's settings are being put in place, the balloons come when the
// loading ends.
TEST(Balloon, SwitchedOnWhileLoadingComesWithLoaded) {
  TProStringGrid grid;
  grid.resize(400, 300);
  grid.WriteCellText(1, 1, "cell");
  grid.BeginLoading();
  grid.Balloon.InitialDelay = 10;
  grid.Balloon.SetEnable(true);
  EXPECT_EQ(grid.BalloonWindow(), nullptr);
  grid.Loaded();
  EXPECT_FALSE(grid.Loading());
  ASSERT_NE(grid.BalloonWindow(), nullptr);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  QTest::mouseMove(grid.viewport(), grid.UnclippedCellRect(3, 3).center());
  QTest::mouseMove(grid.viewport(), grid.UnclippedCellRect(1, 1).center());
  EXPECT_TRUE(QTest::qWaitFor([&] { return grid.BalloonWindow()->isVisible(); }, 5000));
  EXPECT_EQ(grid.BalloonCell(), QPoint(1, 1));
  // Off while loading: the window stays until the loading ends, then goes.
  grid.BeginLoading();
  grid.Balloon.SetEnable(false);
  EXPECT_NE(grid.BalloonWindow(), nullptr);
  grid.Loaded();
  EXPECT_EQ(grid.BalloonWindow(), nullptr);
  QTest::mouseMove(grid.viewport(), QPoint(grid.viewport()->width() - 2, grid.viewport()->height() - 2));
}

TEST(Balloon, TitleIconOutsideTheRangeShowsNone) {
  TProStringGrid grid;
  grid.resize(300, 200);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  grid.CreateBalloonWindow();
  ASSERT_NE(grid.BalloonWindow(), nullptr);
  const auto labels = grid.BalloonWindow()->findChildren<QLabel*>();
  ASSERT_GE(labels.size(), 2);
  grid.ShowBalloonTitle(3, "标题");
  EXPECT_FALSE(labels[0]->isHidden());
  EXPECT_EQ(labels[1]->text(), "标题");
  grid.ShowBalloonTitle(7, QString(300, 'x'));
  EXPECT_TRUE(labels[0]->isHidden());
  EXPECT_EQ(labels[1]->text().size(), 255);
  grid.DestroyBalloonWindow();
  EXPECT_EQ(grid.BalloonWindow(), nullptr);
}
