// A data grid cell's drop-down (the calendar of a date cell, a column's pick list) clicked with
// the pointer as the X server delivers it: the press reaches the program addressed to the
// drop-down's own window before the widget under it, and what was clicked is chosen all the same.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "editors/GridCalendarGx.h"
#include "grid/DBGridColumnsGx.h"
#include "grid/DBGridGx.h"
#include "grid/DBGridInplaceEdit.h"
#include "grid/DropDownListsGx.h"
#include "platform/clock/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "support/Timers.h"
#include "support/XInput.h"

namespace editors {
namespace {

namespace xinput = testing_support::xinput;

class GridDropDownClicks : public ::testing::Test {
 public:
  void SetUp() override {
    if (!xinput::Available()) GTEST_SKIP() << "clicks through the X server need the tests under X";
    platform::clock::SetNow(QDateTime(QDate(2026, 5, 20), QTime(9, 0)));
    RegisterGridCalendar();  // as the program does at start
    ASSERT_TRUE(dir.isValid());
    settings.file = dir.filePath("loans.db");
    ASSERT_TRUE(db.Open(settings));
    db.Execute("create table [借书] ([书名] VARCHAR(20), [借书时间] DATETIME, [等级] VARCHAR(10))");
    db.Execute("insert into [借书] values ('红楼梦', '2026-03-10 14:30:00', '甲等')");
    ASSERT_TRUE(desk.Open(settings));
    query.SetSQL("select * from [借书]");
    query.Open();
    source.SetDataSet(&query);
    grid = std::make_unique<grid::TDBGridGx>();
    grid->resize(420, 200);
    grid->move(40, 40);
    grid->SetDataSource(&source);
    grid->SetOptions(grid->Options() | grid::dgEditing);
    grid->ColumnAt(2)->SetPickList({"甲等", "乙等", "丙等"});
    grid->show();
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    grid->setFocus();
  }
  void TearDown() override {
    grid.reset();
    platform::clock::ResetClock();
  }

  grid::TDBGridInplaceEdit* Editor() const { return qobject_cast<grid::TDBGridInplaceEdit*>(grid->InplaceEditor()); }
  static QPoint Centre(QWidget* w, const QRect& r) { return w->mapToGlobal(r.center()); }
  // Where day `day` of the shown month lies on the screen.
  static QPoint DayOnScreen(QWidget* calendar, int day) {
    auto* view = calendar->findChild<QAbstractItemView*>("qt_calendar_calendarview");
    if (!view) return {};
    auto* model = view->model();
    for (int r = 1; r < model->rowCount(); ++r)
      for (int c = 0; c < model->columnCount(); ++c) {
        const QModelIndex at = model->index(r, c);
        // The first rows hold this month's low numbers, the next month's come later.
        if (model->data(at).toInt() == day && (day > 14 || r <= 3))
          return Centre(view->viewport(), view->visualRect(at));
      }
    return {};
  }
  static QPoint ItemOnScreen(QWidget* list, const QString& text) {
    auto* box = qobject_cast<QListWidget*>(list);
    const auto found = box ? box->findItems(text, Qt::MatchExactly) : QList<QListWidgetItem*>();
    return found.isEmpty() ? QPoint() : Centre(box->viewport(), box->visualItemRect(found.front()));
  }
  QString Stored(const char* field) {
    platform::db::Query q(&desk);
    q.SetSQL(QString("select [%1] from [借书]").arg(field));
    q.Open();
    const platform::db::Field* f = q.Fields().front();
    return f->DataType() == platform::db::FieldType::String ? f->AsString()
                                                            : f->AsDateTime().toString("yyyy-MM-dd hh:mm");
  }

  QTemporaryDir dir;
  platform::db::ConnectionSettings settings;
  platform::db::Connection db, desk;
  platform::db::Query query{&db};
  platform::db::DataSource source;
  std::unique_ptr<grid::TDBGridGx> grid;
};

// F2, a click on the cell's drop button, a click inside the drop-down: the click chooses, the
// drop-down closes, and Enter posts the choice. The drop button closes the drop-down too.
TEST_F(GridDropDownClicks, AClickInsideTheDropDownChoosesWhatItHits) {
  const struct {
    const char* what;
    int column;
    const char* field;
    std::function<QWidget*(grid::TDBGridInplaceEdit*)> dropDown;
    std::function<QPoint(QWidget*)> target;
    const char* before;
    const char* after;
  } cases[] = {
      {"the calendar's day 20", 1, "借书时间", [](grid::TDBGridInplaceEdit* e) { return e->CalendarControl(); },
       [](QWidget* w) { return DayOnScreen(w, 20); }, "2026-03-10 14:30", "2026-03-20 14:30"},
      {"the pick list's 丙等", 2, "等级",
       [](grid::TDBGridInplaceEdit* e) -> QWidget* { return e->PickListControl(); },
       [](QWidget* w) { return ItemOnScreen(w, "丙等"); }, "甲等", "丙等"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Stored(c.field).toStdString(), c.before);
    grid->SetSelectedColumnIndex(c.column);
    xinput::Tap("F2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Editor() && Editor()->EditButton()->isVisible(); }))
        << "F2 opened no editor with a drop button";
    const QPoint button = Centre(Editor()->EditButton(), Editor()->EditButton()->rect());
    xinput::Click(button);
    QWidget* dropDown = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dropDown = c.dropDown(Editor())) && dropDown->isVisible(); }))
        << "the drop button dropped nothing";
    // The button closes what it dropped (the press handled whole, it stays closed), and drops it again.
    xinput::Click(button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dropDown->isVisible(); })) << "the drop button leaves it open";
    ASSERT_TRUE(test_support::ZeroTimerTurns());
    ASSERT_FALSE(dropDown->isVisible()) << "a click on the button opened the drop-down again";
    xinput::Click(button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dropDown->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dropDown));
    const QPoint at = c.target(dropDown);
    ASSERT_FALSE(at.isNull());
    xinput::Click(at);
    // The click closes the drop-down in any case; it must also have chosen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dropDown->isVisible(); })) << "the drop-down stays open";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Editor()->text().startsWith(c.after); }))
        << "the cell shows " << Editor()->text().toStdString();
    xinput::Tap("Return");  // the row is posted
    EXPECT_TRUE(QTest::qWaitFor([&] { return Stored(c.field) == c.after; }))
        << "stored " << Stored(c.field).toStdString();
  }
}

