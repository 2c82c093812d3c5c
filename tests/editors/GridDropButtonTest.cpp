// The drop button of a data grid cell, clicked through the X server at a user's pace (each
// click a press of its own, not the second half of a double click): it opens the cell's
// drop-down and closes it again, for every kind of drop-down a cell has.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "editors/GridCalendarGx.h"
#include "grid/CalculatorGx.h"
#include "grid/DBGridColumnsGx.h"
#include "grid/DBGridGx.h"
#include "grid/DBGridInplaceEdit.h"
#include "grid/DropDownListsGx.h"
#include "grid/PopupDataGridGx.h"
#include "platform/clock/Clock.h"
#include "platform/db/Field.h"
#include "platform/db/MemDataSet.h"
#include "support/Timers.h"
#include "support/XInput.h"

namespace editors {
namespace {

namespace xinput = testing_support::xinput;
using platform::db::FieldType;

// One grid over one in-memory row, with a column for each kind of drop-down: 0 the calendar, 1 the
// pick list, 2 the calculator and 4 the lookup list. Column 3 holds the key that the lookup in
// column 4 starts from.
class GridDropButton : public ::testing::Test {
 public:
  void SetUp() override {
    // Skipping leaves SetUp here, but TearDown still runs, so it has to cope with a grid that was
    // never made and an interval that was never saved.
    if (!xinput::Available()) GTEST_SKIP() << "clicks through the X server need the tests under X";
    platform::clock::SetNow(QDateTime(QDate(2026, 5, 20), QTime(9, 0)));
    RegisterGridCalendar();  // as the program does at start
    // Two clicks on the button are never one double click, however fast the test runs.
    interval = QApplication::doubleClickInterval();
    QApplication::setDoubleClickInterval(1);
    publishers.AddField("社号", FieldType::Integer);
    publishers.AddField("社名", FieldType::String, 20);
    publishers.Open();
    publishers.AppendRow({7, QStringLiteral("人民出版社")});
    publishers.AppendRow({9, QStringLiteral("中华书局")});
    books.AddField("借书时间", FieldType::DateTime);
    books.AddField("等级", FieldType::String, 10);
    books.AddField("价格", FieldType::Float);
    books.AddField("社号", FieldType::Integer);
    // The lookup field stores nothing itself: it takes the row's 社号, finds the same number in
    // publishers and shows that row's 社名. For the book below, 9 leads to 中华书局.
    platform::db::Field* name = books.AddField("出版社", FieldType::String, 20, platform::db::FieldKind::Lookup);
    name->KeyFields = "社号";
    name->LookupDataSet = &publishers;
    name->LookupKeyFields = "社号";
    name->LookupResultField = "社名";
    books.Open();
    // The last value is left empty because the lookup column gets its text through the 9 before
    // it.
    books.AppendRow({QDateTime(QDate(2026, 3, 10), QTime(14, 30)), QStringLiteral("甲等"), 12.5, 9, QVariant()});
    books.First();
    grid = std::make_unique<grid::TDBGridGx>();
    grid->resize(640, 200);
    grid->move(40, 40);
    grid->SetDataSource(&source);
    grid->SetOptions(grid->Options() | grid::dgEditing);
    // Column indexes follow the order in which the fields were added to books.
    grid->ColumnAt(1)->SetPickList({"甲等", "乙等", "丙等"});
    grid->ColumnAt(2)->ButtonStyle = grid::cbsDropDown;
    grid->show();
    grid->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    grid->setFocus();
  }
  void TearDown() override {
    grid.reset();
    // The interval belongs to the whole application, so it is put back for later tests; 0 means
    // SetUp was skipped before saving it.
    if (interval) QApplication::setDoubleClickInterval(interval);
    platform::clock::ResetClock();
  }

  // Null while the grid has no in-place editor, so the tests wait on it before using it. They ask
  // again each time instead of keeping the pointer.
  grid::TDBGridInplaceEdit* Editor() const { return qobject_cast<grid::TDBGridInplaceEdit*>(grid->InplaceEditor()); }

