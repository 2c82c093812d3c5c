/*
 * Sends synthetic Qt key, mouse, wheel and input-method events to data-bound editors and checks
 * both the text they show and the value that reaches the field. The DataAware fixture supplies a
 * form, a one-row in-memory data set, a date editor and a plain edit; tests add further controls
 * to that form. Typed text stays pending in an editor until focus moves, Enter or a post stores
 * it, so the order of typing, leaving and reading the field matters throughout. A fixed clock
 * makes date results repeatable, and a scripted responder takes the beeps and message boxes. The
 * tests outside the fixture exercise the repeat button, the recent-text list and drop-down
 * placement without any data.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QStyle>
#include <QInputMethodEvent>
#include <QTest>
#include <QWheelEvent>
#include <QToolButton>

#include "editors/DBCheckBoxGx.h"
#include "editors/DBComboBoxGx.h"
#include "editors/DBDateTimeEditGx.h"
#include "platform/clock/Clock.h"
#include "platform/db/DataSet.h"
#include "platform/db/MemDataSet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScriptedResponder.h"

namespace editors {
namespace {

using platform::db::DataSetState;
using platform::db::FieldType;
using platform::db::MemDataSet;
using platform::ui::Answer;
using platform::ui::Application;
using platform::ui::RequestKind;
using platform::ui::ScriptedResponder;
using platform::ui::TForm;
using platform::ui::TShiftState;

// Per-test setup shared by the TEST_F cases. The widgets are held by raw pointer and the fixture
// never deletes them itself; date and other get the form as their parent.
class DataAware : public ::testing::Test {
 protected:
  void SetUp() override {
    // Partial dates are completed from this day and an empty calendar opens on it, so expected
    // values such as 2024-01-17 and 2026-03-18 depend on it.
    platform::clock::SetNow(QDateTime(QDate(2026, 3, 17), QTime(9, 0)));
    Application::Reset();
    // A failure reported by the responder becomes a non-fatal test failure, so the rest of the
    // test still runs.
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // Beeps are allowed up front so that tests need not expect each one; they can still be counted
    // through Requests().
    boxes.Allow(RequestKind::Beep);
    ds.AddField("办证日期", FieldType::Date);
    ds.AddField("登记时间", FieldType::DateTime);
    ds.AddField("押金金额", FieldType::Currency)->SetDisplayFormat("￥,0.00");
    ds.AddField("无限制", FieldType::String, 10);
    ds.Open();
    // Values follow the order in which the fields were added. The null date is the starting point
    // of the typing and calendar tests, and the 10:30 lets a test see whether a date-only editor
    // keeps the time.
    ds.AppendRow({QVariant(), QDateTime(QDate(2024, 5, 1), QTime(10, 30)), 12.5, "yes"});
    ds.First();
    form = Application::Instance().CreateForm<TForm>();
    form->SetClientWidth(400);
    form->SetClientHeight(300);
    date = new TDBDateTimeEditGx(form);
    date->SetBounds(10, 10, 120, 22);
    date->SetDataSource(&src);
    date->SetDataField("办证日期");
    other = new platform::ui::TEdit(form);
    other->SetBounds(10, 200, 100, 22);
    form->show();
    form->activateWindow();
    // Keyboard focus needs an active window. A fatal failure here makes the framework skip the
    // test body, while TearDown still runs.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  }
  void TearDown() override {
    // Runs before the fixture's members are destroyed, so src and ds still exist while the
    // application is reset. The clock is restored last, so that later tests do not inherit the
    // fixed date.
    Application::Reset();
    QApplication::processEvents();
    platform::clock::ResetClock();
  }
  // Reads the field of the current record, not the editor, so text that is still pending does not
  // show up here.
  QVariant Stored(const char* name) { return ds.FieldByName(name)->Value(); }
  // The Tab reason matters: a line edit entered that way selects its text, so the next typed key
  // replaces it. Tests that want to append press End first.
  void Focus(QWidget* w) {
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }

  ScriptedResponder boxes;
  MemDataSet ds;
  // Must stay below ds: members are built in declaration order and destroyed in reverse, so the
  // data set outlives the source that points to it.
  platform::db::DataSource src{&ds};
  TForm* form = nullptr;
  TDBDateTimeEditGx* date = nullptr;
  platform::ui::TEdit* other = nullptr;
};

// Sections not yet typed show as blanks, so "20241" reads as year 2024, a one-digit month and an
// empty day. On leaving, the typed parts stay and the missing day is taken from 17 March 2026,
// which gives 2024-01-17.
TEST_F(DataAware, TypingSectionsAndTabStoresTheCompletedDate) {
  Focus(date);
  EXPECT_EQ(ds.State(), DataSetState::Browse);
  QTest::keyClicks(date, "2024");
  EXPECT_EQ(ds.State(), DataSetState::Edit) << "the first digit edits";
  QTest::keyClicks(date, "1");
  EXPECT_EQ(date->Text(), "2024-1 -  ");
  EXPECT_TRUE(Stored("办证日期").isNull()) << "pending until the editor is left";
  QTest::keyClick(date, Qt::Key_Tab);
  EXPECT_TRUE(other->hasFocus());
  EXPECT_EQ(Stored("办证日期").toDate(), QDate(2024, 1, 17)) << "the day comes from today";
  EXPECT_EQ(date->Text(), "2024-01-17");

  // Clearing every section stores null.
  Focus(date);
  // With all sections empty there is nothing to complete, so leaving stores null instead of
  // today's date.
  QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(date, Qt::Key_Delete);
  QTest::keyClick(date, Qt::Key_Tab);
  EXPECT_TRUE(Stored("办证日期").isNull());
  EXPECT_EQ(date->Text(), "");
}

// An input method's commit is typed into the date's sections as keys are: what a key refuses (二〇)
// stays out of the text, digits go where keys put them.
TEST_F(DataAware, ACommitIsTypedIntoTheDateAsKeys) {
  Focus(date);
  QTest::keyClicks(date, "2");
  ASSERT_EQ(ds.State(), DataSetState::Edit);
  const QString typed = date->Text();
  // Imitates an input method: first a preedit event with the uncommitted letters, then a commit
  // event with the final text. Only the committed text may reach the date.
  auto compose = [this](const QString& text) {
    QInputMethodEvent preedit(QStringLiteral("erling"), {});
    QApplication::sendEvent(QApplication::focusWidget(), &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(QApplication::focusWidget(), &commit);
  };
  compose(QString::fromUtf8("二〇"));
  EXPECT_EQ(date->Text(), typed);
  // The "2" typed earlier and this "024" make up the year 2024, so the "03" typed next lands in
  // the month and the day stays blank.
  compose("024");
  QTest::keyClicks(date, "03");
  EXPECT_EQ(date->Text(), "2024-03-  ");
}

TEST_F(DataAware, UpAndDownStepTheSectionAtTheCaret) {
  Focus(date);
  QTest::keyClicks(date, "202401");
  // Six digits fill year and month, and the caret moves on to the day, which starts after the
  // eight characters of "2024-01-". The section may be selected or just hold the caret, so either
  // position is accepted.
  EXPECT_EQ(date->hasSelectedText() ? date->selectionStart() : date->cursorPosition(), 8);
  QTest::keyClick(date, Qt::Key_Up);
  EXPECT_EQ(date->Text(), "2024-01-01") << "an empty day steps up to 01";
  EXPECT_EQ(date->selectedText(), "01");
  QTest::keyClick(date, Qt::Key_Left);  // leaves the day for the month
  // The month wraps within its own section: from 01 it goes to 12 and the year remains 2024.
  QTest::keyClick(date, Qt::Key_Down);
  EXPECT_EQ(date->Text(), "2024-12-01") << "month 01 steps down to 12";
  // An angle delta of 120 is one wheel notch upwards, which wraps the month from 12 back to 01.
  QWheelEvent up(QPointF(5, 5), date->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                 Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(date, &up);
  EXPECT_EQ(date->Text(), "2024-01-01") << "the wheel steps the section at the caret";
  QTest::keyClick(date, Qt::Key_Down);
  QTest::keyClick(date, Qt::Key_Tab);
  EXPECT_EQ(Stored("办证日期").toDate(), QDate(2024, 12, 1));

  date->SetReadOnly(true);
  Focus(date);
  QTest::keyClick(date, Qt::Key_Up);
  QTest::keyClicks(date, "9");
  EXPECT_EQ(date->Text(), "2024-12-01") << "read-only ignores steps and typing";

  // With an up-down button the halves step the section instead of opening the calendar.
  date->SetReadOnly(false);
  date->EditButton()->SetStyle(ebsUpDownGx);
  TEditButtonControlGx* button = date->ButtonControl(0);
  // Puts the caret in the year, so the button's halves step 2024 to 2025 and back.
  date->setCursorPosition(0);
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, 2));
  EXPECT_EQ(date->Text(), "2025-12-01");
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, button->height() - 2));
  EXPECT_EQ(date->Text(), "2024-12-01");
  EXPECT_FALSE(date->CalendarShown());
}

// Keys go to the editor even while the calendar is open, and the editor has to pass them on. Right
// moves from 17 to 18 March: Esc discards that move and the text stays empty, Enter takes it.
TEST_F(DataAware, CalendarOpensOnTodayEnterAcceptsEscLeaves) {
  Focus(date);
  QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(date->CalendarShown());
  EXPECT_EQ(date->Calendar()->Date(), QDate(2026, 3, 17)) << "a null value opens on today";
  QTest::keyClick(date, Qt::Key_Right);
  QTest::keyClick(date, Qt::Key_Escape);
  EXPECT_FALSE(date->CalendarShown());
  EXPECT_EQ(date->Text(), "") << "Esc leaves the value";

  QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier);
  QTest::keyClick(date, Qt::Key_Right);
  QTest::keyClick(date, Qt::Key_Return);
  EXPECT_FALSE(date->CalendarShown());
  EXPECT_EQ(date->Text(), "2026-03-18");
  // Posts while the editor still has the focus; the picked date must be in the record without
  // leaving the editor first.
  ds.Post();
  EXPECT_EQ(Stored("办证日期").toDate(), QDate(2026, 3, 18));

  // Alt+Down closes an open calendar too; a click on a day picks it.
  QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier);
  QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier);
  EXPECT_FALSE(date->CalendarShown());
  QTest::mouseClick(date->ButtonControl(0), Qt::LeftButton);
  ASSERT_TRUE(date->CalendarShown());
  date->Calendar()->SetDate(QDate(2026, 3, 2));
  // The signal is emitted by hand in place of a mouse click on the day's cell, after SetDate has
  // moved the selection there.
  emit date->Calendar()->clicked(QDate(2026, 3, 2));
  EXPECT_FALSE(date->CalendarShown());
  EXPECT_EQ(date->Text(), "2026-03-02");

  // The next-month button pages and leaves it open; the month name accepts the shown date.
  QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier);
  // These are the object names Qt's calendar widget gives its own navigation buttons, so the
  // lookup depends on Qt keeping them; the assertion below stops the test if either is not found.
  auto* next = date->Calendar()->findChild<QToolButton*>("qt_calendar_nextmonth");
  auto* month = date->Calendar()->findChild<QToolButton*>("qt_calendar_monthbutton");
  ASSERT_TRUE(next && month);
  QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_TRUE(date->CalendarShown());
  // Paging from 2 March keeps the day, so accepting gives 2 April.
  QTest::mouseClick(month, Qt::LeftButton);
  EXPECT_FALSE(date->CalendarShown());
  EXPECT_EQ(date->Text(), "2026-04-02");

  // A press outside abandons it.
  QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier);
  QTest::mouseClick(other, Qt::LeftButton);
  EXPECT_FALSE(date->CalendarShown());
  EXPECT_EQ(date->Text(), "2026-04-02");
}

// The editor shows only the date part of a field that also holds 10:30. Moving one calendar row
// down takes 1 May to 8 May, and storing must combine the new date with the old time.
TEST_F(DataAware, ADateOnlyEditorKeepsTheTimeOfADateTimeField) {
  auto* stamp = new TDBDateTimeEditGx(form);
  stamp->SetDataSource(&src);
  stamp->SetDataField("登记时间");
  stamp->show();
  EXPECT_EQ(stamp->Text(), "2024-05-01");
  Focus(stamp);
  QTest::keyClick(stamp, Qt::Key_Down, Qt::AltModifier);
  QTest::keyClick(stamp, Qt::Key_Down);  // a week later
  QTest::keyClick(stamp, Qt::Key_Return);
  QTest::keyClick(stamp, Qt::Key_Tab);
  EXPECT_EQ(Stored("登记时间").toDateTime(), QDateTime(QDate(2024, 5, 8), QTime(10, 30)));
}

// February 2023 has 28 days, so the 31st raises an exception; the field keeps 2024-02-01 and the
// editor shows that again. An accepted SetText reaches the field at once, with no need to leave
// the editor as typed text does.
TEST_F(DataAware, AnImpossibleDateFromCodeIsRefusedAndTheFieldKept) {
  ds.Edit();
  ds.FieldByName("办证日期")->SetValue(QDate(2024, 2, 1));
  try {
    date->SetText("2023-02-31");
    ADD_FAILURE() << "accepted an impossible date";
  } catch (const platform::ui::Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid datetime: \"2023-02-31\"");
  }
  EXPECT_EQ(Stored("办证日期").toDate(), QDate(2024, 2, 1));
  EXPECT_EQ(date->Text(), "2024-02-01");
  date->SetText("2023-02-28");
  EXPECT_EQ(Stored("办证日期").toDate(), QDate(2023, 2, 28));
}

// The field's display format applies only without focus: "￥12.50" becomes the plain "12.5" for
// editing. Appending 5 gives 12.55, shown as "￥12.55" after Tab.
TEST_F(DataAware, BoundEditShowsEditTextWhileFocusedAndStartsEditingAtTheFirstKey) {
  auto* money = new TCustomDBEditGx(form);
  money->SetBounds(10, 50, 120, 22);
  money->SetDataSource(&src);
  money->SetDataField("押金金额");
  money->show();
  EXPECT_EQ(money->Text(), "￥12.50");
  Focus(money);
  EXPECT_EQ(money->Text(), "12.5");
  // Drops the selection made by entering with Tab, so the 5 is appended. Moving the caret must not
  // put the data set into edit state.
  QTest::keyClick(money, Qt::Key_End);
  EXPECT_EQ(ds.State(), DataSetState::Browse);
  QTest::keyClicks(money, "5");
  EXPECT_EQ(ds.State(), DataSetState::Edit);
  QTest::keyClick(money, Qt::Key_Tab);
  EXPECT_EQ(money->Text(), "￥12.55");
  EXPECT_EQ(ds.FieldByName("押金金额")->AsMoney().ToString(), "12.55");
  ds.Post();

  money->SetReadOnly(true);
  Focus(money);
  QTest::keyClicks(money, "7");
  EXPECT_EQ(ds.State(), DataSetState::Browse) << "read-only never edits";
  EXPECT_EQ(money->Text(), "12.55");

  // Entered by Tab the text is selected, and the first key replaces it although the edit
  // starts (and reloads the record) on that key.
  money->SetReadOnly(false);
  // The edit already has the focus from the read-only check, so focus has to go elsewhere and come
  // back for the text to be selected again.
  Focus(other);
  Focus(money);
  QTest::keyClicks(money, "3");
  EXPECT_EQ(money->Text(), "3");
  QTest::keyClick(money, Qt::Key_Escape);
  EXPECT_EQ(money->Text(), "12.55");
  // Back to browse state, so that the edit state checked after the composed text can only come
  // from that text.
  ds.Cancel();

  // Chinese input: the composed text starts the edit like a typed character.
  auto* note = new TCustomDBEditGx(form);
  note->SetDataSource(&src);
  note->SetDataField("无限制");
  note->show();
  Focus(note);
  // Qt turns off input methods for a read-only line edit, so an editor that is merely not editing
  // yet must not report itself read-only.
  EXPECT_FALSE(note->isReadOnly()) << "composition is not blocked";
  QInputMethodEvent composed;
  composed.setCommitString(QStringLiteral("是"));
  QApplication::sendEvent(note, &composed);
  EXPECT_EQ(ds.State(), DataSetState::Edit);
  EXPECT_EQ(note->Text(), QStringLiteral("是"));
  QTest::keyClick(note, Qt::Key_Tab);
  EXPECT_EQ(Stored("无限制").toString(), QStringLiteral("是"));
  ds.Post();

  // Esc abandons typed text.
  money->SetReadOnly(false);
  Focus(money);
  QTest::keyClick(money, Qt::Key_End);
  QTest::keyClicks(money, "9");
  QTest::keyClick(money, Qt::Key_Escape);
  EXPECT_EQ(money->Text(), "12.55");
}

// With key items the combo accepts only text that continues an item: "d" finds "Down" regardless
// of case and selects the untyped "own", and "x" is refused. Backspace widens the selection by one
// character to the whole word.
TEST_F(DataAware, KeyBasedComboSearchesItemsAndCheckBoxMatchesValueLists) {
  auto* combo = new TDBComboBoxGx(form);
  combo->SetBounds(10, 80, 120, 22);
  combo->SetItems({"Up", "Down", "All"});
  combo->SetKeyItems({"Up", "Down", "All"});
  combo->show();
  Focus(combo);
  QTest::keyClicks(combo, "d");
  EXPECT_EQ(combo->Text(), "Down");
  EXPECT_EQ(combo->selectedText(), "own");
  EXPECT_EQ(combo->Value().toString(), "Down");
  QTest::keyClicks(combo, "x");
  EXPECT_EQ(combo->Text(), "Down") << "no item continues it";
  QTest::keyClick(combo, Qt::Key_Backspace);
  EXPECT_EQ(combo->selectedText(), "Down");
  QTest::keyClick(combo, Qt::Key_Up);
  EXPECT_EQ(combo->Text(), "Up");
  QTest::keyClick(combo, Qt::Key_Up);
  EXPECT_EQ(combo->Text(), "Up") << "the first item stays";
  QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(combo->DroppedDown());
  // The list opens on "Up", the first item, so two steps down reach "All".
  QTest::keyClick(combo, Qt::Key_Down);
  QTest::keyClick(combo, Qt::Key_Down);
  QTest::keyClick(combo, Qt::Key_Return);
  EXPECT_EQ(combo->Value().toString(), "All");

  auto* check = new TDBCheckBoxGx(form, "无限制");
  // Each list holds the values that count as that state, separated by semicolons. The stored "yes"
  // matches the second entry here; when the box is clicked, the first entry of the other list,
  // "N", is what gets written.
  check->SetValueChecked("Y;Yes");
  check->SetValueUnchecked("N;No");
  check->SetDataSource(&src);
  check->SetDataField("无限制");
  check->show();
  EXPECT_EQ(check->State(), cbChecked) << "\"yes\" matches regardless of case";
  QTest::mouseClick(check, Qt::LeftButton);
  EXPECT_EQ(check->State(), cbUnchecked);
  ds.Post();
  EXPECT_EQ(Stored("无限制").toString(), "N");
}

// Typed characters replace the selected completion: "a" shows "apple" with "pple" selected, then
// "pr" makes the prefix "apr", which only "apricot" at index 1 continues.
TEST_F(DataAware, TextComboCompletesAndTheMRUListOffersCommittedTexts) {
  auto* combo = new TDBComboBoxGx(form);
  combo->SetBounds(10, 80, 120, 22);
  combo->SetItems({"apple", "apricot"});
  combo->show();
  Focus(combo);
  QTest::keyClicks(combo, "a");
  EXPECT_EQ(combo->Text(), "apple");
  EXPECT_EQ(combo->selectedText(), "pple");
  QTest::keyClicks(combo, "pr");
  EXPECT_EQ(combo->Text(), "apricot");
  EXPECT_EQ(combo->ItemIndex(), 1);

  auto* edit = new TCustomDBEditGx(form);
  edit->SetBounds(10, 110, 120, 22);
  edit->MRUList().Active = true;
  edit->MRUList().SetItems({"abc", "abd", "x"});
  edit->show();
  Focus(edit);
  QTest::keyClicks(edit, "a");
  ASSERT_TRUE(edit->MRUListBox() && edit->MRUListBox()->isVisible());
  EXPECT_EQ(edit->MRUListBox()->count(), 2);
  QTest::keyClicks(edit, "x");
  EXPECT_FALSE(edit->MRUListBox()->isVisible()) << "nothing matches";
  // Removing the "x" leaves "a", which matches "abc" and "abd" again, so two steps down and Return
  // take the second.
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Down);
  QTest::keyClick(edit, Qt::Key_Down);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(edit->Text(), "abd");
  QTest::keyClick(edit, Qt::Key_Tab);
  edit->setFocus();
  edit->SetText("new");
  EXPECT_EQ(edit->MRUList().Items().last(), "new") << "a committed text becomes the newest";
}

TEST_F(DataAware, UnboundCheckBoxCyclesAndStoresBooleans) {
  // Lives on the stack although the form is its parent: it is destroyed at the end of the test
  // body, before TearDown, and its destructor removes it from the form.
  TDBCheckBoxGx check(form, "Match &Case");
  check.SetAllowGrayed(true);
  check.show();
  EXPECT_EQ(check.State(), cbUnchecked);
  check.SetState(cbGrayed);
  // Without a data source the link keeps the value itself, and the grayed state is held there as
  // null.
  EXPECT_TRUE(check.DataLink().UnboundValue.isNull());
  check.SetFocus();
  QTest::keyClick(&check, Qt::Key_Space);
  EXPECT_EQ(check.State(), cbChecked);
  other->setFocus();
  // The key goes to the other edit on purpose: the accelerator has to work across the form. It
  // both focuses the box and toggles it from checked to unchecked.
  QTest::keyClick(other, Qt::Key_C, Qt::AltModifier);
  EXPECT_TRUE(check.hasFocus()) << "the caption's accelerator";
  EXPECT_EQ(check.State(), cbUnchecked);
  check.SetReadOnly(true);
  QTest::mouseClick(&check, Qt::LeftButton);
  QTest::keyClick(&check, Qt::Key_C, Qt::AltModifier);
  EXPECT_EQ(check.State(), cbUnchecked) << "read-only ignores clicks and the accelerator";
}

TEST_F(DataAware, FlatCheckBoxShowsItsBorderWhenAskedAndItsBoxOnTheChosenSide) {
  TDBCheckBoxGx check(form, "Match &Case");
  check.setGeometry(10, 240, 120, 17);
  check.SetFlat(true);
  check.show();
  other->setFocus();
  // A focused check box would show its border, so the focus must have left before the pixels are
  // read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
  const QColor background = check.palette().color(QPalette::Window);
  // Samples one pixel on the left edge of the drawn box, halfway down. The box is taken as a
  // square centred in its rectangle: for 17 by 13 the side is 13, the square starts (17 - 13 + 1)
  // / 2 = 2 pixels in, and the sample lies 6 pixels below its top.
  auto boxCorner = [&] {
    // Left-justified refers to the caption, which puts the box at the right.
    const bool right = check.Alignment() == platform::ui::taLeftJustify;
    const QRect box = grid::PlaceCheckBoxInRect(check.rect(), right ? 1 : 0, 1);
    const int side = std::min(box.width(), box.height());
    const QPoint corner(box.left() + (box.width() - side + 1) / 2, box.top() + (box.height() - side + 1) / 2);
    return check.grab().toImage().pixelColor(corner + QPoint(0, side / 2));
  };
  EXPECT_EQ(boxCorner(), background) << "a flat box away from the mouse and focus shows no border";
  check.SetAlwaysShowBorder(true);
  EXPECT_NE(boxCorner(), background);
  check.SetAlignment(platform::ui::taLeftJustify);
  EXPECT_NE(boxCorner(), background) << "the box drawn at the right";
}

// A host control for in-place editing that drops the characters it claims.
class Holder : public QWidget, public IInplaceEditHolderGx {
 public:
  using QWidget::QWidget;
  bool canModify = true;
  QString seen;
  bool CanEditorModify(QWidget*) override { return canModify; }
  void EditorKeyDown(QWidget*, int&, TShiftState) override {}
  void EditorKeyPress(QWidget*, char16_t& key) override {
    // Recorded before the key is dropped, so seen also contains the '#' that never reaches the
    // edit.
    seen += QChar(key);
    // Setting the character to zero tells the edit that the holder has taken it.
    if (key == u'#') key = 0;
  }
  void EditorKeyUp(QWidget*, int&, TShiftState) override {}
};

TEST_F(DataAware, HostedEditSeesItsHoldersKeysAndRights) {
  QWidget plain(form);
  auto* edit = new TCustomDBEditGx(form);
  try {
    edit->SetInplaceHolder(&plain);
    ADD_FAILURE() << "a plain widget became a holder";
  } catch (const platform::ui::Exception& e) {
    EXPECT_EQ(e.Message(), "InplaceEditHolder have to support IInplaceEditHolderGx interface");
  }
  Holder holder(form);
  holder.setGeometry(10, 120, 200, 60);
  holder.show();
  edit->SetInplaceHolder(&holder);
  // A real rectangle places and shows the edit; the empty one at the end of the test hides it.
  edit->MoveInPlace(QRect(10, 120, 100, 20));
  EXPECT_TRUE(edit->isVisible());
  Focus(edit);
  QTest::keyClicks(edit, "a#b");
  EXPECT_EQ(holder.seen, "a#b");
  EXPECT_EQ(edit->Text(), "ab");
  holder.canModify = false;
  // Changing canModify notifies nobody, so read-only is switched on and off to make the edit ask
  // its holder again. The holder's refusal outweighs the edit's own setting.
  edit->SetReadOnly(true);
  edit->SetReadOnly(false);
  EXPECT_TRUE(edit->isReadOnly()) << "the holder forbids changes";
  edit->MoveInPlace(QRect());
  EXPECT_FALSE(edit->isVisible());
}

// From the text outwards the order is built-in button, first added, second added, with the last
// one touching the frame. Each button takes its width plus a one-pixel separator, so a width of 16
// would give a strip of 3 * 17 = 51.
TEST_F(DataAware, FlatStripHasTheBuiltInButtonNearestTheText) {
  auto* edit = new TDBComboBoxGx(form);
  edit->SetBounds(10, 140, 200, 22);
  edit->show();
  edit->EditButtons().Add()->SetStyle(ebsEllipsisGx);
  edit->EditButtons().Add()->SetStyle(ebsPlusGx);
  edit->SetFlat(true);
  const int w = DefaultFlatButtonWidth();
  TEditButtonControlGx *builtIn = edit->ButtonControl(0), *first = edit->ButtonControl(1),
                       *second = edit->ButtonControl(2);
  ASSERT_TRUE(builtIn && first && second);
  EXPECT_EQ(second->geometry().right() + 1, edit->width() - edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
  // QRect::right() is the last column inside the rectangle, so + 1 means touching and + 2 leaves
  // exactly one column free.
  EXPECT_EQ(first->geometry().right() + 2, second->x()) << "a separator between them";
  EXPECT_EQ(builtIn->geometry().right() + 2, first->x());
  EXPECT_EQ(edit->ButtonStripWidth(), 3 * (w + 1));
  EXPECT_EQ(edit->textMargins().right(), edit->ButtonStripWidth()) << "the text ends at the strip";
}

// The mark needs three things at once: a required field, a data set in edit state and no value.
// Cancel removes two of them, as it ends the edit and brings the value back.
TEST_F(DataAware, RequiredMarkOnlyWhileAnEmptyRequiredFieldIsEdited) {
  auto* money = new TCustomDBEditGx(form);
  money->SetDataSource(&src);
  money->SetDataField("押金金额");
  money->SetHighlightRequired(true);
  ds.FieldByName("押金金额")->SetRequired(true);
  EXPECT_FALSE(money->RequiredMarkShown());
  ds.Edit();
  EXPECT_FALSE(money->RequiredMarkShown()) << "the field holds a value";
  ds.FieldByName("押金金额")->Clear();
  EXPECT_TRUE(money->RequiredMarkShown());
  ds.Cancel();
  EXPECT_FALSE(money->RequiredMarkShown());
}

TEST(EditButtons, HeldUpDownRepeatsAfter400ThenEvery100) {
  QWidget host;
  TEditButtonControlGx button(&host);
  button.SetStyle(ebsUpDownGx);
  button.resize(16, 20);
  int downs = 0;
  bool top = false;
  // The second argument tells whether the upper half was pressed; the two reference flags are left
  // as they come in.
  button.OnDown = [&](TObject*, bool t, bool&, bool&) {
    ++downs;
    top = t;
  };
  host.show();
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(8, 3));
  EXPECT_EQ(downs, 1) << "the first step at once";
  EXPECT_TRUE(top);
  ASSERT_TRUE(button.RepeatTimer());
  EXPECT_EQ(button.RepeatTimer()->interval(), 400);
  // Waiting this way runs the event loop, without which the repeat timer could not fire. The
  // interval drops from 400 to 100 with the first repeat.
  EXPECT_TRUE(QTest::qWaitFor([&] { return downs >= 2; })) << downs;
  EXPECT_EQ(button.RepeatTimer()->interval(), 100);
  EXPECT_TRUE(QTest::qWaitFor([&] { return downs >= 3; })) << downs;
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(8, 3));
  EXPECT_FALSE(button.RepeatTimer()->isActive());

  // The middle line of an odd height belongs to neither half.
  button.resize(16, 21);
  // With 21 rows, row 10 has ten rows on either side, so the press counts for no half and takes no
  // step.
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(8, 10));
  EXPECT_EQ(button.PressedPart(), 0);
  EXPECT_EQ(downs, 3);
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(8, 10));
}

// The newest text is last. Adding "b" again moves it behind "c", and "d" then exceeds the limit of
// 3, so the oldest entry, "a", is dropped.
TEST(MRUList, AddTextMovesToTheEndAndCutsAtTheLimit) {
  TMRUListGx mru;
  mru.SetLimit(3);
  for (const char* t : {"a", "b", "c", "b"}) mru.AddText(t);
  EXPECT_EQ(mru.Items(), QStringList({"a", "c", "b"}));
  mru.AddText("d");
  EXPECT_EQ(mru.Items(), QStringList({"c", "b", "d"}));
  // Blank text is ignored, but other text is not trimmed: " b " is a separate entry from "b", and
  // adding it pushes out "c".
  mru.AddText("   ");
  mru.AddText(" b ");
  EXPECT_EQ(mru.Items(), QStringList({"b", "d", " b "}));
  mru.AddText("D");
  EXPECT_EQ(mru.Items(), QStringList({"b", " b ", "d"})) << "case-insensitive match keeps its letters";
  QStringList found;
  mru.CollectMatches(found, "D");
  EXPECT_EQ(found, QStringList({"d"}));
}

TEST(DropDownPlacement, OpensWhereThereIsRoom) {
  // OpenSide is 2 above the anchor and 3 below it. In the first case the list's top is the
  // anchor's top less its full height, 500 - 300 = 200; in the second neither side has 300, so the
  // roomier one is used.
  const QRect work(0, 0, 1000, 800);
  // 200 free below, 500 above: opens above at full height.
  auto above = PlaceDropDownAtRect(QRect(100, 500, 120, 100), QSize(150, 300), 0, work);
  EXPECT_EQ(above.OpenSide, 2);
  EXPECT_EQ(above.TopLeft, QPoint(100, 200));
  // 150 below, 100 above: opens below, cut to 150.
  auto below = PlaceDropDownAtRect(QRect(100, 100, 120, 550), QSize(150, 300), 0, work);
  EXPECT_EQ(below.OpenSide, 3);
  EXPECT_EQ(below.Size.height(), 150);
  // A list wider than the work area is cut from 1200 to 1000 and moved left from 100 to 0 to fit.
  auto wide = PlaceDropDownAtRect(QRect(100, 100, 120, 20), QSize(1200, 100), 0, work);
  EXPECT_EQ(wide.Size.width(), 1000);
  EXPECT_EQ(wide.TopLeft.x(), 0);
}

// A key a number box cannot take beeps and stays in sight, as in the grid's cells: the box shows
// what was typed, for the field to refuse as the box is left, never the number the other keys
// make ("1a2" as 12).
TEST_F(DataAware, ANumberBoxBeepsAtAKeyItsFieldCannotTakeAndKeepsItInSight) {
  auto* amount = new TCustomDBEditGx(form);
  amount->SetBounds(10, 40, 120, 22);
  amount->SetDataSource(&src);
  amount->SetDataField("押金金额");
  amount->show();
  Focus(amount);
  ASSERT_EQ(QApplication::focusWidget(), amount);
  // Selects the existing amount so that the first key replaces it.
  amount->selectAll();
  const auto beeps = [this] {
    const QList<platform::ui::Request>& r = boxes.Requests();
    return std::count_if(r.begin(), r.end(), [](const auto& q) { return q.kind == RequestKind::Beep; });
  };
  QTest::keyClicks(amount, "1");
  EXPECT_EQ(beeps(), 0);
  // Only the letter beeps; the "2" after it is accepted although the text is no longer a number.
  QTest::keyClicks(amount, "a2");
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(amount->text(), "1a2");
  EXPECT_EQ(ds.State(), DataSetState::Edit);
  // Left, the text is refused with a word and stays in the box; the field keeps its amount.
  boxes.Expect(RequestKind::ErrorBox, "1a2", Answer::Button(platform::ui::idOK));
  // Leaving triggers the refusal. Nothing pending afterwards means that the expected error box did
  // appear and was answered.
  Focus(other);
  EXPECT_EQ(boxes.Pending(), 0);
  EXPECT_EQ(amount->text(), "1a2");
  EXPECT_EQ(Stored("押金金额").toDouble(), 12.5);
}

}  // namespace
}  // namespace editors
