// What a cell's balloon says: its text without markup, tabs and leading breaks tidied, long texts
// and titles cut, and the event's changes.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

TEST(BalloonText, CellTextTidiedAndCut) {
  TProStringGrid grid;
  grid.resize(400, 300);
  const QString longText = QString(2000, QLatin1Char('x'));
  struct Case {
    QString cell, text;
  };
  const std::vector<Case> cases = {
      {"<b>bold</b> text", "bold text"},
      {"\t\r\n\tone\ttwo", "one two"},
      {"{\\rtf1\\ansi {\\b plain} words}", "plain words"},
      {longText, longText.left(1021) + "..."},
  };
  QString title, text;
  int icon = 0;
  EXPECT_FALSE(grid.HandleNotify(QPoint(1, 1), title, text, icon));  // balloons off
  grid.Balloon.SetEnable(true);
  for (const Case& c : cases) {
    grid.WriteCellText(1, 1, c.cell);
    ASSERT_TRUE(grid.HandleNotify(QPoint(1, 1), title, text, icon));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(title, " ");
    EXPECT_EQ(icon, 1);
    EXPECT_EQ(grid.BalloonCell(), QPoint(1, 1));
  }
  EXPECT_FALSE(grid.HandleNotify(QPoint(2, 2), title, text, icon));  // an empty cell shows none
  // The event may change everything; a long title is cut.
  grid.OnCellBalloon = [](TProStringGrid*, int col, int row, QString& t, QString& x, int& i) {
    t = QString(150, QLatin1Char('t'));
    x = QStringLiteral("cell %1,%2").arg(col).arg(row);
    i = 2;
  };
  ASSERT_TRUE(grid.HandleNotify(QPoint(2, 2), title, text, icon));
  EXPECT_EQ(title, QString(97, QLatin1Char('t')) + "...");
  EXPECT_EQ(text, "cell 2,2");
  EXPECT_EQ(icon, 2);

  // Shown over the cell by the pointer, the balloon carries the cut text.
  grid.OnCellBalloon = nullptr;
  grid.Balloon.InitialDelay = grid.Balloon.ReshowDelay = 10;
  grid.Balloon.SetEnable(false);
  grid.Balloon.SetEnable(true);
  grid.WriteCellText(1, 1, longText);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  QTest::mouseMove(grid.viewport(), grid.UnclippedCellRect(1, 1).center());
  const auto cut = [&] {
    for (QLabel* l : grid.BalloonWindow()->findChildren<QLabel*>())
      if (l->text() == longText.left(1021) + "...") return true;
    return false;
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return cut(); }));
  // Leave the pointer where later windows do not start.
  QTest::mouseMove(grid.viewport(), QPoint(grid.viewport()->width() - 2, grid.viewport()->height() - 2));
}
