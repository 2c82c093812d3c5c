/*
 * Drives the combo box and the date-time picker as a user would, by keys, clicks and popups, and
 * checks the result through grabbed pixels and widget geometry. Both tests put their control on an
 * active form first, because focus and popups depend on it. Handlers are installed before the
 * style that uses them is set, and popups are waited for before they are measured.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QPainter>
#include <QTest>

#include "stringgrid/ProDateTimePicker.h"
#include "stringgrid/PsgCombo.h"

using namespace stringgrid;

namespace {

struct Form {
  Form() {
    form.resize(320, 200);
    form.show();
    form.activateWindow();
    // EXPECT is used because gtest's ASSERT macros return a value and so cannot stand in a
    // constructor.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  }
  QWidget form;
};

}  // namespace

TEST(OwnerDrawCombo, ItemsAndFaceAreDrawnAndMeasuredByTheProgram) {
  Form f;
  auto* combo = new TASGComboBox(&f.form);
  combo->setGeometry(10, 10, 150, 24);
  combo->addItems({"a", "b", "c"});
  combo->show();
  QList<int> drawn;
  combo->OnDrawItem = [&](TASGCustomCombo* sender, int index, const QRect& r, QPainter& p, bool) {
    EXPECT_EQ(sender, combo);
    drawn << index;
    p.fillRect(r, index == 1 ? Qt::green : Qt::red);
  };
  // Gives heights of 20, 30 and 40 for items 0, 1 and 2, but the fixed style ignores them and uses
  // 26 throughout.
  combo->OnMeasureItem = [](TASGCustomCombo*, int index, int& h) { h = 20 + 10 * index; };

  combo->SetStyle(csOwnerDrawFixed);
  EXPECT_FALSE(combo->isEditable());
  combo->SetItemHeight(26);
  combo->setCurrentIndex(1);
  // The closed control shows its current item as drawn.
  EXPECT_EQ(combo->grab().toImage().pixelColor(8, 12), QColor(Qt::green));
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 2000));
  EXPECT_EQ(view->visualRect(view->model()->index(0, 0)).height(), 26);
  EXPECT_EQ(view->visualRect(view->model()->index(2, 0)).height(), 26);
  const QRect first = view->visualRect(view->model()->index(0, 0));
  EXPECT_EQ(view->viewport()->grab().toImage().pixelColor(first.center()), QColor(Qt::red));
  combo->hidePopup();

  combo->SetStyle(csOwnerDrawVariable);
  // Resetting the view makes it lay its items out afresh, so heights from the fixed style do not
  // linger.
  view->reset();
  combo->showPopup();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 2000));
  EXPECT_EQ(view->visualRect(view->model()->index(0, 0)).height(), 20);
  EXPECT_EQ(view->visualRect(view->model()->index(2, 0)).height(), 40);
  combo->hidePopup();
  // The closed control draws item 1, so an index of 2 can only have come from the open list.
  EXPECT_TRUE(drawn.contains(2));

  // Without owner drawing the items are the list's own again.
  combo->SetStyle(csDropDownList);
  // Emptied after the style change, so that just the grab below can add to it.
  drawn.clear();
  combo->grab();
  EXPECT_TRUE(drawn.isEmpty());
}

namespace {

// Drops the digit 5 typed into the time part.
struct NoFivePicker : TProDateTimePicker {
  using TProDateTimePicker::TProDateTimePicker;
  // The key arrives by reference: it is recorded first, then a null character put in its place
  // swallows it.
  void TimePartKeyPress(QObject* sender, QChar& key) override {
    EXPECT_EQ(sender, TimePart());
    seen << key;
    if (key == '5') key = QChar();
  }
  QList<QChar> seen;
};

}  // namespace

TEST(DateTimePickerParts, TimePartKeysCalendarSideAndColours) {
  Form f;
  auto* picker = new NoFivePicker(&f.form);
  picker->setGeometry(20, 10, 260, 26);
  picker->show();
  picker->SetProKind(dkDateTime);
  picker->SetProDateTime(QDateTime(QDate(2024, 5, 6), QTime(10, 20, 30)));
  platform::ui::TDateTimePicker* part = picker->TimePart();
  ASSERT_NE(part, nullptr);
  part->setFocus();
  part->setCurrentSection(QDateTimeEdit::HourSection);
  QTest::keyClicks(part, "5");
  EXPECT_EQ(picker->ProTime(), QTime(10, 20, 30));
  QTest::keyClicks(part, "0");
  EXPECT_EQ(picker->seen, QList<QChar>({'5', '0'}));

  picker->SetProKind(dkDate);
  picker->SetDateMode(dmComboBox);
  picker->CalAlignment = dtaRight;
  picker->CalColors.MonthBackColor = 0x0000FF;  // red, as colours are written (blue, green, red)
  picker->setFocus();
  // Six pixels in from the right edge, at half height, lies on the part that drops the calendar.
  QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
  QWidget* popup = picker->calendarWidget()->window();
  ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 2000));
  // QRect::right() is the last pixel inside, hence the 1: a picker at x 20 and 260 wide ends at
  // 279, not 280.
  EXPECT_EQ(popup->geometry().right(), picker->mapToGlobal(QPoint(picker->width(), 0)).x() - 1);
  EXPECT_EQ(picker->calendarWidget()->palette().color(QPalette::Base), QColor(255, 0, 0));
  popup->hide();
  picker->CalAlignment = dtaLeft;
  QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 2000));
  EXPECT_EQ(popup->x(), picker->mapToGlobal(QPoint(0, 0)).x());
  popup->hide();
}
