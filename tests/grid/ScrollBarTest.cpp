// The grid's scroll bars: hiding the vertical bar, and a scroll bar of the form attached in the
// place of the grid's own, driven by the mouse as on screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

#include "GridFixture.h"
#include "grid/ScrollBarGx.h"
#include "platform/db/DataSet.h"
#include "support/Script.h"

namespace grid_test {
namespace {

// A form with a grid and, beside it, a bar of its own.
struct BarForm {
  test_support::Script script;
  BookList books{60};
  QWidget form;
  TDBGridGx* grid = new TDBGridGx(&form);
  QScrollBar* bar;
  explicit BarForm(Qt::Orientation orientation = Qt::Vertical) : bar(new QScrollBar(orientation, &form)) {
    bar->setObjectName("extBar");
    form.resize(560, 260);
    grid->setGeometry(0, 0, 400, 200);
    bar->setGeometry(orientation == Qt::Vertical ? QRect(420, 0, 16, 200) : QRect(0, 220, 400, 16));
    grid->SetDataSource(&books.source);
    form.show();
    QApplication::processEvents();
  }
};

QRect ThumbRect(QScrollBar* bar) {
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.subControls = QStyle::SC_All;
  opt.orientation = bar->orientation();
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.singleStep = bar->singleStep();
  opt.pageStep = bar->pageStep();
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
}

// Drags the thumb down by `dy` pixels and lets go.
void DragThumb(QScrollBar* bar, int dy) {
  const QPoint from = ThumbRect(bar).center();
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, from);
  for (int step = 1; step <= 4; ++step) QTest::mouseMove(bar, from + QPoint(0, dy * step / 4));
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, dy));
}

TEST(GridScrollBars, AnAttachedVerticalBarScrollsAsTheGridsOwn) {
  BarForm withOwn;
  BarForm withExt;
  withExt.grid->VertScrollBar.SetExtScrollBar(withExt.bar);
  QApplication::processEvents();
  EXPECT_TRUE(withExt.grid->VertScrollBar.IsShown());
  EXPECT_FALSE(withExt.grid->verticalScrollBar()->isVisible());
  EXPECT_GT(withExt.grid->viewport()->width(), withOwn.grid->viewport()->width());
  QScrollBar* own = withOwn.grid->verticalScrollBar();
  withExt.bar->resize(own->size());  // the same pixels per record
  EXPECT_EQ(withExt.bar->maximum(), own->maximum());
  EXPECT_EQ(withExt.bar->pageStep(), own->pageStep());

  // A click in the lower groove pages down on both.
  for (QScrollBar* b : {own, withExt.bar}) {
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(b->width() / 2, b->height() - 30));
  }
  EXPECT_GT(withOwn.books.data.RecNo(), 1);
  EXPECT_EQ(withExt.books.data.RecNo(), withOwn.books.data.RecNo());
  EXPECT_EQ(withExt.bar->value(), own->value());

  // Dragging the thumb with tracking moves the record on both alike.
  withOwn.grid->VertScrollBar.Tracking = withExt.grid->VertScrollBar.Tracking = true;
  DragThumb(own, 60);
  DragThumb(withExt.bar, 60);
  EXPECT_GT(withOwn.books.data.RecNo(), 10);
  EXPECT_EQ(withExt.books.data.RecNo(), withOwn.books.data.RecNo());
}

TEST(GridScrollBars, ABarDrivesOneGridAndScrollsNothingOnceDetached) {
  BarForm first;
  TDBGridGx second(&first.form);
  second.SetDataSource(&first.books.source);
  first.grid->VertScrollBar.SetExtScrollBar(first.bar);
  try {
    second.VertScrollBar.SetExtScrollBar(first.bar);
    ADD_FAILURE() << "the bar was taken over twice";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Possible extBar already attached to the other control.");
  }
  EXPECT_EQ(second.VertScrollBar.ExtScrollBar(), nullptr);
  EXPECT_EQ(first.grid->VertScrollBar.ExtScrollBar(), first.bar);

  first.grid->VertScrollBar.SetExtScrollBar(nullptr);
  QApplication::processEvents();
  EXPECT_TRUE(first.grid->verticalScrollBar()->isVisible());
  QTest::mouseClick(first.bar, Qt::LeftButton, Qt::NoModifier, QPoint(8, first.bar->height() - 30));
  EXPECT_EQ(first.books.data.RecNo(), 1);
  second.VertScrollBar.SetExtScrollBar(first.bar);  // free again
  EXPECT_EQ(second.VertScrollBar.ExtScrollBar(), first.bar);
}