  int interval = 0;
  platform::db::MemDataSet publishers;
  platform::db::MemDataSet books;
  platform::db::DataSource source{&books};
  // Declared last so that it is destroyed before the data source and the datasets it shows.
  std::unique_ptr<grid::TDBGridGx> grid;
};

TEST_F(GridDropButton, EachClickOnTheButtonOpensOrClosesTheDropDown) {
  const struct {
    const char* what;
    int column;
    // Fetches the control at the moment of asking, as it may still be null before the first drop.
    std::function<QWidget*(grid::TDBGridInplaceEdit*)> dropDown;
  } cases[] = {
      {"calendar", 0, [](grid::TDBGridInplaceEdit* e) { return e->CalendarControl(); }},
      {"pick list", 1, [](grid::TDBGridInplaceEdit* e) -> QWidget* { return e->PickListControl(); }},
      {"calculator", 2, [](grid::TDBGridInplaceEdit* e) -> QWidget* { return e->CalculatorControl(); }},
      {"lookup list", 4, [](grid::TDBGridInplaceEdit* e) -> QWidget* { return e->LookupGrid(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid->SetSelectedColumnIndex(c.column);
    xinput::Tap("F2");
    // Keys and clicks come back through the X server as ordinary events some time later, so each
    // effect is waited for and not checked at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Editor() && Editor()->EditButton()->isVisible(); }))
        << "F2 opened no editor with a drop button";
    QToolButton* button = Editor()->EditButton();
    // Taken once in screen coordinates; both the opening and the closing click land on this same
    // point.
    const QPoint at = button->mapToGlobal(button->rect().center());
    // The second round shows that closing by the button leaves it able to open the drop-down
    // again.
    for (int round = 0; round < 2; ++round) {
      xinput::Click(at);
      QWidget* dropDown = nullptr;
      // The assignment inside the condition keeps the widget that was seen open, so the checks
      // below are about that same one.
      ASSERT_TRUE(QTest::qWaitFor([&] { return (dropDown = c.dropDown(Editor())) && dropDown->isVisible(); }))
          << "the drop button dropped nothing";
      // isVisible turns true before the window is really on the screen; a click sent in between
      // could miss the popup.
      ASSERT_TRUE(QTest::qWaitForWindowExposed(dropDown));
      xinput::Click(at);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !dropDown->isVisible(); })) << "the drop button leaves it open";
      // A press that closes the popup can also reach the button and reopen it from a queued event.
      // Letting zero timers run first gives such a reopening time to show, so the second look at
      // isVisible is the one that counts.
      ASSERT_TRUE(test_support::ZeroTimerTurns());
      ASSERT_FALSE(dropDown->isVisible()) << "the press that closed it opened it again";
      ASSERT_FALSE(Editor()->IsDroppedDown());
    }
    // Ends the editing, so that the next column starts without an editor left from this one.
    xinput::Tap("Escape");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Editor() || !Editor()->isVisible(); }));
  }
}