// The calendar's month arrow pages and leaves it open for the day; a click outside the
// drop-down (on the grid beside the cell) closes it and keeps the cell's value.
TEST_F(GridDropDownClicks, TheMonthArrowPagesAndAClickOutsideKeepsTheValue) {
  grid->SetSelectedColumnIndex(1);
  xinput::Tap("F2");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Editor() && Editor()->EditButton()->isVisible(); }));
  const QPoint button = Centre(Editor()->EditButton(), Editor()->EditButton()->rect());
  QWidget* calendar = nullptr;
  xinput::Click(button);
  ASSERT_TRUE(QTest::qWaitFor([&] { return (calendar = Editor()->CalendarControl()) && calendar->isVisible(); }));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar));
  auto* next = calendar->findChild<QToolButton*>("qt_calendar_nextmonth");
  ASSERT_TRUE(next);
  xinput::Click(Centre(next, next->rect()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !DayOnScreen(calendar, 5).isNull() && DayOnScreen(calendar, 30) != QPoint(); }));
  ASSERT_TRUE(test_support::ZeroTimerTurns());
  ASSERT_TRUE(calendar->isVisible()) << "the month arrow closed the calendar";
  xinput::Click(DayOnScreen(calendar, 5));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !calendar->isVisible(); }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Editor()->text().startsWith("2026-04-05 14:30"); }))
      << "the cell shows " << Editor()->text().toStdString();
  // Opened again and paged, a click on the grid's empty room beside it closes it without
  // choosing: the cell keeps the day it had.
  xinput::Click(button);
  ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->isVisible(); }));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar));
  xinput::Click(Centre(next, next->rect()));
  ASSERT_TRUE(test_support::ZeroTimerTurns());
  ASSERT_TRUE(calendar->isVisible());
  const QPoint outside = grid->mapToGlobal(QPoint(grid->width() - 12, grid->height() - 12));
  ASSERT_FALSE(calendar->frameGeometry().contains(outside));
  xinput::Click(outside);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !calendar->isVisible(); })) << "a click outside leaves it open";
  ASSERT_TRUE(test_support::ZeroTimerTurns());
  EXPECT_TRUE(Editor()->text().startsWith("2026-04-05 14:30")) << "the cell shows " << Editor()->text().toStdString();
  EXPECT_EQ(Stored("借书时间").toStdString(), "2026-03-10 14:30");
}

// The wheel over the calendar's days steps the day, one a notch (down: later), and leaves the
// month shown unless the day leaves it.
TEST_F(GridDropDownClicks, TheWheelOverTheCalendarStepsDays) {
  grid->SetSelectedColumnIndex(1);
  xinput::Tap("F2");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Editor() && Editor()->EditButton()->isVisible(); }));
  xinput::Click(Centre(Editor()->EditButton(), Editor()->EditButton()->rect()));
  QWidget* calendar = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (calendar = Editor()->CalendarControl()) && calendar->isVisible(); }));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar));
  auto* month = qobject_cast<QCalendarWidget*>(calendar);
  ASSERT_TRUE(month);
  ASSERT_EQ(month->selectedDate(), QDate(2026, 3, 10));
  xinput::Wheel(DayOnScreen(calendar, 18), -3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return month->selectedDate() != QDate(2026, 3, 10); }));
  ASSERT_TRUE(test_support::ZeroTimerTurns());
  EXPECT_EQ(month->selectedDate(), QDate(2026, 3, 13));
  EXPECT_EQ(month->monthShown(), 3);
  xinput::Wheel(DayOnScreen(calendar, 18), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return month->selectedDate() == QDate(2026, 3, 12); }))
      << month->selectedDate().toString(Qt::ISODate).toStdString();
  xinput::Tap("Return");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !calendar->isVisible(); }));
  EXPECT_TRUE(Editor()->text().startsWith("2026-03-12 14:30")) << Editor()->text().toStdString();
}

}  // namespace
}  // namespace editors