TEST(GridScrollBars, HidingTheVerticalBarWidensTheRowsAndAnAttachedHorizontalBarMovesTheColumns) {
  BarForm f(Qt::Horizontal);
  const int before = f.grid->viewport()->width();
  f.grid->VertScrollBar.SetVisibleMode(sbNeverShowGx);
  QApplication::processEvents();
  EXPECT_FALSE(f.grid->VertScrollBar.IsShown());
  EXPECT_GT(f.grid->viewport()->width(), before);

  for (int c = 0; c < 4; ++c) f.grid->ColumnAt(c)->SetWidth(150);
  f.grid->HorzScrollBar.SetExtScrollBar(f.bar);
  QApplication::processEvents();
  EXPECT_FALSE(f.grid->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(f.grid->HorzScrollBar.IsShown());
  ASSERT_GT(f.bar->maximum(), 0);
  const int left = f.grid->LeftCol();
  QTest::mouseClick(f.bar, Qt::LeftButton, Qt::NoModifier, QPoint(f.bar->width() - 5, f.bar->height() / 2));
  EXPECT_EQ(f.grid->LeftCol(), left + 1);
  EXPECT_EQ(f.bar->value(), 1);
  f.grid->HorzScrollBar.SetVisible(false);
  EXPECT_TRUE(f.bar->isHidden());
}


// A window holding one bar; its screen is read back from the window's own buffer, so a part left
// unpainted shows.
struct BarWindow {
  QWidget window;
  QScrollBar* bar;
  BarWindow(QScrollBar* b, QStyle* style, Qt::Orientation orientation, QPoint at) : bar(b) {
    window.setStyle(style);
    bar->setStyle(style);
    bar->setParent(&window);
    window.resize(orientation == Qt::Vertical ? QSize(30, 220) : QSize(220, 30));
    window.move(at);
    bar->setGeometry(orientation == Qt::Vertical ? QRect(4, 4, 16, 200) : QRect(4, 4, 200, 16));
    window.show();
  }
  QImage Screen() { return window.screen()->grabWindow(window.winId()).toImage(); }
};

// The grid's bar repaints only the thumb's old and new places: the screen after each change is the
// one a plain bar repainted whole shows, in each style, both ways, thumb short and long, with
// jumps, a disabled spell and a new page size between the moves.
TEST(GridScrollBars, ABarRepaintingOnlyItsThumbShowsWhatAWholeRepaintShows) {
  using Step = std::function<void(QScrollBar*)>;
  auto setValue = [](int v) { return Step([v](QScrollBar* b) { b->setValue(v); }); };
  std::vector<Step> steps;
  for (int v = 1; v < 400000; v += 3500) steps.push_back(setValue(v));  // short thumb, moving now and then
  steps.push_back(setValue(1000000));
  steps.push_back(setValue(1));
  steps.push_back(setValue(500000));
  steps.push_back([](QScrollBar* b) { b->setEnabled(false); });
  steps.push_back(setValue(520000));
  steps.push_back([](QScrollBar* b) { b->setEnabled(true); });
  steps.push_back(setValue(540000));
  steps.push_back([](QScrollBar* b) { b->setPageStep(300000); });
  for (int v = 540000; v < 1000000; v += 20000) steps.push_back(setValue(v));  // long thumb
  steps.push_back([](QScrollBar* b) { b->setRange(1, 60); b->setPageStep(10); });
  for (int v = 60; v >= 1; v -= 3) steps.push_back(setValue(v));

  for (const char* styleName : {"Fusion", "Windows"}) {
    std::unique_ptr<QStyle> style(QStyleFactory::create(styleName));
    ASSERT_TRUE(style) << styleName;
    for (Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
      SCOPED_TRACE(std::string(styleName) + (orientation == Qt::Vertical ? " vertical" : " horizontal"));
      BarWindow plain(new QScrollBar(orientation), style.get(), orientation, QPoint(300, 300));
      BarWindow lean(new grid::TGridScrollBarGx(orientation), style.get(), orientation, QPoint(600, 300));
      for (BarWindow* w : {&plain, &lean}) {
        w->bar->setRange(1, 1000000);
        w->bar->setPageStep(35);
      }
      QApplication::processEvents();
      for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i](plain.bar);
        steps[i](lean.bar);
        QApplication::processEvents();
        ASSERT_EQ(lean.Screen(), plain.Screen()) << "after step " << i << ", value " << plain.bar->value();
      }
    }
  }
}

// Paging a million rows: a page that leaves the thumb where it is repaints nothing, and one that
// moves it repaints far less than the bar.
TEST(GridScrollBars, PagingALongTableRepaintsTheThumbOnlyWhenItMoves) {
  std::unique_ptr<QStyle> style(QStyleFactory::create("Fusion"));
  BarWindow w(new grid::TGridScrollBarGx(Qt::Vertical), style.get(), Qt::Vertical, QPoint(300, 300));
  w.bar->setRange(1, 1000000);
  w.bar->setPageStep(35);
  w.bar->setValue(36);  // off the first page: a bar at either end may draw its arrows apart
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
  w.bar->repaint();  // in the active window's state, which the first paint lacked
  struct PaintLog : QObject {
    std::vector<QRect> painted;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) painted.push_back(static_cast<QPaintEvent*>(e)->rect());
      return false;
    }
  } log;
  w.bar->installEventFilter(&log);
  int moves = 0;
  QRect thumb = ThumbRect(w.bar);
  for (int v = 71; v < 100000; v += 35) {
    w.bar->setValue(v);
    QApplication::processEvents();
    const QRect now = ThumbRect(w.bar);
    if (now != thumb) ++moves;
    thumb = now;
  }
  ASSERT_GT(moves, 3);
  EXPECT_EQ(log.painted.size(), static_cast<std::size_t>(moves));
  for (const QRect& r : log.painted) EXPECT_LT(r.height(), w.bar->height() / 3) << r.height();
}

}  // namespace
}  // namespace grid_test
