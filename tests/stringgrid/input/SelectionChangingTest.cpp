// The key handler announces a new selection before it sets it: the hook sees the new range as its
// argument while the grid still holds the old one. Clicks do not go through it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <vector>

#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace selection_changing {

class RecordingGrid : public TProStringGrid {
 public:
  struct Seen {
    QRect next, held;
  };
  std::vector<Seen> seen;
  void SelectionChanging(const QRect& cells) override { seen.push_back({cells, SelectedCells()}); }
};

struct Shown {
  Shown() {
    grid.resize(500, 320);
    grid.SetColCount(6);
    grid.SetRowCount(30);
    grid.SetGridOptions(grid.GridOptions() | grid::goRangeSelect);
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    grid.OnSelectionChanged = [this](TProStringGrid*, int l, int t, int r, int b) {
      changed.push_back(QRect(QPoint(l, t), QPoint(r, b)));
    };
  }
  RecordingGrid grid;
  std::vector<QRect> changed;
};

}  // namespace selection_changing

using selection_changing::Shown;

TEST(SelectionChanging, KeysAnnounceTheNewSelectionWhileTheOldOneIsStillSet) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QRect expected;
  };
  const QRect start(QPoint(2, 3), QPoint(2, 3));
  const Case cases[] = {
      {"down", Qt::Key_Down, Qt::NoModifier, QRect(QPoint(2, 4), QPoint(2, 4))},
      {"shift+right", Qt::Key_Right, Qt::ShiftModifier, QRect(QPoint(2, 3), QPoint(3, 3))},
      {"shift+down", Qt::Key_Down, Qt::ShiftModifier, QRect(QPoint(2, 3), QPoint(2, 4))},
      {"ctrl+home", Qt::Key_Home, Qt::ControlModifier, QRect(QPoint(1, 1), QPoint(1, 1))},
      {"ctrl+a", Qt::Key_A, Qt::ControlModifier, QRect(QPoint(1, 1), QPoint(5, 29))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shown s;
    s.grid.FocusCell(2, 3);
    s.grid.SetSelectedCells(start);
    s.grid.seen.clear();
    QTest::keyClick(&s.grid, c.key, c.mods);
    ASSERT_FALSE(s.grid.seen.empty());
    // The first announcement still finds the selection from before the key.
    EXPECT_EQ(s.grid.seen.front().held, start);
    EXPECT_EQ(s.grid.seen.back().next, c.expected);
    EXPECT_EQ(s.grid.SelectedCells(), c.expected);
    for (const auto& one : s.grid.seen) EXPECT_NE(one.next, one.held);
    ASSERT_FALSE(s.changed.empty());
    EXPECT_EQ(s.changed.back(), c.expected);
  }
}

TEST(SelectionChanging, KeysThatMoveNothingAndClicksAnnounceNothing) {
  Shown s;
  s.grid.FocusCell(1, 1);
  s.grid.seen.clear();
  QTest::keyClick(&s.grid, Qt::Key_Up);
  QTest::keyClick(&s.grid, Qt::Key_Left);
  EXPECT_TRUE(s.grid.seen.empty());
  // A click selects through the mouse handling: OnSelectionChanged reports it, the key hook not.
  QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, s.grid.UnclippedCellRect(3, 4).center());
  ASSERT_EQ(QPoint(s.grid.Col(), s.grid.Row()), QPoint(3, 4));
  EXPECT_TRUE(s.grid.seen.empty());
  ASSERT_FALSE(s.changed.empty());
  EXPECT_EQ(s.changed.back(), QRect(QPoint(3, 4), QPoint(3, 4)));
  // The next key starts from the clicked cell.
  QTest::keyClick(&s.grid, Qt::Key_Right, Qt::ShiftModifier);
  ASSERT_EQ(s.grid.seen.size(), 1u);
  EXPECT_EQ(s.grid.seen[0].held, QRect(QPoint(3, 4), QPoint(3, 4)));
  EXPECT_EQ(s.grid.seen[0].next, QRect(QPoint(3, 4), QPoint(4, 4)));
}
