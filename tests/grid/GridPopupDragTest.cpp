// The grid among other controls: right-click menus, dragging it onto another grid, size changes
// met while the grid is locked, and painting through an off-screen buffer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "GridFixture.h"
#include "grid/GridStyleGx.h"
#include "platform/ui/Menus.h"

namespace grid_test {
namespace {

void ShowAt(QWidget& w, int x) {
  w.move(x, 0);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

void SendMouse(TCustomDBGridGx& grid, QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, QPointF(pos), grid.viewport()->mapToGlobal(QPointF(pos)), button, held, mods);
  QApplication::sendEvent(grid.viewport(), &e);
}

// A right click as the desktop delivers it: the press and release, then the menu request.
void RightClick(TCustomDBGridGx& grid, const QPoint& pos) {
  SendMouse(grid, QEvent::MouseButtonPress, pos, Qt::RightButton);
  SendMouse(grid, QEvent::MouseButtonRelease, pos, Qt::RightButton);
  QContextMenuEvent e(QContextMenuEvent::Mouse, pos, grid.viewport()->mapToGlobal(pos));
  QApplication::sendEvent(grid.viewport(), &e);
}

// The shown pop-up menu's item texts; the menu is closed.
QStringList ShownMenu() {
  QStringList texts;
  if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
    for (QAction* a : menu->actions()) texts << a->text();
    menu->close();
    QApplication::processEvents();
  }
  return texts;
}

// A shown grid with a menu of its own and one of its first column.
class GridPopupMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowAt(*grid, 0);
    gridMenu.Items()->Add(new platform::ui::TMenuItem(&gridMenu, "刷新"));
    titleMenu.Items()->Add(new platform::ui::TMenuItem(&titleMenu, "按书名排序"));
    grid->SetPopupMenu(&gridMenu);
    grid->ColumnAt(0)->SetPopupMenu(&titleMenu);
  }
  BookList books;
  std::unique_ptr<TDBGridGx> grid = MakeGrid(&books.source, 520, 200);
  platform::ui::TPopupMenu gridMenu, titleMenu;
};

TEST_F(GridPopupMenus, RightClickShowsTheColumnsMenuOrTheGridsAndTheEventDecides) {
  const int top = grid->TopDataOffset();
  bool handled = false;
  QPoint asked;
  int asks = 0;
  grid->OnContextPopup = [&](QObject*, QPoint pos, bool& h) {
    ++asks;
    asked = pos;
    h = handled;
  };
  struct Case {
    int col, row;
    bool autoPopup, handled;
    QStringList shown;
  };
  const Case cases[] = {
      {1, top + 2, true, false, {"按书名排序"}},  // a cell of the column with a menu
      {1, 0, true, false, {"按书名排序"}},        // its title
      {2, top + 2, true, false, {"刷新"}},        // another column: the grid's menu
      {1, top + 2, false, false, {"刷新"}},       // the column's menu does not pop up by itself
      {1, top + 2, true, true, {}},              // the event took the click: no menu at all
  };
  for (const Case& c : cases) {
    titleMenu.AutoPopup = c.autoPopup;
    handled = c.handled;
    const QPoint at = CellCentre(*grid, c.col, c.row);
    const int before = asks;
    RightClick(*grid, at);
    EXPECT_EQ(asks, before + 1) << &c - cases;
    EXPECT_EQ(asked, at) << &c - cases;
    EXPECT_EQ(ShownMenu(), c.shown) << &c - cases;
  }
  EXPECT_EQ(titleMenu.PopupComponent(), grid.get());
  // The grid's own menu no longer pops up by itself either.
  gridMenu.AutoPopup = false;
  RightClick(*grid, CellCentre(*grid, 2, top));
  EXPECT_TRUE(ShownMenu().isEmpty());
}

