// The drop-down pieces: placement against the work area with the grip flipping to the side that
// can grow, the grip's drag, whole-row heights, type-ahead over extra items and the MRU list box's
// own scroll bar.
#include <gtest/gtest.h>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "grid/DropDownListsGx.h"

namespace grid_test {
namespace {

using namespace grid;

QRect WorkArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// A list of n items "项目0".."项目n-1", shown.
std::unique_ptr<TPopupListboxGx> ListOf(int n, QWidget* owner = nullptr) {
  auto list = std::make_unique<TPopupListboxGx>(owner);
  for (int i = 0; i < n; ++i) list->addItem(QStringLiteral("项目%1").arg(i));
  list->resize(160, 10);
  list->SizeToRows(std::min(n, 5));
  return list;
}

void Drag(QWidget* grip, const QPoint& from, const QPoint& by) {
  QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(from + by), QPointF(grip->mapToGlobal(from + by)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grip, &move);
  QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, from + by);
}

TEST(DropDownLists, PlacementOpensWhereThereIsRoomAndTheGripFollows) {
  const QRect a = WorkArea();
  auto list = ListOf(40);
  list->ShowGrip(true);
  list->resize(150, 300);
  // 200 free below, 500 free above: it opens above at full height, the grip at the top.
  const QRect control(a.left() + 100, a.bottom() + 1 - 200 - 20, 120, 20);
  PlaceDropDownAtScreenRect(control, list.get(), 0);
  EXPECT_EQ(list->geometry().bottom() + 1, control.top());
  EXPECT_EQ(list->height(), 300);
  EXPECT_EQ(list->Grip()->Position(), TSizeGripGx::TopRight);
  // Below again, and at the right edge of the work area: the grip goes to the bottom left.
  const QRect nearRight(a.right() - 60, a.top() + 10, 50, 20);
  PlaceDropDownAtScreenRect(nearRight, list.get(), 0);
  EXPECT_EQ(list->geometry().top(), nearRight.bottom() + 1);
  EXPECT_EQ(list->geometry().right(), a.right());
  EXPECT_EQ(list->Grip()->Position(), TSizeGripGx::BottomLeft);
  // The placement rule alone: 150 below, 100 above opens below, 150 high; too wide shrinks.
  const QRect work(0, 0, 1000, 700);
  auto below = PlaceDropDownAtRect(QRect(10, 100, 100, 450), QSize(150, 300), 0, work);
  EXPECT_EQ(below.OpenSide, 3);
  EXPECT_EQ(below.Size.height(), 150);
  auto wide = PlaceDropDownAtRect(QRect(900, 10, 50, 20), QSize(1200, 100), 1, work);
  EXPECT_EQ(wide.Size.width(), 1000);
  EXPECT_EQ(wide.TopLeft.x(), 0);
}

TEST(DropDownLists, HeightsAreWholeRowsAndTheGripResizesTheListToWholeRows) {
  auto list = ListOf(30);
  const int item = list->ItemHeight(), border = list->BorderSize();
  list->SetBounds(QRect(10, 10, 150, border + item * 7 / 2));  // three and a half rows
  EXPECT_EQ(list->RowCount(), 3);
  EXPECT_EQ(list->height(), border + 3 * item);
  list->SetBounds(QRect(10, 10, 150, border + item / 2));
  EXPECT_EQ(list->RowCount(), 1);

  list->SetBounds(QRect(WorkArea().left() + 50, WorkArea().top() + 50, 150, border + 4 * item));
  list->ShowGrip(true);
  list->show();
  QApplication::processEvents();
  TSizeGripGx* grip = list->Grip();
  ASSERT_TRUE(grip->isVisible());
  EXPECT_EQ(grip->geometry().bottomRight(), list->contentsRect().bottomRight());
  int resized = 0;
  list->OnResized = [&](QObject*) { ++resized; };
  Drag(grip, QPoint(grip->width() - 2, grip->height() - 2), QPoint(40, 2 * item + item / 2));
  EXPECT_EQ(resized, 1);
  EXPECT_TRUE(list->GripResized);
  EXPECT_EQ(list->width(), 190);
  EXPECT_EQ(list->RowCount(), 6);
  // The grip went back into its corner.
  EXPECT_EQ(grip->geometry().bottomRight(), list->contentsRect().bottomRight());
}

TEST(DropDownLists, GripFlipsToTheSideAskedAndStaysWhenAlreadyThere) {
  QWidget host;
  host.resize(100, 80);
  TSizeGripGx grip(&host);
  host.show();
  struct Case {
    int from, side, to;
  } cases[] = {{2, 0, 3}, {1, 0, 0}, {0, 1, 1}, {3, 1, 2}, {2, 2, 1}, {3, 2, 0}, {1, 3, 2}, {0, 3, 3}, {2, 1, 2}};
  for (const Case& c : cases) {
    grip.SetPosition(c.from);
    grip.FlipPosition(c.side);
    EXPECT_EQ(grip.Position(), c.to) << c.from << " side " << c.side;
  }
  // Moved by anything else, it returns to its corner.
  grip.SetPosition(TSizeGripGx::TopLeft);
  grip.move(30, 30);
  EXPECT_EQ(grip.pos(), QPoint(0, 0));
}

TEST(DropDownLists, TypeAheadSearchesTheExtraItemsTogetherWithinTwoSeconds) {
  auto list = ListOf(0);
  const QStringList extra = {"apple", "apricot", "banana", "blueberry"};
  list->AssignExtraItems(&extra);
  ASSERT_EQ(list->count(), 4);
  EXPECT_EQ(list->RowText(2), "banana");
  QTest::keyClick(list.get(), Qt::Key_B);
  QTest::keyClick(list.get(), Qt::Key_L);
  EXPECT_EQ(list->currentRow(), 3);
  EXPECT_EQ(list->SearchText(), "bl");
  QTest::keyClick(list.get(), Qt::Key_Escape);
  QTest::keyClick(list.get(), Qt::Key_A);
  QTest::keyClick(list.get(), Qt::Key_P);
  QTest::keyClick(list.get(), Qt::Key_R);
  EXPECT_EQ(list->currentRow(), 1);
}

TEST(DropDownLists, ImagesStandBesideTheTextsAndTheCallbackChoosesThem) {
  QPixmap red(12, 12), blue(12, 12);
  red.fill(Qt::red);
  blue.fill(Qt::blue);
  const std::vector<QPixmap> images = {red, blue};
  auto list = ListOf(2);
  list->AssignImageList(&images);
  list->OnGetImageIndex = [](QObject*, int item, int& index) { index = item == 0 ? 1 : 0; };
  list->resize(160, list->height());
  list->show();
  QApplication::processEvents();
  const QImage shot = list->viewport()->grab().toImage();
  const int item = list->ItemHeight();
  EXPECT_EQ(shot.pixelColor(8, item / 2), QColor(Qt::blue));
  EXPECT_EQ(shot.pixelColor(8, item + item / 2), QColor(Qt::red));
}

TEST(DropDownLists, AClickEndingOnTheRowsClosesAcceptingAndOffThemWithout) {
  auto list = ListOf(3);
  list->show();
  QApplication::processEvents();
  std::vector<std::pair<QObject*, bool>> closes;
  list->OnCloseUp = [&](QObject* sender, bool accept) { closes.emplace_back(sender, accept); };
  QWidget* rows = list->viewport();
  QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(20, list->ItemHeight() + 2));
  EXPECT_EQ(list->currentRow(), 1);
  QTest::mousePress(rows, Qt::LeftButton, {}, QPoint(20, 2));
  QTest::mouseRelease(rows, Qt::LeftButton, {}, QPoint(20, rows->height() + 40));
  ASSERT_EQ(closes.size(), 2u);
  EXPECT_EQ(closes[0], std::make_pair(static_cast<QObject*>(list.get()), true));
  EXPECT_FALSE(closes[1].second);
  // A handler that rewires the list while it runs keeps what it captured to its end.
  const QString chosen = QStringLiteral("一段足够长、存放在堆上的文字：所选的行");
  QString seen;
  list->OnCloseUp = [&, chosen](QObject*, bool) {
    list->OnCloseUp = nullptr;
    seen = chosen;
  };
  QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(20, 2));
  EXPECT_EQ(seen, chosen);
}

TEST(DropDownLists, TheMruBoxShowsItsOwnBarOnlyWhenRowsAreHidden) {
  TMRUListboxGx box(nullptr);
  box.ShowGrip(true);
  box.resize(180, 10);
  QStringList texts;
  for (int i = 0; i < 12; ++i) texts << QStringLiteral("书%1").arg(i, 2, 10, QChar('0'));
  box.SetTexts(texts);
  box.SizeToRows(4);
  box.show();
  QApplication::processEvents();
  QScrollBar* bar = box.ScrollBar();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->pageStep(), 4);
  EXPECT_EQ(bar->maximum(), 8);
  // Beside the bar the grip is square and the bar ends above it.
  EXPECT_FALSE(box.Grip()->Triangular());
  EXPECT_LE(bar->geometry().bottom(), box.Grip()->geometry().top());
  bar->setValue(5);
  EXPECT_EQ(box.verticalScrollBar()->value(), 5);
  // Every row fits: no bar, a triangular grip.
  box.SetTexts(texts.mid(0, 3));
  EXPECT_FALSE(bar->isVisible());
  EXPECT_TRUE(box.Grip()->Triangular());
}

}  // namespace
}  // namespace grid_test
