// The grid's scroll bars: hiding the vertical bar, and a scroll bar of the form attached in the
// place of the grid's own, driven by the mouse as on screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>

#include "GridFixture.h"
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

}  // namespace
}  // namespace grid_test
