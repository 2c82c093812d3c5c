#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "platform/ui/Controls.h"
#include "platform/ui/ScriptedResponder.h"
#include "stringgrid/controls/PsgSpin.h"
#include "support/Script.h"
#include "support/Timers.h"
#include "support/XInput.h"

using namespace stringgrid;

namespace {

QColor PixelAt(QWidget* w, QPoint at) { return w->grab().toImage().pixelColor(at); }

}  // namespace

TEST(TimerSpeedButton, HeldDownItClicksAgainUntilReleased) {
  TPsgSpinButton pair;
  pair.resize(15, 30);
  pair.show();
  int ups = 0;
  pair.OnUpClick = [&](TPsgSpinButton* sender) {
    EXPECT_EQ(sender, &pair);
    ++ups;
  };
  TProTimerSpeedButton* up = pair.UpButton();
  QTest::mousePress(up, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_NE(up->RepeatTimer(), nullptr);
  EXPECT_TRUE(up->RepeatTimer()->Enabled());
  EXPECT_EQ(up->RepeatTimer()->Interval(), 400);
  EXPECT_EQ(ups, 0);
  // The first repeat comes after the long wait, the next ones at the short interval.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ups >= 2; }, 3000));
  EXPECT_EQ(up->RepeatTimer()->Interval(), 100);
  QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(up->RepeatTimer()->Enabled());
  const int released = ups;
  // A repeat left running (every 100 ms) would fall due, and fire, before this later timer.
  ASSERT_TRUE(test_support::LetTimersDue(250));
  EXPECT_EQ(ups, released);

  // A button that is no longer down does not repeat.
  up->TimerExpired();
  EXPECT_EQ(ups, released);
}

TEST(SpinButtonPair, LayoutKeysAndGlyphs) {
  TPsgSpinButton pair;
  pair.setFocusPolicy(Qt::StrongFocus);
  pair.resize(8, 30);
  pair.show();
  // Never narrower than the direction allows.
  EXPECT_EQ(pair.width(), 15);
  EXPECT_LT(pair.UpButton()->y(), pair.DownButton()->y());
  EXPECT_EQ(pair.DownButton()->y(), pair.UpButton()->height() - 1);
  pair.SetDirection(spHorizontal);
  EXPECT_EQ(pair.width(), 20);
  EXPECT_LT(pair.DownButton()->x(), pair.UpButton()->x());
  EXPECT_EQ(pair.UpButton()->Arrow, TProTimerSpeedButton::arRight);
  pair.resize(10, 30);
  EXPECT_EQ(pair.width(), 20);
  pair.SetDirection(spVertical);

  QStringList clicks;
  pair.OnUpClick = [&](TPsgSpinButton*) { clicks << "up"; };
  pair.OnDownClick = [&](TPsgSpinButton*) { clicks << "down"; };
  pair.setFocus();
  QTest::keyClick(&pair, Qt::Key_Down);
  QTest::keyClick(&pair, Qt::Key_Space);  // the down button is the focused one now
  QTest::keyClick(&pair, Qt::Key_Up);
  QTest::keyClick(&pair, Qt::Key_Space);
  EXPECT_EQ(clicks, QStringList({"down", "down", "up", "up"}));

  // The built-in arrow is black in the middle of the button; a glyph of one's own replaces it
  // and an empty one brings the arrow back.
  TProTimerSpeedButton* up = pair.UpButton();
  const QPoint middle(up->width() / 2, up->height() / 2);
  EXPECT_EQ(PixelAt(up, middle), QColor(Qt::black));
  QPixmap red(5, 5);
  red.fill(Qt::red);
  pair.SetUpGlyph(red);
  EXPECT_EQ(PixelAt(up, middle), QColor(Qt::red));
  pair.SetUpNumGlyphs(2);
  pair.SetUpGlyph(QPixmap());
  EXPECT_EQ(pair.UpNumGlyphs(), 1);
  EXPECT_EQ(PixelAt(up, middle), QColor(Qt::black));
}

TEST(SpinEdit, ButtonsStepFlatLooksAndLeastHeight) {
  QWidget form;
  form.resize(200, 80);
  auto* spin = new TPsgSpinEdit(&form);
  spin->setGeometry(10, 10, 120, 30);
  form.show();
  EXPECT_EQ(spin->text(), "0");
  // The pair sits inside the right edge and the text keeps clear of it.
  EXPECT_EQ(spin->Button()->geometry().right(), spin->width() - 2);
  EXPECT_GE(spin->textMargins().right(), spin->Button()->width());
  spin->SetValue(5);
  int ups = 0;
  spin->OnUpClick = [&](TPsgSpinEdit*) { ++ups; };
  QTest::mouseClick(spin->UpButton(), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_EQ(spin->Value(), 6);
  EXPECT_EQ(ups, 1);
  QTest::mouseClick(spin->DownButton(), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_EQ(spin->Value(), 5);

  // A flat button shows no raised edge until the mouse is over it.
  TProTimerSpeedButton* b = spin->UpButton();
  const QColor raised = PixelAt(b, QPoint(1, 1));
  spin->SetSpinFlat(true);
  const QColor flat = PixelAt(b, QPoint(1, 1));
  EXPECT_NE(raised, flat);
  EXPECT_EQ(flat, b->palette().button().color());

  // Too low for its font: the edit grows to its least height.
  spin->resize(120, 4);
  EXPECT_EQ(spin->height(), spin->MinEditHeight());
}

TEST(SpinEdit, YearStepsKeepDayAndMonthAndALeapDayFallsBack) {
  TPsgSpinEdit spin;
  spin.SetSpinType(sptDate);
  spin.setText("2024-02-29");
  spin.setCursorPosition(1);  // in the year field
  spin.StepUp(false);
  EXPECT_EQ(spin.text(), "2025-02-28");
  spin.setText("2024-03-31");
  spin.setCursorPosition(9);  // in the day field
  spin.StepDown(false);
  EXPECT_EQ(spin.text(), "2024-03-30");
}

TEST(SpinEdit, TypedCharactersByKind) {
  test_support::Script responder;
  responder.Allow(platform::ui::RequestKind::Beep);  // a refused character beeps
  struct Case {
    TPsgSpinType type;
    int precision;
    const char* text;
    int caret;
    Qt::Key key;
    const char* after;
  } cases[] = {
      {sptNormal, 0, "12", 2, Qt::Key_A, "12"},      {sptNormal, 0, "12", 2, Qt::Key_5, "125"},
      {sptNormal, 0, "12", 2, Qt::Key_Minus, "12"},  {sptNormal, 0, "12", 0, Qt::Key_Minus, "-12"},
      {sptNormal, 0, "12", 2, Qt::Key_Period, "12"}, {sptFloat, 0, "1.5", 3, Qt::Key_Period, "1.5"},
      {sptFloat, 0, "15", 2, Qt::Key_Period, "15."}, {sptFloat, 2, "1.25", 4, Qt::Key_7, "1.25"},
      {sptFloat, 2, "1.2", 3, Qt::Key_7, "1.27"},    {sptFloat, 2, "1.25", 0, Qt::Key_3, "31.25"},
      {sptTime, 0, "10:20:30", 8, Qt::Key_Colon, "10:20:30"}, {sptTime, 0, "10:20", 5, Qt::Key_Colon, "10:20:"},
  };
  for (const Case& c : cases) {
    TPsgSpinEdit spin;
    spin.SetSpinType(c.type);
    spin.Precision = c.precision;
    spin.MaxFloatValue = 1000;
    spin.setText(c.text);
    spin.setCursorPosition(c.caret);
    QTest::keyClick(&spin, c.key);
    EXPECT_EQ(spin.text(), c.after) << c.type << " " << c.text << " " << c.key;
  }
  // Without the editor enabled only the steps change the text.
  TPsgSpinEdit spin;
  spin.EditorEnabled = false;
  spin.SetValue(7);
  spin.setCursorPosition(1);
  QTest::keyClick(&spin, Qt::Key_3);
  QTest::keyClick(&spin, Qt::Key_Backspace);
  EXPECT_EQ(spin.text(), "7");
  QTest::keyClick(&spin, Qt::Key_Up);
  EXPECT_EQ(spin.Value(), 8);
}

TEST(SpinEdit, ValuesStepsAndFallbacksByKind) {
  test_support::Script responder;
  responder.Allow(platform::ui::RequestKind::Beep);
  TPsgSpinEdit spin;
  spin.Increment = 5;
  spin.SetValue(10);
  QTest::keyClick(&spin, Qt::Key_Up);
  QTest::keyClick(&spin, Qt::Key_PageUp);  // no larger step for whole numbers
  EXPECT_EQ(spin.Value(), 20);
  spin.MinValue = 3;
  spin.setText("abc");
  EXPECT_EQ(spin.Value(), 3);

  spin.SetSpinType(sptFloat);
  spin.MaxFloatValue = 50;
  spin.IncrementFloat = 0.25;
  spin.Precision = 2;
  spin.SetFloatValue(2);
  EXPECT_EQ(spin.text(), "2.00");
  QTest::keyClick(&spin, Qt::Key_Up);
  EXPECT_DOUBLE_EQ(spin.FloatValue(), 2.25);
  QTest::keyClick(&spin, Qt::Key_PageDown);
  EXPECT_EQ(spin.text(), "1.25");
  spin.MinFloatValue = 1;
  spin.SetFloatValue(-4);
  EXPECT_EQ(spin.text(), "1.00");
  spin.setText("x");
  EXPECT_DOUBLE_EQ(spin.FloatValue(), 3.0);  // the whole-number lower limit
  EXPECT_DOUBLE_EQ(spin.ClampFloat(80), 50.0);

  spin.SetSpinType(sptTime);
  spin.SetTimeValue(QTime(23, 59, 30));
  spin.setCursorPosition(spin.text().size());
  QTest::keyClick(&spin, Qt::Key_Up);
  EXPECT_EQ(spin.TimeValue(), QTime(23, 59, 31));
  spin.setText("no time");
  EXPECT_EQ(spin.TimeValue(), QTime(0, 0));

  // A read-only edit does not step.
  spin.SetSpinType(sptNormal);
  spin.SetValue(9);
  spin.setReadOnly(true);
  QTest::keyClick(&spin, Qt::Key_Up);
  EXPECT_EQ(spin.Value(), 9);
}

TEST(SpinEdit, AlignmentTransparencyAndThemedLookPaint) {
  QWidget form;
  form.resize(220, 60);
  auto* spin = new TPsgSpinEdit(&form);
  spin->setGeometry(10, 10, 200, 30);
  spin->SetValue(88);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Where the digits' ink lies in the text area left of the buttons.
  auto inkCentre = [&] {
    spin->deselect();
    const QImage img = spin->grab().toImage();
    const int textRight = spin->Button()->x();
    int first = -1, last = -1;
    for (int x = 3; x < textRight; ++x) {
      for (int y = 4; y < img.height() - 4; ++y) {
        if (qGray(img.pixel(x, y)) < 100) {
          if (first < 0) first = x;
          last = x;
          break;
        }
      }
    }
    return first < 0 ? -1 : (first + last) / 2 * 100 / textRight;  // percent of the text area
  };
  struct Case {
    TEditAlign align;
    int fromPercent, toPercent;
  };
  for (const Case& c : {Case{eaLeft, 0, 25}, Case{eaCenter, 35, 65}, Case{eaRight, 75, 100}}) {
    spin->SetEditAlign(c.align);
    EXPECT_EQ(spin->EditAlign(), c.align);
    const int at = inkCentre();
    EXPECT_GE(at, c.fromPercent) << c.align;
    EXPECT_LE(at, c.toPercent) << c.align;
  }

  // A transparent flat button shows the edit's own background; a plain one its button face.
  const QPoint inButton = spin->Button()->geometry().topLeft() + spin->UpButton()->geometry().topLeft() + QPoint(2, 2);
  const QColor face = spin->grab().toImage().pixelColor(inButton);
  EXPECT_EQ(face, spin->UpButton()->palette().button().color());
  spin->SetSpinFlat(true);
  spin->SetSpinTransparent(true);
  EXPECT_TRUE(spin->SpinTransparent());
  EXPECT_EQ(spin->grab().toImage().pixelColor(inButton), spin->palette().base().color());
  spin->SetSpinTransparent(false);
  spin->SetSpinFlat(false);
  const QImage classic = spin->Button()->grab().toImage();
  spin->ApplyXPLook(true);
  EXPECT_TRUE(spin->Button()->IsWinXP());
  EXPECT_NE(spin->Button()->grab().toImage(), classic);
}

TEST(SpinEdit, PressingAButtonFocusesTheEditOrThePair) {
  QWidget form;
  form.resize(300, 120);
  auto* other = new QLineEdit(&form);
  other->setGeometry(10, 80, 100, 24);
  auto* spin = new TPsgSpinEdit(&form);
  spin->setGeometry(10, 10, 120, 26);
  auto* pair = new TPsgSpinButton(&form);
  pair->setGeometry(200, 10, 15, 30);
  pair->setFocusPolicy(Qt::StrongFocus);
  QStringList clicks;
  pair->OnUpClick = [&](TPsgSpinButton*) { clicks << "up"; };
  pair->OnDownClick = [&](TPsgSpinButton*) { clicks << "down"; };
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

  // The spin edit's pair hands the focus to its edit, its FocusControl.
  other->setFocus();
  EXPECT_EQ(spin->Button()->FocusControl, spin);
  QTest::mouseClick(spin->UpButton(), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_TRUE(spin->hasFocus());
  EXPECT_EQ(spin->Value(), 1);
  // A pair of its own takes the focus, and the pressed button becomes the one Space clicks.
  QTest::mouseClick(pair->DownButton(), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_TRUE(pair->hasFocus());
  EXPECT_EQ(pair->FocusedButton(), pair->DownButton());
  EXPECT_TRUE(pair->DownButton()->FocusMark);
  QTest::keyClick(pair, Qt::Key_Space);
  EXPECT_EQ(clicks, QStringList({"down", "down"}));
  pair->FocusButton(pair->UpButton());
  EXPECT_FALSE(pair->DownButton()->FocusMark);
  QTest::keyClick(pair, Qt::Key_Space);
  EXPECT_EQ(clicks.last(), "up");
  // Glyph counts of both buttons.
  pair->SetDownNumGlyphs(2);
  EXPECT_EQ(pair->DownNumGlyphs(), 2);
  EXPECT_EQ(pair->DownButton()->NumGlyphs, 2);
}

TEST(SpinEdit, EnteringSelectsAndWithoutTypingCutAndPasteDoNothing) {
  test_support::Script responder;
  responder.Allow(platform::ui::RequestKind::Beep);
  QWidget form;
  auto* spin = new TPsgSpinEdit(&form);
  auto* other = new QLineEdit(&form);
  spin->setGeometry(10, 10, 120, 26);
  other->setGeometry(10, 50, 120, 26);
  form.resize(200, 100);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  spin->SetValue(42);
  for (bool autoSelect : {true, false}) {
    other->setFocus();
    spin->AutoSelect = autoSelect;
    spin->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(spin->selectedText(), autoSelect ? "42" : "") << autoSelect;
  }
  QApplication::clipboard()->setText("7");
  spin->EditorEnabled = false;
  spin->selectAll();
  QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(spin, Qt::Key_X, Qt::ControlModifier);
  QTest::keyClick(spin, Qt::Key_Delete);
  EXPECT_EQ(spin->text(), "42");
  spin->EditorEnabled = true;
  spin->selectAll();
  QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(spin->text(), "7");

  // A new float edit is held to 0 .. 100.
  TPsgSpinEdit fresh;
  fresh.SetSpinType(sptFloat);
  fresh.SetFloatValue(250);
  EXPECT_EQ(fresh.FloatValue(), 100.0);
  EXPECT_EQ(fresh.ClampValue(250), 100);
}

TEST(SpinEdit, TimeAndMonthFirstDateStepsByTheCaretsField) {
  struct Case {
    TPsgSpinType type;
    const char* format;
    const char* text;
    int caret;
    bool up;
    const char* after;
  } cases[] = {
      {sptTime, "", "00:00:00", 0, false, "23:00:00"},
      {sptTime, "", "00:00:00", 8, false, "23:59:59"},
      {sptTime, "", "23:30:00", 0, true, "00:30:00"},
      // A time without seconds steps its minutes last and keeps its shape.
      {sptTime, "", "10:00", 5, true, "10:01"},
      {sptTime, "", "9:30", 4, true, "9:31"},
      {sptTime, "", "9:59", 1, true, "10:59"},
      {sptTime, "", "9:59", 4, true, "10:00"},
      {sptTime, "", "0:00", 4, false, "23:59"},
      {sptTime, "", "09:30", 1, true, "10:30"},
      {sptDate, "M/d/yyyy", "12/31/2023", 0, true, "1/31/2024"},
      {sptDate, "M/d/yyyy", "12/31/2023", 2, true, "1/31/2024"},  // right before a separator
      {sptDate, "M/d/yyyy", "12/31/2023", 3, true, "1/1/2024"},
      {sptDate, "M/d/yyyy", "12/31/2023", 7, true, "12/31/2024"},
  };
  for (const Case& c : cases) {
    TPsgSpinEdit spin;
    if (*c.format) spin.DateFormat = c.format;
    spin.SetSpinType(c.type);
    spin.setText(c.text);
    spin.setCursorPosition(c.caret);
    c.up ? spin.StepUp(false) : spin.StepDown(false);
    EXPECT_EQ(spin.text(), c.after) << c.text << " caret " << c.caret;
  }
  // Date limits hold the steps; equal limits hold nothing.
  TPsgSpinEdit spin;
  spin.SetSpinType(sptDate);
  spin.MinDateValue = QDate(2024, 1, 1);
  spin.MaxDateValue = QDate(2024, 1, 31);
  spin.SetDateValue(QDate(2024, 1, 31));
  spin.setCursorPosition(9);
  spin.StepUp(false);
  EXPECT_EQ(spin.DateValue(), QDate(2024, 1, 31));
  EXPECT_EQ(spin.ClampDate(QDate(2023, 5, 1)), QDate(2024, 1, 1));
  spin.MaxDateValue = spin.MinDateValue;
  EXPECT_EQ(spin.ClampDate(QDate(2023, 5, 1)), QDate(2023, 5, 1));
  EXPECT_EQ(AddYears(QDate(2024, 2, 29), 4), QDate(2028, 2, 29));
  EXPECT_EQ(PosAfter('-', "2024-01-31", 5), 8);
  EXPECT_EQ(PosAfter('/', "2024-01-31", 0), 0);
}

// A value already past a limit is not stepped the other way by the arrow towards that limit: it
// stays, with a beep; the other arrow brings it within the limits. Inside them a step stops at the
// limit.
TEST(SpinEdit, AStepTowardsALimitNeverMovesTheValueAway) {
  test_support::Script responder;
  responder.Allow(platform::ui::RequestKind::Beep);
  auto beeps = [&] {
    return std::count_if(responder.Requests().begin(), responder.Requests().end(),
                         [](const platform::ui::Request& r) { return r.kind == platform::ui::RequestKind::Beep; });
  };
  const struct Case {
    TPsgSpinType type;
    const char* text;
    Qt::Key key;
    const char* after;  // nullptr: refused, the text as it was
  } cases[] = {
      {sptNormal, "250", Qt::Key_Up, nullptr},   {sptNormal, "250", Qt::Key_Down, "100"},
      {sptNormal, "-5", Qt::Key_Down, nullptr},  {sptNormal, "-5", Qt::Key_Up, "0"},
      {sptNormal, "99", Qt::Key_Up, "100"},      {sptNormal, "100", Qt::Key_Up, "100"},
      {sptFloat, "250.50", Qt::Key_Up, nullptr}, {sptFloat, "250.50", Qt::Key_Down, "100.00"},
      {sptDate, "2024-03-01", Qt::Key_Up, nullptr}, {sptDate, "2024-03-01", Qt::Key_Down, "2024-01-31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.key == Qt::Key_Up ? " up" : " down"));
    TPsgSpinEdit spin;
    spin.MinValue = 0;
    spin.MaxValue = 100;
    spin.MinFloatValue = 0;
    spin.MaxFloatValue = 100;
    spin.Precision = 2;
    spin.MinDateValue = QDate(2024, 1, 1);
    spin.MaxDateValue = QDate(2024, 1, 31);
    spin.DateFormat = "yyyy-MM-dd";
    spin.SetSpinType(c.type);
    spin.setText(c.text);
    spin.setCursorPosition(static_cast<int>(spin.text().size()));
    const auto before = beeps();
    QTest::keyClick(&spin, c.key);
    EXPECT_EQ(spin.text().toStdString(), c.after ? c.after : c.text);
    EXPECT_EQ(beeps(), before + (c.after ? 0 : 1));
  }
}

// A spin standing alone takes the digits 0 to 9 only: a full-width digit, typed or pasted, is
// refused with a beep, so the text still reads as its number and Up steps from it.
TEST(SpinEdit, AFullWidthDigitIsRefusedByEveryRoad) {
  test_support::Script responder;
  responder.Allow(platform::ui::RequestKind::Beep);
  const QString wide = QString::fromUtf8("５");
  for (const TPsgSpinType type : {sptNormal, sptFloat, sptDate, sptTime}) {
    SCOPED_TRACE(type);
    QWidget form;
    auto* spin = new TPsgSpinEdit(&form);
    spin->setGeometry(10, 10, 140, 26);
    form.resize(200, 60);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    spin->MaxValue = 1000;
    spin->MaxFloatValue = 1000;
    spin->SetSpinType(type);
    const QString start = type == sptDate ? "2026-01-15" : type == sptTime ? "10:15:00" : "34";
    spin->setText(start);
    spin->setFocus();
    spin->end(false);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, wide);
    QApplication::sendEvent(spin, &press);
    EXPECT_EQ(spin->text(), start);
    QApplication::clipboard()->setText(wide);
    QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(spin->text(), start);
    EXPECT_TRUE(spin->ReadsAsValue());
  }
  TPsgSpinEdit spin;
  spin.setText("34");
  spin.end(false);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, wide);
  QApplication::sendEvent(&spin, &press);
  QTest::keyClick(&spin, Qt::Key_Up);
  EXPECT_EQ(spin.text(), "35");
}

// The context menu of a spin opening (a right click, under X) is no leaving of it: a typed value
// above the limits stays as typed while the menu shows; leaving the edit for another control brings
// it into its limits.
TEST(SpinEdit, AContextMenuOpeningLeavesTheTypedValue) {
  namespace x = testing_support::xinput;
  if (!x::Available()) GTEST_SKIP() << "a right click opens the menu under X (the x11 run)";
  test_support::Script responder;
  responder.Allow(platform::ui::RequestKind::Beep);
  QWidget form;
  auto* spin = new TPsgSpinEdit(&form);
  auto* other = new QLineEdit(&form);
  spin->setGeometry(10, 10, 120, 26);
  other->setGeometry(10, 50, 120, 26);
  form.resize(200, 100);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  spin->setFocus();
  spin->selectAll();
  QTest::keyClicks(spin, "3456");
  ASSERT_EQ(spin->text(), "3456");
  QString whileShown;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (QWidget* menu = QApplication::activePopupWidget(); menu && whileShown.isEmpty()) {
      whileShown = spin->text();
      menu->close();
    }
  });
  watch.start(10);
  x::Click(spin->mapToGlobal(QPoint(8, 13)), Qt::RightButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !whileShown.isEmpty(); }));
  EXPECT_EQ(whileShown, "3456");
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
  EXPECT_EQ(spin->text(), "3456");
  other->setFocus();
  EXPECT_EQ(spin->text(), "100");
}