TEST_F(GridPopupMenus, TheMenuKeyAndShiftF10AskLikeARightClickOnTheCurrentCell) {
  QPoint asked(-1, -1);
  int asks = 0;
  grid->OnContextPopup = [&](QObject*, QPoint pos, bool&) {
    ++asks;
    asked = pos;
  };
  books.data.SetRecNo(3);
  const int row = grid->TopDataOffset() + grid->DataLink()->ActiveRecord();
  struct Case {
    int dataCol;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QStringList shown;
  };
  const Case cases[] = {
      {0, Qt::Key_Menu, Qt::NoModifier, {"按书名排序"}},  // the current column's own menu
      {1, Qt::Key_Menu, Qt::NoModifier, {"刷新"}},        // the grid's menu
      {0, Qt::Key_F10, Qt::ShiftModifier, {"按书名排序"}},
      {1, Qt::Key_F10, Qt::ShiftModifier, {"刷新"}},
  };
  for (const Case& c : cases) {
    grid->SetSelectedColumnIndex(c.dataCol);
    const int before = asks;
    QTest::keyClick(grid.get(), c.key, c.mods);
    EXPECT_EQ(asks, before + 1) << &c - cases;
    EXPECT_EQ(asked, CellCentre(*grid, c.dataCol + grid->IndicatorOffset(), row)) << &c - cases;
    EXPECT_EQ(ShownMenu(), c.shown) << &c - cases;
  }
  // F10 alone is no menu request, and the record stayed where it was.
  QTest::keyClick(grid.get(), Qt::Key_F10);
  EXPECT_EQ(asks, 4);
  EXPECT_TRUE(ShownMenu().isEmpty());
  EXPECT_EQ(books.data.RecNo(), 3);
}

// The pointer goes over `target` to `at` and lets go there, once the drag's loop runs.
void FinishDragOver(QWidget* target, QPoint at) {
  QTimer::singleShot(0, [=] {
    QTest::mouseMove(target, at + QPoint(-3, 0));
    QTest::mouseMove(target, at);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
  });
}

TEST(GridDragDrop, TheSelectionIsDraggedOntoAnotherGridThatSaysWhereItLands) {
  BookList books(10), shelf(5);
  // Side by side on the 800-pixel screen.
  auto source = MakeGrid(&books.source, 360, 300);
  auto target = MakeGrid(&shelf.source, 360, 300);
  ShowAt(*source, 0);
  ShowAt(*target, 400);
  source->SetOptions(source->Options() | dgMultiSelect | dgRowSelect);
  source->DragMode = TCustomDBGridGx::dmAutomatic;
  QPixmap arrow(7, 9);
  arrow.fill(Qt::black);
  source->DragCursor = QCursor(arrow);
  const int top = source->TopDataOffset();
  SendMouse(*source, QEvent::MouseButtonPress, CellCentre(*source, 1, top + 1));
  SendMouse(*source, QEvent::MouseButtonRelease, CellCentre(*source, 1, top + 1));
  ASSERT_EQ(source->SelectedRows().BookmarkCount(), 1);

  // The target takes drops on its rows only, not on its titles.
  std::vector<TCustomDBGridGx::TDragState> states;
  QObject* overFrom = nullptr;
  QSize cursorSeen;
  target->OnDragOver = [&](QObject*, QObject* from, int, int y, TCustomDBGridGx::TDragState state, bool& accept) {
    states.push_back(state);
    overFrom = from;
    if (const QCursor* c = QGuiApplication::overrideCursor(); c && !c->pixmap().isNull()) cursorSeen = c->pixmap().size();
    accept = y > target->CellRect(1, 0).bottom();
  };
  QObject* droppedFrom = nullptr;
  QPoint droppedAt(-1, -1);
  target->OnDragDrop = [&](QObject*, QObject* from, int x, int y) {
    droppedFrom = from;
    droppedAt = QPoint(x, y);
  };
  int ends = 0;
  QObject* endedOn = nullptr;
  QPoint endedAt(-1, -1);
  source->OnEndDrag = [&](QObject*, QObject* on, int x, int y) {
    ++ends;
    endedOn = on;
    endedAt = QPoint(x, y);
  };
  auto drag = [&](QPoint to) {
    const QPoint from = CellCentre(*source, 1, top + 1);
    FinishDragOver(target->viewport(), to);
    QTest::mousePress(source->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(source->viewport(), from + QPoint(0, 30));
  };

  const QPoint onRow = CellCentre(*target, 2, top + 2);
  drag(onRow);
  EXPECT_EQ(droppedFrom, source.get());
  EXPECT_EQ(droppedAt, onRow);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(endedOn, target.get());
  EXPECT_EQ(endedAt, onRow);
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.front(), TCustomDBGridGx::dsDragEnter);
  EXPECT_EQ(overFrom, source.get());
  EXPECT_EQ(cursorSeen, QSize(7, 9));
  EXPECT_EQ(source->SelectedRows().BookmarkCount(), 1);

  // Let go over a title: refused, the source learns there was no target.
  droppedFrom = nullptr;
  drag(CellCentre(*target, 2, 0));
  EXPECT_EQ(droppedFrom, nullptr);
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(endedOn, nullptr);

  // A grid set to dock is not dragged: docking has no place here.
  source->DragKind = TCustomDBGridGx::dkDock;
  SendMouse(*source, QEvent::MouseButtonPress, CellCentre(*source, 1, top + 1));
  SendMouse(*source, QEvent::MouseMove, CellCentre(*source, 1, top + 1) + QPoint(0, 30));
  SendMouse(*source, QEvent::MouseButtonRelease, CellCentre(*source, 1, top + 1) + QPoint(0, 30));
  EXPECT_EQ(ends, 2);
}

