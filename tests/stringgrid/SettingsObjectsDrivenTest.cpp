// The interaction settings objects built on their own and handed to a grid, then proved by the
// pointer and the keys: fixed-cell editing gestures, Home/End and insert positions, balloon
// copies, drag scrolling margins and delays, dropped data kinds, and the sizing object that
// refuses copies.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "stringgrid/support/ShownGrid.h"
#include "platform/ui/Guard.h"
#include "stringgrid/ProGrid.h"
#include "support/Timers.h"

using namespace stringgrid;
using stringgrid_test::ShownGrid;

namespace settings_objects_driven {

bool FixedEditorOpen(TProStringGrid& grid) { return grid.FixedCellEditor() && grid.FixedCellEditor()->isVisible(); }

// A drag enters and moves over the view: moves go to the widget that took the drag's entry.
void DragOver(TProStringGrid& grid, const QPoint& at, const QMimeData& mime) {
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid.viewport(), &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid.viewport(), &move);
}

}  // namespace settings_objects_driven

using settings_objects_driven::DragOver;
using settings_objects_driven::FixedEditorOpen;

TEST(SettingsObjectsDriven, FixedCellEditOpensOnlyOnItsOwnGesture) {
  enum Gesture { LeftClick, RightClick, DoubleClick };
  struct Case {
    TGridFixedCellEdit how;
    Gesture gesture;
  } cases[] = {
      {fceNone, LeftClick},      {fceNone, RightClick},      {fceNone, DoubleClick},
      {fceLeftClick, RightClick}, {fceRightClick, LeftClick}, {fceDblClick, LeftClick},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.how << " / " << c.gesture);
    ShownGrid s;
    s.grid.MouseActions.FixedRowsEdit = c.how;
    s.grid.MouseActions.FixedColsEdit = c.how;
    for (const QPoint cell : {QPoint(2, 0), QPoint(0, 3)}) {
      const QPoint at = s.At(cell.x(), cell.y());
      if (c.gesture == DoubleClick) QTest::mouseDClick(s.grid.viewport(), Qt::LeftButton, {}, at);
      else QTest::mouseClick(s.grid.viewport(), c.gesture == LeftClick ? Qt::LeftButton : Qt::RightButton, {}, at);
      EXPECT_FALSE(FixedEditorOpen(s.grid)) << cell.x() << "," << cell.y();
    }
  }
}

TEST(SettingsObjectsDriven, HomeEndActionAndInsertPositionByKeys) {
  struct HomeEnd {
    THomeEndAction action;
    Qt::Key key;
    QPoint expect;  // from cell (3, 4) of a 5 x 10 grid
  } moves[] = {
      {heFirstLastRow, Qt::Key_Home, {3, 1}},
      {heFirstLastRow, Qt::Key_End, {3, 9}},
      {heFirstLastColumn, Qt::Key_Home, {1, 4}},
      {heFirstLastColumn, Qt::Key_End, {4, 4}},
  };
  for (const HomeEnd& m : moves) {
    SCOPED_TRACE(testing::Message() << m.action << " key " << m.key);
    ShownGrid s;
    ASSERT_EQ(s.grid.RowCount(), 10);
    s.grid.Navigation.HomeEndKey = m.action;
    s.grid.FocusCell(3, 4);
    QTest::keyClick(&s.grid, m.key);
    EXPECT_EQ(s.Cell(), m.expect);
  }
  struct Insert {
    TInsertPosition position;
    int emptyRow, movedTo, currentRow;
  } inserts[] = {{pInsertBefore, 4, 5, 4}, {pInsertAfter, 5, 4, 5}};
  for (const Insert& i : inserts) {
    SCOPED_TRACE(testing::Message() << "insert " << i.position);
    ShownGrid s;
    s.grid.Navigation.AllowInsertRow = true;
    s.grid.Navigation.InsertPosition = i.position;
    s.grid.FocusCell(2, 4);
    QTest::keyClick(&s.grid, Qt::Key_Insert);
    EXPECT_EQ(s.grid.RowCount(), 11);
    EXPECT_EQ(s.grid.ReadCellText(1, i.emptyRow), "");
    EXPECT_EQ(s.grid.ReadCellText(1, i.movedTo), "r4");
    EXPECT_EQ(s.grid.Row(), i.currentRow);
  }
}

TEST(SettingsObjectsDriven, BalloonCopyCarriesLooksButNotTransparencyOrTheEvent) {
  ShownGrid s;
  s.grid.WriteCellText(2, 2, "气球");
  TBalloonSettings wanted;
  wanted.BackgroundColor = 0x00FF00;
  wanted.TextColor = 0x0000FF;
  wanted.InitialDelay = 10;
  wanted.ReshowDelay = 10;
  wanted.Transparency = 120;
  wanted.Enable = true;
  // The grid's own OnEnableChange (a TNotifyEvent) makes the balloon window; a copy fires none.
  s.grid.Balloon.Assign(wanted);
  EXPECT_TRUE(s.grid.Balloon.Enable);
  EXPECT_EQ(s.grid.BalloonWindow(), nullptr);
  s.grid.Balloon.SetEnable(true);
  QWidget* balloon = s.grid.BalloonWindow();
  ASSERT_NE(balloon, nullptr);
  EXPECT_DOUBLE_EQ(balloon->windowOpacity(), 1.0);  // Transparency stayed 0
  QTest::mouseMove(s.grid.viewport(), s.At(2, 2));
  EXPECT_TRUE(QTest::qWaitFor([&] { return balloon->isVisible(); }));
  EXPECT_EQ(balloon->grab().toImage().pixelColor(1, 1), QColor(0, 255, 0));
  s.grid.Balloon.SetEnable(false);
  EXPECT_EQ(s.grid.BalloonWindow(), nullptr);
}

