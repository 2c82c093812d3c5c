// The calendar a date-time cell of the data grid drops down: it opens on the cell's day, and a
// day taken from it keeps the cell's time of day; the loan desk reads the row from its own
// connection.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "editors/GridCalendarGx.h"
#include "editors/PopupCalendarGx.h"
#include "grid/DBGridGx.h"
#include "grid/DBGridInplaceEdit.h"
#include "platform/clock/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace editors {
namespace {

class GridCalendar : public ::testing::Test {
 public:
  void SetUp() override {
    platform::clock::SetNow(QDateTime(QDate(2026, 5, 20), QTime(9, 0)));
    RegisterGridCalendar();  // as the program does at start
    ASSERT_TRUE(dir.isValid());
    settings.file = dir.filePath("loans.db");
    ASSERT_TRUE(db.Open(settings));
    db.Execute("create table [借书] ([书名] VARCHAR(20), [借书时间] DATETIME)");
    ASSERT_TRUE(desk.Open(settings));
  }
  void TearDown() override {
    grid.reset();
    query.reset();
    platform::clock::ResetClock();
  }

  // The grid over the loans, the focus on the first row's 借书时间.
  void ShowLoans() {
    grid.reset();
    source.SetDataSet(nullptr);
    query = std::make_unique<platform::db::Query>(&db);
    query->SetSQL("select * from [借书]");
    query->Open();
    source.SetDataSet(query.get());
    grid = std::make_unique<grid::TDBGridGx>();
    grid->resize(420, 200);
    grid->SetDataSource(&source);
    grid->SetOptions(grid->Options() | grid::dgEditing);
    grid->show();
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    grid->setFocus();
    grid->SetSelectedColumnIndex(1);
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid.get();
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
  }
  TPopupMonthCalendarGx* Calendar() const {
    auto* editor = qobject_cast<grid::TDBGridInplaceEdit*>(grid->InplaceEditor());
    return editor ? qobject_cast<TPopupMonthCalendarGx*>(editor->CalendarControl()) : nullptr;
  }
  // A mouse click on a day of the shown month.
  void ClickDay(int day) {
    auto* view = Calendar()->findChild<QAbstractItemView*>("qt_calendar_calendarview");
    ASSERT_TRUE(view);
    auto* model = view->model();
    for (int r = 1; r < model->rowCount(); ++r) {
      for (int c = 0; c < model->columnCount(); ++c) {
        const QModelIndex at = model->index(r, c);
        // The first rows hold this month's low numbers, the next month's come later.
        if (model->data(at).toInt() != day || (day <= 14 && r > 3)) continue;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
        return;
      }
    }
    FAIL() << "no day " << day << " in the calendar";
  }
  QString Stored() {
    platform::db::Query q(&desk);
    q.SetSQL("select [借书时间] from [借书]");
    q.Open();
    return q.Fields().front()->AsDateTime().toString("yyyy-MM-dd hh:mm");
  }

  QTemporaryDir dir;
  platform::db::ConnectionSettings settings;
  platform::db::Connection db, desk;
  std::unique_ptr<platform::db::Query> query;
  platform::db::DataSource source;
  std::unique_ptr<grid::TDBGridGx> grid;
};

// Enter on the calendar as it opens keeps the stored moment; a picked day (by the keys or the
// mouse) changes the date and keeps 14:30; a row without a value opens on today.
TEST_F(GridCalendar, OpensOnTheCellsDayAndAPickedDayKeepsTheTimeOfDay) {
  const struct {
    const char* what;
    const char* stored;  // null: no value
    const char* typed;   // typed into the cell before the calendar opens
    QDate opensOn;
    std::function<void(GridCalendar&)> pick;
    const char* after;
  } cases[] = {
      {"Enter at once", "2026-03-10 14:30:00", "", QDate(2026, 3, 10), [](GridCalendar& t) { t.Key(Qt::Key_Return); },
       "2026-03-10 14:30"},
      {"two days on with the keys", "2026-03-10 14:30:00", "", QDate(2026, 3, 10),
       [](GridCalendar& t) {
         t.Key(Qt::Key_Right);
         t.Key(Qt::Key_Right);
         t.Key(Qt::Key_Return);
       },
       "2026-03-12 14:30"},
      {"the 12th clicked", "2026-03-10 14:30:00", "", QDate(2026, 3, 10), [](GridCalendar& t) { t.ClickDay(12); },
       "2026-03-12 14:30"},
      {"a text that is no date: the stored day", "2026-03-10 14:30:00", "x", QDate(2026, 3, 10),
       [](GridCalendar& t) { t.Key(Qt::Key_Return); }, "2026-03-10 14:30"},
      {"a time typed alone: the stored day at that time", "2026-03-10 14:30:00", "\x01" "15:05", QDate(2026, 3, 10),
       [](GridCalendar& t) {
         t.Key(Qt::Key_Right);
         t.Key(Qt::Key_Return);
       },
       "2026-03-11 15:05"},
      {"no value yet", nullptr, "", QDate(2026, 5, 20), [](GridCalendar& t) { t.Key(Qt::Key_Return); },
       "2026-05-20 00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    db.Execute("delete from [借书]");
    db.Execute(QString("insert into [借书] values ('红楼梦', %1)")
                   .arg(c.stored ? QString("'%1'").arg(c.stored) : QString("null")));
    ShowLoans();
    Key(Qt::Key_F2);
    ASSERT_TRUE(grid->InplaceEditor() && grid->InplaceEditor()->isVisible());
    if (c.stored) EXPECT_EQ(grid->InplaceEditor()->text().toStdString(), c.stored);
    // A leading \x01 types over the whole text, as after Home and Shift+End.
    const bool over = c.typed[0] == '\x01';
    if (over) {
      Key(Qt::Key_Home);
      Key(Qt::Key_End, Qt::ShiftModifier);
    }
    QTest::keyClicks(QApplication::focusWidget(), c.typed + (over ? 1 : 0));
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Calendar() && Calendar()->isVisible());
    EXPECT_EQ(Calendar()->Date().toString(Qt::ISODate).toStdString(), c.opensOn.toString(Qt::ISODate).toStdString());
    c.pick(*this);
    EXPECT_FALSE(Calendar()->isVisible());
    Key(Qt::Key_Return);  // the row is posted
    EXPECT_EQ(Stored().toStdString(), c.after);
  }
}

}  // namespace
}  // namespace editors
