/*
 * Drives a real TProDateTimePicker on an active window and checks what it shows, reports and
 * paints. Form makes the window and hands out pickers preset to one fixed moment, and TextOf
 * reaches the text field whose content the assertions read. The tests set properties or send key
 * and mouse events, then compare values, callback logs or grabbed pixels. The window has to be
 * active first, because keyboard focus depends on it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>

#include "stringgrid/controls/ProDateTimePicker.h"

using namespace stringgrid;

namespace date_picker_test {

struct Form {
  Form() {
    form.resize(360, 200);
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  }
  // The form owns the picker, so a test need not delete it. The preset 2024-05-06 10:20:30 gives
  // each field a different number, so mixed-up fields would show.
  TProDateTimePicker* Picker(TProDateTimeKind kind = dkDate) {
    auto* p = new TProDateTimePicker(&form);
    p->setGeometry(10, 10, 300, 26);
    p->show();
    p->SetProKind(kind);
    p->SetProDateTime(QDateTime(QDate(2024, 5, 6), QTime(10, 20, 30)));
    return p;
  }
  QWidget form;
};

// Looks at direct children only, so a line edit nested inside another child, such as the time
// part's, is not returned in place of the widget's own.
QLineEdit* TextOf(QWidget* w) { return w->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly); }

}  // namespace date_picker_test

using date_picker_test::Form;
using date_picker_test::TextOf;

TEST(DatePicker, KindShowsDateTimeOrBothAndTheTimePartEditsTheTime) {
  Form f;
  struct Case {
    TProDateTimeKind kind;
    bool timePartShown;
    QString text;  // what the control itself shows
  };
  for (const Case& c : std::vector<Case>{{dkDate, false, "2024-05-06"},
                                         {dkTime, false, "10:20:30"},
                                         {dkDateTime, true, "2024-05-06"}}) {
    TProDateTimePicker* p = f.Picker(c.kind);
    // TimePart() may be null for a kind without one; the && keeps isVisible() from being called on
    // it then.
    EXPECT_EQ(p->TimePart() && p->TimePart()->isVisible(), c.timePartShown) << c.kind;
    EXPECT_EQ(TextOf(p)->text(), c.text) << c.kind;
    EXPECT_EQ(p->Version(), "1.0.0.3");
    delete p;
  }

  TProDateTimePicker* p = f.Picker(dkDateTime);
  TCustomDateTimePicker* part = p->TimePart();
  ASSERT_NE(part, nullptr);
  EXPECT_LE(part->geometry().right(), p->width());
  // The -1 tells a handler that never ran apart from one that ran before OnChange, which would
  // leave 0.
  int changes = 0, partChanges = 0, changesBeforePart = -1;
  p->OnChange = [&](QObject*) { ++changes; };
  p->OnTimePartChange = [&](TProDateTimePicker* sender) {
    EXPECT_EQ(sender, p);
    changesBeforePart = changes;
    ++partChanges;
  };
  part->setFocus();
  // Key_Up steps the current section only, so choosing the hour turns 10:20:30 into 11:20:30.
  part->setCurrentSection(QDateTimeEdit::HourSection);
  QTest::keyClick(part, Qt::Key_Up);
  EXPECT_EQ(p->ProTime(), QTime(11, 20, 30));
  EXPECT_EQ(p->ProDateTime(), QDateTime(QDate(2024, 5, 6), QTime(11, 20, 30)));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(partChanges, 1);
  EXPECT_EQ(changesBeforePart, 1);  // after OnChange
  // The handlers hold references to the counters, which are destroyed before the form and its
  // picker, so they are detached once the counts are checked.
  p->OnChange = nullptr;
  p->OnTimePartChange = nullptr;
  // Setting the time shows it in the time part.
  p->SetProTime(QTime(8, 9, 10));
  EXPECT_EQ(TextOf(part)->text(), "08:09:10");
}

TEST(DatePicker, FormatAndUpDownModeOutliveAKindChange) {
  Form f;
  TProDateTimePicker* p = f.Picker(dkDateTime);
  p->SetFormat("yyyy/MM/dd");
  p->SetTimeFormat("HH:mm");
  EXPECT_EQ(TextOf(p)->text(), "2024/05/06");
  EXPECT_EQ(TextOf(p->TimePart())->text(), "10:20");
  // The format outlives a change of kind.
  p->SetProKind(dkDate);
  EXPECT_EQ(TextOf(p)->text(), "2024/05/06");

  p->SetDateMode(dmUpDown);
  p->SetProKind(dkDateTime);
  EXPECT_FALSE(p->calendarPopup());
  p->SetMinDate(QDate(2024, 5, 5));
  p->setFocus();
  p->setCurrentSection(QDateTimeEdit::DaySection);
  // The first press steps the day from 6 to 5; the second meets the minimum date of 5 May and must
  // leave it there.
  for (int day : {5, 5}) {
    QTest::keyClick(p, Qt::Key_Down);
    EXPECT_EQ(p->date(), QDate(2024, 5, day));
  }
}

TEST(DatePicker, ClickDropDownCloseUpAndCheckbox) {
  Form f;
  TProDateTimePicker* p = f.Picker(dkDateTime);
  QStringList events;
  p->OnClick = [&](TProDateTimePicker*) { events << "click"; };
  p->OnDropDown = [&](TProDateTimePicker*) { events << "drop"; };
  p->OnCloseUp = [&](TProDateTimePicker*) { events << "close"; };
  QTest::mouseClick(TextOf(p->TimePart()), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(events, QStringList({"click"}));
  events.clear();
  p->setFocus();
  QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(p->width() - 6, p->height() / 2));
  QWidget* popup = p->calendarWidget()->window();
  ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 2000));
  QTest::keyClick(p->calendarWidget(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }, 2000));
  // The same mouse click may log other events as well, so only the presence of the drop and the
  // final close are checked.
  EXPECT_TRUE(events.contains("drop"));
  EXPECT_EQ(events.last(), "close");

  // Unchecked, the control holds no value.
  p->SetShowCheckbox(true);
  EXPECT_TRUE(p->Checked());
  QTest::mouseClick(p->CheckBox(), Qt::LeftButton);
  EXPECT_FALSE(p->Checked());
  EXPECT_EQ(p->CellText(), "");
  p->SetChecked(true);
  // Unchecking empties the cell text without losing the value: checking again brings back the date
  // and the time, joined by a space.
  EXPECT_EQ(p->CellText(), "2024-05-06 10:20:30");
}

TEST(DatePicker, BevelIsDrawnOutsideTheFieldsOnItsEdges) {
  Form f;
  TProDateTimePicker* p = f.Picker(dkDateTime);
  QPalette pal = p->palette();
  pal.setColor(QPalette::Light, QColor(0, 255, 0));
  pal.setColor(QPalette::Dark, QColor(255, 0, 0));
  p->setPalette(pal);
  const int partRightBare = p->TimePart()->geometry().right();
  // Renders the control anew on each call, so a pixel reflects the properties set so far.
  auto pixel = [&](int x, int y) { return p->grab().toImage().pixelColor(x, y); };
  const int mid = p->height() / 2;
  EXPECT_NE(pixel(0, mid), QColor(255, 0, 0));  // no bevel without a kind

  // Two bevels of width 2 take 2 + 2 = 4 pixels on each edge, hence the margins of 4 below.
  p->SetBevelKind(bkTile);
  p->SetBevelOuter(bvLowered);
  p->SetBevelInner(bvRaised);
  p->SetBevelWidth(2);
  QApplication::processEvents();
  // Outer lowered: dark top-left; inner raised: light top-left; two pixels each.
  for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(x, mid), x < 2 ? QColor(255, 0, 0) : QColor(0, 255, 0)) << x;
  EXPECT_EQ(pixel(60, 0), QColor(255, 0, 0));
  EXPECT_TRUE(p->rect().marginsRemoved(QMargins(4, 4, 4, 4)).contains(TextOf(p)->geometry()));
  EXPECT_LT(p->TimePart()->geometry().right(), partRightBare);

  // Only the bottom edge: the left keeps no bevel.
  p->SetBevelEdges(beBottom);
  QApplication::processEvents();
  EXPECT_NE(pixel(0, mid), QColor(255, 0, 0));
  // A lowered bevel is dark at the top and left but light at the bottom and right, so the
  // outermost bottom row is green.
  EXPECT_EQ(pixel(p->width() / 2, p->height() - 1), QColor(0, 255, 0));
  // With Ctl3D off, the flat border lies inside the bevel.
  p->SetBevelEdges(beLeft | beTop | beRight | beBottom);
  p->BorderColor = 0xFF0000;  // blue
  p->SetBorderStyle(bsSingle);
  p->SetCtl3D(false);
  QApplication::processEvents();
  // The bevel covers x = 0 to 3, so x = 4 is the first pixel of the flat border.
  const QColor ring = pixel(4, mid);
  EXPECT_EQ(pixel(0, mid), QColor(255, 0, 0));
  EXPECT_TRUE(ring == QColor(0, 0, 255) || ring == QColor(0x7F, 0x9D, 0xB9)) << ring.name().toStdString();
}