// A grid whose OnDragOver is unset takes no drop at all.
TEST(GridDragDrop, AGridWithoutOnDragOverRefusesDrops) {
  BookList shelf;
  auto target = MakeGrid(&shelf.source);
  bool dropped = false;
  target->OnDragDrop = [&](QObject*, QObject*, int, int) { dropped = true; };
  QMimeData mime;
  mime.setText("x");
  const QPoint at = CellCentre(*target, 1, 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(target->viewport(), &enter);
  EXPECT_FALSE(enter.isAccepted());
  target->OnDragOver = [](QObject*, QObject* from, int, int, TCustomDBGridGx::TDragState, bool& accept) {
    accept = from == nullptr;  // from another program
  };
  QDragEnterEvent again(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(target->viewport(), &again);
  EXPECT_TRUE(again.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(target->viewport(), &drop);
  EXPECT_TRUE(dropped);
}

// A size change met while the grid is locked is taken once the lock ends: the rows then fill
// the new height.
TEST(GridDeferredResize, ASizeChangeUnderTheLockIsTakenWhenItEnds) {
  BookList books(30);
  auto grid = MakeGrid(&books.source, 520, 120);
  ShowAt(*grid, 0);
  const int rowsBefore = grid->VisibleDataRows();
  grid->BeginUpdate();
  grid->resize(520, 400);
  QApplication::processEvents();
  EXPECT_EQ(grid->VisibleDataRows(), rowsBefore);
  grid->EndUpdate();
  EXPECT_GT(grid->VisibleDataRows(), rowsBefore + 5);
  const QImage image = Render(*grid);
  const QRect lowRow = grid->CellRect(2, grid->VisibleDataRows());
  EXPECT_GT(InkIn(image, lowRow.adjusted(2, 2, -2, -2), grid->Color()), 0);
}

// A grid that paints through a buffer shows the same cells as one that paints directly.
class BufferedGrid : public TDBGridGx {
 public:
  bool WantsBufferedPaint() const override { return true; }
};

TEST(GridBufferedPaint, TheBufferShowsWhatDirectPaintingShows) {
  BookList books;
  auto plain = MakeGrid(&books.source, 420, 200);
  BufferedGrid buffered;
  buffered.resize(420, 200);
  buffered.SetDataSource(&books.source);
  EXPECT_EQ(Render(buffered), Render(*plain));
  // A buffer no memory can hold is refused with the grid's resource error, not painted half.
  EXPECT_THROW(MakePaintBuffer(QSize(100'000'000, 100), 1.0), EOutOfResources);
}

}  // namespace
}  // namespace grid_test
