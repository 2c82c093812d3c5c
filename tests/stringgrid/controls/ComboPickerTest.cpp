/*
 * Drives the combo boxes and the date-time picker as a user would, then checks painted pixels,
 * popup geometry and the value held afterwards. Each test builds its controls as children of a
 * freshly shown window, sets properties or handlers, and sends clicks and keys or grabs the widget
 * as an image. Popups open asynchronously, so every check on a list or calendar first waits for it
 * to become visible.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QPainter>
#include <QTest>

#include "stringgrid/GridUnit.h"
#include "stringgrid/controls/ProDateTimePicker.h"
#include "stringgrid/controls/PsgCombo.h"

using namespace stringgrid;

namespace {

// The constructor returns only once the window is active, or the wait has timed out, because
// keyboard focus depends on it. It uses EXPECT since gtest's ASSERT macros cannot be used in a
// constructor.
struct Form {
  Form() {
    form.resize(320, 200);
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  }
  // Parent of the controls the tests create with new, so they are destroyed along with it.
  QWidget form;
};

}  // namespace

TEST(OwnerDrawCombo, ItemsAndFaceAreDrawnAndMeasuredByTheProgram) {
  Form f;
  auto* combo = new TPSGComboBox(&f.form);
  combo->setGeometry(10, 10, 150, 24);
  combo->addItems({"a", "b", "c"});
  combo->show();
  QList<int> drawn;
  combo->OnDrawItem = [&](TPSGCustomCombo* sender, int index, const QRect& r, QPainter& p, bool) {
    EXPECT_EQ(sender, combo);
    drawn << index;
    p.fillRect(r, index == 1 ? Qt::green : Qt::red);
  };
  // Gives heights 20, 30 and 40 for items 0, 1 and 2. The fixed style below must ignore it and use
  // 26 throughout.
  combo->OnMeasureItem = [](TPSGCustomCombo*, int index, int& h) { h = 20 + 10 * index; };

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
  // Drops the row layout kept from the fixed style, so the heights are measured again when the
  // list opens.
  view->reset();
  combo->showPopup();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 2000));
  EXPECT_EQ(view->visualRect(view->model()->index(0, 0)).height(), 20);
  EXPECT_EQ(view->visualRect(view->model()->index(2, 0)).height(), 40);
  combo->hidePopup();
  // Item 2 is never the current one, so only the open list can have asked for it to be drawn.
  EXPECT_TRUE(drawn.contains(2));

  // Without owner drawing the items are the list's own again.
  combo->SetStyle(csDropDownList);
  drawn.clear();
  combo->grab();
  EXPECT_TRUE(drawn.isEmpty());
}

namespace {

// Drops the digit 5 typed into the time part.
struct NoFivePicker : TProDateTimePicker {
  using TProDateTimePicker::TProDateTimePicker;
  // The key comes by reference, and setting it to a null QChar swallows it. It is recorded first,
  // so a dropped 5 still shows in seen.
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
  // The hour section had focus, so a 5 that got through would have changed the hour from 10.
  EXPECT_EQ(picker->ProTime(), QTime(10, 20, 30));
  QTest::keyClicks(part, "0");
  EXPECT_EQ(picker->seen, QList<QChar>({'5', '0'}));

  picker->SetProKind(dkDate);
  picker->SetDateMode(dmComboBox);
  picker->CalAlignment = dtaRight;
  picker->CalColors.MonthBackColor = 0x0000FF;  // red, as colours are written (blue, green, red)
  picker->setFocus();
  QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
  QWidget* popup = picker->calendarWidget()->window();
  ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 2000));
  // QRect's right edge is left + width - 1: a picker 260 wide starting at x = 100 ends at 359,
  // which is mapToGlobal(260) - 1.
  EXPECT_EQ(popup->geometry().right(), picker->mapToGlobal(QPoint(picker->width(), 0)).x() - 1);
  EXPECT_EQ(picker->calendarWidget()->palette().color(QPalette::Base), QColor(255, 0, 0));
  popup->hide();
  picker->CalAlignment = dtaLeft;
  QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 2000));
  EXPECT_EQ(popup->x(), picker->mapToGlobal(QPoint(0, 0)).x());
  popup->hide();
}

TEST(DateTimePickerParts, FlatBorderByBorderStyleUnlessCtl3D) {
  Form f;
  QPalette pal = f.form.palette();
  pal.setColor(QPalette::Window, QColor(10, 200, 30));
  f.form.setPalette(pal);
  auto* picker = new TCustomDateTimePicker(&f.form);
  picker->setGeometry(10, 10, 160, 26);
  picker->show();
  picker->BorderColor = 0x0000FF;
  // Grabs anew on each call, so every check sees the control as the latest setting paints it.
  auto pixel = [&](int x, int y) { return picker->grab().toImage().pixelColor(x, y); };
  EXPECT_FALSE(picker->Ctl3D());
  EXPECT_EQ(picker->BorderStyle(), bsNone);
  EXPECT_EQ(pixel(0, 13), QColor(10, 200, 30));
  EXPECT_EQ(pixel(1, 13), QColor(10, 200, 30));
  picker->SetBorderStyle(bsSingle);
  // With the theme library loaded the edge has a fixed theme colour and BorderColor is not used;
  // otherwise BorderColor's red shows.
  const QColor edge = ThemeLibraryLoaded() ? QColor(0x7F, 0x9D, 0xB9) : QColor(255, 0, 0);
  EXPECT_EQ(pixel(0, 13), edge);
  EXPECT_EQ(pixel(1, 13), QColor(10, 200, 30));
  EXPECT_EQ(pixel(picker->width() - 1, 13), edge);
  picker->SetCtl3D(true);
  EXPECT_NE(pixel(0, 13), edge);
}

TEST(UniCombo, TypedCharactersPassTheHandlerAndAChoiceSetsTheTextFirst) {
  Form f;
  auto* combo = new TPSGUniComboBox(&f.form);
  combo->setGeometry(10, 10, 150, 24);
  combo->SetStyle(csDropDown);
  combo->addItems({QString::fromUtf8("图书"), QString::fromUtf8("期刊")});
  combo->setCurrentIndex(-1);
  combo->show();
  combo->setFocus();
  QList<QChar> seen;
  combo->OnKeyPress = [&](QWidget*, QChar& key) {
    seen << key;
    if (key == QChar(0x00E9)) key = QChar();
  };
  for (QChar c : QString::fromUtf8("刊é")) {
    // The character travels only as the event's text, with no key code, so the handler has to be
    // fed from the text.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(combo, &press);
  }
  EXPECT_EQ(combo->GetWideText(), QString::fromUtf8("刊"));
  QTest::keyClick(combo, Qt::Key_Backspace);
  // Backspace reaches the handler too, as '\b', and the refused é is listed because it is recorded
  // before being cleared.
  EXPECT_EQ(seen, QList<QChar>({QChar(0x520A), QChar(0x00E9), QChar('\b')}));
  EXPECT_EQ(combo->GetWideText(), "");

  QStringList atChange;
  // Reads the text from inside the change event; were the event raised before the text was set,
  // the old empty text would be recorded.
  combo->OnChange = [&](QWidget*) { atChange << combo->GetWideText(); };
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 2000));
  const QRect second = view->visualRect(view->model()->index(1, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
  ASSERT_FALSE(atChange.isEmpty());
  EXPECT_EQ(atChange.last(), QString::fromUtf8("期刊"));

  // Escape with the list open closes it and leaves the text alone.
  combo->showPopup();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 2000));
  // The key goes to the list, since the open popup, not the combo, takes the keyboard.
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, 2000));
  EXPECT_EQ(combo->GetWideText(), QString::fromUtf8("期刊"));
}
