// The date-time picker's own settings and steps, each set and then driven by keys and clicks on
// a shown picker, and in the grid's date editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "stringgrid/support/EditingGrid.h"
#include "stringgrid/controls/ProDateTimePicker.h"

using namespace stringgrid;

namespace date_picker_settings_test {

struct Shown {
  Shown() {
    form.resize(400, 200);
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  }
  template <class T = TProDateTimePicker>
  T* Picker(TProDateTimeKind kind = dkDate) {
    auto* p = new T(&form);
    p->setGeometry(10, 10, 300, 26);
    p->show();
    p->SetProKind(kind);
    p->SetDateTime(QDateTime(QDate(2024, 5, 30), QTime(10, 20, 30)));
    return p;
  }
  static QLineEdit* Field(QWidget* w) { return w->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly); }
  QWidget form;
};

// Counts the picker's own change and click steps.
struct Counting : TProDateTimePicker {
  explicit Counting(QWidget* parent) : TProDateTimePicker(parent) {}
  void DoChange() override {
    ++changes;
    TProDateTimePicker::DoChange();
  }
  void DoClick() override {
    ++clicks;
    TProDateTimePicker::DoClick();
  }
  int changes = 0, clicks = 0;
};

}  // namespace date_picker_settings_test

using date_picker_settings_test::Shown;

TEST(DatePickerSettings, DateTimeJoinsBothPartsToWholeSecondsAndMinDateMaxDateStopTheArrows) {
  Shown s;
  TProDateTimePicker* p = s.Picker(dkDateTime);
  p->SetDateTime(QDateTime(QDate(2024, 5, 30), QTime(10, 20, 30, 456)));
  EXPECT_EQ(p->DateTime(), QDateTime(QDate(2024, 5, 30), QTime(10, 20, 30)));
  // The time typed into the time part is the value's time, through DateTime and Time alike.
  p->TimePart()->setFocus();
  p->TimePart()->setCurrentSection(QDateTimeEdit::MinuteSection);
  QTest::keyClick(p->TimePart(), Qt::Key_Up);
  EXPECT_EQ(p->DateTime(), QDateTime(QDate(2024, 5, 30), QTime(10, 21, 30)));
  EXPECT_EQ(p->Time(), QTime(10, 21, 30));
  // A paste handler that sets only the date keeps the time as shown.
  p->ParseInput = true;
  p->OnUserInput = [](TProDateTimePicker*, const QString&, QDateTime& value, bool& allow) {
    value.setDate(QDate(2024, 6, 1));
    allow = true;
  };
  p->setFocus();
  QTest::keyClick(p, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(p->DateTime(), QDateTime(QDate(2024, 6, 1), QTime(10, 21, 30)));
  p->SetDateTime(QDateTime(QDate(2024, 5, 30), QTime(10, 21, 30)));

  p->SetMinDate(QDate(2024, 5, 29));
  p->SetMaxDate(QDate(2024, 5, 31));
  p->setFocus();
  p->setCurrentSection(QDateTimeEdit::DaySection);
  for (int i = 0; i < 3; ++i) QTest::keyClick(p, Qt::Key_Up);
  EXPECT_EQ(p->DateTime().date(), p->MaxDate());
  for (int i = 0; i < 4; ++i) QTest::keyClick(p, Qt::Key_Down);
  EXPECT_EQ(p->DateTime().date(), p->MinDate());
  EXPECT_EQ(p->DateTime().time(), QTime(10, 21, 30));  // the date arrows leave the time alone
}

TEST(DatePickerSettings, FormatTimeFormatAndDateModeShapeWhatIsShown) {
  struct Case {
    TProDateTimeKind kind;
    const char* format;
    const char* timeFormat;
    const char* dateText;  // the control's own field
    const char* timeText;  // the time part's ("" without one)
  };
  const Case cases[] = {
      {dkDate, "dd/MM/yyyy", "", "30/05/2024", ""},
      {dkDateTime, "yyyy.MM.dd", "HH:mm", "2024.05.30", "10:20"},
      {dkDateTime, "", "", "2024-05-30", "10:20:30"},
      {dkTime, "", "HH:mm", "10:20", ""},
  };
  for (const Case& c : cases) {
    Shown s;
    TProDateTimePicker* p = s.Picker(c.kind);
    p->SetFormat(c.format);
    p->SetTimeFormat(c.timeFormat);
    EXPECT_EQ(Shown::Field(p)->text(), c.dateText) << c.format;
    const bool part = p->TimePart() && p->TimePart()->isVisible();
    EXPECT_EQ(part ? Shown::Field(p->TimePart())->text() : QString(), c.timeText) << c.format;
    EXPECT_EQ(p->Format(), c.format);
    EXPECT_EQ(p->TimeFormat(), c.timeFormat);
  }

  // dmComboBox: a click on the button drops the calendar; dmUpDown: the same place steps up.
  Shown s;
  TProDateTimePicker* p = s.Picker();
  int drops = 0;
  p->OnDropDown = [&](TProDateTimePicker*) { ++drops; };
  p->setFocus();
  QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(p->width() - 6, p->height() / 4));
  QWidget* popup = p->calendarWidget()->window();
  ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 2000));
  EXPECT_EQ(drops, 1);
  QTest::keyClick(p->calendarWidget(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }, 2000));
  p->SetDateMode(dmUpDown);
  EXPECT_EQ(p->DateMode(), dmUpDown);
  p->setFocus();
  p->setCurrentSection(QDateTimeEdit::DaySection);
  QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(p->width() - 6, p->height() / 4));
  EXPECT_EQ(drops, 1);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(p->DateTime().date(), QDate(2024, 5, 31));
}

