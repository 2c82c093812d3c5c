#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "platform/ui/ScriptedResponder.h"
#include "stringgrid/PsgSpin.h"
#include "support/Script.h"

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
  EXPECT_TRUE(up->RepeatTimer()->isActive());
  EXPECT_EQ(up->RepeatTimer()->interval(), 400);
  EXPECT_EQ(ups, 0);
  // The first repeat comes after the long wait, the next ones at the short interval.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ups >= 2; }, 3000));
  EXPECT_EQ(up->RepeatTimer()->interval(), 100);
  QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(up->RepeatTimer()->isActive());
  const int released = ups;
  QTest::qWait(250);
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