// Opened from the keyboard, each drop-down is closed by the button, and stays closed.
TEST_F(GridDropButton, TheButtonClosesWhatTheKeyboardDropped) {
  const struct {
    const char* what;
    int column;
    std::function<QWidget*(grid::TDBGridInplaceEdit*)> dropDown;
  } cases[] = {
      {"calendar", 0, [](grid::TDBGridInplaceEdit* e) { return e->CalendarControl(); }},
      {"pick list", 1, [](grid::TDBGridInplaceEdit* e) -> QWidget* { return e->PickListControl(); }},
      {"calculator", 2, [](grid::TDBGridInplaceEdit* e) -> QWidget* { return e->CalculatorControl(); }},
      {"lookup list", 4, [](grid::TDBGridInplaceEdit* e) -> QWidget* { return e->LookupGrid(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid->SetSelectedColumnIndex(c.column);
    xinput::Tap("F2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Editor() && Editor()->EditButton()->isVisible(); }));
    QToolButton* button = Editor()->EditButton();
    const QPoint at = button->mapToGlobal(button->rect().center());
    // The keyboard opens and the mouse closes in each round, so the button has to recognise a
    // drop-down it did not open itself.
    for (int round = 0; round < 2; ++round) {
      xinput::Tap("Down", Qt::AltModifier);
      QWidget* dropDown = nullptr;
      ASSERT_TRUE(QTest::qWaitFor([&] { return (dropDown = c.dropDown(Editor())) && dropDown->isVisible(); }));
      ASSERT_TRUE(QTest::qWaitForWindowExposed(dropDown));
      xinput::Click(at);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !dropDown->isVisible(); })) << "the drop button leaves it open";
      ASSERT_TRUE(test_support::ZeroTimerTurns());
      ASSERT_FALSE(dropDown->isVisible()) << "the press that closed it opened it again";
      ASSERT_FALSE(Editor()->IsDroppedDown());
      // Focus must be back in the editor, or the next round's Alt+Down would go elsewhere.
      ASSERT_TRUE(Editor()->hasFocus());
    }
    xinput::Tap("Escape");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Editor() || !Editor()->isVisible(); }));
  }
}

// A drop-down open in one grid, the drop button of another grid's editor: the first closes, the
// second grid's opens, and a click on that button again closes it.
TEST_F(GridDropButton, AnotherEditorsButtonClosesTheOpenDropDownAndOpensItsOwn) {
  // A second source on the same books, so both grids stand on the same row while each has its own
  // editor.
  platform::db::DataSource other{&books};
  grid::TDBGridGx second;
  second.resize(640, 200);
  // The first grid ends at y = 240 (40 + 200), so the two windows don't cover each other.
  second.move(40, 300);
  second.SetDataSource(&other);
  // dgAlwaysShowEditor keeps this editor and its button on screen after the focus moves to the
  // first grid; without it there would be no button left to click.
  second.SetOptions(second.Options() | grid::dgEditing | grid::dgAlwaysShowEditor);
  second.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
  second.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
  second.setFocus();
  second.SetSelectedColumnIndex(0);
  xinput::Tap("F2");
  auto secondEditor = [&] { return qobject_cast<grid::TDBGridInplaceEdit*>(second.InplaceEditor()); };
  ASSERT_TRUE(QTest::qWaitFor([&] { return secondEditor() && secondEditor()->EditButton()->isVisible(); }));
  QToolButton* secondButton = secondEditor()->EditButton();
  const QPoint secondAt = secondButton->mapToGlobal(secondButton->rect().center());

  // Key taps go to the active window, so the first grid must be active again before F2 and
  // Alt+Down are sent.
  grid->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
  grid->setFocus();
  grid->SetSelectedColumnIndex(0);
  xinput::Tap("F2");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Editor() && Editor()->isVisible(); }));
  xinput::Tap("Down", Qt::AltModifier);
  QWidget* first = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (first = Editor()->CalendarControl()) && first->isVisible(); }));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
  ASSERT_TRUE(secondEditor() && secondEditor()->EditButton()->isVisible()) << "the second grid's editor went away";

  // This one click has two effects, closing the first calendar and opening the second. Each is
  // waited for separately, so their order doesn't matter.
  xinput::Click(secondAt);
  QWidget* dropped = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (dropped = secondEditor()->CalendarControl()) && dropped->isVisible(); }))
      << "the second button dropped nothing";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !first->isVisible(); })) << "the first calendar stays open";
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dropped));
  xinput::Click(secondAt);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dropped->isVisible(); })) << "the second button leaves its calendar open";
  ASSERT_TRUE(test_support::ZeroTimerTurns());
  ASSERT_FALSE(dropped->isVisible());
  // Looked at once more after the timers have run, since closing the second calendar must not
  // bring the first one back.
  ASSERT_FALSE(first->isVisible());
}

}  // namespace
}  // namespace editors