TEST(DatePickerSettings, ShowCheckboxClickedOffEmptiesTheValue) {
  Shown s;
  TProDateTimePicker* p = s.Picker();
  EXPECT_FALSE(p->ShowCheckbox());
  EXPECT_EQ(p->CellText(), "2024-05-30");
  p->SetShowCheckbox(true);
  EXPECT_TRUE(p->ShowCheckbox());
  // The date moves right of the box.
  EXPECT_GE(Shown::Field(p)->textMargins().left(), p->CheckBox()->geometry().right() - Shown::Field(p)->x());
  QTest::mouseClick(p->CheckBox(), Qt::LeftButton);
  EXPECT_FALSE(p->Checked());
  EXPECT_EQ(p->CellText(), "");
  QTest::mouseClick(p->CheckBox(), Qt::LeftButton);
  EXPECT_EQ(p->CellText(), "2024-05-30");
}

TEST(DatePickerSettings, DoChangeAndDoClickSeeEachTimePartEditAndClick) {
  Shown s;
  auto* p = s.Picker<date_picker_settings_test::Counting>(dkDateTime);
  p->changes = p->clicks = 0;
  int timeChanges = 0, clicks = 0;
  p->OnTimePartChange = [&](TProDateTimePicker*) { ++timeChanges; };
  p->OnClick = [&](TProDateTimePicker*) { ++clicks; };
  ASSERT_TRUE(p->TimePart() && p->TimePart()->isVisible());
  QTest::mouseClick(Shown::Field(p->TimePart()), Qt::LeftButton, {}, QPoint(3, 5));
  EXPECT_EQ(p->clicks, 1);
  EXPECT_EQ(clicks, 1);
  p->TimePart()->setFocus();
  p->TimePart()->setCurrentSection(QDateTimeEdit::HourSection);
  QTest::keyClick(p->TimePart(), Qt::Key_Up);
  EXPECT_EQ(p->changes, 1);
  EXPECT_EQ(timeChanges, 1);
  EXPECT_EQ(p->DateTime(), QDateTime(QDate(2024, 5, 30), QTime(11, 20, 30)));
  // A click on the date field is a click of the control too.
  QTest::mouseClick(Shown::Field(p), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(p->clicks, 2);
}

TEST(DatePickerSettings, CreateTimePartThenUpdateTimePartFollowsKindStateAndFont) {
  Shown s;
  TProDateTimePicker* p = s.Picker(dkDate);
  EXPECT_EQ(p->TimePart(), nullptr);
  p->CreateTimePart();
  ASSERT_TRUE(p->TimePart());
  // UpdateTimePart runs with each change: hidden for a date, shown for date and time.
  p->UpdateTimePart();
  EXPECT_FALSE(p->TimePart()->isVisible());
  p->SetProKind(dkDateTime);
  EXPECT_TRUE(p->TimePart()->isVisible());
  EXPECT_EQ(Shown::Field(p->TimePart())->text(), "10:20:30");
  p->setEnabled(false);
  EXPECT_FALSE(p->TimePart()->isEnabled());
  p->setEnabled(true);
  const int narrow = p->TimePart()->width();
  QFont big = p->font();
  big.setPointSize(big.pointSize() * 2);
  p->setFont(big);
  EXPECT_GT(p->TimePart()->width(), narrow);
  EXPECT_LE(p->TimePart()->geometry().right(), p->width());
  // A wider control keeps the time part at its right.
  const int right = p->width() - p->TimePart()->geometry().right();
  p->resize(360, 26);
  EXPECT_EQ(p->width() - p->TimePart()->geometry().right(), right);
}

TEST(DatePickerSettings, TBorderStyleRingsTheFlatControl) {
  Shown s;
  QPalette formPal = s.form.palette();
  formPal.setColor(QPalette::Window, QColor(0, 128, 0));
  s.form.setPalette(formPal);
  TProDateTimePicker* p = s.Picker();
  const int mid = p->height() / 2;
  p->BorderColor = 0xFF0000;  // blue
  // Ctl3D off: bsNone rings the control in the parent's colour, bsSingle in the border's.
  const struct {
    TBorderStyle style;
    QColor ring;
  } styles[] = {{bsSingle, QColor(0, 0, 255)}, {bsNone, QColor(0, 128, 0)}};
  for (const auto& c : styles) {
    p->SetBorderStyle(c.style);
    EXPECT_EQ(p->BorderStyle(), c.style);
    const QColor got = p->grab().toImage().pixelColor(0, mid);
    EXPECT_TRUE(got == c.ring || (c.style == bsSingle && got == QColor(0x7F, 0x9D, 0xB9))) << got.name().toStdString();
  }
  // With Ctl3D no flat ring is drawn.
  p->SetBorderStyle(bsSingle);
  p->SetCtl3D(true);
  const QColor raised = p->grab().toImage().pixelColor(0, mid);
  EXPECT_NE(raised, QColor(0, 0, 255));
  EXPECT_NE(raised, QColor(0x7F, 0x9D, 0xB9));
}

TEST(DatePickerSettings, GridDateEditorJoinsTheTimePartAndKeepsItsLimitsAndFormats) {
  stringgrid_test::EditingGrid g;
  g.grid.WriteCellText(1, 1, "2024-05-06 08:00:00");
  TProDateTimePicker* picker = g.grid.DatePicker();
  picker->SetTimeFormat("HH:mm");
  std::vector<QDateTime> changes;
  g.grid.OnDateTimeChange = [&](TProStringGrid*, int, int, const QDateTime& v) { changes.push_back(v); };
  g.Open(1, 1, edDateTimeEdit);
  ASSERT_TRUE(picker->TimePart() && picker->TimePart()->isVisible());
  EXPECT_EQ(Shown::Field(picker->TimePart())->text(), "08:00");
  picker->TimePart()->setFocus();
  picker->TimePart()->setCurrentSection(QDateTimeEdit::HourSection);
  QTest::keyClick(picker->TimePart(), Qt::Key_Up);
  // The grid hears the joined value: the time part's hour, not the date part's midnight.
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
  picker->setFocus();
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.grid.ReadCellText(1, 1), "2024-05-06 09:00:00");

  // Up-down mode in the grid: the arrows stop at MaxDate.
  g.grid.WriteCellText(1, 2, "2024-05-30");
  picker->SetMaxDate(QDate(2024, 5, 31));
  g.Open(1, 2, edDateEditUpDown);
  EXPECT_EQ(picker->DateMode(), dmUpDown);
  picker->setCurrentSection(QDateTimeEdit::DaySection);
  for (int i = 0; i < 3; ++i) g.Key(Qt::Key_Up);
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.grid.ReadCellText(1, 2), "2024-05-31");

  // Pasted text goes through OnUserInput and the parsed value is what Enter stores.
  picker->SetMaxDate(QDate(9999, 12, 31));
  picker->ParseInput = true;
  picker->OnUserInput = [](TProDateTimePicker*, const QString& text, QDateTime& value, bool& allow) {
    allow = text == "国庆";
    if (allow) value = QDateTime(QDate(2024, 10, 1), QTime(0, 0));
  };
  g.grid.WriteCellText(1, 3, "2024-05-06");
  g.Open(1, 3, edDateEdit);
  QApplication::clipboard()->setText("国庆");
  g.Key(Qt::Key_V, Qt::ControlModifier);
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.grid.ReadCellText(1, 3), "2024-10-01");
  // The check box the grid's picker shows: clicked off, Enter empties the cell.
  g.Open(1, 3, edDateEdit);
  ASSERT_TRUE(picker->ShowCheckbox());
  QTest::mouseClick(picker->CheckBox(), Qt::LeftButton);
  picker->setFocus();
  g.Key(Qt::Key_Return);
  EXPECT_EQ(g.grid.ReadCellText(1, 3), "");
}
