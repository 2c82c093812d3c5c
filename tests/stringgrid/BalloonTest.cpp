// Balloon tooltips over the cells of a shown grid.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

// Moves the mouse over a shown grid and follows the balloon as it appears, stays, goes down and
// appears for another cell. Enabling creates the balloon window and disabling removes it, so the
// pointer fetched in between must not be used after the last SetEnable. BalloonCell names the cell
// being shown and is (-1, -1) while the balloon is down.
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
  grid.Balloon.SetEnable(true);
  QWidget* balloon = grid.BalloonWindow();
  ASSERT_NE(balloon, nullptr);
  // A transparency of 55 leaves an opacity of 255 - 55 = 200 out of 255.
  EXPECT_NEAR(balloon->windowOpacity(), 200 / 255.0, 0.01);
  QString titleSeen;
  grid.OnCellBalloon = [&](TProStringGrid*, int, int, QString& title, QString&, int&) { titleSeen = title; };
  const QPoint first = grid.UnclippedCellRect(1, 1).center();
  QTest::mouseMove(grid.viewport(), first);
  // The wait must outlast the 10 ms delays while the mouse rests.
  QTest::qWait(60);
  EXPECT_TRUE(balloon->isVisible());
  EXPECT_EQ(grid.BalloonCell(), QPoint(1, 1));
  EXPECT_EQ(titleSeen, " ");
  const auto labels = balloon->findChildren<QLabel*>();
  bool shown = false;
  for (QLabel* l : labels) shown = shown || l->text().endsWith("第一");
  EXPECT_TRUE(shown);
  // Within the cell it stays; onto the next cell it goes down and the next pause asks again.
  QTest::mouseMove(grid.viewport(), first + QPoint(3, 1));
  EXPECT_TRUE(balloon->isVisible());
  QTest::mouseMove(grid.viewport(), grid.UnclippedCellRect(2, 1).center());
  // No wait precedes this check: the move itself hides the balloon.
  EXPECT_FALSE(balloon->isVisible());
  EXPECT_EQ(grid.BalloonCell(), QPoint(-1, -1));
  QTest::qWait(60);
  EXPECT_EQ(grid.BalloonCell(), QPoint(2, 1));
  // Rich text shows as its readable words.
  grid.WriteCellText(3, 1, "{\\rtf1\\ansi {\\b plain} words}");
  QTest::mouseMove(grid.viewport(), grid.UnclippedCellRect(3, 1).center());
  QTest::qWait(60);
  EXPECT_EQ(grid.BalloonCell(), QPoint(3, 1));
  bool plain = false;
  for (QLabel* l : balloon->findChildren<QLabel*>()) plain = plain || l->text() == "plain words";
  EXPECT_TRUE(plain);
  grid.Balloon.SetEnable(false);
  EXPECT_EQ(grid.BalloonWindow(), nullptr);
}