TEST(SettingsObjectsDriven, DragScrollFollowsEachMarginAndTheDelays) {
  ShownGrid s;
  s.grid.SetRowCount(60);
  s.grid.SetColCount(30);
  QMimeData text;
  text.setText("书");
  TDragScrollOptions wanted;
  wanted.Active = true;
  wanted.Margins = TDragScrollMargins{};
  wanted.Margins.TopMargin = 10;
  wanted.Margins.BottomMargin = 12;
  wanted.Margins.LeftMargin = 14;
  wanted.Margins.RightMargin = 16;
  wanted.Delays = TDragScrollDelays{};
  wanted.Delays.InitialDelay = wanted.Delays.RepeatDelay = 100000;  // this part ticks by hand
  s.grid.DragScrollOptions.Assign(wanted);
  s.grid.DragDropSettings.SetOleDropTarget(true);  // drags reach only a grid that takes drops
  // Margins count inside the scroll bars: the cells' area is the view.
  const int w = s.grid.viewport()->width(), h = s.grid.viewport()->height();
  struct Case {
    const char* edge;
    QPoint inside, outside;  // 2 pixels within the margin, 4 pixels beyond it
    int dRow, dCol;
  } cases[] = {
      {"top", {w / 2, 8}, {w / 2, 14}, -1, 0},
      {"bottom", {w / 2, h - 10}, {w / 2, h - 16}, 1, 0},
      {"left", {12, h / 2}, {18, h / 2}, 0, -1},
      {"right", {w - 14, h / 2}, {w - 20, h / 2}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    s.grid.SetTopRow(20);
    s.grid.SetLeftCol(10);
    DragOver(s.grid, c.outside, text);
    s.grid.DragScrollTick();
    EXPECT_EQ(QPoint(s.grid.LeftCol(), s.grid.TopRow()), QPoint(10, 20));
    DragOver(s.grid, c.inside, text);
    s.grid.DragScrollTick();
    EXPECT_EQ(QPoint(s.grid.LeftCol(), s.grid.TopRow()), QPoint(10 + c.dCol, 20 + c.dRow));
  }
  // The delays run it by themselves: nothing before the first delay, then a row per repeat.
  QDragLeaveEvent leave;
  QApplication::sendEvent(s.grid.viewport(), &leave);
  s.grid.SetTopRow(20);
  s.grid.DragScrollOptions.Delays.InitialDelay = 300;
  s.grid.DragScrollOptions.Delays.RepeatDelay = 10;
  QElapsedTimer since;
  since.start();
  DragOver(s.grid, QPoint(w / 2, h - 4), text);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.grid.TopRow() > 20; }, 10000));
  EXPECT_GE(since.elapsed(), 270);  // the first delay, less the 5% a coarse timer may come early and a clock tick
  EXPECT_TRUE(QTest::qWaitFor([&] { return s.grid.TopRow() >= 23; }, 10000));
  QApplication::sendEvent(s.grid.viewport(), &leave);
  const int stopped = s.grid.TopRow();
  // A repeat left running (every 10 ms) would fall due, and fire, before this later timer.
  ASSERT_TRUE(test_support::LetTimersDue(60));
  EXPECT_EQ(s.grid.TopRow(), stopped);
}

TEST(SettingsObjectsDriven, DroppedKindsFollowACopiedDragDropSettings) {
  ShownGrid s;
  TDragDropSettings wanted;
  wanted.OleAcceptText = false;
  wanted.OleAcceptURLs = true;
  s.grid.DragDropSettings.Assign(wanted);
  // Switched on through its setter, the grid makes its TGridDropTarget and takes drops.
  s.grid.DragDropSettings.SetOleDropTarget(true);
  const QPoint at = s.At(2, 3);
  auto drop = [&](QMimeData& mime) {
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s.grid.viewport(), &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s.grid.viewport(), &move);
    QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s.grid.viewport(), &dropped);
    return dropped.isAccepted();
  };
  QMimeData text;
  text.setText("plain");
  EXPECT_FALSE(drop(text));
  EXPECT_EQ(s.grid.ReadCellText(2, 3), "");
  QMimeData link;
  link.setUrls({QUrl("https://example.org/book")});
  EXPECT_TRUE(drop(link));
  EXPECT_EQ(s.grid.ReadCellText(2, 3), "https://example.org/book");
  s.grid.DragDropSettings.SetOleDropTarget(false);
  QMimeData other;
  other.setUrls({QUrl("https://example.org/other")});
  EXPECT_FALSE(drop(other));
  EXPECT_EQ(s.grid.ReadCellText(2, 3), "https://example.org/book");
}

TEST(SettingsObjectsDriven, SizeWhileTypingRefusesACopyAndKeepsGrowingTheColumn) {
  ShownGrid s;
  s.grid.SetGridOptions(s.grid.GridOptions() | grid::goEditing);
  TSizeWhileTyping other;
  other.Height = true;
  TPersistent& target = s.grid.SizeWhileTyping;
  EXPECT_THROW(target.Assign(&other), platform::ui::Exception);
  EXPECT_FALSE(s.grid.SizeWhileTyping.Height);
  // Its own fields still act: typing past the edge widens the edited column.
  s.grid.SizeWhileTyping.Width = true;
  s.grid.FocusCell(2, 3);
  const int before = s.grid.ColWidths(2);
  QTest::keyClick(&s.grid, Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, &s.grid);
  QTest::keyClicks(editor, "a rather long title that does not fit");
  EXPECT_GT(s.grid.ColWidths(2), before);
}
