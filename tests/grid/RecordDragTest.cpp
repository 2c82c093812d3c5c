// Moving records by dragging their indicator cell: the drop line follows the pointer where the
// move is possible, the drop hands the records and the target record number on, and a drag
// held below the rows scrolls.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <iterator>
#include <set>

#include "GridFixture.h"
#include "platform/db/DataSet.h"
#include "support/Script.h"

namespace grid_test {
namespace {

struct Move {
  std::vector<QByteArray> bookmarks;
  int toRecNo;
  bool checkOnly;
};

struct DragGrid {
  test_support::Script script;
  BookList books;
  std::unique_ptr<TDBGridGx> grid;
  std::vector<Move> moves;
  int refuseRecNo = -1;  // the check refuses a drop on this record
  explicit DragGrid(int rows = 8) : books(rows) {
    grid = MakeGrid(&books.source, 520, 240);
    grid->SetOptionsGx(grid->OptionsGx() | dghRecordMoving);
    grid->OnMoveRecords = [this](QObject*, const std::vector<QByteArray>& list, int to, int, bool check) {
      moves.push_back({list, to, check});
      return to != refuseRecNo;
    };
    grid->show();
    QApplication::processEvents();
  }
  QPoint Indicator(int dataRow) const { return grid->CellRect(0, grid->TopDataOffset() + dataRow).center(); }
  void Press(const QPoint& at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mousePress(grid->viewport(), Qt::LeftButton, mods, at);
  }
  void MoveTo(const QPoint& at) {
    QMouseEvent e(QEvent::MouseMove, QPointF(at), grid->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &e);
  }
  void Release(const QPoint& at) { QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at); }
  int Drops() const {
    return static_cast<int>(std::count_if(moves.begin(), moves.end(), [](const Move& m) { return !m.checkOnly; }));
  }
  QByteArray BookmarkOf(int recNo) {
    books.data.SetRecNo(recNo);
    return books.data.GetBookmark();
  }
};

TEST(RecordDrag, TheLineFollowsWhereTheMoveIsPossibleAndTheDropMovesTheRecord) {
  DragGrid g;
  const QByteArray second = g.BookmarkOf(2);
  g.books.data.SetRecNo(1);
  g.Press(g.Indicator(1));
  EXPECT_EQ(g.grid->MouseMode(), 7);
  EXPECT_EQ(g.books.data.RecNo(), 1);  // pressing does not move the cursor
  g.MoveTo(g.Indicator(4));
  ASSERT_EQ(g.moves.size(), 1u);
  EXPECT_TRUE(g.moves[0].checkOnly);
  EXPECT_EQ(g.moves[0].toRecNo, 5);
  EXPECT_EQ(g.grid->DragToRow(), g.grid->TopDataOffset() + 4);
  const QRect target = g.grid->CellRect(0, g.grid->TopDataOffset() + 4);
  EXPECT_EQ(g.grid->DropLineY(), target.y() + target.height());  // downward: the lower edge
  QImage shot = Render(*g.grid);
  EXPECT_EQ(shot.pixelColor(g.grid->viewport()->width() - 20, g.grid->DropLineY()), QColor(Qt::black));

  // The check refuses record 7: the line stays on record 5.
  g.refuseRecNo = 7;
  g.MoveTo(g.Indicator(6));
  EXPECT_EQ(g.grid->DragToRow(), g.grid->TopDataOffset() + 4);
  g.Release(g.Indicator(6));
  ASSERT_EQ(g.Drops(), 1);
  EXPECT_EQ(g.moves.back().bookmarks, std::vector<QByteArray>{second});
  EXPECT_EQ(g.moves.back().toRecNo, 5);
  EXPECT_EQ(g.grid->MouseMode(), 0);
  EXPECT_EQ(g.grid->DropLineY(), -1);
}

TEST(RecordDrag, ReleasingOnTheStartRowOrPressingEscMovesNothing) {
  DragGrid g;
  g.Press(g.Indicator(2));
  g.MoveTo(g.Indicator(2) + QPoint(0, 2));
  g.Release(g.Indicator(2));
  g.Press(g.Indicator(2));
  g.MoveTo(g.Indicator(5));
  QTest::keyClick(g.grid.get(), Qt::Key_Escape);
  EXPECT_EQ(g.grid->MouseMode(), 0);
  g.Release(g.Indicator(5));
  EXPECT_EQ(g.Drops(), 0);
  // A press on a data cell is no drag.
  g.Press(g.grid->CellRect(2, g.grid->TopDataOffset() + 1).center());
  EXPECT_NE(g.grid->MouseMode(), 7);
  g.Release(g.grid->CellRect(2, g.grid->TopDataOffset() + 1).center());
}

TEST(RecordDrag, WithRecordSelectionOnlyASelectedRecordIsDraggedAndWithoutAKeyHeld) {
  DragGrid g;
  g.grid->SetOptions(g.grid->Options() | dgMultiSelect);
  g.Press(g.Indicator(3));  // unselected: selects it instead
  EXPECT_NE(g.grid->MouseMode(), 7);
  g.Release(g.Indicator(3));
  ASSERT_TRUE(g.grid->SelectedRows().Contains(g.BookmarkOf(4)));
  g.Press(g.Indicator(3), Qt::ControlModifier);
  EXPECT_NE(g.grid->MouseMode(), 7);
  g.Release(g.Indicator(3));
  g.grid->SelectedRows().Clear();
  g.books.data.SetRecNo(4);
  g.grid->SelectedRows().SetCurrentRowSelected(true);
  g.books.data.SetRecNo(2);
  g.grid->SelectedRows().SetCurrentRowSelected(true);
  g.Press(g.Indicator(3));
  EXPECT_EQ(g.grid->MouseMode(), 7);
  g.MoveTo(g.Indicator(6));
  g.Release(g.Indicator(6));
  ASSERT_EQ(g.Drops(), 1);
  EXPECT_EQ(g.moves.back().bookmarks.size(), 2u);  // every selected record goes
}

TEST(RecordDrag, HeldBelowTheRowsTheWindowScrollsOnTheTimerAndTheServiceMovesNothing) {
  DragGrid g(60);
  g.grid->OnMoveRecords = nullptr;  // the grid data service: no entry serves a memory data set
  const int rows = g.grid->VisibleDataRows();
  // The grid's timers, so the drag's own is told apart.
  auto timers = [&] {
    std::set<int> ids;
    for (const auto& t : QAbstractEventDispatcher::instance()->registeredTimers(g.grid.get())) ids.insert(t.timerId);
    return ids;
  };
  const std::set<int> before = timers();
  g.Press(g.Indicator(1));
  std::set<int> dragTimers;
  std::ranges::set_difference(timers(), before, std::inserter(dragTimers, dragTimers.end()));
  ASSERT_EQ(dragTimers.size(), 1u);
  g.MoveTo(QPoint(5, g.grid->viewport()->height() + 20));
  const int afterMove = g.books.data.RecNo();
  EXPECT_EQ(afterMove, rows + 1);  // one record past the window
  EXPECT_TRUE(QTest::qWaitFor([&] { return g.books.data.RecNo() > afterMove; }));
  const int afterWait = g.books.data.RecNo();
  g.Release(QPoint(5, g.grid->viewport()->height() + 20));
  EXPECT_FALSE(timers().contains(*dragTimers.begin())) << "the timer stopped";
  QCoreApplication::processEvents();
  EXPECT_EQ(g.grid->MouseMode(), 0);
  EXPECT_EQ(g.books.data.RecNo(), afterWait);  // the view kept
  EXPECT_EQ(g.books.data.RecordCount(), 60);
}

}  // namespace
}  // namespace grid_test
